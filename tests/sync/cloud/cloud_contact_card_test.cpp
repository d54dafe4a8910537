// A contact as a card of the cloud address book and back, on a real database: the field table,
// the program's own properties, user-defined fields through the definitions' mappings, reminders,
// pictures, and cards of another program read and written by python3-vobject.

#include "sync/cloud/cloud_contact_card.h"

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/exception.h"
#include "app/vcard/vcard.h"
#include "exchange/importexport/contacts/vcard_mapping.h"
#include "items/core/item_types.h"
#include "items/core/links.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/reminders.h"
#include "sync/cloud/cloud_links.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

namespace cf = ContactField;
namespace ph = VCardPhone;

// Every standard field of the cloud card.
const qint32 CardFieldIds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                               17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                               34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                               50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 99};

QString sampleFieldValue(qint32 id)
{
    switch (id) {
    case 5:
    case 18:
    case 25:
    case 49:
        return QStringLiteral("f%1@example.com").arg(id);
    // Dates go through ContactDateToText because a date that comes back from the card is compared
    // as text; a literal in another notation would fail although the day is right.
    case 15:
        return ContactDateToText(qrvl::EncodeDate(1975, 4, 23));
    case 60:
        return ContactDateToText(qrvl::EncodeDate(2001, 9, 15));
    case 99:
        return QStringLiteral("Line one, with a comma\r\nline two; with a semicolon");
    default:
        return QStringLiteral("v%1 text").arg(id);
    }
}

// Holds one contact list on the test database together with the two tables the copies need: the
// mappings between server and local field ids, and the link rows. The helpers use these members,
// so contacts made by successive calls in one test share the same list, and the changed and log
// lists keep growing until a test clears them.
class CloudContactCard : public ContactsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the lines below already use contacts() and the fresh
        // database.
        ContactsTest::SetUp();
        list = contacts();
        mappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        links = std::make_unique<TWDLinkList>(QStringLiteral("/data/Home.qrvl"));
    }

    // A user-defined field of the list, mapped to a server id that differs from its local id.
    qint32 customField(const QString &name, TFieldType type, qint64 remote, const QStringList &values = {})
    {
        // The field must exist before it can be mapped, because its local id is only known after
        // AddField. With remote 5001 the mapping says that server id 5001 is this local id; the
        // returned local id is what tests use on contacts, while the card text shows 5001.
        TContactFieldList &fields = list->Fields();
        TContactField *field = fields.Get(fields.AddField(name, type));
        if (!values.isEmpty())
            field->SetValues(values);
        mappings->Add(remote, field->idField(), QString(), QString());
        return field->idField();
    }
    // Maps a built-in field to itself, so its server id equals its local id. Birthday then appears
    // in a card as 15, as in X-QRVL-REMINDER.15.
    void mapBuiltIn(qint32 id) { mappings->Add(id, id, QString(), QString()); }

    // Local to server, through the card text, and down into a new contact of the list.
    TContact *throughCard(TContact &source, QString *text = nullptr)
    {
        // This card has no href and starts empty, so the text holds just what the source contact
        // gives.
        TCDContact up;
        CopyContactToCard(source, up, *mappings, *links);
        const QString written = up.GetVCardText();
        if (text)
            *text = written;
        // The way down starts from a second card that is parsed from the text. Reading from the
        // first card object instead would hide a value that never reached the text.
        TCDContact down;
        down.SetVCardText(written);
        TContact *target = list->AddNew();
        copyDown(down, *target);
        return target;
    }
    // Applies a card to a contact and saves it, all in one transaction on the database. An
    // exception from the copy would leave that transaction open, so tests that expect one call
    // CopyCardToContact themselves.
    void copyDown(TCDContact &card, TContact &contact)
    {
        fresh->StartTransaction(1);
        CopyCardToContact(card, contact, *mappings, *links, changed,
                          [this](const QString &line) { log << line; });
        // The list is stored before the commit, so the contact and what the copy wrote belong to
        // the same transaction, and a test can load reminders from the database straight
        // afterwards.
        list->Store(true);
        fresh->CommitTransaction(1);
    }
    // For cards of another program: the lines are turned into a 3.0 card and copied into a new
    // contact, so no value of an earlier card can be mistaken for a result.
    TContact *fromText(const QStringList &lines)
    {
        TCDContact card;
        card.SetVCardText(VCard30Text(lines));
        TContact *c = list->AddNew();
        copyDown(card, *c);
        return c;
    }
    // Saves a reminder whose time is the date the field holds, so the field must have its date
    // first. The 3 given to Store and the sound type 2 are the first two values of the card's
    // property, which therefore starts with "3;2;".
    void storeReminder(TContact &c, qint32 field, const QString &message, const QString &program,
                       const QString &sound)
    {
        TContFieldReminder r(*fresh, c.idItem(), field);
        r.SetTime(TextToContactDate(c.GetFieldByID(field)));
        r.SetSoundType(2);
        r.SetSoundFile(sound);
        r.SetMessageType(1);
        r.SetMessageText(message);
        r.SetRunProgram(program);
        r.Store(3, false, false);
    }

    std::unique_ptr<TContactList> list;
    std::unique_ptr<TSyncInfoList> mappings;
    std::unique_ptr<TWDLinkList> links;
    // Ids, as text, that CopyCardToContact reports. The fixture doesn't clear it between copies,
    // so an exact comparison works only after the first one.
    QStringList changed;
    // Lines the copy reports, such as SetPictureError. A test that looks at a single copy has to
    // clear the list before it.
    QStringList log;
};

