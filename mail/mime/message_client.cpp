#include "mail/mime/message_client.h"

#include "app/core/ansi.h"
#include "mail/mime/charsets.h"
#include "mail/mime/flowed_text.h"
#include "mail/mime/header_coder.h"
#include "mail/mime/message.h"
#include "mail/mime/message_coders.h"
#include "mail/mime/raw_byte_strings.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

bool isMultipart(const QString &contentType)
{
    return ExtractHeaderItem(contentType).startsWith(u"multipart/", Qt::CaseInsensitive);
}

// "type/subtype" of RFC 2045 tokens: anything else (a quote, say) would take the parameters after
// it into itself when read back.
bool isTokenMediaType(const QString &mediaType)
{
    const qsizetype slash = mediaType.indexOf(u'/');
    if (slash <= 0 || slash == mediaType.size() - 1)
        return false;
    for (qsizetype i = 0; i < mediaType.size(); ++i) {
        const char16_t c = mediaType.at(i).unicode();
        if (i == slash)
            continue;
        if (c <= 0x20 || c >= 0x7F || QByteArrayView("()<>@,;:\\\"/[]?=").contains(char(c)))
            return false;
    }
    return true;
}

// Lines split at CR LF, a lone CR or a lone LF; a line end at the very end makes no empty line.
QStringList splitLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    const char *data = bytes.constData();
    while (pos < n) {
        const qsizetype end = RawLineEnd(data, pos, n);
        lines += QString::fromLatin1(data + pos, end - pos);
        pos = end;
        if (pos < n && bytes[pos] == '\r') {
            ++pos;
            if (pos < n && bytes[pos] == '\n')
                ++pos;
        } else if (pos < n) {
            ++pos;
        }
    }
    return lines;
}

// A text part's content as lines that join with CR LF into it again: a line break at the end
// makes an empty last line, so final line breaks and trailing blank lines stay content.
QStringList contentLines(const QByteArray &bytes)
{
    QStringList lines = splitLines(bytes);
    if (bytes.endsWith('\n') || bytes.endsWith('\r'))
        lines += QString();
    return lines;
}

QByteArray latin1Bytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += c.unicode() > 255 ? '?' : char(c.unicode());
    return out;
}

// An attachment typed multipart that holds bytes (a one-part body without a boundary) is written
// as an attachment: written as a container, its content would be dropped.
bool attachmentHasContent(TIdMessagePart *APart)
{
    auto *attachment = dynamic_cast<TIdAttachment *>(APart);
    if (!attachment)
        return false;
    const bool hasContent = attachment->OpenLoadStream()->size() > 0;
    attachment->CloseLoadStream();
    return hasContent;
}

QString withoutFolder(const QString &fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return slash < 0 ? fileName : fileName.mid(slash + 1);
}

} // namespace

void TIdMessageClient::ProcessMessage(TIdMessage &AMsg, QByteArray ASource, bool AHeaderOnly)
{
    TIdMessageLineSource source(std::move(ASource));
    ProcessMessage(AMsg, source, AHeaderOnly);
}

void TIdMessageClient::ProcessMessage(TIdMessage &AMsg, TIdMessageLineSource &ASource, bool AHeaderOnly)
{
    FSource = &ASource;
    try {
        const QString last = ReceiveHeader(AMsg);
        // An empty body after the header block is a body all the same (a one-part MIME message
        // with empty content is still MIME).
        if (last.isEmpty() && !AHeaderOnly)
            ReceiveBody(AMsg);
    } catch (...) {
        FSource = nullptr;
        throw;
    }
    FSource = nullptr;
}

QByteArray TIdMessageClient::readMessageLine(bool &AEnd)
{
    if (!FSource || !FSource->Readable()) {
        AEnd = true;
        return {};
    }
    return FSource->ReadLn();
}

