#include "app/core/ansi.h"
#include "db/cipher/cipher.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"

#include <gtest/gtest.h>

namespace {

QByteArray encipher(TCipher &cipher, const QByteArray &password, QByteArray value)
{
    cipher.InitKey(password, cipher.Vector());
    cipher.EncodeBuffer(value.constData(), value.data(), int(value.size()));
    return value;
}

// The stored bytes of existing databases under each choice; a change here makes them unreadable.
TEST(ColumnCipher, EachChoiceKeepsTheStoredBytesOfExistingFiles)
{
    const QByteArray password = ToAnsi(QString::fromUtf8("Pässwörd"));
    const char *expected[] = {"26e336807e", "af49fac890", "961e6c775f", "58335dd54c",
                              "41e9e44f80", "d2f44541dd", "9918dbdfb5", "38b8e8f2a5"};
    for (int alg = craRijndael_128; alg <= craSquare; ++alg) {
        auto cipher = CreateDBCipher(alg, password);
        ASSERT_TRUE(cipher) << alg;
        const QByteArray stored = encipher(*cipher, password, "Smith");
        EXPECT_EQ(stored.toHex(), QByteArray(expected[alg])) << alg;
        // Every value starts from the same state, and deciphers alone.
        EXPECT_EQ(encipher(*cipher, password, "Smith"), stored) << alg;
        QByteArray back = stored;
        cipher->InitKey(password, cipher->Vector());
        cipher->DecodeBuffer(back.constData(), back.data(), int(back.size()));
        EXPECT_EQ(back, QByteArray("Smith")) << alg;
    }
}

TEST(ColumnCipher, UnknownChoiceGivesNoCipher)
{
    EXPECT_FALSE(CreateDBCipher(8, "secret"));
    EXPECT_FALSE(CreateDBCipher(-1, "secret"));
}

TEST(ColumnCipher, PasswordDigest)
{
    EXPECT_EQ(PasswordHash(QString()), 0);
    // MD5 of "abc" as UTF-16LE begins ce 14 73 cf 80 c6 b3 fd (worked out apart from this code).
    EXPECT_EQ(PasswordHash(QStringLiteral("abc")), qint64(0xfdb3c680cf7314ceULL));
    EXPECT_NE(PasswordHash(QStringLiteral("Secret")), PasswordHash(QStringLiteral("secret")));
}

} // namespace

namespace {

// The connection codes each value from the keyed state without keying again; the bytes must be the
// ones keying from the password before every value gives, whatever came before.
TEST(ColumnCipher, ConnectionCodesEachValueAsIfKeyedAfresh)
{
    const QByteArray password = "a data password";
    for (int alg = craRijndael_128; alg <= craSquare; ++alg) {
        TDB db;
        db.SetPassword(password, alg);
        auto reference = CreateDBCipher(alg, password);
        quint32 seed = 12345;
        for (int length = 0; length <= 70; ++length) {
            QByteArray plain(length, Qt::Uninitialized);
            for (char &c : plain)
                c = char((seed = seed * 1103515245 + 12345) >> 16);
            QByteArray stored = plain;
            db.EncodeBuffer(stored.data(), length);
            EXPECT_EQ(stored, encipher(*reference, password, plain)) << alg << " " << length;
            db.DecodeBuffer(stored.data(), length);
            EXPECT_EQ(stored, plain) << alg << " " << length;
        }
    }
}

} // namespace
