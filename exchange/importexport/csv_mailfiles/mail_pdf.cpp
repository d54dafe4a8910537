#include "exchange/importexport/csv_mailfiles/mail_pdf.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/mime/message_parts.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QRegularExpression>
#include <QTextBlock>
#include <QUrl>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

// The messages are laid out in one document, so a content id is made unique by the number of its
// message: "cid:x" of the third message becomes "cid:m2.x".
QString pictureKey(int Message, const QString &ContentID)
{
    return QUrl(QStringLiteral("cid:m%1.%2").arg(Message).arg(ContentID)).toString();
}

// A document that loads only the messages' own inline parts, by content id. Remote addresses,
// local files and other schemes stay empty.
class TOfflineDocument : public QTextDocument
{
public:
    QHash<QString, QImage> Pictures;

protected:
    QVariant loadResource(int Type, const QUrl &Name) override
    {
        if (Type == QTextDocument::ImageResource && Name.scheme().compare(QLatin1String("cid"), Qt::CaseInsensitive) == 0)
            if (const auto found = Pictures.constFind(Name.toString()); found != Pictures.constEnd())
                return *found;
        return {};
    }
};

// The bytes of a MIME part that carries content (not a text part).
QByteArray contentOf(TIdMessagePart &Part)
{
    if (auto *memory = dynamic_cast<TIdAttachmentMemory *>(&Part))
        return memory->DataBytes();
    auto *attachment = dynamic_cast<TIdAttachment *>(&Part);
    if (!attachment)
        return {};
    QIODevice *stream = attachment->OpenLoadStream();
    const QByteArray bytes = stream ? stream->readAll() : QByteArray();
    attachment->CloseLoadStream();
    return bytes;
}

// The message's inline pictures by content id: those still in its MIME structure, and those kept
// beside a stored message as attachments with a content id. Parts that are no picture are left out.
void collectPictures(TMessage &Message, int Index, QHash<QString, QImage> &Pictures)
{
    const auto add = [&](const QString &ContentID, const QByteArray &Bytes) {
        const QString cid = StripAngleBrackets(ContentID.trimmed());
        if (cid.isEmpty() || Bytes.isEmpty())
            return;
        QImage image;
        if (image.loadFromData(Bytes))
            Pictures.insert(pictureKey(Index, cid), image);
    };
    TIdMessageParts &parts = Message.Msg().MessageParts();
    for (int i = 0; i < parts.Count(); ++i)
        if (parts[i]->PartType() == mcptAttachment && !parts[i]->ContentID().isEmpty())
            add(parts[i]->ContentID(), contentOf(*parts[i]));
    TAttachmentList &attachments = Message.Attachments();
    if (attachments.Count() == 0 && Message.IsStored() && attachments.DB())
        LoadAttachments(attachments, false);
    for (int i = 0; i < attachments.Count(); ++i) {
        TAttachment &attachment = *attachments.Get(i);
        if (attachment.CID().startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
            add(attachment.CID().mid(4), AttachmentData(attachment));
    }
}

// Points the "cid:" pictures of one message's HTML at that message's own keys.
QString numberContentIDs(const QString &Html, int Index)
{
    static const QRegularExpression source(QStringLiteral("(<img\\b[^>]*\\bsrc\\s*=\\s*[\"']?)cid:"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = Html;
    return result.replace(source, QStringLiteral("\\1cid:m%1.").arg(Index));
}

// The content of a document's body: the parts are joined into one document.
QString bodyOf(const QString &Html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(Html);
    return match.hasMatch() ? match.captured(1) : Html;
}

// Every picture the layout would look up and the loader does not serve gets an empty image of its
// own in advance, so that the engine neither reads a file of that name nor shows a placeholder.
void blockPictures(QTextDocument &Document)
{
    QImage transparent(1, 1, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            if (Document.resource(QTextDocument::ImageResource, name).value<QImage>().isNull())
                Document.addResource(QTextDocument::ImageResource, name, transparent);
        }
}

QString defaultRender(TMessage &Message)
{
    QString html = QStringLiteral("<html><body><p><b>%1</b></p><p>%2<br>%3</p><hr>")
                       .arg(Message.Subject().toHtmlEscaped(), Message.FromFull().toHtmlEscaped(),
                            Message.RecipientFull().toHtmlEscaped());
    const QString body = Message.BodyHTML();
    html += body.isEmpty() ? QStringLiteral("<pre>%1</pre>").arg(Message.BodyText().toHtmlEscaped()) : body;
    return html + QStringLiteral("</body></html>");
}

} // namespace

std::function<QString(TMessage &)> &RenderMessageForPrint()
{
    static std::function<QString(TMessage &)> hook = defaultRender;
    return hook;
}

int ExportMessagesToPDF(TMessageList &Messages, const QString &FileName)
{
    SetStatusText(LangText(1025));
    const int total = Messages.Count();
    int rendered = 0;
    QString html;
    QHash<QString, QImage> pictures;
    while (Messages.Count() > 0) {
        TMessage *message = Messages.Get(0);
        QString part;
        try {
            part = RenderMessageForPrint()(*message);
        } catch (const Exception &e) {
            throw Exception(e.message() + u'\n' + message->Subject());
        }
        if (!part.isEmpty())
            collectPictures(*message, rendered, pictures);
        Messages.Delete(0);
        if (part.isEmpty())
            continue;
        if (!html.isEmpty())
            html += QStringLiteral("<div style=\"page-break-before:always\">&nbsp;</div>");
        html += numberContentIDs(bodyOf(part), rendered);
        ++rendered;
        SetStatusProgress(rendered, total);
        // Nothing is written for a cancelled run, so no count of messages may be reported.
        if (StatusCancelled())
            return -1;
    }
    if (html.isEmpty())
        return rendered;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        TOfflineDocument document;
        document.Pictures = std::move(pictures);
        document.setHtml(html);
        blockPictures(document);
        document.print(&writer);
    }
    if (!file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    return rendered;
}