// Two passes over the same table, which runs from 1 to 63 without 20 and adds 99. The full contact
// proves that no field is lost; the contacts with one field prove that a value doesn't leak, which
// a full contact could hide, since each field there has its own value to overwrite a stray one.
TEST_F(CloudContactCard, EveryStandardFieldComesBackAndLandsOnlyInItself)
{
    TContact *all = list->AddNew();
    for (qint32 id : CardFieldIds)
        all->SetFieldByID(id, sampleFieldValue(id));
    TContact *back = throughCard(*all);
    for (qint32 id : CardFieldIds)
        EXPECT_EQ(back->GetFieldByID(id), sampleFieldValue(id)) << "field " << id;
    // Has to stand before the loop below, whose copies go into the same list of changed ids.
    EXPECT_EQ(changed, QStringList{QString::number(back->idItem())});

    // Each field alone: no other field receives its value (fields 50 and 58 share a label).
    for (qint32 id : CardFieldIds) {
        TContact *one = list->AddNew();
        one->SetFieldByID(id, sampleFieldValue(id));
        TContact *copy = throughCard(*one);
        // Fields inside the blocks 6 to 10, 27 to 31 and 44 to 48 are not checked against their
        // own block. With only field 7 set, field 8 may hold something, but field 27 must be
        // empty.
        for (qint32 other : CardFieldIds)
            if (other != id && !(id >= 6 && id <= 10 && other >= 6 && other <= 10) &&
                !(id >= 27 && id <= 31 && other >= 27 && other <= 31) &&
                !(id >= 44 && id <= 48 && other >= 44 && other <= 48))
                EXPECT_EQ(copy->GetFieldByID(other), QString()) << "field " << id << " gave field " << other;
        EXPECT_EQ(copy->GetFieldByID(id), sampleFieldValue(id)) << "field " << id;
    }
}

// Each line goes into a contact of its own, and all phone fields are checked, not just the
// expected one: a number must arrive in one field and leave the other fourteen empty.
TEST_F(CloudContactCard, PhonesOfAnotherClientReadByTheirTypesAndLabels)
{
    struct Case
    {
        const char *Line;
        // Zero is not among the phone ids below, so the comparison with the id is false for each
        // of them and every phone field has to be empty.
        qint32 Field; // 0: no field
    };
    // The rows show what decides. CELL alone gives 3 and CELL with WORK gives 32, but CELL with
    // IPHONE gives nothing, so an extra type can rule a field out. A label of ours wins over the
    // type: X-QRVL-RADIO with CELL is 40, not 3. A foreign label such as item1 changes nothing.
    // Under X-QRVL-OTHER the FAX type picks between 58 and 50.
    const Case cases[] = {
        {"TEL;TYPE=CELL,WORK:111", 32},
        {"TEL;TYPE=HOME,VOICE:111", 4},
        {"TEL;TYPE=CELL:111", 3},
        {"TEL;TYPE=CELL,IPHONE:111", 0},
        {"item1.TEL;TYPE=CELL:111", 3},
        {"TEL;TYPE=WORK,FAX:111", 23},
        {"TEL;TYPE=HOME,FAX:111", 38},
        {"TEL;TYPE=PAGER:111", 42},
        {"X-QRVL-RADIO.TEL;TYPE=CELL:111", 40},
        {"X-QRVL-OTHER.TEL;TYPE=FAX:111", 58},
        {"X-QRVL-OTHER.TEL:111", 50},
        {"x-qrvl-radio.TEL:111", 4}, // labels compare exactly: another client's group
    };
    // A phone field added to the card mapping needs its id here too, otherwise a number that lands
    // there by mistake goes unseen.
    const qint32 phoneFields[] = {3, 4, 23, 24, 32, 38, 39, 40, 41, 42, 50, 56, 57, 58, 59};
    for (const Case &c : cases) {
        TContact *contact = fromText({QStringLiteral("N:Lee;Ann;;;"), QLatin1String(c.Line)});
        for (qint32 id : phoneFields)
            EXPECT_EQ(contact->GetFieldByID(id), id == c.Field ? QStringLiteral("111") : QString())
                << c.Line << " field " << id;
    }
}

