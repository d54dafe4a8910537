#pragma once

// Transfer coders: base64, UUencode, XXencode, BinHex 4.0 and quoted-printable. They turn bytes
// into 7-bit text and back and know nothing of messages. Every coder works on streams; the string,
// byte and stream forms of the class-level helpers make a temporary coder of the class they are
// called on. Coders keep per-object state only, so each thread uses its own.

#include "app/core/exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

// How a text becomes bytes before encoding, and decoded bytes become text.
enum class TIdTextEncoding {
    EightBit, // each character U+0000..U+00FF is that byte; others become "?"
    Ansi,     // the program's ANSI code page (Windows-1252)
    UTF8,
};

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char16_t AChar);
// The value of a character of the base64 alphabet of RFC 2045; -1 for any other character.
int Base64Value(char16_t AChar);

QByteArray TextToBytes(const QString &AText, TIdTextEncoding AEncoding);
QString BytesToText(const QByteArray &ABytes, TIdTextEncoding AEncoding);
// Writes decoded bytes to a stream. A memory buffer that is still empty takes them over shared,
// without a copy (what a decoder makes is often a whole attachment), and stands at their end.
void WriteDecodedBytes(QIODevice &AStream, const QByteArray &ABytes);
// Whether the stream is such a buffer.
bool IsEmptyMemoryBuffer(const QIODevice *AStream);

class EIdMissingFileName : public Exception
{
public:
    using Exception::Exception;
};

class EIdMissingColon : public Exception
{
public:
    using Exception::Exception;
};

class TIdEncoder
{
public:
    virtual ~TIdEncoder();
    // Encodes ABytes bytes from the source's position (-1: to the end) and appends to ADestStream.
    virtual void Encode(QIODevice &ASrcStream, QIODevice &ADestStream, qint64 ABytes = -1);
    QString Encode(const QString &AIn, TIdTextEncoding AByteEncoding = TIdTextEncoding::EightBit);
    void Encode(const QString &AIn, QIODevice &ADestStream,
                TIdTextEncoding AByteEncoding = TIdTextEncoding::EightBit);
    QString Encode(QIODevice &ASrcStream, qint64 ABytes = -1);
    // The whole encoded form of a byte block.
    virtual QByteArray EncodeData(const QByteArray &AData) = 0;
};

class TIdDecoder
{
public:
    virtual ~TIdDecoder();
    virtual void DecodeBegin(QIODevice *ADestStream) { FStream = ADestStream; }
    virtual void DecodeEnd() { FStream = nullptr; }
    // Decodes ABytes bytes from the source (-1: to the end) into the destination stream.
    virtual void Decode(QIODevice &ASrcStream, qint64 ABytes = -1);
    // The text is turned into bytes through the ANSI code page first.
    void Decode(const QString &AIn);
    virtual void DecodeData(const QByteArray &AData) = 0;

protected:
    void Write(const QByteArray &ABytes);
    QIODevice *FStream = nullptr;
};

// Class-level helpers: each call works on a temporary coder of the class named.
template <class Coder> struct TIdEncoderClass
{
    static QString EncodeString(const QString &AIn, TIdTextEncoding AByteEncoding = TIdTextEncoding::EightBit)
    {
        Coder coder;
        return coder.Encode(AIn, AByteEncoding);
    }
    static void EncodeString(const QString &AIn, QIODevice &ADestStream,
                             TIdTextEncoding AByteEncoding = TIdTextEncoding::EightBit)
    {
        Coder coder;
        coder.Encode(AIn, ADestStream, AByteEncoding);
    }
    static QString EncodeBytes(const QByteArray &ABytes)
    {
        if (ABytes.isEmpty())
            return {};
        Coder coder;
        return QString::fromLatin1(coder.EncodeData(ABytes));
    }
    static QString EncodeStream(QIODevice *ASrcStream, qint64 ABytes = -1)
    {
        if (!ASrcStream)
            return {};
        Coder coder;
        return coder.Encode(*ASrcStream, ABytes);
    }
    static void EncodeStream(QIODevice *ASrcStream, QIODevice &ADestStream, qint64 ABytes = -1)
    {
        if (!ASrcStream)
            return;
        Coder coder;
        coder.Encode(*ASrcStream, ADestStream, ABytes);
    }
};

QByteArray DecodeWithDecoder(TIdDecoder &ADecoder, const QString &AIn);

template <class Coder> struct TIdDecoderClass
{
    static QString DecodeString(const QString &AIn, TIdTextEncoding AByteEncoding = TIdTextEncoding::EightBit)
    {
        return BytesToText(DecodeBytes(AIn), AByteEncoding);
    }
    static QByteArray DecodeBytes(const QString &AIn)
    {
        Coder coder;
        return DecodeWithDecoder(coder, AIn);
    }
    static void DecodeStream(const QString &AIn, QIODevice &ADestStream);
};

// One 64-character alphabet with its reverse table; 255 marks a byte outside the alphabet.
struct TIdCodingTable
{
    const char *Alphabet;
    unsigned char DecodeTable[256];
};

class TIdEncoder3to4 : public TIdEncoder
{
public:
    explicit TIdEncoder3to4(const TIdCodingTable &ATable, char AFillChar);
    QByteArray EncodeData(const QByteArray &AData) override;
    QByteArray CodingTable() const;
    char FillChar() const { return FFillChar; }

protected:
    const TIdCodingTable &FCodingTable;
    char FFillChar;
};

