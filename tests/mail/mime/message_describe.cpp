/*
 * Turns a message into lines of text by which two readings of it can be compared. describe() walks
 * the parts in index order, takes the content according to the part's dynamic type and sends it
 * through normalized() and digestOf(), so that content of every size enters a line as sixteen hex
 * digits. A one-part message held in the body gets the line it would have as a part.
 * TextWrittenAsTheBody() tells a caller beforehand which text a save will move there.
 */
#include "message_describe.h"

#include "mail/mime/message.h"

#include <QCryptographicHash>

QByteArray normalized(QByteArray bytes)
{
    // CR LF has to become LF first, so that the loop below can take off trailing line ends of both
    // kinds: "a\r\n\r\n" ends as "a". A CR on its own stays.
    bytes.replace("\r\n", "\n");
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

QString digestOf(const QByteArray &payload)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex().left(16));
}

QStringList describe(const TIdMessage &msg, bool AKeepBase64)
{
    QStringList lines;
    // A multipart of one part and no preamble is written as one-part MIME, whose text reads back
    // into the message body: both forms describe as one part.
    if (msg.MessageParts().Count() == 0 && msg.IsMsgSinglePartMime &&
        !msg.ContentType().startsWith(u"multipart/", Qt::CaseInsensitive))
        return {QStringLiteral("0|-1|%1||%2")
                    .arg(ExtractHeaderItem(msg.ContentType()).toLower(),
                         digestOf(normalized(msg.Body().join(u'\n').toLatin1())))};
    const TIdMessageParts &parts = msg.MessageParts();
    for (int i = 0; i < parts.Count(); ++i) {
        const TIdMessagePart *part = parts[i];
        const QString type = ExtractHeaderItem(part->ContentType()).toLower();
        QString digest = QStringLiteral("-");
        if (!type.startsWith(u"multipart/") && type != u"message/rfc822") {
            // Stays empty for a part that is neither kind below, whose digest is then that of no
            // bytes and not the "-" of a container.
            QByteArray payload;
            if (const auto *text = dynamic_cast<const TIdText *>(part))
                payload = normalized(text->Body().join(u'\n').toLatin1());
            else if (const auto *att = dynamic_cast<const TIdAttachmentMemory *>(part))
                payload = AKeepBase64 && part->ContentTransfer().compare(u"base64", Qt::CaseInsensitive) == 0
                              ? att->DataBytes()
                              : normalized(att->DataBytes());
            digest = digestOf(payload);
        }
        lines +=
            QStringLiteral("%1|%2|%3|%4|%5").arg(i).arg(part->ParentPart).arg(type, part->FileName, digest);
    }
    return lines;
}

const TIdText *TextWrittenAsTheBody(const TIdMessage &msg)
{
    // The count is checked first, so part 0 is asked for only when it exists.
    if (msg.MessageParts().Count() != 1 || !msg.IsBodyEmpty() ||
        ExtractHeaderItem(msg.MessageParts()[0]->ContentType())
            .startsWith(u"multipart/", Qt::CaseInsensitive))
        return nullptr;
    return dynamic_cast<const TIdText *>(msg.MessageParts()[0]);
}
