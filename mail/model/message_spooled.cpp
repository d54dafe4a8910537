// Messages too big to hold: stored from the file their source was received into, and written out
// again from the stored blobs, each a few buffers at a time.

#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/mime/spooled_source.h"

#include <zlib.h>

#include <QIODevice>

#include <limits>
#include <vector>

namespace {

// Header blocks longer than this are cut at a line: what follows is stored as body.
constexpr qint64 SpooledHeaderLimit = qint64(4) * 1024 * 1024;
// The searchable text of such a message comes from this much of its body (the text part
// usually comes first, the attachments after it).
constexpr qint64 SpooledTextPrefix = 256 * 1024;
constexpr qsizetype StreamBlock = 65536;

[[noreturn]] void cannotCompress()
{
    throw EMessageStorage(QStringLiteral("A message could not be compressed."));
}

// Deflates AIn from its position to its end into AOut as one zlib stream, the form the store's
// blob reader takes.
void deflateDevice(QIODevice &AIn, QIODevice &AOut)
{
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK)
        cannotCompress();
    std::vector<char> in(StreamBlock), out(StreamBlock);
    try {
        int flush = Z_NO_FLUSH;
        while (flush != Z_FINISH) {
            const qint64 read = AIn.read(in.data(), StreamBlock);
            if (read < 0)
                throw EMessageStorage(QStringLiteral("A received message could not be read: ") +
                                      AIn.errorString());
            flush = read == 0 ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef *>(in.data());
            stream.avail_in = uInt(read);
            do {
                stream.next_out = reinterpret_cast<Bytef *>(out.data());
                stream.avail_out = uInt(out.size());
                const int rc = deflate(&stream, flush);
                if (rc == Z_STREAM_ERROR)
                    cannotCompress();
                const qint64 produced = qint64(out.size()) - stream.avail_out;
                if (AOut.write(out.data(), produced) != produced)
                    cannotCompress();
            } while (stream.avail_out == 0);
        }
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
}

// A write-only device that inflates one zlib stream written to it into its target.
class TInflatingDevice : public QIODevice
{
public:
    explicit TInflatingDevice(QIODevice &ATarget) : FTarget(ATarget), FOut(StreamBlock)
    {
        FReady = inflateInit(&FStream) == Z_OK;
        open(QIODevice::WriteOnly);
    }
    ~TInflatingDevice() override
    {
        if (FReady)
            inflateEnd(&FStream);
    }
    // Whether the whole stream, and nothing after it, came.
    bool Complete() const { return FReady && FEnded && !FFailed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ALength) override
    {
        if (!FReady || FFailed || (FEnded && ALength > 0)) {
            FFailed = true;
            return -1;
        }
        FStream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData));
        FStream.avail_in = uInt(ALength);
        while (FStream.avail_in > 0 && !FEnded) {
            FStream.next_out = reinterpret_cast<Bytef *>(FOut.data());
            FStream.avail_out = uInt(FOut.size());
            const int rc = inflate(&FStream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                FFailed = true;
                return -1;
            }
            const qint64 produced = qint64(FOut.size()) - FStream.avail_out;
            if (FTarget.write(FOut.data(), produced) != produced) {
                FFailed = true;
                return -1;
            }
            FEnded = rc == Z_STREAM_END;
        }
        if (FStream.avail_in > 0)
            FFailed = true; // bytes after the stream's end mark
        // What inflate keeps back for the next call comes out with it; at the end nothing may.
        return FFailed ? -1 : ALength;
    }

private:
    QIODevice &FTarget;
    z_stream FStream{};
    std::vector<char> FOut;
    bool FReady = false;
    bool FEnded = false;
    bool FFailed = false;
};

} // namespace

void TMessage::SetSpooledSource(const TSpooledSource &ASource)
{
    if (!ASource.IsSpooled()) {
        FSpooled = nullptr;
        SetSourceText(ASource.Bytes());
        return;
    }
    const std::unique_ptr<QIODevice> in = ASource.OpenRead();
    QByteArray header;
    while (header.size() < SpooledHeaderLimit) {
        const QByteArray line = in->readLine(SpooledHeaderLimit);
        if (line.isEmpty())
            break;
        header += line;
        if (line == "\r\n" || line == "\n")
            break;
    }
    FSpooled = &ASource;
    FSpooledBodyStart = header.size();
    QByteArray prefix = in->read(SpooledTextPrefix);
    if (const qsizetype end = prefix.lastIndexOf('\n'); end >= 0 && prefix.size() == SpooledTextPrefix)
        prefix.truncate(end + 1);
    SetSourceText(header);
    if (!prefix.isEmpty()) {
        TMessage start(nullptr);
        start.SetSourceText(header + prefix);
        FBodyText = start.BodyText();
    }
    const auto capped = [](qint64 Value) {
        return qint32(std::min<qint64>(Value, std::numeric_limits<qint32>::max()));
    };
    FSize = capped(ASource.Size());
    FBodyLength = capped(ASource.Size() - FSpooledBodyStart);
}

void TMessage::setSpooledBody(TIBXSQLVAR &Param)
{
    const std::unique_ptr<QIODevice> in = FSpooled->OpenRead();
    if (!in->seek(FSpooledBodyStart))
        throw EMessageStorage(QStringLiteral("A received message could not be read: ") + in->errorString());
    if (in->atEnd()) {
        Param.SetIsNull(true);
        return;
    }
    // Compressed into a file of its own first: the blob is written from a device of known size.
    TSpoolDevice packed(0);
    deflateDevice(*in, packed);
    const TSpooledSource stored = packed.Finish();
    const std::unique_ptr<QIODevice> blob = stored.OpenRead();
    Param.LoadFromStream(*blob);
}

void TMessage::SaveSourceToStream(QIODevice &ATarget)
{
    const auto written = [&](const QByteArray &Bytes) {
        if (ATarget.write(Bytes) != Bytes.size())
            throw EMessageStorage(QStringLiteral("A message could not be written out: ") +
                                  ATarget.errorString());
    };
    if (FSpooled) {
        written(Source().Text());
        const std::unique_ptr<QIODevice> in = FSpooled->OpenRead();
        if (!in->seek(FSpooledBodyStart))
            throw EMessageStorage(QStringLiteral("A received message could not be read: ") +
                                  in->errorString());
        std::vector<char> block(StreamBlock);
        for (qint64 read; (read = in->read(block.data(), StreamBlock)) > 0;)
            if (ATarget.write(block.data(), read) != read)
                throw EMessageStorage(QStringLiteral("A message could not be written out: ") +
                                      ATarget.errorString());
        return;
    }
    TDB *db = database();
    if (!db || !isStored() || (FSource && !FSource->IsEmpty())) {
        written(Source().Text());
        return;
    }
    TRawByteStringList &headers = Headers();
    const bool onlyMarker = headers.Count() == 1 && headers.LineView(0).isEmpty();
    if (headers.IsEmpty() || onlyMarker)
        return;
    written(headers.Text() + "\r\n");
    TSQL *sql = db->PrepareReadSQL(QStringLiteral("select Body from MessageView where idMessage=:P0"));
    sql->Params()[0].SetAsInt64(FidItem);
    sql->ExecQuery();
    bool complete = true;
    try {
        if (!sql->Eof() && !sql->Fields(0).IsNull()) {
            TInflatingDevice inflating(ATarget);
            sql->Fields(0).SaveToStream(inflating);
            complete = inflating.Complete();
        }
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
    if (!complete)
        throw EMessageStorage(
            QStringLiteral("The stored Body of message %1 is damaged and cannot be read.").arg(FidItem));
}
