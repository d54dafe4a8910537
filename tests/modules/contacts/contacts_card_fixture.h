#pragma once

// The contacts window with a field of every kind defined, and a contact with a value in each: the
// ground of the card tests (the classic card's grid and the new-style card).

#include "contacts_form_fixture.h"

#include "app/core/datetime.h"
#include "app/tagtext/text_tags.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"

#include <vector>

namespace cardtest {

// The standard fields the card tests use, and the ids of the custom fields they define.
enum : qint32 {
    FirstName = ContactField::FirstName,
    LastName = ContactField::LastName,
    Phone = ContactField::MobilePhone,
    EMail = ContactField::EMail,
    AddressHead = ContactField::HomeAddress,
    AddressPart2 = ContactField::HomeCity,
    AddressPart3 = ContactField::HomeState,
    Birthday = ContactField::Birthday,
    Company = ContactField::Company,
    YesNoField = 10001,
    CheckBoxField = 10002,
    ComboField = 10003,
    CheckListField = 10004,
    // An internet field that holds web addresses in these tests.
    WebField = ContactField::Skype,
};

} // namespace cardtest

class ContactsCardTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        using namespace cardtest;
        ContactsFormTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        addField(YesNoField, QStringLiteral("Newsletter"), ftYesNo, QStringLiteral("Yes\nNo"));
        addField(CheckBoxField, QStringLiteral("VIP"), ftCheckBox, QString());
        addField(ComboField, QStringLiteral("Colour"), ftComboBox, QStringLiteral("Red\nGreen\nBlue"));
        addField(CheckListField, QStringLiteral("Hobbies"), ftCheckList, QStringLiteral("Chess\nGo\nTennis"));
        ContactEventHooks().StoreBirthdayEvent = [this](TDB &, const TContactBirthday &Birthday) {
            birthdayTitles << TagTextToPlainText(Birthday.TitleHTML);
        };
    }
    void TearDown() override
    {
        ContactEventHooks() = {};
        Settings::Options.DisableTooltips = false;
        lists.clear();
        ContactsFormTest::TearDown();
    }
    void addField(qint32 ID, const QString &Name, TFieldType Type, const QString &Values)
    {
        TContactFieldList fields(db.get(), false);
        const int index = fields.AddField(Name, ID);
        ASSERT_GE(index, 0);
        fields.Get(index)->SetFieldType(Type);
        fields.Get(index)->SetValues(Values.isEmpty() ? QStringList() : Values.split(u'\n'));
        fields.Store(false);
    }
    // A contact with a value in every kind of row.
    qint64 addFullContact()
    {
        using namespace cardtest;
        return addContact({{FirstName, QStringLiteral("Ada")},
                           {LastName, QStringLiteral("Lovelace")},
                           {Phone, QStringLiteral("+44 20 7946 0000")},
                           {EMail, QStringLiteral("ada@example.org")},
                           {AddressPart2, QStringLiteral("12 Analytical Row")},
                           {AddressPart3, QStringLiteral("London")},
                           {Birthday, ContactDateToText(DateOf(1815, 12, 10))},
                           {YesNoField, QStringLiteral("Yes")},
                           {CheckBoxField, QStringLiteral("x")},
                           {ComboField, QStringLiteral("Green")},
                           {CheckListField, QStringLiteral("Chess, Go")},
                           {ContactNotesFieldID, QStringLiteral("Wrote the first program.")}});
    }
    static TDateTime DateOf(int Year, int Month, int Day) { return qrvl::EncodeDate(Year, Month, Day); }
    // The contact as a fresh load from the database finds it.
    TContact *stored(qint64 ID, bool Trashed = false)
    {
        lists.push_back(std::make_unique<TContactList>(db.get(), false, false, Trashed));
        lists.back()->Load(QString::number(ID));
        return lists.back()->Count() == 1 ? static_cast<TContact *>(lists.back()->Get(0)) : nullptr;
    }

    QStringList birthdayTitles;
    std::vector<std::unique_ptr<TContactList>> lists;
};
