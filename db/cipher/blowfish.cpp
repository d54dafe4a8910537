/*
 * Enciphers and deciphers 8-byte blocks with Blowfish, on a key schedule kept in the user words of
 * the base class. Init has to run first: it loads the fixed start tables, mixes in the key and
 * then replaces every table word with the cipher's own output. Both block methods take the two
 * halves big-endian, run them through that schedule and store them back in place.
 */
#include "db/cipher/block_ciphers.h"
#include "db/cipher/cipher_internals.h"

using namespace CipherInternals;

extern const quint32 BlowfishInitial[18 + 4 * 256];

namespace {

// Schedule area: the four S-boxes (4 x 256 words), then the 18-word P-array.
struct BlowfishKey
{
    quint32 S[4][256];
    quint32 P[18];

    quint32 F(quint32 x) const
    {
        return ((S[0][x >> 24] + S[1][(x >> 16) & 0xFF]) ^ S[2][(x >> 8) & 0xFF]) + S[3][x & 0xFF];
    }

    void encrypt(quint32 &l, quint32 &r) const
    {
        // Each pass does two rounds in which l and r trade roles, so a real swap is needed only at
        // the end.
        for (int i = 0; i < 16; i += 2) {
            l ^= P[i];
            r ^= F(l);
            r ^= P[i + 1];
            l ^= F(r);
        }
        l ^= P[16];
        r ^= P[17];
        std::swap(l, r);
    }

    void decrypt(quint32 &l, quint32 &r) const
    {
        // The same network with the P-array read from 17 down to 0.
        for (int i = 17; i > 1; i -= 2) {
            l ^= P[i];
            r ^= F(l);
            r ^= P[i - 1];
            l ^= F(r);
        }
        l ^= P[1];
        r ^= P[0];
        std::swap(l, r);
    }
};

static_assert(sizeof(BlowfishKey) == 4168);

} // namespace

TCipher_Blowfish::TCipher_Blowfish(std::shared_ptr<TProtection> AProtection)
    : TCipher(GetSizes(), std::move(AProtection))
{
}

void TCipher_Blowfish::Init(const void *Key, int Size, const void *IVector)
{
    Size = PrepareKeySetup(Size);
    // The key bytes are used cyclically, so there is no schedule for an empty key.
    if (Size == 0)
        throw ECipherException(CipherErrorKeyLength,
                               QStringLiteral("TCipher_Blowfish needs a key of 1 to 56 bytes."));
    auto *k = reinterpret_cast<BlowfishKey *>(UserWords());
    // The start table holds the P words first, the struct the S-boxes first, so the two parts are
    // copied separately.
    std::memcpy(k->P, BlowfishInitial, sizeof(k->P));
    std::memcpy(k->S, BlowfishInitial + 18, sizeof(k->S));
    const auto *key = static_cast<const quint8 *>(Key);
    // A 3-byte key a, b, c gives the words abca, bcab, cabc and so on.
    for (int i = 0, pos = 0; i < 18; ++i) {
        quint32 w = 0;
        for (int b = 0; b < 4; ++b, pos = (pos + 1) % Size)
            w = w << 8 | key[pos];
        k->P[i] ^= w;
    }
    // l and r carry on from the P-array into the S-boxes, and each call already uses the words
    // replaced before it, so the order of these 521 calls is part of the result.
    quint32 l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        k->encrypt(l, r);
        k->P[i] = l;
        k->P[i + 1] = r;
    }
    for (auto &box : k->S)
        for (int i = 0; i < 256; i += 2) {
            k->encrypt(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    // Comes last, because a null IVector is enciphered with the finished schedule.
    FinishKeySetup(IVector);
}

void TCipher_Blowfish::EncipherBlock(void *Block)
{
    auto *b = static_cast<quint8 *>(Block);
    quint32 l = LoadBE(b), r = LoadBE(b + 4);
    reinterpret_cast<const BlowfishKey *>(UserWords())->encrypt(l, r);
    StoreBE(b, l);
    StoreBE(b + 4, r);
}

void TCipher_Blowfish::DecipherBlock(void *Block)
{
    auto *b = static_cast<quint8 *>(Block);
    quint32 l = LoadBE(b), r = LoadBE(b + 4);
    reinterpret_cast<const BlowfishKey *>(UserWords())->decrypt(l, r);
    StoreBE(b, l);
    StoreBE(b + 4, r);
}
