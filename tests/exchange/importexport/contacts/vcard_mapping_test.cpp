// The field mapping between contacts and vCards, through the card text and back, on a real database.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/vcard/vcard.h"
#include "exchange/importexport/contacts/vcard_mapping.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/reminders.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every standard field the mapping carries.
const qint32 MappedFields[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22,
                               23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                               43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 99};

QString sampleValue(qint32 id)
{
    switch (id) {
    case 5:
    case 18:
    case 25:
    case 49:
        return QStringLiteral("f%1@example.com").arg(id);
    case 15:
        return ContactDateToText(qrvl::EncodeDate(1975, 4, 23));
    case 99:
        return QStringLiteral("Line one, with a comma\r\nline two; with a semicolon");
    default:
        return QStringLiteral("v%1 text").arg(id);
    }
}

class VCardMapping : public ContactsTest
{
protected:
    // The contact written as card text and read back into a new contact of the same list.
    TContact *roundTrip(TContact &source, TContactList &list, QString *text = nullptr)
    {
        TCDContact out;
        ContactToVCard(source, out, stUnknown);
        const QString cardText = out.GetVCardText();
        if (text)
            *text = cardText;
        TCDContact in;
        in.SetVCardText(cardText);
        TContact *target = list.AddNew();
        VCardToContact(in, *target, nullptr, stUnknown);
        return target;
    }
    TContact *fromText(TContactList &list, const QString &cardText, TSyncType sync = stUnknown)
    {
        TCDContact in;
        in.SetVCardText(cardText);
        TContact *target = list.AddNew();
        VCardToContact(in, *target, nullptr, sync);
        return target;
    }
};

TEST_F(VCardMapping, EveryMappedFieldSurvivesTheCardText)
{
    auto list = contacts();
    TContact *c = list->AddNew();
    for (qint32 id : MappedFields)
        c->SetFieldByID(id, sampleValue(id));
    TContact *back = roundTrip(*c, *list);
    for (qint32 id : MappedFields)
        EXPECT_EQ(back->GetFieldByID(id), sampleValue(id)) << "field " << id;
}

// Each field alone must land in itself and nowhere else: slots of different fields share types
// (the other URL and the program's own URLs, the home e-mail and the mobile one, the other phone
// and the other fax), and a slot left empty must neither take nor remove another field's entry.
TEST_F(VCardMapping, EachFieldAloneLandsOnlyInItself)
{
    auto list = contacts();
    for (qint32 id : MappedFields) {
        TContact *c = list->AddNew();
        c->SetFieldByID(id, sampleValue(id));
        QString text;
        TContact *back = roundTrip(*c, *list, &text);
        for (qint32 other : MappedFields)
            EXPECT_EQ(back->GetFieldByID(other), other == id ? sampleValue(id) : QString())
                << "set field " << id << ", read field " << other << "\n"
                << text.toStdString();
    }
}

