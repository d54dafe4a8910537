// Copies between the phone's contact and group records and local contacts and groups, on a real
// database: the label table's edge cases, membership and the change list's decisions.

#include "sync/iphone/iphone_contact_copy.h"

#include "app/core/language.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/iphone/iphone_contacts.h"
#include "tests/items/schema_database.h"
#include "tests/sync/iphone/iphone_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using iphonetest::CountingStore;
using iphonetest::fixtureText;
using iphonetest::ParsedElement;

namespace {

const QString Mobile = QStringLiteral("_$!<Mobile>!$_");
const QString Home = QStringLiteral("_$!<Home>!$_");

// Shared ground for the copy tests: a database opened per test, the local contact and group lists
// on top of it, and a phone-side store that counts its sends. A test usually parses XML into a
// record with readContact, copies it onto a contact from newContact, then looks at the contact
// itself or at the copy storedContacts loads back. The raw pointers handed out belong to the lists
// or the store, so tests never delete them.
class iPhoneContactCopy : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        // Later checks compare the extra phone field's name with this exact text, so a language
        // file that did not load stops the test here and not at a puzzling name mismatch. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_EQ(iPSExtraPhoneFieldName(), u"Phone without label");
        // Each test gets a file of its own: the extra phone's field definition must not carry over.
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        contacts = std::make_unique<TContactList>(db.get(), false, false, false);
        // The second flag is the only difference between the two lists. With true, AddNew yields
        // groups, which the group fixture relies on when it casts the new item to TContactGroup.
        groups = std::make_unique<TContactList>(db.get(), true, false, false);
    }
    void TearDown() override
    {
        // Both lists were built on the raw database pointer, so they go before the base class
        // tears down. TearDown also runs after a failed SetUp, when the lists may not exist yet;
        // reset on an empty unique_ptr does nothing.
        groups.reset();
        contacts.reset();
        SchemaDatabaseTest::TearDown();
    }

    // Adds the contact to the list in memory and sets its fields by ID. Nothing is written to the
    // database until storedContacts stores the list.
    TContact *newContact(const std::vector<std::pair<qint32, QString>> &Fields = {})
    {
        TContact *contact = contacts->AddNew();
        for (const auto &[id, value] : Fields)
            contact->SetFieldByID(id, value);
        return contact;
    }
    // The parsed tree ends with this call while the record lives on in the store, so LoadFromXML
    // has to copy what it needs. Group IDs are matched during the reading, so a group the element
    // names must be in the store before this is called.
    TiPSContact *readContact(const QString &Text)
    {
        ParsedElement element(Text);
        TiPSContact *record = store.AddContact();
        record->LoadFromXML(element.Root());
        return record;
    }
    // The contact list as a fresh reading from the database shows it.
    std::unique_ptr<TContactList> storedContacts()
    {
        // The list is stored first and then loaded into a second, empty list, so a value seen
        // there has really been through the database and is not just still held in memory.
        contacts->Store(false);
        auto read = std::make_unique<TContactList>(db.get(), false, false, false);
        read->LoadAccount(1);
        return read;
    }

    // Counts sends in Sends and needs no phone, which lets a test prove that copying alone only
    // changes and flags records.
    CountingStore store;
    std::unique_ptr<TContactList> contacts;
    std::unique_ptr<TContactList> groups;
};

// Gives one "label=number" text per phone in record order, so comparing one list checks count,
// order, labels and numbers together. An entry without a label starts with the equals sign, as in
// "=030 4444444".
QStringList phones(const TiPSContact &Record)
{
    QStringList result;
    for (int i = 0; i < Record.PhoneCount(); ++i)
        result << Record.GetPhone(i)->Label + u'=' + Record.GetPhone(i)->Number;
    return result;
}

