// Documents of plain paragraphs are drawn line by line where they stand instead of through the
// document's own drawing, translated and clipped; frames of four solid sides are one rectangle.
// Both must print what they printed before: the same pixels for every kind of document (and the old
// drawing for documents that are more than paragraphs), the same lines for every frame.

#include "reports/engine/prepared_pages.h"
#include "tests/reports/engine/page_pixels.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace {

struct DocumentCase
{
    const char *name;
    const char *html;
    QRectF rect;
    double offset; // the part printed on an earlier page
    double margin; // the document's own margin
    double indent; // first-line indent of every paragraph
};

// clang-format off
const DocumentCase kDocumentCases[] = {
    {"one line", "Meeting 1826 room 36", {10, 10, 300, 30}, 0, 4, 0},
    {"runs in a narrow box", "<b>18:00 - 19:00 Meeting 12</b><br>(Room 4)<br><i>bring the notes</i>",
     {10, 10, 24, 260}, 0, 4, 0},
    {"cut at the bottom", "<b>18:00 - 19:00 Meeting 12</b><br>(Room 4)<br><i>bring the notes</i>",
     {10, 10, 24, 27}, 0, 4, 0},
    {"cut at the right", "<p style=\"white-space:pre\">a line that does not wrap at all here</p>",
     {10, 10, 60, 40}, 0, 0, 0},
    {"paragraphs and colours", "<p align=center>Centred title</p><p>second <span style=\"color:#c00000\">red"
     "</span> <s>done</s> <u>under</u></p>", {10, 10, 180, 80}, 0, 4, 0},
    {"continued from a page before", "<p>first paragraph of some length to wrap</p><p>second one</p>",
     {10, 10, 70, 50}, 23, 4, 0},
    {"indented paragraphs", "<p>indented first line and more words</p><p>another one here</p>",
     {10, 10, 120, 90}, 0, 0, 12},
    {"right to left", "<p dir=rtl>\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd</p>",
     {10, 10, 120, 30}, 0, 4, 0},
    // More than paragraphs: these keep the document's own drawing (the bullets, the cell borders and
    // the background would be lost by lines alone).
    {"list", "<ul><li>one</li><li>two</li></ul>", {10, 10, 150, 60}, 0, 4, 0},
    {"table", "<table border=1 cellspacing=0><tr><td>a</td><td>b</td></tr></table>", {10, 10, 150, 60}, 0, 4, 0},
    {"background", "<p style=\"background-color:#ffff00\">marked</p>", {10, 10, 150, 40}, 0, 4, 0},
};
// clang-format on

// The document as the engine hands it to the pages: laid out on the measuring device at the
// box's inner width.
TPreparedItem documentItem(const DocumentCase &c)
{
    auto document = std::make_shared<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    document->setDocumentMargin(c.margin);
    document->setHtml(QString::fromUtf8(c.html));
    if (c.indent > 0) {
        QTextCursor cursor(document.get());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setTextIndent(c.indent);
        cursor.mergeBlockFormat(format);
    }
    TPreparedItem item;
    item.Kind = TObjectKind::RichText;
    item.Rect = c.rect;
    item.GapX = 2;
    item.GapY = 1;
    item.FontColor = QColor(20, 40, 160);
    item.DocumentOffset = c.offset;
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout()->setPaintDevice(ReportMeasureDevice());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    document->setTextWidth(c.rect.width() - 2 * item.GapX);
    item.Document = std::move(document);
    return item;
}

// What every document was drawn with before: the document's drawing, translated into the box
// and clipped to it.
void drawDocumentAsBefore(QPainter &p, const TPreparedItem &item, double scale)
{
    p.save();
    qrvltest::scaleSmoothly(p, scale);
    const QRectF inner = item.Rect.adjusted(item.GapX, item.GapY, -item.GapX, -item.GapY);
    p.translate(inner.left(), inner.top() - item.DocumentOffset);
    const QRectF clip(0, item.DocumentOffset, inner.width() + item.GapX, inner.height());
    p.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, item.FontColor);
    item.Document->documentLayout()->draw(&p, context);
    p.restore();
}

