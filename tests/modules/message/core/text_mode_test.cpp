/*
 * Pins both directions of switching a message between HTML and plain text. RenderedTextToPlain
 * makes a plain body from rendered text, and PlainToHTMLBody builds HTML from a plain body. Both
 * are told whether the message is signed and what the quote header is, and these two steer the
 * breaks around the signature placeholder. One direction puts the header on its own line after the
 * placeholder and the other takes that break out again, so their expectations belong together.
 */
#include "modules/message/core/text_mode.h"

#include "modules/message/core/compose_setup.h"

#include <gtest/gtest.h>

using namespace TextMode;

namespace {

// Taken from ComposeSetup and not spelled out, so the cases follow a change of the placeholder.
const QString modePH = QString(ComposeSetup::SignaturePlaceholder);
const QString modeHead = QStringLiteral("On 1.2. at 10:00, ");
// Standing between two line feeds it keeps them from counting as a pair when breaks collapse.
const QChar modeZW(0x200B);

TEST(TextModeTest, RenderedTextBecomesThePlainBody)
{
    // Each pair of adjacent breaks becomes one and an odd one stays: five are 2 + 2 + 1 and give
    // three, four give two. Zero-width spaces must go only after this step. In "a", ZW, LF, ZW,
    // LF, ZW, LF, "b" they hold three single breaks apart and all three survive; removed first,
    // they would leave three adjacent breaks, which collapse to two.
    const struct
    {
        const char *name;
        QString rendered;
        // Switches the placeholder rules on. The first placeholder then loses the break before it,
        // while the second one in the same row keeps its own.
        bool signs;
        // Empty turns the header rules off. Otherwise three breaks left right above the header are
        // cut to two, so five rendered ones go to three and then two, while a gap elsewhere keeps
        // its three.
        QString header;
        QString out;
    } cases[] = {
        {"line feeds become CR LF", QStringLiteral("a\nb"), false, {}, QStringLiteral("a\r\nb")},
        {"a blank line between paragraphs goes",
         QStringLiteral("a\n\nb"),
         false,
         {},
         QStringLiteral("a\r\nb")},
        {"CR LF as given counts alike", QStringLiteral("a\r\n\r\nb"), false, {}, QStringLiteral("a\r\nb")},
        // Two empty line paragraphs (a break each) between two others render as five breaks.
        {"five breaks become three",
         QStringLiteral("a\n\n\n\n\nb"),
         false,
         {},
         QStringLiteral("a\r\n\r\n\r\nb")},
        {"four breaks become two", QStringLiteral("a\n\n\n\nb"), false, {}, QStringLiteral("a\r\n\r\nb")},
        // Paragraphs with margins render a blank line around them, and empty ones nothing more.
        {"two empty paragraphs become one break",
         QStringLiteral("a\n\nb"),
         false,
         {},
         QStringLiteral("a\r\nb")},
        {"the composer's empty paragraphs stay empty lines",
         QStringLiteral("a") + modeZW + QStringLiteral("\n") + modeZW + QStringLiteral("\n") + modeZW +
             QStringLiteral("\nb"),
         false,
         {},
         QStringLiteral("a\r\n\r\n\r\nb")},
        {"zero-width spaces go after the breaks collapsed",
         QStringLiteral("a") + modeZW + QStringLiteral("\n") + modeZW + QStringLiteral("\nb") + modeZW,
         false,
         {},
         QStringLiteral("a\r\n\r\nb")},
        {"three breaks above the quote header become two", QStringLiteral("a\n\n\n\n\n") + modeHead + u'x',
         false, modeHead, QStringLiteral("a\r\n\r\n") + modeHead + u'x'},
        {"only right above the header", QStringLiteral("a\n\n\n\n\nb\n\n\n\n\n") + modeHead, false, modeHead,
         QStringLiteral("a\r\n\r\n\r\nb\r\n\r\n") + modeHead},
        {"without a header three breaks stay",
         QStringLiteral("a\n\n\n\n\n") + modeHead,
         false,
         {},
         QStringLiteral("a\r\n\r\n\r\n") + modeHead},
        {"signing: the break before the placeholder goes",
         modeZW + QStringLiteral("\n") + modePH + QStringLiteral("\nx\n") + modePH,
         true,
         {},
         modePH + QStringLiteral("\r\nx\r\n") + modePH},
        {"not signing: no placeholder rules", QStringLiteral("a\n") + modePH + modeHead, false, modeHead,
         QStringLiteral("a\r\n") + modePH + modeHead},
        {"signing: the header gets its own line",
         QStringLiteral("\n") + modePH + modeHead + QStringLiteral("x"), true, modeHead,
         modePH + QStringLiteral("\r\n") + modeHead + QStringLiteral("x")},
        {"signing: a header on its line stays",
         QStringLiteral("\n") + modePH + QStringLiteral("\n") + modeHead, true, modeHead,
         modePH + QStringLiteral("\r\n") + modeHead},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RenderedTextToPlain(c.rendered, c.signs, c.header), c.out) << c.name;
}

TEST(TextModeTest, PlainTextBecomesTheHTMLBody)
{
    // Goes into the style attribute of the first DIV as it stands.
    const QString style = QStringLiteral("FONT-SIZE:10pt;FONT-FAMILY:Arial;");
    const QString open = QStringLiteral("<DIV style=\"") + style + QStringLiteral("\">");
    // When signing, the styled paragraph is closed before the placeholder, so the signature does
    // not end up inside it. Text before the placeholder fills that paragraph, or a <br> if there
    // is none, and whatever follows goes into a second DIV without a style. The break between
    // placeholder and quote header is dropped, with blanks before it; without a header it stays as
    // <br>.
    const struct
    {
        const char *name;
        QString text;
        bool signs;
        QString header;
        QString out;
    } cases[] = {
        {"not signing: one paragraph ended as the composer ends them",
         QStringLiteral("Hi\r\nthere"),
         false,
         {},
         open + QStringLiteral("Hi<br>there</DIV>")},
        {"an empty text keeps an empty line", QString(), false, {}, open + QStringLiteral("<br></DIV>")},
        {"markup is escaped",
         QStringLiteral("a <b> & c"),
         false,
         {},
         open + QStringLiteral("a &lt;b&gt; &amp; c</DIV>")},
        {"signing: the placeholder after the text gets out of the paragraph",
         QStringLiteral("Hi") + modePH,
         true,
         {},
         open + QStringLiteral("Hi</DIV>") + modePH},
        {"signing above a quote: the header follows the placeholder",
         modePH + QStringLiteral("\r\n") + modeHead + QStringLiteral("Ann:\r\n>q"), true, modeHead,
         open + QStringLiteral("<br></DIV><DIV>") + modePH + modeHead +
             QStringLiteral("Ann:<br>&gt;q</DIV>")},
        {"a blank before the break goes too", modePH + QStringLiteral(" \r\n") + modeHead, true, modeHead,
         open + QStringLiteral("<br></DIV><DIV>") + modePH + modeHead + QStringLiteral("</DIV>")},
        {"without a quote header the break stays",
         modePH + QStringLiteral("\r\nx"),
         true,
         {},
         open + QStringLiteral("<br></DIV><DIV>") + modePH + QStringLiteral("<br>x</DIV>")},
        {"signing, signature edited away: the text alone",
         QStringLiteral("Hi"),
         true,
         {},
         open + QStringLiteral("Hi</DIV>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlainToHTMLBody(style, c.text, c.signs, c.header), c.out) << c.name;
}

TEST(TextModeTest, AddressesBecomeLinks)
{
    // The link ends at the blank, and its "&" must be escaped both in the href and in the visible
    // text. An empty style still leaves the attribute in place.
    EXPECT_EQ(PlainToHTMLBody(QString(), QStringLiteral("see https://example.com/a?b=1&c=2 now"), false, {}),
              QStringLiteral("<DIV style=\"\">see <a href=\"https://example.com/a?b=1&amp;c=2\">"
                             "https://example.com/a?b=1&amp;c=2</a> now</DIV>"));
}

} // namespace