QString TIdMessageClient::ReceiveHeader(TIdMessage &AMsg, const QString &AAltTerm)
{
    QString line;
    bool end = false;
    for (;;) {
        line = FromAnsi(readMessageLine(end));
        if (end) {
            // The end of the message is not the empty line that opens a body.
            line = QStringLiteral(".");
            break;
        }
        if (AAltTerm.isEmpty()) {
            if (line.isEmpty())
                break;
        } else if (line == AAltTerm) {
            break;
        }
        if (!line.isEmpty())
            AMsg.Headers().append(line);
    }
    AMsg.ProcessHeaders();
    return line;
}

void TIdMessageClient::ReceiveBody(TIdMessage &AMsg, const QString &)
{
    if (isMultipart(AMsg.ContentType()) && !AMsg.ContentTransferEncoding.isEmpty() &&
        !MimeNameIsOneOf(AMsg.ContentTransferEncoding, {"7bit", "8bit", "binary"}))
        AMsg.ContentTransferEncoding.clear();

    bool end = false;
    if (AMsg.NoDecode) {
        const bool ascii =
            MimeNameIsOneOf(AMsg.ContentTransferEncoding, {"7bit", "quoted-printable", "base64"});
        for (;;) {
            QByteArray line = readMessageLine(end);
            if (end)
                break;
            if (ascii)
                for (char &c : line)
                    if (static_cast<unsigned char>(c) > 127)
                        c = '?';
            AMsg.Body() += QString::fromLatin1(line);
        }
        return;
    }

    const bool encodedBody = MimeNameIsOneOf(AMsg.ContentTransferEncoding, {"base64", "quoted-printable"});
    const bool scan = (AMsg.Encoding() == meMIME && AMsg.MIMEBoundary().Count() > 0) ||
                      (AMsg.Encoding() == mePlainText && !encodedBody);
    if (!scan) {
        readOnePartBody(AMsg);
        return;
    }

    // A boundary on a type that holds no parts, where no part comes, leaves the lines as the body;
    // they are read again as the body of a message without a boundary, or its disposition and
    // transfer coding would count only once it is written without one (the writer gives a
    // boundary to containers alone).
    const bool leafScan = AMsg.Encoding() == meMIME && FSource && !isMultipart(AMsg.ContentType());
    const qsizetype bodyStart = leafScan ? FSource->Position() : 0;
    const qsizetype linesBefore = AMsg.Body().size();
    const int partsBefore = AMsg.MessageParts().Count();
    QStringList &body = AMsg.Body();
    while (!end) {
        const QByteArray line = readMessageLine(end);
        if (end)
            break;
        std::unique_ptr<TIdMessageDecoder> decoder = TIdMessageDecoderList::CheckForStart(AMsg, line);
        if (!decoder) {
            body += QString::fromLatin1(line);
            continue;
        }
        if (!body.isEmpty() && body.last().isEmpty())
            body.removeLast();
        while (decoder && !end) {
            decoder->SourceStream = FSource;
            const int parentBeforeHeader = AMsg.MIMEBoundary().ParentPart();
            decoder->ReadHeader();
            std::unique_ptr<TIdMessageDecoder> next;
            switch (decoder->PartType()) {
            case mcptText:
                readTextPart(AMsg, *decoder, parentBeforeHeader, next, end);
                break;
            case mcptAttachment:
                readAttachmentPart(AMsg, *decoder, parentBeforeHeader, false, next, end);
                break;
            case mcptIgnore:
                break;
            case mcptEOF:
                end = true;
                break;
            }
            decoder = std::move(next);
        }
    }
    if (leafScan && AMsg.MessageParts().Count() == partsBefore) {
        body.resize(linesBefore);
        FSource->Seek(bodyStart);
        readOnePartBody(AMsg);
        return;
    }
    if (!body.isEmpty() && body.last().isEmpty())
        body.removeLast();
}