TEST_F(iPhoneContactCopy, TheFullContactReachesItsFieldsAndComesBackAsItWas)
{
    // The fixture contact names group 5. A group that is unknown at reading time is not joined,
    // and the round trip would then say nothing about membership.
    store.AddContGroup()->RecordId = 5;
    TiPSContact *record = readContact(fixtureText(QStringLiteral("contact_full.xml")));
    // Taken from the record's own writer after reading, so the later comparison is between two
    // outputs of the same writer and does not depend on how the fixture file is laid out.
    const QString before = record->SaveToXML();
    TContact *contact = newContact();
    RecordToContact(*record, *contact);

    // The street arrives as two lines joined by CR LF and is expected with two blanks in their
    // place. The notes field is the exception and keeps its CR LF. The last row expects an empty
    // home phone, since neither of the contact's two numbers may land there.
    const std::vector<std::pair<qint32, QString>> expected = {
        {ContactField::FirstName, QStringLiteral("Maren")},
        {ContactField::LastName, QStringLiteral("Holtby")},
        {ContactField::MobilePhone, QStringLiteral("+44 7700 900123")},
        {ContactField::EMail, QStringLiteral("maren@example.org")},
        // Local fields hold no line breaks.
        {ContactField::HomeStreet, QStringLiteral("12 Harbour Row  Flat 3")},
        {ContactField::HomeCity, QStringLiteral("Eastport")},
        {ContactField::HomeState, QStringLiteral("Dorset")},
        {ContactField::HomeZIP, QStringLiteral("DT1 4AB")},
        {ContactField::HomeCountry, QStringLiteral("United Kingdom")},
        {ContactField::WebPage, QStringLiteral("https://maren.example.org/")},
        {ContactField::Birthday, ContactDateToText(qrvl::EncodeDate(1984, 7, 23))},
        {ContactField::MiddleName, QStringLiteral("Ilse")},
        {ContactField::Company, QStringLiteral("Brightwater & Sons")},
        {ContactField::JobTitle, QStringLiteral("Surveyor")},
        {ContactField::BusinessPhone, QStringLiteral("+44 1305 555010")},
        {ContactField::BusinessEMail, QStringLiteral("m.holtby@brightwater.example")},
        {ContactField::Skype, QStringLiteral("maren.h")},
        {ContactField::Department, QStringLiteral("Coastal maps")},
        {ContactNotesFieldID, QStringLiteral("First line\r\nsecond line")},
        {ContactField::HomePhone, QString()},
    };
    auto read = storedContacts();
    ASSERT_EQ(read->Count(), 1);
    for (const auto &[id, value] : expected)
        EXPECT_EQ(read->Get(0)->GetFieldByID(id), value) << "field " << id;

    // Back to the phone, nothing changes but the change flag.
    record->Changed = false;
    // The source is the contact loaded back from the database, so this covers the whole way from
    // phone to storage and back. The flag was cleared just before, so finding it set proves that
    // this call sets it.
    ContactToRecord(*read->Get(0), *record);
    EXPECT_TRUE(record->Changed);
    // The local street has lost its line break, yet the output must equal the earlier one, line
    // break included. The copy back therefore must not overwrite the record's street with the
    // flattened text when nobody edited it.
    EXPECT_EQ(record->SaveToXML(), before);
    EXPECT_EQ(store.Sends, 0);
}

// One case of the label table: a phone contact, what the local contact gets before the copy back,
// and what the record and its element must show afterwards.
struct LabelCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other cases' names.
    const char *Name;
    QString Element;
    // Runs after the phone's data has reached the contact and before LocalEdits are made, so it
    // sees the result of the first copy alone.
    std::function<void(TContact &Contact)> CheckLocal;
    // Field IDs and new values, applied in order. An empty list copies the contact back unedited;
    // an empty value stands for a field the user has cleared.
    std::vector<std::pair<qint32, QString>> LocalEdits;
    // Gets the record after the copy back and the XML written from it, so a case can check the
    // values in memory as well as which elements are left out.
    std::function<void(const TiPSContact &Record, const QString &Written)> CheckRecord;
};

