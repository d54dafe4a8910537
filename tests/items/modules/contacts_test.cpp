// Contacts, contact groups and their field definitions against a database made from the schema
// script: its seeded definitions, views and triggers are what the classes must fit.

#include "items/core/item_services.h"
#include "items/core/item_text.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/field_items.h"
#include "items/data/field_packing.h"
#include "module_database.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/text_utils.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QRandomGenerator>

#include <iterator>

namespace {

// Gives the tests short ways to make contact and group lists on the test database and to read a
// single row back through a list.
class ContactsTest : public ModuleDatabaseTest
{
protected:
    // Some tests put their own functions into the hooks, and these capture local variables. Left
    // in place, they would be called by a later test after those locals are gone.
    void TearDown() override
    {
        ContactEventHooks() = {};
        ModuleDatabaseTest::TearDown();
    }

    // A list for contacts. It holds its own field definitions, so two lists see each other's
    // changes only through the database.
    std::unique_ptr<TContactList> contacts()
    {
        return std::make_unique<TContactList>(db.get(), false, false, false);
    }
    // The first flag makes it a list of groups. Its items can then be cast to TContactGroup, as
    // several tests do.
    std::unique_ptr<TContactList> groups()
    {
        return std::make_unique<TContactList>(db.get(), true, false, false);
    }
    // Loads the one row into the given list in place of what it held, and returns null when the
    // row is missing or cannot be loaded. Calling it again on the same list replaces the item
    // returned before.
    TContact *reload(TContactList &list, qint64 id)
    {
        list.Load(QString::number(id));
        return list.Count() == 1 ? list.Get(0) : nullptr;
    }
};

// A standard field's type follows from its id and not from its row, while StoredType still tells
// what the row says. Fields made by the user take the type of the row, with one exception checked
// near the end.
TEST_F(ContactsTest, StandardFieldsHaveFixedTypesAndLanguageNames)
{
    TContactFieldList fields(db.get(), false);
    struct Case
    {
        qint32 id;
        TFieldType type;
        const char *name;
    };
    const Case cases[] = {
        {1, ftText, "First name"},   {6, ftAddress, "Street"}, // its row says text
        {8, ftAddress, "State"},     {15, ftDate, "Birthday"},
        {21, ftText, "Company"},     {28, ftAddress, "Business city"}, // each address's parts are named apart
        {60, ftDate, "Anniversary"}, {99, ftText, "Notes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const TContactField *field = fields.FindField(c.id);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->FieldType(), c.type);
        EXPECT_EQ(field->Name(), QString::fromUtf8(c.name));
    }
    // The ends of the fixed ranges, whatever a row says; past the last one the row decides.
    const std::pair<qint32, TFieldType> ends[] = {{3, ftPhone},     {4, ftPhone},    {5, ftInternet},
                                                  {84, ftInternet}, {85, ftAddress}, {89, ftAddress}};
    // Every id here is given the combo box type on purpose. StoredType must accept it while
    // FieldType goes on answering with the type fixed for the id, so 5 stays an internet field and
    // 85 an address.
    for (const auto &[id, type] : ends) {
        // An id of the range that the database does not define is added first. The qualified call
        // takes the base class's AddField, which accepts an id, where the contact list's own takes
        // a type.
        if (!fields.FindField(id))
            fields.TBaseFieldList::AddField(QStringLiteral("Field %1").arg(id), id);
        TContactField *field = fields.FindField(id);
        ASSERT_NE(field, nullptr) << id;
        field->SetFieldType(ftComboBox);
        ASSERT_EQ(field->StoredType(), ftComboBox) << id;
        EXPECT_EQ(field->FieldType(), type) << id;
    }
    // The counterpart of the loop above: a field added without a fixed id keeps the chosen type.
    const int chosen = fields.AddField(QStringLiteral("Chosen"), ftComboBox);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(fields.Get(chosen)->FieldType(), ftComboBox);
    // The row of the home street says text although the field acts as an address; the type is
    // worked out when asked for and not written into the definition.
    EXPECT_EQ(fields.FindField(ContactField::HomeStreet)->StoredType(), ftText);
    EXPECT_EQ(fields.FindField(ContactField::BusinessCity)->AddressName(), "Business address");
    // 27 is the head of the business address; its parts point to it, and the name of the whole
    // group is read through that link.
    EXPECT_EQ(fields.FindField(ContactField::BusinessZIP)->idParent(), 27);
    EXPECT_EQ(fields.FindField(ContactField::GroupName), nullptr)
        << "group fields stay out of the contact list";

    // Id 500 lies beyond the standard fields but below the range in which a user's address groups
    // live. An address type on it therefore falls back to text.
    const int user = fields.TBaseFieldList::AddField(QStringLiteral("Locker"), 500);
    ASSERT_GE(user, 0);
    fields.Get(user)->SetFieldType(ftAddress);
    EXPECT_EQ(fields.Get(user)->FieldType(), ftText) << "ids up to 1000 are no address groups of the user";

    // Contact and group definitions are kept apart by the second argument: each list must find its
    // own name field and not the other's.
    TContactFieldList groupFields(db.get(), true);
    ASSERT_NE(groupFields.FindField(ContactField::GroupName), nullptr);
    EXPECT_EQ(groupFields.FindField(ContactField::FirstName), nullptr);
    EXPECT_EQ(groupFields.FindField(ContactField::GroupState)->AddressName(), "Address");
}

// Each named field id is the stored field whose caption the name says: code that writes a value by
// name puts it under that caption, in a new database and in every one made before.
TEST_F(ContactsTest, EveryNamedFieldIdIsTheFieldOfItsCaption)
{
    namespace cf = ContactField;
    struct Case
    {
        qint32 id;
        const char *caption;
        TFieldType type;
    };
    // Ids are given by name and never as numbers here. If two constants were swapped, the caption
    // under the id would no longer match and the row would fail.
    const Case contactCases[] = {
        {cf::FirstName, "First name", ftText},
        {cf::LastName, "Last name", ftText},
        {cf::MobilePhone, "Mobile phone", ftPhone},
        {cf::HomePhone, "Home phone", ftPhone},
        {cf::EMail, "E-mail", ftInternet},
        {cf::HomeStreet, "Street", ftAddress},
        {cf::HomeCity, "City", ftAddress},
        {cf::HomeState, "State", ftAddress},
        {cf::HomeZIP, "ZIP code", ftAddress},
        {cf::HomeCountry, "Country", ftAddress},
        {cf::ICQ, "ICQ", ftInternet},
        {cf::MSN, "MSN", ftInternet},
        {cf::AIM, "AIM", ftInternet},
        {cf::WebPage, "Web page", ftInternet},
        {cf::Birthday, "Birthday", ftDate},
        {cf::MiddleName, "Middle name", ftText},
        {cf::MaidenName, "Maiden name", ftText},
        {cf::MobileEMail, "Mobile e-mail", ftInternet},
        {cf::Spouse, "Spouse", ftText},
        {cf::Company, "Company", ftText},
        {cf::JobTitle, "Job title", ftText},
        {cf::BusinessFax, "Business fax", ftPhone},
        {cf::BusinessPhone, "Business phone", ftPhone},
        {cf::BusinessEMail, "Business e-mail", ftInternet},
        {cf::BusinessWebPage, "Business web page", ftInternet},
        {cf::BusinessStreet, "Business street", ftAddress},
        {cf::BusinessCity, "Business city", ftAddress},
        {cf::BusinessState, "Business state", ftAddress},
        {cf::BusinessZIP, "Business ZIP code", ftAddress},
        {cf::BusinessCountry, "Business country", ftAddress},
        {cf::BusinessMobilePhone, "Business mobile phone", ftPhone},
        {cf::Yahoo, "Yahoo", ftInternet},
        {cf::GaduGadu, "Gadu-Gadu", ftInternet},
        {cf::Jabber, "Jabber", ftInternet},
        {cf::Skype, "Skype", ftInternet},
        {cf::Department, "Department", ftText},
        {cf::HomeFax, "Home fax", ftPhone},
        {cf::CarPhone, "Car phone", ftPhone},
        {cf::RadioPhone, "Radio phone", ftPhone},
        {cf::HomePhone2, "Home phone 2", ftPhone},
        {cf::Pager, "Pager", ftPhone},
        {cf::OfficeLocation, "Office location", ftText},
        {cf::OtherStreet, "Other street", ftAddress},
        {cf::OtherCity, "Other city", ftAddress},
        {cf::OtherState, "Other state", ftAddress},
        {cf::OtherZIP, "Other ZIP code", ftAddress},
        {cf::OtherCountry, "Other country", ftAddress},
        {cf::OtherEMail, "Other e-mail", ftInternet},
        {cf::OtherPhone, "Other phone", ftPhone},
        {cf::HomeWebPage, "Home web page", ftInternet},
        {cf::OtherWebPage, "Other web page", ftInternet},
        {cf::FTPAddress, "FTP address", ftInternet},
        {cf::Blog, "Blog", ftInternet},
        {cf::ProfilePage, "Profile page", ftInternet},
        {cf::CompanyPhone, "Company phone", ftPhone},
        {cf::PrimaryPhone, "Primary phone", ftPhone},
        {cf::OtherFax, "Other fax", ftPhone},
        {cf::AssistantPhone, "Assistant's phone", ftPhone},
        {cf::Anniversary, "Anniversary", ftDate},
        {cf::PersonalEMail, "Personal e-mail", ftInternet},
        {cf::WorkEMail, "Work e-mail", ftInternet},
        {cf::NewsletterAddress, "Newsletter address", ftInternet},
        {ContactNotesFieldID, "Notes", ftText},
    };
    const Case groupCases[] = {
        {cf::GroupName, "Group name", ftText},
        {cf::GroupPhone, "Phone", ftPhone},
        {cf::GroupFax, "Fax", ftPhone},
        {cf::GroupEMail, "E-mail", ftInternet},
        {cf::GroupWebPage, "Web page", ftInternet},
        {cf::GroupStreet, "Street", ftAddress},
        {cf::GroupCity, "City", ftAddress},
        {cf::GroupState, "State", ftAddress},
        {cf::GroupZIP, "ZIP code", ftAddress},
        {cf::GroupCountry, "Country", ftAddress},
        {ContactNotesFieldID, "Notes", ftText},
    };
    // An ASSERT inside the lambda leaves the lambda alone. A missing field therefore ends its own
    // table, and the other table is still checked.
    const auto check = [](const TContactFieldList &Fields, const Case *Cases, size_t Count) {
        for (size_t i = 0; i < Count; ++i) {
            const Case &c = Cases[i];
            SCOPED_TRACE(c.caption);
            const TContactField *field = Fields.FindField(c.id);
            ASSERT_NE(field, nullptr) << "the database defines field " << c.id;
            EXPECT_EQ(field->Name(), QString::fromUtf8(c.caption));
            EXPECT_EQ(field->FieldType(), c.type);
        }
    };
    check(TContactFieldList(db.get(), false), contactCases, std::size(contactCases));
    check(TContactFieldList(db.get(), true), groupCases, std::size(groupCases));
    // The address groups are named by their heads.
    const TContactFieldList fields(db.get(), false);
    // Asked at the head of each group; the parts give the same answer, as the business city does
    // in the test above.
    EXPECT_EQ(fields.FindField(cf::HomeAddress)->AddressName(), "Home address");
    EXPECT_EQ(fields.FindField(cf::BusinessAddress)->AddressName(), "Business address");
    EXPECT_EQ(fields.FindField(cf::OtherAddress)->AddressName(), "Other address");
    EXPECT_EQ(TContactFieldList(db.get(), true).FindField(cf::GroupAddress)->AddressName(), "Address");
}

// Look-up by id answers from positions it keeps; every change of the definitions must reach them.
// Random changes, each followed by every id looked up against a plain search of the list.
TEST_F(ContactsTest, FieldLookUpByIdFollowsEveryChangeOfTheDefinitions)
{
    TContactFieldList fields(db.get(), false);
    // The reference answer: a plain search from the end, so of two definitions with the same id
    // the later one wins. Enabled definitions come first in the list, which is why EnabledCount
    // can serve as the limit.
    const auto searched = [&](qint32 id, bool enabledOnly) {
        for (int i = (enabledOnly ? fields.EnabledCount() : fields.Count()) - 1; i >= 0; --i)
            if (fields.Get(i)->idField() == id)
                return i;
        return -1;
    };
    const auto checkAll = [&](const char *step) {
        // Besides the ids in use, look-ups go to ids that may have no definition: zero, a negative
        // one, 1023 and 1024 on two sides of a power of two, and the first id for users' fields.
        std::vector<qint32> ids{0, -1, 1, 99, 1023, 1024, 5000, FirstUserFieldID};
        for (int i = 0; i < fields.Count(); ++i)
            ids.push_back(fields.Get(i)->idField());
        for (qint32 id : ids)
            for (bool enabledOnly : {false, true})
                ASSERT_EQ(fields.IndexOfField(id, enabledOnly), searched(id, enabledOnly))
                    << step << ", id " << id << (enabledOnly ? ", enabled only" : "");
    };
    checkAll("loaded");
    // A fixed seed, so a failure comes back at the same step with the same changes.
    QRandomGenerator random(8317);
    int made = 0;
    for (int step = 0; step < 300; ++step) {
        // Deletions can empty the list, and bounded(0) would leave no valid position to pick
        // below.
        if (fields.Count() == 0)
            fields.TBaseFieldList::AddField(QStringLiteral("Own %1").arg(++made), 0);
        const int any = int(random.bounded(fields.Count()));
        const qint32 id = fields.Get(any)->idField();
        // The field names in the labels are used for their numbers and say nothing about the field
        // being changed. The draw runs from 0 to 5, and whatever meets no label falls to the
        // default, which deletes.
        switch (random.bounded(6)) {
        case 0: // a field of the user's
            fields.TBaseFieldList::AddField(QStringLiteral("Own %1").arg(++made), 0);
            break;
        case ContactField::FirstName: // enabled again (moved into the enabled part)
            fields.TBaseFieldList::AddField(QString(), id);
            break;
        case ContactField::LastName: // hidden, or removed when the user made it
            fields.DeleteField(id, false, false);
            break;
        case ContactField::MobilePhone: // a built-in id given to a new definition
            fields.TBaseFieldList::AddField(QStringLiteral("Built-in %1").arg(step),
                                            qint32(random.bounded(1, 200)));
            break;
        case ContactField::HomePhone: { // a definition read from a stream takes the id of another: two hold
                                        // it now
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            fields.Get(any)->StoreToStream(buffer);
            buffer.seek(0);
            TBaseField *added = fields.AddNew();
            // The look-up is checked between adding and loading too: positions remembered at this
            // point must be given up once the stream changes the id of the new definition.
            checkAll("a new definition");
            added->LoadFromStream(buffer);
            break;
        }
        default:
            fields.Delete(any);
        }
        checkAll(QByteArray::number(step).constData());
        // The ASSERT in checkAll returns from the lambda alone, so the loop has to stop by itself;
        // going on would bury the first failing step under later ones.
        if (HasFatalFailure())
            return;
    }
}

// The subject is "first last" trimmed, else the company; after every change of one of the three.
// Readers that skip the pseudo fields by number must know the same numbers as the reader of them.
TEST_F(ContactsTest, ThePseudoFieldNumbersAreThoseThatHaveAPseudoText)
{
    auto list = contacts();
    TContact *contact = list->AddNew();
    // Counts the ids that have a pseudo text. The comparison inside the loop would also hold if
    // both functions knew none at all; the count at the end rules that out.
    int pseudo = 0;
    for (qint32 id = -1; id <= 2000; ++id) {
        QString text;
        // The function passed in supplies the text of the contact's groups, so the contact needs
        // no real membership for this.
        const bool read = PseudoFieldText(
            *contact, id, [] { return QStringLiteral("groups"); }, text);
        ASSERT_EQ(IsPseudoField(id), read) << "id " << id;
        pseudo += read;
    }
    EXPECT_EQ(pseudo, 5);
}

// A version row has fewer columns than a live one (no account, no picture colour, no parent,
// position or fold): an earlier version of a contact or a group loads with those at their
// defaults.
TEST_F(ContactsTest, AnEarlierVersionLoadsByItsHistoryRecord)
{
    // Contacts and groups keep their versions in separate tables, so both ways of loading are
    // played.
    const struct
    {
        const char *Name;
        bool Group;
        qint32 Field;
        const char *HistoryTable;
    } cases[] = {
        {"contact", false, ContactField::FirstName, "HistContacts"},
        {"group", true, ContactField::GroupName, "HistGroups"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto list = c.Group ? groups() : contacts();
        TContact *item = list->AddNew();
        item->SetFieldByID(c.Field, QStringLiteral("Before"));
        item->Store(false);
        item->SetFieldByID(c.Field, QStringLiteral("After"));
        item->Store(false);
        // The second Store saves what it replaces. The newest version is therefore the state
        // before that change, and its subject has to be "Before" although the live row says
        // "After".
        const qint32 version =
            db->ReadFieldAsInteger(QStringLiteral("select max(idHistory) from %1 where idContact=:P0")
                                       .arg(QLatin1String(c.HistoryTable)),
                                   item->idItem());
        ASSERT_GT(version, 0);
        auto history = c.Group ? groups() : contacts();
        ASSERT_NO_THROW(history->LoadHistory(version));
        ASSERT_EQ(history->Count(), 1);
        EXPECT_EQ(history->Get(0)->Subject(), QStringLiteral("Before"));
        EXPECT_EQ(history->Get(0)->IsGroup(), c.Group);
        // The item knows that it is a version and not the live row.
        EXPECT_TRUE(history->Get(0)->History());
    }
}

// First 125 combinations of three texts, each set in two orders, are compared with the rule
// written out plainly; then one contact goes through a chain of changes.
TEST_F(ContactsTest, SubjectFollowsNameAndCompany)
{
    // These cover nothing, a blank alone, a plain name, blanks around a name, and a tab with a
    // no-break space, which trimmed() also removes.
    const QString texts[] = {QString(), QStringLiteral(" "), QStringLiteral("Ann"), QStringLiteral(" Bo "),
                             QStringLiteral("\tCy\u00a0")};
    auto list = contacts();
    for (const QString &first : texts)
        for (const QString &last : texts)
            for (const QString &company : texts) {
                TContact *contact = list->AddNew();
                // Names before the company and the reverse. The subject must depend on the values
                // and not on which of them came last.
                const qint32 order[][3] = {{1, 2, 21}, {21, 2, 1}};
                for (const auto &ids : order) {
                    for (qint32 id : ids)
                        contact->SetFieldByID(id, id == ContactField::FirstName  ? first
                                                  : id == ContactField::LastName ? last
                                                                                 : company);
                    // Built from the values as read back, since setting a value may change it: a
                    // tab, for example, is turned into a blank.
                    const QString name = (contact->GetFieldByID(ContactField::FirstName) + u' ' +
                                          contact->GetFieldByID(ContactField::LastName))
                                             .trimmed();
                    // The name is trimmed and the company is not: with no name and the company "
                    // Bo ", the subject keeps both blanks.
                    EXPECT_EQ(contact->Subject(),
                              name.isEmpty() ? contact->GetFieldByID(ContactField::Company) : name)
                        << "[" << first.toStdString() << "][" << last.toStdString() << "]["
                        << company.toStdString() << "] set in order " << ids[0];
                    // Emptied so that the second order starts from a contact without values, as
                    // the first one did.
                    for (qint32 id : ids)
                        contact->SetFieldByID(id, QString());
                }
            }
    // One contact changed step by step: a name of the same length, and a company that the names
    // hide until they are cleared.
    struct Step
    {
        qint32 idField;
        const char *value;
        const char *subject;
    };
    // Acme stays hidden behind "Bea Kim" until the names go. With the first name at a single blank
    // and the last at "Kim ", the joined text trims to "Kim"; once the last name is cleared
    // nothing is left after trimming and Acme shows.
    const Step steps[] = {
        {ContactField::FirstName, "Ann", "Ann"},     {ContactField::LastName, "Lee", "Ann Lee"},
        {ContactField::FirstName, "Bea", "Bea Lee"}, {ContactField::LastName, "Kim", "Bea Kim"},
        {ContactField::Company, "Acme", "Bea Kim"},  {ContactField::LastName, "Kim ", "Bea Kim"},
        {ContactField::FirstName, " ", "Kim"},       {ContactField::LastName, "", "Acme"},
        {ContactField::FirstName, "Bea", "Bea"},     {ContactField::FirstName, "", "Acme"},
    };
    TContact *contact = list->AddNew();
    for (const Step &step : steps) {
        contact->SetFieldByID(step.idField, QString::fromUtf8(step.value));
        EXPECT_EQ(contact->Subject(), QString::fromUtf8(step.subject))
            << "after field " << step.idField << " = [" << step.value << "]";
    }
}

// A value handed over from the contact's own list stays right when the lists grow to take it.
TEST_F(ContactsTest, AValueOfTheContactsOwnListCanBeSetFurtherOn)
{
    auto list = contacts();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    const int first = list->Fields().IndexOfField(ContactField::FirstName, false);
    const int notes = list->Fields().IndexOfField(ContactNotesFieldID, false);
    ASSERT_GE(first, 0);
    // The precondition that makes the test meaningful: the notes lie beyond the end of the present
    // values, so setting them has to enlarge the list.
    ASSERT_GE(notes, contact->FieldsRaw().size()); // the lists must grow
    // The argument is a reference into the very list that SetField enlarges. When growing moves
    // the strings, the reference no longer points to a valid one, so the value has to be secured
    // first.
    EXPECT_TRUE(contact->SetField(notes, contact->FieldsRaw().at(first)));
    EXPECT_EQ(contact->GetField(notes), QStringLiteral("Ann"));
    EXPECT_EQ(contact->GetFieldHTML(notes), QStringLiteral("Ann"));
}

// A new contact given room for its values (as an import gives it) keeps its tag-text values in
// the plain list until one needs markup. Each sequence is played on such a contact and on one
// filled without room: both must read, store and stream alike after every step.
TEST_F(ContactsTest, ContactsGivenRoomForTheirValuesReadAndStoreAsOthers)
{
    struct Step
    {
        qint32 idField;
        QString value;
        bool html = false; // set as tag text
    };
    // Each sequence forces a different moment for leaving the plain list: no markup needed, a "<"
    // that is later replaced, markup as the very first value, values cleared and filled again,
    // texts that look like links, and tag text overwritten by plain text.
    const std::vector<Step> sequences[] = {
        {{ContactField::FirstName, "Ann"},
         {ContactField::LastName, "Lee"},
         {ContactField::Company, "Smith & Sons"},
         {ContactNotesFieldID, "line one\r\nline two"}},
        {{ContactField::FirstName, "Ann"},
         {ContactField::Company, "a<b"},
         {ContactField::LastName, "Lee"},
         {ContactField::Company, "Smith"}},
        {{ContactNotesFieldID, "<b>bold</b> note", true},
         {ContactField::FirstName, "Ann"},
         {ContactField::LastName, "x > y"}},
        {{ContactField::FirstName, "Ann"},
         {ContactField::FirstName, ""},
         {ContactField::LastName, "Lee"},
         {ContactField::FirstName, "Bo"},
         {ContactField::LastName, ""}},
        {{ContactField::Company, "www.example.org"},
         {ContactField::FirstName, "Ann"},
         {ContactField::EMail, "ann@example.org"}},
        {{ContactField::FirstName, "Ann"},
         {ContactField::Company, "Co &lt;Ltd&gt; & <i>x</i>", true},
         {ContactField::Company, "plain again"}},
    };
    int number = 0;
    for (const std::vector<Step> &sequence : sequences) {
        SCOPED_TRACE(number++);
        auto list = contacts();
        TContact *without = list->AddNew();
        TContact *with = list->AddNew();
        // The single difference between the two contacts. Whatever they do differently from here
        // on comes from the reserved room.
        with->ReserveValues(list->Fields().Count());
        // Compares the two on the name fields, e-mail, company and notes, the fields that the
        // sequences set.
        const auto same = [&](TContact &A, TContact &B) { ExpectSameValues(A, B, {1, 2, 5, 21, 99}); };
        for (const Step &step : sequence) {
            for (TContact *contact : {without, with}) {
                if (step.html)
                    contact->SetFieldByIDHTML(step.idField, step.value);
                else
                    contact->SetFieldByID(step.idField, step.value);
            }
            // Compared after every step and not just at the end, because a wrong state in between
            // could be covered up by a later value.
            same(*with, *without);
        }

        // Through the item stream (copy and paste) both come back as they were.
        auto streamed = contacts();
        // Writes the contact to a buffer and reads it into a new contact of another list, which
        // keeps it alive for the comparison.
        const auto throughStream = [&](TContact &Contact) {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            Contact.StoreToStream(buffer);
            buffer.seek(0);
            // Given room too: reading the stream must end the mode in which tag texts follow.
            TContact *read = streamed->AddNew();
            read->ReserveValues(streamed->Fields().Count());
            read->LoadFromStream(buffer);
            return read;
        };
        same(*throughStream(*with), *without);
        // The reader has reserved room and the writer has not, so the two modes also meet across
        // the stream.
        same(*throughStream(*without), *without);

        list->Store(false);
        // Joins both data columns as they are stored, so that a difference in the packed form
        // shows even where the values read alike. In SQL a null on either side would make the
        // whole text null, hence the coalesce.
        const auto packed = [&](const TContact &Contact) {
            const QString sql = QStringLiteral(
                "select coalesce(FieldsData, '') || '|' || coalesce(FieldsData2, '') from Contacts "
                "where idContact=:P0");
            return db->ReadFieldAsUTF8String(sql, Contact.idItem());
        };
        EXPECT_EQ(packed(*with), packed(*without));
        auto again = contacts();
        again->Load(QString::number(with->idItem()));
        ASSERT_EQ(again->Count(), 1);
        // Compared with the contact that never had room: storing and loading must leave no trace
        // of the mode.
        same(*again->Get(0), *without);
    }
}

// ShownField is GetField without the copy: for every kind of field, with values that show as
// stored and values that are turned into texts (yes/no, check boxes, lists), and for positions
// beyond the values and the definitions.
TEST_F(ContactsTest, ShownFieldReadsAsGetField)
{
    auto list = contacts();
    TContactFieldList &fields = list->Fields();
    // Four kinds whose stored value is a mark or a choice and not the text shown, so that reading
    // them needs a conversion.
    for (const auto &[name, type] : {std::pair{"Vegetarian", ftYesNo}, std::pair{"Size", ftComboBox},
                                     std::pair{"Hobbies", ftCheckList}, std::pair{"Member", ftCheckBox}}) {
        const int index = fields.AddField(QString::fromUtf8(name), type);
        ASSERT_GE(index, 0) << name;
        fields.Get(index)->SetValues({QStringLiteral("x"), QStringLiteral("y")});
    }
    TContact *contact = list->AddNew();
    const int count = fields.EnabledCount();
    int stored = 0, turned = 0; // reads of each kind, so the test shows it covers both
    const auto check = [&](const char *When) {
        // Starts one before the first position and runs past the last definition. Positions
        // outside the list must answer as GetField does, without reading beyond the values.
        for (int i = -1; i <= list->Fields().Count() + 1; ++i) {
            QString converted;
            const QString &shown = contact->ShownField(i, converted);
            ASSERT_EQ(shown, contact->GetField(i)) << When << " " << i;
            // ShownField either refers to the stored string or fills converted and refers to that.
            // Comparing addresses tells which way was taken.
            ++(&shown == &converted ? turned : stored);
        }
    };
    check("nothing set");
    // Each field takes the three values in turn, so the reads that follow see what the last one,
    // "x", left behind in a field of that kind.
    for (int i = 0; i < count; ++i)
        for (const QString &value : {QStringLiteral("y"), QStringLiteral("04/03/1980"), QStringLiteral("x")})
            contact->SetField(i, value);
    check("every field set");
    for (int i = 0; i < count; i += 2)
        contact->SetField(i, QString());
    check("every other field cleared");
    // Guards against a test that passes without touching one of the two ways: both counters run
    // over the three passes and must show real use.
    EXPECT_GT(stored, count);
    EXPECT_GT(turned, 8);
}

// Copy and paste go through the item stream, where the plain values travel as lines: notes on
// several lines must come back whole, and so must the values after them.
TEST_F(ContactsTest, ValuesOnSeveralLinesComeBackWholeThroughTheItemStream)
{
    auto list = contacts();
    const int after = list->Fields().AddField(QStringLiteral("After the notes"), ftText);
    // The extra field has to lie behind the notes. If the line breaks in the notes were taken for
    // the ends of values, the shift would show in this one.
    ASSERT_GT(after, list->Fields().IndexOfField(ContactNotesFieldID, false));
    const qint32 afterID = list->Fields().Get(after)->idField();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    // Ends with a line break as well, the part most easily lost when values travel as lines.
    contact->SetFieldByID(ContactNotesFieldID, QStringLiteral("line one\r\nline two & <three>\r\n"));
    contact->SetFieldByID(afterID, QStringLiteral("kept"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    contact->StoreToStream(buffer);
    buffer.seek(0);
    TContact *read = list->AddNew();
    read->LoadFromStream(buffer);
    for (qint32 id : {1, 99, afterID}) {
        EXPECT_EQ(read->GetFieldByID(id), contact->GetFieldByID(id)) << id;
        EXPECT_EQ(read->GetFieldByIDHTML(id), contact->GetFieldByIDHTML(id)) << id;
    }
    // One stray line would read as one more value, even if the three values compared above were
    // right.
    EXPECT_EQ(read->FieldsRaw().size(), contact->FieldsRaw().size());
}

// An address group is five definitions with consecutive ids, tied together by the id of the head.
// Adding, naming and deleting go through the head and must reach all five parts.
TEST_F(ContactsTest, AddressGroupsAreAddedRenamedAndDeletedAsOne)
{
    TContactFieldList fields(db.get(), false);
    // Id 0 asks for a new group. The result is the position of the head in the list, not its id.
    const int head = fields.AddAddress(QStringLiteral("Ferienhaus ☀"), 0);
    ASSERT_GE(head, 0);
    const qint32 id = fields.Get(head)->idField();
    EXPECT_GE(id, FirstUserFieldID);
    // The ids run from id to id + 4. The head is a part too and names itself as its parent.
    for (qint32 part = id; part < id + 5; ++part) {
        const TContactField *field = fields.FindField(part);
        ASSERT_NE(field, nullptr);
        EXPECT_GT(field->Enabled(), 0);
        EXPECT_EQ(field->FieldType(), ftAddress);
        EXPECT_EQ(field->idParent(), id);
        EXPECT_EQ(field->AddressName(), QStringLiteral("Ferienhaus ☀"));
    }
    // A part's own caption is put together from the group's name and the name of the part, here
    // the third one, the state.
    EXPECT_EQ(fields.FindField(id + 2)->Name(), QStringLiteral("Ferienhaus ☀ State"));
    const int count = fields.Count();
    // Given the id of an existing group, the call finds that group and returns its position
    // instead of making another; the count below confirms it.
    EXPECT_EQ(fields.AddAddress(QStringLiteral("Ferienhaus ☀"), id), fields.IndexOfField(id, false));
    EXPECT_EQ(fields.Count(), count);

    fields.Store(false);
    // A second list reads the definitions from the database, so links and names are checked as
    // stored and not as remembered by the first.
    TContactFieldList stored(db.get(), false);
    ASSERT_NE(stored.FindField(id + 4), nullptr);
    EXPECT_EQ(stored.FindField(id + 4)->idParent(), id);
    EXPECT_EQ(stored.FindField(id)->AddressName(), QStringLiteral("Ferienhaus ☀"));

    // The default caption of a part is not stored, so that it follows the language.
    stored.FindField(ContactField::BusinessCity)->SetName(QStringLiteral("Town"));
    stored.Store(false);
    const QString nameSQL = QStringLiteral("select Name from ContactFields where idField=:P0");
    EXPECT_EQ(db->ReadFieldAsUTF8String(nameSQL, 28), "Town");
    stored.FindField(ContactField::BusinessCity)->SetName(QStringLiteral("City"));
    stored.Store(false);
    EXPECT_EQ(db->ReadFieldAsUTF8String(nameSQL, 28), "");

    // 29 is the business state. A standard definition survives its deletion with Enabled at 0,
    // unlike the user's group below, whose parts disappear.
    stored.DeleteField(29, true, false);
    ASSERT_NE(stored.FindField(ContactField::BusinessState), nullptr) << "a standard part is only hidden";
    EXPECT_EQ(stored.FindField(ContactField::BusinessState)->Enabled(), 0);

    stored.DeleteField(id, true, false);
    for (qint32 part = id; part < id + 5; ++part)
        EXPECT_EQ(stored.FindField(part), nullptr);
    // No Store comes between the deletion and this count: DeleteField takes the rows out of the
    // database by itself.
    EXPECT_EQ(
        db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ContactFields where idField>=:P0 and idField<=:P0+4"), id),
        0);
}

// Stores a contact with texts from several scripts, a value too long for one column, notes with
// markup and tags, and reads it back through another list. The third list then checks a change
// made to the loaded contact.
TEST_F(ContactsTest, ValuesRoundTripThroughTheDatabase)
{
    auto list = contacts();
    // The field is new, and a second list has to know it as well. Its definition must therefore
    // have reached the database by the time the contact is read again.
    const int bio = list->Fields().AddField(QStringLiteral("Lebenslauf ✓"), ftText);
    ASSERT_GE(bio, 0);
    const qint32 bioID = list->Fields().Get(bio)->idField();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Zoë"));
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("Ørsted-東京"));
    contact->SetFieldByID(ContactField::EMail, QStringLiteral("zoe@example.org"));
    contact->SetFieldByID(ContactField::HomeState, QStringLiteral("Ærøskøbing"));
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("04/03/1980"));
    // Four-, three- and two-byte characters: far more bytes than characters, and more bytes than
    // the first column holds, so the value continues in the second.
    const QString longValue = QStringLiteral("東京😀é").repeated(700);
    contact->SetFieldByID(bioID, longValue);
    contact->SetNotesHTML(QStringLiteral("first line\r\nsecond <b>line</b>"));
    contact->SetTags(QStringLiteral("family"));
    EXPECT_EQ(contact->Subject(), QStringLiteral("Zoë Ørsted-東京"));
    list->Store(false);

    auto again = contacts();
    TContact *read = reload(*again, contact->idItem());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Subject(), QStringLiteral("Zoë Ørsted-東京"));
    for (qint32 id : {1, 2, 5, 8, 15})
        EXPECT_EQ(read->GetFieldByID(id), contact->GetFieldByID(id)) << id;
    EXPECT_EQ(read->GetFieldByID(ContactField::Birthday), "04/03/1980");
    EXPECT_EQ(read->GetFieldByID(bioID), longValue);
    EXPECT_EQ(read->NotesHTML(), QStringLiteral("first line\r\nsecond <b>line</b>"));
    EXPECT_EQ(read->Tags(), "family");
    EXPECT_EQ(read->AvaColor(), contact->AvaColor());
    EXPECT_EQ(read->FirstEMail(), "zoe@example.org");
    // IsEqual compares contents, so a contact read back equals the one that was stored although
    // they belong to different lists.
    EXPECT_TRUE(read->IsEqual(*contact));
    // Filling the fields from a row must not count as a change; otherwise the next Store would
    // write back rows nobody touched.
    EXPECT_FALSE(read->Modified());

    // A changed value is written back over the row, not beside it.
    read->SetFieldByID(ContactField::LastName, QStringLiteral("Ørsted"));
    again->Store(false);
    auto third = contacts();
    ASSERT_NE(reload(*third, contact->idItem()), nullptr);
    EXPECT_EQ(third->Get(0)->Subject(), QStringLiteral("Zoë Ørsted"));
    // The long value was not touched in the second round and still has to survive it, since the
    // changed last name is stored in the same packed data.
    EXPECT_EQ(third->Get(0)->GetFieldByID(bioID), longValue);
}

TEST_F(ContactsTest, PlainValuesReadBackExactlyAsSet)
{
    // The stored form is tag text: "&" and line breaks stay as they are, only "<" and ">" become
    // entities. HTML escaping ("&amp;", "<br>") would come back as text.
    const struct
    {
        qint32 idField; // 21 company (one line), 99 notes (any text)
        QString value;
        QString stored; // the packed value; empty: not checked
    } cases[] = {
        {ContactField::Company, QStringLiteral("Smith & Sons"), QStringLiteral("Smith & Sons")},
        {ContactField::Company, QStringLiteral("a<b>c & d > e"), QStringLiteral("a&lt;b&gt;c & d &gt; e")},
        {ContactField::Company, QStringLiteral("&amp; &lt;tag&gt; &quot;"), QString()},
        {ContactField::Company, QStringLiteral("\"quoted\" and 'single'"),
         QStringLiteral("\"quoted\" and 'single'")},
        {ContactField::Company, QStringLiteral("<b>not bold</b>"),
         QStringLiteral("&lt;b&gt;not bold&lt;/b&gt;")},
        {ContactField::Company, QStringLiteral("Ωmega 東京 Ærø 😀"), QStringLiteral("Ωmega 東京 Ærø 😀")},
        {ContactField::Company, QStringLiteral("Mail <ann@example.org> & co"), QString()},
        {ContactNotesFieldID, QStringLiteral("line one\r\nline two\nthree\rfour"),
         QStringLiteral("line one\r\nline two\nthree\rfour")},
        {ContactNotesFieldID, QStringLiteral("x &lt; y\r\n<br>\r\n&"), QString()},
        {ContactNotesFieldID, QStringLiteral("see www.example.org/a?b=1&c=2 <now>"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        auto list = contacts();
        TContact *contact = list->AddNew();
        contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
        contact->SetFieldByID(c.idField, c.value);
        // Read before storing, which separates a mistake in setting the value from one made on the
        // way through the database.
        EXPECT_EQ(contact->GetFieldByID(c.idField), c.value);
        list->Store(false);

        auto again = contacts();
        TContact *read = reload(*again, contact->idItem());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetFieldByID(c.idField), c.value);
        // The tag text must lead to the same value, so readers of either form agree on the
        // contact.
        EXPECT_EQ(TagTextToPlainText(read->GetFieldByIDHTML(c.idField)), c.value);
        EXPECT_FALSE(read->Modified());
        if (!c.stored.isEmpty()) {
            const QByteArray packed =
                db->ReadFieldAsUTF8String(
                      QStringLiteral("select FieldsData from Contacts where idContact=:P0"),
                      contact->idItem())
                    .toUtf8();
            bool found = false;
            // Looks at the first column alone, which is enough for values as short as these. The
            // flag catches a field that is missing from the packed data, which the loop by itself
            // would pass over in silence.
            for (const TPackedValue &v : UnpackFieldValues(packed, QByteArray()))
                if (v.idField == c.idField) {
                    found = true;
                    EXPECT_EQ(v.Value, c.stored);
                }
            EXPECT_TRUE(found);
        }
    }
}

// A value without anything to escape or link is kept as its own tag text; every value must give
// the tag text of the full conversion, checked on a table and on random texts of the characters
// that matter.
TEST_F(ContactsTest, TagTextOfAValueIsThatOfTheFullConversion)
{
    auto list = contacts();
    TContact *contact = list->AddNew();
    // Sets the value through the normal setter and compares it with the full conversion, in a
    // field that blanks control characters and in the notes, which keep them.
    const auto check = [&](const QString &Value) {
        for (qint32 idField : {21, 99}) { // control characters are blanked except in the notes
            contact->SetFieldByID(idField, Value);
            const QString plain = idField == ContactNotesFieldID ? Value : ReplaceControlChars(Value);
            ASSERT_EQ(contact->GetFieldByIDHTML(idField), PlainTextToItemTagText(plain))
                << idField << " " << Value.toStdString();
            ASSERT_EQ(contact->GetFieldByID(idField), plain);
        }
    };
    // Chosen around the decision whether a text may be kept as it is: brackets, dots inside and at
    // the end of a word, addresses, and entities typed as text.
    const QString table[] = {
        "Ann",         "",          "Smith & Sons", "a<b",  "x > y",     "v1.2", "www.example.org",
        "a@b.example", "&lt; &gt;", "no dot\there", "end.", "Ωmega 東京"};
    for (const QString &value : table) {
        check(value);
        if (HasFatalFailure())
            return;
    }
    const char16_t alphabet[] = {u'a', u' ', u'.', u'<', u'>', u'&',  u'@',  u'w', u':',
                                 u'/', u';', u'l', u't', u'g', u'\n', u'\t', u'"', u'\u00e9'};
    // The fixed seed gives the same 3000 texts on every run. Their length runs from 0 to 13, so
    // the empty value is drawn as well.
    QRandomGenerator random(83);
    for (int n = 0; n < 3000; ++n) {
        QString value;
        for (int i = int(random.bounded(14)); i > 0; --i)
            value += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        check(value);
        // As before, the ASSERT ends just the lambda; the loop has to notice the failure itself.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(ContactsTest, EachChangeStampsTheCurrentLocalTime)
{
    auto list = contacts();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Cy"));
    list->Store(false);
    // A stamp from long ago, so that the next change has to replace it and cannot pass by leaving
    // the one from the first values.
    contact->SetLastChanged(1.0);
    // The clock is read on both sides of the change. The stamp must lie between the two, which
    // also fails a stamp in UTC wherever local time differs from it.
    const TDateTime before = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    contact->SetFieldByID(ContactField::Company, QStringLiteral("Firm"));
    const TDateTime after = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_GE(contact->LastChanged(), before);
    EXPECT_LE(contact->LastChanged(), after);
    const TDateTime stamped = contact->LastChanged();
    list->Store(false);
    auto again = contacts();
    TContact *read = reload(*again, contact->idItem());
    ASSERT_NE(read, nullptr);
    // Timestamps are stored to a tenth of a millisecond.
    EXPECT_NEAR(read->LastChanged(), stamped, 1.0 / qrvl::MSecsPerDay);
}

TEST_F(ContactsTest, StoredTagTextValuesReadAsTheirPlainText)
{
    // Values as stored rows hold them: tag text with links, formats, entities and raw line breaks.
    auto list = contacts();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Bo"));
    list->Store(false);
    // Packed by hand and written straight into the row, because the setter for plain text would
    // escape the markup and such a row would never come about through it.
    const QByteArray packed = PackFieldValues({
        {ContactField::FirstName, QStringLiteral("Bo")},
        {ContactField::EMail, QStringLiteral("<a href=\"mailto:bo@example.org\">bo@example.org</a>")},
        {ContactField::Company, QStringLiteral("<b>Bo</b> & Co &lt;Ltd&gt;")},
        {ContactNotesFieldID,
         QStringLiteral(
             "first\r\nsecond & third\r\n<a href=\"https://example.org/?a=1&b=2\">example.org</a>")},
    });
    // The statement is prepared and run by hand, so its transaction has to be opened and committed
    // here; the list below then reads the committed row.
    db->StartTransaction(1);
    TSQL *update =
        db->PrepareWriteSQL(1, QStringLiteral("update Contacts set FieldsData=:P0 where idContact=:P1"));
    update->Params()[0].SetAsUTF8String(QString::fromUtf8(packed));
    update->Params()[1].SetAsInt64(contact->idItem());
    update->ExecQuery();
    db->CommitTransaction(1);

    auto again = contacts();
    TContact *read = reload(*again, contact->idItem());
    ASSERT_NE(read, nullptr);
    // A link reads as its caption, and its target is not part of the plain text. In the notes, a
    // bare "&" next to links and line breaks stays as it is.
    EXPECT_EQ(read->GetFieldByID(ContactField::EMail), QStringLiteral("bo@example.org"));
    EXPECT_EQ(read->GetFieldByID(ContactField::Company), QStringLiteral("Bo & Co <Ltd>"));
    EXPECT_EQ(read->GetFieldByID(ContactNotesFieldID),
              QStringLiteral("first\r\nsecond & third\r\nexample.org"));
    // Reading gives the tag text back unchanged, with its format and entities, although the plain
    // value was asked for first.
    EXPECT_EQ(read->GetFieldByIDHTML(ContactField::Company), QStringLiteral("<b>Bo</b> & Co &lt;Ltd&gt;"));
}

TEST_F(ContactsTest, RowWithoutColourKeepsTheColourDerivedFromItsId)
{
    auto list = contacts();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Colour"));
    list->Store(false);
    // Sets the stored colour to 0 behind the list's back, since a contact stored through a list
    // has a colour of its own.
    db->ExecWriteSQL(1, QStringLiteral("update ContactEditView set AvaColor=0 where idContact=:P0"),
                     contact->idItem(), false);
    auto first = contacts();
    auto second = contacts();
    const qint32 colour = reload(*first, contact->idItem())->AvaColor();
    EXPECT_NE(colour, 0);
    // Two lists load the row separately and agree, so the colour comes from the id and is neither
    // drawn at random nor kept in one list.
    EXPECT_EQ(reload(*second, contact->idItem())->AvaColor(), colour);
    EXPECT_EQ(colour, TContact::DerivedAvaColor(contact->idItem()));
}

TEST_F(ContactsTest, DisplayValuesAndSetters)
{
    auto list = contacts();
    TContactFieldList &fields = list->Fields();
    const int yesNo = fields.AddField(QStringLiteral("Vegetarian"), ftYesNo);
    // The order of the choices carries the meaning: the first is shown for yes, the second for no.
    fields.Get(yesNo)->SetValues({QStringLiteral("sure"), QStringLiteral("never")});
    TContact *contact = list->AddNew();
    EXPECT_EQ(contact->GetField(yesNo), "never") << "no value shows the second choice";
    contact->SetField(yesNo, QStringLiteral("sure"));
    // The raw value is a mark and not the word chosen, so rewording the choices later leaves
    // stored contacts valid.
    EXPECT_EQ(contact->FieldsRaw().value(yesNo), "1");
    EXPECT_EQ(contact->GetField(yesNo), "sure");

    // The last word becomes the last name and everything before it the first name.
    contact->SetFullName(QStringLiteral("Anna Maria Berg"));
    EXPECT_EQ(contact->GetFieldByID(ContactField::FirstName), "Anna Maria");
    EXPECT_EQ(contact->GetFieldByID(ContactField::LastName), "Berg");
    // A single word replaces the first name and leaves the last name alone, which is why Berg is
    // still there.
    contact->SetFullName(QStringLiteral("Anne"));
    EXPECT_EQ(contact->GetFieldByID(ContactField::FirstName), "Anne");
    EXPECT_EQ(contact->GetFieldByID(ContactField::LastName), "Berg");

    // A text that is no date leaves the field empty instead of being stored as it was typed.
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("no date at all"));
    EXPECT_EQ(contact->GetFieldByID(ContactField::Birthday), "");
    contact->SetFieldByID(ContactField::MobilePhone, QStringLiteral("line\tbreak\nhere"));
    EXPECT_EQ(contact->GetFieldByID(ContactField::MobilePhone), "line break here");

    struct Case
    {
        const char *first, *last;
        bool lastFirst;
        const char *initials;
    };
    // Without a last name two words of the first name give two letters. With both names one letter
    // comes from each, and lastFirst swaps them, AB to BA. Without a name the company steps in:
    // "Oak & Co" gives OC, and the "&" is passed over.
    const Case cases[] = {
        {"anne", "", false, "A"},     {"anna maria", "", false, "AM"}, {"anne", "berg", false, "AB"},
        {"anne", "berg", true, "BA"}, {"", "", false, "OC"}, // the company's two words
    };
    TContact *other = list->AddNew();
    other->SetFieldByID(ContactField::Company, QStringLiteral("Oak & Co"));
    for (const Case &c : cases) {
        other->SetFieldByID(ContactField::FirstName, QString::fromUtf8(c.first));
        other->SetFieldByID(ContactField::LastName, QString::fromUtf8(c.last));
        EXPECT_EQ(other->GetInitials(c.lastFirst), QString::fromUtf8(c.initials)) << c.first << " " << c.last;
    }
}

// Membership is followed through both sides: a group lists its contacts, a contact names its
// groups, and the rows in Assignees tie them together. Repeated members, names of new groups and
// leaving every group are covered.
TEST_F(ContactsTest, GroupMembershipIsStoredAsAssignees)
{
    auto list = contacts();
    TContact *ann = list->AddNew();
    ann->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    TContact *bob = list->AddNew();
    bob->SetFieldByID(ContactField::FirstName, QStringLiteral("Bob"));
    list->Store(false);
    const QString annID = QString::number(ann->idItem());
    const QString bobID = QString::number(bob->idItem());

    auto groupList = groups();
    // The cast holds because a list made for groups creates TContactGroup items.
    auto *friends = static_cast<TContactGroup *>(groupList->AddNew());
    // SetGroupNames further down finds groups by name, and the contact's id at the end keeps this
    // name apart from other groups called the same.
    friends->SetFieldByID(ContactField::GroupName, QStringLiteral("Freunde ✓ ") + annID);
    EXPECT_EQ(friends->Subject(), QStringLiteral("Freunde ✓ ") + annID);
    friends->SetFieldByID(ContactField::GroupEMail, QStringLiteral("grüße@example.org"));
    friends->SetExpanded(true);
    friends->AddContact(annID);
    // Taken after the first adding, so that a second stamp from the repeated one would be noticed.
    const TDateTime stamped = friends->LastChanged();
    friends->AddContact(annID);
    EXPECT_EQ(friends->Contacts(), QStringList{annID});
    EXPECT_EQ(friends->LastChanged(), stamped) << "adding a member twice changes nothing";
    friends->AddContact(QStringLiteral("1 or 1=1"));
    EXPECT_EQ(friends->Contacts(), QStringList{annID}) << "no number, no member";
    groupList->Store(false);
    const QString friendsName = friends->Subject();
    const qint64 friendsID = friends->idItem();

    auto readGroups = groups();
    auto *read = static_cast<TContactGroup *>(reload(*readGroups, friendsID));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Contacts(), QStringList{annID});
    // Members and the expanded state are filled in while loading. Were that taken for a change,
    // each Store after a Load would write the group again.
    EXPECT_FALSE(read->ContactsModified()) << "reading the members is no change";
    EXPECT_TRUE(read->Expanded());
    EXPECT_FALSE(read->UserDataModified()) << "the expanded state read from the row is no change";
    EXPECT_FALSE(read->Modified());
    EXPECT_EQ(read->Subject(), friendsName);
    EXPECT_EQ(read->GetFieldByID(ContactField::GroupName), friendsName);
    EXPECT_EQ(read->GetFieldByID(ContactField::GroupEMail), QStringLiteral("grüße@example.org"));

    // Bob joins the existing group and a new one; then he is in exactly those.
    const QString newName = QStringLiteral("Neu ") + bobID;
    // Bob's names are matched against the groups in the list, so the list has to hold them all
    // before SetGroupNames is called.
    readGroups->LoadAll();
    // The names come as one text separated by commas. Friends exists and gets Bob added; the other
    // name matches nothing, so a group is made for it.
    readGroups->SetGroupNames(bobID, friendsName + QStringLiteral(", ") + newName);
    readGroups->Store(false);
    auto members = contacts();
    members->LoadGroups(QString::number(friendsID));
    QStringList loaded;
    for (int i = 0; i < members->Count(); ++i)
        loaded << QString::number(members->Get(i)->idItem());
    // The members may come in any order, so both sides are sorted; as they are strings, the order
    // is that of text and not of numbers.
    loaded.sort();
    QStringList expected{annID, bobID};
    expected.sort();
    EXPECT_EQ(loaded, expected);

    auto both = contacts();
    both->Load(annID + u',' + bobID);
    ASSERT_EQ(both->Count(), 2);
    EXPECT_EQ(both->Get(0)->idItem(), ann->idItem()) << "in the order of the ids";
    EXPECT_EQ(both->Get(0)->GroupNames(), friendsName);
    // Split and searched, because the order in which a contact's groups are named is not part of
    // what is tested.
    const QStringList bobGroups = both->Get(1)->GroupNames().split(QStringLiteral(", "));
    EXPECT_TRUE(bobGroups.contains(friendsName));
    EXPECT_TRUE(bobGroups.contains(newName));

    // Group ids pass into the statement only as numbers.
    members->LoadGroups(QStringLiteral("0) or (1=1"));
    EXPECT_EQ(members->Count(), 0);

    auto again = groups();
    again->LoadAll();
    // A list of no names takes the contact out of every group, and the count below finds no row
    // left for Bob.
    again->SetGroupNames(bobID, QString());
    again->Store(false);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Assignees where idContact=:P0"),
                                     bob->idItem()),
              0);
}

TEST_F(ContactsTest, AccountListsAndTextSearch)
{
    auto list = contacts();
    TContact *contact = list->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Searchable Ünïcode"));
    contact->SetFieldByID(ContactField::MobilePhone, QStringLiteral("555-1234"));
    list->Store(false);

    auto local = contacts();
    // The contact was given no account, yet it is found under account 1, so that is where a new
    // contact goes in a list that loaded no other.
    local->LoadAccount(1);
    ASSERT_NE(local->FindItem(contact->idItem()), nullptr);
    // The search ignores case beyond ASCII too: "ÜNÏCODE" has to match "Ünïcode". It returns a
    // position in the list, and -1 when nothing matches.
    const int at = local->FindText(QStringLiteral("ÜNÏCODE"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(local->Get(at)->idItem(), contact->idItem());
    EXPECT_EQ(local->FindText(QStringLiteral("no such text anywhere")), -1);

    auto other = contacts();
    other->LoadAccount(2);
    EXPECT_EQ(other->FindItem(contact->idItem()), nullptr);
    // The loaded account is remembered by the list and passed on to what is added later, even when
    // no contact was loaded from it.
    EXPECT_EQ(other->AddNew()->idAccount(), 2) << "new contacts join the loaded account";
}

TEST_F(ContactsTest, GroupTheUserMayNotWriteRefusesMemberChanges)
{
    auto list = groups();
    auto *group = static_cast<TContactGroup *>(list->AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Shared"));
    list->Store(false);
    // Another user's group that this user may only read, in a shared database.
    group->LoadBaseFields(0, AccessEverybody, 0, db->UserID() + 1);
    // A copy, since the rights are global state; they are put back before the checks so that these
    // run under normal rights.
    const TItemUserRights saved = ItemUserRights();
    ItemUserRights().NetworkMode = true;
    ItemUserRights().FullAccess = false;
    ItemUserRights().WriteMask = 2;
    // A precondition: if the group were still writable, the refusals below would not be tested at
    // all.
    ASSERT_TRUE(group->NetworkReadOnly());
    // Three ways of changing members and one of changing a field. Each has to check the rights
    // itself, and a refused call must also leave the modified marks alone.
    group->AddContact(QStringLiteral("123"));
    group->AddContacts(QStringLiteral("124,125"));
    group->SetContacts({QStringLiteral("126")});
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Renamed"));
    ItemUserRights() = saved;
    EXPECT_TRUE(group->Contacts().isEmpty());
    EXPECT_FALSE(group->ContactsModified());
    EXPECT_FALSE(group->Modified());
    EXPECT_EQ(group->Subject(), "Shared");
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Assignees where idTask=:P0"),
                                     group->idItem()),
              0);
}

// A position inside a group belongs to the pair of contact and group, not to the contact.
// StoreIndex writes it for members, and LoadIndex brings it back into a freshly loaded list.
TEST_F(ContactsTest, ManualOrderInsideAGroupIsKeptPerMember)
{
    auto list = contacts();
    TContact *first = list->AddNew();
    first->SetFieldByID(ContactField::FirstName, QStringLiteral("First"));
    TContact *second = list->AddNew();
    second->SetFieldByID(ContactField::FirstName, QStringLiteral("Second"));
    TContact *outside = list->AddNew();
    outside->SetFieldByID(ContactField::FirstName, QStringLiteral("Outside"));
    list->Store(false);
    auto groupList = groups();
    auto *group = static_cast<TContactGroup *>(groupList->AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Ordered"));
    group->AddContacts(QString::number(first->idItem()) + u',' + QString::number(second->idItem()));
    groupList->Store(false);

    first->SetIndex(7);
    second->SetIndex(3);
    outside->SetIndex(9);
    // Writes 7 and 3 for the two members. The third contact is no member, so its change stays
    // unwritten and it remains marked.
    list->StoreIndex(group);
    EXPECT_TRUE(outside->UserDataModified()) << "a contact outside the group writes no row under it";
    // Just one position changes before the second StoreIndex; the row of the other contact must
    // neither be lost nor be reset by it.
    first->SetIndex(8);
    list->StoreIndex(group);

    // All ids of the list as one text, which Load accepts as it stands.
    const QString ids = list->GetID();
    auto read = contacts();
    read->Load(ids);
    ASSERT_EQ(read->Count(), 3);
    read->LoadIndex(group);
    EXPECT_EQ(read->FindItem(first->idItem())->Index(), 8);
    EXPECT_EQ(read->FindItem(second->idItem())->Index(), 3) << "an unchanged position keeps its row";
    // With no row under the group the position stays at 0; the 9 set earlier never reached the
    // database for this group.
    EXPECT_EQ(read->FindItem(outside->idItem())->Index(), 0);
    EXPECT_FALSE(read->FindItem(first->idItem())->UserDataModified());
}

TEST_F(ContactsTest, RestoredGroupWithTrashedParentMovesToTheTop)
{
    auto list = groups();
    TContact *parent = list->AddNew();
    parent->SetFieldByID(ContactField::GroupName, QStringLiteral("Parent"));
    TContact *child = list->AddNew();
    child->SetFieldByID(ContactField::GroupName, QStringLiteral("Child"));
    // The child hangs under a group stored in the same round, so the parent's id has to be known
    // before anything is written.
    child->SetidParent(parent->idItem());
    list->Store(false);
    const qint64 parentID = parent->idItem();
    const qint64 childID = child->idItem();
    // The second argument sends the rows to the trash, so they stay in the table with Status 1, as
    // the next checks confirm.
    list->DeleteItems(QString::number(childID) + u',' + QString::number(parentID), true, false);
    const QString statusSQL = QStringLiteral("select Status from Groups where idContact=:P0");
    ASSERT_EQ(db->ReadFieldAsInteger(statusSQL, parentID), 1);
    ASSERT_EQ(db->ReadFieldAsInteger(statusSQL, childID), 1);

    // Restores the child alone. Left under a parent that is still in the trash, it would hang
    // below a group that no list loads, so it moves to the top.
    TContactList::RestoreContactGroups(*db, QString::number(childID));
    auto read = groups();
    TContact *restored = reload(*read, childID);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->idParent(), 0);
    // Loads into the same list and so replaces the child read above, whose parent was checked
    // first for that reason.
    EXPECT_EQ(reload(*read, parentID), nullptr) << "the parent stays in the trash";
}

TEST_F(ContactsTest, PastedContactsOfThisDatabaseGetNewIds)
{
    auto list = contacts();
    TContact *stored = list->AddNew();
    stored->SetFieldByID(ContactField::FirstName, QStringLiteral("Stored"));
    stored->SetFieldByID(ContactField::EMail, QStringLiteral("stored@example.org"));
    list->Store(false);
    // Added after Store and never written, so its id is unknown to the database, like that of a
    // contact copied elsewhere.
    TContact *foreign = list->AddNew();
    foreign->SetFieldByID(ContactField::FirstName, QStringLiteral("Foreign"));
    // The length is given because the text holds bytes that are no characters: 8 for the PNG
    // signature and 10 for "not really" make 18.
    foreign->SetPicture(QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
    foreign->SetImageCropRect({1, 2, 30, 40});

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list->StoreToStream(buffer);
    buffer.seek(0);
    auto pasted = contacts();
    pasted->LoadFromStream(buffer);
    ASSERT_EQ(pasted->Count(), 2);
    // Its id is taken by a row in this database, and keeping it would make the pasted contact
    // overwrite the original. The other contact may keep its id, since nothing here uses it.
    EXPECT_NE(pasted->Get(0)->idItem(), stored->idItem());
    EXPECT_TRUE(pasted->Get(0)->IsEqual(*stored));
    EXPECT_EQ(pasted->Get(1)->idItem(), foreign->idItem());
    EXPECT_EQ(pasted->Get(1)->Picture(), foreign->Picture());
    // The extra brackets keep the commas between the braces from being read as further arguments
    // of the macro.
    EXPECT_EQ(pasted->Get(1)->ImageCropRect(), (TCropRect{1, 2, 30, 40}));

    pasted->Store(false);
    auto read = contacts();
    // Until here the picture was compared in memory; this list gets it and its crop from the
    // database.
    TContact *picture = reload(*read, foreign->idItem());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPicture());
    EXPECT_EQ(picture->Picture(), foreign->Picture());
    EXPECT_EQ(picture->ImageCropRect(), (TCropRect{1, 2, 30, 40}));

    // The same bytes once more, offered to a list of groups. The stream tells what kind it holds,
    // and a list of the other kind takes nothing from it.
    buffer.seek(0);
    auto wrongKind = groups();
    wrongKind->LoadFromStream(buffer);
    EXPECT_EQ(wrongKind->Count(), 0);
}

TEST_F(ContactsTest, BirthdayEventsCarryAnEscapedLinkAndMoveOffTheLeapDay)
{
    std::vector<TContactBirthday> events;
    // Catches what would be written as an event, so the test looks at the request itself and needs
    // no event tables.
    ContactEventHooks().StoreBirthdayEvent = [&](TDB &, const TContactBirthday &b) { events.push_back(b); };
    // An arbitrary number, recognisable when it comes back through NewEventCalendar further down.
    ContactEventHooks().EnsureBirthdaysCalendar = [](TDB &, bool) { return 4242; };

    auto list = contacts();
    TContact *contact = list->AddNew();
    // Markup characters in a name must stay text inside the link.
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("<Ann> &lt;"));
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("\"Bo\" & Co"));
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("02/29/1980"));
    list->Store(false);

    ASSERT_EQ(events.size(), 1u) << "an empty date field has no event";
    const TContactBirthday *birthday = nullptr;
    for (const TContactBirthday &e : events)
        if (e.idField == ContactField::Birthday)
            birthday = &e;
    ASSERT_NE(birthday, nullptr);
    EXPECT_EQ(birthday->idContact, contact->idItem());
    // The brackets, the typed "&lt;" and the quotes come back as they were entered, followed by a
    // full stop and the name of the field.
    EXPECT_EQ(TagTextToPlainText(birthday->TitleHTML), QStringLiteral("<Ann> &lt; \"Bo\" & Co. Birthday"));
    TTagsList tags;
    tags.SetTagText(birthday->TitleHTML);
    ASSERT_GE(tags.Count(), 1);
    // The first piece of the title carries the contact's link, and the last piece carries none, so
    // a click on the word Birthday does not lead to the contact.
    EXPECT_EQ(tags[0][0].URL, contact->Link());
    EXPECT_EQ(tags[0].Last().URL, "") << "the link ends before the field name";
    const int year = QDate::currentDate().year();
    // In a common year the event falls on 28 February, in a leap year on the 29th.
    const int day = QDate::isLeapYear(year) ? 29 : 28;
    EXPECT_EQ(birthday->Start, qrvl::EncodeDate(year, 2, day));
    EXPECT_EQ(birthday->End, birthday->Start + 1);
    EXPECT_EQ(birthday->Month, 2);
    // Month and day stay those of the birthday even when the start was moved to the 28th, so the
    // yearly rule still knows the true date.
    EXPECT_EQ(birthday->Day, 29);
    EXPECT_EQ(birthday->NewEventCalendar(), 4242);
    EXPECT_EQ(birthday->NewEventCategory(), 8);

    // A field that makes no events never reaches the hook.
    events.clear();
    // A task category of -1 means that the field makes no events; the anniversary set next must
    // therefore not show up among those caught.
    list->Fields().FindField(ContactField::Anniversary)->SetTaskCategory(-1);
    contact->SetFieldByID(ContactField::Anniversary, QStringLiteral("06/01/2001"));
    list->Store(false);
    for (const TContactBirthday &e : events)
        EXPECT_NE(e.idField, 60);
    // The definition was changed for this part of the test, so a category is set and stored again;
    // with -1 left in it, the field would go on making no events.
    list->Fields().FindField(ContactField::Anniversary)->SetTaskCategory(9);
    list->Fields().Store(false);
}

} // namespace