void TIdMessageClient::readOnePartBody(TIdMessage &AMsg)
{
    AMsg.IsMsgSinglePartMime = true;
    bool end = false;
    auto decoder = std::make_unique<TIdMessageDecoderMIME>(&AMsg);
    decoder->BodyEncoded = true;
    decoder->SourceStream = FSource;
    decoder->ReadHeader();
    std::unique_ptr<TIdMessageDecoder> next;
    // A container without a boundary splits into nothing: its lines are the body whatever its
    // disposition, as they are when its boundary never shows. Read as an attachment, the body of
    // such a message written back (without a boundary, having no parts) would turn into a part.
    if (decoder->PartType() == mcptAttachment && !isMultipart(AMsg.ContentType())) {
        AMsg.Headers().ConvertToStdValues(decoder->Headers());
        readAttachmentPart(AMsg, *decoder, -1, true, next, end);
    } else {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        decoder->ReadBody(buffer, end);
        // The body lines as read, empty last ones included: the reader joined the lines
        // without a line break after the last, so a line break at the end stands for one
        // more line. Base64 text carries the line break of its every line itself.
        const QByteArray &data = buffer.data();
        AMsg.Body() +=
            MimeNameIsOneOf(AMsg.ContentTransferEncoding, {"base64"}) ? splitLines(data) : contentLines(data);
    }
}

namespace {

void copyPartHeaders(TIdMessagePart &APart, TIdMessageDecoder &ADecoder, bool AExtraHeaders)
{
    APart.SetContentDisposition(ADecoder.HeaderValue(QStringLiteral("Content-Disposition")));
    APart.SetContentID(ADecoder.HeaderValue(QStringLiteral("Content-ID")));
    APart.SetContentLocation(ADecoder.HeaderValue(QStringLiteral("Content-Location")));
    APart.SetContentDescription(ADecoder.HeaderValue(QStringLiteral("Content-Description")));
    if (AExtraHeaders)
        for (const QString &entry : ADecoder.Headers()) {
            const qsizetype eq = entry.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QString name = entry.left(eq);
            if (APart.Headers().IndexOfName(name) < 0 &&
                name.compare(u"Content-Type", Qt::CaseInsensitive) != 0 &&
                name.compare(u"Content-Transfer-Encoding", Qt::CaseInsensitive) != 0 &&
                name.compare(u"Content-Disposition", Qt::CaseInsensitive) != 0)
                APart.ExtraHeaders().append(name + QStringLiteral(": ") + entry.mid(eq + 1));
        }
    // The name is outside input that later names a file on disk: no folders, no characters that
    // file systems refuse, whichever header it came from.
    APart.FileName = TIdMessageDecoderMIME::RemoveInvalidCharsFromFilename(APart.FileName);
    if (APart.FileName.isEmpty())
        APart.FileName = ADecoder.Filename();
}

} // namespace

void TIdMessageClient::readTextPart(TIdMessage &AMsg, TIdMessageDecoder &ADecoder, int AParentBeforeHeader,
                                    std::unique_ptr<TIdMessageDecoder> &ANext, bool &AMsgEnd)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int parentBeforeBody = AMsg.MIMEBoundary().ParentPart();
    ANext = ADecoder.ReadBody(buffer, AMsgEnd);
    TIdText *text = AMsg.MessageParts().Add<TIdText>();
    text->Body() = contentLines(buffer.data());

    const QString contentType = ADecoder.HeaderValue(QStringLiteral("Content-Type"));
    const auto *mime = dynamic_cast<TIdMessageDecoderMIME *>(&ADecoder);
    const bool limited = mime && mime->NestingLimited();
    QString mediaType = ExtractHeaderItem(contentType);
    if (mediaType.isEmpty()) {
        mediaType = DefaultPartType(AMsg, parentBeforeBody);
        text->CharSet = QStringLiteral("us-ascii");
    }
    // A multipart too deep to split keeps its lines as plain text.
    if (limited)
        mediaType = QStringLiteral("text/plain");
    text->SetContentType(mediaType);
    if (!limited)
        text->Flowed = IsFlowedContentType(contentType, text->DelSp);
    const QString charset = TIdMessagePart::GetCharSet(contentType);
    if (!charset.isEmpty())
        text->CharSet = charset;
    text->SetContentTransfer(ADecoder.HeaderValue(QStringLiteral("Content-Transfer-Encoding")));
    copyPartHeaders(*text, ADecoder, true);
    if (isMultipart(mediaType)) {
        text->ParentPart = AParentBeforeHeader;
        if (!MimeNameIsOneOf(text->ContentTransfer(), {"7bit", "8bit", "binary"}))
            text->SetContentTransfer(QString());
    } else {
        text->ParentPart = parentBeforeBody;
    }
}

