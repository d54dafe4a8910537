#include "items/core/item_stream.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

void writeRaw(QIODevice &stream, const void *data, qint64 size)
{
    if (size > 0 && stream.write(static_cast<const char *>(data), size) != size)
        throw EItemStreamError(QStringLiteral("Stream write error"));
}

void readRaw(QIODevice &stream, void *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 got = stream.read(static_cast<char *>(data) + done, size - done);
        if (got <= 0)
            throw EItemStreamError(QStringLiteral("Stream read error: the data ends early"));
        done += got;
    }
}

template <typename T> void writeLE(QIODevice &stream, T value)
{
    unsigned char buffer[sizeof(T)];
    qToLittleEndian(value, buffer);
    writeRaw(stream, buffer, sizeof(T));
}

template <typename T> T readLE(QIODevice &stream)
{
    unsigned char buffer[sizeof(T)];
    readRaw(stream, buffer, sizeof(T));
    return qFromLittleEndian<T>(buffer);
}

void checkFits(const QIODevice &stream, qint64 bytes)
{
    if (bytes < 0 || bytes > StreamBytesLeft(stream))
        throw EItemStreamError(QStringLiteral("Stream read error: a length runs past the end of the data"));
}

} // namespace

qint64 StreamBytesLeft(const QIODevice &Stream)
{
    if (Stream.isSequential())
        return Stream.bytesAvailable();
    return qMax<qint64>(0, Stream.size() - Stream.pos());
}

void WriteStreamString(QIODevice &Stream, const QString &Text)
{
    writeLE<qint32>(Stream, qint32(Text.size()));
    QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i)
        qToLittleEndian<quint16>(Text.at(i).unicode(), bytes.data() + 2 * i);
    writeRaw(Stream, bytes.constData(), bytes.size());
}

QString ReadStreamString(QIODevice &Stream)
{
    const qint32 length = readLE<qint32>(Stream);
    if (length < 0)
        throw EItemStreamError(QStringLiteral("Stream read error: negative text length"));
    checkFits(Stream, qint64(length) * 2);
    QByteArray bytes(qsizetype(length) * 2, Qt::Uninitialized);
    readRaw(Stream, bytes.data(), bytes.size());
    QString text(length, Qt::Uninitialized);
    for (qint32 i = 0; i < length; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

void WriteStreamInt8(QIODevice &Stream, qint8 Value)
{
    writeRaw(Stream, &Value, 1);
}

void WriteStreamBool(QIODevice &Stream, bool Value)
{
    WriteStreamInt8(Stream, Value ? 1 : 0);
}

void WriteStreamInt32(QIODevice &Stream, qint32 Value)
{
    writeLE(Stream, Value);
}

void WriteStreamUInt32(QIODevice &Stream, quint32 Value)
{
    writeLE(Stream, Value);
}

void WriteStreamInt64(QIODevice &Stream, qint64 Value)
{
    writeLE(Stream, Value);
}

void WriteStreamUInt64(QIODevice &Stream, quint64 Value)
{
    writeLE(Stream, Value);
}

void WriteStreamDouble(QIODevice &Stream, double Value)
{
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    writeLE(Stream, bits);
}

void WriteStreamBytes(QIODevice &Stream, const QByteArray &Bytes)
{
    writeRaw(Stream, Bytes.constData(), Bytes.size());
}

qint8 ReadStreamInt8(QIODevice &Stream)
{
    qint8 value;
    readRaw(Stream, &value, 1);
    return value;
}

bool ReadStreamBool(QIODevice &Stream)
{
    return ReadStreamInt8(Stream) != 0;
}

qint32 ReadStreamInt32(QIODevice &Stream)
{
    return readLE<qint32>(Stream);
}

quint32 ReadStreamUInt32(QIODevice &Stream)
{
    return readLE<quint32>(Stream);
}

qint64 ReadStreamInt64(QIODevice &Stream)
{
    return readLE<qint64>(Stream);
}

quint64 ReadStreamUInt64(QIODevice &Stream)
{
    return readLE<quint64>(Stream);
}

double ReadStreamDouble(QIODevice &Stream)
{
    const quint64 bits = readLE<quint64>(Stream);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray ReadStreamBytes(QIODevice &Stream, qint64 Count)
{
    checkFits(Stream, Count);
    QByteArray bytes(Count, Qt::Uninitialized);
    readRaw(Stream, bytes.data(), Count);
    return bytes;
}

qint32 ReadStreamCount(QIODevice &Stream, int MinRecordSize)
{
    const qint32 count = readLE<qint32>(Stream);
    if (count <= 0)
        return 0;
    checkFits(Stream, qint64(count) * qMax(1, MinRecordSize));
    return count;
}

QByteArray LoadWholeStream(QIODevice &Source)
{
    if (!Source.isSequential())
        Source.seek(0);
    const qint64 size = Source.isSequential() ? Source.bytesAvailable() : Source.size();
    QByteArray bytes(size, Qt::Uninitialized);
    readRaw(Source, bytes.data(), size);
    return bytes;
}
