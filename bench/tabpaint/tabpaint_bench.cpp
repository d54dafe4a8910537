// Repaints a 40-tab strip offscreen, the way a window repaints its tabs on every hover and
// expose: once as one scrolled row (classic look) and once as three NewLook rows with the add
// button, beside QTabBar painting the same 40 tabs with scroll buttons. The layout runs once; each
// repaint only paints, as in the program where layout waits for a change.

#include "app/widgets/colors.h"
#include "ui/tabs/tab_control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTabBar>

#include <cstdio>

namespace {

constexpr int Tabs = 40;
constexpr qint64 RunNanoseconds = 1'500'000'000;

QString caption(int i)
{
    static const char *names[] = {"Inbox",    "Drafts", "Sent",   "Archive",
                                  "Receipts", "Travel", "Family", "Projects"};
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i % 8])).arg(i);
}

// Paints per second of widget->render into an image of its size.
double paintsPerSecond(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image); // warm up: first layout, glyph cache
    QElapsedTimer timer;
    timer.start();
    qint64 paints = 0;
    while (timer.nsecsElapsed() < RunNanoseconds) {
        for (int k = 0; k < 20; ++k)
            widget.render(&image);
        paints += 20;
    }
    return double(paints) * 1e9 / double(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallPaletteSystemColors();

    TQRVLCustomTabControl single;
    single.resize(800, 40);
    for (int i = 0; i < Tabs; ++i)
        single.AddTab(caption(i));
    single.SetTabIndex(25); // far along the row, so the strip is scrolled

    TQRVLCustomTabControl rows;
    rows.resize(1240, 90);
    rows.SetNewLook(true);
    rows.SetTabOrientation(toBottom);
    rows.SetMultiLine(true);
    rows.HighlightSelectedTab = true;
    rows.SetOnPaintAddButton([](TQRVLCustomTabControl *, QPainter &, int, const QRect &, bool &) {});
    for (int i = 0; i < Tabs; ++i)
        rows.AddTab(caption(i));
    rows.SetTabIndex(25);

    QTabBar peer;
    peer.resize(800, 30);
    peer.setUsesScrollButtons(true);
    for (int i = 0; i < Tabs; ++i)
        peer.addTab(caption(i));
    peer.setCurrentIndex(25);

    const double oursSingle = paintsPerSecond(single);
    const double oursRows = paintsPerSecond(rows);
    const double qtabbar = paintsPerSecond(peer);
    // Both strips painted in turn: the paints a second of such mixed work gives.
    const double ours = 2.0 / (1.0 / oursSingle + 1.0 / oursRows);

    std::printf("%d tabs, offscreen, %.1f s per case\n", Tabs, RunNanoseconds / 1e9);
    std::printf("%-40s %10.0f paints/s (first in view %d)\n", "one scrolled row, classic", oursSingle,
                single.FirstInView());
    std::printf("%-40s %10.0f paints/s (%d rows)\n", "three NewLook rows with add button", oursRows,
                rows.RowExtent());
    std::printf("%-40s %10.0f paints/s\n", "QTabBar, one row with scroll buttons", qtabbar);
    std::printf("tabpaint: ours %.0f paints/s, QTabBar %.0f paints/s, ratio %.2f\n", ours, qtabbar,
                qtabbar > 0 ? ours / qtabbar : 0.0);
    return 0;
}
