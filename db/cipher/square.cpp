#include "db/cipher/block_ciphers.h"
#include "db/cipher/cipher_internals.h"

#include <bit>

using namespace CipherInternals;

namespace {

constexpr unsigned SquarePoly = 0x1F5;
constexpr int SquareRounds = 8;

// The published substitution table of the algorithm.
constexpr quint8 Se[256] = {
    0xB1, 0xCE, 0xC3, 0x95, 0x5A, 0xAD, 0xE7, 0x02, 0x4D, 0x44, 0xFB, 0x91, 0x0C, 0x87, 0xA1, 0x50,
    0xCB, 0x67, 0x54, 0xDD, 0x46, 0x8F, 0xE1, 0x4E, 0xF0, 0xFD, 0xFC, 0xEB, 0xF9, 0xC4, 0x1A, 0x6E,
    0x5E, 0xF5, 0xCC, 0x8D, 0x1C, 0x56, 0x43, 0xFE, 0x07, 0x61, 0xF8, 0x75, 0x59, 0xFF, 0x03, 0x22,
    0x8A, 0xD1, 0x13, 0xEE, 0x88, 0x00, 0x0E, 0x34, 0x15, 0x80, 0x94, 0xE3, 0xED, 0xB5, 0x53, 0x23,
    0x4B, 0x47, 0x17, 0xA7, 0x90, 0x35, 0xAB, 0xD8, 0xB8, 0xDF, 0x4F, 0x57, 0x9A, 0x92, 0xDB, 0x1B,
    0x3C, 0xC8, 0x99, 0x04, 0x8E, 0xE0, 0xD7, 0x7D, 0x85, 0xBB, 0x40, 0x2C, 0x3A, 0x45, 0xF1, 0x42,
    0x65, 0x20, 0x41, 0x18, 0x72, 0x25, 0x93, 0x70, 0x36, 0x05, 0xF2, 0x0B, 0xA3, 0x79, 0xEC, 0x08,
    0x27, 0x31, 0x32, 0xB6, 0x7C, 0xB0, 0x0A, 0x73, 0x5B, 0x7B, 0xB7, 0x81, 0xD2, 0x0D, 0x6A, 0x26,
    0x9E, 0x58, 0x9C, 0x83, 0x74, 0xB3, 0xAC, 0x30, 0x7A, 0x69, 0x77, 0x0F, 0xAE, 0x21, 0xDE, 0xD0,
    0x2E, 0x97, 0x10, 0xA4, 0x98, 0xA8, 0xD4, 0x68, 0x2D, 0x62, 0x29, 0x6D, 0x16, 0x49, 0x76, 0xC7,
    0xE8, 0xC1, 0x96, 0x37, 0xE5, 0xCA, 0xF4, 0xE9, 0x63, 0x12, 0xC2, 0xA6, 0x14, 0xBC, 0xD3, 0x28,
    0xAF, 0x2F, 0xE6, 0x24, 0x52, 0xC6, 0xA0, 0x09, 0xBD, 0x8C, 0xCF, 0x5D, 0x11, 0x5F, 0x01, 0xC5,
    0x9F, 0x3D, 0xA2, 0x9B, 0xC9, 0x3B, 0xBE, 0x51, 0x19, 0x1F, 0x3F, 0x5C, 0xB2, 0xEF, 0x4A, 0xCD,
    0xBF, 0xBA, 0x6F, 0x64, 0xD9, 0xF3, 0x3E, 0xB4, 0xAA, 0xDC, 0xD5, 0x06, 0xC0, 0x7E, 0xF6, 0x66,
    0x6C, 0x84, 0x71, 0x38, 0xB9, 0x1D, 0x7F, 0x9D, 0x48, 0x8B, 0x2A, 0xDA, 0xA5, 0x33, 0x82, 0x39,
    0xD6, 0x78, 0x86, 0xFA, 0xE4, 0x2B, 0xA9, 0x1E, 0x89, 0x60, 0x6B, 0xEA, 0x55, 0x4C, 0xF7, 0xE2};

struct SquareTables
{
    quint8 Sd[256];
    // Row mixing by c(x) = 2 + x + x^2 + 3x^3 (Te, after Se) and by its inverse (Td, after Sd).
    quint32 Te[256], Td[256];

