// The copies between the phone's own contacts and groups and local contacts and groups on a real
// database: the label table field by field both ways, labelled lists kept in place, addresses,
// birthdays without a year, numbers of the user's own labels, the hashes and membership.

#include "sync/android/android_phonebook_copies.h"

#include "app/core/datetime_zone.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/android/android_phonebook.h"
#include "sync/android/android_server.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace android_phonebook_copies {

using qrvl::EncodeDate;

const QString Home = QStringLiteral("_$!<Home>!$_");
const QString Mobile = QStringLiteral("_$!<Mobile>!$_");
const QString Work = QStringLiteral("_$!<Work>!$_");

class AndroidPhoneBookCopies : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A file of its own: field definitions a test makes must not carry over.
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        contacts = std::make_unique<TContactList>(db.get(), false, false, false);
        groups = std::make_unique<TContactList>(db.get(), true, false, false);
        ContactFieldsReadOnly = false;
    }
    void TearDown() override
    {
        ContactFieldsReadOnly = false;
        groups.reset();
        contacts.reset();
        db.reset();
        SchemaDatabaseTest::TearDown();
    }
    TAnSContact *phone(const QByteArray &Element)
    {
        TAnSContact *record = store.AddContact();
        EXPECT_TRUE(record->SetXML(Element)) << Element.toStdString();
        return record;
    }
    // The contacts as a fresh reading from the database shows them.
    std::unique_ptr<TContactList> stored()
    {
        contacts->Store(false);
        auto read = std::make_unique<TContactList>(db.get(), false, false, false);
        read->LoadAccount(1);
        return read;
    }

    std::unique_ptr<TDB> db;
    std::unique_ptr<TContactList> contacts;
    std::unique_ptr<TContactList> groups;
    TAndroidServer server;
    TAnSPhoneBook store{server};
};

QStringList entries(const TAnSContact &Contact)
{
    QStringList out;
    for (int i = 0; i < Contact.PhoneCount(); ++i)
        out << "phone " + Contact.GetPhone(i)->Type + "=" + Contact.GetPhone(i)->Number;
    for (int i = 0; i < Contact.EMailCount(); ++i)
        out << "email " + Contact.GetEMail(i)->Type + "=" + Contact.GetEMail(i)->Value;
    for (int i = 0; i < Contact.IMCount(); ++i)
        out << "im " + Contact.GetIM(i)->Type + "/" + Contact.GetIM(i)->Service + "=" +
                   Contact.GetIM(i)->Username;
    for (int i = 0; i < Contact.URLCount(); ++i)
        out << "url " + Contact.GetURL(i)->Type + "=" + Contact.GetURL(i)->Link;
    for (int i = 0; i < Contact.EventCount(); ++i)
        out << "date " + Contact.GetEvent(i)->Type + "=" + Contact.GetEvent(i)->Value;
    return out;
}

const QByteArray Ann =
    "<contact><id>31</id><contactId>77</contactId><firstName>Ann</firstName><lastName>Lee</lastName>"
    "<middleName>M</middleName><nickname>Annie</nickname><organization>Acme</organization>"
    "<jobTitle>Chief</jobTitle><department>R&amp;D</department><note>two\nlines</note>"
    "<phones><phone><type>_$!&lt;Mobile&gt;!$_</type><number>111</number></phone>"
    "<phone><type>_$!&lt;Work&gt;!$_</type><number>555</number></phone>"
    "<phone><type>_$!&lt;Mobile&gt;!$_</type><number>222</number></phone></phones>"
    "<emails><email><type>_$!&lt;Home&gt;!$_</type><value>ann@example.org</value></email>"
    "<email><type>_$!&lt;Work&gt;!$_</type><value>ann@acme.example</value></email></emails>"
    "<addresses><address><type>_$!&lt;Work&gt;!$_</type><streets>Main St 1</streets><city>Oslo</city>"
    "<zip>0150</zip><country>Norway</country><poBox>12</poBox></address></addresses>"
    "<IMs><IM><type>_$!&lt;Work&gt;!$_</type><service>skype</service><username>ann.l</username></IM></IMs>"
    "<urls><url><type>_$!&lt;Homepage&gt;!$_</type><link>https://ann.example</link></url></urls>"
    "<contactEvents><contactEvent><type>_$!&lt;Birthday&gt;!$_</type><value>--04-02</value></contactEvent>"
    "<contactEvent><type>_$!&lt;Anniversary&gt;!$_</type><value>2001-06-01</value></contactEvent>"
    "</contactEvents></contact>";

