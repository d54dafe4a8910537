// The documents of the reports' rich-text cells: a text of a simple shape, filled into the copy of
// its shape's document, must print exactly as the RTF round trip prints it (formats of every
// character, blocks, the document's own settings, the laid-out size and the drawn pixels); texts of
// any other form must take the round trip.

#include "reports/engine/prepared_pages.h"
#include "reports/printed_rich_text.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <vector>

namespace {

// One cell text and whether SplitSimpleReportHtml should accept it.
struct RichTextCase
{
    const char *html;
    bool simple; // takes the shape's document
};

// The refused forms include doubled spaces, tabs, line breaks, entities such as &nbsp; and tags
// with attributes. The text holding U+E001 is refused too, as the splitter uses such characters as
// its own marks for the runs.
const RichTextCase kRichTextCases[] = {
    {"10:00\u201310:30 <b>Meeting 12 room 3<br></b>", true},
    {"<b>Meeting 12 room 3<br></b>", true},
    {"<b>Lunch<br></b>(Caf\u00e9 &amp; Bar &lt;2&gt;)<br>Bring the &quot;slides&quot; it&#39;s due", true},
    {"<center><b>Holiday in the mountains, a long title that wraps over lines<br></b></center>", true},
    {"<!--done--><!--dontstrike--><b>Done task<br></b><i>notes in italics</i>", true},
    {"<!--done--><b>Struck through<br></b>and its notes", true},
    {"<!--overdue--><b>Late<br></b>", true},
    {"9:00 <b>\u00dcbung \u2192 \u2713 \u65e5\u672c<br></b>", true},
    {" a <b>b</b> c ", true},
    {"<b>x</b> <i>y</i>", true},
    {"plain text only", true},
    {"", true},
    {"two  spaces", false},
    {"<p>a paragraph</p>", false},
    {"a&nbsp;b", false},
    {"tab\there", false},
    {"<b>x</b><span style=\"color:red\">red</span>", false},
    {"<a href=\"https://example.com\">link</a>", false},
    {"stand-in \ue001 inside", false},
    {"line\nbreak", false},
};

// Every character's format with its block's formats, as one list to compare.
std::vector<QTextFormat> richFormatsOf(const QTextDocument &document)
{
    // Formats go in per character and not per fragment, so two documents compare equal even if
    // they cut the same formatting into different fragments. A block of three characters gives
    // five entries: its block format, its character format and three more.
    std::vector<QTextFormat> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        out.push_back(block.blockFormat());
        out.push_back(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (int i = 0; i < it.fragment().length(); ++i)
                out.push_back(it.fragment().charFormat());
    }
    return out;
}

// Lays the document out at the given width and draws it. The document keeps that width afterwards,
// which the size comparison in the test relies on.
QImage richDrawn(QTextDocument &document, double width)
{
    // The device and the width come before the size is read below, since both change the layout
    // and so the image's height.
    document.documentLayout()->setPaintDevice(ReportMeasureDevice());
    document.setTextWidth(width);
    QImage image(int(width) + 2, int(document.size().height()) + 2, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; without the fill two equal drawings could differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    // Painting ends before the image is handed out.
    painter.end();
    return image;
}

// Runs each text through the cached path and through ThroughRtf and compares the two documents
// from contents to pixels. Texts of other forms are compared as well, so the results must agree
// whichever way Document takes.
TEST(PrintedRichText, SimpleShapesPrintAsTheRoundTripDoes)
{
    for (const char *font : {"DejaVu Sans", ""})
        for (int size : {8, 9, 0}) {
            // One cache for each pair of font and size, declared outside the pass loop: inside it,
            // the second pass would start empty again and never meet a known shape.
            TPrintedRichTexts texts;
            // Twice through the same cache: the second time every shape is known.
            for (int pass = 0; pass < 2; ++pass)
                for (const RichTextCase &c : kRichTextCases) {
                    const QString html = QString::fromUtf8(c.html);
                    SCOPED_TRACE(html.toStdString() + " / " + font + " " + std::to_string(size));
                    QString skeleton;
                    std::vector<QString> runs;
                    EXPECT_EQ(SplitSimpleReportHtml(html, skeleton, runs), c.simple);
                    const auto fast = texts.Document(html, QString::fromUtf8(font), size);
                    const auto slow = TPrintedRichTexts::ThroughRtf(html, QString::fromUtf8(font), size);
                    // Either both give a document or neither does. The assertion ends the test on
                    // a mismatch, as the lines below dereference both.
                    ASSERT_EQ(fast == nullptr, slow == nullptr);
                    if (!slow)
                        continue;
                    EXPECT_EQ(fast->toPlainText(), slow->toPlainText());
                    EXPECT_EQ(fast->blockCount(), slow->blockCount());
                    EXPECT_TRUE(richFormatsOf(*fast) == richFormatsOf(*slow));
                    EXPECT_EQ(fast->toHtml(), slow->toHtml());
                    EXPECT_EQ(fast->defaultFont(), slow->defaultFont());
                    EXPECT_EQ(fast->documentMargin(), slow->documentMargin());
                    EXPECT_EQ(fast->defaultStyleSheet(), slow->defaultStyleSheet());
                    EXPECT_TRUE(fast->rootFrame()->frameFormat() == slow->rootFrame()->frameFormat());
                    // The narrow width makes the longer texts wrap, so line breaking is compared
                    // as well as the formats.
                    for (double width : {60.0, 300.0}) {
                        const QImage a = richDrawn(*fast, width), b = richDrawn(*slow, width);
                        // Both sizes are those of the width just drawn, since richDrawn has set it
                        // on each document.
                        EXPECT_EQ(fast->size(), slow->size()) << width;
                        EXPECT_TRUE(a == b) << width;
                    }
                }
        }
}

TEST(PrintedRichText, RunsAreTheTextsAsPrinted)
{
    QString skeleton;
    std::vector<QString> runs;
    ASSERT_TRUE(
        SplitSimpleReportHtml(QStringLiteral("9:00 <b>A &amp; B<br></b>(R&lt;1&gt;)"), skeleton, runs));
    // Each run is replaced by a character counted up from U+E000, while the tags and the space
    // before the bold part stay in the skeleton. Texts that differ only in their words therefore
    // share one skeleton.
    EXPECT_EQ(skeleton, QStringLiteral("\ue000 <b>\ue001<br></b>\ue002"));
    // The runs come back with entities decoded: "A &amp; B" becomes "A & B".
    EXPECT_EQ(runs, (std::vector<QString>{QStringLiteral("9:00"), QStringLiteral("A & B"),
                                          QStringLiteral("(R<1>)")}));
    // Refused, although &amp;, &lt;, &gt;, &quot; and &#39; are accepted in the table above.
    EXPECT_FALSE(SplitSimpleReportHtml(QStringLiteral("a &copy; b"), skeleton, runs));
    // Two spaces at the end are refused; the single one in " a <b>b</b> c " is accepted.
    EXPECT_FALSE(SplitSimpleReportHtml(QStringLiteral("<b>x</b>  "), skeleton, runs));
}

} // namespace
