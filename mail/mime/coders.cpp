#include "mail/mime/coders.h"

#include "app/core/ansi.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

constexpr TIdCodingTable makeTable(const char *alphabet, int alsoZero = -1)
{
    TIdCodingTable table{alphabet, {}};
    for (unsigned char &entry : table.DecodeTable)
        entry = 255;
    for (int i = 0; i < 64; ++i)
        table.DecodeTable[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    if (alsoZero >= 0)
        table.DecodeTable[alsoZero] = 0;
    return table;
}

constexpr char MIMEAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char UUEAlphabet[] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
constexpr char XXEAlphabet[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char BinHexAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
static_assert(sizeof(MIMEAlphabet) == 65 && sizeof(UUEAlphabet) == 65 && sizeof(XXEAlphabet) == 65 &&
              sizeof(BinHexAlphabet) == 65);

constexpr TIdCodingTable MIMETable = makeTable(MIMEAlphabet);
// Old encoders wrote a space for zero bits; it decodes like the backquote.
constexpr TIdCodingTable UUETable = makeTable(UUEAlphabet, ' ');
constexpr TIdCodingTable XXETable = makeTable(XXEAlphabet);
constexpr TIdCodingTable BinHexTable = makeTable(BinHexAlphabet);

QByteArray readFrom(QIODevice &stream, qint64 bytes)
{
    return bytes < 0 ? stream.readAll() : stream.read(bytes);
}

QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
    return out;
}

quint32 readBigEndian(const QByteArray &data, qsizetype pos, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | (pos + i < data.size() ? static_cast<unsigned char>(data[pos + i]) : 0);
    return value;
}

const char hexDigits[] = "0123456789ABCDEF";

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

int HexDigitValue(char16_t AChar)
{
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    return -1;
}

int Base64Value(char16_t AChar)
{
    const unsigned char value = AChar < 256 ? MIMETable.DecodeTable[AChar] : 255;
    return value == 255 ? -1 : value;
}

QByteArray TextToBytes(const QString &AText, TIdTextEncoding AEncoding)
{
    switch (AEncoding) {
    case TIdTextEncoding::Ansi:
        return ToAnsi(AText);
    case TIdTextEncoding::UTF8:
        return AText.toUtf8();
    case TIdTextEncoding::EightBit:
        break;
    }
    QByteArray out(AText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        out[i] = c < 256 ? static_cast<char>(c) : '?';
    }
    return out;
}

QString BytesToText(const QByteArray &ABytes, TIdTextEncoding AEncoding)
{
    switch (AEncoding) {
    case TIdTextEncoding::Ansi:
        return FromAnsi(ABytes);
    case TIdTextEncoding::UTF8:
        return QString::fromUtf8(ABytes);
    case TIdTextEncoding::EightBit:
        break;
    }
    return QString::fromLatin1(ABytes);
}

TIdEncoder::~TIdEncoder() = default;

void TIdEncoder::Encode(QIODevice &ASrcStream, QIODevice &ADestStream, qint64 ABytes)
{
    const QByteArray data = readFrom(ASrcStream, ABytes);
    if (!data.isEmpty())
        ADestStream.write(EncodeData(data));
}

QString TIdEncoder::Encode(const QString &AIn, TIdTextEncoding AByteEncoding)
{
    if (AIn.isEmpty())
        return {};
    return QString::fromLatin1(EncodeData(TextToBytes(AIn, AByteEncoding)));
}

void TIdEncoder::Encode(const QString &AIn, QIODevice &ADestStream, TIdTextEncoding AByteEncoding)
{
    if (!AIn.isEmpty())
        ADestStream.write(EncodeData(TextToBytes(AIn, AByteEncoding)));
}

QString TIdEncoder::Encode(QIODevice &ASrcStream, qint64 ABytes)
{
    const QByteArray data = readFrom(ASrcStream, ABytes);
    return data.isEmpty() ? QString() : QString::fromLatin1(EncodeData(data));
}

TIdDecoder::~TIdDecoder() = default;

void TIdDecoder::Decode(QIODevice &ASrcStream, qint64 ABytes)
{
    DecodeData(readFrom(ASrcStream, ABytes));
}

void TIdDecoder::Decode(const QString &AIn)
{
    DecodeData(ToAnsi(AIn));
}

void TIdDecoder::Write(const QByteArray &ABytes)
{
    if (FStream && !ABytes.isEmpty())
        WriteDecodedBytes(*FStream, ABytes);
}

bool IsEmptyMemoryBuffer(const QIODevice *AStream)
{
    const auto *buffer = qobject_cast<const QBuffer *>(AStream);
    return buffer && buffer->isWritable() && buffer->size() == 0 && buffer->pos() == 0;
}

void WriteDecodedBytes(QIODevice &AStream, const QByteArray &ABytes)
{
    if (ABytes.isEmpty())
        return;
    if (IsEmptyMemoryBuffer(&AStream)) {
        auto &buffer = static_cast<QBuffer &>(AStream);
        buffer.buffer() = ABytes;
        buffer.seek(ABytes.size());
        return;
    }
    AStream.write(ABytes);
}

QByteArray DecodeWithDecoder(TIdDecoder &ADecoder, const QString &AIn)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ADecoder.DecodeBegin(&buffer);
    try {
        ADecoder.Decode(AIn);
    } catch (...) {
        ADecoder.DecodeEnd();
        throw;
    }
    ADecoder.DecodeEnd();
    return buffer.data();
}