TEST_F(VCardMapping, CardsOfOtherProgramsFillTheSlotsTheirTypesName)
{
    auto list = contacts();
    struct Case
    {
        const char *lines;
        qint32 field;
        const char *expected;
    } cases[] = {
        // FN alone gives no names.
        {"FN:Ann Lee", 1, ""},
        {"FN:Ann Lee", 2, ""},
        // A phone carrying a group is not found by a typed slot; an e-mail with a group is.
        {"item1.TEL;TYPE=CELL:111", 3, ""},
        {"item1.EMAIL;TYPE=INTERNET,HOME:a@b.example", 5, "a@b.example"},
        {"item2.URL;TYPE=WORK:https://w.example", 26, "https://w.example"},
        // The home e-mail before any INTERNET one; without it the first INTERNET one.
        {"EMAIL;TYPE=INTERNET:first@x.example\r\nEMAIL;TYPE=HOME:home@x.example", 5, "home@x.example"},
        {"EMAIL;TYPE=INTERNET:first@x.example\r\nEMAIL;TYPE=WORK:w@x.example", 5, "first@x.example"},
        // Field 32: the CELL,WORK phone; else the second work phone that is no fax; else empty.
        {"TEL;TYPE=WORK:1\r\nTEL;TYPE=CELL,WORK:2\r\nTEL;TYPE=WORK:3", 32, "2"},
        {"TEL;TYPE=WORK:1\r\nTEL;TYPE=WORK,FAX:2\r\nTEL;TYPE=WORK:3", 32, "3"},
        {"TEL;TYPE=WORK:1", 32, ""},
        {"TEL;TYPE=CELL:5\r\nTEL;TYPE=CELL,WORK:6", 3, "5"},
        {"TEL;TYPE=CELL,IPHONE:5", 3, ""},
        {"TEL;TYPE=HOME,FAX:7", 38, "7"},
        {"TEL;TYPE=HOME,FAX:7", 4, ""},
        // The other address by type, else the program's own group.
        {"X-QRVL-OTHER.ADR:;;Side St;Town;;;", 44, "Side St"},
        {"ADR;TYPE=OTHER:;;Main St;;;;\r\nX-QRVL-OTHER.ADR:;;Side St;;;;", 44, "Main St"},
        // "\;" of other writers is a plain ";" in the contact.
        {"NOTE:a\\; b", 99, "a; b"},
        {"ORG:Acme;Research;Lab", 37, "Research,Lab"},
        {"IMPP;X-SERVICE-TYPE=skype:skype:ann.lee", 36, "ann.lee"},
        {"BDAY:19750423", 15, ""}, // filled below: the date in the program's short form
    };
    for (const Case &k : cases) {
        const QString text =
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n%1\r\nEND:VCARD\r\n").arg(QLatin1String(k.lines));
        TContact *c = fromText(*list, text);
        const QString expected =
            k.field == 15 ? ContactDateToText(qrvl::EncodeDate(1975, 4, 23)) : QString::fromUtf8(k.expected);
        EXPECT_EQ(c->GetFieldByID(k.field), expected) << k.lines << " field " << k.field;
    }
}

TEST_F(VCardMapping, WriteRuleOfTheSlots)
{
    TCDContact card;
    card.SetVCardText(
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=CELL:1\r\nitem1.TEL;TYPE=CELL:2\r\n"
                       "TEL;TYPE=CELL:3\r\nX-QRVL-RADIO.TEL;TYPE=CELL:4\r\nitem1.X-ABLABEL:Mine\r\n"
                       "END:VCARD\r\n"));
    // A value: the first ungrouped match takes it, the later matches go (whatever their group,
    // except the program's own groups, which other slots carry), with their labels.
    SetVCardPhone(card, VCardPhone::CELL, 0, QStringLiteral("9"));
    ASSERT_EQ(card.GetPhoneNumberCount(), 2);
    EXPECT_EQ(card.GetPhoneNumber(0)->Number, u"9");
    EXPECT_EQ(card.GetPhoneNumber(1)->Group, u"X-QRVL-RADIO");
    EXPECT_EQ(card.FindOtherField(QStringLiteral("X-ABLABEL")), nullptr);
    // An empty value removes the ungrouped matches only.
    SetVCardPhone(card, VCardPhone::CELL, 0, QString());
    ASSERT_EQ(card.GetPhoneNumberCount(), 1);
    EXPECT_EQ(card.GetPhoneNumber(0)->Group, u"X-QRVL-RADIO");
    // New entries: a phone gets the included types, an e-mail by group INTERNET and the group, a
    // URL by group OTHER and the group.
    SetVCardPhone(card, VCardPhone::WORK | VCardPhone::FAX, 0, QStringLiteral("5"));
    EXPECT_EQ(card.GetPhoneNumber(1)->Types, VCardPhone::WORK | VCardPhone::FAX);
    SetVCardGroupEMail(card, QStringLiteral("X-QRVL-MOBILE"), QStringLiteral("m@x.example"));
    EXPECT_EQ(card.GetEMailAddress(0)->Types, VCardEMail::INTERNET);
    EXPECT_EQ(card.GetEMailAddress(0)->Group, u"X-QRVL-MOBILE");
    SetVCardGroupURL(card, QStringLiteral("X-QRVL-FTP"), QStringLiteral("ftp://x"));
    EXPECT_EQ(card.GetURL(0)->Kind, VCardURLKind::OTHER);
    SetVCardIM(card, QStringLiteral("jabber"), QStringLiteral("ann@jabber.example"));
    EXPECT_EQ(FindVCardIM(card, QStringLiteral("jabber")), u"ann@jabber.example");
    SetVCardIM(card, QStringLiteral("jabber"), QString());
    EXPECT_EQ(card.GetIMCount(), 0);
}

