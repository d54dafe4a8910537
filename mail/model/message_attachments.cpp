// Attachments of a message: taken out of the MIME structure into the item's attachment list when a
// message is first stored, the stored source stripped of their parts, and the structure rebuilt
// from the list whenever the complete message is needed. Read-receipt reports stay whole.

#include "mail/model/message.h"

#include "app/core/ansi.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/mime/charsets.h"
#include "mail/mime/message_parts.h"
#include "mail/model/mail_utils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace {

// Compared with == against the parsed content type, so case, spacing and parameters must match
// exactly for a message to be left whole.
const QString MessageReadReport = QStringLiteral("multipart/report; report-type=disposition-notification");
const QByteArray Utf8Signature("\xEF\xBB\xBF");

// Multiparts nested deeper than this are copied whole by the strip step (no attachment is taken
// out of them): hostile nesting must not exhaust the stack.
constexpr int StripDepthLimit = 64;

// Expects a type already in lower case. It matches only the start, so parameters do not matter:
// "text/calendar; method=request" counts as a calendar.
bool isCalendarType(const QString &LowerType)
{
    return LowerType.startsWith(QLatin1String("text/calendar")) ||
           LowerType.startsWith(QLatin1String("text/x-vcalendar")) ||
           LowerType.startsWith(QLatin1String("application/ics"));
}

// Gives the extension with its dot and in its original case: "Plan.ICS" yields ".ICS". A dot
// followed later by a path separator belongs to a folder, so "a.b/c" yields an empty string, as
// does a name without a dot.
QString extensionOf(const QString &FileName)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    if (dot < 0 || FileName.indexOf(u'/', dot) >= 0 || FileName.indexOf(u'\\', dot) >= 0)
        return QString();
    return FileName.mid(dot);
}

// Eight upper-case hex digits, padded with zeros: 0x1a2b becomes "00001A2B".
QString randomName()
{
    return QStringLiteral("%1")
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .toUpper();
}

QByteArray utf8WithSignature(const QString &Text)
{
    return Utf8Signature + Text.toUtf8();
}

// Body lines carry undecoded bytes, one per character. They are joined with CRLF and narrowed back
// to bytes first, so the charset is applied to the text as a whole and not line by line.
QString decodeLines(const QString &CharSet, const QStringList &Lines)
{
    return DecodeFromCharSet(CharSet, NarrowToRawBytes(Lines.join(QStringLiteral("\r\n"))));
}

// Text parts and attachments whose stream cannot be opened give an empty array, so callers cannot
// tell those from an attachment of zero length.
QByteArray partData(TIdMessagePart &Part)
{
    if (auto *memory = dynamic_cast<TIdAttachmentMemory *>(&Part))
        return memory->DataBytes();
    if (auto *attachment = dynamic_cast<TIdAttachment *>(&Part)) {
        QIODevice *stream = attachment->OpenLoadStream();
        const QByteArray bytes = stream ? stream->readAll() : QByteArray();
        attachment->CloseLoadStream();
        return bytes;
    }
    return QByteArray();
}

// Removes part Index; parents after it move down with it.
void removePart(TIdMessageParts &Parts, int Index)
{
    Parts.Delete(Index);
    // Parent links are list indexes, so they shift with the deletion: after part 2 is removed, a
    // part whose parent was 4 points at 3. Every deletion in this code goes through here or makes
    // up for the shift itself.
    for (int j = 0; j < Parts.Count(); ++j)
        if (Parts[j]->ParentPart > Index)
            --Parts[j]->ParentPart;
}

// A copy of Source at the end of Parts (text and memory attachments are the kinds the reader makes).
void appendCopy(TIdMessageParts &Parts, TIdMessagePart &Source)
{
    TIdMessagePart *copy;
    if (dynamic_cast<TIdText *>(&Source)) {
        copy = Parts.Add<TIdText>();
    } else {
        auto *memory = Parts.Add<TIdAttachmentMemory>();
        // The buffer reads from this local array, so the data has to be taken over before the
        // block ends.
        QByteArray bytes = partData(Source);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        memory->SetDataStream(buffer);
        copy = memory;
    }
    copy->Assign(Source);
    copy->ParentPart = Source.ParentPart;
}

