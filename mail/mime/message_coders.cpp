#include "mail/mime/message_coders.h"

#include "app/core/ansi.h"
#include "mail/mime/charsets.h"
#include "mail/mime/coders.h"
#include "mail/mime/header_coder.h"
#include "mail/mime/message.h"

#include <QBuffer>

#include <algorithm>
#include <utility>

namespace {

// The message's boundary lines: "--b" starts a part, "--b--" closes the multipart.
enum class BoundaryLine { None, Start, Close };

// Asked for every body line: the boundary is compared in place, without building its lines, and
// exactly as the header gave it (boundaries are case-sensitive). Blanks after it are transport
// padding that receivers must accept.
BoundaryLine boundaryLineKind(QByteArrayView line, const QString &boundary)
{
    if (boundary.isEmpty() || !line.startsWith("--"))
        return BoundaryLine::None;
    while (line.endsWith(' ') || line.endsWith('\t'))
        line.chop(1);
    const qsizetype size = boundary.size();
    const bool start = line.size() == size + 2;
    if (!start && !(line.size() == size + 4 && line.endsWith("--")))
        return BoundaryLine::None;
    if (QLatin1StringView(line.constData() + 2, size) != boundary)
        return BoundaryLine::None;
    return start ? BoundaryLine::Start : BoundaryLine::Close;
}

// Which open multipart the line is a boundary of: every one is watched, not only the innermost,
// so an inner multipart left unclosed ends at its parent's next boundary rather than swallowing
// the rest. The inner multiparts the line closes are taken off the stack, and the one it closes
// too for a closing line; Start means a part of the multipart now innermost begins.
BoundaryLine takeBoundaryLine(QByteArrayView line, TIdMIMEBoundary &stack)
{
    if (!line.startsWith("--"))
        return BoundaryLine::None;
    for (int level = 0; level < stack.Count(); ++level) {
        const BoundaryLine kind = boundaryLineKind(line, stack.BoundaryAt(level));
        if (kind == BoundaryLine::None)
            continue;
        for (int i = 0; i < level; ++i)
            stack.Pop();
        if (kind == BoundaryLine::Close)
            stack.Pop();
        return kind;
    }
    return BoundaryLine::None;
}

// Lines joined by CR LF. Lines seen in place in the source that follow each other there with
// CR LF between them are one stretch of it, copied in one piece when the stretch ends: a part's
// content is then copied once rather than line by line.
class LineJoiner
{
public:
    explicit LineJoiner(QByteArray &AOut) : m_out(AOut) {}

    // AInPlace: the line is a view into the source, which outlives the joiner; otherwise the line
    // is copied at once.
    void Add(QByteArrayView ALine, bool AInPlace)
    {
        if (AInPlace && m_open && ALine.data() == m_stretch.data() + m_stretch.size() + 2 &&
            m_stretch.data()[m_stretch.size()] == '\r' && m_stretch.data()[m_stretch.size() + 1] == '\n') {
            m_stretch = QByteArrayView(m_stretch.data(), ALine.data() + ALine.size() - m_stretch.data());
            return;
        }
        Flush();
        const bool breakBefore = std::exchange(m_any, true);
        if (AInPlace) {
            m_open = true;
            m_stretch = ALine;
            m_breakBefore = breakBefore;
            return;
        }
        if (breakBefore)
            m_out += "\r\n";
        m_out += ALine;
    }
    // Copies the open stretch into the output.
    void Flush()
    {
        if (!m_open)
            return;
        m_open = false;
        if (m_breakBefore)
            m_out += "\r\n";
        m_out += m_stretch;
    }
    // The output's size once flushed.
    qsizetype Size() const
    {
        return m_out.size() + (m_open ? m_stretch.size() + (m_breakBefore ? 2 : 0) : 0);
    }

private:
    QByteArray &m_out;
    QByteArrayView m_stretch;
    bool m_open = false;
    bool m_breakBefore = false;
    bool m_any = false;
};

} // namespace

