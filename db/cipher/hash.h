#pragma once

// The hashes that turn a password into cipher key bytes (TCipher::InitKey). As protections they can
// also hash a stream (paCalc) or mask data with a stream of chained digests (paEncode/paDecode).

#include "db/cipher/protection.h"

class THash;

// The class of a hash: its name, digest length and a factory. Compared by address.
struct THashClassInfo
{
    const char *ClassName;
    int DigestKeySize;
    std::shared_ptr<THash> (*Create)();
};
using THashClass = const THashClassInfo *;

class THash : public TProtection
{
public:
    explicit THash(std::shared_ptr<TProtection> AProtection = {}) : TProtection(std::move(AProtection)) {}

    virtual void Init() = 0;
    // Adds DataSize bytes (0 or less adds nothing).
    virtual void Calc(const void *Data, int DataSize) = 0;
    // Finishes the message; the digest stays readable until the next Init. A Calc after Done goes on
    // from the chaining words in a cleared buffer, which the masking actions rely on.
    virtual void Done() = 0;
    virtual quint8 *DigestKey() = 0;
    virtual int DigestKeySize() const = 0;
    virtual THashClass HashClass() const = 0;

protected:
    void BeginCoding(TPAction Action) override;
    void EndCoding(TPAction Action) override;
    void CodeChunk(void *Buffer, int Size, TPAction Action) override;
};

// MD4 (RFC 1320) and the block and padding logic that the two RIPEMD variants share.
class THash_MD4 : public THash
{
public:
    static const THashClassInfo Class;

    explicit THash_MD4(std::shared_ptr<TProtection> AProtection = {});
    ~THash_MD4() override;

    void Init() override;
    void Calc(const void *Data, int DataSize) override;
    void Done() override;
    quint8 *DigestKey() override { return reinterpret_cast<quint8 *>(FDigest); }
    int DigestKeySize() const override { return 16; }
    THashClass HashClass() const override { return &Class; }

protected:
    virtual void CompressBlock(const quint8 *Block);

    quint32 FCount = 0; // bytes since Init, modulo 2^32
    quint8 FBuffer[64] = {};
    quint32 FDigest[10] = {}; // chaining words, stored little-endian as the digest bytes
};

class THash_RipeMD128 : public THash_MD4
{
public:
    static const THashClassInfo Class;
    using THash_MD4::THash_MD4;
    THashClass HashClass() const override { return &Class; }

protected:
    void CompressBlock(const quint8 *Block) override;
};

class THash_RipeMD256 : public THash_MD4
{
public:
    static const THashClassInfo Class;
    explicit THash_RipeMD256(std::shared_ptr<TProtection> AProtection = {});
    void Init() override;
    int DigestKeySize() const override { return 32; }
    THashClass HashClass() const override { return &Class; }

protected:
    void CompressBlock(const quint8 *Block) override;
};
