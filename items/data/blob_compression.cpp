#include "items/data/blob_compression.h"

#include "app/core/exception.h"
#include "db/engine/ib_xsqlda.h"

#include <zlib.h>

#include <QBuffer>
#include <QFileDevice>

#include <algorithm>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

bool HasZlibHeader(const char *Data, qint64 Size)
{
    return Size >= 2 && static_cast<unsigned char>(Data[0]) == 0x78 &&
           static_cast<unsigned char>(Data[1]) == 0x9C;
}

// One zlib compressor at BlobLevel: window bits 15, memory level 8, default strategy. Every stream
// gets the header 78 9C, the mark the reader knows: the level bits of its second byte are only a
// hint that no inflater reads, so a faster level keeps the mark.
class TDeflater
{
public:
    TDeflater()
    {
        if (deflateInit2(&m_z, BlobLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Exception(QStringLiteral("Cannot start the compressor"));
    }
    ~TDeflater() { deflateEnd(&m_z); }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    // Starts a new stream.
    void Reset()
    {
        if (deflateReset(&m_z) != Z_OK)
            throw Exception(QStringLiteral("Cannot start the compressor"));
        m_headerDone = false;
    }

    // Compresses Size bytes (Finish: and ends the stream), appending the output to Out.
    void Feed(const char *Data, qint64 Size, bool Finish, QByteArray &Out)
    {
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
        m_z.avail_in = static_cast<uInt>(Size);
        const int flush = Finish ? Z_FINISH : Z_NO_FLUSH;
        char buffer[ChunkSize];
        int result;
        do {
            m_z.next_out = reinterpret_cast<Bytef *>(buffer);
            m_z.avail_out = sizeof(buffer);
            result = deflate(&m_z, flush);
            if (result == Z_STREAM_ERROR)
                throw Exception(QStringLiteral("Compression failed"));
            const qsizetype produced = qsizetype(sizeof(buffer) - m_z.avail_out);
            if (!m_headerDone && produced >= 2) {
                // Both header bytes come out of the first call that produces anything.
                buffer[1] = char(0x9C);
                m_headerDone = true;
            }
            Out.append(buffer, produced);
        } while (m_z.avail_out == 0 || (Finish && result != Z_STREAM_END));
    }

private:
    z_stream m_z{};
    bool m_headerDone = false;
};

// One compressor per thread, reset for each value: setting one up costs more than compressing a
// small file.
TDeflater &ThreadDeflater()
{
    thread_local TDeflater deflater;
    deflater.Reset();
    return deflater;
}

// Compresses the first Count bytes of Content (all of it when Count <= 0) from its start.
// The result's size is always exact; its bytes are kept only up to KeepLimit.
struct TCompressed
{
    qint64 Size = 0;
    QByteArray Bytes;
    bool Kept = true;
};

TCompressed Compress(QIODevice &Content, qint64 Count, qint64 KeepLimit)
{
    const qint64 total = Content.size();
    qint64 remaining = (Count <= 0 || Count >= total) ? total : Count;
    TCompressed result;
    TDeflater &deflater = ThreadDeflater();
    Content.seek(0);
    QByteArray input(ChunkSize, Qt::Uninitialized);
    QByteArray output;
    do {
        const qint64 got = remaining > 0 ? Content.read(input.data(), std::min(ChunkSize, remaining)) : 0;
        if (got < 0 || (got == 0 && remaining > 0))
            throw Exception(QStringLiteral("Cannot read the value to store: ") + Content.errorString());
        remaining -= got;
        output.clear();
        deflater.Feed(input.constData(), got, remaining == 0, output);
        result.Size += output.size();
        if (result.Kept && result.Size <= KeepLimit) {
            result.Bytes.append(output);
        } else {
            result.Kept = false;
            result.Bytes = QByteArray();
        }
    } while (remaining > 0);
    return result;
}

// The compressed form of a device, produced while it is read: a second compression of a value too
// large to keep compressed in memory. Only a rewind to the start is supported, which is what the
// blob writer does before it reads.
class TDeflatingReader : public QIODevice
{
public:
    TDeflatingReader(QIODevice &Source, qint64 CompressedSize) : m_source(Source), m_size(CompressedSize)
    {
        Restart();
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 Pos) override
    {
        if (Pos == pos())
            return QIODevice::seek(Pos);
        if (Pos != 0)
            return false;
        Restart();
        return QIODevice::seek(0);
    }

protected:
    // Fills the request as far as the stream goes: the blob writer expects whole segments.
    qint64 readData(char *Data, qint64 MaxSize) override
    {
        qint64 done = 0;
        while (done < MaxSize) {
            if (m_offset == m_pending.size()) {
                if (m_finished)
                    break;
                m_pending.clear();
                m_offset = 0;
                const qint64 got = m_source.read(m_input.data(), ChunkSize);
                if (got < 0)
                    return -1;
                m_finished = m_source.atEnd() || got == 0;
                m_deflater->Feed(m_input.constData(), got, m_finished, m_pending);
                continue;
            }
            const qint64 n = std::min<qint64>(MaxSize - done, m_pending.size() - m_offset);
            std::copy_n(m_pending.constData() + m_offset, n, Data + done);
            m_offset += n;
            done += n;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void Restart()
    {
        m_deflater = std::make_unique<TDeflater>();
        m_source.seek(0);
        m_input.resize(ChunkSize);
        m_pending.clear();
        m_offset = 0;
        m_finished = false;
    }

    QIODevice &m_source;
    qint64 m_size;
    std::unique_ptr<TDeflater> m_deflater;
    QByteArray m_input;
    QByteArray m_pending;
    qsizetype m_offset = 0;
    bool m_finished = false;
};

// Moves Target back to Start and drops what was written after it, where the device allows.
void RewindTarget(QIODevice &Target, qint64 Start)
{
    Target.seek(Start);
    if (auto *buffer = qobject_cast<QBuffer *>(&Target))
        buffer->buffer().truncate(Start);
    else if (auto *file = qobject_cast<QFileDevice *>(&Target))
        file->resize(Start);
}

} // namespace

TBlobPlan PlanBlob(QIODevice *Content)
{
    TBlobPlan plan;
    if (!Content || Content->size() == 0)
        return plan;
    const qint64 size = Content->size();
    Content->seek(0);
    const QByteArray head = Content->read(2);
    // Raw bytes that start like a zlib stream would be taken for one when read back.
    const bool lookalike = HasZlibHeader(head.constData(), head.size());
    plan.Form = TBlobForm::Raw;
    plan.StoredSize = size;
    if (!lookalike) {
        if (size <= BlobRawLimit)
            return plan;
        if (size > BlobLargeSize && Compress(*Content, BlobTrialLength, 0).Size >= BlobTrialLimit)
            return plan;
    }
    TCompressed full = Compress(*Content, 0, BlobKeptCompressedLimit);
    if (lookalike || double(size) * BlobKeepRatio > double(full.Size)) {
        plan.Form = TBlobForm::Compressed;
        plan.StoredSize = full.Size;
        plan.Compressed = std::move(full.Bytes);
    }
    return plan;
}

std::unique_ptr<QIODevice> OpenCompressedBlob(QIODevice &Content, const TBlobPlan &Plan)
{
    if (!Plan.Compressed.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(Plan.Compressed);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    return std::make_unique<TDeflatingReader>(Content, Plan.StoredSize);
}

QByteArray EncodeBlob(const QByteArray &Content)
{
    QBuffer source;
    source.setData(Content);
    source.open(QIODevice::ReadOnly);
    const TBlobPlan plan = PlanBlob(&source);
    switch (plan.Form) {
    case TBlobForm::Null:
        return QByteArray();
    case TBlobForm::Raw:
        return Content;
    case TBlobForm::Compressed:
        break;
    }
    return OpenCompressedBlob(source, plan)->readAll();
}

QByteArray DecodeBlob(const QByteArray &Stored, qint64 Limit)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TBlobDecoder decoder(target, Limit);
    decoder.write(Stored);
    return decoder.Finish() ? target.data() : Stored;
}

struct TBlobDecoder::TInflater
{
    TInflater()
    {
        if (inflateInit(&z) != Z_OK)
            throw Exception(QStringLiteral("Cannot start the decompressor"));
    }
    ~TInflater() { inflateEnd(&z); }
    z_stream z{};
};

TBlobDecoder::TBlobDecoder(QIODevice &Target, qint64 Limit) : m_target(Target), m_limit(Limit)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TBlobDecoder::~TBlobDecoder() = default;

qint64 TBlobDecoder::readData(char *, qint64)
{
    return -1;
}

qint64 TBlobDecoder::writeData(const char *Data, qint64 Size)
{
    const qint64 accepted = Size;
    if (m_mode == Mode::Sniffing) {
        const qint64 take = std::min<qint64>(2 - m_head.size(), Size);
        m_head.append(Data, qsizetype(take));
        Data += take;
        Size -= take;
        if (m_head.size() < 2)
            return accepted;
        if (HasZlibHeader(m_head.constData(), m_head.size())) {
            m_mode = Mode::Inflating;
            m_inflater = std::make_unique<TInflater>();
            Inflate(m_head.constData(), m_head.size());
        } else {
            m_mode = Mode::Raw;
            if (m_target.write(m_head) != m_head.size())
                return -1;
        }
    }
    switch (m_mode) {
    case Mode::Raw:
        if (Size > 0 && m_target.write(Data, Size) != Size)
            return -1;
        break;
    case Mode::Inflating:
        if (!Inflate(Data, Size))
            return -1;
        break;
    case Mode::Done:
        // Bytes after the end of the stream: not a stream this program wrote.
        if (Size > 0)
            m_mode = Mode::Failed;
        break;
    case Mode::Sniffing:
    case Mode::Failed:
    case Mode::TooLarge:
        break;
    }
    return accepted;
}

bool TBlobDecoder::Inflate(const char *Data, qint64 Size)
{
    z_stream &z = m_inflater->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
    z.avail_in = static_cast<uInt>(Size);
    char buffer[ChunkSize];
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof(buffer);
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof(buffer) - z.avail_out);
        m_inflated += produced;
        if (m_inflated > m_limit) {
            m_mode = Mode::TooLarge;
            return false;
        }
        if (produced > 0 && m_target.write(buffer, produced) != produced)
            return false;
        if (result == Z_STREAM_END) {
            m_mode = z.avail_in > 0 ? Mode::Failed : Mode::Done;
            break;
        }
        if (result == Z_BUF_ERROR)
            break; // no progress possible until more input arrives
        if (result != Z_OK) {
            m_mode = Mode::Failed;
            break;
        }
    } while (z.avail_out == 0 || z.avail_in > 0);
    return true;
}

bool TBlobDecoder::Finish()
{
    if (m_mode == Mode::TooLarge)
        throw EBlobTooLarge(QStringLiteral("The stored value inflates to more than %1 bytes").arg(m_limit));
    if (m_mode == Mode::Sniffing) {
        m_mode = Mode::Raw;
        if (!m_head.isEmpty())
            m_target.write(m_head);
    }
    return m_mode == Mode::Raw || m_mode == Mode::Done;
}

void StoreBlobCompressed(QIODevice *Stream, TIBXSQLVAR &Param)
{
    TBlobPlan plan = PlanBlob(Stream);
    switch (plan.Form) {
    case TBlobForm::Null:
        Param.SetIsNull(true);
        return;
    case TBlobForm::Raw:
        Param.LoadFromStream(*Stream);
        return;
    case TBlobForm::Compressed:
        Param.LoadFromStream(*OpenCompressedBlob(*Stream, plan));
        return;
    }
}

void LoadBlobDecompressed(const TIBXSQLVAR &Column, QIODevice &Target)
{
    if (Column.IsNull())
        return;
    if (auto *buffer = qobject_cast<QBuffer *>(&Target)) {
        buffer->seek(0);
        buffer->buffer().clear();
    }
    const qint64 start = Target.pos();
    TBlobDecoder decoder(Target);
    Column.SaveToStream(decoder);
    if (decoder.Finish())
        return;
    // Raw bytes stored before lookalikes were always compressed: read them again, unchanged.
    RewindTarget(Target, start);
    Column.SaveToStream(Target);
}
