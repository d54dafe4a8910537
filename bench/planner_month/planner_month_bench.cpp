// Frame time of the month view with 5,000 events (see README.md).

#include "controls/planner/month_planner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Drags start without the system's drag loop, which would wait for a user.
class BenchPlanner : public TSPMonthPlanner
{
protected:
    // Control returns at once, and main() plays the steps of the drag itself through DragOver().
    void ExecDrag() override {}
};

// Sorts its own copy, so the caller's samples keep their order. For 50 samples it averages those
// at 24 and 25. The list must not be empty; main() checks this for the drag samples.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void fill(TSPPlannerSource &source, TImageList &images, TDateTime start)
{
    // The fixed seed gives the same events in every run. Adding or moving a draw changes all that
    // follow it.
    QRandomGenerator rng(74);
    const TColor colours[] = {0xF5E6C8, 0xC8F0D2, 0x3C3CC8, 0xF0D2B4, 0x8C5A28, 0xE6E6FA, 0xB4E6F0, 0x50B450};
    const char *titles[] = {"Review <b>draft</b>", "Call with <i>Ana</i>", "Team meeting", "Dentist",
                            "Plan <font color=\"#C00000\">budget</font>", "Lunch"};
    for (int i = 0; i < 3; ++i) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(QColor::fromHsv(i * 100, 200, 220));
        images.Add(icon);
    }
    source.SetImages(&images);
    source.BeginUpdate();
    for (int i = 0; i < 5000; ++i) {
        // 42 days are six weeks of seven, counted from the start date passed in.
        const int day = rng.bounded(42);
        const bool multi = i % 10 == 0;
        // Times are in days, so 1/96 is a quarter of an hour; starts fall between 0:00 and 23:45.
        TDateTime s = start + day + rng.bounded(24 * 4) / 96.0;
        // Every tenth event lasts one to five days plus up to 95 quarter hours, the others 15
        // minutes to 2 hours.
        TDateTime e = multi ? s + 1 + rng.bounded(5) + rng.bounded(96) / 96.0 : s + (1 + rng.bounded(8)) / 96.0;
        const bool allDay = multi && i % 20 == 0;
        if (allDay) {
            s = start + day;
            e = s + 1 + rng.bounded(4);
        }
        // The remainders of i mix the features. Event 20 is "Team meeting 20" (20 % 6 = 2), lasts
        // whole days, gets the Work category (20 % 4 = 0) but not Family (20 % 7 = 6), and icon 2
        // (20 % 3).
        TSPPlanItem *item = source.AddItem(QString(), QString::fromUtf8(titles[i % 6]) + " " + QString::number(i),
                                           i % 3 ? QString() : QStringLiteral("Room 4"), QString(), s, e, allDay,
                                           false, colours[i % 8], bsBusy, i % 17 == 0 ? 100 : -1, QString());
        if (i % 4 == 0)
            item->AddCategory(QStringLiteral("Work"), 0xD37935);
        if (i % 7 == 0)
            item->AddCategory(QStringLiteral("Family"), 0x50B450);
        if (i % 5 == 0)
            item->Icons().Add(i % 3);
    }
    source.EndUpdate();
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Noon on a fixed day of the month shown, so the planner's idea of now does not depend on when
    // the bench runs.
    const TDateTime now = qrvl::EncodeDate(2024, 5, 15) + 0.5;
    SetPlannerClock([now] { return now; });

    TSPPlannerSource source;
    TImageList images(16, 16);
    BenchPlanner planner;
    planner.SetNewLook(true);
    planner.SetShowWeekNums(true);
    planner.SetShowTimesMode(stmStartEnd);
    planner.SetDate(qrvl::EncodeDate(2024, 5, 1));
    planner.UpdateView();
    planner.resize(1600, 1000);
    planner.show();
    if (!QTest::qWaitForWindowExposed(&planner))
        return 1;
    // The events are laid from the view's own first day, so the date is set before this. The
    // source is attached only once it is full.
    fill(source, images, planner.StartDate());
    planner.SetSource(&source);

    auto frame = [&] {
        QElapsedTimer t;
        t.start();
        planner.SourceChanged();
        // repaint() paints before it returns, where update() would only queue the work and leave
        // it out of the time.
        planner.viewport()->repaint();
        return t.nsecsElapsed() / 1e6;
    };
    // Five frames go unrecorded, so that first-time work does not enter the samples.
    for (int i = 0; i < 5; ++i)
        frame();
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i)
            planner.SourceChanged();
        // Ten passes in nanoseconds, divided by 1e7, give milliseconds a pass.
        std::printf("planner_month: lists rebuilt alone: %.2f ms\n", t.nsecsElapsed() / 1e7);
        t.restart();
        for (int i = 0; i < 10; ++i)
            planner.viewport()->repaint();
        std::printf("planner_month: full paint alone: %.2f ms\n", t.nsecsElapsed() / 1e7);
    }
    std::vector<double> plain;
    for (int i = 0; i < 50; ++i)
        plain.push_back(frame());

    // Grab the first bar of the second week and drag it; each frame moves it one cell on.
    TSPDisplayItems *list = planner.ItemLists(1);
    QRect bar;
    bool before = false, after = false;
    // Stops at the first item with a visible rectangle. One that reaches the bottom of its row is
    // cleared again, so the search goes on to the next.
    for (int i = 0; i < list->Count() && bar.width() <= 0; ++i) {
        planner.GetDisplayItemRect(list->Items(i), 0, 1, bar, before, after);
        if (BottomOf(bar) >= planner.GetRowTops(1) + planner.ContentRect.top() + planner.GetRowHeights(1))
            bar = QRect();
    }
    std::vector<double> drag;
    // Without a usable bar the drag is left out, and so is its line in the results.
    if (bar.width() > 0) {
        const QPoint grab = bar.center();
        QTest::mousePress(planner.viewport(), Qt::LeftButton, {}, grab);
        // Moving 12 pixels with the button held turns the press into a drag.
        QMouseEvent move(QEvent::MouseMove, grab + QPoint(0, 12), planner.viewport()->mapToGlobal(grab + QPoint(0, 12)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(planner.viewport(), &move);
        const int colWidth = planner.ContentRect.width() / 7;
        // The first 5 of the 55 steps are not recorded, which leaves the 50 the result line names.
        // The pointer visits the column centres of the third row and wraps after the seventh: step
        // 8 is over column 1, counted from 0.
        for (int i = 0; i < 55; ++i) {
            const QPoint at(planner.ContentRect.left() + colWidth / 2 + (i % 7) * colWidth,
                            planner.GetRowTops(2) + planner.ContentRect.top() + 30);
            QElapsedTimer t;
            t.start();
            bool accept = true;
            planner.DragOver(&planner, at.x(), at.y(), dsDragMove, accept);
            planner.viewport()->repaint();
            if (i >= 5)
                drag.push_back(t.nsecsElapsed() / 1e6);
        }
        QTest::mouseRelease(planner.viewport(), Qt::LeftButton, {}, grab);
    }

    const double ms = median(plain);
    std::printf("planner_month: frame (lists rebuilt + full paint), median of 50: %.2f ms\n", ms);
    if (!drag.empty())
        std::printf("planner_month: drag-step frame, median of 50: %.2f ms (offset %.0f days)\n", median(drag),
                    planner.DragOffset());
    // The budget of 62.5 frames/s is 16 ms a frame. A median of 8 ms gives 125 frames/s and ratio
    // 2.00, so above 1 is within budget.
    const double fps = 1000.0 / ms;
    std::printf("planner_month: ours %.1f frames/s, budget 62.5 frames/s, ratio %.2f\n", fps, fps / 62.5);
    return 0;
}
