// The phone's password group and password records and the field scramble: the hand-written
// elements of tests/fixtures/iphone (scrambled by the phone's side of the scramble,
// tests/servers/phone_scramble.py) are read, written and read again; what the writer sends is
// descrambled by that outside reader; the scramble's round trips and refusals; the deletion of
// records the phone never had. No error text holds the key or a field.

#include "sync/iphone/iphone_passwords.h"
#include "sync/iphone/iphone_scramble.h"
#include "sync/iphone/iphone_xml.h"

#include "tests/app/core/scoped_zone.h"
#include "tests/common/test_support.h"
#include "tests/sync/iphone/xml_facts.h"

#include "app/core/exception.h"
#include "app/core/xml_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <memory>

// Named: the test files are built together, and their helpers must not meet.
namespace iphone_password_records {

// The fixtures were scrambled with this key, and the group test compares a title scrambled with
// it. Changing it means making all of these values again.
const QString FixtureKey = QStringLiteral("Tr0ub4dor&3");

std::unique_ptr<TXMLDocument> passwordFixture(const QString &Name)
{
    return ParseXML(QString::fromUtf8(qrvltest::readFixture(QStringLiteral("iphone/") + Name)));
}

// What the phone's side makes of Hex under Key.
QString phoneDescrambles(const QString &Key, const QString &Hex)
{
    // The arguments are passed as a list and no shell is involved, so keys with "&", quotes or
    // spaces arrive unchanged. The output is compared as a whole, so the script must not add a
    // line break to the text.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qrvltest::sourceDir() + QStringLiteral("/tests/servers/phone_scramble.py"),
                  QStringLiteral("descramble"), Key, Hex});
    // EXPECT is used because an ASSERT returns without a value, which a function with a result
    // does not allow. After a failure the caller still gets whatever was printed, and its own
    // comparison reports that too.
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// These are the fields that survive a round trip. DateModified is left out and checked separately
// where a fixture has it. A password without a group gives "-", so that it differs from one whose
// group has an empty id.
QString sentPasswordFields(const TiPSPassword &P)
{
    return QStringList{P.RecordId, P.Title,    P.Group ? P.Group->RecordId : QStringLiteral("-"),
                       P.Notes,    P.Password, P.Username,
                       P.Url}
        .join(u'|');
}

struct PhonePasswords : TiPSPasswordStore
{
    PhonePasswords()
    {
        // The key has to be in place before a record is read or written, because titles and the
        // other secret texts pass through it. The groups have to exist as well, since a password
        // finds its group by id. Tests refer to them by index: 0 is G-1 and 1 is G-2.
        MasterPassword = FixtureKey;
        AddPassGroup()->RecordId = QStringLiteral("G-1");
        AddPassGroup()->RecordId = QStringLiteral("G-2");
    }
    int sends = 0;
    void SendPassGroupsAndPasswords(bool First) override
    {
        EXPECT_FALSE(First);
        ++sends;
    }
};

struct PasswordCase
{
    const char *file;
    std::function<void(const TiPSPassword &)> check;
};

class IPhonePasswordRecords : public ::testing::TestWithParam<PasswordCase>
{
};