TEST_F(CloudContactCard, TypedEntriesByTypeAndByLabel)
{
    TCDContact card;
    // The order of the lines matters: the finders return positions counted within one kind of
    // entry, so the two URLs are 0 and 1 whatever stands between them and the other kinds.
    card.SetVCardText(VCard30Text({
        QStringLiteral("EMAIL;TYPE=HOME:first@example.com"),
        QStringLiteral("EMAIL;TYPE=HOME:second@example.com"),
        QStringLiteral("URL;TYPE=OTHER:http://plain.example"),
        QStringLiteral("X-QRVL.URL;TYPE=OTHER:http://web.example"),
        QStringLiteral("TEL;TYPE=CAR:1"),
        QStringLiteral("X-QRVL-RADIO.TEL;TYPE=CAR:2"),
        QStringLiteral("ADR;TYPE=OTHER:;;Street 1;Town;;;"),
        QStringLiteral("X-QRVL-OTHER.ADR;TYPE=OTHER:;;Labelled 2;Town;;;"),
        QStringLiteral("IMPP;X-SERVICE-TYPE=skype:skype:ann.lee"),
    }));
    EXPECT_EQ(CardEMailIndexByType(card, VCardEMail::HOME), 0);
    EXPECT_EQ(CardEMailByType(card, VCardEMail::HOME), u"first@example.com");
    EXPECT_EQ(CardURLIndexByLabel(card, QStringLiteral("X-QRVL")), 1);
    EXPECT_EQ(CardURLIndexByLabel(card, QStringLiteral("x-qrvl")), -1) << "labels compare exactly";
    EXPECT_EQ(CardURLByType(card, VCardURLKind::OTHER), u"http://plain.example");
    // A label search also looks at the types: the radio entry is a CAR phone, so asking for CAR
    // finds it at 1, while asking for FAX finds nothing and gives -1.
    EXPECT_EQ(CardPhoneIndexByLabel(card, QStringLiteral("X-QRVL-RADIO"), ph::CAR), 1);
    EXPECT_EQ(CardPhoneIndexByLabel(card, QStringLiteral("X-QRVL-RADIO"), ph::FAX), -1);
    EXPECT_EQ(CardPhoneIndexByTypes(card, ph::CAR, 0), 0);
    EXPECT_EQ(CardAddressIndexByType(card, VCardAdr::OTHER), 0);
    EXPECT_EQ(CardAddressIndexByLabel(card, QStringLiteral("X-QRVL-OTHER")), 1);
    // The value in the card is "skype:ann.lee"; the reader takes the service prefix off.
    EXPECT_EQ(CardIMByService(card, QStringLiteral("skype")), u"ann.lee");
    EXPECT_EQ(CardIMIndexByService(card, QStringLiteral("icq")), -1);
    // The second argument lists the types that must all be present, the third those that must be
    // absent. WORK with CELL passes for CELL without FAX, fails when WORK is excluded, and HOME
    // alone fails when HOME and FAX are both required.
    EXPECT_TRUE(PhoneTypesMatch(ph::WORK | ph::CELL, ph::CELL, ph::FAX));
    EXPECT_FALSE(PhoneTypesMatch(ph::WORK | ph::CELL, ph::CELL, ph::WORK));
    EXPECT_FALSE(PhoneTypesMatch(ph::HOME, ph::HOME | ph::FAX, 0));

    // Writing by type removes the later entries of the type, but never a labelled one that
    // another field carries.
    SetCardEMailByType(card, VCardEMail::HOME, QStringLiteral("new@example.com"));
    SetCardURLByType(card, VCardURLKind::OTHER, QStringLiteral("http://new.example"));
    // The card holds two CAR phones, "1" without a label and "2" under X-QRVL-RADIO. Only the
    // first may become "3"; the checks below read both back.
    SetCardPhoneByTypes(card, ph::CAR, 0, QStringLiteral("3"));
    TContact *c = list->AddNew();
    c->SetFieldByID(cf::OtherStreet, QStringLiteral("Street 9"));
    // Here the contact is the source: its Other address fields replace the unlabelled OTHER entry.
    // The count below stays 2 because the entry is rewritten in place and the labelled one is left
    // alone.
    SetCardAddressByType(*c, card, VCardAdr::OTHER, cf::OtherAddress);
    ASSERT_EQ(card.GetEMailAddressCount(), 1);
    EXPECT_EQ(card.GetEMailAddress(0)->Address, u"new@example.com");
    EXPECT_EQ(CardURLByLabel(card, QStringLiteral("X-QRVL")), u"http://web.example");
    EXPECT_EQ(CardURLByType(card, VCardURLKind::OTHER), u"http://new.example");
    EXPECT_EQ(CardPhoneByLabel(card, QStringLiteral("X-QRVL-RADIO"), 0), u"2");
    EXPECT_EQ(CardPhoneByTypes(card, ph::CAR, 0), u"3");
    ASSERT_EQ(card.GetAddressCount(), 2);
    EXPECT_EQ(card.GetAddress(0)->Street, u"Street 9");
    EXPECT_EQ(card.GetAddress(1)->Street, u"Labelled 2");
    // The index picks the card's entry and the last argument picks the target block, so an address
    // found under any label can be copied into the home fields.
    CardAddressToContact(card, *c, 1, cf::HomeAddress);
    EXPECT_EQ(c->GetFieldByID(cf::HomeStreet), u"Labelled 2");
    EXPECT_EQ(c->GetFieldByID(cf::HomeCity), u"Town");
    // An index of -1 is what the finders return for no match. It empties the target address rather
    // than leaving the old one, so a caller can pass a finder's result on without a test.
    CardAddressToContact(card, *c, -1, cf::HomeAddress);
    EXPECT_EQ(c->GetFieldByID(cf::HomeStreet), QString());

    // Empty values remove every entry the finder finds; a new one takes the setter's types.
    SetCardEMailByType(card, VCardEMail::HOME, QString());
    SetCardPhoneByLabel(card, QStringLiteral("X-QRVL-RADIO"), QString(), 0);
    SetCardIMByService(card, QStringLiteral("skype"), QString());
    SetCardEMailByLabel(card, QStringLiteral("X-QRVL-MOBILE"), QStringLiteral("m@example.com"));
    EXPECT_EQ(CardEMailIndexByType(card, VCardEMail::HOME), -1);
    EXPECT_EQ(CardPhoneIndexByLabel(card, QStringLiteral("X-QRVL-RADIO"), 0), -1);
    EXPECT_EQ(CardIMIndexByService(card, QStringLiteral("skype")), -1);
    // Index 0, since the last HOME address was removed just before and the new entry is the only
    // one left. Its types are exactly INTERNET, with no HOME that a search by type could pick up.
    ASSERT_EQ(CardEMailIndexByLabel(card, QStringLiteral("X-QRVL-MOBILE")), 0);
    EXPECT_EQ(card.GetEMailAddress(0)->Types, VCardEMail::INTERNET);
}