// Moves the last part to position At; parent indexes that pointed at or behind At follow.
void moveLastTo(TIdMessageParts &Parts, int At)
{
    // The parts are never inserted in the middle; the ones from At on are copied behind the last
    // part and their originals deleted. With A B C D and At = 1, the list grows to A B C D B' C'
    // and then shrinks to A D B' C'. Pointers to B and C are dead afterwards, while D is still the
    // same object.
    const int last = Parts.Count() - 1;
    if (At >= last)
        return;
    for (int i = At; i < last; ++i)
        appendCopy(Parts, *Parts[i]);
    // Runs downwards so that each deletion leaves the indexes still to be deleted unchanged.
    for (int i = last - 1; i >= At; --i)
        Parts.Delete(i);
    // Now: [0, At) unchanged, the moved part at At, the copies behind it.
    for (int j = 0; j < Parts.Count(); ++j)
        if (j != At && Parts[j]->ParentPart >= At)
            ++Parts[j]->ParentPart;
}

} // namespace

QString AttachmentMIMEType(const QString &FileName, const QByteArray &Data)
{
    // The system's shared MIME database, by name and content: a PDF or ZIP is not octet-stream to
    // the recipient's mail program.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFileNameAndData(FileName, Data);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

// Takes the extension with its dot, in any case: ".PNG" gives "image/png". The JPEG spellings need
// their own branch because the type name differs from ".jpg". An empty result means the extension
// is not one of these image kinds, which LoadAttachmentsFromMessage uses as a test.
QString ImageMIMEType(const QString &Extension)
{
    const QString ext = Extension.toLower();
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String(".bmp") || ext == QLatin1String(".gif") || ext == QLatin1String(".png"))
        return QStringLiteral("image/") + ext.mid(1);
    return QString();
}

bool TMessage::IsReadReport()
{
    return Msg().ContentType() == MessageReadReport;
}

