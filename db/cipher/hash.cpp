/*
 * Computes MD4, RIPEMD-128 and RIPEMD-256 digests and lets a hash scramble or encipher data as a
 * TProtection stage. The normal order is Init, any number of Calc calls, then Done, after which
 * the digest words hold the result. THash_MD4 supplies the buffering and padding, and its Calc and
 * Done pass each full 64-byte block to CompressBlock, which the RIPEMD classes define with their
 * own rounds. Done does not reset the byte count, so a new message needs Init, while
 * THash::CodeChunk carries the state on from piece to piece.
 */
#include "db/cipher/hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The digest bytes are the chaining words as they lie in memory.
static_assert(std::endian::native == std::endian::little, "digest layout assumes a little-endian host");

namespace {

inline quint32 rol(quint32 x, int s)
{
    return std::rotl(x, s);
}

inline void loadWords(const quint8 *block, quint32 *x)
{
    // Copying works for a block at any address, which matters because Calc passes pointers
    // straight into the caller's data.
    std::memcpy(x, block, 64);
}

template <class T> std::shared_ptr<THash> make()
{
    return std::make_shared<T>();
}

// Message word order and rotation amounts of the four rounds of both RIPEMD lines.
constexpr quint8 RL[64] = {0,  1,  2,  3,  4, 5, 6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 7,  4, 13, 1, 10, 6,
                           15, 3,  12, 0,  9, 5, 2,  14, 11, 8, 3,  10, 14, 4,  9,  15, 8,  1, 2,  7, 0,  6,
                           13, 11, 5,  12, 1, 9, 11, 10, 0,  8, 12, 4,  13, 3,  7,  15, 14, 5, 6,  2};
constexpr quint8 RR[64] = {5,  14, 7,  0,  9, 2,  11, 4, 13, 6,  15, 8, 1, 10, 3, 12, 6, 11, 3,  7, 0,  13,
                           5,  10, 14, 15, 8, 12, 4,  9, 1,  2,  15, 5, 1, 3,  7, 14, 6, 9,  11, 8, 12, 2,
                           10, 0,  4,  13, 8, 6,  4,  1, 3,  11, 15, 0, 5, 12, 2, 13, 9, 7,  10, 14};
constexpr quint8 SL[64] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
                           7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
                           11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
                           11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12};