TEST_F(CloudContactCard, OwnPropertiesAndDates)
{
    TContact *c = list->AddNew();
    c->SetFieldByID(cf::FirstName, QStringLiteral("Pia"));
    // A date without year keeps its day and month only.
    c->SetFieldByID(cf::Birthday, ContactDateToText(qrvl::EncodeDate(1900, 5, 17)));
    c->SetFieldByID(60, ContactDateToText(qrvl::EncodeDate(2000, 1, 1)));
    c->SetStatus(isPrivate);
    c->SetTags(QStringLiteral("red, blue"));
    c->SetNotesHTML(QStringLiteral("Plain <b>bold</b>"));
    QString text;
    TContact *back = throughCard(*c, &text);
    // The anniversary travels as a day number counted from 30 December 1899, not as a calendar
    // date: 1 January 2000 is 36526.
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-ANNIVERSARY:36526"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-PRIVATE:1")));
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-NOTESHTML:")));
    // A flag that is not set writes no line at all, rather than a line with 0.
    EXPECT_FALSE(text.contains(QStringLiteral("X-QRVL-READONLY")));
    EXPECT_EQ(back->GetFieldByID(cf::Birthday), c->GetFieldByID(cf::Birthday));
    EXPECT_EQ(TextToContactDate(back->GetFieldByID(cf::Birthday)), qrvl::EncodeDate(1900, 5, 17));
    EXPECT_EQ(back->GetFieldByID(60), c->GetFieldByID(60));
    EXPECT_EQ(back->Status(), isPrivate);
    EXPECT_EQ(back->Tags(), c->Tags());
    EXPECT_EQ(back->NotesHTML(), c->NotesHTML());
    EXPECT_EQ(back->GetFieldByID(cf::FirstName), u"Pia") << "a card of ours has no FN; N gives the names";

    struct Case
    {
        QStringList Lines;
        QString Anniversary;
        bool Private;
        bool ReadOnly;
    };
    // The second row carries both forms of the anniversary, and the standard one wins: the result
    // is 4 March 2010, not the 1 January 2000 that 36526 stands for. The private and read-only
    // flags are read independently of each other.
    const Case cases[] = {
        {{QStringLiteral("X-QRVL-ANNIVERSARY:36526")},
         ContactDateToText(qrvl::EncodeDate(2000, 1, 1)),
         false,
         false},
        {{QStringLiteral("ANNIVERSARY:2010-03-04"), QStringLiteral("X-QRVL-ANNIVERSARY:36526"),
          QStringLiteral("X-QRVL-READONLY:1")},
         ContactDateToText(qrvl::EncodeDate(2010, 3, 4)),
         false,
         true},
        {{QStringLiteral("X-QRVL-PRIVATE:1")}, QString(), true, false},
    };
    for (const Case &k : cases) {
        TContact *in = fromText(QStringList{QStringLiteral("N:Lee;Ann;;;")} + k.Lines);
        EXPECT_EQ(in->GetFieldByID(60), k.Anniversary) << k.Lines.join(u' ').toStdString();
        EXPECT_EQ(in->Status() == isPrivate, k.Private) << k.Lines.join(u' ').toStdString();
        EXPECT_EQ(in->StatusReadOnly(), k.ReadOnly) << k.Lines.join(u' ').toStdString();
    }
    TCDContact bad;
    bad.SetVCardText(VCard30Text({QStringLiteral("X-QRVL-ANNIVERSARY:soon")}));
    TContact *target = list->AddNew();
    // Called directly and not through copyDown, because the exception would skip the commit there
    // and leave a transaction open. The text "soon" is no day number, and the copy throws instead
    // of dropping the property.
    EXPECT_THROW(CopyCardToContact(bad, *target, *mappings, *links, changed, [](const QString &) {}),
                 EConvertError);
}