// Moves attachments from the parsed message into the list in two passes: first the parts that are
// attachments or have a file name, then, if none of those was an invitation, calendar parts
// embedded without a name. Text data is stored as UTF-8 with a signature, whatever charset the
// part had.
void TMessage::LoadAttachmentsFromMessage()
{
    TIdMessage &msg = Msg();
    if (IsReadReport())
        return;
    TAttachmentList &list = Attachments();
    const QString type = msg.ContentType().toLower();
    // The whole message is an invitation: its body becomes invite.ics. The body must be decoded
    // before it is overwritten, and the single space put in its place keeps the message from
    // having an empty body. A calendar message with no body is left as it is.
    if (isCalendarType(type)) {
        if (!msg.Body().isEmpty()) {
            TAttachment *a = list.AddNew();
            a->SetFileName(QStringLiteral("invite.ics"));
            a->SetData(utf8WithSignature(decodeLines(msg.CharSet, msg.Body())));
            msg.Body() = QStringList{QStringLiteral(" ")};
            msg.SetContentType(QStringLiteral("text/plain"));
        }
        return;
    }
    TIdMessageParts &parts = msg.MessageParts();
    bool invite = false;
    int counter = 0;
    const int textPart = FindTextPart(-1);
    // Settled before the loop, because removing parts makes the index in textPart stale.
    const bool htmlBody = textPart >= 0 && parts[textPart]->ContentType().contains(QLatin1String("html"));
    // Going backwards lets removePart delete the current part without disturbing the indexes still
    // to come. The list therefore receives the attachments in reverse part order.
    for (int i = parts.Count() - 1; i >= 0; --i) {
        TIdMessagePart &part = *parts[i];
        const QString partType = part.ContentType();
        const QString lowerType = partType.toLower();
        // A file name alone is enough: a text part that has one is taken out like any other
        // attachment.
        if (part.PartType() == mcptAttachment || !part.FileName.isEmpty()) {
            TAttachment *a = list.AddNew();
            QString name = part.FileName.trimmed();
            if (name.isEmpty())
                name = !part.Name.isEmpty() ? part.Name
                                            : QStringLiteral("attachment") + QString::number(++counter);
            bool inlineImage = false;
            const QString cid = StripAngleBrackets(part.ContentID());
            // A content id marks an inline image only when there is an HTML body to show it. The
            // image is recognised by its type or its extension, and application/octet-stream is
            // accepted too because senders may label images that way.
            if (htmlBody && !cid.isEmpty() &&
                (partType.startsWith(QLatin1String("image/")) ||
                 !ImageMIMEType(extensionOf(part.FileName)).isEmpty() ||
                 partType == QLatin1String("application/octet-stream"))) {
                inlineImage = true;
                // The id is kept only if the HTML really mentions it. The "cid:" prefix added here
                // is the four characters LoadAttachmentsToMessage cuts off again.
                if (partType.startsWith(QLatin1String("image/")) && BodyHTML().contains(cid))
                    a->SetCID(QStringLiteral("cid:") + cid);
                // Skips the six characters of "image/" and drops any parameters: "image/png;
                // name=x" gives the extension "png", so the name becomes something like
                // "00001A2B.png".
                if (part.FileName.isEmpty() && partType.startsWith(QLatin1String("image/")))
                    name = randomName() + u'.' + partType.mid(6).section(u';', 0, 0).trimmed();
            }
            if (!inlineImage && part.FileName.isEmpty() &&
                lowerType.startsWith(QLatin1String("message/rfc822")))
                name = randomName() + QStringLiteral(".eml");
            if (auto *text = dynamic_cast<TIdText *>(&part)) {
                const QString decoded = decodeLines(part.CharSet, text->Body());
                text->Body() = decoded.split(QStringLiteral("\r\n"));
                a->SetData(utf8WithSignature(decoded));
            } else {
                const QByteArray data = partData(part);
                if (!data.isEmpty())
                    a->SetData(data);
                // A nameless or extensionless PDF is recognised by its opening bytes, so "report"
                // becomes "report.pdf". Other content keeps its name unchanged.
                if (extensionOf(name).isEmpty() && data.size() > 5 && data.left(5).toUpper() == "%PDF-")
                    name += QStringLiteral(".pdf");
            }
            a->SetFileName(name);
            // Has to look at the part before removePart, which ends the life of the object behind
            // the reference.
            if (isCalendarType(lowerType) || extensionOf(part.FileName).toLower() == QLatin1String(".ics"))
                invite = true;
            removePart(parts, i);
        } else if (lowerType.contains(QLatin1String("text/rfc822-headers"))) {
            // Only a copy goes into the list here; the headers part itself stays in the parsed
            // structure. Its text is stored without a UTF-8 signature.
            TAttachment *a = list.AddNew();
            const QString name = part.FileName.trimmed();
            a->SetFileName(name.isEmpty() ? QStringLiteral("attachment") + QString::number(++counter) : name);
            if (auto *text = dynamic_cast<TIdText *>(&part))
                a->SetData(ToAnsi(text->Body().join(QStringLiteral("\r\n"))));
        }
    }
    // Invitations are often sent twice, as an alternative of the body and as an attached file.
    // When the first pass found the file, the embedded calendar part is not listed a second time.
    if (!invite) {
        for (int i = parts.Count() - 1; i >= 0; --i) {
            TIdMessagePart &part = *parts[i];
            if (!isCalendarType(part.ContentType().toLower()) &&
                extensionOf(part.FileName).toLower() != QLatin1String(".ics"))
                continue;
            TAttachment *a = list.AddNew();
            a->SetFileName(part.FileName.isEmpty() ? QStringLiteral("invite.ics") : part.FileName);
            // Data that is not a text part is widened into a single line, so that decodeLines can
            // narrow and decode it the same way as real body lines.
            const QStringList body = dynamic_cast<TIdText *>(&part)
                                         ? static_cast<TIdText &>(part).Body()
                                         : QStringList{WidenRawBytes(partData(part))};
            a->SetData(utf8WithSignature(decodeLines(part.CharSet, body)));
            removePart(parts, i);
        }
    }
}

