/*
 * Checks the month planner, and in the last test the week planner too: which days the view holds,
 * how items become bars in the week rows, and how keys, wheel and drags are answered. Tests either
 * set up a bare planner under a fixed clock or use the fixture, where f.add puts an item in the
 * source and f.inList finds its display item in one row. Much of the date arithmetic rests on a
 * view that starts on Monday 13 May 2024, with seven days to a row. What painting fills in, such
 * as MoreRects and WeatherIconRects, is read after repaint().
 */
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWheelEvent>

namespace {

using MonthFixture = BarPlannerFixture<TSPMonthPlanner>;

// The view starts on the latest week-start day that is not after the date: from Wednesday 15 May
// that is the 13th, 12th or 11th, and a date that is itself a start day stays.
TEST(MonthPlanner, StartDateFollowsTheWeekStart)
{
    const struct
    {
        TSPWeekStart weekStart;
        TDateTime date, startDate;
    } cases[] = {
        {wsMonday, May(15), May(13)}, {wsSunday, May(15), May(12)}, {wsSaturday, May(15), May(11)},
        {wsMonday, May(13), May(13)}, {wsSunday, May(19), May(19)},
    };
    for (const auto &c : cases) {
        FixedClock clock(May(1));
        TSPMonthPlanner planner;
        planner.SetWeekStart(c.weekStart);
        planner.SetDate(c.date);
        EXPECT_EQ(planner.StartDate(), c.startDate) << c.weekStart << " " << c.date;
        EXPECT_EQ(planner.Date(), c.date);
    }
}

TEST(MonthPlanner, SameDateWithATimeDoesNothing)
{
    MonthFixture f;
    int requests = 0;
    // The range is 6 rows of 7 days. StartDate is read inside the handler, so it has to be up to
    // date before the request goes out.
    f.source.OnRequestItems = [&](TSPCustomSource *, TDateTime start, TDateTime end) {
        ++requests;
        EXPECT_EQ(start, f.planner.StartDate());
        EXPECT_EQ(end, f.planner.StartDate() + 42);
    };
    f.planner.SetDate(May(1));
    EXPECT_EQ(requests, 1);
    f.planner.SetDate(May(15));
    EXPECT_EQ(f.planner.StartDate(), May(13));
    EXPECT_EQ(requests, 2);
    f.planner.SetDate(May(16)); // same week: start kept, range asked again
    EXPECT_EQ(f.planner.StartDate(), May(13));
    EXPECT_EQ(requests, 3);
    // Without its time this is the current date, so nothing is asked and Date() stays at midnight.
    f.planner.SetDate(May(16, 9, 30));
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(f.planner.Date(), May(16));
}

TEST(MonthPlanner, NavigatingScrollsByWholeWeeks)
{
    const struct
    {
        TDateTime date, startDate;
    } cases[] = {
        {qrvl::EncodeDate(2024, 6, 24), May(20)}, // first day after the last row: one week on
        {May(12), May(6)},                        // the day before the first row: one week back
        {qrvl::EncodeDate(2024, 6, 23), May(13)}, // inside the rows: unchanged
        {qrvl::EncodeDate(2024, 7, 8), qrvl::EncodeDate(2024, 6, 3)},
    };
    for (const auto &c : cases) {
        FixedClock clock(May(1));
        TSPMonthPlanner planner;
        planner.SetDate(May(15));
        ASSERT_EQ(planner.StartDate(), May(13));
        // Set after the first SetDate, because SetDate puts it back to sntNone. With sntVert the
        // view moves by as few weeks as bring the date into its six rows: 8 July has to be in the
        // last row, so the start is 35 days earlier, 3 June.
        planner.NavigateType = sntVert;
        planner.SetDate(c.date);
        EXPECT_EQ(planner.StartDate(), c.startDate) << c.date;
        EXPECT_EQ(planner.NavigateType, sntNone);
    }
}

TEST(MonthPlanner, WeeksCountKeepsAndReusesLists)
{
    MonthFixture f;
    f.planner.SetDate(May(15));
    TSPPlanItem *late = f.add(qrvl::EncodeDate(2024, 6, 18), qrvl::EncodeDate(2024, 6, 19), "Late", true);
    EXPECT_EQ(f.planner.RowCount(), 6);
    ASSERT_NE(f.inList(5, late), nullptr);
    TSPDisplayItems *fifth = f.planner.ItemLists(4);
    f.planner.SetWeeksCount(4);
    EXPECT_EQ(f.planner.RowCount(), 4);
    // Fewer weeks leave the spare lists in place but empty, so a pointer to one stays good and the
    // same list is used again when the count grows.
    EXPECT_EQ(f.planner.ItemListsCount(), 6);
    EXPECT_EQ(f.planner.ItemLists(5)->Count(), 0);
    EXPECT_EQ(f.planner.ItemLists(4)->Count(), 0);
    f.planner.SetWeeksCount(6);
    EXPECT_EQ(f.planner.ItemListsCount(), 6);
    EXPECT_EQ(f.planner.ItemLists(4), fifth);
    EXPECT_NE(f.inList(5, late), nullptr);
    EXPECT_EQ(f.planner.ItemLists(5)->CellStart(), f.planner.StartDate() + 35);
}

TEST(MonthPlanner, CellDatesAndSelection)
{
    MonthFixture f;
    f.planner.SetDate(May(15));
    f.planner.SetVisibleDays(31); // Monday to Friday
    EXPECT_EQ(f.planner.Columns().Count(), 5);
    TDateTime s = 0, e = 0;
    f.planner.GetCellDates(4, 1, s, e);
    EXPECT_EQ(s, May(24));
    EXPECT_EQ(e, May(25));
    f.planner.GetCellDates(5, 1, s, e);
    EXPECT_EQ(s, -1);
    // A selection runs day by day from its first cell to its last, so the right column may be
    // smaller than the left: column 1 of row 0 to column 0 of row 1 is 14 to 20 May, with 21 May
    // as the exclusive end.
    f.planner.SetSelection({1, 0, 0, 1});
    EXPECT_EQ(f.planner.SelectionStart(), May(14));
    EXPECT_EQ(f.planner.SelectionEnd(), May(21));
}

// Three all-day items on one day in rows of a given height: lanes 0 and 1 fit, lane 2 does not.
TEST(MonthPlanner, BarThatDoesNotFitBecomesAMoreMarker)
{
    MonthFixture f;
    f.planner.SetNewLook(false);
    f.planner.SetDate(May(15));
    const int H = f.planner.LineHeight();
    // Lane 1 ends at T + 3H + 10, lane 2 would end at T + 4H + 16.
    const int rowHeight = 3 * H + 10 + 5;
    const int grow = rowHeight * 6 - f.planner.ContentRect.height();
    f.planner.resize(f.planner.width(), f.planner.height() + grow);
    QTest::qWait(0);
    // The sums below hold for this height, so the test stops if the layout gave another. With H =
    // 15 a row is 60 high, lane 1 ends at 55 and lane 2 would need 76.
    ASSERT_EQ(f.planner.GetRowHeights(1), rowHeight);
    TSPPlanItem *a = f.add(May(22), May(23), "A", true);
    TSPPlanItem *b = f.add(May(22), May(23), "B", true);
    TSPPlanItem *c = f.add(May(22), May(23), "C", true);
    std::map<int, TSPPlanItem *> byLane;
    // Which item gets which lane is not assumed: the map finds it by SpanStart, and its size shows
    // that the three lanes differ.
    for (TSPPlanItem *item : {a, b, c})
        byLane[f.inList(1, item)->SpanStart()] = item;
    ASSERT_EQ(byLane.size(), 3u);
    const int T = f.planner.GetRowTops(1) + f.planner.ContentRect.top();
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(f.inList(1, byLane[1]), 2, 1, R, before, after);
    EXPECT_EQ(R.top(), T + H + H + 6);
    EXPECT_EQ(BottomOf(R), T + 3 * H + 10);
    EXPECT_EQ(f.planner.FindItemAtPos(R.center().x(), R.center().y()), byLane[1]);
    f.planner.GetDisplayItemRect(f.inList(1, byLane[2]), 2, 1, R, before, after);
    EXPECT_EQ(BottomOf(R), T + 4 * H + 16);
    // The box of lane 2 reaches past the row, so y is capped inside row 1; otherwise the miss
    // could come from the next row.
    const QPoint hidden(R.center().x(), std::min(R.center().y(), T + rowHeight - 2));
    EXPECT_EQ(f.planner.FindItemAtPos(hidden.x(), hidden.y()), nullptr);

    f.planner.viewport()->repaint();
    ASSERT_EQ(f.planner.MoreRects().Count(), 1);
    const TSPMoreRect *more = f.planner.MoreRects().Items(0);
    EXPECT_EQ(more->Date, May(22));
    ASSERT_EQ(more->MoreItems.size(), 1);
    EXPECT_EQ(more->MoreItems[0]->Item(), byLane[2]);
    EXPECT_EQ(byLane[0]->DrawText, byLane[0]->Title());
    EXPECT_TRUE(byLane[2]->DrawText.isEmpty()); // never painted as a bar
}

TEST(MonthPlanner, HiddenWeekendSplitsBarsAndDropsWeekendOnlyItems)
{
    MonthFixture f;
    f.planner.SetDate(May(15));
    f.planner.SetVisibleDays(31);
    TSPPlanItem *overWeekend = f.add(May(17, 10), May(20, 9), "Trip");
    TSPPlanItem *saturday = f.add(May(18), May(19), "Saturday", true);
    TSPPlanItem *saturdayTimed = f.add(May(18, 10), May(18, 11), "Call");
    // An all-day item on a hidden day is in neither list, but the timed one is listed with a
    // rectangle without width, so an entry in a list does not mean a visible box.
    EXPECT_EQ(f.inList(0, saturday), nullptr);
    EXPECT_EQ(f.inList(1, saturday), nullptr);
    TSPDisplayItem *timed = f.inList(0, saturdayTimed);
    ASSERT_NE(timed, nullptr);
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(timed, 0, 0, R, before, after);
    EXPECT_LE(R.width(), 0);

    const TSPPlannerColumn *friday = f.planner.Columns().Items(4);
    const TSPPlannerColumn *monday = f.planner.Columns().Items(0);
    f.planner.GetDisplayItemRect(f.inList(0, overWeekend), 0, 0, R, before, after);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    // Real ends are inset by 3 pixels more than ends where the item goes on: here the start is
    // inset, and in the next row the end is.
    EXPECT_EQ(R.left(), friday->Left + 3);
    EXPECT_EQ(RightOf(R), friday->Right - 1);
    f.planner.GetDisplayItemRect(f.inList(1, overWeekend), 0, 1, R, before, after);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_EQ(R.left(), monday->Left);
    EXPECT_EQ(RightOf(R), monday->Right - 3 - 1);
}

TEST(MonthPlanner, ItemHitsResizeOnlyOpenEnds)
{
    MonthFixture f;
    f.planner.SetDate(May(15));
    TSPPlanItem *span = f.add(May(14), May(17), "Span", true);
    TSPPlanItem *single = f.add(May(20, 9), May(20, 10), "Single");
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(f.inList(0, span), 0, 0, R, before, after);
    const int y = R.center().y();
    // The span starts and ends within row 0, so both edges answer as resize edges; the timed item
    // on one day gives plain content at its left edge.
    EXPECT_EQ(f.planner.GetItemHit(span, {R.left() + 1, y}), ihLeft);
    EXPECT_EQ(f.planner.GetItemHit(span, {RightOf(R) - 1, y}), ihRight);
    EXPECT_EQ(f.planner.GetItemHit(span, R.center()), ihContent);
    EXPECT_EQ(f.planner.GetItemHit(span, {R.center().x(), R.top() - 3}), ihNone);
    f.planner.GetDisplayItemRect(f.inList(1, single), 0, 1, R, before, after);
    EXPECT_EQ(f.planner.GetItemHit(single, {R.left() + 1, R.center().y()}), ihContent);
    EXPECT_EQ(f.planner.GetItemHit(nullptr, R.center()), ihNone);
}

TEST(MonthPlanner, TypingIntoACellGivesAnAllDayItem)
{
    for (const bool allDayShown : {true, false}) {
        MonthFixture f;
        f.planner.SetDate(May(15));
        f.planner.SetFilter(allDayShown ? (flNormal | flAllDay) : flNormal);
        // Starts as the opposite of the expected value, so the test fails if the handler is not
        // called.
        bool arrivedAllDay = !allDayShown;
        f.planner.OnInsertItem = [&](TSPBasePlanner *, TSPPlanItem *item) {
            arrivedAllDay = item->AllDayEvent();
        };
        f.planner.SetSelection({2, 1, 2, 1});
        f.planner.setFocus();
        QTest::keyClick(&f.planner, Qt::Key_A);
        ASSERT_EQ(f.source.Count(), 1);
        EXPECT_EQ(arrivedAllDay, allDayShown);
        EXPECT_EQ(f.source.Items(0)->StartTime(), May(22));
        f.planner.CancelEdit();
    }
}

TEST(MonthPlanner, WheelAsksTheOwnerAndIsAlwaysHandled)
{
    MonthFixture f;
    f.planner.SetDate(May(15));
    QStringList calls;
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 100), f.planner.viewport()->mapToGlobal(QPointF(50, 100)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Cleared first, so the returned flag shows what the planner did and not the event's
        // initial state.
        e.setAccepted(false);
        QApplication::sendEvent(f.planner.viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel(-120)); // no handlers: still handled
    f.planner.OnScrollDown = [&](TSPBasePlanner *) { calls << "down"; };
    f.planner.OnScrollUp = [&](TSPBasePlanner *) { calls << "up"; };
    EXPECT_TRUE(wheel(-120));
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(calls, QStringList({"down", "up"}));
    // The wheel did not move the view itself: scrolling is left to the owner's handlers.
    EXPECT_EQ(f.planner.StartDate(), May(13));
}

TEST(MonthPlanner, WeekNumbers)
{
    const struct
    {
        TDateTime rowStart;
        TSPWeekStart weekStart;
        // The expected numbers equal the ISO week of the row's Monday, so a Sunday start gives the
        // same week: rows from 12 and 13 May are both 20. At the turn of the year 30 December 2024
        // is already in week 1, while 28 December 2020 is in week 53.
        int number;
    } cases[] = {
        {qrvl::EncodeDate(2024, 12, 30), wsMonday, 1},
        {qrvl::EncodeDate(2023, 12, 31), wsSunday, 1},
        {May(13), wsMonday, 20},
        {May(12), wsSunday, 20},
        {qrvl::EncodeDate(2020, 12, 28), wsMonday, 53},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowWeekNumber(c.rowStart, c.weekStart), c.number) << c.rowStart;
}

TEST(MonthPlanner, TodaysRowNumberIsBoldOnEveryDayOfItsWeek)
{
    // On the week's last day the old rule picked the next row; the row holding today is bold.
    for (int day = 13; day <= 19; ++day) {
        // At 18:00 a rule that rounds the time of day up would show. Row 2 starts at 29 April + 14
        // days = 13 May and ends on the 19th, so it is the bold one for the whole loop.
        FixedClock clock(May(day, 18));
        TSPMonthPlanner planner;
        planner.SetDate(May(1));
        ASSERT_EQ(planner.StartDate(), qrvl::EncodeDate(2024, 4, 29));
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(planner.WeekNumberBold(r), r == 2) << day << " row " << r;
    }
}

TEST(MonthPlanner, ShortOrLongDayNamesByHeaderWidth)
{
    MonthFixture f;
    f.planner.SetDate(May(15));
    const int cw = f.planner.CharWidth();
    ASSERT_GT(cw, 0);
    const struct
    {
        bool newLook;
        int perColumnChars;
        bool shortNames;
    } cases[] = {
        {true, 16, true}, {true, 17, false}, {false, 10, true}, {false, 11, false}, {false, 8, true}};
    for (const auto &c : cases) {
        f.planner.SetNewLook(c.newLook);
        // The width is that of seven columns. The limit lies between 16 and 17 characters a column
        // in the new look, and between 10 and 11 in the classic one.
        EXPECT_EQ(f.planner.ShortDayNamesInHeader(7 * cw * c.perColumnChars), c.shortNames)
            << c.newLook << " " << c.perColumnChars;
    }
}

} // namespace