TEST_F(AndroidPhoneBookCopies, AContactGoesToTheDatabaseAndBackFieldByField)
{
    TAnSContact *record = phone(Ann);
    TContact *contact = contacts->AddNew();
    PhoneContactToContact(*record, *contact, false);
    const auto read = stored();
    ASSERT_EQ(read->Count(), 1);
    TContact &back = *read->Get(0);
    const std::pair<qint32, QString> fields[] = {
        {ContactField::FirstName, "Ann"},
        {ContactField::LastName, "Lee"},
        {ContactField::MiddleName, "M"},
        {ContactField::Company, "Acme"},
        {ContactField::JobTitle, "Chief"},
        {ContactField::Department, "R&D"},
        {ContactField::MobilePhone, "111, 222"},
        {ContactField::BusinessPhone, "555"},
        {ContactField::EMail, "ann@example.org"},
        {ContactField::BusinessEMail, "ann@acme.example"},
        {ContactField::BusinessStreet, "Main St 1"},
        {ContactField::BusinessCity, "Oslo"},
        {ContactField::BusinessState, ""},
        {ContactField::BusinessZIP, "0150"},
        {ContactField::BusinessCountry, "Norway"},
        {ContactField::Skype, "ann.l"},
        {ContactField::WebPage, "https://ann.example"},
        {ContactField::Birthday, ContactDateToText(EncodeDate(1900, 4, 2))},
        {ContactField::Spouse, ""},
        {ContactNotesFieldID, "two\r\nlines"},
    };
    for (const auto &[id, value] : fields)
        EXPECT_EQ(back.GetFieldByID(id), value) << "field " << id;

    // Back to a phone contact of its own: every mapped entry, the birthday as a full date.
    TAnSContact *fresh = store.AddContact();
    fresh->Nickname = QStringLiteral("kept");
    ContactToPhoneContact(back, *fresh);
    EXPECT_EQ(entries(*fresh),
              (QStringList{"phone _$!<Mobile>!$_=111", "phone _$!<Mobile>!$_=222", "phone _$!<Work>!$_=555",
                           "email _$!<Home>!$_=ann@example.org", "email _$!<Work>!$_=ann@acme.example",
                           "im _$!<Home>!$_/Skype=ann.l", "url _$!<Homepage>!$_=https://ann.example",
                           "date _$!<Birthday>!$_=1900-04-02"}));
    EXPECT_EQ(fresh->FirstName, "Ann");
    EXPECT_EQ(fresh->Department, "R&D");
    EXPECT_EQ(fresh->Note, QStringLiteral("two\r\nlines"));
    EXPECT_EQ(fresh->Nickname, "kept") << "the program has no field for it";
    ASSERT_EQ(fresh->AddressCount(), 1);
    EXPECT_EQ(fresh->GetAddress(0)->Type, Work);
    EXPECT_EQ(fresh->GetAddress(0)->Formatted, QStringLiteral("Main St 1\r\nOslo\r\n\r\n0150\r\nNorway"));
    EXPECT_TRUE(fresh->Changed);

    // Into the record it came from: the entries stay where they were, the unmapped ones too.
    record->Changed = false;
    ContactToPhoneContact(back, *record);
    EXPECT_EQ(entries(*record),
              (QStringList{"phone _$!<Mobile>!$_=111", "phone _$!<Work>!$_=555", "phone _$!<Mobile>!$_=222",
                           "email _$!<Home>!$_=ann@example.org", "email _$!<Work>!$_=ann@acme.example",
                           "im _$!<Work>!$_/skype=ann.l", "url _$!<Homepage>!$_=https://ann.example",
                           "date _$!<Birthday>!$_=--04-02", "date _$!<Anniversary>!$_=2001-06-01"}))
        << "an unchanged birthday keeps the phone's own text";
    EXPECT_EQ(record->GetAddress(0)->PoBox, "12") << "a reused address keeps its post box";
    EXPECT_TRUE(record->Changed);
}