    SquareTables()
    {
        for (int x = 0; x < 256; ++x)
            Sd[Se[x]] = quint8(x);
        for (int x = 0; x < 256; ++x) {
            const quint8 e = Se[x], d = Sd[x];
            Te[x] = quint32(GfMul(e, 2, SquarePoly)) << 24 | quint32(e) << 16 | quint32(e) << 8 |
                    GfMul(e, 3, SquarePoly);
            Td[x] = quint32(GfMul(d, 14, SquarePoly)) << 24 | quint32(GfMul(d, 9, SquarePoly)) << 16 |
                    quint32(GfMul(d, 13, SquarePoly)) << 8 | GfMul(d, 11, SquarePoly);
        }
    }
};

const SquareTables &tables()
{
    static const SquareTables t;
    return t;
}

// theta on one row of four bytes (the word's most significant byte first).
quint32 theta(quint32 row)
{
    const quint8 a[4] = {quint8(row >> 24), quint8(row >> 16), quint8(row >> 8), quint8(row)};
    static constexpr quint8 c[4] = {2, 1, 1, 3};
    quint32 out = 0;
    for (int j = 0; j < 4; ++j) {
        quint8 b = 0;
        for (int k = 0; k < 4; ++k)
            b ^= GfMul(a[(j - k + 4) & 3], c[k], SquarePoly);
        out = out << 8 | b;
    }
    return out;
}

// The round function works on theta-transformed states, so the key of each full round is theta of
// the round key, the first key add absorbs the initial inverse theta and the last round is plain.
void squareBlock(const quint32 *K, const quint32 *T, const quint8 *S, quint8 *block)
{
    // Row i of the result mixes byte i of every row (the transposition) after the substitution.
    auto row = [T](quint32 a0, quint32 a1, quint32 a2, quint32 a3, int sh, quint32 k) {
        return T[(a0 >> sh) & 0xFF] ^ std::rotr(T[(a1 >> sh) & 0xFF], 8) ^
               std::rotr(T[(a2 >> sh) & 0xFF], 16) ^ std::rotr(T[(a3 >> sh) & 0xFF], 24) ^ k;
    };
    auto last = [S](quint32 a0, quint32 a1, quint32 a2, quint32 a3, int sh, quint32 k) {
        return (quint32(S[(a0 >> sh) & 0xFF]) << 24 | quint32(S[(a1 >> sh) & 0xFF]) << 16 |
                quint32(S[(a2 >> sh) & 0xFF]) << 8 | S[(a3 >> sh) & 0xFF]) ^
               k;
    };
    quint32 a0 = LoadBE(block) ^ K[0], a1 = LoadBE(block + 4) ^ K[1];
    quint32 a2 = LoadBE(block + 8) ^ K[2], a3 = LoadBE(block + 12) ^ K[3];
    for (int r = 1; r < SquareRounds; ++r) {
        K += 4;
        const quint32 n0 = row(a0, a1, a2, a3, 24, K[0]), n1 = row(a0, a1, a2, a3, 16, K[1]);
        const quint32 n2 = row(a0, a1, a2, a3, 8, K[2]), n3 = row(a0, a1, a2, a3, 0, K[3]);
        a0 = n0, a1 = n1, a2 = n2, a3 = n3;
    }
    K += 4;
    StoreBE(block, last(a0, a1, a2, a3, 24, K[0]));
    StoreBE(block + 4, last(a0, a1, a2, a3, 16, K[1]));
    StoreBE(block + 8, last(a0, a1, a2, a3, 8, K[2]));
    StoreBE(block + 12, last(a0, a1, a2, a3, 0, K[3]));
}

} // namespace

TCipher_Square::TCipher_Square(std::shared_ptr<TProtection> AProtection)
    : TCipher(GetSizes(), std::move(AProtection))
{
}

// Schedule area: 9 encryption round keys, then 9 decryption round keys (4 words each).
void TCipher_Square::Init(const void *Key, int Size, const void *IVector)
{
    Size = PrepareKeySetup(Size);
    quint8 key[16] = {};
    std::memcpy(key, Key, Size);
    quint32 k[SquareRounds + 1][4];
    for (int i = 0; i < 4; ++i)
        k[0][i] = LoadBE(key + 4 * i);
    quint8 offset = 1;
    for (int t = 1; t <= SquareRounds; ++t) {
        k[t][0] = k[t - 1][0] ^ std::rotl(k[t - 1][3], 8) ^ quint32(offset) << 24;
        for (int i = 1; i < 4; ++i)
            k[t][i] = k[t - 1][i] ^ k[t][i - 1];
        offset = GfMul(offset, 2, SquarePoly);
    }
    quint32 *enc = UserWords(), *dec = enc + 4 * (SquareRounds + 1);
    for (int t = 0; t <= SquareRounds; ++t)
        for (int i = 0; i < 4; ++i) {
            enc[4 * t + i] = t < SquareRounds ? theta(k[t][i]) : k[t][i];
            dec[4 * t + i] = t < SquareRounds ? k[SquareRounds - t][i] : theta(k[0][i]);
        }
    WipeBytes(key, sizeof(key));
    WipeBytes(k, sizeof(k));
    FinishKeySetup(IVector);
}

void TCipher_Square::EncipherBlock(void *Block)
{
    squareBlock(UserWords(), tables().Te, Se, static_cast<quint8 *>(Block));
}

void TCipher_Square::DecipherBlock(void *Block)
{
    squareBlock(UserWords() + 4 * (SquareRounds + 1), tables().Td, tables().Sd, static_cast<quint8 *>(Block));
}
