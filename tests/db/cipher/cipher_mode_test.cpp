/*
 * Checks what is built on the block functions: chaining modes, initial vector, keys from
 * passwords, linked ciphers, and stream and file coding. Expected values are mostly assembled from
 * single AES blocks computed by OpenSSL and compared with what encode and decode return. The state
 * that ties calls together is the feedback: it starts as the vector, moves on with the data coded,
 * and carries over into the next buffer. A test that encodes and then decodes with EncodeBuffer
 * and DecodeBuffer on one object therefore calls Done or InitKey in between.
 */
#include "db/cipher/block_ciphers.h"
#include "tests/db/cipher/test_util.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Padding is off, so ECB and CBC data must be whole blocks, while 8-bit CFB takes any length. An
// empty iv becomes a null pointer, which suits ECB. The final call writes behind the bytes already
// delivered, and both counts make up the result.
QByteArray evp(const EVP_CIPHER *type, const QByteArray &key, const QByteArray &iv, const QByteArray &data)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(data.size() + 32, 0);
    int len = 0, fin = 0;
    EVP_EncryptInit_ex(ctx, type, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                      reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + len, &fin);
    EVP_CIPHER_CTX_free(ctx);
    return out.left(len + fin);
}

// The E[..] of the formulas in the tests below: one AES-128 block with no chaining.
QByteArray aesBlock(const QByteArray &key, const QByteArray &block)
{
    return evp(EVP_aes_128_ecb(), key, {}, block);
}

const QByteArray Ones(16, char(0xFF));

// A cipher keyed the way the column cipher keys it: own vector, so the IV is all 0xFF.
std::shared_ptr<TCipher_Rijndael> aes128(const QByteArray &key, TCipherMode mode = cmCTS)
{
    auto c = std::make_shared<TCipher_Rijndael>();
    c->SetMode(mode);
    // Passing the cipher's own vector is not the same as passing null: it leaves the vector at
    // 0xFF bytes, while null would encipher it under the key. The vector test below pins down
    // both.
    c->Init(key.constData(), int(key.size()), c->Vector());
    return c;
}

// Codes a copy and leaves plain as it was. The feedback is not reset, so a second call on the same
// cipher continues the chain and gives a different result from a freshly keyed one.
QByteArray encode(TCipher &c, const QByteArray &plain)
{
    QByteArray out = plain;
    c.EncodeBuffer(out.constData(), out.data(), int(out.size()));
    return out;
}

// Gives the plain text back only if the feedback stands where it stood before encoding; callers
// see to that with Done, InitKey or a new cipher.
QByteArray decode(TCipher &c, const QByteArray &coded)
{
    QByteArray out = coded;
    c.DecodeBuffer(out.constData(), out.data(), int(out.size()));
    return out;
}

// Copies the bytes out, so the snapshot stays fixed while the cipher moves on.
QByteArray feedback(TCipher &c)
{
    return QByteArray(reinterpret_cast<const char *>(c.Feedback()), c.BufSize());
}

QByteArray vector(TCipher &c)
{
    return QByteArray(reinterpret_cast<const char *>(c.Vector()), c.BufSize());
}

// Cuts to the shorter operand, which lets a 5-byte tail be combined with a 16-byte enciphered
// block without slicing it first.
QByteArray xorBytes(const QByteArray &a, const QByteArray &b)
{
    QByteArray r(qMin(a.size(), b.size()), 0);
    for (qsizetype i = 0; i < r.size(); ++i)
        r[i] = char(a[i] ^ b[i]);
    return r;
}