// Found by GoogleTest through argument-dependent lookup; without it a failure would print the
// struct as raw bytes.
void PrintTo(const LabelCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// The fixture already derives from a GoogleTest test class, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class iPhoneLabelTable : public iPhoneContactCopy, public ::testing::WithParamInterface<LabelCase>
{
};

TEST_P(iPhoneLabelTable, CopiesBothWays)
{
    const LabelCase &c = GetParam();
    TiPSContact *record = readContact(c.Element);
    // The contact starts with old values so that emptying can be seen. With blank fields, a copy
    // that forgot to clear the street or the Skype name would still pass.
    TContact *contact = newContact({{ContactField::HomeStreet, QStringLiteral("Old street")},
                                    {ContactField::HomeCity, QStringLiteral("Old city")},
                                    {ContactField::Skype, QStringLiteral("old.skype")}});
    RecordToContact(*record, *contact);
    // A fatal assertion inside one of the check functions leaves only that function; the steps
    // after it still run.
    c.CheckLocal(*contact);
    for (const auto &[id, value] : c.LocalEdits)
        contact->SetFieldByID(id, value);
    ContactToRecord(*contact, *record);
    c.CheckRecord(*record, record->SaveToXML());
}

// The fixture texts in this table are read while the tests are being registered, before any SetUp,
// so nothing here may depend on the database or the active language. Each case then runs with a
// fixture object of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, iPhoneLabelTable,
    ::testing::Values(
        LabelCase{"mobile_twice",
                  fixtureText(QStringLiteral("contact_labels.xml")),
                  [](TContact &contact) {
                      // Two mobile entries compete for one local field and the first one wins. No
                      // edit follows, so the copy back alone is what drops the second entry.
                      EXPECT_EQ(contact.GetFieldByID(ContactField::MobilePhone), u"0170 1111111");
                  },
                  {},
                  [](const TiPSContact &record, const QString &) {
                      // The second mobile entry is dropped; the phone loses it at the next send.
                      EXPECT_EQ(phones(record), QStringList({"_$!<Mobile>!$_=0170 1111111",
                                                             "_$!<Main>!$_=030 3333333", "=030 4444444"}));
                  }},
        LabelCase{"emptying_the_mobile_field",
                  fixtureText(QStringLiteral("contact_labels.xml")),
                  [](TContact &) {},
                  {{ContactField::MobilePhone, QString()}},
                  [](const TiPSContact &record, const QString &) {
                      // A label outside the table stays as the phone has it.
                      EXPECT_EQ(phones(record), QStringList({"_$!<Main>!$_=030 3333333", "=030 4444444"}));
                  }},
        LabelCase{"carried_only_parts_stay",
                  QStringLiteral("<contact><recordId>3</recordId><prefix>Sir</prefix><nickname>Bo</nickname>"
                                 "<firstName>Bo</firstName><dates><date><type>x</type><month>4</month>"
                                 "<day>2</day></date></dates></contact>"),
                  [](TContact &contact) { EXPECT_EQ(contact.GetFieldByID(ContactField::FirstName), u"Bo"); },
                  {{ContactField::FirstName, QStringLiteral("Bob")}},
                  [](const TiPSContact &record, const QString &) {
                      // First name and nickname both start as "Bo", so this also shows that the
                      // edit to "Bob" is not carried into another part that happens to hold the
                      // same text. Prefix, nickname and the date entry have no counterpart to copy
                      // from and must survive untouched.
                      EXPECT_EQ(record.FirstName, u"Bob");
                      EXPECT_EQ(record.Prefix, u"Sir");
                      EXPECT_EQ(record.Nickname, u"Bo");
                      ASSERT_EQ(record.DateCount(), 1);
                      EXPECT_EQ(record.GetDate(0)->Day, 2);
                  }},
        LabelCase{"no_home_address_empties_the_fields_and_a_city_alone_goes_out_alone",
                  QStringLiteral("<contact><recordId>4</recordId><lastName>Ash</lastName></contact>"),
                  [](TContact &contact) {
                      // Counts on the IDs from HomeStreet to HomeCountry being consecutive. Street
                      // and city held old values before the copy, so for these two the check shows
                      // that a phone contact without a home address clears them.
                      for (qint32 id = ContactField::HomeStreet; id <= ContactField::HomeCountry; ++id)
                          EXPECT_TRUE(contact.GetFieldByID(id).isEmpty()) << id;
                  },
                  {{ContactField::HomeCity, QStringLiteral("Ely")}},
                  [](const TiPSContact &record, const QString &written) {
                      // The record had no address, so the city alone must create one, under the
                      // home label.
                      ASSERT_EQ(record.AddressCount(), 1);
                      EXPECT_EQ(record.GetAddress(0)->Label, u"_$!<Home>!$_");
                      EXPECT_EQ(record.GetAddress(0)->City, u"Ely");
                      // The written text is parsed again because the record cannot show the
                      // difference between an element that is left out and one that is written
                      // empty.
                      ParsedElement back(written);
                      const TXMLNode *address = iPSChild(iPSChild(back.Root(), QStringLiteral("addresses")),
                                                         QStringLiteral("address"));
                      ASSERT_NE(address, nullptr) << written.toStdString();
                      for (const char *part : {"streets", "state", "zip", "country"})
                          EXPECT_EQ(iPSChild(address, QString::fromLatin1(part)), nullptr) << part;
                      EXPECT_EQ(iPSElementText(iPSChild(address, QStringLiteral("city"))), u"Ely");
                  }},
        LabelCase{"skype_not_labelled_home",
                  fixtureText(QStringLiteral("contact_labels.xml")),
                  [](TContact &contact) { EXPECT_TRUE(contact.GetFieldByID(ContactField::Skype).isEmpty()); },
                  {{ContactField::Skype, QStringLiteral("idris.home")}},
                  [](const TiPSContact &record, const QString &) {
                      // The phone's only entry is labelled work, so it neither fills the local
                      // field nor is overwritten by it. The local name is appended as a second
                      // entry, labelled home and with Skype as its service.
                      ASSERT_EQ(record.IMCount(), 2);
                      EXPECT_EQ(record.GetIM(0)->Label, u"_$!<Work>!$_");
                      EXPECT_EQ(record.GetIM(0)->Username, u"idris.work");
                      EXPECT_EQ(record.GetIM(1)->Label, u"_$!<Home>!$_");
                      EXPECT_EQ(record.GetIM(1)->Service, u"Skype");
                      EXPECT_EQ(record.GetIM(1)->Username, u"idris.home");
                  }},
        LabelCase{"birthday_without_year",
                  fixtureText(QStringLiteral("contact_no_year.xml")),
                  [](TContact &contact) {
                      const QString field = contact.GetFieldByID(ContactField::Birthday);
                      EXPECT_FALSE(field.isEmpty());
                      EXPECT_EQ(TextToContactDate(field), qrvl::EncodeDate(1900, 5, 1))
                          << field.toStdString();
                  },
                  {},
                  [](const TiPSContact &record, const QString &written) {
                      EXPECT_EQ(record.Birthday, qrvl::EncodeDate(1, 5, 1));
                      ParsedElement back(written);
                      const TXMLNode *birthday = iPSChild(back.Root(), QStringLiteral("birthday"));
                      ASSERT_NE(birthday, nullptr) << written.toStdString();
                      EXPECT_EQ(iPSChild(birthday, QStringLiteral("year")), nullptr);
                      EXPECT_EQ(iPSChildInteger(birthday, QStringLiteral("month")), 5);
                      EXPECT_EQ(iPSChildInteger(birthday, QStringLiteral("day")), 1);
                  }},
        LabelCase{"birthday_text_that_is_no_date_leaves_the_birthday_out",
                  QStringLiteral("<contact><recordId>6</recordId><birthday><year>1970</year><month>1</month>"
                                 "<day>9</day></birthday></contact>"),
                  [](TContact &) {},
                  {{ContactField::Birthday, QString()}},
                  [](const TiPSContact &record, const QString &written) {
                      // Clearing the local field sets the record's birthday to 0, the value for
                      // "no birthday", and the writer then puts out no birthday element at all.
                      EXPECT_EQ(record.Birthday, 0);
                      EXPECT_FALSE(written.contains(QStringLiteral("birthday")));
                  }},
        LabelCase{"notes_cr_lf_here_lf_on_the_wire",
                  QStringLiteral("<contact><recordId>7</recordId><note>a\nb</note></contact>"),
                  [](TContact &contact) { EXPECT_EQ(contact.GetFieldByID(ContactNotesFieldID), u"a\r\nb"); },
                  {{ContactNotesFieldID, QStringLiteral("a\r\nb\r\nc")}},
                  [](const TiPSContact &record, const QString &written) {
                      // The record holds CR LF just as the local field does; only the writer turns
                      // it into LF. The incoming "a", LF, "b" is therefore CR LF in both places in
                      // memory, and the edited three lines go out with bare LF.
                      EXPECT_EQ(record.Note, u"a\r\nb\r\nc");
                      EXPECT_TRUE(written.contains(QStringLiteral("<note>a\nb\nc</note>")))
                          << written.toStdString();
                  }}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return std::string(info.param.Name); });