// Rebuilds the parsed message in place from the attachment list: old attachment parts go, the top
// level is turned into a container that can hold files where needed, and then one part is added
// per list entry. An empty list adds nothing.
void TMessage::LoadAttachmentsToMessage()
{
    TIdMessage &msg = Msg();
    if (msg.ContentType() == MessageReadReport)
        return;
    TIdMessageParts &parts = msg.MessageParts();
    bool changed = false;
    // The list is the authority on attachments; parts left from an earlier parse or rebuild would
    // otherwise be sent twice.
    for (int i = parts.Count() - 1; i >= 0; --i)
        if (parts[i]->PartType() == mcptAttachment) {
            removePart(parts, i);
            changed = true;
        }
    TAttachmentList &list = Attachments();
    // Attachments with a content id belong to the HTML and do not need a mixed top level; one
    // without an id does.
    bool withoutCID = false;
    for (int i = 0; i < list.Count(); ++i)
        withoutCID = withoutCID || list.Get(i)->CID().isEmpty();
    if (withoutCID) {
        const QString type = msg.ContentType();
        // Files placed directly in multipart/alternative would count as further versions of the
        // text. So [plain, html] at the top level becomes [alternative, plain, html], with both
        // texts under part 0 and the message itself multipart/mixed.
        if (type.compare(QLatin1String("multipart/alternative"), Qt::CaseInsensitive) == 0) {
            TIdText *alternative = parts.Add<TIdText>();
            alternative->SetContentType(QStringLiteral("multipart/alternative"));
            alternative->ParentPart = -1;
            // Raises the parents that point at parts; the old top-level parts become its children.
            moveLastTo(parts, 0);
            // Starts at 1 so that the new container does not become its own parent.
            for (int j = 1; j < parts.Count(); ++j)
                if (parts[j]->ParentPart == -1)
                    parts[j]->ParentPart = 0;
            msg.SetContentType(QStringLiteral("multipart/mixed"));
            changed = true;
        } else if (type.startsWith(QLatin1String("text/")) && parts.Count() == 0) {
            // A plain single-part message has its text in the message body. It moves into a part
            // of its own, with type and charset, before the message type is overwritten.
            TIdText *text = parts.Add<TIdText>();
            text->SetContentType(type);
            text->CharSet = msg.CharSet;
            text->Body() = msg.Body();
            msg.Body().clear();
            msg.SetContentType(QStringLiteral("multipart/mixed"));
            changed = true;
        }
    }
    // Stays at -1 without a multipart/related part; images with a content id then go to the top
    // level.
    int related = -1;
    for (int i = 0; i < parts.Count() && related < 0; ++i)
        if (parts[i]->ContentType().contains(QLatin1String("multipart/related")))
            related = i;
    for (int k = 0; k < list.Count(); ++k) {
        TAttachment &a = *list.Get(k);
        auto *part = parts.Add<TIdAttachmentMemory>();
        part->FileName = a.FileName();
        const QByteArray &data = AttachmentData(a);
        // QBuffer needs an array it may modify, hence the copy; with Qt's implicit sharing it does
        // not duplicate the bytes.
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        part->SetDataStream(buffer);
        if (a.FileName().compare(QLatin1String("invite.ics"), Qt::CaseInsensitive) == 0) {
            QString text = QString::fromUtf8(data).toLower();
            // Line ends become LF first and CRLF last, so a CRLF is not counted as two breaks. The
            // searches below then match only a complete METHOD line. Just this lower-case working
            // copy is changed, not the attached data.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
            text.replace(u'\n', QLatin1String("\r\n"));
            QString type = QStringLiteral("text/calendar");
            if (text.contains(QLatin1String("\r\nmethod:request\r\n")))
                type = QStringLiteral("text/calendar; method=REQUEST");
            else if (text.contains(QLatin1String("\r\nmethod:reply\r\n")))
                type = QStringLiteral("text/calendar; method=REPLY");
            else if (text.contains(QLatin1String("\r\nmethod:cancel\r\n")))
                type = QStringLiteral("text/calendar; method=CANCEL");
            part->SetContentType(type);
        } else {
            part->SetContentType(AttachmentMIMEType(a.FileName(), data));
        }
        if (!a.CID().isEmpty()) {
            part->SetContentID(u'<' + a.CID().mid(4, 100) + u'>');
            part->ParentPart = related;
            // Puts the image right behind the last part at or below the related container. With
            // [related, html, pdf, image], where html is under part 0, the result is at = 2 and
            // the order [related, html, image, pdf]. If there is no better place it stays last.
            int at = parts.Count() - 1;
            if (related >= 0)
                for (int i = 0; i < parts.Count() - 1; ++i)
                    if (parts[i]->ParentPart >= related)
                        at = i + 1;
            moveLastTo(parts, at);
        }
        changed = true;
    }
    // A message that was not altered keeps the encoding settings the caller gave it.
    if (changed) {
        msg.SetEncoding(meMIME);
        msg.NoEncode = false;
    }
}