TEST(CipherModes, CtsChainsFullBlocksAndCodesTheTailWithTheEncipheredFeedback)
{
    // 37 bytes are two full blocks and a tail of 5, so both the block path and the tail path run.
    const QByteArray key = testBytes(16, 1), plain = testBytes(37, 2);
    auto c = aes128(key);
    EXPECT_EQ(vector(*c), Ones);
    const QByteArray coded = encode(*c, plain);
    ASSERT_EQ(coded.size(), 37);

    // Each full block is XORed with the feedback and enciphered; the cipher text is then XORed
    // into the old feedback instead of replacing it, as CBC would do. With F0 all 0xFF: C1 = E[P1
    // ^ F0], F1 = C1 ^ F0, C2 = E[P2 ^ F1], F2 = C2 ^ F1.
    const QByteArray c1 = aesBlock(key, xorBytes(plain.mid(0, 16), Ones));
    QByteArray f = xorBytes(c1, Ones);
    const QByteArray c2 = aesBlock(key, xorBytes(plain.mid(16, 16), f));
    f = xorBytes(c2, f);
    // The tail takes no bytes from the block before it. It is XORed with the start of E[F2], so
    // the coded length equals the plain length.
    const QByteArray tail = xorBytes(plain.mid(32), aesBlock(key, f));
    EXPECT_EQ(coded, c1 + c2 + tail);

    // Afterwards the feedback is E[F] ^ F, whatever the tail bytes were.
    EXPECT_EQ(feedback(*c), xorBytes(aesBlock(key, f), f));
}

// Counts block decipherments while leaving the result unchanged, to show which direction of the
// block function a mode uses.
struct CountingRijndael : TCipher_Rijndael
{
    int decipherCalls = 0;
    void DecipherBlock(void *Block) override
    {
        ++decipherCalls;
        TCipher_Rijndael::DecipherBlock(Block);
    }
};

TEST(CipherModes, AShortValueIsThePlainTextXorTheEncipheredVectorBothWays)
{
    const QByteArray key = testBytes(16, 3), plain = "hello";
    CountingRijndael c;
    c.Init(key.constData(), 16, c.Vector());
    const QByteArray coded = encode(c, plain);
    EXPECT_EQ(coded, xorBytes(plain, aesBlock(key, Ones)));
    // Puts the feedback back to the vector. Without it decoding would XOR with a different
    // enciphered block and not return the text.
    c.Done();
    EXPECT_EQ(decode(c, coded), plain);
    // Five bytes are all tail, and a tail is undone by XOR with the same enciphered feedback, so
    // decoding needs EncipherBlock alone.
    EXPECT_EQ(c.decipherCalls, 0);
}

TEST(CipherModes, CbcAndCfbMatchTheOutsideLibrary)
{
    const QByteArray key = testBytes(16, 4);
    // Only whole blocks, because the library side runs CBC without padding.
    for (int size : {16, 48, 64}) {
        const QByteArray plain = testBytes(size, unsigned(size));
        EXPECT_EQ(encode(*aes128(key, cmCBC), plain), evp(EVP_aes_128_cbc(), key, Ones, plain)) << size;
    }
    // The byte-wise feedback mode is the outside library's 8-bit CFB.
    for (int size : {1, 15, 16, 17, 40}) {
        const QByteArray plain = testBytes(size, unsigned(size) + 10);
        EXPECT_EQ(encode(*aes128(key, cmCFB), plain), evp(EVP_aes_128_cfb8(), key, Ones, plain)) << size;
    }
    // A CBC tail is coded like a CTS tail, from the last cipher block.
    const QByteArray plain = testBytes(21, 5);
    const QByteArray coded = encode(*aes128(key, cmCBC), plain);
    // The 21 bytes split into 16 and 5. The feedback for the tail is the cipher block C1 itself,
    // not C1 XORed with the old feedback as in CTS.
    const QByteArray c1 = evp(EVP_aes_128_cbc(), key, Ones, plain.left(16));
    EXPECT_EQ(coded.mid(16), xorBytes(plain.mid(16), aesBlock(key, c1)));
}