void TIdMessageClient::readAttachmentPart(TIdMessage &AMsg, TIdMessageDecoder &ADecoder,
                                          int AParentBeforeHeader, bool AOnePart,
                                          std::unique_ptr<TIdMessageDecoder> &ANext, bool &AMsgEnd)
{
    TIdAttachment *attachment = AMsg.DoCreateAttachment(ADecoder.Headers());
    if (!attachment)
        throw EIdMessageException(QStringLiteral("Attachment must not be unassigned here!"));
    const int parentBeforeBody = AMsg.MIMEBoundary().ParentPart();
    QIODevice *stream = attachment->PrepareTempStream();
    ADecoder.SkipContent = AMsg.TextPartsOnly;
    try {
        ANext = ADecoder.ReadBody(*stream, AMsgEnd);
    } catch (...) {
        attachment->FinishTempStream();
        throw;
    }
    attachment->FinishTempStream();

    const QString contentType = ADecoder.HeaderValue(QStringLiteral("Content-Type"));
    attachment->SetContentType(contentType.isEmpty() ? DefaultPartType(AMsg, parentBeforeBody) : contentType);
    QString transfer;
    if (const auto *uue = dynamic_cast<TIdMessageDecoderUUE *>(&ADecoder))
        transfer = uue->CodingType();
    else if (ExtractHeaderItem(contentType).compare(u"application/mac-binhex40", Qt::CaseInsensitive) == 0)
        transfer = QStringLiteral("binhex40");
    else
        transfer = ADecoder.HeaderValue(QStringLiteral("Content-Transfer-Encoding"));
    attachment->SetContentTransfer(transfer);
    copyPartHeaders(*attachment, ADecoder, !AOnePart);
    attachment->ParentPart = isMultipart(attachment->ContentType()) ? AParentBeforeHeader : parentBeforeBody;
}

void TIdMessageClient::write(const QByteArray &ABytes)
{
    if (FDest->write(ABytes) != ABytes.size())
        throw Exception(QStringLiteral("Write error: ") + FDest->errorString());
}

void TIdMessageClient::writeLn(const QString &ALine)
{
    write(ALine.toUtf8() + "\r\n");
}

void TIdMessageClient::writeBodyLine(const QString &ALine)
{
    QByteArray bytes = latin1Bytes(ALine);
    if (DotStuffing && bytes.startsWith('.'))
        bytes.prepend('.');
    write(bytes + "\r\n");
}

void TIdMessageClient::writeBodyLines(const QStringList &ALines, bool AFinalBreak)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < ALines.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        if (DotStuffing && ALines[i].startsWith(u'.'))
            bytes += '.';
        bytes += latin1Bytes(ALines[i]);
    }
    if (AFinalBreak && !ALines.isEmpty())
        bytes += "\r\n";
    write(bytes);
}

void TIdMessageClient::SendMsg(TIdMessage &AMsg, QIODevice &ADest, bool AHeadersOnly)
{
    FDest = &ADest;
    try {
        if (AMsg.NoEncode) {
            for (const QString &line : AMsg.Headers())
                writeLn(line);
            writeLn();
            if (!AHeadersOnly)
                for (const QString &line : AMsg.Body())
                    writeBodyLine(line);
        } else {
            SendHeader(AMsg);
            if (!AHeadersOnly)
                SendBody(AMsg);
        }
    } catch (...) {
        FDest = nullptr;
        throw;
    }
    FDest = nullptr;
}

void TIdMessageClient::SendHeader(TIdMessage &AMsg)
{
    AMsg.GenerateHeader();
    for (const QString &line : AMsg.LastGeneratedHeaders())
        writeLn(line);
}

