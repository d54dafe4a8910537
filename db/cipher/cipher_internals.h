#pragma once

// Building blocks of the block ciphers, shared by their implementations and open to the tests, which
// use them to show that each stored deviation sits on top of an otherwise standard algorithm.

#include <QtGlobal>

#include <cstring>

namespace CipherInternals {

inline quint32 LoadBE(const quint8 *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}
inline void StoreBE(quint8 *p, quint32 v)
{
    p[0] = quint8(v >> 24);
    p[1] = quint8(v >> 16);
    p[2] = quint8(v >> 8);
    p[3] = quint8(v);
}
inline quint32 LoadLE(const quint8 *p)
{
    return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}
inline void StoreLE(quint8 *p, quint32 v)
{
    p[0] = quint8(v);
    p[1] = quint8(v >> 8);
    p[2] = quint8(v >> 16);
    p[3] = quint8(v >> 24);
}

// Product in GF(2^8) reduced by the polynomial Poly (with its x^8 bit, e.g. 0x11B).
inline quint8 GfMul(quint8 a, quint8 b, unsigned Poly)
{
    unsigned x = a, r = 0;
    for (; b; b >>= 1) {
        if (b & 1)
            r ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= Poly;
    }
    return quint8(r);
}

// Rijndael: expands a key of 16, 24 or 32 bytes into 4 * (rounds + 1) words (at most 60) and returns
// the number of rounds. OwnExpansion256 selects the expansion the stored databases use for 32-byte
// keys; false gives the standard one.
int RijndaelExpandKey(const quint8 *Key, int KeyBytes, bool OwnExpansion256, quint32 *RoundKeys);
void RijndaelEncryptBlock(const quint32 *RoundKeys, int Rounds, quint8 *Block);

// Twofish with each stored deviation switchable: WithRotations = the one-bit rotations of the round,
// StandardOddSubkeys = K(2i+1) from A + 2B. TCipher_Twofish uses {false, false}.
struct TwofishVariant
{
    bool WithRotations;
    bool StandardOddSubkeys;
};
void TwofishEncryptBlock(const quint8 *Key, int KeyBytes, TwofishVariant Variant, quint8 *Block);

} // namespace CipherInternals