TEST(CipherModes, OfbKeyStreamDoesNotDependOnTheData)
{
    const QByteArray key = testBytes(16, 16), plain = testBytes(35, 17);
    // Coding zero bytes yields the bare key stream, since XOR with zero changes nothing. Any other
    // data of the same length must then equal itself XORed with that stream.
    const QByteArray stream = encode(*aes128(key, cmOFB), QByteArray(35, '\0'));
    EXPECT_EQ(encode(*aes128(key, cmOFB), plain), xorBytes(plain, stream));
    // Its first byte is that of E[IV], as in the other feedback modes.
    EXPECT_EQ(stream[0], aesBlock(key, Ones)[0]);
    // Feeding back cipher text instead makes the stream depend on the data.
    EXPECT_NE(encode(*aes128(key, cmCFB), plain), xorBytes(plain, stream));
}

TEST(CipherModes, MacModesLeaveTheDataAndResultInTheFeedback)
{
    const QByteArray key = testBytes(16, 6), plain = testBytes(48, 7);
    auto c = aes128(key, cmCBCMAC);
    // The destination is filled with a known byte so that any write into it would be noticed.
    QByteArray data = plain, dest(48, 'x');
    c->EncodeBuffer(data.constData(), dest.data(), 48);
    EXPECT_EQ(data, plain);
    EXPECT_EQ(dest, QByteArray(48, 'x'));
    // The last CBC cipher block is the result, and it is read from the feedback because these
    // modes put out no data.
    EXPECT_EQ(feedback(*c), evp(EVP_aes_128_cbc(), key, Ones, plain).right(16));

    for (TCipherMode mode : {cmCTSMAC, cmCBCMAC, cmCFBMAC}) {
        auto a = aes128(key, mode), b = aes128(key, mode);
        // 40 bytes are two blocks and a tail of 8, so the tail must enter the result too. Encoding
        // and decoding must agree, since either call just reads the data to compute the value.
        a->EncodeBuffer(plain.constData(), dest.data(), 40);
        b->DecodeBuffer(plain.constData(), dest.data(), 40);
        EXPECT_EQ(feedback(*a), feedback(*b)) << mode;
        EXPECT_NE(feedback(*a), Ones) << mode;
        EXPECT_EQ(dest, QByteArray(48, 'x'));
    }
}

// Unlike the table in the block tests, these factories take a password and return a cipher keyed
// through Create.
struct CipherKind
{
    const char *name;
    std::function<std::shared_ptr<TCipher>(const QByteArray &)> make;
};

const CipherKind AllCiphers[] = {
    {"Rijndael", [](const QByteArray &pw) { return TCipher::Create<TCipher_Rijndael>(pw); }},
    {"Blowfish", [](const QByteArray &pw) { return TCipher::Create<TCipher_Blowfish>(pw); }},
    {"1DES", [](const QByteArray &pw) { return TCipher::Create<TCipher_1DES>(pw); }},
    {"3DES", [](const QByteArray &pw) { return TCipher::Create<TCipher_3DES>(pw); }},
    {"3TDES", [](const QByteArray &pw) { return TCipher::Create<TCipher_3TDES>(pw); }},
    {"Twofish", [](const QByteArray &pw) { return TCipher::Create<TCipher_Twofish>(pw); }},
    {"Square", [](const QByteArray &pw) { return TCipher::Create<TCipher_Square>(pw); }},
};

TEST(CipherModes, EveryCipherAndModeRoundTripsEveryLengthUpToThreeBlocksAndATail)
{
    const QByteArray password = "correct horse";
    for (const CipherKind &kind : AllCiphers) {
        auto c = kind.make(password);
        for (TCipherMode mode : {cmCTS, cmCBC, cmCFB, cmOFB, cmECB}) {
            c->SetMode(mode);
            // The bound is exclusive: a 16-byte block gives lengths 0 to 63, which is up to three
            // blocks and 15 bytes, and a 24-byte block gives 0 to 95.
            for (int size = 0; size < 4 * c->BufSize(); ++size) {
                const QByteArray plain = testBytes(size, unsigned(size));
                // Rekeying before each direction also returns the feedback to the vector, so
                // encoding and decoding start from the same state although one object serves all
                // modes and lengths.
                c->InitKey(password, c->Vector());
                QByteArray coded(size, 0);
                c->EncodeBuffer(plain.constData(), coded.data(), size);
                // An empty buffer cannot change, and a single byte may encipher to itself by
                // chance, so the difference is demanded from two bytes up.
                if (size > 1) {
                    EXPECT_NE(coded, plain) << kind.name << " mode " << mode << " size " << size;
                }
                c->InitKey(password, c->Vector());
                EXPECT_EQ(decode(*c, coded), plain) << kind.name << " mode " << mode << " size " << size;
            }
        }
    }
}

