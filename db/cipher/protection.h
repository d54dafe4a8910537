#pragma once

// The common base of ciphers and hashes: an object that codes buffers, streams and files and can
// hand its work on to a chained protection. Chains are shared, so the links are held through
// std::shared_ptr; a link that is still referenced elsewhere stays alive, which is what the counted
// references of the stored design guaranteed.
//
// Threading: no locking; one object is used by one thread at a time.

#include "app/core/exception.h"

#include <QtGlobal>

#include <memory>

class QIODevice;
class QString;

enum TPAction : quint8 { paEncode, paDecode, paScramble, paCalc, paWipe };

// Set of TPAction, one bit per action (bit = 1 << action).
using TPActions = quint8;
inline constexpr TPActions AllPActions = 31;
inline constexpr TPActions PActionBit(TPAction a)
{
    return TPActions(1u << a);
}

// A protection chain would become circular.
class EProtection : public Exception
{
public:
    using Exception::Exception;
};

class TProtection
{
public:
    explicit TProtection(std::shared_ptr<TProtection> AProtection = {});
    virtual ~TProtection();

    TProtection(const TProtection &) = delete;
    TProtection &operator=(const TProtection &) = delete;

    const std::shared_ptr<TProtection> &Protection() const { return FProtection; }
    // Throws EProtection (and keeps the old chain) when the new chain leads back to this object.
    void SetProtection(std::shared_ptr<TProtection> Value);

    TPActions Actions() const { return FActions; }
    void SetActions(TPActions Value) { FActions = Value & AllPActions; }

    // Codes DataSize bytes from the current position of Source (all of Source from its start when
    // DataSize < 0) into Dest, in chunks of 4096 bytes. Dest may be Source or null (in place).
    virtual void CodeStream(QIODevice *Source, QIODevice *Dest, qint64 DataSize, TPAction Action);
    // Codes the file Source into the file Dest; in place when the names are the same or Dest is blank
    // (for paCalc Source is only read). Stream and file errors throw Exception.
    virtual void CodeFile(const QString &Source, const QString &Dest, TPAction Action);
    virtual int CodeBuffer(void *Buffer, int BufferSize, TPAction Action);

protected:
    virtual void BeginCoding(TPAction Action);
    virtual void EndCoding(TPAction Action);
    virtual void CodeChunk(void *Buffer, int Size, TPAction Action);

    bool HasAction(TPAction Action) const { return FActions & PActionBit(Action); }

private:
    std::shared_ptr<TProtection> FProtection;
    TPActions FActions = AllPActions;
};

// A 32-bit seed from the time of day and a high-resolution counter, for wipe scrambling only (not for
// secrets).
quint32 TimeSeed();
// Overwrites Count bytes with a linear congruential stream mixed with their old values; returns the
// final state.
quint32 ScrambleBytes(quint32 Seed, void *Buffer, int Count);
// Zeroes key material in a way the compiler may not drop, also right before the memory is freed.
void WipeBytes(void *Buffer, size_t Count);
// Dest[i] = A[i] ^ B[i]; Dest may be A or B.
void XorBytes(const void *A, const void *B, int Count, void *Dest);
