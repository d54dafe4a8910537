// The lines of plain documents laid out only as far as their boxes show must be the lines the
// document's own layout makes: the same breaks, positions, widths and heights, for wide and narrow
// boxes, fonts and sizes, margins, indents and alignments; laid out part-way, the same first lines.

#include "reports/engine/document_lines.h"
#include "reports/engine/prepared_pages.h"
#include "tests/reports/engine/page_pixels.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <limits>
#include <memory>
#include <vector>

namespace {

using qrvltest::differingPixels;
using qrvltest::inkPixels;

struct LinesCase
{
    const char *name;
    const char *html;
    double margin;
    double indent;
    bool noWrap = false; // the document's own option: lines are not broken
};

// clang-format off
const LinesCase kLinesCases[] = {
    {"an event cell", "17:00:00\u201318:00:00 <b>Meeting 6538 room 12</b><br><i>bring the notes</i>", 4, 0},
    {"no margin", "<b>18:00 - 19:00 Meeting 12</b><br>(Room 4)<br><i>bring the notes</i>", 0, 0},
    {"odd margin", "<p>first paragraph of some length to wrap</p><p>second one</p>", 2.6, 0},
    {"centred and right", "<p align=center>Centred title words</p><p align=right>right side words</p>", 4, 0},
    {"justified", "<p align=justify>justified text of several words in a row to fill lines</p>", 4, 0},
    {"first-line indent", "<p>indented first line and more words</p><p>another one here</p>", 0, 12},
    {"paragraph side margins", "<p style=\"margin-left:7px; margin-right:5px\">side margins around these words</p>",
     0, 0},
    {"sizes and runs", "<span style=\"font-size:14pt\">big</span> small <span style=\"font-size:6pt\">tiny "
     "words</span> and a verylongwordthatcannotbreak here", 4, 0},
    {"empty paragraphs", "<p>one</p><p></p><p>three</p>", 4, 0},
    {"no wrap", "<p style=\"white-space:pre\">a line that does not wrap at all here</p>", 0, 0},
    {"spaces", "a  b   c    d\u00a0\u00a0e words", 4, 0},
    {"lines not broken", "10:00 <b>Meeting 12 room 4</b><br>second line here", 0, 0, true},
};
const double kLinesWidths[] = {1, 3, 7.5, 12, 17.3, 24, 40, 61.9, 95, 180, 400};
const double kLinesSizes[] = {7, 8.3, 9, 11.5, 13.1};
// clang-format on

std::unique_ptr<QTextDocument> linesDocument(const LinesCase &c, double size, bool unhinted = false)
{
    auto document = std::make_unique<QTextDocument>();
    // Unhinted, a font's lines may be of fractional heights.
    QFont font(unhinted ? QStringLiteral("Carlito") : QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    if (unhinted)
        font.setHintingPreference(QFont::PreferNoHinting);
    document->setDefaultFont(font);
    document->setDocumentMargin(c.margin);
    document->setHtml(QString::fromUtf8(c.html));
    if (c.noWrap) {
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        document->setDefaultTextOption(option);
    }
    // Paragraphs of HTML come with space above and below, which the lines laid out here do not take.
    QTextCursor cursor(document.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setTopMargin(0);
    format.setBottomMargin(0);
    if (c.indent > 0)
        format.setTextIndent(c.indent);
    cursor.mergeBlockFormat(format);
    return document;
}

// As the engine lays a document out by the document's layout.
void layOutWhole(QTextDocument &document, double width)
{
    document.setPageSize(QSizeF(0, 0));
    document.documentLayout()->setPaintDevice(ReportMeasureDevice());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    document.setTextWidth(std::max(1.0, width));
}

struct LaidLine
{
    int start, length;
    QRectF rect;
    double natural;
    bool operator==(const LaidLine &o) const
    {
        return start == o.start && length == o.length && rect == o.rect && natural == o.natural;
    }
};

// Every line of the document where it stands in the document, in reading order.
std::vector<LaidLine> laidLines(QTextDocument &document, QPointF frame)
{
    std::vector<LaidLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back({block.position() + line.textStart(), line.textLength(),
                             line.rect().translated(frame + layout->position()), line.naturalTextWidth()});
        }
    }
    return lines;
}

std::string describe(const std::vector<LaidLine> &lines)
{
    std::string out;
    for (const LaidLine &l : lines)
        out += QStringLiteral("[%1+%2 at %3,%4 %5x%6 n%7] ")
                   .arg(l.start)
                   .arg(l.length)
                   .arg(l.rect.x())
                   .arg(l.rect.y())
                   .arg(l.rect.width())
                   .arg(l.rect.height())
                   .arg(l.natural)
                   .toStdString();
    return out;
}

TEST(DocumentLinesTest, AllLinesAsTheDocumentLayoutMakesThem)
{
    for (const LinesCase &c : kLinesCases)
        for (double size : kLinesSizes)
            for (double width : kLinesWidths)
                for (bool unhinted : {false, true}) {
                    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size) + "pt, width " +
                                 std::to_string(width) + (unhinted ? " unhinted" : ""));
                    auto reference = linesDocument(c, size, unhinted);
                    ASSERT_TRUE(DocumentLinesFit(*reference));
                    layOutWhole(*reference, width);
                    const QPointF frame =
                        reference->documentLayout()->frameBoundingRect(reference->rootFrame()).topLeft();
                    const std::vector<LaidLine> expected = laidLines(*reference, frame);

                    auto document = linesDocument(c, size, unhinted);
                    auto state = LayOutDocumentLines(*document, width, std::numeric_limits<double>::max());
                    EXPECT_TRUE(state->Complete);
                    const std::vector<LaidLine> got = laidLines(*document, QPointF());
                    EXPECT_TRUE(got == expected)
                        << "expected " << describe(expected) << "\ngot " << describe(got);
                }
}

