// Memo lines are drawn from layouts kept for the whole printout instead of through drawText each
// time. The kept layouts must give the very pixels drawText gives: the same glyphs at the same
// place, for every text, font, alignment and box, and again where a text repeats elsewhere.

#include "reports/engine/prepared_pages.h"
#include "tests/reports/engine/page_pixels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

struct MemoLineFont
{
    const char *family;
    double points; // 0: pixel size below
    int pixels;
    bool bold, italic, underline;
};

const QString kMemoLineTexts[] = {
    QStringLiteral("Start"),
    QStringLiteral("Thu, 5 Mar 2026"),
    QStringLiteral("13:30:00"),
    QStringLiteral("Meeting 1826 room 36"),
    QStringLiteral("Zoë & Ærø: fi ffl AVA Wa. To."),
    QStringLiteral(" leading space"),
    QStringLiteral("trailing space "),
    QStringLiteral("a\tb"),
    QString(),
    QString::fromUtf8("שלום עולם"),
    QString::fromUtf8("e\u0301te\u0301"),
    QStringLiteral("a very long line that runs well past the edge of its narrow box"),
};

const MemoLineFont kMemoLineFonts[] = {
    {"DejaVu Sans", 8, 0, false, false, false},  {"DejaVu Sans", 10.5, 0, true, false, false},
    {"DejaVu Serif", 12, 0, false, true, false}, {"DejaVu Sans", 0, 13, false, false, false},
    {"DejaVu Sans", 9, 0, false, false, true},
};

QFont memoLineFont(const MemoLineFont &f)
{
    QFont font(QString::fromLatin1(f.family));
    if (f.points > 0)
        font.setPointSizeF(f.points);
    else
        font.setPixelSize(f.pixels);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Every text in every font, aligned left, centred and right, in boxes of two widths at uneven
// places; each memo holds the text twice, so the second line comes from the kept layout.
TPreparedPage memoLinesPage()
{
    TPreparedPage page;
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const double widths[] = {41.3, 173.6};
    double y = 3.25;
    for (const MemoLineFont &f : kMemoLineFonts)
        for (const QString &text : kMemoLineTexts) {
            double x = 2.7;
            for (Qt::Alignment alignment : alignments)
                for (double width : widths) {
                    TPreparedItem item;
                    item.Font = memoLineFont(f);
                    item.FontColor = QColor(20, 40, 160);
                    item.Lines = QStringList{text, text};
                    item.LineHeight = 17.4;
                    item.Alignment = alignment | Qt::AlignTop;
                    item.GapX = 1.5;
                    item.GapY = 0.75;
                    item.Rect = QRectF(x, y, width, 2 * item.LineHeight + 2 * item.GapY);
                    page.Items.push_back(item);
                    x += width + 6.1;
                }
            y += 2 * 17.4 + 4.3;
        }
    return page;
}

// What the memo lines were before: each line through drawText, in the font as the device is told.
void drawMemoLinesAsBefore(QPainter &p, const TPreparedPage &page, double scale)
{
    p.save();
    qrvltest::scaleSmoothly(p, scale);
    const int dpi = p.device()->logicalDpiY();
    for (const TPreparedItem &item : page.Items) {
        QFont font(item.Font);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 96.0 / dpi);
        p.setFont(font);
        p.setPen(item.FontColor);
        const QRectF inner = item.Rect.adjusted(item.GapX, item.GapY, -item.GapX, -item.GapY);
        double y = inner.top();
        for (const QString &line : item.Lines) {
            p.drawText(QRectF(inner.left(), y, inner.width(), item.LineHeight),
                       int((item.Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextDontClip),
                       line);
            y += item.LineHeight;
        }
    }
    p.restore();
}

TEST(ReportMemoLines, KeptLayoutsDrawTheSamePixelsAsDrawText)
{
    const TPreparedPage page = memoLinesPage();
    for (double scale : {1.0, 1.37, 3.125}) {
        SCOPED_TRACE(scale);
        const QSize size(int(1290 * scale), int(2400 * scale));
        QImage kept(size, QImage::Format_RGB32), before(size, QImage::Format_RGB32);
        kept.fill(Qt::white);
        before.fill(Qt::white);
        {
            QPainter p(&kept);
            TPreparedLineLayouts layouts;
            RenderPreparedPage(p, page, scale, &layouts);
            // Twice on one painter: the second pass draws every line from a kept layout.
            kept.fill(Qt::white);
            RenderPreparedPage(p, page, scale, &layouts);
            EXPECT_GT(layouts.Count, 0);
        }
        {
            QPainter p(&before);
            drawMemoLinesAsBefore(p, page, scale);
        }
        EXPECT_GT(qrvltest::inkPixels(before, 160), 20000);
        EXPECT_EQ(qrvltest::differingPixels(kept, before), 0);
    }
}

TEST(ReportMemoLines, PdfPagesMatchThePagesDrawTextWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPreparedPage page = memoLinesPage();
    page.PaperSize =
        QPageSize(QSizeF(1300 / ReportUnitsPerMm, 2420 / ReportUnitsPerMm), QPageSize::Millimeter);
    // Two pages: the second draws every line from layouts the first made.
    const TPreparedPages pages{page, page};
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(ExportPreparedPagesToPdf(pages, kept));

    const QString before = dir.filePath(QStringLiteral("before.pdf"));
    ASSERT_TRUE(qrvltest::writePdfAsBefore(
        before, page.Layout(), 2, [&](QPainter &p, double scale) { drawMemoLinesAsBefore(p, page, scale); }));
    for (const QString &pageNumber : {QStringLiteral("1"), QStringLiteral("2")}) {
        SCOPED_TRACE(pageNumber.toStdString());
        const QStringList options{QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-f"),
                                  pageNumber,           QStringLiteral("-l"),  pageNumber};
        const QImage a =
            qrvltest::rasterisedPdfPage(kept, dir.filePath(QStringLiteral("kept") + pageNumber), options);
        const QImage b =
            qrvltest::rasterisedPdfPage(before, dir.filePath(QStringLiteral("before") + pageNumber), options);
        ASSERT_FALSE(a.isNull());
        EXPECT_GT(qrvltest::inkPixels(b, 160), 20000);
        EXPECT_EQ(qrvltest::differingPixels(a, b), 0);
    }
    // The words and their places as a text extractor reads them.
    const std::vector<qrvltest::PdfWord> keptWords = qrvltest::pdfWords(kept);
    const std::vector<qrvltest::PdfWord> beforeWords = qrvltest::pdfWords(before);
    ASSERT_FALSE(beforeWords.empty());
    ASSERT_EQ(keptWords.size(), beforeWords.size());
    for (size_t i = 0; i < keptWords.size(); ++i) {
        EXPECT_EQ(keptWords[i].text, beforeWords[i].text);
        EXPECT_EQ(keptWords[i].box, beforeWords[i].box) << keptWords[i].text.toStdString();
    }
}

} // namespace
