/*
 * Checks the MD4, RipeMD128 and RipeMD256 hashes against fixed digests, an outside MD4 and their
 * own results, then as a stream mask and as a scrambler. Every test gets a digest through
 * digestOf, which runs Init, Calc and Done in that order. The digest lives inside the hash object
 * and stays there until further use of the object changes it, so tests copy it out before
 * comparing.
 */
#include "db/cipher/hash.h"
#include "tests/db/cipher/test_util.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md4.h>

#include <gtest/gtest.h>

#include <QBuffer>

#include <new>

namespace {

// Returns a deep copy, because DigestKey points at the hash's own memory, which the next Init
// overwrites. Starting with Init lets one object serve many messages.
QByteArray digestOf(THash &hash, const QByteArray &data)
{
    hash.Init();
    hash.Calc(data.constData(), int(data.size()));
    hash.Done();
    return QByteArray(reinterpret_cast<const char *>(hash.DigestKey()), hash.DigestKeySize());
}

// The digest is written in lowercase, two characters a byte, since it is compared as text with the
// output of toHex.
struct HashVector
{
    THashClass cls;
    QByteArray message;
    const char *digest;
};

TEST(Hash, PublishedVectors)
{
    // 1000000 bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own.
    const QByteArray million(1000000, 'a');
    const HashVector vectors[] = {
        {&THash_MD4::Class, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {&THash_MD4::Class, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {&THash_MD4::Class, "message digest", "d9130a8164549fe818874806e1c7014b"},
        {&THash_RipeMD128::Class, "", "cdf26213a150dc3ecb610f18f6b38b46"},
        {&THash_RipeMD128::Class, "abc", "c14a12199c66e4ba84636b0f69144c77"},
        {&THash_RipeMD128::Class, "a", "86be7afa339d0fc7cfc785e72f578d33"},
        {&THash_RipeMD128::Class, "message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
        {&THash_RipeMD128::Class, QByteArray("1234567890").repeated(8), "3f45ef194732c2dbb2c4a2c769795fa3"},
        {&THash_RipeMD128::Class, million, "4a7f5723f954eba1216c9d8f6320431f"},
        {&THash_RipeMD256::Class, "", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
        {&THash_RipeMD256::Class, "abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        {&THash_RipeMD256::Class, "a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
        {&THash_RipeMD256::Class, "abcdefghijklmnopqrstuvwxyz",
         "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
        {&THash_RipeMD256::Class, million,
         "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"},
    };
    for (const HashVector &v : vectors) {
        auto hash = v.cls->Create();
        EXPECT_EQ(hash->DigestKeySize(), v.cls->DigestKeySize);
        EXPECT_EQ(hash->HashClass(), v.cls);
        EXPECT_EQ(toHex(digestOf(*hash, v.message)), v.digest)
            << v.cls->ClassName << " of " << v.message.left(30).constData();
    }
}

// MD4 is also in the outside library: compare every length around the block and padding limits.
TEST(Hash, Md4MatchesOutsideLibraryAcrossPaddingLimits)
{
    THash_MD4 hash;
    // Padding takes one marker byte and an 8-byte length: 55 + 1 + 8 fills a block of 64, while 56
    // spills into a second one. 119 and 120 repeat this one block later.
    for (int size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4097}) {
        const QByteArray data = testBytes(size, unsigned(size));
        unsigned char expected[MD4_DIGEST_LENGTH];
        MD4(reinterpret_cast<const unsigned char *>(data.constData()), size_t(size), expected);
        EXPECT_EQ(toHex(digestOf(hash, data)), toHex(expected, MD4_DIGEST_LENGTH)) << "length " << size;
    }
}

TEST(Hash, AnySplitOfCalcGivesTheSameDigest)
{
    const QByteArray data = testBytes(300, 7);
    for (THashClass cls : {&THash_MD4::Class, &THash_RipeMD128::Class, &THash_RipeMD256::Class}) {
        auto hash = cls->Create();
        const QByteArray whole = digestOf(*hash, data);
        // Pieces of 63, 64 and 65 bytes end just before, on and just after a block limit. With 127
        // the 300 bytes go in as 127, 127 and 46, so a piece can also cross a limit.
        for (int split : {1, 3, 63, 64, 65, 127}) {
            hash->Init();
            for (int pos = 0; pos < data.size(); pos += split)
                hash->Calc(data.constData() + pos, int(qMin<qsizetype>(split, data.size() - pos)));
            // An empty or negative length must add nothing; both calls come before Done, so any
            // effect would show in the digest.
            hash->Calc(data.constData(), 0);
            hash->Calc(data.constData(), -5);
            hash->Done();
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(hash->DigestKey()), hash->DigestKeySize()),
                      whole)
                << cls->ClassName << " in pieces of " << split;
        }
    }
}

TEST(Hash, DigestStaysUntilInitAndInitRestoresTheStartingWords)
{
    THash_RipeMD256 hash;
    // Taken before any Init, so this also pins that a new object already holds the starting words.
    const QByteArray initial(reinterpret_cast<const char *>(hash.DigestKey()), 32);
    const QByteArray first = digestOf(hash, "abc");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(hash.DigestKey()), 32), first);
    hash.Init();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(hash.DigestKey()), 32), initial);
    EXPECT_EQ(toHex(initial).left(16), "0123456789abcdef"); // 0x67452301 stored little-endian
}