TIdEncoder3to4::TIdEncoder3to4(const TIdCodingTable &ATable, char AFillChar)
    : FCodingTable(ATable), FFillChar(AFillChar)
{
}

QByteArray TIdEncoder3to4::CodingTable() const
{
    return QByteArray(FCodingTable.Alphabet, 64);
}

QByteArray TIdEncoder3to4::EncodeData(const QByteArray &AData)
{
    const char *alphabet = FCodingTable.Alphabet;
    const qsizetype n = AData.size();
    const auto *in = reinterpret_cast<const unsigned char *>(AData.constData());
    // Written through a pointer: appending byte by byte dominated the encoding of attachments.
    QByteArray out((n + 2) / 3 * 4, Qt::Uninitialized);
    char *to = out.data();
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype left = n - i;
        const quint32 b0 = in[i];
        const quint32 b1 = left > 1 ? in[i + 1] : 0;
        const quint32 b2 = left > 2 ? in[i + 2] : 0;
        const quint32 group = (b0 << 16) | (b1 << 8) | b2;
        *to++ = alphabet[(group >> 18) & 63];
        *to++ = alphabet[(group >> 12) & 63];
        *to++ = left > 1 ? alphabet[(group >> 6) & 63] : FFillChar;
        *to++ = left > 2 ? alphabet[group & 63] : FFillChar;
    }
    return out;
}

TIdDecoder4to3::TIdDecoder4to3(const TIdCodingTable &ATable, char AFillChar)
    : FCodingTable(ATable), FFillChar(AFillChar)
{
}

QByteArray TIdDecoder4to3::Significant(const QByteArray &AData) const
{
    // Written through a pointer: appending byte by byte dominated the decoding of attachments.
    QByteArray out(AData.size(), Qt::Uninitialized);
    char *to = out.data();
    for (const char c : AData)
        if (FCodingTable.DecodeTable[static_cast<unsigned char>(c)] != 255 || c == FFillChar)
            *to++ = c;
    out.truncate(to - out.constData());
    return out;
}

QByteArray TIdDecoder4to3::DecodeGroups(const QByteArray &ASignificant, bool AFillCheck) const
{
    QByteArray out;
    appendGroups(ASignificant.constData(), ASignificant.size() / 4 * 4, out, AFillCheck);
    return out;
}

void TIdDecoder4to3::appendGroups(const char *AFrom, qsizetype ACount, QByteArray &AOut,
                                  bool AFillCheck) const
{
    if (ACount <= 0)
        return;
    const qsizetype start = AOut.size();
    AOut.resize(start + ACount / 4 * 3);
    char *to = AOut.data() + start;
    const auto value = [&](qsizetype i) -> quint32 {
        const unsigned char v = FCodingTable.DecodeTable[static_cast<unsigned char>(AFrom[i])];
        return v == 255 ? 0 : v;
    };
    for (qsizetype i = 0; i < ACount; i += 4) {
        const quint32 group = (value(i) << 18) | (value(i + 1) << 12) | (value(i + 2) << 6) | value(i + 3);
        *to++ = static_cast<char>(group >> 16);
        *to++ = static_cast<char>((group >> 8) & 0xFF);
        *to++ = static_cast<char>(group & 0xFF);
    }
    if (AFillCheck && AFrom[ACount - 1] == FFillChar)
        AOut.chop(AFrom[ACount - 2] == FFillChar ? 2 : 1);
}