// The stages build on each other. The contact in "other" first gets a phone contact without an
// unlabelled number, then one with it, then the first one again, so the field is seen absent,
// created, edited and finally emptied.
TEST_F(iPhoneContactCopy, TheFirstUnlabelledPhoneGetsAFieldOnlyWithTheRight)
{
    const QString labels = fixtureText(QStringLiteral("contact_labels.xml"));
    // Gives -1 while there is no such field, otherwise its position in the contact's field list.
    // That position is not the field ID, which has to be asked of the field itself.
    const auto extraIndex = [](TContact &contact) { return CustomPhoneFieldIndex(contact); };

    // Without the right the number stays on the phone only.
    ContactFieldsReadOnly = true;
    TiPSContact *record = readContact(labels);
    TContact *contact = newContact();
    RecordToContact(*record, *contact);
    EXPECT_EQ(extraIndex(*contact), -1);
    // With no local field to compare against, a missing local value does not mean the user deleted
    // the number, so the copy back must leave the phone's entry in place.
    ContactToRecord(*contact, *record);
    EXPECT_TRUE(phones(*record).contains(QStringLiteral("=030 4444444")));

    // Without an unlabelled number no field is made.
    ContactFieldsReadOnly = false;
    TiPSContact *plain = readContact(QStringLiteral("<contact><recordId>8</recordId><phones><phone><type>"
                                                    "_$!&lt;Home&gt;!$_</type><number>77</number></phone>"
                                                    "</phones></contact>"));
    TContact *other = newContact();
    RecordToContact(*plain, *other);
    EXPECT_EQ(extraIndex(*other), -1);

    // With both, the field is made and the home phone keeps its own number.
    TiPSContact *withHome = readContact(
        QStringLiteral("<contact><recordId>9</recordId><phones><phone><type>_$!&lt;Home&gt;!$_</type>"
                       "<number>77</number></phone><phone><number>88</number></phone></phones></contact>"));
    // Goes onto the same contact as the plain record did, so the only new element is the
    // unlabelled number 88, and that is what makes the field appear.
    RecordToContact(*withHome, *other);
    const int k = extraIndex(*other);
    ASSERT_GE(k, 0);
    const TContactField *field = other->Fields().Get(k);
    EXPECT_EQ(field->FieldType(), ftPhone);
    EXPECT_EQ(field->Name(), u"Phone without label");
    EXPECT_EQ(other->GetFieldByID(field->idField()), u"88");
    EXPECT_EQ(other->GetFieldByID(ContactField::HomePhone), u"77");

    // A changed local number goes back under the empty label; the field and value are stored.
    other->SetFieldByID(field->idField(), QStringLiteral("89"));
    ContactToRecord(*other, *withHome);
    // Only the entry with the empty label takes the edited number: 88 becomes 89, while the home
    // number stays 77 and the order is kept.
    EXPECT_EQ(phones(*withHome), QStringList({"_$!<Home>!$_=77", "=89"}));
    auto read = storedContacts();
    // Any contact will do for this check, as the definition is looked up through whichever one was
    // loaded first. The value 89 is then searched for in all loaded contacts, because the test
    // does not count on their order.
    ASSERT_GE(CustomPhoneFieldIndex(*read->Get(0)), 0);
    bool found = false;
    for (int i = 0; i < read->Count(); ++i)
        found = found || read->Get(i)->GetFieldByID(field->idField()) == u"89";
    EXPECT_TRUE(found);

    // A phone contact without the unlabelled number empties the existing field.
    RecordToContact(*plain, *other);
    EXPECT_TRUE(other->GetFieldByID(field->idField()).isEmpty());
    EXPECT_EQ(other->GetFieldByID(ContactField::HomePhone), u"77");
}