// The type of a definition chooses the form of its line: a text goes up as X-QRVL-HTML.5001, a
// phone as a TEL labelled X-QRVL-5002, an internet address as an EMAIL labelled X-QRVL-5003 and a
// yes/no field as X-QRVL.5005.
TEST_F(CloudContactCard, UserDefinedFieldsTravelUnderTheirServerIds)
{
    const qint32 account = customField(QStringLiteral("Account"), ftText, 5001);
    const qint32 boat = customField(QStringLiteral("Boat phone"), ftPhone, 5002);
    const qint32 club = customField(QStringLiteral("Club mail"), ftInternet, 5003);
    const qint32 wedding = customField(QStringLiteral("Wedding"), ftDate, 5004);
    const qint32 member = customField(QStringLiteral("Member"), ftYesNo, 5005, {"Yes", "No"});
    const qint32 size = customField(QStringLiteral("Size"), ftComboBox, 5006, {"S", "M", "L"});
    // Added to the list but not to the mappings, so it has no server id. Its value must neither
    // reach the card nor turn up in the new contact.
    const qint32 unmapped =
        list->Fields().Get(list->Fields().AddField(QStringLiteral("Local only"), ftText))->idField();
    TContact *c = list->AddNew();
    c->SetFieldByID(cf::FirstName, QStringLiteral("Una"));
    c->SetFieldByID(account, QStringLiteral("AC-42; gold"));
    c->SetFieldByID(boat, QStringLiteral("+1 555 0177"));
    c->SetFieldByID(club, QStringLiteral("una@club.example"));
    c->SetFieldByID(wedding, ContactDateToText(qrvl::EncodeDate(2001, 9, 15)));
    c->SetField(list->Fields().IndexOfField(member, false), QStringLiteral("Yes"));
    c->SetFieldByID(size, QStringLiteral("M"));
    c->SetFieldByID(unmapped, QStringLiteral("stays here"));
    QString text;
    TContact *back = throughCard(*c, &text);
    // The space after the semicolon may or may not be there in the text; the loop further down
    // compares the value itself after the way back.
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-HTML.5001:AC-42;gold")) ||
                text.contains(QStringLiteral("X-QRVL-HTML.5001:AC-42; gold")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-5002.TEL:+1 555 0177"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-5003.EMAIL"))) << text.toStdString();
    // The card carries the shown text "Yes" and not the stored form, which is "1" as the check on
    // StoredValue says. Reading has to turn the text back into that form.
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL.5005:Yes"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("stays here")));
    EXPECT_FALSE(text.contains(QStringLiteral(".%1").arg(account))) << "local ids never go up";
    for (qint32 id : {account, boat, club, wedding, size})
        EXPECT_EQ(back->GetFieldByID(id), c->GetFieldByID(id)) << "field " << id;
    const int memberIndex = list->Fields().IndexOfField(member, false);
    EXPECT_EQ(back->StoredValue(memberIndex), c->StoredValue(memberIndex));
    EXPECT_EQ(back->StoredValue(memberIndex), u"1");
    EXPECT_EQ(back->GetFieldByID(unmapped), QString());

    // A definition that is no longer mapped loses its entries on the next upload; the labelled
    // entries of the standard fields stay. A cleared text field loses its property.
    TCDContact card;
    card.SetVCardText(text);
    // Takes only the mapping away; the definition and the contact's number stay. The lookup goes
    // by the local id, which is what boat holds.
    mappings->Delete(mappings->IndexOfSyncInfo(boat, true), false);
    c->SetFieldByID(cf::RadioPhone, QStringLiteral("77"));
    c->SetFieldByID(account, QString());
    // The card already has the entries of the first upload, so this checks that stale ones are
    // removed and not just that nothing new is written.
    CopyContactToCard(*c, card, *mappings, *links);
    const QString again = card.GetVCardText();
    EXPECT_FALSE(again.contains(QStringLiteral("X-QRVL-5002."))) << again.toStdString();
    EXPECT_FALSE(again.contains(QStringLiteral("X-QRVL-HTML.5001"))) << again.toStdString();
    // The label of the radio phone begins with X-QRVL- just like that of the removed boat phone,
    // so the cleanup must not go by that prefix alone.
    EXPECT_TRUE(again.contains(QStringLiteral("X-QRVL-RADIO.TEL:77"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("X-QRVL-5003.EMAIL"))) << again.toStdString();
    // Clearing a text field does not travel down: the upload removes the property, and a card
    // without the property leaves the value of the receiving contact as it is.
    TContact *cleared = list->AddNew();
    cleared->SetFieldByID(account, QStringLiteral("old"));
    copyDown(card, *cleared);
    EXPECT_EQ(cleared->GetFieldByID(account), QStringLiteral("old")) << "no property: the value stays";

    // Server ids that are no number are conversion errors.
    TCDContact bad;
    bad.SetVCardText(VCard30Text({QStringLiteral("X-QRVL.abc:x")}));
    TContact *target = list->AddNew();
    EXPECT_THROW(CopyCardToContact(bad, *target, *mappings, *links, changed, [](const QString &) {}),
                 EConvertError);
}

TEST_F(CloudContactCard, ItemLinksTravelAsLinkNumbersOfTheCard)
{
    const qint32 account = customField(QStringLiteral("Account"), ftText, 5001);
    const QString link = QStringLiteral("qrvl:///data/Home.qrvl/notes/5");
    const QString html = QStringLiteral("See <a href=\"%1\">Plan</a>").arg(link);
    TContact *c = list->AddNew();
    c->SetFieldByID(cf::FirstName, QStringLiteral("Lin"));
    c->SetFieldByIDHTML(account, html);
    c->SetNotesHTML(QStringLiteral("Notes <a href=\"%1\">Plan</a>").arg(link));
    // A link that stands in no text. It has to come back in the contact's own list of such links,
    // next to those inside the field and the notes.
    c->NonTextLinks().AddNew()->SetLink(QStringLiteral("/home/user/plan.txt"));
    list->Store(false);
    // The rows belong to the card's file name on the server.
    const QString href = QStringLiteral("/remote.php/dav/addressbooks/lin.vcf");
    TCDContact card;
    card.SetHref(href);
    CopyContactToCard(*c, card, *mappings, *links);
    const QString text = card.GetVCardText();
    // The address itself must stay out of the card; only the rows in the link list can turn the
    // card's numbers back into addresses.
    EXPECT_FALSE(text.contains(link)) << text.toStdString();
    const int rows = links->Count();
    // Just a lower bound: the exact number of rows doesn't matter here, only that the second copy
    // below leaves it unchanged.
    EXPECT_GE(rows, 1);
    // Writing the card again rebuilds its rows instead of adding to them.
    CopyContactToCard(*c, card, *mappings, *links);
    EXPECT_EQ(links->Count(), rows);

    TCDContact down;
    down.SetVCardText(card.GetVCardText());
    // The same href as on the way up, because the rows are kept under it. It is set by hand on the
    // parsed card before the contact is filled.
    down.SetHref(href);
    TContact *back = list->AddNew();
    copyDown(down, *back);
    EXPECT_TRUE(back->GetFieldByIDHTML(account).contains(link))
        << back->GetFieldByIDHTML(account).toStdString();
    EXPECT_TRUE(back->NotesHTML().contains(link)) << back->NotesHTML().toStdString();
    QStringList nonText;
    for (int i = 0; i < back->NonTextLinks().Count(); ++i)
        nonText << back->NonTextLinks().Get(i)->Link();
    EXPECT_EQ(nonText, QStringList{QStringLiteral("/home/user/plan.txt")});
}