TEST(Hash, StreamCalcGivesTheDigestOfTheStream)
{
    const QByteArray data = testBytes(10000, 3); // more than two 4096-byte chunks
    QByteArray copy = data;
    QBuffer stream(&copy);
    // Writable on purpose: if paCalc wrote to its source, the comparison of copy with data would
    // catch it.
    stream.open(QIODevice::ReadWrite);
    THash_RipeMD128 hash;
    hash.CodeStream(&stream, nullptr, -1, paCalc);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(hash.DigestKey()), 16),
              digestOf(*THash_RipeMD128::Class.Create(), data));
    EXPECT_EQ(copy, data);
}

TEST(Hash, DigestStreamMaskingRoundTrips)
{
    const QByteArray plain = testBytes(100, 11);
    QByteArray data = plain;
    THash_RipeMD256 hash;
    hash.CodeBuffer(data.data(), int(data.size()), paEncode);
    EXPECT_NE(data, plain);
    // The mask starts from the initial chaining words: the first piece is the data xor the digest
    // of the 32 initial digest bytes.
    THash_RipeMD256 reference;
    const QByteArray initial(reinterpret_cast<const char *>(reference.DigestKey()), 32);
    const QByteArray firstMask = digestOf(reference, initial);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(quint8(data[i] ^ plain[i]), quint8(firstMask[i]));
    // Xor with the same mask undoes itself, so decoding on the same object works only if the mask
    // starts again from the initial words rather than where encoding stopped.
    hash.CodeBuffer(data.data(), int(data.size()), paDecode);
    EXPECT_EQ(data, plain);
}

TEST(Hash, ScramblingReplacesEachPieceByAChainedDigest)
{
    const QByteArray plain = testBytes(40, 12);
    QByteArray data = plain;
    THash_RipeMD128 hash;
    hash.CodeBuffer(data.data(), int(data.size()), paScramble);
    // The first piece is replaced by the digest of itself; the later ones go on from there.
    EXPECT_EQ(data.left(16), digestOf(*THash_RipeMD128::Class.Create(), plain.left(16)));
    // The 40 bytes split into pieces of 16, 16 and 8. The second differs from a fresh digest of
    // its own bytes because the state left by the first goes into it.
    EXPECT_NE(data.mid(16, 16), digestOf(*THash_RipeMD128::Class.Create(), plain.mid(16, 16)));
    EXPECT_EQ(data.size(), 40);

    // Without the action among its Actions the hash leaves the data alone.
    data = plain;
    // Clears only the scramble bit and leaves the other actions allowed.
    hash.SetActions(AllPActions & ~PActionBit(paScramble));
    hash.CodeBuffer(data.data(), int(data.size()), paScramble);
    EXPECT_EQ(data, plain);
}

TEST(Hash, DestroyingAHashZeroesItsDigest)
{
    // The object is built in a local buffer that outlives it, so its bytes can still be read after
    // the destructor; alignas gives the buffer the alignment placement new needs.
    alignas(THash_RipeMD256) unsigned char storage[sizeof(THash_RipeMD256)];
    auto *hash = new (storage) THash_RipeMD256;
    digestOf(*hash, "secret");
    // Worked out while the object is alive, as DigestKey can't be called after destruction.
    const auto offset = reinterpret_cast<unsigned char *>(hash->DigestKey()) - storage;
    hash->~THash_RipeMD256();
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(storage[offset + i], 0) << "digest byte " << i;
}

} // namespace