TEST_P(IPhonePasswordRecords, ReadWriteRead)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    PhonePasswords store;
    TiPSPassword *first = store.AddPassword();
    // Set to values that a reset would change, so that the checks after the reading show that both
    // are kept.
    first->Changed = true;
    first->ErrorCode = 3;
    first->LoadFromXML(passwordFixture(QString::fromLatin1(GetParam().file))->GetDocumentElement());
    EXPECT_TRUE(first->Changed);
    EXPECT_EQ(first->ErrorCode, 3);
    GetParam().check(*first);
    const QString sent = first->SaveToXML();
    // A new fixture needs a password that is not empty: every text contains the empty one, so this
    // check would fail for it.
    EXPECT_FALSE(sent.contains(first->Password)) << "no field goes out in clear";
    TiPSPassword *second = store.AddPassword();
    second->LoadFromXML(ParseXML(sent)->GetDocumentElement());
    EXPECT_EQ(sentPasswordFields(*second), sentPasswordFields(*first)) << sent.toStdString();
    // Reading and writing a record must not ask for a send by themselves. That is left to
    // SetChanged and Delete.
    EXPECT_EQ(store.sends, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IPhonePasswordRecords,
    ::testing::Values(PasswordCase{"password_full.xml",
                                   [](const TiPSPassword &p) {
                                       EXPECT_EQ(p.RecordId, QStringLiteral("P-1"));
                                       EXPECT_EQ(p.Title, QStringLiteral("Online banking"));
                                       ASSERT_NE(p.Group, nullptr);
                                       EXPECT_EQ(p.Group->RecordId, QStringLiteral("G-2"));
                                       // The breaks are inside the scrambled text, where the XML
                                       // parser sees nothing but hex digits and cannot alter them.
                                       // CR LF therefore comes back without the conversion that
                                       // event notes need.
                                       EXPECT_EQ(p.Notes, QStringLiteral("PIN 4711\r\nsecond line"))
                                           << "the line break as it was scrambled";
                                       // The euro sign and the umlaut take several bytes each in
                                       // UTF-8, so this fails if the text is handled as one byte
                                       // for each character.
                                       EXPECT_EQ(p.Password, QStringLiteral("s3cr€t pässword"));
                                       EXPECT_EQ(p.Username, QStringLiteral("alice@example.org"));
                                       EXPECT_EQ(p.Url, QStringLiteral("https://bank.example.org/login"));
                                       EXPECT_EQ(StampText(p.DateModified),
                                                 QStringLiteral("2030-05-02 08:30:00"));
                                   }},
                      PasswordCase{"password_minimal.xml", [](const TiPSPassword &p) {
                                       // A null and an empty QString compare as equal, so this
                                       // accepts both.
                                       EXPECT_EQ(p.Title, QString());
                                       EXPECT_EQ(p.Password, QStringLiteral("Private"));
                                       EXPECT_EQ(p.Group, nullptr);
                                       EXPECT_EQ(p.Url, QString());
                                   }}));

TEST(IPhonePasswordGroupRecords, ReadWriteReadWithoutParentWhenMadeHere)
{
    PhonePasswords store;
    TiPSPassGroup *group = store.AddPassGroup();
    group->LoadFromXML(passwordFixture(QStringLiteral("passwordgroup_bank.xml"))->GetDocumentElement());
    EXPECT_EQ(group->RecordId, QStringLiteral("G-2"));
    EXPECT_EQ(group->Title, QStringLiteral("Bank"));
    // The parent is found by its id among the groups already in the store, here G-1 from
    // PhonePasswords. Level counts the groups above this one, which makes 1.
    ASSERT_NE(group->Parent, nullptr);
    EXPECT_EQ(group->Parent->RecordId, QStringLiteral("G-1"));
    EXPECT_EQ(group->Level(), 1);
    // Just the title is scrambled, the two ids go out as they are. "Bank" has four bytes and so
    // gives eight hex digits. A fixed value can be expected because the same key and text always
    // give the same result.
    const QStringList facts = XMLFacts(group->SaveToXML());
    EXPECT_EQ(facts, (QStringList{QStringLiteral("passwordGroup/recordId=G-2"),
                                  QStringLiteral("passwordGroup/title=1EA3FC43"),
                                  QStringLiteral("passwordGroup/parentId=G-1")}));
    // Made outside the lists and without an id or a parent: the single expected fact shows that
    // neither element is written when it has no value.
    TiPSPassGroup made(&store);
    EXPECT_NE(made.DateModified, 0) << "stamped when made";
    EXPECT_EQ(XMLFacts(made.SaveToXML()), QStringList{QStringLiteral("passwordGroup/title=")})
        << "the title is always written, an empty one scrambled to nothing";
}

