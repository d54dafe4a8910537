/*
 * Checks TCDContact against card files and against python3-vobject, an independent reader and
 * writer of vCards. Cards go both ways: text from elsewhere is read into a contact and compared
 * field by field, and text from GetVCardText is read again by SetVCardText or by a Python script
 * that prints what it saw as JSON. Comparing with a second program matters because a mistake made
 * alike in reading and writing would cancel out in a round trip of our own.
 */
#include "app/vcard/vcard.h"

#include "app/core/datetime.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Lets gtest print a QString as readable text when a comparison fails. It must stay in the global
// namespace, where QString lives, because gtest finds it by argument-dependent lookup; inside the
// unnamed namespace below it would be ignored.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A file that can't be opened is recorded as a failure and read as empty text; ASSERT isn't
// possible in a function returning a value.
QString readFixture(const QString &name)
{
    QFile f(QStringLiteral(QRVL_FIXTURES_DIR "/vcard/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The cards of a file, each from its BEGIN line on.
QStringList cardsOf(const QString &text)
{
    // Lines ahead of the first BEGIN are dropped, since there is no card yet to take them. The
    // split removes the line ends and each line gets its own back, so folded lines stay folded. A
    // text ending in a line break yields one last empty piece, which leaves a blank line after the
    // last card.
    QStringList cards;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("BEGIN:VCARD"), Qt::CaseInsensitive))
            cards << QString();
        if (!cards.isEmpty())
            cards.last() += line + QStringLiteral("\r\n");
    }
    return cards;
}

// 4 × 256 = 1024 bytes in which each byte value occurs, including zero, CR and LF, so damage by
// text handling shows up. The photo in vobject_cards.vcf holds the same bytes; changing this
// function means changing that file.
QByteArray fixturePhoto()
{
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
    return bytes;
}

// Used for the card as delivered and again for our rewritten version, so both must satisfy the
// same list. A failed ASSERT in here leaves only this helper, and the calling test goes on.
void expectFirstVobjectCard(const TCDContact &c)
{
    EXPECT_EQ(c.UID, "vobj-1");
    EXPECT_EQ(c.FamilyName, QString::fromUtf8("M\u00fcller"));
    EXPECT_EQ(c.GivenName, QString::fromUtf8("J\u00fcrgen"));
    EXPECT_EQ(c.AdditionalNames, "Karl");
    EXPECT_EQ(c.FormattedName, QString::fromUtf8("J\u00fcrgen M\u00fcller"));
    EXPECT_EQ(c.Organization, "Acme, Inc.");
    EXPECT_EQ(c.OrgUnits, "Research");
    EXPECT_EQ(c.Title, "Chief Tester");
    EXPECT_DOUBLE_EQ(c.Birthday, qrvl::EncodeDate(1975, 4, 23));
    ASSERT_EQ(c.GetPhoneNumberCount(), 2);
    // Types is a set of bits, so one number can have several kinds: here 4 + 16 = 20, while the
    // second number has the single bit 64. The comparison is exact, and an extra bit fails too.
    EXPECT_EQ(c.GetPhoneNumber(0)->Types, (1u << 2) | (1u << 4));
    EXPECT_EQ(c.GetPhoneNumber(0)->Number, "+49 30 1234567");
    EXPECT_EQ(c.GetPhoneNumber(1)->Types, 1u << 6);
    ASSERT_EQ(c.GetEMailAddressCount(), 1);
    EXPECT_EQ(c.GetEMailAddress(0)->Address, "juergen@example.com");
    EXPECT_TRUE(c.GetEMailAddress(0)->Preferred);
    ASSERT_EQ(c.GetAddressCount(), 1);
    EXPECT_EQ(c.GetAddress(0)->Street, QString::fromUtf8("Hauptstra\u00dfe 1"));
    EXPECT_EQ(c.GetAddress(0)->Locality, "Berlin");
    EXPECT_EQ(c.GetAddress(0)->Country, "Germany");
    EXPECT_EQ(c.GetAddress(0)->Types, 1u << 5);
    ASSERT_EQ(c.GetURLCount(), 1);
    EXPECT_EQ(c.GetURL(0)->URL, "https://example.com/juergen");
    ASSERT_TRUE(c.Photo);
    EXPECT_EQ(c.Photo->Data, fixturePhoto());
    EXPECT_EQ(c.GetOtherValue("X-QRVL-CUSTOM"), "kept as it is");
    // A line break in a note is held as CR LF in memory, and the escapes before the comma and the
    // semicolon are gone.
    EXPECT_EQ(c.Note, "First line\r\nsecond line, with a comma; and a semicolon");
}