TEST_F(AndroidPhoneBookCopies, LabelledEntriesKeepTheirPlaces)
{
    struct TCase
    {
        const char *Name;
        TAnSLabelledList List;
        QString Label;
        QString Text;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"two in place",
         TAnSLabelledList::Phones,
         Mobile,
         "111, 222",
         {"phone _$!<Mobile>!$_=111", "phone _$!<Work>!$_=9", "phone _$!<Mobile>!$_=222",
          "email _$!<Home>!$_=h@x", "im _$!<Home>!$_/ICQ=5"}},
        {"surplus deleted",
         TAnSLabelledList::Phones,
         Mobile,
         " 333 ",
         {"phone _$!<Mobile>!$_=333", "phone _$!<Work>!$_=9", "email _$!<Home>!$_=h@x",
          "im _$!<Home>!$_/ICQ=5"}},
        {"extra appended",
         TAnSLabelledList::Phones,
         Mobile,
         "1, 2,  , 3",
         {"phone _$!<Mobile>!$_=1", "phone _$!<Work>!$_=9", "phone _$!<Mobile>!$_=2",
          "phone _$!<Mobile>!$_=3", "email _$!<Home>!$_=h@x", "im _$!<Home>!$_/ICQ=5"}},
        {"empty deletes all",
         TAnSLabelledList::Phones,
         Mobile,
         "",
         {"phone _$!<Work>!$_=9", "email _$!<Home>!$_=h@x", "im _$!<Home>!$_/ICQ=5"}},
        {"a new label",
         TAnSLabelledList::EMails,
         Work,
         "w@x",
         {"phone _$!<Mobile>!$_=1", "phone _$!<Work>!$_=9", "phone _$!<Mobile>!$_=2",
          "email _$!<Home>!$_=h@x", "email _$!<Work>!$_=w@x", "im _$!<Home>!$_/ICQ=5"}},
        {"messenger by service, any case",
         TAnSLabelledList::IMs,
         "icq",
         "6, 7",
         {"phone _$!<Mobile>!$_=1", "phone _$!<Work>!$_=9", "phone _$!<Mobile>!$_=2",
          "email _$!<Home>!$_=h@x", "im _$!<Home>!$_/ICQ=6", "im _$!<Home>!$_/icq=7"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSContact *record = phone(
            "<contact><id>1</id><phones><phone><type>_$!&lt;Mobile&gt;!$_</type><number>1</number></phone>"
            "<phone><type>_$!&lt;Work&gt;!$_</type><number>9</number></phone>"
            "<phone><type>_$!&lt;Mobile&gt;!$_</type><number>2</number></phone></phones>"
            "<emails><email><type>_$!&lt;Home&gt;!$_</type><value>h@x</value></email></emails>"
            "<IMs><IM><type>_$!&lt;Home&gt;!$_</type><service>ICQ</service><username>5</username></IM></IMs>"
            "</contact>");
        if (c.Name == std::string("surplus deleted"))
            record->AddPhone()->Type = Mobile;
        PutLabelled(*record, c.List, c.Label, c.Text);
        EXPECT_EQ(entries(*record), c.Expected);
    }
}

TEST_F(AndroidPhoneBookCopies, AddressesAndDatesOfALabel)
{
    TAnSContact *record =
        phone("<contact><id>1</id><addresses>"
              "<address><type>_$!&lt;Home&gt;!$_</type><streets>Old 1</streets><poBox>9</poBox>"
              "<neighborhood>North</neighborhood></address>"
              "<address><type>_$!&lt;Work&gt;!$_</type><city>Bergen</city></address>"
              "<address><type>_$!&lt;Home&gt;!$_</type><streets>Second</streets></address>"
              "</addresses></contact>");
    TContact *contact = contacts->AddNew();
    contact->SetFieldByID(ContactField::HomeStreet, QStringLiteral("New 2"));
    contact->SetFieldByID(ContactField::HomeCountry, QStringLiteral("Norway"));
    PutLabelledAddress(*record, *contact, Home, ContactField::HomeAddress);
    ASSERT_EQ(record->AddressCount(), 2) << "the later home address is deleted";
    const TAnSAddress *home = record->GetAddress(0);
    EXPECT_EQ(home->Streets, "New 2");
    EXPECT_EQ(home->Country, "Norway");
    EXPECT_EQ(home->PoBox, "9");
    EXPECT_EQ(home->Neighborhood, "North");
    EXPECT_EQ(home->Formatted, QStringLiteral("New 2\r\n\r\n\r\n\r\nNorway"));
    EXPECT_EQ(record->GetAddress(1)->City, "Bergen");

    // Five empty fields take every address of the label, post box and all.
    PutLabelledAddress(*record, *contacts->AddNew(), Home, ContactField::HomeAddress);
    ASSERT_EQ(record->AddressCount(), 1);
    EXPECT_EQ(record->GetAddress(0)->Type, Work);

    PutLabelledDate(*record, AnSLabel::Birthday, QStringLiteral("1980-04-02"));
    PutLabelledDate(*record, QStringLiteral("Other"), QStringLiteral("2000-01-01"));
    record->AddEvent()->Type = AnSLabel::Birthday;
    PutLabelledDate(*record, AnSLabel::Birthday, QStringLiteral("1981-05-03"));
    EXPECT_EQ(entries(*record), (QStringList{"date _$!<Birthday>!$_=1981-05-03", "date Other=2000-01-01"}));
    PutLabelledDate(*record, AnSLabel::Birthday, QString());
    EXPECT_EQ(entries(*record), (QStringList{"date Other=2000-01-01"}));
}

TEST_F(AndroidPhoneBookCopies, PhoneDates)
{
    const std::pair<const char *, TDateTime> cases[] = {
        {"", 0},
        {"1980-04-02", EncodeDate(1980, 4, 2)},
        {"19800402", EncodeDate(1980, 4, 2)},
        {"--04-02", EncodeDate(1900, 4, 2)},
        {"--02-29", 0},
        {"0001-01-01", 0},
        {"not a date", 0},
        {"1980-13-40", 0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(std::floor(ParsePhoneDate(QString::fromLatin1(text))), expected) << text;

    // A phone date the program cannot hold clears the field, and stays on the phone while the field
    // is left as it is; a birthday the user sets or clears here replaces it.
    struct TCase
    {
        const char *Name;
        const char *PhoneText;
        QString Field;
        // Null: left as it is.
        QString Edited;
        QStringList Dates;
    };
    const QString phoneDay = ContactDateToText(EncodeDate(1980, 4, 2));
    const QString later = ContactDateToText(EncodeDate(1971, 2, 3));
    const TCase dates[] = {
        {"29 February without a year", "--02-29", "", QString(), {"date _$!<Birthday>!$_=--02-29"}},
        {"no date at all", "soon", "", QString(), {"date _$!<Birthday>!$_=soon"}},
        {"set here", "--02-29", "", later, {"date _$!<Birthday>!$_=1971-02-03"}},
        {"cleared here", "1980-04-02", phoneDay, QStringLiteral(""), {}},
    };
    for (const TCase &c : dates) {
        SCOPED_TRACE(c.Name);
        TAnSContact *record =
            phone("<contact><id>1</id><contactEvents><contactEvent><type>_$!&lt;Birthday&gt;!$_"
                  "</type><value>" +
                  QByteArray(c.PhoneText) + "</value></contactEvent></contactEvents></contact>");
        TContact *contact = contacts->AddNew();
        contact->SetFieldByID(ContactField::Birthday, ContactDateToText(EncodeDate(1970, 1, 1)));
        PhoneContactToContact(*record, *contact, false);
        EXPECT_EQ(contact->GetFieldByID(ContactField::Birthday), c.Field);
        contact->SetFieldByID(ContactField::LastName, QStringLiteral("edited"));
        if (!c.Edited.isNull())
            contact->SetFieldByID(ContactField::Birthday, c.Edited);
        ContactToPhoneContact(*contact, *record);
        EXPECT_EQ(entries(*record), c.Dates);
    }
}

TEST_F(AndroidPhoneBookCopies, NumbersOfTheUsersOwnLabels)
{
    const QByteArray boat =
        "<contact><id>1</id><phones><phone><type>Boat</type><number>77</number></phone>"
        "<phone><type>Boat</type><number>78</number></phone>"
        "<phone><type>_$!&lt;Mobile&gt;!$_</type><number>5</number></phone></phones></contact>";
    const auto boatField = [](TContact &Contact) {
        return Contact.Fields().IndexOfField(QStringLiteral("Boat"), ftPhone, false);
    };

    // Without the right no field is made and the numbers stay on the phone.
    ContactFieldsReadOnly = true;
    TContact *first = contacts->AddNew();
    PhoneContactToContact(*phone(boat), *first, false);
    EXPECT_EQ(boatField(*first), -1);
    EXPECT_EQ(first->GetFieldByID(ContactField::MobilePhone), "5");

    ContactFieldsReadOnly = false;
    TContact *second = contacts->AddNew();
    TAnSContact *record = phone(boat);
    PhoneContactToContact(*record, *second, false);
    const int k = boatField(*second);
    ASSERT_GE(k, 0);
    const TContactField *field = second->Fields().Get(k);
    EXPECT_EQ(field->FieldType(), ftPhone);
    EXPECT_GE(field->idField(), FirstUserFieldID);
    EXPECT_EQ(second->GetField(k), "77, 78");
    const auto read = stored();
    bool found = false;
    for (int i = 0; i < read->Count(); ++i)
        found = found || read->Get(i)->GetFieldByID(field->idField()) == u"77, 78";
    EXPECT_TRUE(found) << "the field and its value are stored";

    // Back under the field's name, in place.
    second->SetField(k, QStringLiteral("79"));
    ContactToPhoneContact(*second, *record);
    EXPECT_EQ(entries(*record), (QStringList{"phone Boat=79", "phone _$!<Mobile>!$_=5"}));
}

TEST_F(AndroidPhoneBookCopies, AContactTheUserMayNotWriteTakesNothing)
{
    TContact *contact = contacts->AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Mine"));
    contact->SetPicture(QByteArray("picture"));
    contact->SetStatusReadOnly(true);
    ASSERT_TRUE(contact->StatusReadOnly());
    TAnSContact *record = phone(Ann);
    PhoneContactToContact(*record, *contact, true);
    EXPECT_EQ(contact->GetFieldByID(ContactField::FirstName), "Mine");
    EXPECT_EQ(contact->GetFieldByID(ContactField::MobilePhone), "");
    EXPECT_TRUE(contact->HasPicture());

    TContactGroup *group = static_cast<TContactGroup *>(groups->AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Mine"));
    group->SetStatusReadOnly(true);
    TAnSContGroup *phoneGroup = store.AddContGroup();
    phoneGroup->Name = QStringLiteral("Theirs");
    TSyncInfoList map(db.get(), stAndroid);
    PhoneGroupToGroup(*phoneGroup, *group, store, map);
    EXPECT_EQ(group->GetFieldByID(ContactField::GroupName), "Mine");
}

TEST_F(AndroidPhoneBookCopies, TheHashesTellThePhonesChanges)
{
    TAnSContact *record = phone(Ann);
    const int before = contacts->Count();
    const qint32 hash = ContactHash(*record, *contacts);
    EXPECT_EQ(contacts->Count(), before) << "the temporary contact is gone again";
    EXPECT_NE(hash, 0);
    EXPECT_EQ(ContactHash(*phone(Ann), *contacts), hash) << "the same contact, the same hash";

    // Changes the program sees change the hash; what it does not carry does not.
    const std::pair<const char *, std::function<void(TAnSContact &)>> changes[] = {
        {"a mobile number", [](TAnSContact &C) { C.GetPhone(2)->Number = QStringLiteral("223"); }},
        {"a new e-mail", [](TAnSContact &C) { PutLabelled(C, TAnSLabelledList::EMails, Home, "a, b"); }},
        {"the birthday", [](TAnSContact &C) { C.GetEvent(0)->Value = QStringLiteral("1990-01-01"); }},
        {"the last name", [](TAnSContact &C) { C.LastName = QStringLiteral("Lea"); }},
    };
    for (const auto &[name, change] : changes) {
        TAnSContact *changed = phone(Ann);
        change(*changed);
        EXPECT_NE(ContactHash(*changed, *contacts), hash) << name;
    }
    TAnSContact *unmapped = phone(Ann);
    unmapped->Prefix = QStringLiteral("Dr.");
    unmapped->GetAddress(0)->PoBox = QStringLiteral("13");
    EXPECT_EQ(ContactHash(*unmapped, *contacts), hash) << "what the program does not carry";

    TAnSContGroup group(&store);
    group.Name = QStringLiteral("Friends");
    const qint32 groupHash = PhoneGroupHash(group);
    EXPECT_NE(groupHash, 0);
    group.Notes = QStringLiteral("other notes");
    EXPECT_EQ(PhoneGroupHash(group), groupHash);
    group.Name = QStringLiteral("Friends!");
    EXPECT_NE(PhoneGroupHash(group), groupHash);
}

TEST_F(AndroidPhoneBookCopies, PairingByNamesEMailAndOrganisation)
{
    TAnSContact *record = phone(Ann);
    const auto local = [this](const QString &First, const QString &EMail) {
        TContact *contact = contacts->AddNew();
        contact->SetFieldByID(ContactField::FirstName, First);
        contact->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
        contact->SetFieldByID(ContactField::MiddleName, QStringLiteral("M"));
        contact->SetFieldByID(ContactField::EMail, EMail);
        contact->SetFieldByID(ContactField::Company, QStringLiteral("Acme"));
        return contact;
    };
    EXPECT_TRUE(SameAsPhoneContact(*record, *local("Ann", "ann@example.org")));
    EXPECT_FALSE(SameAsPhoneContact(*record, *local("ann", "ann@example.org"))) << "compared exactly";
    EXPECT_FALSE(SameAsPhoneContact(*record, *local("Ann", "other@example.org")));
    TContact *noCompany = local("Ann", "ann@example.org");
    noCompany->SetFieldByID(ContactField::Company, QString());
    EXPECT_FALSE(SameAsPhoneContact(*record, *noCompany));
}

class AndroidPhoneGroupCopies : public AndroidPhoneBookCopies
{
protected:
    void SetUp() override
    {
        AndroidPhoneBookCopies::SetUp();
        map = std::make_unique<TSyncInfoList>(db.get(), stAndroid);
        group = static_cast<TContactGroup *>(groups->AddNew());
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("Sailing club"));
        record = store.AddContGroup();
        record->ID = 30;
        record->Name = QStringLiteral("Sailing club");
        // 11 and 12 are mapped, 13 is not; 12 and 13 are in the phone's group, 11 is a local member only.
        for (qint32 id : {11, 12, 13}) {
            TContact *contact = contacts->AddNew();
            contact->SetFieldByID(ContactField::LastName, QString::number(id));
            TAnSContact *phoneContact = store.AddContact();
            phoneContact->ID = id;
            local << contact;
            if (id != 13)
                map->Add(id, contact->idItem(), QString(), QString());
        }
        store.GetContact(1)->AddGroup(record);
        store.GetContact(2)->AddGroup(record);
        group->AddContact(id(0));
    }
    QString id(int i) const { return QString::number(local[i]->idItem()); }

    std::unique_ptr<TSyncInfoList> map;
    TContactGroup *group = nullptr;
    TAnSContGroup *record = nullptr;
    QList<TContact *> local;
};

TEST_F(AndroidPhoneGroupCopies, ThePhoneGroupDecidesTheMembersOfMappedContacts)
{
    record->Name = QStringLiteral("Sailing club 2");
    record->Notes = QStringLiteral("Tuesdays");
    group->AddContact(id(2));
    PhoneGroupToGroup(*record, *group, store, *map);
    EXPECT_EQ(group->GetFieldByID(ContactField::GroupName), "Sailing club 2");
    EXPECT_EQ(group->GetFieldByID(ContactNotesFieldID), "Tuesdays");
    EXPECT_FALSE(group->Contacts().contains(id(0)));
    EXPECT_EQ(group->Contacts().count(id(1)), 1);
    EXPECT_TRUE(group->Contacts().contains(id(2))) << "not mapped: neither added nor removed";
    PhoneGroupToGroup(*record, *group, store, *map);
    EXPECT_EQ(group->Contacts().count(id(1)), 1);
}

TEST_F(AndroidPhoneGroupCopies, MemberChangesChangeOnlyTheContactsWhoseGroupsChange)
{
    GroupToPhoneGroup(*group, *record, store, *map);
    EXPECT_FALSE(record->Changed) << "the name and notes are the same";
    EXPECT_TRUE(store.GetContact(0)->InGroup(record));
    EXPECT_TRUE(store.GetContact(0)->Changed);
    EXPECT_FALSE(store.GetContact(1)->InGroup(record));
    EXPECT_TRUE(store.GetContact(1)->Changed);
    EXPECT_TRUE(store.GetContact(2)->InGroup(record)) << "not mapped: as it was";
    EXPECT_FALSE(store.GetContact(2)->Changed);

    for (int i = 0; i < store.ContactCount(); ++i)
        store.GetContact(i)->Changed = false;
    GroupToPhoneGroup(*group, *record, store, *map);
    for (int i = 0; i < store.ContactCount(); ++i)
        EXPECT_FALSE(store.GetContact(i)->Changed) << i;

    group->SetFieldByID(ContactNotesFieldID, QStringLiteral("new notes"));
    GroupToPhoneGroup(*group, *record, store, *map);
    EXPECT_TRUE(record->Changed);
    EXPECT_EQ(record->Notes, "new notes");
}

TEST_F(AndroidPhoneGroupCopies, AChangedContactJoinsThePhonesGroupOfAllContacts)
{
    TAnSContGroup *all = store.AddContGroup();
    all->ID = 1;
    all->SystemId = QStringLiteral("Contacts");
    TAnSContact *contact = store.GetContact(0);
    ContactToPhoneContact(*local[0], *contact);
    EXPECT_TRUE(contact->InGroup(all));
    EXPECT_TRUE(contact->Changed);
    contact->Delete();
    contact->Changed = false;
    contact->Change();
    EXPECT_FALSE(contact->Changed) << "a deleted contact takes no change";
}

} // namespace android_phonebook_copies