void TIdMessageClient::writeEncodedWhole(const QStringList &ALines, const char *AEncoderName,
                                         bool AFinalBreak)
{
    QByteArray bytes = latin1Bytes(ALines.join(QStringLiteral("\r\n")));
    if (AFinalBreak && !ALines.isEmpty())
        bytes += "\r\n";
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    // Taken whole, not as lines: content that is only line breaks encodes to empty lines, which
    // are content too.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    TIdMessageEncoderList::ByName(QLatin1String(AEncoderName)).Create()->Encode(source, encoded);
    QByteArray out = encoded.data();
    if (DotStuffing) {
        if (out.startsWith('.'))
            out.prepend('.');
        out.replace("\r\n.", "\r\n..");
    }
    write(out);
}

void TIdMessageClient::SendBody(TIdMessage &AMsg)
{
    if (!AMsg.IsMsgSinglePartMime &&
        MimeNameIsOneOf(AMsg.ContentTransferEncoding, {"base64", "quoted-printable"})) {
        if (AMsg.MessageParts().Count() > 0)
            throw EIdMessageException(QStringLiteral(
                "Message parts cannot be used in a message which has a ContentTransferEncoding value."));
        writeLn();
        writeEncodedWhole(AMsg.Body(),
                          MimeNameIsOneOf(AMsg.ContentTransferEncoding, {"base64"}) ? "MIME" : "QP", true);
        return;
    }
    if (AMsg.Encoding() == mePlainText)
        writePlainBody(AMsg);
    else
        writeMimeBody(AMsg);
}

void TIdMessageClient::writePlainBody(TIdMessage &AMsg)
{
    writeLn();
    for (const QString &line : AMsg.Body())
        writeBodyLine(line);
    writeLn();
    TIdMessageParts &parts = AMsg.MessageParts();
    for (int i = 0; i < parts.Count(); ++i) {
        if (auto *text = dynamic_cast<TIdText *>(parts[i])) {
            writeLn();
            writeLn(QStringLiteral("------- Start of text attachment -------"));
            writeTextPart(*text, true);
            writeLn(QStringLiteral("------- End of text attachment -------"));
        } else if (auto *attachment = dynamic_cast<TIdAttachment *>(parts[i])) {
            if (attachment->ContentTransfer().isEmpty()) {
                const QString encoder = AMsg.AttachmentEncoding();
                attachment->SetContentTransfer(
                    encoder == u"UUE" || encoder == u"XXE" ? encoder : QStringLiteral("UUE"));
            }
            const QString transfer = attachment->ContentTransfer();
            if (MimeNameIsOneOf(transfer, {"UUE", "XXE"})) {
                auto encoder = TIdMessageEncoderList::ByName(transfer).Create();
                encoder->Filename = attachment->FileName;
                QIODevice *src = attachment->OpenLoadStream();
                try {
                    QBuffer out;
                    out.open(QIODevice::WriteOnly);
                    encoder->Encode(*src, out);
                    write(out.data());
                } catch (...) {
                    attachment->CloseLoadStream();
                    throw;
                }
                attachment->CloseLoadStream();
            }
        }
        writeLn();
    }
}

