/*
 * Covers how a new message, a reply or a forward gets its font style, headers, recipients, quoted
 * body and signature. The body functions put these parts together in a fixed order, and a
 * signature change then runs in two steps: one function puts a placeholder where the signature is
 * or belongs, and PlaceholderToSignature fills it or restores a line break. Both steps find the
 * quote by the start of its header line, so the layout written by the body functions and the
 * places searched later have to agree. The round-trip test ties the two sides together.
 */
#include "modules/message/core/compose_setup.h"
#include "modules/message/core/font_css.h"

#include "tests/items/english_texts.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

using namespace ComposeSetup;

namespace {

const QString setupPH = QString(SignaturePlaceholder);

// The member lives as long as each test, so the English wording expected for the headers is in
// place while the test body runs.
class ComposeSetupTextsTest : public ::testing::Test
{
protected:
    EnglishTexts texts;
};

TQuoteSource setupSource()
{
    // Cc and Sent stay at their defaults, which makes the forward header leave out the Cc line and
    // fall back to Created. The subject holds "&" and angle brackets so that missing escaping
    // shows in the HTML header.
    TQuoteSource source;
    source.From = QStringLiteral("Ann <ann@example.org>");
    source.To = QStringLiteral("Bob <bob@example.org>");
    source.Subject = QStringLiteral("Plans & <ideas>");
    source.Created = qrvl::EncodeDate(2026, 3, 4) + qrvl::EncodeTime(9, 30, 0, 0);
    return source;
}

QString setupWhen(TDateTime Value)
{
    // Uses the program's own date and time formats, so the expected headers follow whatever
    // formats are in force and no date text is fixed here.
    return FormatDateTimePicture(ProgramShortDateFormat(), Value) + u' ' +
           FormatDateTimePicture(ProgramShortTimeFormat(), Value);
}

} // namespace

