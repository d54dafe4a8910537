#pragma once

// The block-cipher base: key set-up from a password through a hash, initialisation vector, feedback
// register and the chaining modes. Every enciphered column of a database depends on this bit for
// bit: a value is coded from the same keyed state each time, so equal values give equal bytes and a
// search can encipher its text and compare.
//
// How the database uses a cipher:
//   auto c = TCipher::Create<TCipher_Rijndael>(password);   // keyed with the default hash
//   c->SetHashClass(&THash_RipeMD128::Class);
//   c->InitKey(password, c->Vector());                        // IV = BufSize bytes of 0xFF
//   for each value: c->InitKey(password, c->Vector()); c->EncodeBuffer(buf, buf, len);
// in the default mode cmCTS, which keeps the length of every value.
//
// Threading: no locking; one object per thread (the database gives each connection its own).

#include "db/cipher/hash.h"

#include <QByteArray>

#include <vector>

enum TCipherMode : quint8 { cmCTS, cmCBC, cmCFB, cmOFB, cmECB, cmCTSMAC, cmCBCMAC, cmCFBMAC };

class ECipherException : public Exception
{
public:
    ECipherException(int ErrorCode, const QString &Message) : Exception(Message), ErrorCode(ErrorCode) {}
    int ErrorCode;
};

// Error codes of ECipherException.
inline constexpr int CipherErrorNotInitialized = 3;
inline constexpr int CipherErrorKeyLength = 4;

struct TCipherSizes
{
    int BufSize;  // block length in bytes
    int KeySize;  // largest key length in bytes
    int UserSize; // key-schedule bytes
};

class TCipher : public TProtection
{
public:
    // A keyed cipher of class T: with a non-empty password InitKey(Password, nullptr) has run.
    template <class T>
    static std::shared_ptr<T> Create(const QByteArray &Password = {},
                                     std::shared_ptr<TProtection> AProtection = {})
    {
        auto cipher = std::make_shared<T>(std::move(AProtection));
        if (!Password.isEmpty())
            cipher->InitKey(Password, nullptr);
        return cipher;
    }

    ~TCipher() override;

    virtual const char *ClassName() const = 0;

    // Sets up a key of Size bytes (clipped to 0..KeySize). IVector: BufSize bytes, or null for the
    // vector E[FF..FF]. Passing Vector() gives a vector of 0xFF bytes, because the set-up refills the
    // vector before it copies.
    virtual void Init(const void *Key, int Size, const void *IVector) = 0;
    // Key = the first min(digest length, KeySize) bytes of the hash of Key.
    void InitKey(const QByteArray &Key, const void *IVector);
    // Back to the start of a message (feedback := vector).
    virtual void Done();
    // Wipes all key and chaining state; coding then throws until a new key is set up.
    virtual void Protect();

    // Length-preserving in every mode but the MAC modes, which only update Feedback. Dest may be
    // Source. Throws ECipherException(3) without a key.
    void EncodeBuffer(const void *Source, void *Dest, int DataSize);
    void DecodeBuffer(const void *Source, void *Dest, int DataSize);

    TCipherMode Mode() const { return FMode; }
    void SetMode(TCipherMode Value) { FMode = Value; }
    THash *Hash();
    THashClass HashClass() const { return FHashClass; }
    // Null selects the default class (RIPEMD-256); a different class drops the held hash object.
    void SetHashClass(THashClass Value);
    int KeySize() const { return FSizes.KeySize; }
    int BufSize() const { return FSizes.BufSize; }
    bool Initialized() const { return FFlags & 2; }
    void SetInitialized(bool Value) { SetStateFlag(1, Value); }
    bool HasHashKey() const { return FFlags & 1; }
    quint8 *Vector() { return FVector.data(); }
    quint8 *Feedback() { return FFeedback.data(); }

    virtual void EncipherBlock(void *Block) = 0;
    virtual void DecipherBlock(void *Block) = 0;

protected:
    TCipher(const TCipherSizes &Sizes, std::shared_ptr<TProtection> AProtection);

    virtual void SetStateFlag(int Index, bool Value);
    // Clears Initialized, wipes the state and returns Size clipped to 0..KeySize.
    int PrepareKeySetup(int Size);
    virtual void FinishKeySetup(const void *IVector);

    void BeginCoding(TPAction Action) override;
    void EndCoding(TPAction Action) override;
    void CodeChunk(void *Buffer, int Size, TPAction Action) override;

    quint8 *User() { return reinterpret_cast<quint8 *>(FUser.data()); }
    quint32 *UserWords() { return FUser.data(); }

private:
    void CheckInitialized() const;
    void CodeTail(const quint8 *In, quint8 *Out, int Count);
    void ShiftFeedback(quint8 Last);

    TCipherMode FMode = cmCTS;
    std::shared_ptr<THash> FHash;
    THashClass FHashClass;
    TCipherSizes FSizes;
    std::vector<quint8> FBuffer;
    std::vector<quint8> FVector;
    std::vector<quint8> FFeedback;
    std::vector<quint32> FUser; // words keep the tables aligned
    int FFlags = 0;             // bit 0: HasHashKey, bit 1: Initialized
};