// --- groups

class iPhoneGroupCopy : public iPhoneContactCopy
{
protected:
    // Builds three pairs whose indexes run in step: record IDs 11, 12 and 13 are local[0] to
    // local[2] and the store's contacts 0 to 2. The base SetUp has to come first, since the
    // mapping and the group need its database and lists.
    void SetUp() override
    {
        iPhoneContactCopy::SetUp();
        map = std::make_unique<TSyncInfoList>(db.get(), stiPhone);
        group = static_cast<TContactGroup *>(groups->AddNew());
        record = store.AddContGroup();
        record->RecordId = 30;
        record->Name = QStringLiteral("Sailing club");
        // Both sides start with the same name, so a group flagged later can only come from a real
        // rename.
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("Sailing club"));
        // a and b are mapped, c is not; b and c are in the phone's group, a is local member only.
        for (qint32 id : {11, 12, 13}) {
            TContact *contact = newContact({{ContactField::LastName, QString::number(id)}});
            TiPSContact *phone = store.AddContact();
            phone->RecordId = id;
            local << contact;
            // The mapping ties a phone record ID to a local item ID. It is the only link between
            // the two sides, so a contact without an entry cannot be matched in either direction.
            if (id != 13)
                map->Add(id, contact->idItem(), QString(), QString());
        }
        store.GetContact(1)->AddGroup(record);
        store.GetContact(2)->AddGroup(record);
        // The two sides keep membership in opposite places: the local group lists its contacts'
        // IDs as text, while on the phone side each contact holds its groups.
        group->AddContact(QString::number(local[0]->idItem()));
    }
    QString id(int i) const { return QString::number(local[i]->idItem()); }

    std::unique_ptr<TSyncInfoList> map;
    TContactGroup *group = nullptr;
    TiPSContGroup *record = nullptr;
    QList<TContact *> local;
};