bool MimeNameIsOneOf(const QString &AValue, std::initializer_list<const char *> ANames)
{
    for (const char *name : ANames)
        if (AValue.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString DefaultPartType(const TIdMessage &AMsg, int AParent)
{
    const QString container = AParent < 0 || AParent >= AMsg.MessageParts().Count()
                                  ? AMsg.ContentType()
                                  : AMsg.MessageParts()[AParent]->ContentType();
    return ExtractHeaderItem(container).compare(u"multipart/digest", Qt::CaseInsensitive) == 0
               ? QStringLiteral("message/rfc822")
               : QStringLiteral("text/plain");
}

TIdMessageLineSource::TIdMessageLineSource(QByteArray AData)
    : FData(std::move(AData)), FHasCRLF(FData.contains("\r\n"))
{
}

QByteArray TIdMessageLineSource::readUpTo(const QByteArray &ATerminator)
{
    const qsizetype end = FData.indexOf(ATerminator, FPos);
    QByteArray line;
    if (end < 0) {
        // The last line of a source ending in a bare line break: the break ends the line.
        line = FData.mid(FPos);
        FPos = FData.size();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }
    line = FData.mid(FPos, end - FPos);
    FPos = end + ATerminator.size();
    return line;
}

QByteArray TIdMessageLineSource::ReadLn()
{
    return ReadLnView().toByteArray();
}

QByteArrayView TIdMessageLineSource::ReadLnView()
{
    // One search for the line end (the line and whether it was terminated), not two. The data is
    // only read through constData: the source usually shares the caller's bytes, and a write
    // access would copy the whole message.
    const char *data = FData.constData();
    const qsizetype end = FData.indexOf('\n', FPos);
    if (end < 0) {
        QByteArrayView line = QByteArrayView(FData).sliced(FPos);
        FPos = FData.size();
        // A CR at the very end ends the last line.
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }
    const qsizetype length = end > FPos && data[end - 1] == '\r' ? end - 1 - FPos : end - FPos;
    const QByteArrayView line = QByteArrayView(FData).sliced(FPos, length);
    FPos = end + 1;
    return line;
}

QByteArray TIdMessageLineSource::ReadLnCRLF()
{
    if (!FHasCRLF)
        return ReadLn();
    return readUpTo(QByteArrayLiteral("\r\n"));
}

TIdMessageDecoder::TIdMessageDecoder(TIdMessage *AOwner) : FOwner(AOwner)
{
}

TIdMessageDecoder::~TIdMessageDecoder() = default;

QString TIdMessageDecoder::HeaderValue(const QString &AName) const
{
    const QString key = AName + u'=';
    for (const QString &entry : FHeaders)
        if (entry.startsWith(key, Qt::CaseInsensitive))
            return entry.mid(key.size());
    return {};
}

QByteArray TIdMessageDecoder::ReadLn(bool ACRLF)
{
    if (!SourceStream)
        return {};
    return ACRLF ? SourceStream->ReadLnCRLF() : SourceStream->ReadLn();
}

QByteArray TIdMessageDecoder::ReadLnRFC(bool &VMsgEnd, bool ACRLF)
{
    if (!SourceStream || !SourceStream->Readable()) {
        VMsgEnd = true;
        return {};
    }
    return ReadLn(ACRLF);
}

TIdMessageDecoderMIME::TIdMessageDecoderMIME(TIdMessage *AOwner) : TIdMessageDecoder(AOwner)
{
    if (AOwner) {
        MIMEBoundary = AOwner->MIMEBoundary().Boundary();
        const QString transfer = AOwner->ContentTransferEncoding;
        BodyEncoded = !transfer.isEmpty() && !MimeNameIsOneOf(transfer, {"8bit", "7bit", "binary"});
    }
}

TIdMessageDecoderMIME::TIdMessageDecoderMIME(TIdMessage *AOwner, const QByteArray &ALine)
    : TIdMessageDecoderMIME(AOwner)
{
    FFirstLine = ALine;
    FProcessFirstLine = true;
}

QString TIdMessageDecoderMIME::RemoveInvalidCharsFromFilename(const QString &AFilename)
{
    QString name = AFilename;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    for (QChar &c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    // "." and ".." would name a folder once joined to one.
    if (!name.isEmpty() && name.count(u'.') == name.size())
        name.fill(u'_');
    return name;
}

QString TIdMessageDecoderMIME::GetAttachmentFilename(const QString &AContentType,
                                                     const QString &AContentDisposition)
{
    QString name = ExtractHeaderSubItem(AContentDisposition, QStringLiteral("filename"), QuoteMIME);
    if (name.isEmpty())
        name = ExtractHeaderSubItem(AContentType, QStringLiteral("name"), QuoteMIME);
    if (name.isEmpty())
        return {};
    return RemoveInvalidCharsFromFilename(DecodeEncodedWords(name));
}

void TIdMessageDecoderMIME::CheckAndSetType(const QString &AContentType, const QString &AContentDisposition)
{
    FFilename = GetAttachmentFilename(AContentType, AContentDisposition);
    QString type = ExtractHeaderItem(AContentType);
    // A part without a type is text/plain in US-ASCII (message/rfc822 inside a digest).
    if (type.isEmpty() && FOwner)
        type = DefaultPartType(*FOwner, FOwner->MIMEBoundary().ParentPart());
    const bool textual =
        type.startsWith(u"text/", Qt::CaseInsensitive) || type.startsWith(u"multipart/", Qt::CaseInsensitive);
    const bool attachment =
        ExtractHeaderItem(AContentDisposition).compare(u"attachment", Qt::CaseInsensitive) == 0;
    FPartType = (!textual || attachment) ? mcptAttachment : mcptText;
    // A multipart too deep to split is kept as text, whatever its disposition.
    if (FNestingLimited)
        FPartType = mcptText;
}

void TIdMessageDecoderMIME::ReadHeader()
{
    if (BodyEncoded) {
        CheckAndSetType(FOwner->ContentType(), FOwner->ContentDisposition);
        return;
    }
    bool msgEnd = false;
    for (;;) {
        const QByteArray raw = ReadLnRFC(msgEnd);
        if (msgEnd) {
            FPartType = mcptEOF;
            return;
        }
        if (raw.isEmpty())
            break;
        const QString line = FromAnsi(raw);
        if (line[0] == u' ' || line[0] == u'\t') {
            if (FHeaders.isEmpty())
                FHeaders += line.mid(1);
            else
                FHeaders.last() += u' ' + line.mid(1);
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            FHeaders += line;
            continue;
        }
        QString name = line.left(colon);
        while (name.endsWith(u' '))
            name.chop(1);
        QString value = line.mid(colon + 1);
        while (value.startsWith(u' '))
            value.remove(0, 1);
        FHeaders += name + u'=' + value;
    }
    const QString contentType = HeaderValue(QStringLiteral("Content-Type"));
    if (ExtractHeaderItem(contentType).startsWith(u"multipart/", Qt::CaseInsensitive)) {
        if (FOwner->MIMEBoundary().Count() >= MaxMIMENesting) {
            FNestingLimited = true;
        } else {
            const QString boundary = ExtractHeaderSubItem(contentType, QStringLiteral("boundary"), QuoteMIME);
            FOwner->MIMEBoundary().Push(boundary.isEmpty() ? MIMEBoundary : boundary,
                                        FOwner->MessageParts().Count());
            if (!boundary.isEmpty())
                MIMEBoundary = boundary;
        }
    }
    CheckAndSetType(contentType, HeaderValue(QStringLiteral("Content-Disposition")));
}

std::unique_ptr<TIdMessageDecoder> TIdMessageDecoderMIME::ReadBody(QIODevice &ADestStream, bool &AMsgEnd)
{
    QString type;
    QString transfer;
    if (BodyEncoded) {
        type = FOwner->ContentType();
        transfer = FOwner->ContentTransferEncoding;
    } else {
        type = HeaderValue(QStringLiteral("Content-Type"));
        transfer = HeaderValue(QStringLiteral("Content-Transfer-Encoding"));
    }
    type = ExtractHeaderItem(type);
    if (transfer.isEmpty() && type.compare(u"application/mac-binhex40", Qt::CaseInsensitive) == 0)
        transfer = QStringLiteral("binhex40");
    if (type.startsWith(u"multipart/", Qt::CaseInsensitive) &&
        !MimeNameIsOneOf(transfer, {"7bit", "8bit", "binary"}))
        transfer.clear();

    std::unique_ptr<TIdDecoder> decoder;
    TIdDecoderMIMELineByLine *base64Lines = nullptr;
    const bool base64 = MimeNameIsOneOf(transfer, {"base64"});
    const bool qp = MimeNameIsOneOf(transfer, {"quoted-printable"});
    const bool binhex = MimeNameIsOneOf(transfer, {"binhex40"});
    if (SkipContent) {
        // No decoder: the content is dropped below.
    } else if (base64) {
        auto lines = std::make_unique<TIdDecoderMIMELineByLine>();
        base64Lines = lines.get();
        decoder = std::move(lines);
    } else if (qp) {
        decoder = std::make_unique<TIdDecoderQuotedPrintable>();
    } else if (binhex) {
        decoder = std::make_unique<TIdDecoderBinHex4>();
    }
    if (decoder)
        decoder->DecodeBegin(&ADestStream);

    // The line break before a boundary line belongs to the boundary (RFC 2046), so lines are
    // joined by CR LF with none after the last: content without a final line break comes back
    // as it was written. Quoted-printable is decoded whole at the end for the same reason, and so
    // that a soft break joins lines whatever the decoder keeps between calls.
    const bool sevenBit = MimeNameIsOneOf(transfer, {"7bit"});
    bool binaryMode = !(sevenBit || qp || base64);
    QByteArray collected;
    LineJoiner collectedLines(collected);
    // Unencoded content goes to the stream in pieces of some size, not a write per line.
    QByteArray pending;
    LineJoiner pendingLines(pending);
    constexpr qsizetype PendingFlushSize = 64 * 1024;
    std::unique_ptr<TIdMessageDecoder> next;
    // A boundary line ends this part: the next one starts, or the multipart closes.
    const auto endsPart = [&](QByteArrayView line) {
        if (MIMEBoundary.isEmpty())
            return false;
        const BoundaryLine kind = takeBoundaryLine(line, FOwner->MIMEBoundary());
        if (kind == BoundaryLine::Start)
            next = std::make_unique<TIdMessageDecoderMIME>(FOwner);
        return kind != BoundaryLine::None;
    };
    for (;;) {
        // Lines that end at LF are views into the source (no copy), the CR LF-ended lines of
        // 8-bit content are read whole.
        QByteArray line;
        QByteArrayView view;
        bool inPlace = false;
        if (FProcessFirstLine) {
            FProcessFirstLine = false;
            line = FFirstLine;
            view = line;
        } else if (binaryMode) {
            line = ReadLnRFC(AMsgEnd, true);
            view = line;
        } else if (!SourceStream || !SourceStream->Readable()) {
            AMsgEnd = true;
        } else {
            view = SourceStream->ReadLnView();
            inPlace = true;
        }
        if (AMsgEnd || endsPart(view))
            break;
        if (SkipContent && (qp || binhex || base64)) {
            // Encoded content not wanted: nothing to decode.
        } else if (qp) {
            collectedLines.Add(view, inPlace);
        } else if (binhex) {
            collected += view;
        } else if (base64) {
            const QByteArrayView trimmed = view.trimmed();
            if (!trimmed.isEmpty())
                base64Lines->DecodeLine(trimmed);
        } else {
            // A "7bit" part holding a byte above 127 is 8-bit after all: its lines end at CR LF.
            if (!binaryMode)
                for (const char c : view)
                    if (static_cast<unsigned char>(c) > 127) {
                        binaryMode = true;
                        break;
                    }
            if (!SkipContent) {
                pendingLines.Add(view, inPlace);
                if (pendingLines.Size() >= PendingFlushSize) {
                    pendingLines.Flush();
                    WriteDecodedBytes(ADestStream, std::exchange(pending, QByteArray()));
                }
            }
        }
    }
    collectedLines.Flush();
    pendingLines.Flush();
    if (!pending.isEmpty())
        WriteDecodedBytes(ADestStream, pending);
    if (decoder) {
        if ((binhex || qp) && !collected.isEmpty())
            decoder->DecodeData(collected);
        decoder->DecodeEnd();
    }
    return next;
}

TIdMessageDecoderUUE::TIdMessageDecoderUUE(TIdMessage *AOwner, const QString &AFilename)
    : TIdMessageDecoder(AOwner)
{
    FFilename = AFilename;
    FPartType = mcptAttachment;
}

std::unique_ptr<TIdMessageDecoder> TIdMessageDecoderUUE::ReadBody(QIODevice &ADestStream, bool &AMsgEnd)
{
    QByteArray line = ReadLnRFC(AMsgEnd);
    if (AMsgEnd || line.isEmpty())
        return nullptr;
    std::unique_ptr<TIdDecoder00E> decoder;
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (first >= 32 && first <= 85) {
        FCodingType = QStringLiteral("UUE");
        decoder = std::make_unique<TIdDecoderUUE>();
    } else if (first == 'h') {
        FCodingType = QStringLiteral("XXE");
        decoder = std::make_unique<TIdDecoderXXE>();
    } else {
        throw EIdMessageException(QStringLiteral("Unrecognized UUE encoding scheme."));
    }
    const QByteArray fill(1, FCodingType == u"UUE" ? '`' : '+');
    decoder->DecodeBegin(&ADestStream);
    for (;;) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.compare("end", Qt::CaseInsensitive) == 0)
            break;
        if (!trimmed.isEmpty() && trimmed != fill)
            decoder->DecodeData(line);
        line = ReadLnRFC(AMsgEnd);
        if (AMsgEnd)
            break;
    }
    decoder->DecodeEnd();
    return nullptr;
}

namespace {

std::unique_ptr<TIdMessageDecoder> checkForMIME(TIdMessage &ASender, const QByteArray &ALine)
{
    if (ASender.MIMEBoundary().Count() > 0) {
        const BoundaryLine kind = takeBoundaryLine(ALine, ASender.MIMEBoundary());
        if (kind == BoundaryLine::Start)
            return std::make_unique<TIdMessageDecoderMIME>(&ASender);
        if (kind == BoundaryLine::Close)
            return std::make_unique<TIdMessageDecoderMIMEIgnore>(&ASender);
        return nullptr;
    }
    if (MimeNameIsOneOf(ASender.ContentTransferEncoding, {"base64", "quoted-printable"}))
        return std::make_unique<TIdMessageDecoderMIME>(&ASender, ALine);
    return nullptr;
}

std::unique_ptr<TIdMessageDecoder> checkForUUE(TIdMessage &ASender, const QByteArray &ALine)
{
    if (ALine.size() < 10 || !ALine.left(6).toLower().startsWith("begin ") || ALine[9] != ' ')
        return nullptr;
    bool ok = false;
    const int permission = ALine.mid(6, 3).toInt(&ok);
    if (!ok || permission <= 0)
        return nullptr;
    return std::make_unique<TIdMessageDecoderUUE>(&ASender, QString::fromLatin1(ALine.mid(10)));
}

const TIdMessageDecoderInfo decoderTable[] = {
    {"MIME", checkForMIME},
    {"UUE", checkForUUE},
};

} // namespace

std::unique_ptr<TIdMessageDecoder> TIdMessageDecoderList::CheckForStart(TIdMessage &ASender,
                                                                        const QByteArray &ALine)
{
    for (const TIdMessageDecoderInfo &info : decoderTable)
        if (auto decoder = info.CheckForStart(ASender, ALine))
            return decoder;
    return nullptr;
}

TIdMessageEncoder::~TIdMessageEncoder() = default;

void TIdMessageEncoder::Encode(QIODevice &ASrc, QStringList &ADest)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Encode(ASrc, out);
    QString text = QString::fromLatin1(out.data());
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    ADest = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

namespace {

class MessageEncoderMIME : public TIdMessageEncoder
{
public:
    void Encode(QIODevice &ASrc, QIODevice &ADest) override
    {
        // Lines of 57 bytes, 76 characters encoded; read and written in blocks of many lines, since
        // a read, an encode and a write per line cost more than the encoding itself.
        constexpr qsizetype LineBytes = 57;
        constexpr qsizetype BlockLines = 1024;
        TIdEncoderMIME encoder;
        QByteArray block;
        QByteArray out;
        for (;;) {
            block.resize(LineBytes * BlockLines);
            qsizetype got = 0;
            while (got < block.size()) {
                const qint64 read = ASrc.read(block.data() + got, block.size() - got);
                if (read <= 0)
                    break;
                got += qsizetype(read);
            }
            if (got == 0)
                break;
            out.clear();
            for (qsizetype pos = 0; pos < got; pos += LineBytes) {
                out += encoder.EncodeData(
                    QByteArray::fromRawData(block.constData() + pos, std::min(LineBytes, got - pos)));
                out += "\r\n";
            }
            ADest.write(out);
            if (got < block.size())
                break;
        }
    }
};

class MessageEncoderBinHex4 : public TIdMessageEncoder
{
public:
    void Encode(QIODevice &ASrc, QIODevice &ADest) override
    {
        TIdEncoderBinHex4 encoder;
        encoder.FileName = Filename;
        QByteArray out = encoder.EncodeData(ASrc.readAll());
        if (!out.endsWith("\r\n"))
            out += "\r\n";
        ADest.write(out);
    }
};

class MessageEncoderQuotedPrintable : public TIdMessageEncoder
{
public:
    void Encode(QIODevice &ASrc, QIODevice &ADest) override
    {
        TIdEncoderQuotedPrintable encoder;
        const QByteArray data = ASrc.readAll();
        QByteArray out = encoder.EncodeData(data);
        // Content without a final line break ends in a soft break, so the line break that follows
        // in the message is not taken for content.
        if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r') && out.endsWith("\r\n"))
            out.insert(out.size() - 2, '=');
        if (!out.isEmpty() && !out.endsWith("\r\n"))
            out += "\r\n";
        ADest.write(out);
    }
};

template <class StreamEncoder> class MessageEncoderUUEBase : public TIdMessageEncoder
{
public:
    void Encode(QIODevice &ASrc, QIODevice &ADest) override
    {
        StreamEncoder encoder;
        QByteArray name;
        for (const QChar c : Filename)
            name += c.unicode() > 127 ? '?' : char(c.unicode());
        ADest.write("begin " + QByteArray::number(PermissionCode) + ' ' + name + "\r\n");
        ASrc.seek(0);
        for (;;) {
            const QByteArray chunk = ASrc.read(45);
            if (chunk.isEmpty())
                break;
            ADest.write(encoder.EncodeData(chunk) + "\r\n");
        }
        ADest.write(QByteArray(1, encoder.FillChar()) + "\r\nend\r\n");
    }
};

void initializeMIMEHeaders(TIdMessage &AMsg)
{
    if (!AMsg.ContentType().isEmpty())
        return;
    const TIdMessageParts &parts = AMsg.MessageParts();
    if (parts.RelatedPartCount() > 0)
        AMsg.SetContentType(QStringLiteral("multipart/related; type=\"multipart/alternative\""));
    else if (parts.AttachmentCount() > 0)
        AMsg.SetContentType(QStringLiteral("multipart/mixed"));
    else if (parts.TextPartCount() > 0)
        AMsg.SetContentType(QStringLiteral("multipart/alternative"));
}

template <class T> std::unique_ptr<TIdMessageEncoder> create()
{
    return std::make_unique<T>();
}

const TIdMessageEncoderInfo encoderTable[] = {
    {"MIME", create<MessageEncoderMIME>, initializeMIMEHeaders},
    {"binhex4", create<MessageEncoderBinHex4>, nullptr},
    {"QP", create<MessageEncoderQuotedPrintable>, nullptr},
    {"UUE", create<MessageEncoderUUEBase<TIdEncoderUUE>>, nullptr},
    {"XXE", create<MessageEncoderUUEBase<TIdEncoderXXE>>, nullptr},
};

} // namespace

const TIdMessageEncoderInfo &TIdMessageEncoderList::ByName(const QString &AName)
{
    for (const TIdMessageEncoderInfo &info : encoderTable)
        if (AName.compare(QLatin1String(info.Name), Qt::CaseInsensitive) == 0)
            return info;
    throw EIdMessageException(QStringLiteral("Message encoder not found: ") + AName);
}