void TIdDecoder4to3::DecodeData(const QByteArray &AData)
{
    Write(DecodeGroups(Significant(AData), true));
}

TIdEncoderMIME::TIdEncoderMIME() : TIdEncoder3to4(MIMETable, '=')
{
}

TIdDecoderMIME::TIdDecoderMIME() : TIdDecoder4to3(MIMETable, '=')
{
}

void TIdDecoderMIMELineByLine::DecodeBegin(QIODevice *ADestStream)
{
    TIdDecoderMIME::DecodeBegin(ADestStream);
    FCarriedCount = 0;
    FDecoded.clear();
    FWholeAtEnd = IsEmptyMemoryBuffer(ADestStream);
}

void TIdDecoderMIMELineByLine::DecodeLine(QByteArrayView AData)
{
    // The piece's significant characters join those carried from the pieces before; the whole
    // groups among them are decoded (a fill at their end checked, as for every piece), the rest
    // waits for the next piece. Groups of four alphabet characters, nearly every group of a
    // body, are decoded straight from the piece; the fill character is outside the alphabet.
    const unsigned char *table = FCodingTable.DecodeTable;
    const auto *in = reinterpret_cast<const unsigned char *>(AData.data());
    const unsigned char *const end = in + AData.size();
    const qsizetype start = FDecoded.size();
    FDecoded.resize(start + (FCarriedCount + AData.size()) / 4 * 3);
    char *const first = FDecoded.data() + start;
    char *to = first;
    int fills = 0; // of the last whole group
    const auto put = [&to](quint32 group) {
        *to++ = static_cast<char>(group >> 16);
        *to++ = static_cast<char>((group >> 8) & 0xFF);
        *to++ = static_cast<char>(group & 0xFF);
    };
    while (in < end) {
        if (FCarriedCount == 0) {
            for (; end - in >= 4; in += 4) {
                const quint32 a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
                if ((a | b | c | d) >= 64)
                    break;
                put((a << 18) | (b << 12) | (c << 6) | d);
                fills = 0;
            }
            if (in == end)
                break;
        }
        const char c = static_cast<char>(*in++);
        if (table[static_cast<unsigned char>(c)] == 255 && c != FFillChar)
            continue;
        FCarried[FCarriedCount++] = c;
        if (FCarriedCount < 4)
            continue;
        FCarriedCount = 0;
        quint32 group = 0;
        for (const char k : FCarried) {
            const unsigned char v = table[static_cast<unsigned char>(k)];
            group = (group << 6) | (v == 255 ? 0 : v);
        }
        put(group);
        fills = FCarried[3] != FFillChar ? 0 : FCarried[2] == FFillChar ? 2 : 1;
    }
    FDecoded.resize(start + (to - first) - fills);
    constexpr qsizetype FlushSize = 64 * 1024;
    if (!FWholeAtEnd && FDecoded.size() >= FlushSize)
        flush();
}

void TIdDecoderMIMELineByLine::flush()
{
    Write(FDecoded);
    // Handed over whole, the bytes are the buffer's now; written in pieces, the room is kept for
    // the next piece.
    if (FWholeAtEnd)
        FDecoded = QByteArray();
    else
        FDecoded.resize(0);
}

void TIdDecoderMIMELineByLine::DecodeEnd()
{
    if (FCarriedCount > 0) {
        while (FCarriedCount < 4)
            FCarried[FCarriedCount++] = FFillChar;
        FCarriedCount = 0;
        appendGroups(FCarried, 4, FDecoded, true);
    }
    flush();
    TIdDecoderMIME::DecodeEnd();
}

QByteArray TIdEncoder00E::EncodeData(const QByteArray &AData)
{
    constexpr qsizetype perLine = 63;
    QByteArray out;
    for (qsizetype pos = 0; pos < AData.size(); pos += perLine) {
        const QByteArray chunk = AData.mid(pos, perLine);
        if (pos > 0)
            out += "\r\n";
        out += FCodingTable.Alphabet[chunk.size()];
        out += TIdEncoder3to4::EncodeData(chunk);
    }
    return out;
}