void TIdMessageClient::writeMimeBody(TIdMessage &AMsg)
{
    TIdMessageParts &parts = AMsg.MessageParts();
    TIdMIMEBoundary &stack = AMsg.MIMEBoundary();
    TIdText *preamblePart = nullptr;
    if (!AMsg.IsMsgSinglePartMime) {
        writeLn();
        if (AMsg.Body().isEmpty()) {
            if (parts.Count() > 0)
                writeLn(QStringLiteral("This is a multi-part message in MIME format"));
        } else {
            parts.CountParts();
            if (AMsg.ConvertPreamble && parts.Count() > 0 && parts.TextPartCount() == 0) {
                preamblePart = parts.Add<TIdText>(&AMsg.Body());
                preamblePart->CharSet = AMsg.CharSet;
                preamblePart->SetContentType(QStringLiteral("text/plain"));
                preamblePart->SetContentTransfer(QStringLiteral("quoted-printable"));
                writeLn(QStringLiteral("This is a multi-part message in MIME format"));
            } else {
                for (const QString &line : AMsg.Body())
                    writeBodyLine(line);
            }
        }
        // The empty line parts the preamble from the first boundary; without parts the body would
        // gain an empty last line on every save and load.
        if (parts.Count() > 0)
            writeLn();
    }
    if (stack.Count() == 0)
        stack.Push(TIdMIMEBoundaryStrings::GenerateBoundary(), -1);
    QString boundary = stack.Boundary();

    if (preamblePart) {
        writeLn(QStringLiteral("--") + boundary);
        writeTextPart(*preamblePart, false);
        writeLn();
    }
    for (int i = 0; i < parts.Count(); ++i) {
        TIdMessagePart *part = parts[i];
        if (part == preamblePart)
            continue;
        // Close the multiparts this part is not inside, containers included: a second
        // multipart/alternative after the first one's children is the first one's sibling.
        const auto closeNested = [&] {
            while (stack.Count() > 1 && stack.ParentPart() != part->ParentPart) {
                writeLn(QStringLiteral("--") + boundary + QStringLiteral("--"));
                writeLn();
                stack.Pop();
                boundary = stack.Boundary();
            }
        };
        if (isMultipart(part->ContentType()) && stack.Count() < MaxMIMENesting &&
            !attachmentHasContent(part)) {
            if (!AMsg.IsMsgSinglePartMime)
                closeNested();
            writeLn(QStringLiteral("--") + boundary);
            boundary = TIdMIMEBoundaryStrings::GenerateBoundary();
            stack.Push(boundary, i);
            // A container's boundary must survive its type: one that is no clean token is mixed.
            QString type = isTokenMediaType(ExtractHeaderItem(part->ContentType()))
                               ? part->ContentType()
                               : QStringLiteral("multipart/mixed");
            // The boundary written is its only one: the reader takes the first it finds, and one
            // kept from the part as it was read names no line of what is written.
            QString readBoundary;
            type =
                ReplaceHeaderSubItem(type, QStringLiteral("boundary"), QString(), QuoteMIME, &readBoundary);
            writeLn(QStringLiteral("Content-Type: ") + type + u';');
            writeLn(QStringLiteral("\tboundary=\"") + boundary + u'"');
            writeLn();
            // The lines a container holds itself (what came before its first part) stay before it.
            if (const auto *text = dynamic_cast<TIdText *>(part))
                writeBodyLines(text->Body(), true);
            continue;
        }
        if (!AMsg.IsMsgSinglePartMime) {
            // A part naming a container that is not open (hand-built or out of order) closes all
            // but the outermost multipart rather than looping.
            closeNested();
            writeLn(QStringLiteral("--") + boundary);
        }
        if (auto *text = dynamic_cast<TIdText *>(part))
            writeTextPart(*text, AMsg.IsMsgSinglePartMime);
        else if (auto *attachment = dynamic_cast<TIdAttachment *>(part))
            writeAttachment(*attachment, AMsg.IsMsgSinglePartMime);
        // No boundary follows the one part of a one-part message, so no line break is owed to one.
        if (!AMsg.IsMsgSinglePartMime)
            writeLn();
    }
    if (parts.Count() > 0) {
        while (stack.Count() > 0) {
            if (!AMsg.IsMsgSinglePartMime) {
                writeLn(QStringLiteral("--") + stack.Boundary() + QStringLiteral("--"));
                writeLn();
            }
            stack.Pop();
        }
    }
    stack.Clear();
}