namespace {

// Drags start without the system's drag loop in tests.
struct DragMonthPlanner : TSPMonthPlanner
{
    int DragsStarted = 0;

protected:
    void ExecDrag() override { ++DragsStarted; }
};

TEST(MonthPlanner, DraggedItemShowsWhereItWouldLand)
{
    BarPlannerFixture<DragMonthPlanner> f;
    f.planner.SetDate(May(15));
    TSPPlanItem *item = f.add(May(14, 9), May(14, 10), "Move me");
    TSPPlanItem *other = f.add(May(14, 11), May(14, 12), "Stays");
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(f.inList(0, item), 1, 0, R, before, after);
    QWidget *view = f.planner.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, R.center());
    // The left button is given as held, and the 12 pixels are meant to exceed the distance at
    // which a press turns into a drag.
    QMouseEvent move(QEvent::MouseMove, R.center() + QPoint(0, 12),
                     view->mapToGlobal(R.center() + QPoint(0, 12)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    ASSERT_EQ(f.planner.DragsStarted, 1);

    // Over Thursday of the third week: the item moves 16 days on (to Thursday 30 May), the other one stays.
    int col = 3, row = 2;
    const TSPPlannerColumn *thursday = f.planner.Columns().Items(col);
    const int y = f.planner.GetRowTops(row) + f.planner.ContentRect.top() + f.planner.GetRowHeights(row) / 2;
    bool accept = true;
    f.planner.DragOver(&f.planner, (thursday->Left + thursday->Right) / 2, y, dsDragMove, accept);
    ASSERT_TRUE(accept);
    // The offset is counted in days, from 14 May to 30 May. The row's list shows the item at its
    // shifted place, in cell 3 for Thursday.
    EXPECT_EQ(f.planner.DragOffset(), 16);
    EXPECT_EQ(f.inList(0, item), nullptr);
    TSPDisplayItem *shown = f.inList(2, item);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Offset(), 16);
    EXPECT_EQ(shown->StartCell(), 3);
    EXPECT_NE(f.inList(0, other), nullptr);
    QTest::mouseRelease(view, Qt::LeftButton, {}, R.center());
}

TEST(MonthPlanner, DayCaptionHooksAddWeatherIconsAndAlternativeDates)
{
    MonthFixture f;
    f.planner.SetNewLook(true);
    f.planner.SetDate(May(1));
    QList<TDateTime> altAsked;
    // Caption and icon are passed by reference: the handler takes 18 pixels from the caption for a
    // 16-pixel icon. Other days leave the icon as it came, and they must not add a rectangle to
    // WeatherIconRects.
    f.planner.OnDrawDayCaption = [](TSPBasePlanner *, TDateTime date, QPainter &, QRect &caption,
                                    QRect &icon) {
        if (date == May(15)) {
            icon = QRect(caption.left(), caption.top(), 16, 16);
            caption.setLeft(caption.left() + 18);
        }
    };
    f.planner.SetOnGetAlternativeCalendarDate([&](TSPBasePlanner *, TDateTime date, QString &text) {
        altAsked << date;
        text = date == May(20) ? QStringLiteral("Ⅻ") : QStringLiteral("  ");
    });
    f.planner.viewport()->repaint();
    ASSERT_EQ(f.planner.WeatherIconRects.size(), 1u);
    EXPECT_EQ(f.planner.DateOfWeatherIcon(f.planner.WeatherIconRects[0].center()), May(15));
    EXPECT_EQ(altAsked.size(), 42);
    EXPECT_TRUE(altAsked.contains(May(20)));
}

} // namespace