// Copies the source line by line and leaves out attachment parts. Index is one cursor shared by
// all nesting levels: a nested call starts on the delimiter line of its part, copies that line
// itself and stops on its own closing line. The outermost call must start with Index 0 and an
// empty Output.
void TMessage::StripAttachmentParts(qsizetype &Index, TRawByteStringList &Output, int Depth)
{
    const QList<QByteArray> lines = Source().Items();
    const qsizetype count = lines.size();
    if (Index >= count)
        return;
    // Only the outermost call can see 0, since the cursor has moved on before any nested call.
    const bool top = Index == 0;
    Output.Add(lines[Index]);
    const qsizetype headerStart = top ? 0 : Index;
    ++Index;
    const QString contentType = FromAnsi(FindRawHeaderValue("Content-Type", lines, headerStart));
    const QString boundary = HeaderSubValue(contentType, QStringLiteral("boundary"));
    if (!boundary.isEmpty() && Depth < StripDepthLimit) {
        const QByteArray delimiter = "--" + ToAnsi(boundary);
        const QByteArray closing = delimiter + "--";
        while (Index < count && lines[Index] != closing) {
            const QByteArray &line = lines[Index];
            // Covers everything that is not a delimiter of this level: the headers, the preamble
            // and the lines of parts being kept.
            if (line != delimiter) {
                Output.Add(line);
                ++Index;
                continue;
            }
            const QString partType = FromAnsi(FindRawHeaderValue("Content-Type", lines, Index)).toLower();
            bool skip = false;
            if (partType.contains(QLatin1String("multipart"))) {
                StripAttachmentParts(Index, Output, Depth + 1);
                // The nested call copied its closing line and stopped on it.
                if (Index < count)
                    ++Index;
                continue;
            }
            // A part without a content type is treated as text and stays, unless its disposition
            // says attachment. Plain and HTML text follow the same rule; every other non-multipart
            // type, inline images included, is dropped.
            if (!partType.isEmpty() && !partType.startsWith(QLatin1String("text/plain")) &&
                !partType.startsWith(QLatin1String("text/html")) &&
                !partType.startsWith(QLatin1String("multipart/")))
                skip = true;
            else if (FromAnsi(FindRawHeaderValue("Content-Disposition", lines, Index))
                         .toLower()
                         .contains(QLatin1String("attachment")) ||
                     partType.contains(QLatin1String("text/calendar")))
                skip = true;
            if (skip) {
                ++Index;
                // The prefix test also stops at the closing line, which begins with the delimiter.
                // If the source ends without either, the cursor is set past the end so that the
                // outer loop finishes and the last line is not copied.
                while (Index < count - 1 && !lines[Index].startsWith(delimiter))
                    ++Index;
                if (Index == count - 1 && !lines[Index].startsWith(delimiter))
                    Index = count;
            } else {
                Output.Add(line);
                ++Index;
            }
        }
        // The cursor stays on the closing line for the caller to step over. At the outermost level
        // anything behind that line is left out.
        if (Index < count)
            Output.Add(lines[Index]);
        return;
    }
    if (!boundary.isEmpty()) {
        // Too deep to filter: copied unchanged up to its closing line.
        const QByteArray closing = "--" + ToAnsi(boundary) + "--";
        while (Index < count && lines[Index] != closing)
            Output.Add(lines[Index++]);
        if (Index < count)
            Output.Add(lines[Index]);
        return;
    }
    if (!top)
        return;
    // Without a boundary the message is a single part, and only its header lines are copied, up to
    // the first empty line. If it is an attachment, the disposition header goes too, together with
    // a folded line following it.
    const bool attachment = FromAnsi(FindRawHeaderValue("Content-Disposition", lines, 0))
                                .toLower()
                                .contains(QLatin1String("attachment"));
    // The first line is already out; it may itself be the disposition line.
    if (attachment && lines[0].left(19).toLower() == "content-disposition") {
        Output.Clear();
        if (Index < count && !lines[Index].isEmpty() && (lines[Index][0] == ' ' || lines[Index][0] == '\t'))
            ++Index;
    }
    while (Index < count && !lines[Index].isEmpty()) {
        if (attachment && lines[Index].left(19).toLower() == "content-disposition") {
            ++Index;
            if (Index < count && !lines[Index].isEmpty() &&
                (lines[Index][0] == ' ' || lines[Index][0] == '\t'))
                ++Index;
            continue;
        }
        Output.Add(lines[Index++]);
    }
}