namespace {

// Header lines stay within this many characters (RFC 5322 2.1.1).
constexpr qsizetype HeaderLineLength = 78;

bool isAttributeChar(uchar c)
{
    // RFC 2231 7: any printable ASCII but space, "*", "'", "%" and the tspecials of RFC 2045.
    return c > 0x20 && c < 0x7F && !QByteArrayView("*'%()<>@,;:\\\"/[]?=").contains(char(c));
}

// A file-name parameter of a part header, from its tab on: a quoted string for a plain ASCII name
// that fits the line, else RFC 2231's "name*=utf-8''" with percent escapes, cut into sections
// "name*0*=", "name*1*=" ... of a line each (at character boundaries, so each section stays
// readable). Encoded words are not used: RFC 2047 5 forbids them inside a quoted string.
QString fileNameParameter(const QString &AParam, const QString &AName)
{
    const bool plain = std::all_of(AName.cbegin(), AName.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\';
    });
    if (plain && 1 + AParam.size() + 2 + AName.size() + 2 <= HeaderLineLength)
        return QLatin1Char('\t') + AParam + QStringLiteral("=\"") + AName + u'"';
    // One piece per character: its UTF-8 bytes, escaped where RFC 2231 wants it.
    QStringList pieces;
    for (const uint code : AName.toUcs4()) {
        QString piece;
        for (const char byte : QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8()) {
            if (isAttributeChar(uchar(byte)))
                piece += QLatin1Char(byte);
            else
                piece += u'%' + QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
        }
        pieces += piece;
    }
    const QString charset = QStringLiteral("utf-8''");
    const QString whole = pieces.join(QString());
    if (1 + AParam.size() + 2 + charset.size() + whole.size() + 1 <= HeaderLineLength)
        return QLatin1Char('\t') + AParam + QStringLiteral("*=") + charset + whole;
    QStringList sections;
    QString section = charset;
    const auto head = [&] { return 1 + AParam.size() + 1 + QString::number(sections.size()).size() + 2; };
    for (const QString &piece : pieces) {
        if (section.size() > charset.size() &&
            head() + section.size() + piece.size() + 1 > HeaderLineLength) {
            sections += section;
            section.clear();
        }
        section += piece;
    }
    sections += section;
    QStringList lines;
    for (qsizetype i = 0; i < sections.size(); ++i)
        lines += QLatin1Char('\t') + AParam + u'*' + QString::number(i) + QStringLiteral("*=") + sections[i];
    return lines.join(QStringLiteral(";\r\n"));
}

QString contentTypeHeader(const TIdMessagePart &APart, const QString &AFileName)
{
    QString type = APart.ContentType();
    // A leaf keeps no boundary: as the type of a one-part message it would have the reader look
    // for parts in its content.
    if (!isMultipart(type)) {
        QString boundary;
        const QString without =
            ReplaceHeaderSubItem(type, QStringLiteral("boundary"), QString(), QuoteMIME, &boundary);
        if (!boundary.isEmpty())
            type = without;
    }
    QString line = QStringLiteral("Content-Type: ") + type;
    if (!APart.CharSet.isEmpty())
        line += QStringLiteral("; charset=\"") + APart.CharSet + u'"';
    if (!AFileName.isEmpty())
        line += QStringLiteral(";\r\n") + fileNameParameter(QStringLiteral("name"), AFileName);
    return line;
}

QString dispositionHeader(const TIdMessagePart &APart, const QString &AFileName)
{
    QString line = QStringLiteral("Content-Disposition: ") + APart.ContentDisposition();
    if (!AFileName.isEmpty())
        line += QStringLiteral(";\r\n") + fileNameParameter(QStringLiteral("filename"), AFileName);
    return line;
}

} // namespace