TEST(DocumentLinesTest, PartWayLaysOutTheFirstLinesOnlyAndMoreOnDemand)
{
    const LinesCase &cell = kLinesCases[0];
    auto reference = linesDocument(cell, 9);
    layOutWhole(*reference, 12);
    const std::vector<LaidLine> all = laidLines(*reference, QPointF());
    ASSERT_GT(all.size(), 8u);

    struct Step
    {
        double bottom;
        bool complete;
    };
    const Step steps[] = {{0, false},
                          {25, false},
                          {all[6].rect.top() - 0.5, false},
                          {all[6].rect.top(), false},
                          {all.back().rect.top(), true},
                          {1e9, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.bottom);
        auto document = linesDocument(cell, 9);
        auto state = LayOutDocumentLines(*document, 12, step.bottom);
        const std::vector<LaidLine> got = laidLines(*document, QPointF());
        // Every line starting above the bottom, and no line starting further down than the one
        // that crosses it.
        size_t wanted = 0;
        while (wanted < all.size() && all[wanted].rect.top() <= step.bottom)
            ++wanted;
        ASSERT_GE(got.size(), wanted);
        EXPECT_LE(got.size(), wanted + 1);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
        EXPECT_EQ(state->Complete, step.complete);

        // Asked for further down (a box that grew), the lines reach there, the same lines.
        EnsureDocumentLines(*document, *state, 1e9);
        EXPECT_TRUE(laidLines(*document, QPointF()) == all);
        EXPECT_TRUE(state->Complete);
    }

    // Lines dropped by a change to the document are laid out again when drawn: a change to the
    // first paragraph and one to the last, the document laid out whole and part-way.
    const LinesCase &paragraphs = kLinesCases[2];
    auto whole = linesDocument(paragraphs, 9);
    layOutWhole(*whole, 12);
    const std::vector<LaidLine> wholeLines = laidLines(*whole, QPointF());
    for (bool last : {false, true})
        for (double bottom : {1e9, 60.0}) {
            SCOPED_TRACE(std::string(last ? "last" : "first") + " paragraph, bottom " +
                         std::to_string(bottom));
            auto document = linesDocument(paragraphs, 9);
            auto state = LayOutDocumentLines(*document, 12, bottom);
            ASSERT_EQ(document->blockCount(), 2);
            const QTextBlock changed = last ? document->lastBlock() : document->begin();
            if (bottom < 1e9 && last)
                ASSERT_EQ(changed.layout()->lineCount(), 0) << "the last paragraph lies below the box";
            QTextCursor cursor(changed);
            cursor.insertText(QStringLiteral("x"));
            cursor.deletePreviousChar();
            EnsureDocumentLines(*document, *state, bottom);
            const std::vector<LaidLine> got = laidLines(*document, QPointF());
            ASSERT_FALSE(got.empty());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), wholeLines.begin()));
            EnsureDocumentLines(*document, *state, 1e9);
            EXPECT_TRUE(laidLines(*document, QPointF()) == wholeLines);
        }
}

TEST(DocumentLinesTest, OnlyPlainParagraphsLeftToRightFit)
{
    const struct
    {
        const char *html;
        bool fits;
    } cases[] = {
        {"plain <b>words</b><br>more", true},
        {"<ul><li>one</li></ul>", false},
        {"<table><tr><td>a</td></tr></table>", false},
        {"<p style=\"background-color:#ffff00\">marked</p>", false},
        {"<p dir=rtl>\u05e9\u05dc\u05d5\u05dd</p>", false},
        {"<p style=\"margin-top:6px\">spaced</p>", false},
        {"<p style=\"line-height:150%\">tall</p>", false},
        {"<hr>", false},
        {"<p style=\"-qt-block-indent:1\">indented</p>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        QTextDocument document;
        document.setHtml(QString::fromUtf8(c.html));
        EXPECT_EQ(DocumentLinesFit(document), c.fits);
    }
}

// Drawn, a document laid out part-way gives the pixels of the document laid out whole, in boxes
// that cut it at the bottom, split across pages and grown after the lay-out.
TEST(DocumentLinesTest, DrawnAsTheWholeLayoutDraws)
{
    const struct
    {
        const char *name;
        QRectF rect;
        double laidFor; // the height the lines were laid out for
        double offset;
    } boxes[] = {{"cut at the bottom", {10, 10, 16, 27}, 27, 0},
                 {"second part of a split", {10, 10, 16, 40}, 60, 20},
                 {"grown after the lay-out", {10, 10, 16, 90}, 20, 0},
                 {"wide", {10, 10, 200, 30}, 30, 0}};
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.name);
        TPreparedItem whole;
        whole.Kind = TObjectKind::RichText;
        whole.Rect = box.rect;
        whole.GapX = 2;
        whole.DocumentOffset = box.offset;
        whole.Document = linesDocument(kLinesCases[0], 9);
        layOutWhole(*whole.Document, box.rect.width() - 4);

        TPreparedItem part = whole;
        part.Document = linesDocument(kLinesCases[0], 9);
        part.DocumentLines = LayOutDocumentLines(*part.Document, box.rect.width() - 4, box.laidFor);

        const auto draw = [](const TPreparedItem &item) {
            QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            TPreparedPage page;
            page.Items.push_back(item);
            RenderPreparedPage(painter, page, 1);
            return image;
        };
        const QImage expected = draw(whole);
        EXPECT_GT(inkPixels(expected, 128), 20);
        EXPECT_EQ(differingPixels(draw(part), expected), 0);
    }
}

} // namespace
