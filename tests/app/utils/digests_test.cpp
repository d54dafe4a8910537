/*
 * Checks the MD5, hash and RC4 routines against known results, then the login storage built on
 * them. Enciphering takes its key from a machine value, which tests swap through the global
 * LoginCipherKeySourceOverride, so one process can play two computers. The last tests follow a
 * text from enciphering through deciphering to its split into login and password, in the byte and
 * the Unicode forms.
 */
#include "app/utils/digests.h"

#include <gtest/gtest.h>

namespace {

// Values from an outside MD5 implementation.
TEST(Digests, Md5AndHashIdsOfBuffersAndTexts)
{
    EXPECT_EQ(MD5Digest("", 0).toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Digest("abc", 3).toHex(), "900150983cd24fb0d6963f7d28e17f72");
    // 90 01 50 98 3c d2 4f b0 read little-endian.
    EXPECT_EQ(BufferHashID("abc", 3), qint64(0xb04fd23c98500190ull));

    // Texts are hashed as UTF-16 little-endian code units: 61 00 62 00 63 00.
    EXPECT_EQ(TextMD5(QStringLiteral("abc")).toHex(), "ce1473cf80c6b3fda8e3dfc006adc315");
    // The first eight digest bytes above, ce 14 73 cf 80 c6 b3 fd, read little-endian give
    // 0xfdb3c680cf7314ce; the top bit is set, so the signed result is negative.
    EXPECT_EQ(TextHashID(QStringLiteral("abc")), Q_INT64_C(-165570504744037170));
    EXPECT_EQ(TextHashID(QString::fromUtf8("Grüße €")), Q_INT64_C(-5327127843480161329));
    // A null text gives 0, not the value that the MD5 of no bytes would yield.
    EXPECT_EQ(TextHashID(QString()), 0);
    EXPECT_NE(TextHashID(QStringLiteral("Secret")), TextHashID(QStringLiteral("secret")));
}

TEST(Digests, Rc4MatchesPublishedVectors)
{
    struct Case
    {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const Case &c : cases) {
        QByteArray data = c.plain;
        RC4Crypt(c.key, data.data(), int(data.size()));
        EXPECT_EQ(data.toHex(), c.cipher) << c.key;
        // RC4 works in place and is its own inverse; getting the plain text back also shows that a
        // call carries no key stream over from the one before.
        RC4Crypt(c.key, data.data(), int(data.size()));
        EXPECT_EQ(data, c.plain);
    }
}

quint32 machineA()
{
    return 0x12345678;
}
quint32 machineB()
{
    return 0x12345679;
}

// The destructor sets the override to null and not to its earlier value, so guards must follow one
// another and not nest.
struct KeySourceGuard
{
    explicit KeySourceGuard(quint32 (*f)()) { LoginCipherKeySourceOverride = f; }
    ~KeySourceGuard() { LoginCipherKeySourceOverride = nullptr; }
};

TEST(Digests, StoredLoginsAreRc4UnderTheMd5OfTheMachineValue)
{
    KeySourceGuard guard(&machineA);
    // Key = MD5(78 56 34 12); the text is enciphered with it and written in upper-case hex.
    const quint8 source[4] = {0x78, 0x56, 0x34, 0x12};
    QByteArray expected = "proxy|pa55";
    RC4Crypt(MD5Digest(source, 4), expected.data(), int(expected.size()));
    const QByteArray hex = EncipherText("proxy|pa55");
    EXPECT_EQ(hex, expected.toHex().toUpper());
    EXPECT_EQ(hex.size(), 20);
    EXPECT_EQ(DecipherText(hex), "proxy|pa55");
    EXPECT_EQ(DecipherText(hex.toLower()), "proxy|pa55");
    EXPECT_EQ(DecipherText(hex + "A"), "proxy|pa55"); // an odd last digit is ignored
    EXPECT_EQ(DecipherText(""), "");
}

TEST(Digests, AValueFromAnotherMachineDoesNotReadBack)
{
    QByteArray hex;
    {
        KeySourceGuard guard(&machineA);
        hex = EncipherText("user|password");
    }
    KeySourceGuard guard(&machineB);
    // RC4 carries no check value, so a wrong key gives other bytes and no error; inequality is
    // what can be tested.
    EXPECT_NE(DecipherText(hex), "user|password");
}

TEST(Digests, UnicodeTextsRoundTripIncludingCharactersOutsideTheAnsiCodePage)
{
    // The real machine value: stable across calls on one computer.
    EXPECT_EQ(LoginCipherKeySource(), LoginCipherKeySource());
    // The last four bytes are U+1F511, which takes two UTF-16 units, so a surrogate pair has to
    // survive the round trip.
    const QString text = QString::fromUtf8("Jürgen|Пароль € \xF0\x9F\x94\x91");
    const QString hex = EncipherUnicodeText(text);
    EXPECT_NE(hex, text);
    EXPECT_EQ(DecipherUnicodeText(hex), text);
}

TEST(Digests, LoginPairsSplitAtTheFirstBarAndKeepThePasswordWithoutOne)
{
    struct Case
    {
        const char *stored, *login, *password;
    } cases[] = {
        {"anna|secret", "anna", "secret"},
        {"anna|se|cret", "anna", "se|cret"},
        {"|only-password", "", "only-password"},
        {"anna", "anna", "previous"},
        {"", "", "previous"},
    };
    for (const Case &c : cases) {
        // The starting values show what gets overwritten: the login is set even when it is empty,
        // while a text without a bar leaves the password at "previous".
        QByteArray login = "x", password = "previous";
        DecipherLoginPair(c.stored[0] ? EncipherText(c.stored) : QByteArray(), login, password);
        EXPECT_EQ(login, c.login) << c.stored;
        EXPECT_EQ(password, c.password) << c.stored;

        QString ulogin, upassword = QStringLiteral("previous");
        DecipherUnicodeLoginPair(EncipherUnicodeText(QString::fromUtf8(c.stored)), ulogin, upassword);
        EXPECT_EQ(ulogin, QString::fromUtf8(c.login)) << c.stored;
        EXPECT_EQ(upassword, QString::fromUtf8(c.password)) << c.stored;
    }
}

} // namespace
