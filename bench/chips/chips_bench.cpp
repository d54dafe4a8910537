// Paints 1,000 list rows with five tag chips each into an offscreen image, the way a to-do or
// mail list paints a screenful of cells many times over, and the same rows as plain comma text
// with QPainter::drawText (the cheapest a cell can be drawn) for comparison.

#include "app/widgets/tag_chips.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int Rows = 1000;
constexpr int RowHeight = 22;
constexpr int CellWidth = 420;
constexpr int Rounds = 5;

QStringList rowTags()
{
    const char *names[] = {"work",           "home",   "urgent", "waiting for reply",
                           "project-quorum", "travel", "later"};
    QStringList rows;
    for (int r = 0; r < Rows; ++r) {
        QStringList tags;
        // Steps of 3 through seven names never repeat within five tags, because 3 and 7 share no
        // factor. Row 0 takes indexes 0, 3, 6, 2, 5, and the pattern of rows recurs every seven
        // rows.
        for (int t = 0; t < 5; ++t)
            tags << names[(r + t * 3) % 7];
        rows << tags.join(u',');
    }
    return rows;
}

// Returns the mean over the rounds. The clock also covers clearing the image and setting up the
// painter, so every figure carries that same fixed cost, even when paintRow draws nothing.
template <typename PaintRow>
double millisecondsPerRound(QImage &image, const QStringList &rows, PaintRow paintRow)
{
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < Rounds; ++round) {
        image.fill(Qt::white);
        // Scoped to the round, so painting has ended before the next fill touches the image.
        QPainter painter(&image);
        for (int r = 0; r < rows.size(); ++r)
            paintRow(painter, QRect(0, r * RowHeight, CellWidth, RowHeight), rows.at(r));
    }
    return double(timer.nsecsElapsed()) / 1e6 / Rounds;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Three of the seven names get a colour, the other four clNone; row 0 thus mixes two coloured
    // tags with three others.
    TagColorHook = [](const QString &tag) -> TColor {
        if (tag == "work")
            return 0x00800000;
        if (tag == "urgent")
            return 0x000000E0;
        if (tag == "home")
            return 0x0080FFFF;
        return clNone;
    };
    const QStringList rows = rowTags();
    // One strip per row, so no row paints over another: 420 x 22,000 pixels at 4 bytes, about 37
    // MB to clear each round.
    QImage image(CellWidth, Rows * RowHeight, QImage::Format_ARGB32_Premultiplied);

    const double chips =
        millisecondsPerRound(image, rows, [](QPainter &p, const QRect &cell, const QString &tags) {
            PaintTagChips(p, cell, tags, false, QString(), false);
        });
    // Differs from the run above only in the last argument.
    const double measure =
        millisecondsPerRound(image, rows, [](QPainter &p, const QRect &cell, const QString &tags) {
            PaintTagChips(p, cell, tags, false, QString(), true);
        });
    const double text =
        millisecondsPerRound(image, rows, [](QPainter &p, const QRect &cell, const QString &tags) {
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, tags);
        });

    std::printf("%d rows x 5 tag chips, %d rounds, offscreen %dx%d image\n", Rows, Rounds, CellWidth,
                Rows * RowHeight);
    std::printf("%-28s %10s %12s\n", "", "ms/round", "us/row");
    std::printf("%-28s %10.2f %12.2f\n", "tag chips painted", chips, chips * 1000 / Rows);
    std::printf("%-28s %10.2f %12.2f\n", "tag chips measured only", measure, measure * 1000 / Rows);
    std::printf("%-28s %10.2f %12.2f\n", "plain text (drawText)", text, text * 1000 / Rows);
    // The ratio is chip speed over drawText speed, which inverts the times: 20 ms against 5 ms
    // gives 50,000 and 200,000 rows/s, ratio 0.25. A zero time prints 0 instead of dividing by it.
    std::printf("chips: ours %.0f rows/s, drawText %.0f rows/s, ratio %.2f\n",
                chips > 0 ? Rows * 1000 / chips : 0.0, text > 0 ? Rows * 1000 / text : 0.0,
                chips > 0 ? text / chips : 0.0);
    return 0;
}
