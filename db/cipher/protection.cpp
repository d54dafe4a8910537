#include "db/cipher/protection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QTime>

#include <cstring>
#include <string.h>
#include <vector>

namespace {

constexpr int StreamChunkSize = 4096;

[[noreturn]] void throwStreamError(const QIODevice *device, const char *what)
{
    throw Exception(QString::fromLatin1(what) + QStringLiteral(": ") + device->errorString());
}

} // namespace

TProtection::TProtection(std::shared_ptr<TProtection> AProtection)
{
    SetProtection(std::move(AProtection));
}

TProtection::~TProtection() = default;

void TProtection::SetProtection(std::shared_ptr<TProtection> Value)
{
    if (Value == FProtection)
        return;
    for (const TProtection *link = Value.get(); link; link = link->FProtection.get())
        if (link == this)
            throw EProtection(QStringLiteral("Circular Protection detected, Protection Object is invalid."));
    FProtection = std::move(Value);
}

void TProtection::BeginCoding(TPAction Action)
{
    if (FProtection)
        FProtection->BeginCoding(Action);
}

void TProtection::EndCoding(TPAction Action)
{
    if (FProtection)
        FProtection->EndCoding(Action);
}

void TProtection::CodeChunk(void *Buffer, int Size, TPAction Action)
{
    if (FProtection)
        FProtection->CodeChunk(Buffer, Size, Action);
}

int TProtection::CodeBuffer(void *Buffer, int BufferSize, TPAction Action)
{
    BeginCoding(Action);
    try {
        CodeChunk(Buffer, BufferSize, Action);
    } catch (...) {
        EndCoding(Action);
        throw;
    }
    EndCoding(Action);
    return BufferSize;
}

void TProtection::CodeStream(QIODevice *Source, QIODevice *Dest, qint64 DataSize, TPAction Action)
{
    if (!Source)
        return;
    if (!Dest)
        Dest = Source;
    if (DataSize < 0) {
        DataSize = Source->size();
        if (!Source->seek(0))
            throwStreamError(Source, "cannot position the source");
    }
    BeginCoding(Action);
    try {
        std::vector<char> work(StreamChunkSize, 0);
        qint64 sourcePos = Source->pos();
        qint64 destPos = Dest->pos();
        while (DataSize > 0) {
            const qint64 want = qMin<qint64>(DataSize, StreamChunkSize);
            // Positions are restored before every read and write so that Source and Dest may be
            // one and the same stream.
            if (Action != paCalc && !Source->seek(sourcePos))
                throwStreamError(Source, "cannot position the source");
            const qint64 got = Source->read(work.data(), want);
            if (got < 0)
                throwStreamError(Source, "cannot read");
            if (got == 0)
                break;
            sourcePos += got;
            DataSize -= got;
            CodeChunk(work.data(), int(got), Action);
            if (Action == paCalc)
                continue;
            if (!Dest->seek(destPos))
                throwStreamError(Dest, "cannot position the destination");
            if (Dest->write(work.data(), got) != got)
                throwStreamError(Dest, "cannot write");
            destPos += got;
        }
    } catch (...) {
        EndCoding(Action);
        throw;
    }
    EndCoding(Action);
}

void TProtection::CodeFile(const QString &Source, const QString &Dest, TPAction Action)
{
    // Names are compared as the file system compares them; on Linux two names that differ only in
    // letter case are two files.
    const bool sameFile = QFileInfo(Source).absoluteFilePath() == QFileInfo(Dest).absoluteFilePath();
    const bool separate = !sameFile && (!Dest.trimmed().isEmpty() || Action == paCalc);
    QFile source(Source);
    if (!source.open(separate ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        throwStreamError(&source, "cannot open the source file");
    if (!separate || Action == paCalc) {
        CodeStream(&source, &source, source.size(), Action);
        return;
    }
    QFile dest(Dest);
    if (!dest.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throwStreamError(&dest, "cannot create the destination file");
    auto cut = [&dest] {
        dest.resize(dest.pos());
        dest.close();
    };
    try {
        CodeStream(&source, &dest, source.size(), Action);
    } catch (...) {
        cut();
        throw;
    }
    cut();
}

quint32 TimeSeed()
{
    static QElapsedTimer counter = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(QTime::currentTime().msecsSinceStartOfDay()) + quint32(counter.nsecsElapsed());
}

quint32 ScrambleBytes(quint32 Seed, void *Buffer, int Count)
{
    auto *p = static_cast<quint8 *>(Buffer);
    for (int i = 0; i < Count; ++i) {
        Seed ^= p[i];
        Seed = Seed * 134775813u + 1u;
        p[i] = quint8(Seed >> 24);
    }
    return Seed;
}

void WipeBytes(void *Buffer, size_t Count)
{
    explicit_bzero(Buffer, Count);
}

void XorBytes(const void *A, const void *B, int Count, void *Dest)
{
    const auto *a = static_cast<const quint8 *>(A);
    const auto *b = static_cast<const quint8 *>(B);
    auto *d = static_cast<quint8 *>(Dest);
    int i = 0;
    for (; i + 8 <= Count; i += 8) {
        quint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(d + i, &x, 8);
    }
    for (; i < Count; ++i)
        d[i] = a[i] ^ b[i];
}