// Fetches the list of a stored message only if it is not there yet. True tells the caller that the
// entries were loaded for its sake and should be cleared afterwards.
bool TMessage::loadAttachmentsForCall()
{
    if (isStored() && !(HasAttachments() && Attachments().Count() > 0)) {
        LoadAttachments(Attachments(), false);
        return true;
    }
    return false;
}

QByteArray TMessage::SourceFull()
{
    if (IsReadReport())
        return Source().Text();
    const bool loaded = loadAttachmentsForCall();
    if (!(HasAttachments() && Attachments().Count() > 0))
        return Source().Text();
    Msg().NoEncode = true;
    LoadAttachmentsToMessage();
    // The new parts hold their own data by now, so the list can go before the message is written
    // out. A list that was already present is left alone.
    if (loaded)
        Attachments().Clear();
    const QByteArray text = Msg().SaveToBytes();
    // The parse now contains attachments the stored source lacks. Dropping it keeps later callers
    // from working on the rebuilt structure.
    FMsg.reset();
    FMsgStale = false;
    return text;
}

// The quick answer holds only where SourceFull would return the source unchanged. Otherwise the
// complete message is built just to be measured, which costs as much as SourceFull itself.
qint64 TMessage::FullSize()
{
    if (IsReadReport() || (!isStored() && !(HasAttachments() && Attachments().Count() > 0)))
        return Source().Size();
    return SourceFull().size();
}

void TMessage::UpdateSize()
{
    // Capped rather than wrapped: a message of 3,221,225,472 bytes is recorded as 2,147,483,647
    // instead of a negative size.
    SetSize(qint32(std::min<qint64>(FullSize(), std::numeric_limits<qint32>::max())));
}