void TIdDecoder00E::DecodeData(const QByteArray &AData)
{
    // Each line carries its own count, so a block of several lines is taken line by line.
    qsizetype pos = 0;
    while (pos < AData.size()) {
        qsizetype end = pos;
        while (end < AData.size() && !isLineEnd(AData[end]))
            ++end;
        if (end > pos) {
            const unsigned char count = FCodingTable.DecodeTable[static_cast<unsigned char>(AData[pos])];
            if (count != 255 && count > 0)
                Write(DecodeGroups(Significant(AData.mid(pos + 1, end - pos - 1)), false).left(count));
        }
        pos = end;
        while (pos < AData.size() && isLineEnd(AData[pos]))
            ++pos;
    }
}

TIdEncoderUUE::TIdEncoderUUE() : TIdEncoder00E(UUETable, '`')
{
}

TIdDecoderUUE::TIdDecoderUUE() : TIdDecoder00E(UUETable, '`')
{
}

TIdEncoderXXE::TIdEncoderXXE() : TIdEncoder00E(XXETable, '+')
{
}

TIdDecoderXXE::TIdDecoderXXE() : TIdDecoder00E(XXETable, '+')
{
}

quint16 BinHexCRC(const QByteArray &AData, quint16 ACRC)
{
    quint32 crc = ACRC;
    for (const char c : AData) {
        crc ^= static_cast<quint32>(static_cast<unsigned char>(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        crc &= 0xFFFF;
    }
    return static_cast<quint16>(crc);
}

TIdEncoderBinHex4::TIdEncoderBinHex4() : TIdEncoder3to4(BinHexTable, '=')
{
}

QByteArray TIdEncoderBinHex4::EncodeData(const QByteArray &AData)
{
    if (FileName.isEmpty())
        throw EIdMissingFileName(
            QStringLiteral("Data passed to TIdEncoderBinHex4.Encode is missing a filename"));
    const QByteArray name = ToAnsi(FileName).left(255);
    QByteArray header;
    header += static_cast<char>(name.size());
    header += name;
    header += '\0';
    header += "        ";          // type and creator
    header += QByteArray(2, '\0'); // flags
    header += bigEndian(static_cast<quint32>(AData.size()), 4);
    header += bigEndian(0, 4);
    QByteArray stream = header + bigEndian(BinHexCRC(header), 2) + AData + bigEndian(BinHexCRC(AData), 2) +
                        bigEndian(BinHexCRC({}), 2);
    // 0x90 starts a run in the format, so every literal one (also in lengths and CRCs) is escaped.
    QByteArray escaped;
    escaped.reserve(stream.size() + 16);
    for (const char c : stream) {
        escaped += c;
        if (static_cast<unsigned char>(c) == 0x90)
            escaped += '\0';
    }
    while (escaped.size() % 3)
        escaped += '\0';
    const QByteArray body = ':' + TIdEncoder3to4::EncodeData(escaped) + ':';
    QByteArray out = "(This file must be converted with BinHex 4.0)\r\n";
    for (qsizetype pos = 0; pos < body.size(); pos += 64) {
        out += body.mid(pos, 64);
        out += "\r\n";
    }
    return out;
}

TIdDecoderBinHex4::TIdDecoderBinHex4() : TIdDecoder4to3(BinHexTable, '=')
{
}

void TIdDecoderBinHex4::DecodeData(const QByteArray &AData)
{
    const qsizetype first = AData.indexOf(':');
    if (first < 0)
        throw EIdMissingColon(
            QStringLiteral("Block passed to TIdDecoderBinHex4.Decode is missing a starting colon :"));
    const qsizetype second = AData.indexOf(':', first + 1);
    if (second < 0)
        throw EIdMissingColon(
            QStringLiteral("Block passed to TIdDecoderBinHex4.Decode is missing a terminating colon :"));
    const QByteArray packed = DecodeGroups(Significant(AData.mid(first + 1, second - first - 1)), false);

    QByteArray data;
    data.reserve(packed.size());
    for (qsizetype i = 0; i < packed.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(packed[i]);
        if (b != 0x90 || i + 1 >= packed.size()) {
            data += static_cast<char>(b);
            continue;
        }
        const int count = static_cast<unsigned char>(packed[++i]);
        if (count == 0)
            data += static_cast<char>(0x90);
        else if (!data.isEmpty())
            data += QByteArray(count - 1, data.back());
    }
    if (data.isEmpty())
        return;
    const qsizetype nameLength = static_cast<unsigned char>(data[0]);
    const qsizetype lengths = 1 + nameLength + 1 + 4 + 4 + 2;
    const qint64 dataLength = readBigEndian(data, lengths, 4);
    const qint64 resourceLength = readBigEndian(data, lengths + 4, 4);
    const qint64 dataStart = lengths + 4 + 4 + 2;
    if (dataStart >= data.size())
        return;
    if (dataLength > 0) {
        Write(data.mid(dataStart, qMin<qint64>(dataLength, data.size() - dataStart)));
    } else {
        const qint64 resourceStart = dataStart + 2;
        if (resourceStart < data.size())
            Write(data.mid(resourceStart, qMin<qint64>(resourceLength, data.size() - resourceStart)));
    }
}

QByteArray TIdEncoderQuotedPrintable::EncodeData(const QByteArray &AData)
{
    const qsizetype n = AData.size();
    const char *in = AData.constData();
    // Written through a pointer; before each line the buffer grows to that line's worst case:
    // every byte as "=XX", a soft break at most every 24 bytes, and the line end.
    QByteArray out(n * 3 / 2 + 16, Qt::Uninitialized);
    char *to = out.data();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && !isLineEnd(in[end]))
            ++end;
        const qsizetype used = to - out.constData();
        const qsizetype worst = (end - pos) * 3 + ((end - pos) / 24 + 1) * 3 + 2;
        if (out.size() - used < worst) {
            out.resize(std::max(used + worst, out.size() * 2));
            to = out.data() + used;
        }
        int count = 0;
        for (qsizetype i = pos; i < end; ++i) {
            const unsigned char b = static_cast<unsigned char>(in[i]);
            const bool last = i + 1 == end;
            if ((b >= 33 && b <= 126 && b != '=' && !(b == '.' && count == 0)) ||
                ((b == ' ' || b == '\t') && !last)) {
                *to++ = static_cast<char>(b);
                ++count;
            } else {
                *to++ = '=';
                *to++ = hexDigits[b >> 4];
                *to++ = hexDigits[b & 15];
                count += 3;
            }
            if (count >= 70) {
                *to++ = '=';
                *to++ = '\r';
                *to++ = '\n';
                count = 0;
            }
        }
        *to++ = '\r';
        *to++ = '\n';
        pos = end;
        if (pos < n && in[pos] == '\r')
            ++pos;
        if (pos < n && in[pos] == '\n')
            ++pos;
    }
    out.truncate(to - out.constData());
    return out;
}