TEST_F(VCardMapping, FlagsAndPicture)
{
    auto list = contacts();
    TContact *c = list->AddNew();
    c->SetFieldByID(ContactField::FirstName, QStringLiteral("Pia"));
    c->SetStatus(isPrivate);
    c->SetPicture(samplePng());
    QString text;
    TContact *back = roundTrip(*c, *list, &text);
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-PRIVATE:1")));
    EXPECT_FALSE(text.contains(QStringLiteral("X-QRVL-READONLY")));
    EXPECT_EQ(back->Status(), isPrivate);
    EXPECT_EQ(back->Picture(), samplePng());

    // No PHOTO removes the picture; without the flag the contact is public again.
    TCDContact plain;
    plain.SetVCardText(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Pia;;;\r\nEND:VCARD\r\n"));
    VCardToContact(plain, *back, nullptr, stUnknown);
    EXPECT_FALSE(back->HasPicture());
    EXPECT_EQ(back->Status(), isPublic);
    TCDContact none;
    ContactToVCard(*back, none, stUnknown);
    EXPECT_FALSE(none.GetVCardText().contains(QStringLiteral("PHOTO")));

    // A photo given by URL is never fetched and leaves the picture as it is; bytes that are no
    // picture are not taken.
    back->SetPicture(samplePng());
    for (const char *line :
         {"PHOTO;VALUE=uri:http://127.0.0.1:9/p.png", "PHOTO;ENCODING=b;TYPE=PNG:AAECAwQ="}) {
        TCDContact card;
        card.SetVCardText(
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n%1\r\nEND:VCARD\r\n").arg(QLatin1String(line)));
        VCardToContact(card, *back, nullptr, stUnknown);
        EXPECT_EQ(back->Picture(), samplePng()) << line;
    }
}

TEST_F(VCardMapping, UserDefinedFieldsTravelWithTheirNames)
{
    auto list = contacts();
    TContactFieldList &fields = list->Fields();
    const qint32 account = fields.Get(fields.AddField(QStringLiteral("Account no"), ftText))->idField();
    const qint32 pager = fields.Get(fields.AddField(QStringLiteral("Second pager"), ftPhone))->idField();
    const qint32 mail = fields.Get(fields.AddField(QStringLiteral("Club mail"), ftText))->idField();
    const qint32 empty = fields.Get(fields.AddField(QStringLiteral("Unused"), ftText))->idField();
    TContact *c = list->AddNew();
    c->SetFieldByID(ContactField::FirstName, QStringLiteral("Una"));
    c->SetFieldByID(account, QStringLiteral("AC-42; gold"));
    c->SetFieldByID(pager, QStringLiteral("+1 555 0177"));
    c->SetFieldByID(mail, QStringLiteral("una@club.example"));
    QString text;
    TContact *back = roundTrip(*c, *list, &text);
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-FIELD.%1:Account no").arg(account)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-%1.TEL:+1 555 0177").arg(pager))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-%1.EMAIL").arg(mail))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("FIELD.%1").arg(empty))) << "an empty field sends no name";
    EXPECT_EQ(back->GetFieldByID(account), u"AC-42; gold");
    EXPECT_EQ(back->GetFieldByID(pager), u"+1 555 0177");
    EXPECT_EQ(back->GetFieldByID(mail), u"una@club.example");

    // In another database the fields are found by name or made, with the source's types.
    TCDContact foreign;
    foreign.SetVCardText(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Una;;;\r\n"
                                        "X-QRVL.777:Chess\r\nX-QRVL-FIELD.777:Hobby\r\n"
                                        "X-QRVL-778.TEL:123\r\nX-QRVL-FIELD.778:Boat phone\r\n"
                                        "X-QRVL.779:lost without its name\r\nEND:VCARD\r\n"));
    TContact *imported = list->AddNew();
    VCardToContact(foreign, *imported, nullptr, stUnknown);
    const int hobby = fields.IndexOfFieldByName(QStringLiteral("Hobby"));
    ASSERT_GE(hobby, 0);
    EXPECT_EQ(imported->GetFieldByID(fields.Get(hobby)->idField()), u"Chess");
    const int boat = fields.IndexOfFieldByName(QStringLiteral("Boat phone"));
    ASSERT_GE(boat, 0);
    EXPECT_EQ(fields.Get(boat)->FieldType(), ftPhone);
    EXPECT_EQ(imported->GetFieldByID(fields.Get(boat)->idField()), u"123");

    // Exporting onto that card again drops the value whose field name is missing.
    TContact *una = list->AddNew();
    una->SetFieldByID(ContactField::FirstName, QStringLiteral("Una"));
    ContactToVCard(*una, foreign, stUnknown);
    // The value whose name resolves stays: its field exists here.
    EXPECT_FALSE(foreign.GetVCardText().contains(QStringLiteral("X-QRVL.779")));
    EXPECT_TRUE(foreign.GetVCardText().contains(QStringLiteral("X-QRVL.777")));

    // A user who may not edit field definitions gets no new fields; the values are dropped.
    ContactFieldsReadOnly = true;
    TCDContact third;
    third.SetVCardText(QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nX-QRVL.780:x\r\nX-QRVL-FIELD.780:Shoe size\r\nEND:VCARD\r\n"));
    VCardToContact(third, *list->AddNew(), nullptr, stUnknown);
    EXPECT_LT(fields.IndexOfFieldByName(QStringLiteral("Shoe size")), 0);
    ContactFieldsReadOnly = false;
    // A field id that is no number is a conversion error.
    TCDContact bad;
    bad.SetVCardText(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nX-QRVL.abc:x\r\nEND:VCARD\r\n"));
    EXPECT_THROW(VCardToContact(bad, *list->AddNew(), nullptr, stUnknown), EConvertError);
}

TEST_F(VCardMapping, DateFieldRemindersTravelAndAFileNeverSetsTheProgram)
{
    auto list = contacts();
    const qint32 wedding =
        list->Fields().Get(list->Fields().AddField(QStringLiteral("Wedding"), ftDate))->idField();
    TContact *c = list->AddNew();
    c->SetFieldByID(ContactField::FirstName, QStringLiteral("Rita"));
    c->SetFieldByID(ContactField::Birthday, ContactDateToText(qrvl::EncodeDate(1970, 6, 10)));
    c->SetFieldByID(wedding, ContactDateToText(qrvl::EncodeDate(2001, 9, 15)));
    list->Store(false);
    for (qint32 field : {qint32(15), wedding}) {
        TContFieldReminder r(*fresh, c->idItem(), field);
        r.SetTime(TextToContactDate(c->GetFieldByID(field)));
        r.SetSoundType(2);
        r.SetSoundFile(QStringLiteral("/tmp/bell.wav"));
        r.SetMessageType(1);
        r.SetMessageText(QStringLiteral("Say \"hi\"; bring flowers"));
        r.SetRunProgram(QStringLiteral("/usr/bin/true"));
        r.Store(3, false, false);
    }
    TCDContact card;
    ContactToVCard(*c, card, stUnknown);
    const QString text = card.GetVCardText();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-REMINDER.15:3;2;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X-QRVL-REMINDER.%1:3;2;").arg(wedding))) << text.toStdString();

    auto readBack = [&](TSyncType sync) {
        auto other = contacts();
        TCDContact in;
        in.SetVCardText(text);
        TContact *imported = other->AddNew();
        fresh->StartTransaction(1);
        VCardToContact(in, *imported, nullptr, sync);
        other->Store(true);
        fresh->CommitTransaction(1);
        return imported->idItem();
    };
    for (TSyncType sync : {stUnknown, stCardDav}) {
        const qint64 id = readBack(sync);
        for (qint32 field : {qint32(15), wedding}) {
            TContFieldReminder r(*fresh, id, field);
            r.Load();
            EXPECT_NE(r.Time(), 0) << field;
            EXPECT_EQ(r.SoundType(), 2);
            EXPECT_EQ(r.SoundFile(), u"/tmp/bell.wav");
            EXPECT_EQ(r.MessageText(), u"Say \"hi\"; bring flowers");
            EXPECT_EQ(r.RunProgram(), sync == stUnknown ? QString() : QStringLiteral("/usr/bin/true"))
                << "sync type " << sync;
        }
    }

    // Fewer than six values delete the field's reminder rows.
    TCDContact shortEntry;
    shortEntry.SetVCardText(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Rita;;;\r\nBDAY:19700610\r\n"
                                           "X-QRVL-REMINDER.15:3;2\r\nEND:VCARD\r\n"));
    fresh->StartTransaction(1);
    VCardToContact(shortEntry, *c, nullptr, stUnknown);
    fresh->CommitTransaction(1);
    TContFieldReminder gone(*fresh, c->idItem(), 15);
    gone.Load();
    EXPECT_EQ(gone.Time(), 0);

    // Without a reminder nothing is written for the field (the colon ends the name: the random id
    // of the other date field may begin with "15").
    TCDContact again;
    ContactToVCard(*c, again, stUnknown);
    EXPECT_FALSE(again.GetVCardText().contains(QStringLiteral("X-QRVL-REMINDER.15:")));
}

