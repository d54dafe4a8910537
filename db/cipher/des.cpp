/*
 * Runs DES on 8-byte blocks from precomputed tables and builds the single and triple DES ciphers
 * on it. makeSchedule turns eight key bytes into two schedules of 128 bytes, one for each
 * direction, and desBlock enciphers or deciphers depending only on which one it is given. The Init
 * methods lay the schedules out in the user area and the block methods pick them by offset, so the
 * offsets in both places must agree. TCipher_3TDES keeps the layout of TCipher_3DES and changes
 * only how the stages are applied to its 24-byte block.
 */
#include "db/cipher/block_ciphers.h"
#include "db/cipher/cipher_internals.h"

#include <bit>

using namespace CipherInternals;

namespace {

// The tables of the DES standard; bit positions count from 1 at the most significant bit.
constexpr quint8 IP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                           62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                           57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                           61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr quint8 P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                          2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr quint8 PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                            35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                            46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr quint8 PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                            26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                            51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The sixteen shifts add up to 28, one full turn of each 28-bit half.
constexpr quint8 Shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr quint8 SBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Output bit i of an OutBits-bit result is input bit Table[i] of an InBits-bit value.
quint64 permute(quint64 in, const quint8 *table, int outBits, int inBits)
{
    // With 64 input bits, the table entry 58 selects the bit at shift 6, because positions count
    // from the top.
    quint64 out = 0;
    for (int i = 0; i < outBits; ++i)
        out = out << 1 | ((in >> (inBits - table[i])) & 1);
    return out;
}

struct DesTables
{
    // The initial and final permutations by input byte, and the S-boxes merged with P.
    quint64 Ip[8][256], Fp[8][256];
    quint32 Sp[8][64];

    DesTables()
    {
        quint8 fp[64];
        // Inverts IP: IP[0] is 58, so fp[57] becomes 1 and output bit 58 takes input bit 1.
        for (int i = 0; i < 64; ++i)
            fp[IP[i] - 1] = quint8(i + 1);
        for (int j = 0; j < 8; ++j)
            for (int v = 0; v < 256; ++v) {
                // Each output bit comes from a single input bit, so the permutation of a whole
                // value is the OR of the permutations of its eight bytes. That is what apply()
                // relies on.
                Ip[j][v] = permute(quint64(v) << (56 - 8 * j), IP, 64, 64);
                Fp[j][v] = permute(quint64(v) << (56 - 8 * j), fp, 64, 64);
            }
        for (int box = 0; box < 8; ++box)
            for (int x = 0; x < 64; ++x) {
                // The outer two of the six bits choose the row and the inner four the column: x =
                // 27 (011011) gives row 1 and column 13, which is 5 in the first box.
                const int row = (x >> 4 & 2) | (x & 1), col = (x >> 1) & 15;
                // The four bits go to the place of their box, the top four for box 0, before P
                // scatters them. The boxes never share an output bit, so desBlock can OR their
                // entries together.
                const quint64 s = quint64(SBox[box][row * 16 + col]) << (28 - 4 * box);
                Sp[box][x] = quint32(permute(s, P, 32, 32));
            }
    }

    static quint64 apply(const quint64 (&t)[8][256], quint64 x)
    {
        quint64 r = 0;
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            r |= t[j][(x >> (56 - 8 * j)) & 0xFF];
        return r;
    }
};

const DesTables &tables()
{
    // Built on the first call and only read afterwards; C++ guarantees that concurrent first calls
    // build it once.
    static const DesTables t;
    return t;
}

// A schedule is 16 rounds of eight 6-bit subkey pieces (128 bytes).
void makeSchedule(const quint8 *key, quint8 *enc, quint8 *dec)
{
    quint64 k = 0;
    for (int i = 0; i < 8; ++i)
        k = k << 8 | key[i];
    // PC1 leaves out the positions 8, 16 and so on up to 64, so the lowest bit of each key byte
    // has no effect on the schedule.
    const quint64 cd = permute(k, PC1, 56, 64);
    quint32 c = quint32(cd >> 28) & 0xFFFFFFF, d = quint32(cd) & 0xFFFFFFF;
    for (int r = 0; r < 16; ++r) {
        for (int s = 0; s < Shifts[r]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0xFFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0xFFFFFFF;
        }
        const quint64 sub = permute(quint64(c) << 28 | d, PC2, 48, 56);
        for (int i = 0; i < 8; ++i) {
            const quint8 piece = quint8((sub >> (42 - 6 * i)) & 63);
            enc[8 * r + i] = piece;
            // Deciphering takes the same subkeys in reverse, so round 0 lands in the last eight
            // bytes, 120 to 127.
            dec[8 * (15 - r) + i] = piece;
        }
    }
}

void desBlock(const quint8 *schedule, quint8 *block)
{
    const DesTables &t = tables();
    quint64 x = 0;
    for (int i = 0; i < 8; ++i)
        x = x << 8 | block[i];
    x = DesTables::apply(t.Ip, x);
    quint32 l = quint32(x >> 32), r = quint32(x);
    for (int round = 0; round < 16; ++round, schedule += 8) {
        // The expansion E takes six bits around each four-bit group: bits 32,1..5 first.
        const quint32 e = std::rotr(r, 1);
        // Rotating by 4 * i brings the next group to the top: i = 0 reads bits 32 and 1 to 5, i =
        // 1 bits 4 to 9, and i = 7 wraps round to bits 28 to 32 and 1.
        quint32 f = 0;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            f |= t.Sp[i][((std::rotl(e, 4 * i) >> 26) & 63) ^ schedule[i]];
        const quint32 next = l ^ f;
        l = r;
        r = next;
    }
    // The halves go out exchanged, r first. This cancels the swap of the last round and lets the
    // same loop decipher when it gets the reversed schedule.
    x = DesTables::apply(t.Fp, quint64(r) << 32 | l);
    for (int i = 7; i >= 0; --i, x >>= 8)
        block[i] = quint8(x);
}

} // namespace

