/*
 * Turns a block cipher into a coder for buffers of any length by chaining the blocks through a
 * feedback register. A derived Init calls PrepareKeySetup, builds its schedule in the user words
 * and ends with FinishKeySetup, which sets the vector, copies it to the feedback and raises the
 * Initialized flag; InitKey does the same with the digest of a password. EncodeBuffer and
 * DecodeBuffer advance the feedback, so consecutive calls continue one message until Done puts the
 * vector back.
 */
#include "db/cipher/cipher.h"

#include <cstring>

TCipher::TCipher(const TCipherSizes &Sizes, std::shared_ptr<TProtection> AProtection)
    : TProtection(std::move(AProtection)), FHashClass(&THash_RipeMD256::Class), FSizes(Sizes),
      FBuffer(Sizes.BufSize), FVector(Sizes.BufSize), FFeedback(Sizes.BufSize),
      FUser((Sizes.UserSize + 3) / 4)
{
    TCipher::Protect();
}

TCipher::~TCipher()
{
    TCipher::Protect();
    WipeBytes(FUser.data(), FUser.size() * 4);
    WipeBytes(FBuffer.data(), FBuffer.size());
}

void TCipher::SetStateFlag(int Index, bool Value)
{
    if (Value)
        FFlags |= 1 << Index;
    else
        FFlags &= ~(1 << Index);
}

void TCipher::Protect()
{
    SetStateFlag(0, false);
    SetStateFlag(1, false);
    // Overwrite the key schedule and chaining state in several patterns before the final values.
    for (quint8 pattern : {quint8(0xAA), quint8(0x55)}) {
        std::memset(FVector.data(), pattern, FVector.size());
        std::memset(FFeedback.data(), pattern, FFeedback.size());
        std::memset(FBuffer.data(), pattern, FBuffer.size());
        std::memset(FUser.data(), pattern, FUser.size() * 4);
    }
    // Part of the stored format: with a null IVector, FinishKeySetup enciphers exactly these bytes
    // to get the vector.
    std::memset(FVector.data(), 0xFF, FVector.size());
    std::memset(FFeedback.data(), 0xFF, FFeedback.size());
    std::memset(FBuffer.data(), 0, FBuffer.size());
    std::memset(FUser.data(), 0, FUser.size() * 4);
}

int TCipher::PrepareKeySetup(int Size)
{
    SetStateFlag(1, false);
    Protect();
    if (Size < 0)
        return 0;
    return Size > FSizes.KeySize ? FSizes.KeySize : Size;
}

void TCipher::FinishKeySetup(const void *IVector)
{
    // IVector may be Vector() itself, and memmove allows source and target to be the same bytes.
    // The other branch enciphers the refilled vector in place, which needs the finished schedule
    // but not yet the Initialized flag.
    if (IVector)
        std::memmove(FVector.data(), IVector, FVector.size());
    else
        EncipherBlock(FVector.data());
    std::memcpy(FFeedback.data(), FVector.data(), FFeedback.size());
    SetStateFlag(1, true);
}

THash *TCipher::Hash()
{
    if (!FHash)
        FHash = FHashClass->Create();
    return FHash.get();
}

void TCipher::SetHashClass(THashClass Value)
{
    if (!Value)
        Value = &THash_RipeMD256::Class;
    if (Value == FHashClass)
        return;
    // The held object belongs to the old class; the next call of Hash() creates one of the new
    // class.
    FHash.reset();
    FHashClass = Value;
}

void TCipher::InitKey(const QByteArray &Key, const void *IVector)
{
    THash *hash = Hash();
    hash->Init();
    hash->Calc(Key.constData(), int(Key.size()));
    hash->Done();
    const int digestSize = hash->DigestKeySize();
    // With the 32-byte digest of the default class, a cipher with KeySize 8 takes the first 8
    // bytes and one with KeySize 56 takes all 32.
    Init(hash->DigestKey(), digestSize > FSizes.KeySize ? FSizes.KeySize : digestSize, IVector);
    // The digest kept in the hash object is key material: leave only its enciphered form.
    EncodeBuffer(hash->DigestKey(), hash->DigestKey(), digestSize);
    // Enciphering the digest moved the feedback; without this reset the first value would not
    // start from the vector.
    Done();
    // Set only now, since the key set-up in Init clears this flag through Protect.
    SetStateFlag(0, true);
}

void TCipher::Done()
{
    if (std::memcmp(FVector.data(), FFeedback.data(), FVector.size()) == 0)
        return;
    std::memcpy(FBuffer.data(), FFeedback.data(), FBuffer.size());
    std::memcpy(FFeedback.data(), FVector.data(), FFeedback.size());
}

void TCipher::CheckInitialized() const
{
    if (!Initialized())
        throw ECipherException(CipherErrorNotInitialized,
                               QStringLiteral("%1 is not initialized call Init() or InitKey() before.")
                                   .arg(QLatin1String(ClassName())));
}

// A final partial block is coded as a stream by the enciphered feedback; afterwards the feedback no
// longer depends on the data.
void TCipher::CodeTail(const quint8 *In, quint8 *Out, int Count)
{
    // The same call codes and decodes, because XOR with the same enciphered feedback undoes
    // itself. With 16-byte blocks, 20 bytes make one block and a tail of 4, and a 5-byte value is
    // all tail.
    const int b = FSizes.BufSize;
    std::memcpy(FBuffer.data(), FFeedback.data(), b);
    EncipherBlock(FBuffer.data());
    if (In && Out)
        XorBytes(In, FBuffer.data(), Count, Out);
    XorBytes(FFeedback.data(), FBuffer.data(), b, FFeedback.data());
}

