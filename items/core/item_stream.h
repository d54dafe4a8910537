#pragma once

// The item stream: the binary form of items in memory used by the program's clipboard formats and
// by undo snapshots. Little-endian integers, texts as a 32-bit count of UTF-16 code units followed
// by the UTF-16LE code units; no header, version or checksum.
//
// Streams come from the clipboard, so other processes can hand over anything: every reader checks
// that a length or count fits into what is left of the stream before allocating, and raises
// EItemStreamError on truncated or damaged data instead of reading on. Whoever reads a stream
// discards the partly read item or list when that happens.

#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

class QIODevice;

class EItemStreamError : public Exception
{
public:
    using Exception::Exception;
};

// Bytes left to read: size minus position, or what a sequential device has available.
qint64 StreamBytesLeft(const QIODevice &Stream);

void WriteStreamString(QIODevice &Stream, const QString &Text);
QString ReadStreamString(QIODevice &Stream);

void WriteStreamInt8(QIODevice &Stream, qint8 Value);
void WriteStreamBool(QIODevice &Stream, bool Value); // one byte, 0 or 1
void WriteStreamInt32(QIODevice &Stream, qint32 Value);
void WriteStreamUInt32(QIODevice &Stream, quint32 Value);
void WriteStreamInt64(QIODevice &Stream, qint64 Value);
void WriteStreamUInt64(QIODevice &Stream, quint64 Value);
void WriteStreamDouble(QIODevice &Stream, double Value); // IEEE double
void WriteStreamBytes(QIODevice &Stream, const QByteArray &Bytes);

qint8 ReadStreamInt8(QIODevice &Stream);
bool ReadStreamBool(QIODevice &Stream); // any byte but 0 is true
qint32 ReadStreamInt32(QIODevice &Stream);
quint32 ReadStreamUInt32(QIODevice &Stream);
qint64 ReadStreamInt64(QIODevice &Stream);
quint64 ReadStreamUInt64(QIODevice &Stream);
double ReadStreamDouble(QIODevice &Stream);
// Exactly Count bytes; Count beyond what is left raises before anything is allocated.
QByteArray ReadStreamBytes(QIODevice &Stream, qint64 Count);

// A record count: 0 or negative reads no records. A count whose records could not fit into what is
// left, each taking at least MinRecordSize bytes, raises.
qint32 ReadStreamCount(QIODevice &Stream, int MinRecordSize);

// The whole of Source from its start (the program's in-memory blob buffer reads its data this way);
// a short read raises.
QByteArray LoadWholeStream(QIODevice &Source);
