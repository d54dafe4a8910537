#pragma once

// What the composer's first show writes into a reply, a forward or a new message, as texts: the
// quote headers, quoted lines, the signature block in both body kinds, the recipients of a reply
// and of a reply to all, and the signature placeholder that keeps the signature's place while the
// identity changes or the body changes kind. Plain functions over strings, any thread; language
// texts are read through LangText.

#include "app/core/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ComposeSetup {

// The signature block in an HTML body lies between these two comments.
inline constexpr QLatin1StringView SignatureStart{"<!--signature_start-->"};
inline constexpr QLatin1StringView SignatureEnd{"<!--signature_end-->"};
// Where a signature goes back while it is out of the body.
inline constexpr QLatin1StringView SignaturePlaceholder{"____signature_placeholder____"};
// The program's own web site, named in the footer under a signature.
inline constexpr QLatin1StringView MakerSite{"https://www.quorvantelix.com/"};
// The end of every paragraph the composer writes. An empty one holds a line break, which keeps it
// a line the caret can stand on in the HTML editor: no invisible character that would go out with
// the message.
inline constexpr QLatin1StringView ParagraphEnd{"</DIV>"};
inline constexpr QLatin1StringView EmptyParagraphContent{"<br>"};

// Format with every "%s" filled by the next argument in order (missing ones stay empty).
QString FillPercentS(const QString &Format, const QStringList &Args);

// `<DIV style="Style">`: every paragraph the composer writes opens so.
QString FirstParagraph(const QString &Style);
// A whole paragraph of Style around Content (HTML); an empty one holds a line break.
QString Paragraph(const QString &Style, const QString &Content);

// What the quote headers read of the message replied to or forwarded.
struct TQuoteSource
{
    QString From; // the From header text (name and address)
    QString To, Cc;
    QString Subject;
    TDateTime Sent = 0; // 0: not known, the creation time stands in
    TDateTime Created = 0;
};

// The reply header: its date, time and sender filled in.
QString ReplyHeader(const TQuoteSource &Source, const QString &Sender);
// The reply header up to where the sender stands: how later edits find the quote in the body.
QString ReplyHeaderHead(const TQuoteSource &Source);
// "----- Original Message -----": the forward header's first line.
QString ForwardQuoteLine();
// The forward header as text lines (CR LF) or HTML (addresses escaped, "<br>" breaks).
QString ForwardHeader(const TQuoteSource &Source, bool HTML);
// "> " in front of every line (">" before an empty or already quoted one), line breaks written as
// CR LF.
QString QuoteLines(const QString &Text);

// The signature block of an identity whose signature is SignatureHTML, for an HTML body (Style:
// the default font's inline style) or a plain body. Empty SignatureHTML gives the footer alone.
QString SignatureBlockHTML(const QString &Style, const QString &SignatureHTML);
QString SignatureBlockPlain(const QString &SignatureHTML);

// The To address of a reply: the Reply-To when it is set, differs from the From address and holds
// only valid addresses (Valid decides), else the From text.
QString ReplyAddress(const QString &ReplyTo, const QString &FromAddress, const QString &FromText,
                     const std::function<bool(const QString &)> &Valid);

// Reply to all. Identities are the From list's entries (name and address each).
struct TReplyIdentity
{
    QString Name, Address;
};
struct TReplyAllInput
{
    QString ReplyTo; // the To the reply already got
    QString SourceTo, SourceCc, SourceBcc;
    QString MyAddress; // the address of the identity the reply is sent from
    QList<TReplyIdentity> Identities;
};
struct TReplyAllResult
{
    QString To, Cc, Bcc;
    // A reply to my own mail is sent from the identity that wrote it: its index, else -1.
    int Identity = -1;
    QString MyAddress;
};
TReplyAllResult ReplyAllRecipients(const TReplyAllInput &Input);

// The body of an editor with its signature taken out (Signs: the current identity signs).
// Plain: the first copy of Signature becomes the placeholder; without a signature the placeholder
// takes the place of the line break above the blank line before QuoteHeader, else goes to the end.
QString PlainSignatureToPlaceholder(const QString &Text, bool Signs, const QString &Signature,
                                    const QString &QuoteHeader);
// HTML (the body's inner HTML): the block between the two comments becomes the placeholder; without
// one the placeholder replaces the last "<br>" before QuoteHeader, else goes to the end.
QString HTMLSignatureToPlaceholder(const QString &Body, bool Signs, const QString &QuoteHeader);
// The first placeholder becomes Signature when the identity signs, else the line break it took
// (when there is a quote header) or nothing.
QString PlaceholderToSignature(const QString &Body, bool PlainText, bool Signs, const QString &Signature,
                               const QString &QuoteHeader);

// The signature's two comments as text marks and back: the clean-up of stored HTML drops comments,
// and a reopened draft still needs them to swap its signature.
QString SignatureCommentsToMarks(const QString &HTML);
QString SignatureMarksToComments(const QString &HTML);

// An HTML document cut around its body's content; Prefix ends with the body's start tag (a body
// is made when the document has none), Suffix starts with its end tag.
struct THTMLBodyParts
{
    QString Prefix, Inner, Suffix;
};
THTMLBodyParts SplitHTMLBody(const QString &HTML);
// A document whose body carries Style inline and holds Inner.
QString HTMLDocument(const QString &Inner, const QString &Style);

// The editor body of a new HTML message: a first paragraph holding the caller's body (Body is
// text unless BodyIsHTML) and the signature block (empty: none).
QString NewMessageHTML(const QString &Style, const QString &Body, bool BodyIsHTML, const QString &Signature);
// The quote of an HTML reply or forward, from the source prepared for display (QuoteHTML: its
// body's content; empty for a text-only source, whose SourceText is then shown in a fixed font).
struct TQuotedHTMLInput
{
    QString Style;        // the default font's inline style
    QString QuoteHTML;    // prepared quote, styles taken out for a reply
    QString SourceText;   // the text body of a source without HTML
    bool Quote = true;    // false: "DontQuote", no header and no quote
    bool Forward = false; // the forward header in place of the reply header
    QString HeaderHTML;   // the forward header, or the reply header with the sender as HTML
    QString Signature;    // the signature block, empty when the identity has none
};
QString QuotedHTMLBody(const TQuotedHTMLInput &Input);
// The same for a plain-text editor.
struct TQuotedTextInput
{
    QString QuoteText; // the text quoted
    bool Quote = true; // false: "DontQuote", no header and no quote
    bool Forward = false;
    QString Header; // the forward header, or the reply header
    QString Signature;
};
QString QuotedTextBody(const TQuotedTextInput &Input);

} // namespace ComposeSetup