TEST(VCardFiles, CardsOfAnotherWriterRead)
{
    const QStringList cards = cardsOf(readFixture("vobject_cards.vcf"));
    ASSERT_EQ(cards.size(), 2);
    TCDContact first;
    first.SetVCardText(cards.at(0));
    expectFirstVobjectCard(first);

    TCDContact second;
    second.SetVCardText(cards.at(1));
    EXPECT_EQ(second.NickName, "Annie");
    EXPECT_EQ(second.Categories, "Friends,Tennis");
    // The same bit as 1u << 5, the only one set.
    EXPECT_EQ(second.GetEMailAddress(0)->Types, 32);
    // The fold falls inside the UTF-8 bytes of the dash; unfolding works on the decoded text.
    EXPECT_TRUE(second.Note.endsWith(QString::fromUtf8("on and on \u2014 with a dash")))
        << second.Note.toStdString();

    // Written by us and read again, nothing is lost.
    TCDContact again;
    // The first card goes through our writer and back, which covers the escaping, the folding and
    // the photo's encoding together.
    again.SetVCardText(first.GetVCardText());
    expectFirstVobjectCard(again);
}

TEST(VCardFiles, BrokenAndOldCards)
{
    TCDContact c;
    c.SetVCardText(readFixture("broken_cards.vcf"));
    EXPECT_EQ(c.FamilyName, QString::fromUtf8("M\u00fcller"));
    EXPECT_EQ(c.GivenName, QString::fromUtf8("J\u00fcrgen"));
    EXPECT_EQ(c.Note, "Zeile eins\r\nZeile zwei und drei");
    ASSERT_TRUE(c.Key);
    EXPECT_EQ(c.Key->Data, QByteArray("ab"));
    // The title follows the key in the card, so this shows that reading the key's data stopped
    // where it should and didn't swallow the next line.
    EXPECT_EQ(c.Title, "After the key");
    EXPECT_FALSE(c.Logo);
    EXPECT_EQ(c.GetOtherValue("X-UNKNOWN"), "kept");
    const QString written = c.GetVCardText();
    EXPECT_FALSE(written.contains("nameless"));
    // A property the class doesn't know is written back with its parameter, not just its value.
    EXPECT_TRUE(written.contains("X-UNKNOWN;FOO=bar:kept\r\n"));
    // Long lines are folded with CR LF and a space at places that depend on their length, so the
    // folds are removed before searching. That is done on a copy, because remove() changes the
    // string it is called on. The note's line break must appear as =0D=0A.
    EXPECT_TRUE(QString(written).remove("\r\n ").contains(QStringLiteral(
        "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zeile eins=0D=0AZeile zwei und drei\r\n")))
        << written.toStdString();
    TCDContact again;
    again.SetVCardText(written);
    EXPECT_EQ(again.Note, c.Note);
    EXPECT_EQ(again.FamilyName, c.FamilyName);
}