TEST(ComposeSetupFontTest, FamilyAndStyle)
{
    // The name is put in lower case and a generic family is added: serif for Georgia, Times New
    // Roman and Garamond, sans-serif for the others, Courier New included. A name that is already
    // generic stays alone.
    const struct
    {
        const char *name;
        const char *family;
    } families[] = {
        {"Arial", "arial, sans-serif"},
        {"Tahoma", "tahoma, sans-serif"},
        {"Georgia", "georgia,serif"},
        {"Times New Roman", "times new roman,serif"},
        {"Garamond", "garamond,serif"},
        {"Sans-Serif", "sans-serif"},
        {"serif", "serif"},
        {"Courier New", "courier new, sans-serif"},
    };
    for (const auto &c : families)
        EXPECT_EQ(ComposerFont::CSSFontFamily(QString::fromUtf8(c.name)), QString::fromUtf8(c.family))
            << c.name;

    // The style is a sum of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. So 3 gives italic
    // and bold, and 12 gives both decorations in one property. In 0xFF8000 the blue byte comes
    // first, which makes the CSS colour #0080ff.
    const struct
    {
        int size, style, color; // color as 0x00BBGGRR
        // Has red in the high byte, the reverse of color. That is why color 0x0000FF and
        // windowText 0xFF0000 are the same red and no COLOR is written; in the first row both are
        // black.
        quint32 windowText;
        const char *css;
    } styles[] = {
        {10, 1, 0, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:10pt;FONT-WEIGHT:bold;"},
        {10, 0, 0x0000FF, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:10pt;COLOR:#ff0000;"},
        {12, 0, 0xFF8000, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:12pt;COLOR:#0080ff;"},
        // The colour of the window text is left to the reader's program.
        {12, 0, 0x0000FF, 0xFF0000, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:12pt;"},
        {9, 3, 0, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:9pt;FONT-STYLE:italic;FONT-WEIGHT:bold;"},
        {9, 4, 0, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:9pt;TEXT-DECORATION: underline;"},
        {9, 8, 0, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:9pt;TEXT-DECORATION:line-through;"},
        {9, 12, 0, 0, "FONT-FAMILY:arial, sans-serif;FONT-SIZE:9pt;TEXT-DECORATION:line-through underline;"},
    };
    for (const auto &c : styles) {
        const TFontSetting font{QStringLiteral("Arial"), c.size, c.style, c.color};
        EXPECT_EQ(ComposerFont::FontToCSSStyle(font, c.windowText), QString::fromUtf8(c.css)) << c.css;
    }
}

TEST(ComposeSetupTest, PercentSFilledInOrder)
{
    // The places are filled in one pass from left to right. A place without an argument becomes
    // empty and a spare argument is dropped. Replacing the first "%s" again and again would turn
    // the last case into "b|%s" instead of "%s|b".
    const struct
    {
        const char *format;
        QStringList args;
        const char *filled;
    } cases[] = {
        {"On %s at %s, %s wrote:", {"1.2.", "10:00", "Ann"}, "On 1.2. at 10:00, Ann wrote:"},
        {"%s%s", {"a", "b"}, "ab"},
        {"%s and %s", {"only"}, "only and "},
        {"no places", {"x"}, "no places"},
        // A filled value that holds "%s" is not filled again.
        {"%s|%s", {"%s", "b"}, "%s|b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FillPercentS(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.filled)) << c.format;
}

TEST_F(ComposeSetupTextsTest, QuoteHeaders)
{
    const TQuoteSource source = setupSource();
    const QString date = FormatDateTimePicture(ProgramShortDateFormat(), source.Created);
    const QString time = FormatDateTimePicture(ProgramShortTimeFormat(), source.Created);
    EXPECT_EQ(ReplyHeader(source, source.From),
              QStringLiteral("On %1 at %2, Ann <ann@example.org> wrote:").arg(date, time));
    // This is the reply header up to the sender. The placeholder functions get such a head to find
    // the quote again, so it must stay an exact beginning of what ReplyHeader writes.
    EXPECT_EQ(ReplyHeaderHead(source), QStringLiteral("On %1 at %2, ").arg(date, time));
    EXPECT_EQ(ForwardQuoteLine(), QStringLiteral("----- Original Message -----"));

    TQuoteSource sent = source;
    sent.Cc = QStringLiteral("Cy <cy@example.org>");
    // Moves the sent time away from Created, so the Date line shows which of the two was used.
    sent.Sent = source.Created + 1;
    const struct
    {
        TQuoteSource source;
        bool html;
        QString header;
    } cases[] = {
        {source, false,
         QStringLiteral(
             "----- Original Message -----\r\nFrom: Ann <ann@example.org>\r\nTo: Bob <bob@example.org>\r\n"
             "Date: %1\r\nSubject: Plans & <ideas>\r\n\r\n")
             .arg(setupWhen(source.Created))},
        // The sent time wins over the creation time; a Cc line only when there is a Cc.
        {sent, false,
         QStringLiteral(
             "----- Original Message -----\r\nFrom: Ann <ann@example.org>\r\nTo: Bob <bob@example.org>\r\n"
             "Cc: Cy <cy@example.org>\r\nDate: %1\r\nSubject: Plans & <ideas>\r\n\r\n")
             .arg(setupWhen(sent.Sent))},
        {sent, true,
         QStringLiteral(
             "----- Original Message -----<br>From: Ann &lt;<a "
             "href=\"mailto:ann@example.org\">ann@example.org"
             "</a>&gt;<br>To: Bob &lt;<a href=\"mailto:bob@example.org\">bob@example.org</a>&gt;<br>"
             "Cc: Cy &lt;<a href=\"mailto:cy@example.org\">cy@example.org</a>&gt;<br>Date: %1<br>"
             "Subject: Plans &amp; &lt;ideas&gt;<br><br>")
             .arg(setupWhen(sent.Sent))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ForwardHeader(c.source, c.html), c.header);
}

TEST(ComposeSetupTest, QuotedLines)
{
    // A line that already starts with ">" gets another one without a blank, any other line gets ">
    // ", and an empty line a bare ">". Breaks come out as CR LF even for a lone LF. The two breaks
    // at the end of the third case leave two empty lines, each quoted.
    const struct
    {
        const char *text;
        const char *quoted;
    } cases[] = {
        {"one", "> one"},
        {"one\r\ntwo", "> one\r\n> two"},
        {"one\ntwo\r\n\r\n", "> one\r\n> two\r\n>\r\n>"},
        {"> already", ">> already"},
        {">> deeper\r\nmine", ">>> deeper\r\n> mine"},
        {" indented", ">  indented"},
        {"", ">"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteLines(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
}

TEST(ComposeSetupTest, SignatureBlocks)
{
    const QString style = QStringLiteral("FONT-SIZE:10pt;");
    const QString html = SignatureBlockHTML(style, QStringLiteral("<b>Ann</b>"));
    // The comments enclose the whole block, footer included, because HTMLSignatureToPlaceholder
    // finds the signature by them and takes out everything between.
    EXPECT_EQ(html,
              QStringLiteral("<!--signature_start--><DIV style=\"FONT-SIZE:10pt;\"><br></DIV><b>Ann</b>"
                             "<DIV style=\"FONT-SIZE:10pt;\"><br><br>--<br>Mail created using QRVL Mail - "
                             "<a href=\"https://www.quorvantelix.com/\">www.quorvantelix.com</a></DIV>"
                             "<DIV style=\"FONT-SIZE:10pt;\"><br></DIV><!--signature_end-->"));
    // Without a signature of its own the block starts with the footer.
    EXPECT_TRUE(
        SignatureBlockHTML(style, QString())
            .startsWith(QStringLiteral("<!--signature_start--><DIV style=\"FONT-SIZE:10pt;\"><br><br>--")));

    const struct
    {
        const char *signature;
        const char *plain;
    } cases[] = {
        {"Ann",
         "\r\n\r\n--\r\nAnn\r\n\r\n--\r\nMail created using QRVL Mail - https://www.quorvantelix.com/\r\n"},
        // Blank lines of the signature collapse to single breaks.
        {"<p>Ann</p><p>Example Ltd</p>", "\r\n\r\n--\r\nAnn\r\nExample Ltd\r\n\r\n--\r\nMail created using "
                                         "QRVL Mail - https://www.quorvantelix.com/\r\n"},
    };
    // The HTML signature is turned into plain text first. The block opens with a blank line, and
    // the footer follows behind a second "--" line.
    for (const auto &c : cases) {
        const QString plain = SignatureBlockPlain(QString::fromUtf8(c.signature));
        EXPECT_EQ(plain, QString::fromUtf8(c.plain)) << c.signature;
    }
}

TEST(ComposeSetupTest, ReplyAddressChoice)
{
    const QString fromText = QStringLiteral("Ann <ann@example.org>");
    // Stands in for the address check that ReplyAddress calls; it rejects any text containing
    // "broken".
    const auto valid = [](const QString &Text) { return !Text.contains(QStringLiteral("broken")); };
    // The Reply-To wins only if it is valid and differs from the sender's bare address. When it is
    // the same address, the From text is used instead, which keeps the name Ann. A list of several
    // addresses is passed on whole.
    const struct
    {
        const char *replyTo;
        const char *to;
    } cases[] = {
        {"", "Ann <ann@example.org>"},
        {"ann@example.org", "Ann <ann@example.org>"},
        {"list@example.org", "list@example.org"},
        {"Team <team@example.org>, list@example.org", "Team <team@example.org>, list@example.org"},
        {"broken@", "Ann <ann@example.org>"},
        // The comparison is exact: another spelling of the address still counts as a Reply-To.
        {"ANN@example.org", "ANN@example.org"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            ReplyAddress(QString::fromUtf8(c.replyTo), QStringLiteral("ann@example.org"), fromText, valid),
            QString::fromUtf8(c.to))
            << c.replyTo;
}

TEST(ComposeSetupTest, ReplyAllRecipients)
{
    const QList<TReplyIdentity> identities = {
        {QStringLiteral("Me"), QStringLiteral("me@example.org")},
        {QStringLiteral("Me at work"), QStringLiteral("me@work.example")}};
    // Addresses are compared without regard to case, so ME and ANN in capitals are still left out.
    // Remaining To recipients are appended behind the existing Cc: Cy, then Bob. In the third case
    // name and address both match identity 1, so the mail is my own: Bob, the first recipient who
    // is not me, becomes To, Cy moves into Cc behind dee, and MyAddress changes to that identity's
    // address. A matching address under a different name leaves Identity at -1.
    const struct
    {
        const char *name;
        const char *replyTo, *to, *cc, *bcc, *me;
        const char *wantTo, *wantCc, *wantBcc;
        int identity;
        const char *wantMe;
    } cases[] = {
        {"others' mail: every other recipient into Cc, me left out", "Ann <ann@example.org>",
         "me@example.org, Bob <bob@example.org>", "Cy <cy@example.org>, ME@example.org", "", "me@example.org",
         "Ann <ann@example.org>", "Cy <cy@example.org>, Bob <bob@example.org>", "", -1, "me@example.org"},
        {"the sender also in Cc and Bcc", "Ann <ann@example.org>", "Bob <bob@example.org>", "ann@example.org",
         "ANN@EXAMPLE.ORG, dee@example.org", "me@example.org", "Ann <ann@example.org>",
         "Bob <bob@example.org>", "dee@example.org", -1, "me@example.org"},
        {"my own mail: first recipient not me becomes To", "Me at work <me@work.example>",
         "me@work.example, Bob <bob@example.org>, Cy <cy@example.org>", "dee@example.org", "",
         "me@example.org", "Bob <bob@example.org>", "dee@example.org, Cy <cy@example.org>", "", 1,
         "me@work.example"},
        {"my address under another name is not my mail", "Someone <me@work.example>", "Bob <bob@example.org>",
         "", "", "me@example.org", "Someone <me@work.example>", "Bob <bob@example.org>", "", -1,
         "me@example.org"},
    };
    for (const auto &c : cases) {
        const TReplyAllResult result = ReplyAllRecipients(
            {QString::fromUtf8(c.replyTo), QString::fromUtf8(c.to), QString::fromUtf8(c.cc),
             QString::fromUtf8(c.bcc), QString::fromUtf8(c.me), identities});
        EXPECT_EQ(result.To, QString::fromUtf8(c.wantTo)) << c.name;
        EXPECT_EQ(result.Cc, QString::fromUtf8(c.wantCc)) << c.name;
        EXPECT_EQ(result.Bcc, QString::fromUtf8(c.wantBcc)) << c.name;
        EXPECT_EQ(result.Identity, c.identity) << c.name;
        EXPECT_EQ(result.MyAddress, QString::fromUtf8(c.wantMe)) << c.name;
    }
}

TEST(ComposeSetupTest, SignatureToPlaceholderInBothKinds)
{
    const QString sig = QStringLiteral("\r\n\r\n--\r\nAnn\r\n");
    const QString head = QStringLiteral("On 1.2. at 10:00, ");
    const QString block = QStringLiteral("<!--signature_start--><div>Ann</div><!--signature_end-->");
    // Starts with its own break, so together with one break in front of it there is an empty line
    // above the header.
    const QString quote = QStringLiteral("\r\nOn 1.2. at 10:00, Ann wrote:");
    const QString htmlQuote = QStringLiteral("<div>On 1.2. at 10:00, x</div>");
    // In plain text a signature is found by its exact text; once the user has edited it, the body
    // stays as it is. Without a signature, the second break counted back from the header is
    // replaced: in "Hi, there, break, break, header" the first of the two breaks goes and the
    // other stays. With a single break the placeholder goes to the very start and nothing is
    // removed; without a header in the text it goes to the end.
    const struct
    {
        const char *name;
        bool plain;
        QString text;
        bool signs;
        QString header;
        QString out;
    } cases[] = {
        {"text: signature taken out", true, QStringLiteral("Hi") + sig + quote, true, head,
         QStringLiteral("Hi") + setupPH + quote},
        {"text: signature edited by the user, nothing changes", true,
         QStringLiteral("Hi\r\n--\r\nAnn (edited)"), true, head, QStringLiteral("Hi\r\n--\r\nAnn (edited)")},
        {"text without signature: the break above the blank line", true, QStringLiteral("\r\n") + quote,
         false, head, setupPH + quote},
        {"text without signature, typed above", true, QStringLiteral("Hi\r\nthere\r\n") + quote, false, head,
         QStringLiteral("Hi\r\nthere") + setupPH + quote},
        {"text, fewer than two breaks: at the start", true, QStringLiteral("x") + quote, false, head,
         setupPH + QStringLiteral("x") + quote},
        {"text without quote header: at the end", true, QStringLiteral("Hi"), false, QString(),
         QStringLiteral("Hi") + setupPH},
        {"text, quote header absent: at the end", true, QStringLiteral("Hi"), false, head,
         QStringLiteral("Hi") + setupPH},
        {"HTML: block taken out", false, QStringLiteral("<div>Hi</div>") + block + htmlQuote, true, head,
         QStringLiteral("<div>Hi</div>") + setupPH + htmlQuote},
        {"HTML without end comment: the break above the header", false,
         QStringLiteral("<div>Hi</div><!--signature_start--><BR>") + htmlQuote, true, head,
         QStringLiteral("<div>Hi</div><!--signature_start-->") + setupPH + htmlQuote},
        {"HTML without signature: the last break before the header", false,
         QStringLiteral("<div>a<br>b</div><br>") + htmlQuote, false, head,
         QStringLiteral("<div>a<br>b</div>") + setupPH + htmlQuote},
        {"HTML, no break before the header: at the start", false, htmlQuote, false, head,
         setupPH + htmlQuote},
        {"HTML without header: at the end", false, QStringLiteral("<div>Hi</div>"), false, head,
         QStringLiteral("<div>Hi</div>") + setupPH},
    };
    // The HTML function takes no signature text, as it looks for the comments. If the end comment
    // is gone, or there was no signature, it replaces the last line break tag before the header,
    // in either case of letters.
    for (const auto &c : cases)
        EXPECT_EQ(c.plain ? PlainSignatureToPlaceholder(c.text, c.signs, sig, c.header)
                          : HTMLSignatureToPlaceholder(c.text, c.signs, c.header),
                  c.out)
            << c.name;
}

TEST(ComposeSetupTest, PlaceholderBackToSignature)
{
    // Only the first placeholder is replaced; a second one stays in the body. Without a signature
    // but with a quote header, a break is put back, the counterpart of the one that the
    // placeholder step takes out of an unsigned body. With no header the placeholder simply
    // disappears.
    const struct
    {
        const char *name;
        QString body;
        bool plain, signs;
        QString header;
        QString out;
    } cases[] = {
        {"signature in", QStringLiteral("a") + setupPH + QStringLiteral("b") + setupPH, true, true,
         QStringLiteral("h"), QStringLiteral("aSIGb") + setupPH},
        {"no signature, plain quote: its break back", QStringLiteral("a") + setupPH + QStringLiteral("b"),
         true, false, QStringLiteral("h"), QStringLiteral("a\r\nb")},
        {"no signature, HTML quote: its break back", QStringLiteral("a") + setupPH + QStringLiteral("b"),
         false, false, QStringLiteral("h"), QStringLiteral("a<br>b")},
        {"no signature, no quote", QStringLiteral("a") + setupPH, false, false, QString(),
         QStringLiteral("a")},
        {"no placeholder", QStringLiteral("ab"), true, true, QString(), QStringLiteral("ab")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceholderToSignature(c.body, c.plain, c.signs, QStringLiteral("SIG"), c.header), c.out)
            << c.name;
}

TEST(ComposeSetupTest, SignatureSwapRoundTrips)
{
    // Between two identities, with and without signature, the quote and the text around stay.
    const QString head = QStringLiteral("On 1.2. at 10:00, ");
    // The same strings must serve for building the body and for searching it, since the plain
    // signature is matched exactly.
    const QString oldSig = SignatureBlockPlain(QStringLiteral("Old"));
    const QString newSig = SignatureBlockPlain(QStringLiteral("New"));
    const QString quote = QStringLiteral("On 1.2. at 10:00, Ann wrote:\r\n> hi");
    const TQuotedTextInput withOld{QStringLiteral("hi"), true, false,
                                   QStringLiteral("On 1.2. at 10:00, Ann wrote:"), oldSig};
    const QString start = QuotedTextBody(withOld);
    ASSERT_EQ(start, oldSig + QStringLiteral("\r\n") + quote);

    // The old signature becomes the placeholder and then a break. With the break that already
    // stood behind the signature this gives two breaks above the quote, just what QuotedTextBody
    // writes for an empty signature.
    const QString toNone =
        PlaceholderToSignature(PlainSignatureToPlaceholder(start, true, oldSig, head), true, false, {}, head);
    TQuotedTextInput none = withOld;
    none.Signature.clear();
    EXPECT_EQ(toNone, QuotedTextBody(none));

    // The way back relies on those two breaks: the first is replaced by the placeholder and then
    // by the new signature, the second stays before the quote.
    const QString toNew = PlaceholderToSignature(PlainSignatureToPlaceholder(toNone, false, {}, head), true,
                                                 true, newSig, head);
    TQuotedTextInput withNew = withOld;
    withNew.Signature = newSig;
    EXPECT_EQ(toNew, QuotedTextBody(withNew));

    const QString style = QStringLiteral("FONT-SIZE:10pt;");
    TQuotedHTMLInput html{style,
                          QStringLiteral("<p>hi</p>"),
                          {},
                          true,
                          false,
                          head + QStringLiteral("Ann wrote:"),
                          SignatureBlockHTML(style, QStringLiteral("Old"))};
    // In HTML a single line break tag stands in for the missing signature, so taking the signature
    // out and putting another in must again match freshly built bodies.
    const QString htmlStart = QuotedHTMLBody(html);
    TQuotedHTMLInput htmlNone = html;
    htmlNone.Signature.clear();
    const QString htmlToNone =
        PlaceholderToSignature(HTMLSignatureToPlaceholder(htmlStart, true, head), false, false, {}, head);
    EXPECT_EQ(htmlToNone, QuotedHTMLBody(htmlNone));
    html.Signature = SignatureBlockHTML(style, QStringLiteral("New"));
    EXPECT_EQ(PlaceholderToSignature(HTMLSignatureToPlaceholder(htmlToNone, false, head), false, true,
                                     html.Signature, head),
              QuotedHTMLBody(html));
}

TEST(ComposeSetupTest, BodiesAssembled)
{
    const QString style = QStringLiteral("FONT-SIZE:10pt;");
    const QString p = QStringLiteral("<DIV style=\"FONT-SIZE:10pt;\">");
    const QString blockquote =
        QStringLiteral("<BLOCKQUOTE style=\"PADDING-RIGHT:0px;PADDING-LEFT:5px;MARGIN-LEFT:5px;"
                       "BORDER-LEFT:#0000ff 2px solid;MARGIN-RIGHT:0px\">");
    // The order is an empty paragraph for the caret, the signature or a line break in its place,
    // the header, then the source. A reply wraps the source in a blockquote, a forward adds it as
    // it is. Without quoting, nothing follows the signature. A source that has only text is
    // escaped and set in a fixed font.
    const struct
    {
        const char *name;
        TQuotedHTMLInput input;
        QString body;
    } cases[] = {
        {"reply",
         {style, QStringLiteral("<p>q</p>"), {}, true, false, QStringLiteral("H"), QStringLiteral("S")},
         p + QStringLiteral("<br></DIV>S") + p + QStringLiteral("H</DIV>") + blockquote +
             QStringLiteral("<p>q</p></BLOCKQUOTE><br>")},
        {"forward without signature",
         {style, QStringLiteral("<p>q</p>"), {}, true, true, QStringLiteral("F"), {}},
         p + QStringLiteral("<br></DIV><br>") + p + QStringLiteral("F</DIV><p>q</p>")},
        {"don't quote: paragraph and signature only",
         {style, QStringLiteral("<p>q</p>"), {}, false, false, QStringLiteral("H"), QStringLiteral("S")},
         p + QStringLiteral("<br></DIV>S")},
        {"text-only source in a fixed font",
         {style, {}, QStringLiteral("a<b"), true, true, QStringLiteral("F"), {}},
         p + QStringLiteral("<br></DIV><br>") + p +
             QStringLiteral("F</DIV><DIV style=\"FONT-SIZE:small;FONT-FAMILY:courier new, sans-serif\">a&lt;b"
                            "</DIV>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuotedHTMLBody(c.input), c.body) << c.name;

    // The flag tells whether the text is HTML already: false escapes it, true inserts it
    // unchanged.
    EXPECT_EQ(NewMessageHTML(style, QStringLiteral("a<b"), false, QStringLiteral("S")),
              p + QStringLiteral("a&lt;b</DIV>S"));
    EXPECT_EQ(NewMessageHTML(style, QStringLiteral("<i>x</i>"), true, {}),
              p + QStringLiteral("<i>x</i></DIV>"));
    // An empty new message: one empty line for the caret, nothing invisible in it.
    EXPECT_EQ(NewMessageHTML(style, QString(), false, {}), p + QStringLiteral("<br></DIV>"));

    // The signature is followed by one break, and a missing signature counts as a break itself,
    // hence the two breaks at the start. The reply header gets a break added behind it, while the
    // forward header F brings its own and the text follows directly, without ">" marks.
    const struct
    {
        const char *name;
        TQuotedTextInput input;
        const char *body;
    } texts[] = {
        {"reply with signature",
         {QStringLiteral("a\r\nb"), true, false, QStringLiteral("H"), QStringLiteral("S")},
         "S\r\nH\r\n> a\r\n> b"},
        {"forward", {QStringLiteral("a"), true, true, QStringLiteral("F\r\n"), {}}, "\r\n\r\nF\r\na"},
        {"don't quote", {QStringLiteral("a"), false, false, QStringLiteral("H"), {}}, "\r\n\r\n"},
    };
    for (const auto &c : texts)
        EXPECT_EQ(QuotedTextBody(c.input), QString::fromUtf8(c.body)) << c.name;
}

TEST(ComposeSetupTest, BodySplitAndDocument)
{
    // The body ends at the last closing tag, so an earlier one stays inside, and a tag such as
    // bodyguard is not taken for the body. Tags keep their attributes and case. Bare HTML gets a
    // standard prefix and suffix.
    const struct
    {
        const char *html;
        const char *prefix, *inner, *suffix;
    } cases[] = {
        {"<html><body style=\"x\"><p>a</p></body></html>", "<html><body style=\"x\">", "<p>a</p>",
         "</body></html>"},
        {"<HTML><BODY>a</body>b</BODY></HTML>", "<HTML><BODY>", "a</body>b", "</BODY></HTML>"},
        {"<p>bare</p>", "<html><body>", "<p>bare</p>", "</body></html>"},
        {"<body><bodyguard>x</bodyguard></body>", "<body>", "<bodyguard>x</bodyguard>", "</body>"},
    };
    for (const auto &c : cases) {
        const THTMLBodyParts parts = SplitHTMLBody(QString::fromUtf8(c.html));
        EXPECT_EQ(parts.Prefix, QString::fromUtf8(c.prefix)) << c.html;
        EXPECT_EQ(parts.Inner, QString::fromUtf8(c.inner)) << c.html;
        EXPECT_EQ(parts.Suffix, QString::fromUtf8(c.suffix)) << c.html;
    }
    // The quotes in the style have to be escaped, or the first one would end the attribute early.
    const QString document = HTMLDocument(QStringLiteral("<p>a</p>"), QStringLiteral("FONT-FAMILY:\"x\";"));
    EXPECT_EQ(SplitHTMLBody(document).Inner, QStringLiteral("<p>a</p>"));
    EXPECT_TRUE(document.contains(QStringLiteral("style=\"FONT-FAMILY:&quot;x&quot;;\"")));
}

TEST(ComposeSetupTest, SignatureCommentsSurviveAsMarks)
{
    const QString block = SignatureBlockHTML(QStringLiteral("FONT-SIZE:10pt;"), QStringLiteral("<b>Ann</b>"));
    const QString body = QStringLiteral("<div>Hi</div>") + block + QStringLiteral("<div>more</div>");
    // The marks must hold enough to restore both comments exactly, because later signature changes
    // depend on finding them.
    const QString marked = SignatureCommentsToMarks(body);
    EXPECT_FALSE(marked.contains(QStringLiteral("<!--")));
    EXPECT_EQ(SignatureMarksToComments(marked), body);
    // Only the signature's comments turn into marks.
    EXPECT_EQ(SignatureCommentsToMarks(QStringLiteral("<!--other-->")), QStringLiteral("<!--other-->"));
}
