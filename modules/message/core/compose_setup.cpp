#include "modules/message/core/compose_setup.h"

#include "modules/message/core/font_css.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/utils/html_text.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_utils.h"

#include <QRegularExpression>
#include <QUrl>

namespace ComposeSetup {

namespace {

const QString SetupCRLF = QStringLiteral("\r\n");
// Stands in for the sender while the reply header is cut before it.
const QString SetupSenderMark = QStringLiteral("$#$#$#$");

QString setupDateText(TDateTime Value)
{
    return FormatDateTimePicture(ProgramShortDateFormat(), Value);
}
QString setupTimeText(TDateTime Value)
{
    return FormatDateTimePicture(ProgramShortTimeFormat(), Value);
}

QString setupAddressesHTML(const QString &Text)
{
    TIdEMailAddressList list;
    list.SetEMailAddresses(Text);
    return AddressListToHTML(list);
}

// Deletes the entries equal (ignoring case) to one of the addresses.
void setupRemoveAddresses(TIdEMailAddressList &List, const QStringList &Addresses)
{
    for (qsizetype i = List.Count() - 1; i >= 0; --i)
        for (const QString &address : Addresses)
            if (!address.isEmpty() && List[i]->Address.compare(address, Qt::CaseInsensitive) == 0) {
                List.Delete(i);
                break;
            }
}

} // namespace

QString FillPercentS(const QString &Format, const QStringList &Args)
{
    QString result;
    qsizetype next = 0, from = 0;
    while (true) {
        const qsizetype at = Format.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        result += QStringView(Format).mid(from, at - from);
        if (next < Args.size())
            result += Args.at(next);
        ++next;
        from = at + 2;
    }
    return result + Format.mid(from);
}

QString FirstParagraph(const QString &Style)
{
    return QStringLiteral("<DIV style=\"") + Style + QStringLiteral("\">");
}

QString Paragraph(const QString &Style, const QString &Content)
{
    return FirstParagraph(Style) + (Content.isEmpty() ? QString(EmptyParagraphContent) : Content) +
           ParagraphEnd;
}

QString ReplyHeader(const TQuoteSource &Source, const QString &Sender)
{
    return FillPercentS(LangText(6212),
                        {setupDateText(Source.Created), setupTimeText(Source.Created), Sender});
}

QString ReplyHeaderHead(const TQuoteSource &Source)
{
    const QString header = ReplyHeader(Source, SetupSenderMark);
    const qsizetype at = header.indexOf(SetupSenderMark);
    return at < 0 ? header : header.left(at);
}

QString ForwardQuoteLine()
{
    return QStringLiteral("----- ") + LangText(6027) + QStringLiteral(" -----");
}

QString ForwardHeader(const TQuoteSource &Source, bool HTML)
{
    const QString lineBreak = HTML ? QStringLiteral("<br>") : SetupCRLF;
    auto addresses = [HTML](const QString &Text) { return HTML ? setupAddressesHTML(Text) : Text; };
    const auto field = [&](int Label, const QString &Value) {
        return LangText(Label) + QStringLiteral(": ") + Value + lineBreak;
    };
    const TDateTime when = Source.Sent != 0 ? Source.Sent : Source.Created;
    return ForwardQuoteLine() + lineBreak + field(mhlFrom, addresses(Source.From)) +
           field(mhlTo, addresses(Source.To)) +
           (Source.Cc.isEmpty() ? QString() : field(mhlCc, addresses(Source.Cc))) +
           field(mhlDate, setupDateText(when) + u' ' + setupTimeText(when)) +
           field(mhlSubject, HTML ? Source.Subject.toHtmlEscaped() : Source.Subject) + lineBreak;
}

QString QuoteLines(const QString &Text)
{
    QString text = Text;
    text.replace(SetupCRLF, QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // "> " as mail programs write it; a quote inside the quote only gets one more ">", and an
    // empty line no blank at its end.
    for (QString &line : lines)
        line.prepend(line.isEmpty() || line.startsWith(u'>') ? QStringLiteral(">") : QStringLiteral("> "));
    return lines.join(SetupCRLF);
}

QString SignatureBlockHTML(const QString &Style, const QString &SignatureHTML)
{
    const QString paragraph = FirstParagraph(Style);
    const QString host = QUrl(QString(MakerSite)).host();
    QString block = SignatureStart;
    if (!SignatureHTML.isEmpty())
        block += Paragraph(Style, QString()) + SignatureHTML;
    block += paragraph + QStringLiteral("<br><br>--<br>Mail created using QRVL Mail - <a href=\"") +
             QString(MakerSite) + QStringLiteral("\">") + host + QStringLiteral("</a>") + ParagraphEnd;
    block += Paragraph(Style, QString()) + SignatureEnd;
    return block;
}

QString SignatureBlockPlain(const QString &SignatureHTML)
{
    QString text = ConvertHTMLToPlainText(SignatureHTML);
    const QString blankLine = SetupCRLF + SetupCRLF;
    while (text.contains(blankLine))
        text.replace(blankLine, SetupCRLF);
    return QStringLiteral("\r\n\r\n--\r\n") + text +
           QStringLiteral("\r\n\r\n--\r\nMail created using QRVL Mail - ") + QString(MakerSite) + SetupCRLF;
}

QString ReplyAddress(const QString &ReplyTo, const QString &FromAddress, const QString &FromText,
                     const std::function<bool(const QString &)> &Valid)
{
    const QString replyTo = ReplyTo.trimmed();
    if (!replyTo.isEmpty() && replyTo != FromAddress && Valid && Valid(replyTo))
        return replyTo;
    return FromText;
}

TReplyAllResult ReplyAllRecipients(const TReplyAllInput &Input)
{
    TReplyAllResult result;
    result.To = Input.ReplyTo;
    result.MyAddress = Input.MyAddress;
    const TIdEMailAddressItem reply(Input.ReplyTo);
    TIdEMailAddressList to, cc, bcc;
    to.SetEMailAddresses(Input.SourceTo);
    cc.SetEMailAddresses(Input.SourceCc);
    bcc.SetEMailAddresses(Input.SourceBcc);
    setupRemoveAddresses(cc, {Input.MyAddress, reply.Address});
    setupRemoveAddresses(bcc, {Input.MyAddress, reply.Address});

    // My own mail: the reply goes to the people I wrote to, from the identity I wrote it with.
    bool mine = false;
    for (const TReplyIdentity &identity : Input.Identities)
        if (!reply.Address.isEmpty() && identity.Address.compare(reply.Address, Qt::CaseInsensitive) == 0 &&
            identity.Name.compare(reply.Name, Qt::CaseInsensitive) == 0)
            mine = true;
    if (mine) {
        for (qsizetype i = 0; i < Input.Identities.size(); ++i)
            if (Input.Identities[i].Address.compare(reply.Address, Qt::CaseInsensitive) == 0) {
                result.Identity = int(i);
                result.MyAddress = Input.Identities[i].Address;
                break;
            }
        for (qsizetype i = 0; i < to.Count(); ++i)
            if (to[i]->Address.compare(result.MyAddress, Qt::CaseInsensitive) != 0) {
                result.To = to[i]->Text();
                to.Delete(i);
                break;
            }
    }
    for (qsizetype i = 0; i < to.Count(); ++i)
        if (to[i]->Address.compare(result.MyAddress, Qt::CaseInsensitive) != 0)
            cc.Add()->Assign(*to[i]);
    result.Cc = cc.EMailAddresses();
    result.Bcc = bcc.EMailAddresses();
    return result;
}

QString PlainSignatureToPlaceholder(const QString &Text, bool Signs, const QString &Signature,
                                    const QString &QuoteHeader)
{
    QString text = Text;
    if (Signs) {
        const qsizetype at = Signature.isEmpty() ? -1 : text.indexOf(Signature);
        if (at >= 0)
            text.replace(at, Signature.size(), SignaturePlaceholder);
        return text;
    }
    const qsizetype p = QuoteHeader.isEmpty() ? -1 : text.indexOf(QuoteHeader);
    if (p < 0)
        return text + SignaturePlaceholder;
    // The placeholder takes the line break that ends the last line above the blank line.
    qsizetype q = p - 1;
    int found = 0;
    for (; q >= 0; --q)
        if (text.mid(q, 2) == SetupCRLF && ++found == 2) {
            text.remove(q, 2);
            break;
        }
    text.insert(std::max<qsizetype>(q, 0), SignaturePlaceholder);
    return text;
}

QString HTMLSignatureToPlaceholder(const QString &Body, bool Signs, const QString &QuoteHeader)
{
    QString body = Body;
    if (Signs) {
        const qsizetype start = body.indexOf(SignatureStart);
        const qsizetype end = start < 0 ? -1 : body.indexOf(SignatureEnd, start);
        if (end >= 0) {
            body.replace(start, end - start + SignatureEnd.size(), SignaturePlaceholder);
            return body;
        }
    }
    const qsizetype p = QuoteHeader.isEmpty() ? -1 : body.indexOf(QuoteHeader);
    if (p < 0)
        return body + SignaturePlaceholder;
    qsizetype q = p - 1;
    for (; q >= 0; --q)
        if (QStringView(body).mid(q, 4).compare(QLatin1StringView("<br>"), Qt::CaseInsensitive) == 0) {
            body.remove(q, 4);
            break;
        }
    body.insert(std::max<qsizetype>(q, 0), SignaturePlaceholder);
    return body;
}

QString PlaceholderToSignature(const QString &Body, bool PlainText, bool Signs, const QString &Signature,
                               const QString &QuoteHeader)
{
    QString body = Body;
    const qsizetype at = body.indexOf(SignaturePlaceholder);
    if (at < 0)
        return body;
    QString replacement;
    if (Signs)
        replacement = Signature;
    else if (!QuoteHeader.isEmpty())
        replacement = PlainText ? SetupCRLF : QStringLiteral("<br>");
    return body.replace(at, SignaturePlaceholder.size(), replacement);
}

namespace {
const QString SetupStartMark = QStringLiteral("____signature_start____");
const QString SetupEndMark = QStringLiteral("____signature_end____");
} // namespace

QString SignatureCommentsToMarks(const QString &HTML)
{
    QString html = HTML;
    return html.replace(SignatureStart, SetupStartMark).replace(SignatureEnd, SetupEndMark);
}

QString SignatureMarksToComments(const QString &HTML)
{
    QString html = HTML;
    return html.replace(SetupStartMark, SignatureStart).replace(SetupEndMark, SignatureEnd);
}

THTMLBodyParts SplitHTMLBody(const QString &HTML)
{
    static const QRegularExpression bodyStart(QStringLiteral("<body\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    THTMLBodyParts parts;
    const QRegularExpressionMatch start = bodyStart.match(HTML);
    if (!start.hasMatch()) {
        parts.Prefix = QStringLiteral("<html><body>");
        parts.Inner = HTML;
        parts.Suffix = QStringLiteral("</body></html>");
        return parts;
    }
    const qsizetype innerStart = start.capturedEnd();
    qsizetype innerEnd = HTML.size();
    QRegularExpressionMatchIterator ends = bodyEnd.globalMatch(HTML, innerStart);
    while (ends.hasNext())
        innerEnd = ends.next().capturedStart();
    parts.Prefix = HTML.left(innerStart);
    parts.Inner = HTML.mid(innerStart, innerEnd - innerStart);
    parts.Suffix = HTML.mid(innerEnd);
    return parts;
}

QString HTMLDocument(const QString &Inner, const QString &Style)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body style=\"") +
           Style.toHtmlEscaped() + QStringLiteral("\">") + Inner + QStringLiteral("</body></html>");
}

QString NewMessageHTML(const QString &Style, const QString &Body, bool BodyIsHTML, const QString &Signature)
{
    return Paragraph(Style, BodyIsHTML ? Body : PlainTextToHTML(Body)) + Signature;
}

QString QuotedHTMLBody(const TQuotedHTMLInput &Input)
{
    QString body;
    if (Input.Quote) {
        QString quote = Input.QuoteHTML;
        if (quote.trimmed().isEmpty())
            quote = Paragraph(QStringLiteral("FONT-SIZE:small;FONT-FAMILY:") +
                                  ComposerFont::CSSFontFamily(QStringLiteral("Courier New")),
                              PlainTextToHTML(Input.SourceText));
        if (Input.Forward)
            body = Paragraph(Input.Style, Input.HeaderHTML) + quote;
        else
            body = Paragraph(Input.Style, Input.HeaderHTML) +
                   QStringLiteral("<BLOCKQUOTE style=\"PADDING-RIGHT:0px;PADDING-LEFT:5px;MARGIN-LEFT:5px;"
                                  "BORDER-LEFT:#0000ff 2px solid;MARGIN-RIGHT:0px\">") +
                   quote + QStringLiteral("</BLOCKQUOTE><br>");
    }
    const QString first = Paragraph(Input.Style, QString());
    if (!Input.Signature.isEmpty())
        return first + Input.Signature + body;
    return first + QStringLiteral("<br>") + body;
}

QString QuotedTextBody(const TQuotedTextInput &Input)
{
    QString body;
    if (Input.Quote)
        body = Input.Forward ? Input.Header + Input.QuoteText
                             : Input.Header + SetupCRLF + QuoteLines(Input.QuoteText);
    if (!Input.Signature.isEmpty())
        return Input.Signature + SetupCRLF + body;
    return SetupCRLF + SetupCRLF + body;
}

} // namespace ComposeSetup