// Our card as the other writer's reader sees it: every field a reader of another program meets.
TEST(VCardFiles, OurCardReadByVobject)
{
    if (!QFile::exists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    TCDContact c;
    c.FormattedName = QString::fromUtf8("\u00c5sa \u00d6berg");
    c.FamilyName = QString::fromUtf8("\u00d6berg");
    c.GivenName = QString::fromUtf8("\u00c5sa");
    c.Organization = "Firm";
    // The comma separates two units. In the card they become components of their own after the
    // company name, which is why the other reader is expected to see three entries: Firm, Dept,
    // Team.
    c.OrgUnits = "Dept,Team";
    // The 120 letters make the line long enough to need folding, and the dash takes several bytes
    // in UTF-8. The other reader must put both back together to get the same note.
    c.Note = QString::fromUtf8("Two lines\nand a comma, too \u2014 ") + QString(120, u'n');
    c.Birthday = qrvl::EncodeDate(2001, 12, 24);
    TVCardPhoneNumber *p = c.AddPhoneNumber();
    p->Types = (1u << 2) | (1u << 6);
    p->Number = "+1 555 0100";
    c.AddEMailAddress()->Address = "asa@example.se";
    // The contact takes over the photo object, which is also given a pointer to the contact; the
    // fields are filled in afterwards through c.Photo.
    c.SetPhoto(std::make_unique<TVCardEmbeddedObject>(&c));
    c.Photo->ContentType = "PNG";
    c.Photo->Data = fixturePhoto();
    c.SetOtherValue("X-QRVL-REMINDER", "1;2;3;4;5");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("ours.vcf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.GetVCardText().toUtf8());
    // Closing flushes the buffered text to disk. The script opens the file by name and might
    // otherwise find it incomplete.
    file.close();

    static const char script[] = R"(
import base64, json, sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps({
  'fn': c.fn.value, 'family': c.n.value.family, 'given': c.n.value.given,
  'org': c.org.value, 'note': c.note.value, 'bday': c.bday.value,
  'tel': c.tel.value, 'teltypes': sorted(t.lower() for t in c.tel.params['TYPE']),
  'email': c.email.value, 'photo': base64.b64encode(c.photo.value).decode(),
  'reminder': c.contents['x-qrvl-reminder'][0].value}))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, file.fileName()});
    ASSERT_TRUE(python.waitForFinished(60000));
    // A missing vobject module isn't a fault of our card, so the test is skipped. Any other error
    // of the script falls through to the ASSERT below.
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named 'vobject'"))
        GTEST_SKIP() << "python3-vobject is not installed";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject seen = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(seen["fn"].toString(), c.FormattedName);
    EXPECT_EQ(seen["family"].toString(), c.FamilyName);
    EXPECT_EQ(seen["given"].toString(), c.GivenName);
    EXPECT_EQ(seen["org"].toArray(), QJsonArray({"Firm", "Dept", "Team"}));
    EXPECT_EQ(seen["note"].toString(), c.Note);
    EXPECT_EQ(seen["bday"].toString(), "2001-12-24");
    EXPECT_EQ(seen["tel"].toString(), "+1 555 0100");
    // The script lowercases and sorts the types, so neither their case nor their order in our card
    // matters.
    EXPECT_EQ(seen["teltypes"].toArray(), QJsonArray({"cell", "work"}));
    EXPECT_EQ(seen["email"].toString(), "asa@example.se");
    EXPECT_EQ(QByteArray::fromBase64(seen["photo"].toString().toLatin1()), fixturePhoto());
    EXPECT_EQ(seen["reminder"].toString(), "1;2;3;4;5");
}