void TIdMessageClient::writeTextPart(TIdText &AText, bool AFinalBreak)
{
    if (AText.ContentType().isEmpty())
        AText.SetContentType(QStringLiteral("text/plain"));
    const QString transfer = AText.ContentTransfer();
    if (isMultipart(AText.ContentType())) {
        if (!MimeNameIsOneOf(transfer, {"7bit", "8bit", "binary"}))
            AText.SetContentTransfer(QString());
    } else if (transfer.isEmpty()) {
        AText.SetContentTransfer(QStringLiteral("quoted-printable"));
    } else if (!MimeNameIsOneOf(transfer, {"quoted-printable", "base64"}) && AText.IsBodyEncodingRequired()) {
        AText.SetContentTransfer(QStringLiteral("8bit"));
    }
    if (AText.ContentDisposition().isEmpty())
        AText.SetContentDisposition(QStringLiteral("inline"));
    const QString name = withoutFolder(AText.FileName);

    writeLn(contentTypeHeader(AText, name));
    if (!AText.ContentTransfer().isEmpty())
        writeLn(QStringLiteral("Content-Transfer-Encoding: ") + AText.ContentTransfer());
    writeLn(dispositionHeader(AText, name));
    if (!AText.ContentID().isEmpty())
        writeLn(QStringLiteral("Content-ID: ") + AText.ContentID());
    if (!AText.ContentDescription().isEmpty())
        writeLn(QStringLiteral("Content-Description: ") + AText.ContentDescription());
    for (const QString &line : AText.ExtraHeaders())
        writeLn(line);
    writeLn();

    const QString finalTransfer = AText.ContentTransfer();
    if (MimeNameIsOneOf(finalTransfer, {"quoted-printable"}))
        writeEncodedWhole(AText.Body(), "QP", AFinalBreak);
    else if (MimeNameIsOneOf(finalTransfer, {"base64"}))
        writeEncodedWhole(AText.Body(), "MIME", AFinalBreak);
    else
        writeBodyLines(AText.Body(), AFinalBreak);
}

void TIdMessageClient::writeAttachment(TIdAttachment &AAttachment, bool AFinalBreak)
{
    if (AAttachment.ContentTransfer().isEmpty())
        AAttachment.SetContentTransfer(QStringLiteral("base64"));
    if (AAttachment.ContentDisposition().isEmpty())
        AAttachment.SetContentDisposition(QStringLiteral("attachment"));
    const QString transfer = AAttachment.ContentTransfer();
    if (AAttachment.ContentType().isEmpty())
        AAttachment.SetContentType(MimeNameIsOneOf(transfer, {"base64"})
                                       ? QStringLiteral("application/octet-stream")
                                       : QStringLiteral("text/plain"));
    const QString name = withoutFolder(AAttachment.FileName);
    if (MimeNameIsOneOf(transfer, {"binhex40"})) {
        AAttachment.SetContentType(QStringLiteral("application/mac-binhex40"));
        writeLn(contentTypeHeader(AAttachment, name));
    } else {
        writeLn(contentTypeHeader(AAttachment, name));
        writeLn(QStringLiteral("Content-Transfer-Encoding: ") + transfer);
        writeLn(dispositionHeader(AAttachment, name));
    }
    if (!AAttachment.ContentID().isEmpty())
        writeLn(QStringLiteral("Content-ID: ") + AAttachment.ContentID());
    if (!AAttachment.ContentDescription().isEmpty())
        writeLn(QStringLiteral("Content-Description: ") + AAttachment.ContentDescription());
    for (const QString &line : AAttachment.ExtraHeaders())
        writeLn(line);
    writeLn();

    const char *encoderName = MimeNameIsOneOf(transfer, {"base64"})             ? "MIME"
                              : MimeNameIsOneOf(transfer, {"quoted-printable"}) ? "QP"
                              : MimeNameIsOneOf(transfer, {"binhex40"})         ? "binhex4"
                                                                                : nullptr;
    QIODevice *src = AAttachment.OpenLoadStream();
    try {
        if (encoderName) {
            auto encoder = TIdMessageEncoderList::ByName(QLatin1String(encoderName)).Create();
            encoder->Filename = AAttachment.FileName;
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            encoder->Encode(*src, out);
            write(out.data());
        } else if (MimeNameIsOneOf(transfer, {"binary"})) {
            // Binary content goes out byte for byte: its lone CR and LF are content, not line ends.
            write(src->readAll());
            if (AFinalBreak)
                writeLn();
        } else {
            writeBodyLines(contentLines(src->readAll()), AFinalBreak);
        }
    } catch (...) {
        AAttachment.CloseLoadStream();
        throw;
    }
    AAttachment.CloseLoadStream();
}