TEST(CipherModes, ColumnValuesAreDeterministicUnderOnePasswordAndDifferUnderAnother)
{
    for (const CipherKind &kind : AllCiphers) {
        auto c = kind.make("pw");
        // Set before InitKey, because the key is the digest of the password under the current hash
        // class.
        c->SetHashClass(&THash_RipeMD128::Class);
        const QByteArray value = "Smith, John <john@example.org>";
        c->InitKey("pw", c->Vector());
        const QByteArray first = encode(*c, value);
        // Without this call the second encoding would go on from the feedback of the first and
        // give other bytes for the same value.
        c->InitKey("pw", c->Vector());
        EXPECT_EQ(encode(*c, value), first) << kind.name;
        c->InitKey("pW", c->Vector());
        EXPECT_NE(encode(*c, value), first) << kind.name;
    }
}

TEST(CipherModes, InitKeyUsesTheDigestCutToTheKeySize)
{
    // RIPEMD-128 gives exactly an AES-128 key; the IV is the cipher's own vector of 0xFF bytes.
    auto c = TCipher::Create<TCipher_Rijndael>("secret");
    c->SetHashClass(&THash_RipeMD128::Class);
    c->InitKey("secret", c->Vector());
    EXPECT_TRUE(c->HasHashKey());
    THash_RipeMD128 hash;
    hash.Init();
    hash.Calc("secret", 6);
    hash.Done();
    const QByteArray key(reinterpret_cast<const char *>(hash.DigestKey()), 16);
    const QByteArray plain = testBytes(16, 8);
    // One full block from a fresh vector is E[P ^ 0xFF..], so equality shows both that the digest
    // is the key and that the vector is as expected.
    EXPECT_EQ(encode(*c, plain), aesBlock(key, xorBytes(plain, Ones)));

    // A 32-byte digest for a 16-byte key: the first 16 bytes count.
    auto square = TCipher::Create<TCipher_Square>("secret"); // default hash: RIPEMD-256
    THash_RipeMD256 h256;
    h256.Calc("secret", 6);
    h256.Done();
    TCipher_Square direct;
    // Keyed without an initial vector, so the final comparison holds only if Create started its
    // cipher the same way and from the same 16 key bytes.
    direct.Init(h256.DigestKey(), 16, nullptr);
    EXPECT_EQ(encode(*square, plain), encode(direct, plain));
}

TEST(CipherModes, EmptyBuffersChangeNothingAndSeparateSourceStaysIntact)
{
    auto c = aes128(testBytes(16, 9));
    encode(*c, testBytes(20, 1)); // move the feedback away from the vector
    const QByteArray before = feedback(*c);
    QByteArray data = "untouched";
    c->EncodeBuffer(data.constData(), data.data(), 0);
    // A negative count is treated like zero: neither the data nor the feedback moves.
    c->DecodeBuffer(data.constData(), data.data(), -3);
    EXPECT_EQ(data, "untouched");
    EXPECT_EQ(feedback(*c), before);

    c->Done();
    EXPECT_EQ(feedback(*c), vector(*c));
    const QByteArray source = testBytes(40, 2);
    QByteArray dest(40, 0);
    c->EncodeBuffer(source.constData(), dest.data(), 40);
    EXPECT_EQ(source, testBytes(40, 2));
    // Encoding has advanced the feedback, so it must go back to the vector before the same object
    // can decode.
    c->Done();
    QByteArray back(40, 0);
    c->DecodeBuffer(dest.constData(), back.data(), 40);
    EXPECT_EQ(back, source);
}