void TCipher::ShiftFeedback(quint8 Last)
{
    std::memmove(FFeedback.data(), FFeedback.data() + 1, FFeedback.size() - 1);
    FFeedback.back() = Last;
}

void TCipher::EncodeBuffer(const void *Source, void *Dest, int DataSize)
{
    CheckInitialized();
    if (DataSize <= 0)
        return;
    const auto *s = static_cast<const quint8 *>(Source);
    auto *d = static_cast<quint8 *>(Dest);
    const int b = FSizes.BufSize;
    quint8 *f = FFeedback.data();
    quint8 *w = FBuffer.data();
    const int blocks = DataSize / b;
    const int tail = DataSize % b;

    switch (FMode) {
    case cmCTS:
    case cmCBC:
    case cmECB:
        // The result is built in w and copied out afterwards, so Dest may be Source. The next
        // feedback is the cipher block in cmCBC, and that block XOR the old feedback in cmCTS;
        // cmECB leaves the feedback alone until a tail.
        for (int i = 0; i < blocks; ++i, s += b, d += b) {
            if (FMode == cmECB)
                std::memcpy(w, s, b);
            else
                XorBytes(s, f, b, w);
            EncipherBlock(w);
            std::memcpy(d, w, b);
            if (FMode == cmCTS)
                XorBytes(w, f, b, f);
            else if (FMode == cmCBC)
                std::memcpy(f, w, b);
        }
        if (tail)
            CodeTail(s, d, tail);
        break;
    case cmCFB:
    case cmOFB:
        // One block is enciphered for each byte, of which only w[0] is used.
        for (int i = 0; i < DataSize; ++i) {
            std::memcpy(w, f, b);
            EncipherBlock(w);
            const quint8 c = s[i] ^ w[0];
            ShiftFeedback(FMode == cmCFB ? c : w[0]);
            d[i] = c;
        }
        break;
    case cmCTSMAC:
    case cmCBCMAC:
        for (int i = 0; i < blocks; ++i, s += b) {
            XorBytes(s, f, b, w);
            EncipherBlock(w);
            if (FMode == cmCTSMAC)
                XorBytes(w, f, b, f);
            else
                std::memcpy(f, w, b);
        }
        if (tail)
            CodeTail(nullptr, nullptr, tail);
        break;
    case cmCFBMAC:
        for (int i = 0; i < DataSize; ++i) {
            std::memcpy(w, f, b);
            EncipherBlock(w);
            ShiftFeedback(s[i] ^ w[0]);
        }
        break;
    }
}

void TCipher::DecodeBuffer(const void *Source, void *Dest, int DataSize)
{
    CheckInitialized();
    if (DataSize <= 0)
        return;
    const auto *s = static_cast<const quint8 *>(Source);
    auto *d = static_cast<quint8 *>(Dest);
    const int b = FSizes.BufSize;
    quint8 *f = FFeedback.data();
    quint8 *w = FBuffer.data();
    const int blocks = DataSize / b;
    const int tail = DataSize % b;

    switch (FMode) {
    case cmCTS:
    case cmCBC:
    case cmECB:
        // From here d holds the cipher text and is decoded in place; memmove also covers
        // overlapping buffers.
        if (d != s)
            std::memmove(d, s, DataSize);
        for (int i = 0; i < blocks; ++i, d += b) {
            std::memcpy(w, d, b);
            DecipherBlock(w);
            for (int k = 0; k < b; ++k) {
                // c keeps the cipher byte, because d[k] is overwritten before the feedback needs
                // it. The old f[k] must likewise be used before it is replaced.
                const quint8 c = d[k];
                if (FMode == cmECB) {
                    d[k] = w[k];
                    continue;
                }
                d[k] = w[k] ^ f[k];
                f[k] = FMode == cmCTS ? quint8(c ^ f[k]) : c;
            }
        }
        if (tail)
            CodeTail(d, d, tail);
        break;
    case cmCFB:
    case cmOFB:
        for (int i = 0; i < DataSize; ++i) {
            // The register is enciphered here too, as both directions need the same w[0].
            std::memcpy(w, f, b);
            EncipherBlock(w);
            const quint8 c = s[i];
            ShiftFeedback(FMode == cmCFB ? c : w[0]);
            d[i] = c ^ w[0];
        }
        break;
    case cmCTSMAC:
    case cmCBCMAC:
    case cmCFBMAC:
        // A MAC has no inverse, so both directions compute the same value.
        EncodeBuffer(Source, Dest, DataSize);
        break;
    }
}

void TCipher::BeginCoding(TPAction Action)
{
    CheckInitialized();
    // paCalc leaves the feedback as it stands, so a calculation continues from there. The coding
    // actions restart at the vector.
    if (Action == paWipe)
        ScrambleBytes(TimeSeed(), FFeedback.data(), int(FFeedback.size()));
    else if (Action != paCalc)
        Done();
    TProtection::BeginCoding(Action);
}

void TCipher::EndCoding(TPAction Action)
{
    TProtection::EndCoding(Action);
    if (Action == paWipe)
        ScrambleBytes(TimeSeed(), FFeedback.data(), int(FFeedback.size()));
    else if (Action != paCalc)
        Done();
}

void TCipher::CodeChunk(void *Buffer, int Size, TPAction Action)
{
    // Encoding does the base step first and this cipher last, so decoding has to take this cipher
    // off first.
    if (Action == paDecode) {
        if (HasAction(paDecode))
            DecodeBuffer(Buffer, Buffer, Size);
        TProtection::CodeChunk(Buffer, Size, Action);
        return;
    }
    TProtection::CodeChunk(Buffer, Size, Action);
    if (HasAction(Action))
        EncodeBuffer(Buffer, Buffer, Size);
}
