/*
 * Helpers for saving messages as templates or files, working only on their arguments.
 * ReplaceMessageIdHeader walks the header block one header at a time, and saveAsHeaderEnd bounds
 * that walk so that body text looking like a header is not touched.
 */
#include "modules/mail/core/message_save_as.h"

namespace {

constexpr int ImapProtocol = 1;

// The end of the header block: the offset of the empty line, or the size for a header-only text.
qsizetype saveAsHeaderEnd(const QByteArray &Source)
{
    if (Source.startsWith("\r\n") || Source.startsWith('\n'))
        return 0;
    const qsizetype crlf = Source.indexOf("\r\n\r\n");
    const qsizetype lf = Source.indexOf("\n\n");
    if (crlf < 0 && lf < 0)
        return Source.size();
    // The result points at the empty line itself, past the break that ends the last header: "A:
    // b\n\nx" has the pair at 4 and gives 5.
    if (crlf < 0)
        return lf + 1;
    if (lf < 0)
        return crlf + 2;
    return qMin(crlf + 2, lf + 1);
}

} // namespace

bool SavableAsTemplate(int InProtocol, bool FullLoaded)
{
    return InProtocol != ImapProtocol || FullLoaded;
}

QString TemplateMessageId(qint64 idItem, const QString &FromAddress)
{
    const qsizetype at = FromAddress.lastIndexOf(u'@');
    QString domain = at >= 0 ? FromAddress.mid(at + 1).trimmed() : QString();
    if (domain.endsWith(u'>'))
        domain.chop(1);
    if (domain.isEmpty())
        domain = QStringLiteral("localhost");
    return QStringLiteral("<%1@%2>").arg(idItem).arg(domain);
}

QByteArray ReplaceMessageIdHeader(const QByteArray &Source, const QString &MessageId)
{
    const qsizetype headerEnd = saveAsHeaderEnd(Source);
    const QByteArray eol =
        Source.indexOf("\r\n") >= 0 || Source.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    const QByteArray line = "Message-ID: " + MessageId.toLatin1() + eol;
    qsizetype pos = 0;
    while (pos < headerEnd) {
        qsizetype next = Source.indexOf('\n', pos);
        next = next < 0 || next >= headerEnd ? headerEnd : next + 1;
        // A header runs on over the lines that start with a blank.
        while (next < headerEnd && (Source[next] == ' ' || Source[next] == '\t')) {
            const qsizetype more = Source.indexOf('\n', next);
            next = more < 0 || more >= headerEnd ? headerEnd : more + 1;
        }
        // Tested only where a header starts, so the name inside another header's value does not
        // match. By now next is behind the folded lines, which therefore go with the old header.
        if (Source.mid(pos, 11).compare("Message-ID:", Qt::CaseInsensitive) == 0)
            return Source.left(pos) + line + Source.mid(next);
        pos = next;
    }
    return line + Source;
}

int SaveAsTypeChoice(const QString &LastExtension)
{
    return LastExtension.compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0 ? 0 : 1;
}
