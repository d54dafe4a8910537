#include "db/cipher/block_ciphers.h"
#include "db/cipher/cipher_internals.h"

#include <bit>

using namespace CipherInternals;

namespace {

// The 4-bit tables that define the permutations q0 and q1.
constexpr quint8 QT[2][4][16] = {
    {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
     {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
     {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
     {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}},
    {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
     {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
     {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
     {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}},
};
constexpr quint8 MDS[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B}, {0x5B, 0xEF, 0xEF, 0x01}, {0xEF, 0x5B, 0x01, 0xEF}, {0xEF, 0x01, 0xEF, 0x5B}};
constexpr quint8 RS[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                             {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                             {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                             {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};
constexpr unsigned MdsPoly = 0x169, RsPoly = 0x14D;

struct TwofishTables
{
    quint8 Q[2][256];
    quint32 Mds[4][256]; // column j of the MDS matrix times a byte, as a little-endian word

    TwofishTables()
    {
        for (int which = 0; which < 2; ++which)
            for (int x = 0; x < 256; ++x) {
                const auto &t = QT[which];
                auto ror4 = [](int v) { return ((v >> 1) | (v << 3)) & 15; };
                int a = x >> 4, b = x & 15;
                int a1 = a ^ b, b1 = (a ^ ror4(b) ^ (8 * a)) & 15;
                int a2 = t[0][a1], b2 = t[1][b1];
                int a3 = a2 ^ b2, b3 = (a2 ^ ror4(b2) ^ (8 * a2)) & 15;
                Q[which][x] = quint8(16 * t[3][b3] + t[2][a3]);
            }
        for (int j = 0; j < 4; ++j)
            for (int y = 0; y < 256; ++y) {
                quint32 w = 0;
                for (int i = 0; i < 4; ++i)
                    w |= quint32(GfMul(MDS[i][j], quint8(y), MdsPoly)) << (8 * i);
                Mds[j][y] = w;
            }
    }
};

const TwofishTables &tables()
{
    static const TwofishTables t;
    return t;
}

// Byte position j of h(X, L) through its chain of q permutations and key bytes, before the MDS
// matrix. L holds k words; the first layer uses L[k-1].
quint8 qChain(int j, quint8 y, const quint32 *L, int k)
{
    const auto &Q = tables().Q;
    auto kb = [&](int word) { return quint8(L[word] >> (8 * j)); };
    // Which permutation each layer uses for each byte position, from the outermost (k = 4) inward.
    static constexpr quint8 order[4][4] = {{1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    if (k == 4)
        y = Q[order[0][j]][y] ^ kb(3);
    if (k >= 3)
        y = Q[order[1][j]][y] ^ kb(2);
    y = Q[order[2][j]][y] ^ kb(1);
    y = Q[order[3][j]][y] ^ kb(0);
    static constexpr quint8 last[4] = {1, 0, 1, 0};
    return Q[last[j]][y];
}

quint32 h(quint32 x, const quint32 *L, int k)
{
    const auto &M = tables().Mds;
    quint32 r = 0;
    for (int j = 0; j < 4; ++j)
        r ^= M[j][qChain(j, quint8(x >> (8 * j)), L, k)];
    return r;
}

// Schedule area: 40 subkeys, then four key-dependent tables that merge the S-boxes with the MDS
// matrix, so that g() is four look-ups.
struct TwofishKey
{
    quint32 K[40];
    quint32 T[4][256];

    quint32 g(quint32 x) const
    {
        return T[0][x & 0xFF] ^ T[1][(x >> 8) & 0xFF] ^ T[2][(x >> 16) & 0xFF] ^ T[3][x >> 24];
    }

    void setup(const quint8 *key, int size, bool standardOddSubkeys)
    {
        quint8 m[32] = {};
        std::memcpy(m, key, size);
        const int k = size <= 16 ? 2 : size <= 24 ? 3 : 4;
        quint32 me[4], mo[4], s[4];
        for (int i = 0; i < k; ++i) {
            me[i] = LoadLE(m + 8 * i);
            mo[i] = LoadLE(m + 8 * i + 4);
            quint32 w = 0;
            for (int r = 0; r < 4; ++r) {
                quint8 v = 0;
                for (int c = 0; c < 8; ++c)
                    v ^= GfMul(RS[r][c], m[8 * i + c], RsPoly);
                w |= quint32(v) << (8 * r);
            }
            s[k - 1 - i] = w; // the S-box words are used in reverse order
        }
        constexpr quint32 rho = 0x01010101;
        for (int i = 0; i < 20; ++i) {
            const quint32 a = h(2 * i * rho, me, k);
            const quint32 b = std::rotl(h((2 * i + 1) * rho, mo, k), 8);
            K[2 * i] = a + b;
            K[2 * i + 1] = std::rotl(standardOddSubkeys ? a + 2 * b : a + (b >> 1), 9);
        }
        const auto &M = tables().Mds;
        for (int j = 0; j < 4; ++j)
            for (int x = 0; x < 256; ++x)
                T[j][x] = M[j][qChain(j, quint8(x), s, k)];
        WipeBytes(m, sizeof(m));
        WipeBytes(me, sizeof(me));
        WipeBytes(mo, sizeof(mo));
        WipeBytes(s, sizeof(s));
    }

    template <bool Rotations> void encrypt(quint8 *block) const
    {
        quint32 x[4];
        for (int i = 0; i < 4; ++i)
            x[i] = LoadLE(block + 4 * i) ^ K[i];
        for (int r = 0; r < 16; ++r) {
            const quint32 t0 = g(x[0]), t1 = g(std::rotl(x[1], 8));
            const quint32 f0 = t0 + t1 + K[2 * r + 8], f1 = t0 + 2 * t1 + K[2 * r + 9];
            if (Rotations) {
                x[2] = std::rotr(x[2] ^ f0, 1);
                x[3] = std::rotl(x[3], 1) ^ f1;
            } else {
                x[2] ^= f0;
                x[3] ^= f1;
            }
            if (r < 15) {
                std::swap(x[0], x[2]);
                std::swap(x[1], x[3]);
            }
        }
        for (int i = 0; i < 4; ++i)
            StoreLE(block + 4 * i, x[i] ^ K[4 + i]);
    }

    template <bool Rotations> void decrypt(quint8 *block) const
    {
        quint32 x[4];
        for (int i = 0; i < 4; ++i)
            x[i] = LoadLE(block + 4 * i) ^ K[4 + i];
        for (int r = 15; r >= 0; --r) {
            if (r < 15) {
                std::swap(x[0], x[2]);
                std::swap(x[1], x[3]);
            }
            const quint32 t0 = g(x[0]), t1 = g(std::rotl(x[1], 8));
            const quint32 f0 = t0 + t1 + K[2 * r + 8], f1 = t0 + 2 * t1 + K[2 * r + 9];
            if (Rotations) {
                x[2] = std::rotl(x[2], 1) ^ f0;
                x[3] = std::rotr(x[3] ^ f1, 1);
            } else {
                x[2] ^= f0;
                x[3] ^= f1;
            }
        }
        for (int i = 0; i < 4; ++i)
            StoreLE(block + 4 * i, x[i] ^ K[i]);
    }
};

static_assert(sizeof(TwofishKey) == 4256);

} // namespace

void CipherInternals::TwofishEncryptBlock(const quint8 *Key, int KeyBytes, TwofishVariant Variant,
                                          quint8 *Block)
{
    auto key = std::make_unique<TwofishKey>();
    key->setup(Key, KeyBytes, Variant.StandardOddSubkeys);
    if (Variant.WithRotations)
        key->encrypt<true>(Block);
    else
        key->encrypt<false>(Block);
}

TCipher_Twofish::TCipher_Twofish(std::shared_ptr<TProtection> AProtection)
    : TCipher(GetSizes(), std::move(AProtection))
{
}

void TCipher_Twofish::Init(const void *Key, int Size, const void *IVector)
{
    Size = PrepareKeySetup(Size);
    reinterpret_cast<TwofishKey *>(UserWords())->setup(static_cast<const quint8 *>(Key), Size, false);
    FinishKeySetup(IVector);
}

void TCipher_Twofish::EncipherBlock(void *Block)
{
    reinterpret_cast<const TwofishKey *>(UserWords())->encrypt<false>(static_cast<quint8 *>(Block));
}

void TCipher_Twofish::DecipherBlock(void *Block)
{
    reinterpret_cast<const TwofishKey *>(UserWords())->decrypt<false>(static_cast<quint8 *>(Block));
}