// What the phone's side reads in a password made here: the title always, the other texts only
// when filled, each descrambled to the text with its line breaks as they were.
TEST(IPhonePasswordRecords, PhoneSideDescramblesWhatIsSent)
{
    PhonePasswords store;
    // A key with umlauts and "&" shows that both sides turn it into the same bytes. It replaces
    // the fixture key, which is possible because this test reads no fixture.
    store.MasterPassword = QStringLiteral("Grüße & Küsse");
    TiPSPassword password(&store);
    password.Title = QStringLiteral("Mail");
    // Two kinds of line break are mixed here, so a writer that unified them before scrambling
    // would be noticed.
    password.Notes = QStringLiteral("line one\r\nline two\nthree");
    password.Password = QStringLiteral("p@ss \"quoted\" <x>");
    password.Group = store.GetPassGroup(1);
    const QStringList facts = XMLFacts(password.SaveToXML());
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("password/groupId=")), QStringLiteral("G-2"));
    EXPECT_FALSE(facts.join(u' ').contains(QStringLiteral("password/url"))) << "no web address, no element";
    EXPECT_FALSE(facts.join(u' ').contains(QStringLiteral("password/username")));
    // Gives the value of one sent element as hex digits, ready for the phone's side. It holds
    // facts by reference and must not outlive it.
    const auto field = [&facts](const char *Name) {
        return XMLFactsBelow(facts, QStringLiteral("password/%1=").arg(QLatin1String(Name)));
    };
    EXPECT_EQ(phoneDescrambles(store.MasterPassword, field("title")), password.Title);
    EXPECT_EQ(phoneDescrambles(store.MasterPassword, field("notes")), password.Notes);
    EXPECT_EQ(phoneDescrambles(store.MasterPassword, field("password")), password.Password);
    // A wrong key is not reported as an error: the script still ends with exit code 0, and the
    // result is simply another text. The scrambled field itself does not tell whether the key was
    // right.
    EXPECT_NE(phoneDescrambles(QStringLiteral("other key"), field("password")), password.Password);
    // Cutting each fact at the first "=" leaves the paths, so the order can be compared without
    // the scrambled values.
    QStringList order;
    for (const QString &fact : facts)
        order << fact.section(u'=', 0, 0);
    EXPECT_EQ(order, (QStringList{QStringLiteral("password/title"), QStringLiteral("password/groupId"),
                                  QStringLiteral("password/notes"), QStringLiteral("password/password")}));
}

TEST(IPhonePasswordRecords, WithoutAMasterPasswordNothingGoesOutInClear)
{
    PhonePasswords store;
    store.MasterPassword.clear();
    TiPSPassword password(&store);
    // It takes a filled field to raise the error. The title is empty here, and an empty text is
    // scrambled to nothing even without a key.
    password.Password = QStringLiteral("hunter2-secret");
    try {
        const QString sent = password.SaveToXML();
        FAIL() << "sent " << sent.toStdString();
    } catch (const Exception &e) {
        // The message may end up where others can read it, so it must not repeat the field that
        // could not be scrambled.
        EXPECT_FALSE(e.message().contains(password.Password));
    }
}

struct ScrambleCase
{
    const char *name;
    QString key;
    QString text;
};

class IPhoneScramble : public ::testing::TestWithParam<ScrambleCase>
{
};