// Characters that are neither in the alphabet nor the fill character (line ends, blanks, bytes of
// 128 and above) are skipped before grouping, as other mail readers do; a fill character counts as
// zero bits and, at the end, shortens the output.
class TIdDecoder4to3 : public TIdDecoder
{
public:
    explicit TIdDecoder4to3(const TIdCodingTable &ATable, char AFillChar);
    void DecodeData(const QByteArray &AData) override;
    // The alphabet and fill characters of AData, in order.
    QByteArray Significant(const QByteArray &AData) const;
    // Whole groups of four significant characters; AFillCheck drops the bytes of trailing fill.
    QByteArray DecodeGroups(const QByteArray &ASignificant, bool AFillCheck) const;

protected:
    // What DecodeGroups gives for the ACount (a multiple of four) significant characters at AFrom,
    // appended to AOut.
    void appendGroups(const char *AFrom, qsizetype ACount, QByteArray &AOut, bool AFillCheck) const;

    const TIdCodingTable &FCodingTable;
    char FFillChar;
};

class TIdEncoderMIME : public TIdEncoder3to4, public TIdEncoderClass<TIdEncoderMIME>
{
public:
    TIdEncoderMIME();
};

class TIdDecoderMIME : public TIdDecoder4to3, public TIdDecoderClass<TIdDecoderMIME>
{
public:
    TIdDecoderMIME();
};

// Base64 fed one piece at a time (the lines of a part body): characters that do not make a whole
// group are carried to the next call.
class TIdDecoderMIMELineByLine : public TIdDecoderMIME, public TIdDecoderClass<TIdDecoderMIMELineByLine>
{
public:
    using TIdDecoderClass<TIdDecoderMIMELineByLine>::DecodeString;
    using TIdDecoderClass<TIdDecoderMIMELineByLine>::DecodeBytes;
    using TIdDecoderClass<TIdDecoderMIMELineByLine>::DecodeStream;
    void DecodeBegin(QIODevice *ADestStream) override;
    void DecodeEnd() override;
    void DecodeData(const QByteArray &AData) override { DecodeLine(AData); }
    // The same for a piece seen in place, as the message reader hands its lines over.
    void DecodeLine(QByteArrayView AData);

private:
    void flush();

    // The significant characters not yet decoded (fewer than four between two pieces).
    char FCarried[4] = {};
    int FCarriedCount = 0;
    // Decoded bytes gathered over many lines, written in pieces of some size: a write per line of
    // 57 bytes cost more than the decoding. Into an empty memory buffer they go whole at the end.
    QByteArray FDecoded;
    bool FWholeAtEnd = false;
};

// The line-oriented UU family: each line starts with the character for its byte count.
class TIdEncoder00E : public TIdEncoder3to4
{
public:
    using TIdEncoder3to4::TIdEncoder3to4;
    QByteArray EncodeData(const QByteArray &AData) override;
};

class TIdDecoder00E : public TIdDecoder4to3
{
public:
    using TIdDecoder4to3::TIdDecoder4to3;
    void DecodeData(const QByteArray &AData) override;
};

class TIdEncoderUUE : public TIdEncoder00E, public TIdEncoderClass<TIdEncoderUUE>
{
public:
    TIdEncoderUUE();
};

class TIdDecoderUUE : public TIdDecoder00E, public TIdDecoderClass<TIdDecoderUUE>
{
public:
    TIdDecoderUUE();
};

class TIdEncoderXXE : public TIdEncoder00E, public TIdEncoderClass<TIdEncoderXXE>
{
public:
    TIdEncoderXXE();
};

class TIdDecoderXXE : public TIdDecoder00E, public TIdDecoderClass<TIdDecoderXXE>
{
public:
    TIdDecoderXXE();
};

class TIdEncoderBinHex4 : public TIdEncoder3to4, public TIdEncoderClass<TIdEncoderBinHex4>
{
public:
    TIdEncoderBinHex4();
    QString FileName;
    // Fails with EIdMissingFileName when FileName is empty.
    QByteArray EncodeData(const QByteArray &AData) override;
};

// Writes the data fork, or the resource fork when the data fork is empty. CRCs are not checked.
class TIdDecoderBinHex4 : public TIdDecoder4to3, public TIdDecoderClass<TIdDecoderBinHex4>
{
public:
    TIdDecoderBinHex4();
    // Fails with EIdMissingColon when the block lacks its starting or terminating colon.
    void DecodeData(const QByteArray &AData) override;
};

class TIdEncoderQuotedPrintable : public TIdEncoder, public TIdEncoderClass<TIdEncoderQuotedPrintable>
{
public:
    QByteArray EncodeData(const QByteArray &AData) override;
};

class TIdDecoderQuotedPrintable : public TIdDecoder, public TIdDecoderClass<TIdDecoderQuotedPrintable>
{
public:
    void DecodeData(const QByteArray &AData) override;
};

// The CRC of BinHex 4.0 (CCITT polynomial, start 0).
quint16 BinHexCRC(const QByteArray &AData, quint16 ACRC = 0);

template <class Coder> void TIdDecoderClass<Coder>::DecodeStream(const QString &AIn, QIODevice &ADestStream)
{
    Coder coder;
    coder.DecodeBegin(&ADestStream);
    try {
        coder.Decode(AIn);
    } catch (...) {
        coder.DecodeEnd();
        throw;
    }
    coder.DecodeEnd();
}