TEST_F(CloudContactCard, RemindersKeepQuotesAndNeverTakeAProgramFromTheServer)
{
    const qint32 wedding = customField(QStringLiteral("Wedding"), ftDate, 5004);
    // Gives Birthday the server id 15 that its reminder line uses; the wedding field already has
    // 5004 from its definition.
    mapBuiltIn(cf::Birthday);
    TContact *c = list->AddNew();
    c->SetFieldByID(cf::FirstName, QStringLiteral("Rita"));
    c->SetFieldByID(cf::Birthday, ContactDateToText(qrvl::EncodeDate(1970, 6, 10)));
    c->SetFieldByID(wedding, ContactDateToText(qrvl::EncodeDate(2001, 9, 15)));
    // The contact is saved first, since the reminders are written to the database on their own and
    // refer to it by its item id.
    list->Store(false);
    // The semicolon also separates the values of the reminder property, and the quotes are what
    // protects it, so this text breaks if either is handled carelessly.
    const QString message = QStringLiteral("Say \"hi\"; bring flowers");
    for (qint32 field : {qint32(cf::Birthday), wedding})
        storeReminder(*c, field, message, QStringLiteral("/usr/bin/true"), QStringLiteral("/tmp/bell.wav"));
    TCDContact card;
    CopyContactToCard(*c, card, *mappings, *links);
    const QString text = card.GetVCardText();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-REMINDER.15:3;2;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-REMINDER.5004:3;2;"))) << text.toStdString();

    struct Case
    {
        const char *What;
        QString Reminder; // empty: the card as written
        bool SameContact; // down into the contact that has the reminder
        QString Message, Program, Sound;
    };
    // The values stand in the order given to Store: 3, sound type, sound file, message type, text,
    // program. In the third row the server's text "Hello" is taken, but its sound file and program
    // are not: the contact keeps /tmp/bell.wav and /usr/bin/true. A new contact has nothing of its
    // own to keep, so both are empty there.
    const Case cases[] = {
        {"a new contact takes no program and no sound file", QString(), false, message, QString(), QString()},
        {"the same program and sound file stay", QString(), true, message, QStringLiteral("/usr/bin/true"),
         QStringLiteral("/tmp/bell.wav")},
        {"another program from the server is not taken",
         QStringLiteral("X-QRVL-REMINDER.15:3;2;/tmp/evil.wav;1;Hello;/bin/evil"), true,
         QStringLiteral("Hello"), QStringLiteral("/usr/bin/true"), QStringLiteral("/tmp/bell.wav")},
        {"unquoted values read as they stand", QStringLiteral("X-QRVL-REMINDER.15:3;2;;1;Ring her;"), false,
         QStringLiteral("Ring her"), QString(), QString()},
    };
    for (const Case &k : cases) {
        QString down = text;
        if (!k.Reminder.isEmpty()) {
            // Only the birthday line is exchanged; the wedding reminder and the rest of the card
            // stay as written.
            QStringList lines = text.split(QStringLiteral("\r\n"));
            for (QString &line : lines)
                if (line.startsWith(QStringLiteral("X-QRVL-REMINDER.15:")))
                    line = k.Reminder;
            down = lines.join(QStringLiteral("\r\n"));
        }
        TCDContact in;
        in.SetVCardText(down);
        TContact *target = k.SameContact ? c : list->AddNew();
        copyDown(in, *target);
        // Loaded from the database, not taken from the contact in memory, so this also shows that
        // the copy saved the reminder. A time of 0 would mean that there is none.
        TContFieldReminder r(*fresh, target->idItem(), cf::Birthday);
        r.Load();
        EXPECT_NE(r.Time(), 0) << k.What;
        EXPECT_EQ(r.MessageText(), k.Message) << k.What;
        EXPECT_EQ(r.RunProgram(), k.Program) << k.What;
        EXPECT_EQ(r.SoundFile(), k.Sound) << k.What;
        if (k.Reminder.isEmpty()) {
            TContFieldReminder w(*fresh, target->idItem(), wedding);
            w.Load();
            EXPECT_EQ(w.MessageText(), message) << k.What;
        }
    }

    // Another program may put the reminder before the date it counts from.
    TContact *early =
        fromText({QStringLiteral("N:;Eve;;;"), QStringLiteral("X-QRVL-REMINDER.5004:2;0;;0;Soon;"),
                  QStringLiteral("X-QRVL.5004:") + ContactDateToText(qrvl::EncodeDate(2001, 9, 15))});
    TContFieldReminder first(*fresh, early->idItem(), wedding);
    first.Load();
    EXPECT_NE(first.Time(), 0);
    EXPECT_EQ(first.MessageText(), u"Soon");

    // A card without the property leaves the local reminder; one removed locally leaves the card.
    TCDContact bare;
    // The birthday is the same day as before and only the reminder property is missing, so a lost
    // reminder could not be put down to a changed date.
    bare.SetVCardText(VCard30Text({QStringLiteral("N:;Rita;;;"), QStringLiteral("BDAY:1970-06-10")}));
    copyDown(bare, *c);
    TContFieldReminder kept(*fresh, c->idItem(), cf::Birthday);
    kept.Load();
    EXPECT_NE(kept.Time(), 0);
    fresh->StartTransaction(1);
    TContFieldReminder none(*fresh, c->idItem(), cf::Birthday);
    // A time of zero stands for no reminder, so storing it takes the birthday's reminder away. The
    // card still has the line from the first upload, and the next copy must remove that line and
    // keep the one for 5004.
    none.SetTime(0);
    none.SetModified(true);
    none.Store(0, true, true);
    fresh->CommitTransaction(1);
    CopyContactToCard(*c, card, *mappings, *links);
    EXPECT_FALSE(card.GetVCardText().contains(QStringLiteral("X-QRVL-REMINDER.15:")));
    EXPECT_TRUE(card.GetVCardText().contains(QStringLiteral("X-QRVL-REMINDER.5004:")));
}