// A ";" inside one value of a structured line (a company name, a street) is escaped by either
// writer; read, it stays in its value instead of starting the next one.
TEST(VCardFiles, SemicolonsInsideAValueTravelBothWays)
{
    if (!QFile::exists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString theirs = dir.filePath("theirs.vcf"), ours = dir.filePath("ours.vcf");
    // One script with two modes: "write" creates a card with a semicolon inside the company name,
    // the street and the note, and the other mode prints those values of a given card as JSON.
    static const char script[] = R"(
import json, sys, vobject
if sys.argv[1] == 'write':
    c = vobject.vCard()
    c.add('n').value = vobject.vcard.Name(family='Doe', given='Jo')
    c.add('fn').value = 'Jo Doe'
    c.add('org').value = ['Acme; Inc.', 'Sales']
    c.add('adr').value = vobject.vcard.Address(street='Main St; Apt 4', city='Springfield')
    c.add('note').value = 'one; two'
    open(sys.argv[2], 'w', encoding='utf-8').write(c.serialize())
else:
    c = vobject.readOne(open(sys.argv[2], encoding='utf-8').read())
    print(json.dumps({'org': c.org.value, 'street': c.adr.value.street, 'city': c.adr.value.city,
                      'note': c.note.value}))
)";
    // Runs the script in the given mode and returns what it printed. A failed run is recorded but
    // doesn't stop the test, as ASSERT can't be used in a lambda that returns a value.
    auto python = [&](const QString &mode, const QString &file) {
        QProcess p;
        p.start("/usr/bin/python3", {"-c", script, mode, file});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        return p.readAllStandardOutput();
    };
    python("write", theirs);
    QFile in(theirs);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    TCDContact c;
    c.SetVCardText(QString::fromUtf8(in.readAll()));
    // Splitting at each semicolon without regard to the escape would give "Acme" here and move
    // "Inc." into the units.
    EXPECT_EQ(c.Organization, "Acme; Inc.");
    EXPECT_EQ(c.OrgUnits, "Sales");
    ASSERT_EQ(c.GetAddressCount(), 1);
    EXPECT_EQ(c.GetAddress(0)->Street, "Main St; Apt 4");
    EXPECT_EQ(c.GetAddress(0)->Locality, "Springfield");
    EXPECT_EQ(c.Note, "one; two");

    // Ours read by us again and by the other writer's reader.
    TCDContact again;
    again.SetVCardText(c.GetVCardText());
    EXPECT_EQ(again.Organization, c.Organization);
    EXPECT_EQ(again.OrgUnits, c.OrgUnits);
    EXPECT_EQ(again.GetAddress(0)->Street, c.GetAddress(0)->Street);
    EXPECT_EQ(again.Note, c.Note);
    QFile out(ours);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.GetVCardText().toUtf8());
    // The file has to be complete on disk before the script reads it in the next step.
    out.close();
    const QJsonObject seen = QJsonDocument::fromJson(python("read", ours)).object();
    EXPECT_EQ(seen["org"].toArray(), QJsonArray({"Acme; Inc.", "Sales"}));
    EXPECT_EQ(seen["street"].toString(), "Main St; Apt 4");
    EXPECT_EQ(seen["city"].toString(), "Springfield");
    EXPECT_EQ(seen["note"].toString(), "one; two");
}

// Our photo of a 3.0 card (base64 with ENCODING=b) and of a 4.0 card (a data URI) read back by
// python3-vobject to the same bytes.
TEST(VCardFiles, VobjectReadsThePhotoOfEitherVersionBack)
{
    // Built from a char pointer, the array ends at the first zero byte. These four bytes contain
    // none, so all are taken, and with the 1024 from fixturePhoto the picture has 1028 bytes.
    QByteArray jpeg("\xFF\xD8\xFF\xE0");
    jpeg += fixturePhoto();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const char *version : {"3.0", "4.0"}) {
        TCDContact c;
        c.Version = QLatin1String(version);
        c.FormattedName = "Ann Lee";
        c.FamilyName = "Lee";
        c.SetPhoto(std::make_unique<TVCardEmbeddedObject>(&c));
        c.Photo->ContentType = "JPEG";
        c.Photo->Data = jpeg;
        // The file object ends with each round of the loop, which closes the file and writes it
        // out before Python starts.
        QFile file(dir.filePath(QStringLiteral("photo%1.vcf").arg(QLatin1String(version))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.GetVCardText().toUtf8());
        files << file.fileName();
    }
    QProcess python;
    python.start("/usr/bin/python3",
                 QStringList{QStringLiteral(QRVL_FIXTURES_DIR "/vcard/read_photos.py")} + files);
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray seen = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].toArray()[0].toString(), "3.0");
    EXPECT_EQ(seen[1].toArray()[0].toString(), "4.0");
    // Each result is a pair of the version and the photo in base64. The picture must be identical
    // for both, however the card encoded it.
    for (const QJsonValue &card : seen)
        EXPECT_EQ(QByteArray::fromBase64(card.toArray()[1].toString().toLatin1()), jpeg)
            << card.toArray()[0].toString().toStdString();
}

} // namespace