TEST_P(IPhoneScramble, RoundTripsAndMatchesThePhone)
{
    const ScrambleCase &c = GetParam();
    const QString hex = ScrambleField(c.key, c.text);
    // One byte of UTF-8 gives two hex digits: "Online banking" has 14 bytes and gives 28. The
    // length is counted in bytes, as a letter like "ü" already takes two.
    EXPECT_EQ(hex.size(), 2 * c.text.toUtf8().size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(hex).hasMatch()) << hex.toStdString();
    EXPECT_EQ(ScrambleField(c.key, c.text), hex) << "the same output for the same key";
    EXPECT_EQ(DescrambleField(c.key, hex), c.text);
    EXPECT_EQ(DescrambleField(c.key, hex.toLower()), c.text) << "lower-case hex reads too";
    // An empty text gives an empty result, which equals its own hex form, so the check for clear
    // text would fail. There is also nothing for the phone's side to read.
    if (!c.text.isEmpty()) {
        EXPECT_NE(hex, QString::fromLatin1(c.text.toUtf8().toHex().toUpper())) << "not the clear text";
        EXPECT_EQ(phoneDescrambles(c.key, hex), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IPhoneScramble,
    ::testing::Values(ScrambleCase{"EmptyText", QStringLiteral("key"), QString()},
                      ScrambleCase{"Ascii", QStringLiteral("Tr0ub4dor&3"), QStringLiteral("Online banking")},
                      ScrambleCase{"NonAscii", QStringLiteral("Schlüssel"),
                                   QStringLiteral("Пароль 密码 ✓ é")},
                      ScrambleCase{"OneByteKey", QStringLiteral("k"), QStringLiteral("aaaaaaaaaaaaaaaaaaaa")},
                      // Longer than the table, so that both counters wrap.
                      ScrambleCase{"LongText", QStringLiteral("abc"), QString(300, u'x')},
                      ScrambleCase{"LongestKey", QString(255, u'K'), QString(600, u'y')},
                      ScrambleCase{"LongestKeyNonAscii", QString(127, u'ä') + u'b', QStringLiteral("text")}),
    [](const auto &Info) { return std::string(Info.param.name); });

// A result that ignored the key would still pass the round trips of the table, whose cases use one
// key at a time.
TEST(IPhoneScramble, DifferentKeysDifferentOutput)
{
    EXPECT_NE(ScrambleField(QStringLiteral("one"), QStringLiteral("same text")),
              ScrambleField(QStringLiteral("two"), QStringLiteral("same text")));
    EXPECT_NE(DescrambleField(QStringLiteral("two"),
                              ScrambleField(QStringLiteral("one"), QStringLiteral("secret"))),
              QStringLiteral("secret"));
}

TEST(IPhoneScramble, RefusesKeysTheOtherSideCannotMatch)
{
    // The limit is 255 bytes and not characters. Both keys have 256 bytes, although the second has
    // just 128 letters. The table above holds the counterpart, 127 umlauts and a "b", which makes
    // 255 bytes and is accepted.
    const QString tooLong = QString(256, u'K');
    const QString tooLongNonAscii = QString(128, u'ä'); // 256 bytes
    for (const QString &key : {tooLong, tooLongNonAscii}) {
        // Both directions must refuse the key, so both are called with it. The functions return
        // before the key changes, which makes the capture by reference valid.
        for (const auto &call : std::initializer_list<std::function<QString()>>{
                 [&key] { return ScrambleField(key, QStringLiteral("field value")); },
                 [&key] { return DescrambleField(key, QStringLiteral("4142")); }}) {
            try {
                call();
                ADD_FAILURE() << "a key of " << key.toUtf8().size() << " bytes was taken";
            } catch (const Exception &e) {
                // The message names the limit, so that the user can shorten the key, but shows
                // neither the key nor the field.
                EXPECT_TRUE(e.message().contains(QStringLiteral("255"))) << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(key.left(20)));
                EXPECT_FALSE(e.message().contains(QStringLiteral("field value")));
            }
        }
    }
    // An empty key is treated differently in the two directions. Scrambling a filled text raises
    // an error, as the text could otherwise leave in clear. Scrambling an empty text gives an
    // empty one, and descrambling without a key gives an empty text and no error.
    EXPECT_THROW(ScrambleField(QString(), QStringLiteral("field value")), Exception);
    EXPECT_EQ(ScrambleField(QString(), QString()), QString());
    EXPECT_EQ(DescrambleField(QString(), QStringLiteral("4142")), QString()) << "no key, nothing to read";
}

TEST(IPhoneScramble, HexTexts)
{
    // The digits are taken in pairs from the left. The C left over becomes 0x0C and not 0xC0. The
    // lengths are given because a QByteArray made from a plain literal would end at the first zero
    // byte, and the next case begins with one.
    EXPECT_EQ(HexTextToBytes(QStringLiteral("ABC")), QByteArray("\xAB\x0C", 2)) << "an odd last digit alone";
    EXPECT_EQ(HexTextToBytes(QStringLiteral("zz41g7")), QByteArray("\x00\x41\x00", 3))
        << "non-hex pairs give 0";
    EXPECT_EQ(HexTextToBytes(QStringLiteral("ff0a")), QByteArray("\xFF\x0A", 2));
    EXPECT_EQ(HexTextToBytes(QString()), QByteArray());
    // One "h" or "H" at the end is accepted as a suffix, so "1fh" is 31. A second one, a lone "H",
    // a sign or another letter makes the whole text invalid and gives 0, as does an empty text.
    struct
    {
        const char *text;
        qint64 value;
    } const cases[] = {{"1F", 31}, {"1fh", 31}, {"FFH", 255}, {"H", 0},
                       {"", 0},    {"G1", 0},   {"1HH", 0},   {"-1", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ParseHex(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(IPhoneScramble, CheckTextIsTheSharedOne)
{
    // Checked first because an empty text would let the search below succeed on a bare "check="
    // line. The line breaks around the searched text make it match a whole line and not the
    // beginning of a longer value.
    EXPECT_FALSE(iPSCheckText().isEmpty());
    QFile file(qrvltest::sourceDir() + QStringLiteral("/resources/phone/field_scramble.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(file.readAll()).contains(QStringLiteral("\ncheck=") + iPSCheckText() + u'\n'));
}

TEST(IPhonePasswordChangeState, DeletingANeverSentGroupDropsExactlyItsPasswords)
{
    // With the two groups of PhonePasswords the store has four groups once made and sub are added.
    // The four passwords cover the cases: in the group without an id, in it with an id, in another
    // group, and in none.
    PhonePasswords store;
    TiPSPassGroup *made = store.AddPassGroup();
    TiPSPassGroup *sub = store.AddPassGroup();
    sub->Parent = made;
    TiPSPassword *inMade = store.AddPassword();
    inMade->Group = made;
    TiPSPassword *sentInMade = store.AddPassword();
    sentInMade->Group = made;
    sentInMade->RecordId = QStringLiteral("P-9");
    TiPSPassword *inOther = store.AddPassword();
    inOther->Group = store.GetPassGroup(0);
    TiPSPassword *without = store.AddPassword();
    // This frees made and the password inMade, so neither pointer may be used below. The other
    // passwords keep their order, and the subgroup stays in the list without a parent.
    made->Delete(false);
    EXPECT_EQ(store.PassGroupCount(), 3);
    EXPECT_EQ(sub->Parent, nullptr) << "no pointer to the freed group";
    ASSERT_EQ(store.PasswordCount(), 3);
    EXPECT_EQ(store.GetPassword(0), sentInMade);
    EXPECT_TRUE(sentInMade->Deleted);
    EXPECT_EQ(sentInMade->Group, nullptr);
    EXPECT_EQ(store.GetPassword(1), inOther);
    EXPECT_FALSE(inOther->Deleted);
    EXPECT_EQ(store.GetPassword(2), without);
    EXPECT_EQ(store.sends, 1) << "only the password the phone has";
    // This password has no id, so it is freed without a send. The count of 2 after the next call,
    // up from 1, belongs to SetChanged alone.
    without->Delete(false);
    EXPECT_EQ(store.PasswordCount(), 2) << "a password the phone never had goes at once";
    inOther->SetChanged(false);
    EXPECT_EQ(store.sends, 2);
    // G-1 has an id, so it is marked and sent but stays in the list, which still has three groups.
    // The SetChanged below is then ignored: no mark and no further send.
    TiPSPassGroup *known = store.GetPassGroup(0);
    known->Delete(false);
    EXPECT_EQ(store.sends, 3);
    EXPECT_EQ(store.PassGroupCount(), 3);
    known->SetChanged(false);
    EXPECT_FALSE(known->Changed);
    EXPECT_EQ(store.sends, 3);
}

TEST(IPhonePasswordLevels, ParentsComeFirst)
{
    PhonePasswords store;
    // The leaf is added before its parent, so the list starts in the wrong order. The levels are
    // 0, 0, 2 and 1, and after sorting middle comes before leaf. The checks also expect G-1 and
    // G-2, both at level 0, to keep their order.
    TiPSPassGroup *leaf = store.AddPassGroup();
    TiPSPassGroup *middle = store.AddPassGroup();
    leaf->Parent = middle;
    middle->Parent = store.GetPassGroup(0);
    store.SortPassGroupsByLevel();
    EXPECT_EQ(store.GetPassGroup(0)->RecordId, QStringLiteral("G-1"));
    EXPECT_EQ(store.GetPassGroup(1)->RecordId, QStringLiteral("G-2"));
    EXPECT_EQ(store.GetPassGroup(2), middle);
    EXPECT_EQ(store.GetPassGroup(3), leaf);
}

TEST(IPhonePasswordRecords, BrokenStampEndsWithAClearError)
{
    PhonePasswords store;
    TiPSPassword *password = store.AddPassword();
    try {
        password->LoadFromXML(
            passwordFixture(QStringLiteral("password_bad_updated.xml"))->GetDocumentElement());
        FAIL() << "read without error";
    } catch (const EiPSXMLError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"updated\""))) << e.message().toStdString();
    }
    // The record stays in the store with the fields that came before the broken stamp, and the
    // title is already descrambled.
    EXPECT_EQ(password->Title, QStringLiteral("Private")) << "read before the error";
}

} // namespace iphone_password_records
