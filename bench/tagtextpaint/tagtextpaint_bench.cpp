// Paints list cells of tag text, the way a module list repaints its rows, beside QTextDocument
// drawing the same texts as rich text. Each cell is laid out and painted afresh, as on a repaint.

#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tag_text_label.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdio>

namespace {

// Also the length of one pass between two looks at the clock, so a run ends only on a whole pass.
constexpr int Cells = 2000;
constexpr qint64 RunNanoseconds = 1'500'000'000;
const QRect Cell(0, 0, 300, 36);

// Cell 7 gets subject 7 % 5 = 2, "Invoice 7", and the same 7 ends its link; the running number
// keeps any two texts from being equal.
QStringList cellTexts()
{
    static const char *subjects[] = {"Quarterly report", "Team lunch", "Invoice", "Travel plans", "Release notes"};
    QStringList texts;
    for (int i = 0; i < Cells; ++i)
        texts << QStringLiteral("<b>%1 %2</b> from <font color=#C00000>Anna Miller</font>: please check "
                                "<a href=\"https://example.invalid/item/%2\">the draft</a> and the "
                                "<i>figures</i> before Friday")
                     .arg(QString::fromUtf8(subjects[i % 5]))
                     .arg(i);
    return texts;
}

// Calls paint(painter, i) with i from 0 to Cells - 1. One painter serves the whole run, so paint
// must leave its font, pen and clip as it found them.
template<typename Paint>
double cellsPerSecond(Paint paint)
{
    QImage image(Cell.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    paint(painter, 0); // warm up: glyph cache
    QElapsedTimer timer;
    timer.start();
    qint64 cells = 0;
    while (timer.nsecsElapsed() < RunNanoseconds) {
        for (int i = 0; i < Cells; ++i) {
            // Without this, each cell would be drawn over the last one; its cost counts in both
            // measurements.
            image.fill(Qt::white);
            paint(painter, i);
        }
        cells += Cells;
    }
    // The clock is read again because the last pass overruns the limit: passes of 0.4 s stop after
    // the fourth, giving 8000 cells / 1.6 s = 5000.
    return double(cells) * 1e9 / double(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList texts = cellTexts();
    QStringList rich;
    // Converted ahead of the timing, so the peer is charged for parsing its HTML but not for this
    // step.
    for (const QString &text : texts)
        rich << TagTextToRichText(text, clBlue);

    const double ours = cellsPerSecond([&](QPainter &painter, int i) {
        PaintTagText(painter, texts[i], Cell, DT_WORDBREAK | DT_END_ELLIPSIS, QString(), false, 2, clWhite);
    });
    std::printf("PaintTagText: %.0f cells/s\n", ours);
    const double peer = cellsPerSecond([&](QPainter &painter, int i) {
        QTextDocument document;
        document.setDefaultFont(painter.font());
        // The default margin would narrow the lines below the cell's 300 pixels.
        document.setDocumentMargin(0);
        document.setHtml(rich[i]);
        document.setTextWidth(Cell.width());
        // Keeps the clip from staying on the shared painter.
        painter.save();
        painter.setClipRect(Cell);
        document.drawContents(&painter, Cell);
        painter.restore();
    });
    std::printf("QTextDocument: %.0f cells/s\n", peer);
    std::printf("tagtextpaint: ours %.0f cells/s, QTextDocument %.0f cells/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