constexpr quint8 SR[64] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                           9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                           9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                           15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};
constexpr quint32 KL[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
constexpr quint32 KR[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

inline quint32 ripeF(int round, quint32 x, quint32 y, quint32 z)
{
    switch (round) {
    case 0:
        return x ^ y ^ z;
    case 1:
        return (x & y) | (~x & z);
    case 2:
        return (x | ~y) ^ z;
    default:
        return (x & z) | (y & ~z);
    }
}

// One round (16 steps) of the left line (right = false) or the right line on (a, b, c, d).
inline void ripeRound(int round, bool right, const quint32 *x, quint32 &a, quint32 &b, quint32 &c, quint32 &d)
{
    const quint8 *r = right ? RR : RL;
    const quint8 *s = right ? SR : SL;
    const quint32 k = right ? KR[round] : KL[round];
    // The right line uses the four functions in reverse: round 0 takes function 3 and round 3
    // takes function 0.
    const int f = right ? 3 - round : round;
    // Every step moves the registers on by one place. After 16 steps, a multiple of 4, each name
    // has its first role again, so the callers can swap or add registers by name between rounds.
    for (int j = round * 16; j < round * 16 + 16; ++j) {
        const quint32 t = rol(a + ripeF(f, b, c, d) + x[r[j]] + k, s[j]);
        a = d;
        d = c;
        c = b;
        b = t;
    }
}

} // namespace

// TCipher::SetHashClass compares the addresses of these objects, so each class must have exactly
// one.
const THashClassInfo THash_MD4::Class = {"THash_MD4", 16, &make<THash_MD4>};
const THashClassInfo THash_RipeMD128::Class = {"THash_RipeMD128", 16, &make<THash_RipeMD128>};
const THashClassInfo THash_RipeMD256::Class = {"THash_RipeMD256", 32, &make<THash_RipeMD256>};

void THash::BeginCoding(TPAction Action)
{
    Init();
    if (Action == paWipe)
        ScrambleBytes(TimeSeed(), DigestKey(), DigestKeySize());
    TProtection::BeginCoding(Action);
}

void THash::EndCoding(TPAction Action)
{
    TProtection::EndCoding(Action);
    // paCalc keeps the finished digest as its result; after the other actions Init puts the start
    // values back.
    if (Action == paCalc)
        Done();
    else
        Init();
}

void THash::CodeChunk(void *Buffer, int Size, TPAction Action)
{
    // As in TCipher::CodeChunk, the base step comes first when coding and last when decoding, so
    // that the stages come off in reverse order.
    if (Action != paDecode)
        TProtection::CodeChunk(Buffer, Size, Action);
    if (HasAction(Action)) {
        if (!Buffer)
            return;
        auto *data = static_cast<quint8 *>(Buffer);
        const int n = DigestKeySize();
        switch (Action) {
        case paCalc:
            Calc(data, Size);
            break;
        case paScramble:
        case paWipe:
            // Each piece is hashed and then replaced by the running digest, with no Init in
            // between, so a piece also depends on those before it. With a 16-byte digest, 40 bytes
            // go as 16, 16 and 8.
            for (int pos = 0; pos < Size; pos += n) {
                const int piece = std::min(n, Size - pos);
                Calc(data + pos, piece);
                Done();
                std::memcpy(data + pos, DigestKey(), piece);
            }
            break;
        case paEncode:
        case paDecode:
            // The digest is hashed into itself to give the next piece of key stream. The data does
            // not enter the hash, so encoding and decoding are the same XOR.
            for (int pos = 0; pos < Size; pos += n) {
                const int piece = std::min(n, Size - pos);
                Calc(DigestKey(), n);
                Done();
                XorBytes(data + pos, DigestKey(), piece, data + pos);
            }
            break;
        }
    }
    if (Action == paDecode)
        TProtection::CodeChunk(Buffer, Size, Action);
}

THash_MD4::THash_MD4(std::shared_ptr<TProtection> AProtection) : THash(std::move(AProtection))
{
    THash_MD4::Init();
}

THash_MD4::~THash_MD4()
{
    // The digest of a password is key material.
    WipeBytes(FDigest, sizeof(FDigest));
    WipeBytes(FBuffer, sizeof(FBuffer));
}

void THash_MD4::Init()
{
    FCount = 0;
    WipeBytes(FBuffer, sizeof(FBuffer));
    WipeBytes(FDigest, sizeof(FDigest));
    FDigest[0] = 0x67452301;
    FDigest[1] = 0xEFCDAB89;
    FDigest[2] = 0x98BADCFE;
    FDigest[3] = 0x10325476;
}

void THash_MD4::Calc(const void *Data, int DataSize)
{
    if (DataSize <= 0)
        return;
    const auto *p = static_cast<const quint8 *>(Data);
    const int filled = int(FCount % 64);
    FCount += quint32(DataSize);
    // With 50 bytes held and 30 arriving, 14 complete the block and the other 16 go to the start
    // of the buffer, so the digest does not depend on how the data is split.
    if (filled > 0) {
        // A block that becomes exactly full is compressed at once. The buffer thus holds at most
        // 63 bytes between calls, and Done has room for its 0x80.
        if (filled + DataSize < 64) {
            std::memcpy(FBuffer + filled, p, DataSize);
            return;
        }
        const int used = 64 - filled;
        std::memcpy(FBuffer + filled, p, used);
        CompressBlock(FBuffer);
        p += used;
        DataSize -= used;
    }
    for (; DataSize >= 64; p += 64, DataSize -= 64)
        CompressBlock(p);
    if (DataSize > 0)
        std::memcpy(FBuffer, p, DataSize);
}

void THash_MD4::Done()
{
    int pos = int(FCount % 64);
    FBuffer[pos++] = 0x80;
    // The last 8 bytes belong to the length. A rest of 55 bytes gives pos 56 and still fits; 56
    // bytes give 57, so this block is filled with zeros and the length goes into one more.
    if (pos > 56) {
        std::memset(FBuffer + pos, 0, 64 - pos);
        CompressBlock(FBuffer);
        pos = 0;
    }
    std::memset(FBuffer + pos, 0, 64 - pos);
    // The bit count is kept in 32 bits, so the upper half of the length field is always zero.
    const quint32 bits = FCount * 8u;
    std::memcpy(FBuffer + 56, &bits, 4);
    CompressBlock(FBuffer);
    WipeBytes(FBuffer, sizeof(FBuffer));
}

void THash_MD4::CompressBlock(const quint8 *Block)
{
    quint32 x[16];
    loadWords(Block, x);
    quint32 a = FDigest[0], b = FDigest[1], c = FDigest[2], d = FDigest[3];
    auto step = [](quint32 &w, quint32 f, quint32 xk, int s) { w = rol(w + f + xk, s); };
    static constexpr int s1[4] = {3, 7, 11, 19}, s2[4] = {3, 5, 9, 13}, s3[4] = {3, 9, 11, 15};
    static constexpr int o2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static constexpr int o3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    // Pointers let each step pick its registers by rotation instead of moving their values; only w
    // is written.
    quint32 *v[4] = {&a, &b, &c, &d};
    // Step i works on the registers rotated by i: (a,b,c,d), (d,a,b,c), (c,d,a,b), (b,c,d,a).
    for (int i = 0; i < 16; ++i) {
        quint32 &w = *v[(4 - i % 4) % 4], &p = *v[(5 - i % 4) % 4], &q = *v[(6 - i % 4) % 4],
                &r = *v[(7 - i % 4) % 4];
        step(w, (p & q) | (~p & r), x[i], s1[i % 4]);
    }
    for (int i = 0; i < 16; ++i) {
        quint32 &w = *v[(4 - i % 4) % 4], &p = *v[(5 - i % 4) % 4], &q = *v[(6 - i % 4) % 4],
                &r = *v[(7 - i % 4) % 4];
        step(w, ((p & q) | (p & r) | (q & r)) + 0x5A827999, x[o2[i]], s2[i % 4]);
    }
    for (int i = 0; i < 16; ++i) {
        quint32 &w = *v[(4 - i % 4) % 4], &p = *v[(5 - i % 4) % 4], &q = *v[(6 - i % 4) % 4],
                &r = *v[(7 - i % 4) % 4];
        step(w, (p ^ q ^ r) + 0x6ED9EBA1, x[o3[i]], s3[i % 4]);
    }
    // Adding the words from before the block chains the blocks together and keeps the compression
    // from simply being run backwards.
    FDigest[0] += a;
    FDigest[1] += b;
    FDigest[2] += c;
    FDigest[3] += d;
}

void THash_RipeMD128::CompressBlock(const quint8 *Block)
{
    quint32 x[16];
    loadWords(Block, x);
    quint32 a = FDigest[0], b = FDigest[1], c = FDigest[2], d = FDigest[3];
    // Both lines start from the same digest and read the same block, but with their own word
    // order, rotations, constants and order of functions.
    quint32 a2 = a, b2 = b, c2 = c, d2 = d;
    for (int round = 0; round < 4; ++round) {
        ripeRound(round, false, x, a, b, c, d);
        ripeRound(round, true, x, a2, b2, c2, d2);
    }
    // The lines are combined crosswise, each new word taking the old word after it. t holds the
    // new word 0 back, because the old FDigest[0] is still needed for word 3.
    const quint32 t = FDigest[1] + c + d2;
    FDigest[1] = FDigest[2] + d + a2;
    FDigest[2] = FDigest[3] + a + b2;
    FDigest[3] = FDigest[0] + b + c2;
    FDigest[0] = t;
}

THash_RipeMD256::THash_RipeMD256(std::shared_ptr<TProtection> AProtection) : THash_MD4(std::move(AProtection))
{
    // The base constructor ran only THash_MD4::Init, so words 4 to 7 still need their start
    // values.
    THash_RipeMD256::Init();
}

void THash_RipeMD256::Init()
{
    // Must come first, because it wipes all of FDigest before setting words 0 to 3.
    THash_MD4::Init();
    FDigest[4] = 0x76543210;
    FDigest[5] = 0xFEDCBA98;
    FDigest[6] = 0x89ABCDEF;
    FDigest[7] = 0x01234567;
}

void THash_RipeMD256::CompressBlock(const quint8 *Block)
{
    quint32 x[16];
    loadWords(Block, x);
    quint32 l[4] = {FDigest[0], FDigest[1], FDigest[2], FDigest[3]};
    quint32 r[4] = {FDigest[4], FDigest[5], FDigest[6], FDigest[7]};
    // The two lines swap one register after each round: a after the first, b after the second ...
    for (int round = 0; round < 4; ++round) {
        ripeRound(round, false, x, l[0], l[1], l[2], l[3]);
        ripeRound(round, true, x, r[0], r[1], r[2], r[3]);
        // Without these swaps the two lines would never meet, and the digest would be two
        // unrelated 16-byte halves.
        std::swap(l[round], r[round]);
    }
    // Unlike THash_RipeMD128, each line is added to its own half, which keeps all eight words.
    for (int i = 0; i < 4; ++i) {
        FDigest[i] += l[i];
        FDigest[i + 4] += r[i];
    }
}
