#include "db/cipher/block_ciphers.h"
#include "db/cipher/cipher_internals.h"

#include <bit>

using namespace CipherInternals;

namespace {

struct RijndaelTables
{
    quint8 S[256], Si[256];
    quint32 Te[4][256], Td[4][256];
    quint32 Rcon[10];

    RijndaelTables()
    {
        // S-box: multiplicative inverse in GF(2^8) followed by the affine map.
        for (int x = 0; x < 256; ++x) {
            quint8 inv = 0;
            for (int y = 1; y < 256 && x; ++y)
                if (GfMul(quint8(x), quint8(y), 0x11B) == 1) {
                    inv = quint8(y);
                    break;
                }
            const unsigned b = inv;
            const unsigned s = b ^ std::rotl(quint8(b), 1) ^ std::rotl(quint8(b), 2) ^
                               std::rotl(quint8(b), 3) ^ std::rotl(quint8(b), 4) ^ 0x63;
            S[x] = quint8(s);
            Si[quint8(s)] = quint8(x);
        }
        for (int x = 0; x < 256; ++x) {
            const quint8 s = S[x], si = Si[x];
            const quint32 e =
                quint32(GfMul(s, 2, 0x11B)) << 24 | quint32(s) << 16 | quint32(s) << 8 | GfMul(s, 3, 0x11B);
            const quint32 d = quint32(GfMul(si, 14, 0x11B)) << 24 | quint32(GfMul(si, 9, 0x11B)) << 16 |
                              quint32(GfMul(si, 13, 0x11B)) << 8 | GfMul(si, 11, 0x11B);
            for (int k = 0; k < 4; ++k) {
                Te[k][x] = std::rotr(e, 8 * k);
                Td[k][x] = std::rotr(d, 8 * k);
            }
        }
        quint8 r = 1;
        for (quint32 &c : Rcon) {
            c = quint32(r) << 24;
            r = GfMul(r, 2, 0x11B);
        }
    }

    quint32 SubWord(quint32 w) const
    {
        return quint32(S[w >> 24]) << 24 | quint32(S[(w >> 16) & 0xFF]) << 16 |
               quint32(S[(w >> 8) & 0xFF]) << 8 | S[w & 0xFF];
    }
    quint32 InvMixColumn(quint32 w) const
    {
        return Td[0][S[w >> 24]] ^ Td[1][S[(w >> 16) & 0xFF]] ^ Td[2][S[(w >> 8) & 0xFF]] ^
               Td[3][S[w & 0xFF]];
    }
};

const RijndaelTables &tables()
{
    static const RijndaelTables t;
    return t;
}

// Encipher (T = Te, S = S, Forward) or decipher (T = Td, S = Si, the equivalent inverse cipher) one
// block with 4 * (Rounds + 1) round-key words.
template <bool Forward> void rijndaelBlock(const quint32 *rk, int rounds, quint8 *block)
{
    const RijndaelTables &t = tables();
    const quint32 *T0 = Forward ? t.Te[0] : t.Td[0], *T1 = Forward ? t.Te[1] : t.Td[1];
    const quint32 *T2 = Forward ? t.Te[2] : t.Td[2], *T3 = Forward ? t.Te[3] : t.Td[3];
    const quint8 *S = Forward ? t.S : t.Si;
    // Column c of the next state takes row r from column (c + r) forward, (c - r) backward.
    auto column = [&](quint32 a, quint32 b, quint32 c, quint32 d, quint32 k) {
        return T0[a >> 24] ^ T1[(b >> 16) & 0xFF] ^ T2[(c >> 8) & 0xFF] ^ T3[d & 0xFF] ^ k;
    };
    auto last = [&](quint32 a, quint32 b, quint32 c, quint32 d, quint32 k) {
        return (quint32(S[a >> 24]) << 24 | quint32(S[(b >> 16) & 0xFF]) << 16 |
                quint32(S[(c >> 8) & 0xFF]) << 8 | S[d & 0xFF]) ^
               k;
    };
    quint32 s0 = LoadBE(block) ^ rk[0], s1 = LoadBE(block + 4) ^ rk[1];
    quint32 s2 = LoadBE(block + 8) ^ rk[2], s3 = LoadBE(block + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        quint32 n0, n1, n2, n3;
        if (Forward) {
            n0 = column(s0, s1, s2, s3, rk[0]);
            n1 = column(s1, s2, s3, s0, rk[1]);
            n2 = column(s2, s3, s0, s1, rk[2]);
            n3 = column(s3, s0, s1, s2, rk[3]);
        } else {
            n0 = column(s0, s3, s2, s1, rk[0]);
            n1 = column(s1, s0, s3, s2, rk[1]);
            n2 = column(s2, s1, s0, s3, rk[2]);
            n3 = column(s3, s2, s1, s0, rk[3]);
        }
        s0 = n0, s1 = n1, s2 = n2, s3 = n3;
    }
    rk += 4;
    if (Forward) {
        StoreBE(block, last(s0, s1, s2, s3, rk[0]));
        StoreBE(block + 4, last(s1, s2, s3, s0, rk[1]));
        StoreBE(block + 8, last(s2, s3, s0, s1, rk[2]));
        StoreBE(block + 12, last(s3, s0, s1, s2, rk[3]));
    } else {
        StoreBE(block, last(s0, s3, s2, s1, rk[0]));
        StoreBE(block + 4, last(s1, s0, s3, s2, rk[1]));
        StoreBE(block + 8, last(s2, s1, s0, s3, rk[2]));
        StoreBE(block + 12, last(s3, s2, s1, s0, rk[3]));
    }
}

} // namespace