TEST_F(VCardMapping, ReminderValuesSplitAsTheyWereJoined)
{
    const QStringList cases[] = {
        {"3", "1", "", "0", "", ""},
        {"0", "2", "C:\\a b.wav", "1", "Say \"hi\"; now", "prog;x"},
        {"10", "0", "\"", ";", "; ;", " lead"},
    };
    for (const QStringList &values : cases)
        EXPECT_EQ(SplitReminderValues(JoinReminderValues(values)), values)
            << JoinReminderValues(values).toStdString();
}

// Another reader's opinion of what we write: python3-vobject parses our card, and every
// X-QRVL entry and standard value comes out as we meant it.
TEST_F(VCardMapping, VobjectReadsEveryEntryWeWrite)
{
    auto list = contacts();
    const qint32 account =
        list->Fields().Get(list->Fields().AddField(QStringLiteral("Account, no"), ftText))->idField();
    TContact *c = list->AddNew();
    for (qint32 id : MappedFields)
        c->SetFieldByID(id, sampleValue(id));
    c->SetFieldByID(account, QStringLiteral("AC\\42"));
    c->SetStatus(isPrivate);
    c->SetStatusReadOnly(true);
    c->SetPicture(samplePng());
    list->Store(false);
    TContFieldReminder r(*fresh, c->idItem(), 15);
    r.SetTime(TextToContactDate(c->GetFieldByID(ContactField::Birthday)));
    r.SetMessageText(QStringLiteral("Ring, then \"sing\""));
    r.Store(7, false, false);
    TCDContact card;
    ContactToVCard(*c, card, stUnknown);
    const QString path = writeFile(QStringLiteral("ours.vcf"), card.GetVCardText().toUtf8());

    bool skipped = false;
    const QMultiMap<QString, QString> seen = readWithVobject(path, skipped);
    if (skipped)
        GTEST_SKIP() << "python3-vobject is not installed";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-MAIDENNAME")), sampleValue(17));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-OFFICELOCATION")), sampleValue(43));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-PRIVATE")), u"1");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-READONLY")), u"1");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL.%1").arg(account)), u"AC\\42");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-FIELD.%1").arg(account)), u"Account, no");
    EXPECT_EQ(SplitReminderValues(seen.value(QStringLiteral("X-QRVL-REMINDER.15"))).value(4),
              u"Ring, then \"sing\"");
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL.URL")), sampleValue(14));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-MOBILE.EMAIL")), sampleValue(18));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-RADIO.TEL")), sampleValue(40));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-HOME2.TEL")), sampleValue(41));
    EXPECT_EQ(seen.values(QStringLiteral("X-QRVL-OTHER.TEL")).size(), 2);
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-FTP.URL")), sampleValue(53));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-BLOG.URL")), sampleValue(54));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-PROFILE.URL")), sampleValue(55));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-COMPANY.TEL")), sampleValue(56));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-PRIMARY.TEL")), sampleValue(57));
    EXPECT_EQ(seen.value(QStringLiteral("X-QRVL-ASSISTANT.TEL")), sampleValue(59));
    EXPECT_EQ(seen.value(QStringLiteral("NOTE")),
              sampleValue(99).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(seen.value(QStringLiteral("FN")), sampleValue(1) + u' ' + sampleValue(2));
    EXPECT_EQ(seen.value(QStringLiteral("PHOTO")), QString::fromLatin1(samplePng().toBase64()));
}

} // namespace
