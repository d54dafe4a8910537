/*
 * Checks the block functions one block at a time, with no chaining mode involved. The usual path
 * is that keyed builds and keys a cipher, encipher runs one block through it, and the bytes are
 * compared with a published vector, with OpenSSL's answer for the same key and block, or with a
 * construction rebuilt here from simpler parts. Where the stored format departs from the standard,
 * as for 32-byte Rijndael keys, 24-byte-block triple DES and Twofish, the tests pin down both the
 * departure and the standard parts around it. The last test rekeys one object per cipher through a
 * range of key lengths and demands that deciphering restores the block.
 */
#include "db/cipher/block_ciphers.h"
#include "db/cipher/cipher_internals.h"
#include "tests/db/cipher/test_util.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <bit>
#include <functional>

using namespace CipherInternals;

namespace {

// The length is taken from the array rather than from a terminating zero, which matters because
// fipsKey starts with a zero byte. No initial vector is given: results are compared with
// single-block encipherments, so the vector plays no part in them.
template <class T> std::shared_ptr<T> keyed(const QByteArray &key)
{
    auto cipher = std::make_shared<T>();
    cipher->Init(key.constData(), int(key.size()), nullptr);
    return cipher;
}

// Takes the block by value because EncipherBlock works in place; the caller's array, for instance
// the shared FipsPlain, keeps its bytes. No length is passed on, so the array must hold a full
// block of the cipher at hand: 8, 16 or 24 bytes.
QByteArray encipher(TCipher &cipher, QByteArray block)
{
    cipher.EncipherBlock(block.data());
    return block;
}

// The key length is implied by the EVP type, so the key must already have its full 16 or 24 bytes.
// A 16-byte block is a whole ECB block, so the update call delivers all of it and no final call is
// needed.
QByteArray evpEcb(const EVP_CIPHER *type, const QByteArray &key, const QByteArray &block)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(block.size() + 32, 0);
    int len = 0;
    EVP_EncryptInit_ex(ctx, type, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                      reinterpret_cast<const unsigned char *>(block.constData()), int(block.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out.left(len);
}

// Uses the unchecked key setup because test keys are arbitrary bytes: the checking variant rejects
// keys with wrong parity bits or known weak values, although DES itself ignores the parity bits.
// Only the first 8 bytes of key and block are read.
QByteArray opensslDes(const QByteArray &key, QByteArray block, bool encrypt)
{
    DES_key_schedule ks;
    DES_set_key_unchecked((const_DES_cblock *)(key.constData()), &ks);
    DES_ecb_encrypt((const_DES_cblock *)(block.constData()), reinterpret_cast<DES_cblock *>(block.data()),
                    &ks, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    return block;
}

// FIPS-197 appendix C: plaintext 00112233..ff, key 000102...
const QByteArray FipsPlain = fromHex("00112233445566778899aabbccddeeff");
// Yields the counting key of the standard's examples: fipsKey(16) is 00 01 .. 0f, and fipsKey(24)
// runs on to 17 hex.
QByteArray fipsKey(int bytes)
{
    QByteArray k;
    for (int i = 0; i < bytes; ++i)
        k += char(i);
    return k;
}

TEST(Rijndael, Aes128And192MatchThePublishedVectorsAndTheOutsideLibrary)
{
    EXPECT_EQ(toHex(encipher(*keyed<TCipher_Rijndael>(fipsKey(16)), FipsPlain)),
              "69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(toHex(encipher(*keyed<TCipher_Rijndael>(fipsKey(24)), FipsPlain)),
              "dda97ca4864cdfe06eaf70a0ec0d7191");
    // Key and block seeds come from ranges that do not meet (0 to 19, 100 to 119, 200 to 219), so
    // a key and the block it enciphers do not share a seed. Keys of 32 bytes are left out because
    // they follow a different expansion, tested below.
    for (unsigned seed = 0; seed < 20; ++seed) {
        const QByteArray key16 = testBytes(16, seed), key24 = testBytes(24, seed + 100);
        const QByteArray block = testBytes(16, seed + 200);
        EXPECT_EQ(encipher(*keyed<TCipher_Rijndael>(key16), block), evpEcb(EVP_aes_128_ecb(), key16, block));
        EXPECT_EQ(encipher(*keyed<TCipher_Rijndael>(key24), block), evpEcb(EVP_aes_192_ecb(), key24, block));
    }
}

TEST(Rijndael, ShortKeysArePaddedWithZerosToTheNextStandardLength)
{
    const QByteArray block = testBytes(16, 1);
    // The sizes sit at both ends of each padding range: 0, 1 and 15 are filled up to 16 bytes, 17
    // and 23 up to 24. A 17-byte key thus gets 7 zero bytes and is compared with AES-192, not
    // AES-128.
    for (int size : {0, 1, 15, 17, 23}) {
        const QByteArray key = testBytes(size, 2);
        QByteArray padded = key;
        padded.append(QByteArray((size <= 16 ? 16 : 24) - size, '\0'));
        EXPECT_EQ(encipher(*keyed<TCipher_Rijndael>(key), block),
                  evpEcb(size <= 16 ? EVP_aes_128_ecb() : EVP_aes_192_ecb(), padded, block))
            << "key of " << size << " bytes";
    }
}

// The stored 32-byte key expansion, written out here from its description so that the cipher is
// checked against an independent reading of it.
void ownExpansion256(const QByteArray &key, quint32 *w)
{
    // Sixty words are 15 round keys of four words, one more than the 14 rounds. This standard
    // expansion is used just for the closing check that both versions begin with the key itself.
    quint32 standard[60];
    RijndaelExpandKey(reinterpret_cast<const quint8 *>(key.constData()), 32, false, standard);
    // The S-box, from its definition: inverse in GF(2^8), then the affine map.
    quint8 sbox[256];
    // Zero has no inverse, so the inner loop is skipped for it and inv stays 0, giving 0x63. For x
    // = 1 the inverse is 1; 1 ^ 2 ^ 4 ^ 8 ^ 16 is 0x1f, and with 0x63 the entry becomes 0x7c.
    for (int x = 0; x < 256; ++x) {
        quint8 inv = 0;
        for (int y = 1; y < 256 && x; ++y)
            if (GfMul(quint8(x), quint8(y), 0x11B) == 1)
                inv = quint8(y);
        sbox[x] = quint8(inv ^ std::rotl(inv, 1) ^ std::rotl(inv, 2) ^ std::rotl(inv, 3) ^ std::rotl(inv, 4) ^
                         0x63);
    }
    // Substitutes the four bytes of a word separately and puts each back in its own place.
    auto sub = [&](quint32 v) {
        return quint32(sbox[v >> 24]) << 24 | quint32(sbox[(v >> 16) & 255]) << 16 |
               quint32(sbox[(v >> 8) & 255]) << 8 | sbox[v & 255];
    };
    // Holds the current group of eight words. Each pass transforms it from the previous group,
    // while w just receives copies.
    quint32 g[8];
    for (int i = 0; i < 8; ++i)
        w[i] = g[i] = LoadBE(reinterpret_cast<const quint8 *>(key.constData()) + 4 * i);
    // The round constant sits in the top byte because words are loaded big-endian. The seven
    // passes use 1, 2, 4 and so on up to 0x40.
    quint32 rcon = 1;
    // Groups start at 8, 16, .. 56. The last one has room for only words 56 to 59, which is why
    // the copy below also checks pos + j against 60.
    for (int pos = 8; pos < 60; pos += 8) {
        g[0] = g[0] ^ sub(std::rotl(g[7], 8)) ^ (rcon << 24); // step 1
        for (int j = 1; j <= 7; ++j)                          // step 2: all seven, not three
            g[j] ^= g[j - 1];
        // In the standard schedule the first chain stops at g[3], so g[4] arrives here untouched.
        // Here it has already absorbed g[3] in step 2 and ends as old g[4] ^ g[3] ^ sub(g[3]);
        // g[5] to g[7] are likewise chained twice. From the second group on, the words therefore
        // differ from the standard.
        g[4] ^= sub(g[3]);           // step 3
        for (int j = 5; j <= 7; ++j) // step 4
            g[j] ^= g[j - 1];
        for (int j = 0; j < 8 && pos + j < 60; ++j)
            w[pos + j] = g[j];
        rcon = GfMul(quint8(rcon), 2, 0x11B);
    }
    EXPECT_EQ(std::memcmp(w, standard, 32), 0); // the key itself is the first group in both
}

// Works by elimination. The shared block function with the standard expansion gives the published
// result, the cipher does not, and the same block function fed with ownExpansion256 gives exactly
// what the cipher gives. That leaves the key expansion as the one place where they part.
TEST(Rijndael, ThirtyTwoByteKeysUseTheStoredExpansionNotTheStandardOne)
{
    const QByteArray key = fipsKey(32);
    const QByteArray expected256 = "8ea2b7ca516745bfeafc49904b496089"; // FIPS-197 C.3

    // The block function and the standard expansion are right ...
    quint32 w[60];
    QByteArray block = FipsPlain;
    EXPECT_EQ(RijndaelExpandKey(reinterpret_cast<const quint8 *>(key.constData()), 32, false, w), 14);
    RijndaelEncryptBlock(w, 14, reinterpret_cast<quint8 *>(block.data()));
    EXPECT_EQ(toHex(block), expected256);

    // ... and the cipher differs from the standard only through its key expansion.
    auto cipher = keyed<TCipher_Rijndael>(key);
    const QByteArray stored = encipher(*cipher, FipsPlain);
    EXPECT_NE(toHex(stored), expected256);
    quint32 own[60];
    ownExpansion256(key, own);
    block = FipsPlain;
    RijndaelEncryptBlock(own, 14, reinterpret_cast<quint8 *>(block.data()));
    EXPECT_EQ(stored, block);

    // The true argument selects the stored expansion. All 60 words are compared, so a mismatch in
    // the schedule is caught directly and not just through one enciphered block.
    quint32 viaLibrary[60];
    RijndaelExpandKey(reinterpret_cast<const quint8 *>(key.constData()), 32, true, viaLibrary);
    EXPECT_EQ(std::memcmp(own, viaLibrary, sizeof(own)), 0);
    // Keys of 25..31 bytes are padded to 32 and take the same path.
    QByteArray shortKey = key.left(27);
    EXPECT_EQ(encipher(*keyed<TCipher_Rijndael>(shortKey), FipsPlain),
              encipher(*keyed<TCipher_Rijndael>(shortKey + QByteArray(5, '\0')), FipsPlain));
}

TEST(Des, SingleDesMatchesThePublishedVectorAndTheOutsideLibrary)
{
    EXPECT_EQ(toHex(encipher(*keyed<TCipher_1DES>(fromHex("133457799bbcdff1")), fromHex("0123456789abcdef"))),
              "85e813540f0ab405");
    for (unsigned seed = 0; seed < 20; ++seed) {
        const QByteArray key = testBytes(8, seed), block = testBytes(8, seed + 50);
        EXPECT_EQ(encipher(*keyed<TCipher_1DES>(key), block), opensslDes(key, block, true));
    }
    // A short key is padded with zero bytes; a long one is cut to 8.
    EXPECT_EQ(encipher(*keyed<TCipher_1DES>("abc"), "12345678"),
              opensslDes(QByteArray("abc") + QByteArray(5, '\0'), "12345678", true));
    EXPECT_EQ(encipher(*keyed<TCipher_1DES>("abcdefghXYZ"), "12345678"),
              opensslDes("abcdefgh", "12345678", true));
}

// The 24 key bytes are split into K1 (0 to 7), K2 (8 to 15) and K3 (16 to 23). Blocks are 8 bytes
// here, unlike in the 24-byte variant below.
TEST(Des, TripleDesIsEncryptDecryptEncryptWithThreeKeys)
{
    for (unsigned seed = 0; seed < 10; ++seed) {
        const QByteArray key = testBytes(24, seed), block = testBytes(8, seed + 70);
        DES_key_schedule k1, k2, k3;
        DES_set_key_unchecked((const_DES_cblock *)(key.constData()), &k1);
        DES_set_key_unchecked((const_DES_cblock *)(key.constData() + 8), &k2);
        DES_set_key_unchecked((const_DES_cblock *)(key.constData() + 16), &k3);
        QByteArray expected = block;
        DES_ecb3_encrypt((const_DES_cblock *)(block.constData()),
                         reinterpret_cast<DES_cblock *>(expected.data()), &k1, &k2, &k3, DES_ENCRYPT);
        EXPECT_EQ(encipher(*keyed<TCipher_3DES>(key), block), expected);
    }
}

// The 24-byte-block construction, computed with the outside library's single DES.
QByteArray threeBlockTripleDes(const QByteArray &key, QByteArray b)
{
    // Runs one single-DES pass over the three 8-byte parts independently, all with the same key
    // part; keyIndex 1 picks key bytes 8 to 15.
    auto stage = [&](int keyIndex, bool encrypt) {
        for (int i = 0; i < 3; ++i)
            b.replace(8 * i, 8, opensslDes(key.mid(8 * keyIndex, 8), b.mid(8 * i, 8), encrypt));
    };
    // Swaps bytes 4 to 7 with 8 to 11, that is, the second half of the first part with the first
    // half of the second. Bytes 16 to 23 are not touched, so the last part comes out as ordinary
    // triple DES while the first two get mixed.
    auto exchange = [&] {
        const QByteArray w = b.mid(4, 4);
        b.replace(4, 4, b.mid(8, 4));
        b.replace(8, 4, w);
    };
    // The exchange stands between stages only; there is none after the third. Since it is its own
    // inverse, deciphering can use the same swap with the stages reversed.
    stage(0, true);
    exchange();
    stage(1, false);
    exchange();
    stage(2, true);
    return b;
}

TEST(Des, TwentyFourByteBlocksExchangeOnlyBytes4To11BetweenStages)
{
    for (unsigned seed = 0; seed < 10; ++seed) {
        const QByteArray key = testBytes(24, seed), block = testBytes(24, seed + 90);
        auto cipher = keyed<TCipher_3TDES>(key);
        const QByteArray enciphered = encipher(*cipher, block);
        EXPECT_EQ(enciphered, threeBlockTripleDes(key, block));
        QByteArray back = enciphered;
        cipher->DecipherBlock(back.data());
        EXPECT_EQ(back, block);
    }
    // A 16-byte key (the digest length of the key hash) leaves K3 all zero.
    const QByteArray key16 = testBytes(16, 5), block = testBytes(24, 6);
    EXPECT_EQ(encipher(*keyed<TCipher_3TDES>(key16), block),
              threeBlockTripleDes(key16 + QByteArray(8, '\0'), block));
    // The size is pinned because callers must supply buffers of this length, and it decides where
    // blocks and tails fall in the chaining modes.
    EXPECT_EQ(TCipher_3TDES::GetSizes().BufSize, 24);
}

TEST(Blowfish, MatchesThePublishedVectorAndTheOutsideLibraryForEveryKeyLength)
{
    EXPECT_EQ(toHex(encipher(*keyed<TCipher_Blowfish>(QByteArray(8, '\0')), QByteArray(8, '\0'))),
              "4ef997456198dd78");
    // Blowfish repeats the key cyclically over its 18 subkey words, 72 bytes in all, so even a
    // 56-byte key wraps around. Trying each length puts the wrap at every position within a word;
    // a 5-byte key, for example, restarts in the second byte of the second word.
    for (int size = 1; size <= 56; ++size) {
        const QByteArray key = testBytes(size, unsigned(size)), block = testBytes(8, unsigned(size) + 300);
        BF_KEY bf;
        BF_set_key(&bf, size, reinterpret_cast<const unsigned char *>(key.constData()));
        QByteArray expected = block;
        BF_ecb_encrypt(reinterpret_cast<const unsigned char *>(block.constData()),
                       reinterpret_cast<unsigned char *>(expected.data()), &bf, BF_ENCRYPT);
        EXPECT_EQ(encipher(*keyed<TCipher_Blowfish>(key), block), expected) << "key of " << size << " bytes";
    }
}

TEST(Blowfish, AnEmptyKeyIsRejectedAndLeavesTheCipherUnkeyed)
{
    TCipher_Blowfish cipher;
    // Written as try and catch because the error code is checked as well as the type. FAIL is
    // reached only when Init returns normally.
    try {
        cipher.Init("", 0, nullptr);
        FAIL() << "an empty key was accepted";
    } catch (const ECipherException &e) {
        EXPECT_EQ(e.ErrorCode, CipherErrorKeyLength);
    }
    // A refused key must not leave the object claiming to be ready for coding.
    EXPECT_FALSE(cipher.Initialized());
}

// Calls the block function directly because keyed offers no choice of variant.
QByteArray twofish(const QByteArray &key, const QByteArray &block, TwofishVariant variant)
{
    QByteArray b = block;
    TwofishEncryptBlock(reinterpret_cast<const quint8 *>(key.constData()), int(key.size()), variant,
                        reinterpret_cast<quint8 *>(b.data()));
    return b;
}

// Databases were written with a Twofish that leaves out the one-bit rotations of the round and
// builds the odd round subkeys as ROL(A + (B >> 1), 9): the stored cipher must keep doing so and so
// matches none of the published vectors. The standard variant of the same code does match them,
// which shows that everything but the two deviations is the published algorithm.
TEST(Twofish, StandardPartsReproduceThePublishedVectorsAndBothStoredDeviationsTakePart)
{
    // The first flag keeps the one-bit rotations and the second the standard odd subkeys; false
    // selects the stored deviation. The two mixed variants differ from the stored cipher in one
    // point each.
    constexpr TwofishVariant standard{true, true}, stored{false, false};
    constexpr TwofishVariant noRotationsOnly{false, true}, oddSubkeysOnly{true, false};
    const QByteArray zero(16, '\0');
    struct Vector
    {
        int keyBytes;
        const char *cipherText;
    };
    // Zero key, zero block, from the algorithm's published tables.
    for (const Vector &v :
         {Vector{16, "9f589f5cf6122c32b6bfec2f2ae8c35a"}, Vector{24, "efa71f788965bd4453f860178fc19101"},
          Vector{32, "57ff739d4dc92c1bd7fc01700cc8216f"}}) {
        const QByteArray key(v.keyBytes, '\0');
        EXPECT_EQ(toHex(twofish(key, zero, standard)), v.cipherText) << v.keyBytes;
        // The class must equal the variant with both deviations and differ from each variant with
        // just one. Restoring either part to the standard would therefore fail here, even if the
        // other stayed as it is.
        const QByteArray mine = encipher(*keyed<TCipher_Twofish>(key), zero);
        EXPECT_EQ(mine, twofish(key, zero, stored));
        EXPECT_NE(toHex(mine), v.cipherText);
        EXPECT_NE(mine, twofish(key, zero, noRotationsOnly));
        EXPECT_NE(mine, twofish(key, zero, oddSubkeysOnly));
    }
    // Further entries of the published 128-bit chain; the third has a non-zero key, so the
    // Reed-Solomon step of the key schedule takes part.
    EXPECT_EQ(toHex(twofish(QByteArray(16, '\0'), fromHex("9f589f5cf6122c32b6bfec2f2ae8c35a"), standard)),
              "d491db16e7b1c39e86cb086b789f5419");
    // In this chain each cipher text becomes the next plain text and each plain text the next key.
    // So the second entry's plain text 9f58.. is the key here, and its result d491.. is the block.
    EXPECT_EQ(toHex(twofish(fromHex("9f589f5cf6122c32b6bfec2f2ae8c35a"),
                            fromHex("d491db16e7b1c39e86cb086b789f5419"), standard)),
              "019f9809de1711858faac3a3ba20fbc3");
}

TEST(Twofish, StoredCipherMatchesVectorsWorkedOutSeparatelyFromItsDescription)
{
    // Worked out by stored_twofish_vectors.py, a plain script rendering of the published algorithm
    // with both deviations, not by this code.
    const QByteArray plain = fromHex("000102030405060708090a0b0c0d0e0f");
    struct Vector
    {
        const char *key, *cipherText;
    } vectors[] = {
        {"0123456789abcdeffedcba9876543210", "4e6f0826c7a375b427b9660c9e4df52e"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "fd8d93eba89904358609546f99f85f0e"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "d89fdf3247682e916de33efed3ebca3b"},
    };
    // One key of each length, 16, 24 and 32 bytes. The same object then deciphers its own output,
    // so the inverse has to follow both deviations too.
    for (const Vector &v : vectors) {
        auto cipher = keyed<TCipher_Twofish>(fromHex(v.key));
        const QByteArray coded = encipher(*cipher, plain);
        EXPECT_EQ(toHex(coded), v.cipherText) << v.key;
        QByteArray back = coded;
        cipher->DecipherBlock(back.data());
        EXPECT_EQ(back, plain);
    }
}

TEST(Square, MatchesThePublishedVector)
{
    EXPECT_EQ(toHex(encipher(*keyed<TCipher_Square>(fromHex("00000000000000000000020000000000")),
                             QByteArray(16, '\0'))),
              "a9df031b4e25e89f527efff89cb0beba");
    // A 32-byte digest given as key: only the first 16 bytes count.
    const QByteArray key = testBytes(32, 9), block = testBytes(16, 10);
    // Keys agreeing in their first 16 bytes must act alike, which lets a longer digest be passed
    // without cutting it first.
    EXPECT_EQ(encipher(*keyed<TCipher_Square>(key), block),
              encipher(*keyed<TCipher_Square>(key.left(16)), block));
}

// Holds a factory instead of a finished cipher, so a test gets its own unkeyed object and no state
// passes between tests through the table.
struct CipherKind
{
    const char *name;
    std::function<std::shared_ptr<TCipher>()> make;
};

const CipherKind AllCiphers[] = {
    {"Rijndael", [] { return std::make_shared<TCipher_Rijndael>(); }},
    {"Blowfish", [] { return std::make_shared<TCipher_Blowfish>(); }},
    {"1DES", [] { return std::make_shared<TCipher_1DES>(); }},
    {"3DES", [] { return std::make_shared<TCipher_3DES>(); }},
    {"3TDES", [] { return std::make_shared<TCipher_3TDES>(); }},
    {"Twofish", [] { return std::make_shared<TCipher_Twofish>(); }},
    {"Square", [] { return std::make_shared<TCipher_Square>(); }},
};

// One object is rekeyed for all lengths, so key material left over from the previous, shorter key
// would show up if it affected enciphering and deciphering differently.
TEST(BlockCiphers, DecipherUndoesEncipherForEveryKeyLength)
{
    for (const CipherKind &kind : AllCiphers) {
        auto cipher = kind.make();
        // Blowfish refuses an empty key, so its loop starts at 1. The comparison goes through
        // std::string to compare the text and not the pointers.
        const int first = cipher->ClassName() == std::string("TCipher_Blowfish") ? 1 : 0;
        // Goes one byte past KeySize so that a key which is too long also takes part.
        for (int size = first; size <= cipher->KeySize() + 1; ++size) {
            const QByteArray key = testBytes(size, unsigned(size));
            cipher->Init(key.constData(), size, nullptr);
            const QByteArray block = testBytes(cipher->BufSize(), unsigned(size) + 1000);
            QByteArray b = block;
            cipher->EncipherBlock(b.data());
            // Without this check a block function that does nothing would pass the round trip.
            EXPECT_NE(b, block) << kind.name << " key " << size;
            cipher->DecipherBlock(b.data());
            EXPECT_EQ(b, block) << kind.name << " key " << size;
        }
    }
}

} // namespace
