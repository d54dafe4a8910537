#include "app/core/ansi.h"
#include "db/cipher/block_ciphers.h"
#include "tests/db/cipher/test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The eight cipher choices a database can record, as the database keys them: the class, the hash
// that turns the data password into the key, then InitKey with the cipher's own vector (IV of 0xFF
// bytes) before every value.
struct Choice
{
    const char *name;
    std::function<std::shared_ptr<TCipher>(const QByteArray &)> create;
    THashClass hash;
};

template <class T> std::shared_ptr<TCipher> make(const QByteArray &password)
{
    return TCipher::Create<T>(password);
}

const Choice Choices[] = {
    {"Rijndael_128", make<TCipher_Rijndael>, &THash_RipeMD128::Class},
    {"Rijndael_256", make<TCipher_Rijndael>, &THash_RipeMD256::Class},
    {"DES_Single", make<TCipher_1DES>, &THash_RipeMD128::Class},
    {"DES_Triple", make<TCipher_3TDES>, &THash_RipeMD128::Class},
    {"Blowfish", make<TCipher_Blowfish>, &THash_RipeMD256::Class},
    {"Twofish_128", make<TCipher_Twofish>, &THash_RipeMD128::Class},
    {"Twofish_256", make<TCipher_Twofish>, &THash_RipeMD256::Class},
    {"Square", make<TCipher_Square>, &THash_RipeMD128::Class},
};

QByteArray storedValue(const Choice &choice, const QByteArray &password, const QByteArray &plain)
{
    auto cipher = choice.create(password);
    cipher->SetHashClass(choice.hash);
    cipher->InitKey(password, cipher->Vector());
    QByteArray earlier(7, 'x'); // an earlier value moves the feedback; InitKey must reset it
    cipher->EncodeBuffer(earlier.constData(), earlier.data(), 7);
    QByteArray data = plain;
    cipher->InitKey(password, cipher->Vector());
    cipher->EncodeBuffer(data.constData(), data.data(), int(data.size()));
    return data;
}

// Frozen from this implementation once its parts had been checked against the outside library, the
// published vectors and the separately worked-out Twofish vectors. Existing databases hold exactly
// these bytes: a change here means they can no longer be read.
TEST(StoredFormat, ColumnValuesKeepTheirStoredBytes)
{
    const QByteArray password = ToAnsi(QString::fromUtf8("Pässwörd")); // E4 and F6 in the code page
    ASSERT_EQ(password.size(), 8);
    const QByteArray shortValue = "Smith";
    const QByteArray longValue = "john.smith@example.org, +44 20 7946 0958"; // 40 bytes
    struct Expected
    {
        const char *shortHex, *longHex;
    } expected[] = {
        {"26e336807e", "464489b3fd67d0ea3eae3238b13dd0b3a28fb254bf0d440bef6f25925848c65fbb43843dbdd73d44"},
        {"af49fac890", "c8daa4965b4b2887b7cc06de38889a3d915248a997917e428593dc9e31dbc3515980840a9fcef552"},
        {"961e6c775f", "67925b3fa67107629e447e12c2329d26e51a85f09754e29317bb97b45c7d548b1c91c5ea3ba0aa26"},
        {"58335dd54c", "fdafca3a1b2c8cf0e19c0206fcbdebbfc51870787a527576c757a1dd977eb0758ec2d2517b8b9457"},
        {"41e9e44f80", "acf190eb7e9c031b2a6f09d8af59dfe958abe5f098e04bc7e0609ae1d661416ef27a558c3ad51185"},
        {"d2f44541dd", "71b820a4d78710b42cfd5c6975b6fa7d1d9ee0b527afd859146febade5cad3467c529cba4ffbf9b1"},
        {"9918dbdfb5", "989425e66604a27bb6f4233a1a9eebddbd3f1cfb0810486af240ab501044edaf0079150b35425ae6"},
        {"38b8e8f2a5", "8255b607b0ab9bba7912ae8ec2b47ac01eea5af17297c11d3dae4e804162c3ce33060cddf1c4389a"},
    };
    for (size_t i = 0; i < std::size(Choices); ++i) {
        const QByteArray s = storedValue(Choices[i], password, shortValue);
        const QByteArray l = storedValue(Choices[i], password, longValue);
        EXPECT_EQ(toHex(s), expected[i].shortHex) << Choices[i].name;
        EXPECT_EQ(toHex(l), expected[i].longHex) << Choices[i].name;
    }
}

} // namespace