TEST_F(CloudContactCard, PicturesGoUpInTheirFormatAndComeDownOnlyAsBytes)
{
    struct Case
    {
        const char *Format;
        const char *Type;
    };
    for (const Case &k :
         {Case{"PNG", "PNG"}, Case{"JPEG", "JPEG"}, Case{"BMP", "BMP"}, Case{"GIF", "JPEG"}}) {
        // Qt writes no GIF: a 1x1 one by hand.
        const QByteArray picture =
            QByteArray(k.Format) == "GIF"
                ? QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")
                : samplePicture(k.Format, 6, 5);
        ASSERT_FALSE(picture.isEmpty()) << k.Format;
        TContact *c = list->AddNew();
        c->SetFieldByID(cf::FirstName, QStringLiteral("Pic"));
        c->SetPicture(picture);
        QString text;
        TContact *back = throughCard(*c, &text);
        // The type in the card is only a name: a GIF is announced as JPEG, yet its bytes go up and
        // come back unchanged.
        EXPECT_TRUE(text.contains(QStringLiteral("TYPE=%1").arg(QLatin1String(k.Type)))) << k.Format;
        EXPECT_EQ(back->Picture(), picture) << k.Format;
    }

    TContact *c = list->AddNew();
    c->SetPicture(samplePng());
    // One contact goes through all rows, so their order counts: the first two must leave its
    // picture alone, and the last, a card without a photo, removes it. A photo given as an address
    // is passed over silently, while bytes that are no picture are logged.
    const struct
    {
        const char *Line;
        bool Kept;
        bool Logged;
    } downs[] = {
        {"PHOTO;VALUE=uri:http://127.0.0.1:9/p.png", true, false},
        {"PHOTO;ENCODING=b;TYPE=PNG:AAECAwQ=", true, true},
        {"NOTE:no photo", false, false},
    };
    for (const auto &d : downs) {
        // Without this the error logged for the second row would still be there when the third is
        // checked.
        log.clear();
        TCDContact card;
        card.SetVCardText(VCard30Text({QLatin1String(d.Line)}));
        copyDown(card, *c);
        EXPECT_EQ(c->HasPicture(), d.Kept) << d.Line;
        if (d.Kept)
            EXPECT_EQ(c->Picture(), samplePng()) << d.Line;
        EXPECT_EQ(log.contains(QStringLiteral("SetPictureError")), d.Logged) << d.Line;
    }
    TCDContact card;
    card.SetVCardText(VCard30Text({QStringLiteral("PHOTO;ENCODING=b;TYPE=PNG:AAECAwQ=")}));
    // The last row above left the contact without a picture, so the copy has to remove the PHOTO
    // the card came with.
    CopyContactToCard(*c, card, *mappings, *links);
    EXPECT_FALSE(card.GetVCardText().contains(QStringLiteral("PHOTO"))) << "no picture: no PHOTO";
}