TCipher_1DES::TCipher_1DES(std::shared_ptr<TProtection> AProtection)
    : TCipher(GetSizes(), std::move(AProtection))
{
}

TCipher_1DES::TCipher_1DES(const TCipherSizes &Sizes, std::shared_ptr<TProtection> AProtection)
    : TCipher(Sizes, std::move(AProtection))
{
}

void TCipher_1DES::Init(const void *Key, int Size, const void *IVector)
{
    Size = PrepareKeySetup(Size);
    // Size is at most 8 after PrepareKeySetup, so the copy stays inside key; a shorter key is
    // filled up with zeros.
    quint8 key[8] = {};
    std::memcpy(key, Key, Size);
    makeSchedule(key, User(), User() + 128);
    WipeBytes(key, sizeof(key));
    FinishKeySetup(IVector);
}

void TCipher_1DES::EncipherBlock(void *Block)
{
    desBlock(User(), static_cast<quint8 *>(Block));
}

void TCipher_1DES::DecipherBlock(void *Block)
{
    desBlock(User() + 128, static_cast<quint8 *>(Block));
}

TCipher_3DES::TCipher_3DES(std::shared_ptr<TProtection> AProtection)
    : TCipher_1DES(GetSizes(), std::move(AProtection))
{
}

TCipher_3DES::TCipher_3DES(const TCipherSizes &Sizes, std::shared_ptr<TProtection> AProtection)
    : TCipher_1DES(Sizes, std::move(AProtection))
{
}

// Six schedules: encrypt K1, decrypt K2, encrypt K3 (enciphering), then decrypt K3, encrypt K2,
// decrypt K1 (deciphering).
void TCipher_3DES::Init(const void *Key, int Size, const void *IVector)
{
    Size = PrepareKeySetup(Size);
    quint8 key[24] = {};
    std::memcpy(key, Key, Size);
    quint8 *u = User();
    // makeSchedule writes the enciphering schedule to its second argument and the deciphering one
    // to its third. K2 is therefore crossed over: its deciphering form goes to slot 1 and its
    // enciphering form to slot 4.
    makeSchedule(key, u + 0 * 128, u + 5 * 128);
    makeSchedule(key + 8, u + 4 * 128, u + 1 * 128);
    makeSchedule(key + 16, u + 2 * 128, u + 3 * 128);
    WipeBytes(key, sizeof(key));
    // EncipherBlock is virtual, so for TCipher_3TDES, which inherits this Init, a null IVector is
    // enciphered as one 24-byte block.
    FinishKeySetup(IVector);
}

void TCipher_3DES::EncipherBlock(void *Block)
{
    for (int stage = 0; stage < 3; ++stage)
        desBlock(User() + stage * 128, static_cast<quint8 *>(Block));
}

void TCipher_3DES::DecipherBlock(void *Block)
{
    for (int stage = 3; stage < 6; ++stage)
        desBlock(User() + stage * 128, static_cast<quint8 *>(Block));
}

TCipher_3TDES::TCipher_3TDES(std::shared_ptr<TProtection> AProtection)
    : TCipher_3DES(GetSizes(), std::move(AProtection))
{
}

namespace {

// Between the stages the words at bytes 4-7 and 8-11 change places; bytes 12-19 stay.
void exchangeWords(quint8 *block)
{
    // Doing this twice restores the block, so the same exchange serves both directions.
    quint8 t[4];
    std::memcpy(t, block + 4, 4);
    std::memcpy(block + 4, block + 8, 4);
    std::memcpy(block + 8, t, 4);
}

void threeBlocks(const quint8 *schedule, quint8 *block)
{
    for (int i = 0; i < 3; ++i)
        desBlock(schedule, block + 8 * i);
}

} // namespace

void TCipher_3TDES::EncipherBlock(void *Block)
{
    // Bytes 16 to 23 are not touched by the exchange, so they come out as TCipher_3DES would
    // encipher them under the same key. The first 16 bytes are mixed across their 8-byte boundary.
    auto *b = static_cast<quint8 *>(Block);
    threeBlocks(User(), b);
    exchangeWords(b);
    threeBlocks(User() + 128, b);
    exchangeWords(b);
    threeBlocks(User() + 256, b);
}

void TCipher_3TDES::DecipherBlock(void *Block)
{
    auto *b = static_cast<quint8 *>(Block);
    // The offsets 384, 512 and 640 are slots 3 to 5. Each stage undoes its counterpart, the last
    // one first, with the exchanges in the same places between them.
    threeBlocks(User() + 384, b);
    exchangeWords(b);
    threeBlocks(User() + 512, b);
    exchangeWords(b);
    threeBlocks(User() + 640, b);
}