void TIdDecoderQuotedPrintable::DecodeData(const QByteArray &AData)
{
    // Blanks at the very end are padding added in transit; line ends among them stay.
    qsizetype tail = AData.size();
    while (tail > 0 && (AData[tail - 1] == ' ' || AData[tail - 1] == '\t' || isLineEnd(AData[tail - 1])))
        --tail;
    QByteArray input = AData.left(tail);
    for (qsizetype i = tail; i < AData.size(); ++i)
        if (isLineEnd(AData[i]))
            input += AData[i];

    // Written through a pointer: decoding never makes the text longer (an escape of three
    // characters gives one byte, and "=20" with its line end three).
    const char *in = input.constData();
    const qsizetype n = input.size();
    QByteArray out(n, Qt::Uninitialized);
    char *to = out.data();
    qsizetype i = 0;
    const auto skipLineEnds = [&] {
        for (int k = 0; k < 2 && i < n && isLineEnd(in[i]); ++k)
            ++i;
    };
    while (i < n) {
        // Everything up to the next "=" is taken as it is, in one piece.
        const auto *eq = static_cast<const char *>(std::memchr(in + i, '=', size_t(n - i)));
        const qsizetype next = eq ? eq - in : n;
        std::memcpy(to, in + i, size_t(next - i));
        to += next - i;
        i = next;
        if (i >= n)
            break;
        ++i;
        int value = 0;
        int digits = 0;
        while (digits < 2 && i < n && HexDigitValue(static_cast<unsigned char>(in[i])) >= 0) {
            value = value * 16 + HexDigitValue(static_cast<unsigned char>(in[i]));
            ++digits;
            ++i;
        }
        if (digits > 0) {
            if (value == ' ' && i < n && isLineEnd(in[i])) {
                *to++ = ' ';
                *to++ = '\r';
                *to++ = '\n';
                skipLineEnds();
            } else {
                *to++ = static_cast<char>(value);
            }
        } else {
            skipLineEnds();
        }
    }
    out.truncate(to - out.constData());
    Write(out);
}