TEST(ReportDocuments, PlainDocumentsDrawThePixelsTheDocumentDrew)
{
    for (const DocumentCase &c : kDocumentCases) {
        SCOPED_TRACE(c.name);
        TPreparedPage page;
        page.Items.push_back(documentItem(c));
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            const auto [now, before] = qrvltest::drawnBothWays(
                page, scale, QSize(int(340 * scale), int(300 * scale)),
                [&](QPainter &p) { drawDocumentAsBefore(p, page.Items.front(), scale); });
            EXPECT_GT(qrvltest::inkPixels(before, 200), 20);
            EXPECT_EQ(qrvltest::differingPixels(now, before), 0);
        }
    }
}

TEST(ReportDocuments, PdfPagesMatchTheDocumentsDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPreparedPage page;
    double y = 0;
    for (const DocumentCase &c : kDocumentCases) {
        TPreparedItem item = documentItem(c);
        item.Rect.translate(0, y);
        y += c.rect.height() + 10;
        page.Items.push_back(item);
    }
    page.PaperSize =
        QPageSize(QSizeF(340 / ReportUnitsPerMm, (y + 20) / ReportUnitsPerMm), QPageSize::Millimeter);
    const QString now = dir.filePath(QStringLiteral("now.pdf"));
    ASSERT_TRUE(ExportPreparedPagesToPdf({page}, now));
    const QString before = dir.filePath(QStringLiteral("before.pdf"));
    ASSERT_TRUE(qrvltest::writePdfAsBefore(before, page.Layout(), 1, [&](QPainter &p, double scale) {
        for (const TPreparedItem &item : page.Items)
            drawDocumentAsBefore(p, item, scale);
    }));
    const QStringList at110{QStringLiteral("-r"), QStringLiteral("110")};
    const QImage a = qrvltest::rasterisedPdfPage(now, dir.filePath(QStringLiteral("now")), at110);
    const QImage b = qrvltest::rasterisedPdfPage(before, dir.filePath(QStringLiteral("before")), at110);
    ASSERT_FALSE(a.isNull());
    EXPECT_GT(qrvltest::inkPixels(b, 200), 500);
    EXPECT_EQ(qrvltest::differingPixels(a, b), 0);
}

// The frames as they were drawn before: each side a line of its own with square ends.
void drawFrameSidesAsBefore(QPainter &p, const QRectF &r, const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCosmetic(false);
    p.setPen(pen);
    p.drawLine(QLineF(r.topLeft(), r.bottomLeft()));
    p.drawLine(QLineF(r.topLeft(), r.topRight()));
    p.drawLine(QLineF(r.topRight(), r.bottomRight()));
    p.drawLine(QLineF(r.bottomLeft(), r.bottomRight()));
}