// At the start the local group holds a and c, the phone's group b and c. The phone's side wins for
// mapped contacts, so a goes and b comes, while c is left alone for lack of a mapping. The
// expected result is b and c.
TEST_F(iPhoneGroupCopy, ThePhoneGroupDecidesTheMembersOfMappedContacts)
{
    record->Name = QStringLiteral("Sailing club 2");
    group->AddContact(id(2));
    RecordToGroup(*record, *group, store, *map);
    EXPECT_EQ(group->GetFieldByID(ContactField::GroupName), u"Sailing club 2");
    EXPECT_FALSE(group->Contacts().contains(id(0)));
    EXPECT_TRUE(group->Contacts().contains(id(1)));
    // Not mapped: neither added nor removed.
    EXPECT_TRUE(group->Contacts().contains(id(2)));
    EXPECT_EQ(group->Contacts().count(id(1)), 1);
    // Copying the same state again must not list b a second time.
    RecordToGroup(*record, *group, store, *map);
    EXPECT_EQ(group->Contacts().count(id(1)), 1);
}

// Here the local side wins. The phone's group holds b and c, the local one only a, so a joins, b
// leaves and unmapped c stays. Since membership is kept on the contacts, a and b are flagged and
// the group record is not.
TEST_F(iPhoneGroupCopy, MemberChangesFlagOnlyTheContactsWhoseGroupsChange)
{
    GroupToRecord(*group, *record, store, *map);
    EXPECT_FALSE(record->Changed) << "the name is the same";
    EXPECT_TRUE(store.GetContact(0)->HasGroup(record));
    EXPECT_TRUE(store.GetContact(0)->Changed);
    EXPECT_FALSE(store.GetContact(1)->HasGroup(record));
    EXPECT_TRUE(store.GetContact(1)->Changed);
    // Not mapped: keeps its membership and its state.
    EXPECT_TRUE(store.GetContact(2)->HasGroup(record));
    EXPECT_FALSE(store.GetContact(2)->Changed);

    // With the flags cleared, a second copy of the same state has to find nothing to do. If it
    // flagged contacts again, every run would mark unchanged records for sending.
    for (int i = 0; i < store.ContactCount(); ++i)
        store.GetContact(i)->Changed = false;
    GroupToRecord(*group, *record, store, *map);
    for (int i = 0; i < store.ContactCount(); ++i)
        EXPECT_FALSE(store.GetContact(i)->Changed) << i;

    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Rowing club"));
    GroupToRecord(*group, *record, store, *map);
    EXPECT_TRUE(record->Changed);
    EXPECT_EQ(record->Name, u"Rowing club");
    EXPECT_EQ(store.Sends, 0);
}

