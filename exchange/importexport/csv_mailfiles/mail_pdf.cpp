#include "exchange/importexport/csv_mailfiles/mail_pdf.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QImage>
#include <QPageSize>
#include <QRegularExpression>
#include <QTextBlock>
#include <QUrl>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

// A document that loads nothing: pictures of remote or local addresses stay empty.
class TOfflineDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The content of a document's body: the parts are joined into one document.
QString bodyOf(const QString &Html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(Html);
    return match.hasMatch() ? match.captured(1) : Html;
}

// Every picture the layout would look up gets an empty image of its own in advance, so that the
// engine neither reads a file of that name nor shows a placeholder.
void blockPictures(QTextDocument &Document)
{
    const QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                QImage transparent = empty;
                transparent.fill(Qt::transparent);
                Document.addResource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()),
                                     transparent);
            }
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
    while (Messages.Count() > 0) {
        TMessage *message = Messages.Get(0);
        QString part;
        try {
            part = RenderMessageForPrint()(*message);
        } catch (const Exception &e) {
            throw Exception(e.message() + u'\n' + message->Subject());
        }
        Messages.Delete(0);
        if (part.isEmpty())
            continue;
        if (!html.isEmpty())
            html += QStringLiteral("<div style=\"page-break-before:always\">&nbsp;</div>");
        html += bodyOf(part);
        ++rendered;
        SetStatusProgress(rendered, total);
        if (StatusCancelled())
            return rendered;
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
        document.setHtml(html);
        blockPictures(document);
        document.print(&writer);
    }
    if (!file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
    return rendered;
}
