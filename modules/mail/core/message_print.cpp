/*
 * Builds the printable HTML of a message and decides whether its pictures stay blocked in it.
 * MessagePrintDocument takes the database from the message's list, lets PrintBlocksImages decide
 * and passes the answer to BuildMessagePrintDocument. That one makes the title, header block and
 * attachment list first, then either wraps the plain text in a new document or splices the three
 * pieces into the prepared HTML. The splicing works with offsets taken from one match of the body
 * tag, so the order of the insertions matters.
 */
#include "modules/mail/core/message_print.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/utils/file_utils.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/message_html.h"
#include "modules/mail/core/message_images.h"

#include <QRegularExpression>

namespace {

enum : int {
    txtPrintAttachments = 2304,
};

QString printHeaderBlock(TMessage &Message)
{
    TIdMessage &msg = Message.Msg();
    // The first From address of the parsed message is preferred; without one the message's own
    // sender text is used, which has to be escaped here.
    const QString from =
        msg.FromList().Count() > 0 ? AddressItemToHTML(*msg.FromList()[0]) : Message.From().toHtmlEscaped();
    QString copies;
    if (msg.CCList().Count() > 0)
        copies +=
            LangText(mhlCc) + QStringLiteral(": ") + AddressListToHTML(msg.CCList()) + QStringLiteral("<br>");
    if (msg.BccList().Count() > 0)
        copies += LangText(mhlBcc) + QStringLiteral(": ") + AddressListToHTML(msg.BccList()) +
                  QStringLiteral("<br>");
    const QString date =
        FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(), Message.Created());
    // One arg call fills all nine places in a single pass, so a subject that contains "%1" prints
    // as written and takes in no other value. The copies in %5 are empty or end with their own
    // line break, so the date starts on a new line either way.
    return QStringLiteral("%1: %2<br>%3: %4<br>%5%6: %7<br>%8: %9<br><br>")
        .arg(LangText(mhlFrom), from, LangText(mhlTo), AddressListToHTML(msg.Recipients()), copies,
             LangText(mhlDate), date.toHtmlEscaped(), LangText(mhlSubject),
             Message.Subject().toHtmlEscaped());
}

// The files the reader can open: inline parts (with a content id) are part of the body.
QString printAttachmentBlock(TMessage &Message)
{
    TAttachmentList &attachments = Message.Attachments();
    // Loads only when the list is still empty and the message is stored in a database; otherwise
    // the entries already held are used.
    if (attachments.Count() == 0 && Message.IsStored() && attachments.DB())
        LoadAttachments(attachments, false);
    QString entries;
    for (int i = 0; i < attachments.Count(); ++i) {
        const TAttachment &a = *attachments.Get(i);
        if (a.CID().isEmpty())
            entries +=
                QStringLiteral("<br>%1 (%2)").arg(a.FileName().toHtmlEscaped(), FormatByteSize(a.Size()));
    }
    return entries.isEmpty() ? QString()
                             : QStringLiteral("<br><hr>") + LangText(txtPrintAttachments) + u':' + entries;
}

} // namespace

QString BuildMessagePrintDocument(TMessage &Message, bool BlockImages)
{
    if (!Message.FullLoaded())
        return QString();
    const QString title = QStringLiteral("<title>%1</title>").arg(Message.Subject().toHtmlEscaped());
    const QString header = printHeaderBlock(Message);
    const QString attachments = printAttachmentBlock(Message);
    const QString bodyHTML = Message.BodyHTML();
    QString html = bodyHTML.isEmpty() ? QString() : PrepareMessageHtml(bodyHTML, BlockImages).Html;
    if (html.isEmpty()) {
        QString text = Message.BodyText().toHtmlEscaped();
        // Escaping came first, or the break tags would be escaped too. CRLF is replaced before the
        // lone line feed: "a\r\nb" becomes a, one break, b, with no stray carriage return left.
        text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        text.replace(u'\n', QLatin1String("<br>"));
        return QStringLiteral("<html><head><meta charset=\"utf-8\">%1</head><body>%2%3%4</body></html>")
            .arg(title, header, text, attachments);
    }
    // The prepared document always has a head and a body: the header block goes first into the
    // body, the attachment list last.
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression body(QStringLiteral("<body[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch bodyStart = body.match(html);
    if (!bodyStart.hasMatch())
        return QStringLiteral("<html><head><meta charset=\"utf-8\">%1</head><body>%2%3%4</body></html>")
            .arg(title, header, html, attachments);
    // The attachment list goes in before the header block: it lands behind the body tag, so
    // bodyStart's offsets still hold for the header insertion.
    const qsizetype bodyEnd = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (bodyEnd > bodyStart.capturedEnd())
        html.insert(bodyEnd, attachments);
    else
        html += attachments;
    html.insert(bodyStart.capturedEnd(), header);
    // Both insertions lie behind the start of the body tag, so offsets in front of it are
    // unchanged. The head pattern would also match a "header" element, and comparing the positions
    // rejects such a match inside the body.
    const QRegularExpressionMatch headStart = head.match(html);
    if (headStart.hasMatch() && headStart.capturedStart() < bodyStart.capturedStart()) {
        // The message's own title would stand for the printed one.
        static const QRegularExpression ownTitle(QStringLiteral("<title[^>]*>.*?</title>"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
        // Titles are cut from the part before the body only, and before the new title goes in,
        // which the pattern would otherwise remove as well.
        const QString headPart = html.left(bodyStart.capturedStart()).replace(ownTitle, QString());
        html = headPart + html.mid(bodyStart.capturedStart());
        html.insert(headStart.capturedEnd(), title);
    }
    return html;
}

bool PrintBlocksImages(TDB *DB, TMessage &Message)
{
    if (MailServices::OfflineMode)
        return true;
    if (DB) {
        TMailAccountList accounts(DB);
        accounts.Load(Message.idAccount(), true);
        // An account that is not found leaves the decision to the general rule at the end.
        if (const TMailAccount *account = accounts.FindAccount(Message.idAccount()))
            if (account->GetSpecialFolders(mftDrafts) == Message.idFolder() ||
                account->GetSpecialFolders(mftTemplates) == Message.idFolder())
                return false;
    }
    // Without a database no sender can be looked up, so the pictures stay blocked.
    return !DB || ImagesBlockedFor(DB, Message.MessageID(), Message.FromAddress());
}

QString MessagePrintDocument(TMessage &Message)
{
    TDB *db = Message.MessageList() ? Message.MessageList()->DB() : nullptr;
    return BuildMessagePrintDocument(Message, PrintBlocksImages(db, Message));
}