namespace {

// Warm yellow to amber: red well above blue.
bool warm(const QColor &c)
{
    // The margin rules out white and grey, whose red and blue are equal or close.
    return c.red() > c.blue() + 40;
}

} // namespace

TEST(BarPlanners, ClassicTodayBandIsYellowToAmber)
{
    {
        MonthFixture f;
        f.planner.SetNewLook(false);
        f.planner.SetDate(May(15));
        f.planner.UpdateView();
        f.planner.viewport()->repaint();
        // Today (Wednesday 15 May) is in the third week row, third column.
        const TSPPlannerColumn *col = f.planner.Columns().Items(2);
        // Row 2 with column 2 is 15 May when the view starts on 29 April: 14 + 2 = 16 days on.
        const int top = f.planner.ContentRect.top() + f.planner.GetRowTops(2);
        EXPECT_TRUE(warm(f.planner.BackBuffer().pixelColor(col->Left + 4, top + 2)));
        EXPECT_TRUE(warm(f.planner.BackBuffer().pixelColor(col->Left + 4, top + f.planner.LineHeight() - 2)));
    }
    {
        BarPlannerFixture<TSPWeekPlanner> f;
        f.planner.SetNewLook(false);
        f.planner.SetDate(May(15));
        f.planner.viewport()->repaint();
        const int top = f.planner.ContentRect.top() + f.planner.GetRowTops(2);
        // In the week planner a day is a cell of its own, and Wednesday is the third row of the
        // first column.
        EXPECT_TRUE(warm(f.planner.BackBuffer().pixelColor(f.planner.Columns().Items(0)->Left + 4, top + 2)));
    }
}