TEST(CipherModes, VectorIsEncipheredOnesWithoutIVAndOnesWithTheOwnVector)
{
    const QByteArray key = testBytes(16, 10);
    TCipher_Rijndael c;
    c.Init(key.constData(), 16, nullptr);
    EXPECT_EQ(vector(c), aesBlock(key, Ones));
    EXPECT_EQ(feedback(c), vector(c));
    // The vector was just enciphered under the key, yet passing it back yields 0xFF bytes and not
    // the old contents. Init must therefore refill it before the given pointer is read.
    c.Init(key.constData(), 16, c.Vector());
    EXPECT_EQ(vector(c), Ones);
    const QByteArray iv = testBytes(16, 11);
    c.Init(key.constData(), 16, iv.constData());
    EXPECT_EQ(vector(c), iv);
    // Longer keys are cut, negative lengths count as zero.
    TCipher_Square a, b;
    const QByteArray k = testBytes(40, 12);
    a.Init(k.constData(), 40, nullptr);
    b.Init(k.constData(), 16, nullptr);
    // With no initial vector given, the vector is the 0xFF block enciphered under the key, so
    // comparing vectors tells whether two keys act alike without coding any data.
    EXPECT_EQ(vector(a), vector(b));
    a.Init(k.constData(), -1, nullptr);
    b.Init(QByteArray(16, '\0').constData(), 16, nullptr);
    EXPECT_EQ(vector(a), vector(b));
}

TEST(CipherModes, CodingWithoutAKeyThrowsCodeThreeNamingTheClass)
{
    auto c = TCipher::Create<TCipher_Twofish>("pw");
    // Protect drops the key, after which both the initialised state and the hash key flag must be
    // gone.
    c->Protect();
    EXPECT_FALSE(c->Initialized());
    EXPECT_FALSE(c->HasHashKey());
    QByteArray data = "abc";
    // Both directions must refuse before touching the data; the check after the loop confirms that
    // the three bytes are still there.
    for (bool decoding : {false, true}) {
        try {
            if (decoding)
                c->DecodeBuffer(data.constData(), data.data(), 3);
            else
                c->EncodeBuffer(data.constData(), data.data(), 3);
            FAIL() << "coded without a key";
        } catch (const ECipherException &e) {
            EXPECT_EQ(e.ErrorCode, 3);
            EXPECT_STREQ(e.what(), "TCipher_Twofish is not initialized call Init() or InitKey() before.");
        }
    }
    EXPECT_THROW(TCipher_1DES().CodeBuffer(data.data(), 3, paEncode), ECipherException);
    EXPECT_EQ(data, "abc");
}

TEST(CipherModes, HashClassDefaultsToRipeMd256AndChangingItReplacesTheHash)
{
    TCipher_Rijndael c;
    EXPECT_EQ(c.HashClass(), &THash_RipeMD256::Class);
    EXPECT_EQ(c.Hash()->HashClass(), &THash_RipeMD256::Class);
    c.SetHashClass(&THash_MD4::Class);
    EXPECT_EQ(c.Hash()->HashClass(), &THash_MD4::Class);
    // A null class means going back to the default, not having no hash at all.
    c.SetHashClass(nullptr);
    EXPECT_EQ(c.Hash()->HashClass(), &THash_RipeMD256::Class);
}

TEST(Protection, ACircularChainIsRefusedAndTheOldChainKept)
{
    auto a = TCipher::Create<TCipher_Rijndael>("a");
    auto b = TCipher::Create<TCipher_Blowfish>("b", a);
    auto other = TCipher::Create<TCipher_Square>("c");
    // The links now run from b to a and from a to other, which sets up the loops tried next.
    a->SetProtection(other);
    // This would close the loop a, b, a. The refusal must come before the old link is given up, so
    // a still points to other.
    EXPECT_THROW(a->SetProtection(b), EProtection);
    EXPECT_EQ(a->Protection(), other);
    // A longer loop: other to b, b to a, a back to other. It is found only by following the links,
    // not by looking at the direct neighbour.
    EXPECT_THROW(other->SetProtection(b), EProtection);
    EXPECT_EQ(other->Protection(), nullptr);
    EXPECT_THROW(a->SetProtection(a), EProtection);
    a->SetProtection(nullptr);
    EXPECT_EQ(a->Protection(), nullptr);
}