// Four pixels to the report unit, without smoothing.
const QStringList kSharpAt384{QStringLiteral("-r"), QStringLiteral("384"),       QStringLiteral("-aa"),
                              QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no")};

struct FrameCase
{
    QRectF rect;
    double width;
    QColor fill;
};

const FrameCase kFrameCases[] = {
    {{10, 10, 80, 40}, 1, {}},
    {{10.5, 12.25, 57.3, 21.7}, 1, QColor(0xD0, 0xD0, 0xD0)},
    {{20, 20, 60, 60}, 3.5, {}},
    {{15.7, 9.1, 4, 33}, 2, Qt::white},
};

TPreparedItem frameItem(const FrameCase &c)
{
    TPreparedItem item;
    item.Rect = c.rect;
    item.Color = c.fill;
    item.Frame.Sides = fsAll;
    item.Frame.Width = c.width;
    item.Frame.Color = QColor(30, 30, 30);
    return item;
}

void drawFrameAsBefore(QPainter &p, const TPreparedItem &item)
{
    if (item.Color.isValid())
        p.fillRect(item.Rect, item.Color);
    drawFrameSidesAsBefore(p, item.Rect, item.Frame.Color, item.Frame.Width);
}

// On screen and on images the frames are drawn as they were.
TEST(ReportFrames, ImagesShowTheFramesAsBefore)
{
    for (const FrameCase &c : kFrameCases) {
        SCOPED_TRACE(c.width);
        TPreparedPage page;
        page.Items.push_back(frameItem(c));
        for (double scale : {1.0, 3.125}) {
            SCOPED_TRACE(scale);
            const auto [now, before] = qrvltest::drawnBothWays(
                page, scale, QSize(int(110 * scale), int(110 * scale)), [&](QPainter &p) {
                    qrvltest::scaleSmoothly(p, scale);
                    drawFrameAsBefore(p, page.Items.front());
                });
            EXPECT_GT(qrvltest::inkPixels(before, 200), 50);
            EXPECT_EQ(qrvltest::differingPixels(now, before), 0);
        }
    }
}

// On a PDF page a frame of four solid sides is one rectangle (filled with it when the box is
// empty): rasterised without smoothing it must cover the pixels the four sides covered, give or
// take the one pixel a viewer may snap a rectangle's edges by.
TEST(ReportFrames, PdfRectanglesCoverWhatTheFourSidesCovered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPreparedPage page;
    page.PaperSize = QPageSize(QSizeF(110 / ReportUnitsPerMm, 110 / ReportUnitsPerMm), QPageSize::Millimeter);
    for (const FrameCase &c : kFrameCases)
        page.Items.push_back(frameItem(c));
    const QString now = dir.filePath(QStringLiteral("now.pdf"));
    ASSERT_TRUE(ExportPreparedPagesToPdf({page}, now));
    const QString before = dir.filePath(QStringLiteral("before.pdf"));
    ASSERT_TRUE(qrvltest::writePdfAsBefore(before, page.Layout(), 1, [&](QPainter &p, double scale) {
        qrvltest::scaleSmoothly(p, scale);
        for (const TPreparedItem &item : page.Items)
            drawFrameAsBefore(p, item);
    }));
    const QImage a = qrvltest::rasterisedPdfPage(now, dir.filePath(QStringLiteral("now")), kSharpAt384);
    const QImage b = qrvltest::rasterisedPdfPage(before, dir.filePath(QStringLiteral("before")), kSharpAt384);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // Every pixel's shade must be found within a pixel of it on the other page.
    const auto foundNear = [](const QImage &in, int x, int y, int gray) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint at(x + dx, y + dy);
                if (in.rect().contains(at) && qGray(in.pixel(at)) == gray)
                    return true;
            }
        return false;
    };
    int dark = 0, unmatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            dark += qGray(b.pixel(x, y)) < 128;
            unmatched +=
                !foundNear(b, x, y, qGray(a.pixel(x, y))) || !foundNear(a, x, y, qGray(b.pixel(x, y)));
        }
    EXPECT_GT(dark, 2000);
    EXPECT_EQ(unmatched, 0);
}

// Frame lines on a PDF page are drawn with cosmetic pens where the painter does not scale: they must
// keep their widths in report units, on the exported file and on a paged device of another
// resolution (a printer) that the pages are scaled onto.
TEST(ReportFrames, PdfFrameLinesKeepTheirWidths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPreparedPage page;
    page.PaperSize = QPageSize(QSizeF(200 / ReportUnitsPerMm, 120 / ReportUnitsPerMm), QPageSize::Millimeter);
    const double widths[] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        TPreparedItem item;
        item.Rect = QRectF(20 + 90 * i, 20, 60, 60);
        item.Frame.Sides = i == 0 ? unsigned(fsAll) : unsigned(fsLeft | fsTop);
        item.Frame.Width = widths[i];
        page.Items.push_back(item);
    }
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    ASSERT_TRUE(ExportPreparedPagesToPdf({page}, exported));
    const QString scaled = dir.filePath(QStringLiteral("scaled.pdf"));
    {
        QPdfWriter writer(scaled);
        writer.setResolution(600);
        ASSERT_TRUE(RenderPreparedPages(writer, {page}));
    }
    for (const QString &pdf : {exported, scaled}) {
        SCOPED_TRACE(pdf.toStdString());
        const QImage image = qrvltest::rasterisedPdfPage(pdf, pdf + QStringLiteral("-frames"), kSharpAt384);
        ASSERT_FALSE(image.isNull());
        // The dark run across each left side, half way down.
        const auto runAcross = [&](double left) {
            const int y = 50 * 4;
            int run = 0;
            for (int x = int((left - 4) * 4); x < int((left + 4) * 4); ++x)
                run += qGray(image.pixel(x, y)) < 128;
            return run;
        };
        EXPECT_NEAR(runAcross(20), 4, 1);
        EXPECT_NEAR(runAcross(110), 16, 1);
    }
}

} // namespace
