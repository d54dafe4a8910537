/*
 * Lists what a message carries, leaf by leaf, so that tests can match it with what was sent.
 * LeafContents() leaves containers out, so a place in its result is not a part index.
 * LeafDigests() makes a printable list of such contents through LeafDigest(), one entry for each,
 * so order and duplicates stay visible.
 */
#include "message_leaves.h"

#include "mail/mime/message.h"

#include <QCryptographicHash>

namespace {

QByteArray joinedLines(const QStringList &ALines)
{
    return ALines.join(QStringLiteral("\r\n")).toLatin1();
}

} // namespace

QList<QByteArray> LeafContents(const TIdMessage &AMsg)
{
    const TIdMessageParts &parts = AMsg.MessageParts();
    if (parts.Count() == 0)
        return {joinedLines(AMsg.Body())};
    QList<QByteArray> out;
    for (int i = 0; i < parts.Count(); ++i) {
        const TIdMessagePart *part = parts[i];
        if (ExtractHeaderItem(part->ContentType()).startsWith(u"multipart/", Qt::CaseInsensitive))
            continue;
        // A part of neither kind still gets an entry, so it shows as a mismatch and does not shift
        // the leaves after it.
        if (const auto *text = dynamic_cast<const TIdText *>(part))
            out += joinedLines(text->Body());
        else if (const auto *attachment = dynamic_cast<const TIdAttachmentMemory *>(part))
            out += attachment->DataBytes();
        else
            out += QByteArray("<unknown part kind>");
    }
    return out;
}

QString LeafDigest(const QByteArray &AContent)
{
    return QStringLiteral("%1 %2")
        .arg(AContent.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(AContent, QCryptographicHash::Sha256).toHex()));
}

QStringList LeafDigests(const QList<QByteArray> &AContents)
{
    QStringList out;
    for (const QByteArray &content : AContents)
        out += LeafDigest(content);
    return out;
}