TEST_F(CloudContactCard, SameContactAndGroupCards)
{
    TContact *c = list->AddNew();
    c->SetFieldByID(cf::FirstName, QStringLiteral("Ann"));
    c->SetFieldByID(cf::LastName, QStringLiteral("Lee"));
    c->SetFieldByID(cf::Company, QStringLiteral("Acme"));
    const struct
    {
        // A bar separates the lines of a card, which keeps each row in one literal.
        const char *Lines;
        bool Same;
        bool Group;
    } cases[] = {
        {"N:Lee;Ann;;;|ORG:Acme", true, false},
        {"N:lee;Ann;;;|ORG:Acme", false, false},
        {"N:Lee;Ann;;;", false, false},
        {"N:Lee;Ann;;;|ORG:Acme;Sales", true, false},
        {"FN:Friends|X-ADDRESSBOOKSERVER-KIND: group ", false, true},
        {"FN:Friends|x-addressbookserver-kind:group", false, true},
        {"FN:Friends|X-ADDRESSBOOKSERVER-KIND:Group", false, false},
        {"FN:Friends|X-ADDRESSBOOKSERVER-KIND:individual", false, false},
    };
    // Names compare exactly, so "lee" is not "Lee", and a missing company differs from "Acme", but
    // a department after the company is ignored. For groups the property name may have any case
    // and blanks around the value are dropped, while "Group" with a capital is no group.
    for (const auto &k : cases) {
        TCDContact card;
        card.SetVCardText(VCard30Text(QString::fromLatin1(k.Lines).split(u'|')));
        EXPECT_EQ(SameContact(card, *c), k.Same) << k.Lines;
        EXPECT_EQ(IsGroupCard(card), k.Group) << k.Lines;
    }
}

TEST_F(CloudContactCard, ForeignCardKeepsItsLinesAndVobjectReadsOurs)
{
    QFile file(qrvltest::sourceDir() + QStringLiteral("/tests/fixtures/vcard/vobject_cards.vcf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(file.readAll());
    // Cuts the first card out of the file; 9 is the length of END:VCARD.
    const QString first = all.left(all.indexOf(QStringLiteral("END:VCARD")) + 9) + QStringLiteral("\r\n");
    TCDContact card;
    card.SetVCardText(first);
    // The card as our own writer puts it out, not the text of the file. Comparing it with the
    // later output leaves out differences that come from writing alone.
    const QString before = card.GetVCardText();
    TContact *c = list->AddNew();
    copyDown(card, *c);
    EXPECT_EQ(c->GetFieldByID(cf::FirstName), u"Jürgen");
    EXPECT_EQ(c->GetFieldByID(cf::BusinessPhone), u"+49 30 1234567");
    EXPECT_EQ(c->GetFieldByID(cf::MobilePhone), u"+49 170 7654321");
    EXPECT_EQ(c->GetFieldByID(cf::BusinessCity), u"Berlin");
    // The sample's photo bytes are no picture: logged, and the contact has none.
    EXPECT_FALSE(c->HasPicture());
    EXPECT_TRUE(log.contains(QStringLiteral("SetPictureError")));
    // Copies back into the card that was read, not into an empty one; that is how lines the
    // contact knows nothing about can survive.
    CopyContactToCard(*c, card, *mappings, *links);
    const QString after = card.GetVCardText();
    // Every line of the other program's card is still there, unchanged, apart from the photo,
    // whose bytes are no picture (the contact has none, so the card loses it), and the note, which
    // is written again in our escaping with the same text.
    for (const QString &line : before.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("PHOTO")) && !line.startsWith(QStringLiteral("NOTE")) &&
            !line.startsWith(u' '))
            EXPECT_TRUE(after.contains(line)) << line.toStdString() << "\n" << after.toStdString();
    TCDContact reread;
    reread.SetVCardText(after);
    TContact *again = list->AddNew();
    copyDown(reread, *again);
    // The note was left out of the line comparison, so its text is checked by reading the
    // rewritten card into another contact.
    EXPECT_EQ(again->GetFieldByID(ContactNotesFieldID), c->GetFieldByID(ContactNotesFieldID));
    EXPECT_EQ(c->GetFieldByID(ContactNotesFieldID),
              u"First line\r\nsecond line, with a comma; and a semicolon");

    // What we write, python3-vobject reads.
    TContact *ours = list->AddNew();
    for (qint32 id : CardFieldIds)
        ours->SetFieldByID(id, sampleFieldValue(id));
    ours->SetPicture(samplePng());
    TCDContact up;
    CopyContactToCard(*ours, up, *mappings, *links);
    // The name is joined from fields 1 and 2 with a space between them.
    EXPECT_EQ(up.FormattedName, QStringLiteral("v1 text v2 text")) << "a card without FN is never stored";
    const QString path = writeFile(QStringLiteral("ours.vcf"), up.GetVCardText().toUtf8());
    bool skipped = false;
    const QMultiMap<QString, QString> seen = readWithVobject(path, skipped);
    // The checks that need no Python stand above this point, so they run on a machine without the
    // module too.
    if (skipped)
        GTEST_SKIP() << "python3-vobject is not installed";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-MAIDENNAME")), sampleFieldValue(17));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-LINKEDIN")), sampleFieldValue(63));
    EXPECT_EQ(seen.value(QStringLiteral("NICKNAME")), sampleFieldValue(19));
    // The expected value is the whole day number of the date, since the property holds a number
    // and not the date's text.
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-ANNIVERSARY")),
              QString::number(qint64(TextToContactDate(sampleFieldValue(60)))));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL.URL")), sampleFieldValue(14));
    // Fields 50 and 58 both use this label, so two entries must arrive; a single one would mean
    // that one field replaced the other.
    EXPECT_EQ(seen.values(QStringLiteral("X-QRVL-OTHER.TEL")).size(), 2);
    // The contact's line break is a carriage return with a line feed, but an escaped break in a
    // vCard is read as a line feed alone.
    EXPECT_EQ(seen.value(QStringLiteral("NOTE")),
              QString(sampleFieldValue(99)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(QByteArray::fromBase64(seen.value(QStringLiteral("PHOTO")).toLatin1()), samplePng());
}

} // namespace