TEST(Protection, AChainEncodesInnerFirstAndDecodesInReverse)
{
    auto inner = TCipher::Create<TCipher_Rijndael>("inner");
    auto outer = TCipher::Create<TCipher_Twofish>("outer", inner);
    const QByteArray plain = testBytes(50, 13);
    QByteArray data = plain;
    outer->CodeBuffer(data.data(), int(data.size()), paEncode);

    auto i2 = TCipher::Create<TCipher_Rijndael>("inner");
    auto o2 = TCipher::Create<TCipher_Twofish>("outer");
    // Separate, unlinked ciphers give the reference: the inner one codes the plain text and the
    // outer one codes that result.
    EXPECT_EQ(data, encode(*o2, encode(*i2, plain)));

    outer->CodeBuffer(data.data(), int(data.size()), paDecode);
    EXPECT_EQ(data, plain);

    // Without paEncode among its actions the outer link only hands the work on.
    outer->SetActions(AllPActions & ~PActionBit(paEncode));
    data = plain;
    outer->CodeBuffer(data.data(), int(data.size()), paEncode);
    // i2 has already encoded once above, so its feedback must be reset before it can serve as the
    // reference again.
    i2->Done();
    EXPECT_EQ(data, encode(*i2, plain));
}

TEST(Protection, StreamsAreCodedInChunksWithTheFeedbackCarriedOver)
{
    // 4096 is no multiple of 24, so every chunk ends in a tail: the stream differs from one call
    // over the whole data but equals the same calls made chunk by chunk.
    const QByteArray plain = testBytes(10000, 14);
    auto c = TCipher::Create<TCipher_3TDES>("stream");
    QByteArray data = plain;
    QBuffer stream(&data);
    stream.open(QIODevice::ReadWrite);
    // A null destination codes the stream in place, and a length of -1 takes all of it.
    c->CodeStream(&stream, nullptr, -1, paEncode);

    auto ref = TCipher::Create<TCipher_3TDES>("stream");
    QByteArray expected;
    // The 10000 bytes fall into chunks of 4096, 4096 and 1808. 4096 is 170 blocks of 24 and a tail
    // of 16. Done is not called between chunks, so the feedback runs on through the tails.
    for (int pos = 0; pos < plain.size(); pos += 4096)
        expected += encode(*ref, plain.mid(pos, 4096));
    EXPECT_EQ(data, expected);
    ref->Done();
    EXPECT_NE(data, encode(*ref, plain));

    // Coding has moved the stream position, so it is set back first. Decoding has to cut the data
    // into the same chunks, because the tails lie at the chunk ends.
    stream.seek(0);
    c->CodeStream(&stream, &stream, -1, paDecode);
    EXPECT_EQ(data, plain);
}

TEST(Protection, FilesAreCodedToANewFileOrInPlace)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("plain.bin"), dest = dir.filePath("coded.bin");
    const QByteArray plain = testBytes(5000, 15);
    {
        // The inner scope closes the file, so its contents are written out before CodeFile opens
        // it by name.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plain);
    }
    {
        // An existing longer destination is cut to the coded length.
        QFile f(dest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(9000, 'z'));
    }
    auto c = TCipher::Create<TCipher_Blowfish>("file");
    c->CodeFile(source, dest, paEncode);
    QFile coded(dest);
    ASSERT_TRUE(coded.open(QIODevice::ReadOnly));
    const QByteArray codedBytes = coded.readAll();
    // Closed before the same path is coded in place below.
    coded.close();
    EXPECT_EQ(codedBytes.size(), plain.size());
    EXPECT_NE(codedBytes, plain);

    c->CodeFile(dest, QString(), paDecode); // blank destination: in place
    QFile back(dest);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), plain);
    EXPECT_THROW(c->CodeFile(dir.filePath("missing"), dest, paEncode), Exception);
}

} // namespace