int CipherInternals::RijndaelExpandKey(const quint8 *Key, int KeyBytes, bool OwnExpansion256, quint32 *w)
{
    const RijndaelTables &t = tables();
    const int nk = KeyBytes / 4;
    const int rounds = nk + 6;
    const int total = 4 * (rounds + 1);
    for (int i = 0; i < nk; ++i)
        w[i] = LoadBE(Key + 4 * i);
    if (nk == 8 && OwnExpansion256) {
        // Each group of eight words comes from the previous group, changed in place: after the usual
        // first word every word is chained to its predecessor, and the middle step is applied on top
        // of that chaining instead of in its place.
        quint32 g[8];
        std::memcpy(g, w, sizeof(g));
        for (int pos = 8, round = 0; pos < total; pos += 8, ++round) {
            g[0] ^= t.SubWord(std::rotl(g[7], 8)) ^ t.Rcon[round];
            for (int j = 1; j < 8; ++j)
                g[j] ^= g[j - 1];
            g[4] ^= t.SubWord(g[3]);
            for (int j = 5; j < 8; ++j)
                g[j] ^= g[j - 1];
            for (int j = 0; j < 8 && pos + j < total; ++j)
                w[pos + j] = g[j];
        }
        return rounds;
    }
    for (int i = nk; i < total; ++i) {
        quint32 temp = w[i - 1];
        if (i % nk == 0)
            temp = t.SubWord(std::rotl(temp, 8)) ^ t.Rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            temp = t.SubWord(temp);
        w[i] = w[i - nk] ^ temp;
    }
    return rounds;
}

void CipherInternals::RijndaelEncryptBlock(const quint32 *RoundKeys, int Rounds, quint8 *Block)
{
    rijndaelBlock<true>(RoundKeys, Rounds, Block);
}

TCipher_Rijndael::TCipher_Rijndael(std::shared_ptr<TProtection> AProtection)
    : TCipher(GetSizes(), std::move(AProtection))
{
}

void TCipher_Rijndael::Init(const void *Key, int Size, const void *IVector)
{
    Size = PrepareKeySetup(Size);
    quint8 key[32] = {};
    std::memcpy(key, Key, Size);
    const int keyBytes = Size <= 16 ? 16 : Size <= 24 ? 24 : 32;
    quint32 *enc = UserWords();
    quint32 *dec = enc + 60;
    FRounds = RijndaelExpandKey(key, keyBytes, true, enc);
    WipeBytes(key, sizeof(key));

    // Decryption keys in reverse round order, with the inverse column mixing on the inner rounds.
    const RijndaelTables &t = tables();
    for (int r = 0; r <= FRounds; ++r)
        for (int c = 0; c < 4; ++c) {
            const quint32 k = enc[4 * (FRounds - r) + c];
            dec[4 * r + c] = (r == 0 || r == FRounds) ? k : t.InvMixColumn(k);
        }
    FinishKeySetup(IVector);
}

void TCipher_Rijndael::EncipherBlock(void *Block)
{
    rijndaelBlock<true>(UserWords(), FRounds, static_cast<quint8 *>(Block));
}

void TCipher_Rijndael::DecipherBlock(void *Block)
{
    rijndaelBlock<false>(UserWords() + 60, FRounds, static_cast<quint8 *>(Block));
}