// --- the change list's decisions

TEST_F(iPhoneContactCopy, DecisionsCopyTheChosenSideAndFlagTheMapping)
{
    TSyncInfoList map(db.get(), stiPhone);
    std::vector<TSyncItems> items;
    QList<TContact *> local;
    QList<TiPSContact *> phone;
    for (int i = 0; i < 4; ++i) {
        local << newContact({{ContactField::FirstName, QStringLiteral("local%1").arg(i)}});
        phone << store.AddContact();
        phone[i]->RecordId = 50 + i;
        phone[i]->FirstName = QStringLiteral("phone%1").arg(i);
        TSyncItems entry;
        entry.Item = static_cast<TQRVLItem *>(local[i]);
        entry.PhoneContact = phone[i];
        // The first three entries use the loop index as the action; the checks below show 0
        // keeping the local side, 1 taking the phone's and 2 skipping. The fourth takes the
        // phone's side, which would alter the local contact, so its unchanged name proves that a
        // missing mapping stops the copy.
        entry.Action = i < 3 ? i : saTakePhone;
        items.push_back(entry);
        // The last one has no mapping.
        if (i < 3)
            map.Add(50 + i, local[i]->idItem(), QString(), QString());
    }
    // Works through the pointers in the entries and changes contacts, records and mappings in
    // place.
    ApplyContactDecisions(map, items);

    EXPECT_EQ(phone[0]->FirstName, u"local0") << "keep local";
    // Keeping the local side alters the phone record, so it is flagged as still to be sent. Taking
    // the phone's side leaves its record unflagged, as the phone already has that data.
    EXPECT_TRUE(phone[0]->Changed);
    EXPECT_EQ(local[0]->GetFieldByID(ContactField::FirstName), u"local0");
    EXPECT_EQ(local[1]->GetFieldByID(ContactField::FirstName), u"phone1") << "take the phone's";
    EXPECT_FALSE(phone[1]->Changed);
    EXPECT_EQ(local[2]->GetFieldByID(ContactField::FirstName), u"local2") << "skipped";
    EXPECT_EQ(phone[2]->FirstName, u"phone2");
    EXPECT_EQ(local[3]->GetFieldByID(ContactField::FirstName), u"local3") << "no mapping";
    // The mapping is flagged whichever way the copy went; only the skipped entry keeps its old
    // state. Each mapping is found by the phone's record ID, 50 to 52.
    const bool expectedChanged[] = {true, true, false};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map.Get(map.IndexOfSyncInfo(qint64(50 + i), false))->Changed(), expectedChanged[i]) << i;
    EXPECT_EQ(store.Sends, 0);
}

} // namespace
