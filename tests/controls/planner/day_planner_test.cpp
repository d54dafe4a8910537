/*
 * Checks the day planner from its dates down to its pixels: which days and rows the settings give,
 * where items are listed and placed, what a point on an item means, how texts are formed and what
 * a paint puts into the back buffer. The fixture's planner reads the time from a field that tests
 * can change. Tests of dates and settings need no window; those of rectangles and pixels call
 * show() first and repaint after a change, since rows are measured in painting. Column 0 is the
 * first shown day, and row -1 stands for the band of all-day items.
 */
#include "controls/planner/day_planner.h"

#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// 1 January 2024 is a Monday, so day offsets read as weekdays: at(3, 12) is Thursday noon. Globals
// of one source file are initialised in their order, so Monday must stay above the two dates made
// from it.
const TDateTime Monday = qrvl::EncodeDate(2024, 1, 1);
const TDateTime Thursday = Monday + 3, Friday = Monday + 4;

TDateTime at(int day, int hour, int minute = 0)
{
    return Monday + day + qrvl::EncodeTime(hour, minute);
}

TDateTime hm(int hour, int minute = 0)
{
    return qrvl::EncodeTime(hour, minute);
}

// Times are fractions of a day held in floating point, so sums are not compared for equality. The
// tolerance of 1e-7 days is about 9 milliseconds, far below the minutes these tests deal in.
bool near(TDateTime a, TDateTime b)
{
    return std::fabs(a - b) < 1e-7;
}

// A planner on its own clock (Monday 9:15) that the tests fill and show.
struct DayPlannerTest : ::testing::Test
{
    TDateTime now = at(0, 9, 15);
    TSPPlannerSource source;
    // The clock reads now at each call, so a test may set now and repaint. Both now and source are
    // declared before the planner and so outlive it.
    TSPDayPlanner planner{nullptr, [this] { return now; }};

    void SetUp() override
    {
        planner.WorkDays = 31;
        planner.SetSource(&source);
    }
    void show(int width = 700, int height = 600)
    {
        planner.resize(width, height);
        planner.show();
        (void)QTest::qWaitForWindowExposed(&planner);
        planner.viewport()->repaint();
    }
    TSPPlanItem *add(TDateTime start, TDateTime end, const QString &title, bool allDay = false)
    {
        return source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false, clNone,
                              bsBusy, -1, QString());
    }
    bool inList(TSPDisplayItems *list, TSPPlanItem *item)
    {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->Item() == item)
                return true;
        return false;
    }
    // Column and row select the box: row 0 is passed for items in the grid, -1 for the band.
    // before and after tell that the item goes on outside the shown range; either pointer may be
    // null.
    QRect rect(TSPPlanItem *item, int col, int row, bool *before = nullptr, bool *after = nullptr)
    {
        QRect r;
        bool b = false, a = false;
        planner.GetItemRect(item, col, row, r, b, a);
        if (before)
            *before = b;
        if (after)
            *after = a;
        return r;
    }
};

} // namespace

TEST_F(DayPlannerTest, NewPlannerShowsTodayInHalfHoursWithWorkingHours)
{
    EXPECT_EQ(planner.RowCount(), 48);
    EXPECT_EQ(planner.DayCount(), 1);
    EXPECT_EQ(planner.Columns().Count(), 1);
    EXPECT_EQ(planner.ViewMode(), vmOneDay);
    EXPECT_EQ(planner.TimeScale(), ts30Minutes);
    // The test sets no date: it comes from the clock, Monday 9:15, with the time of day cut off.
    EXPECT_TRUE(near(planner.Date(), Monday));
    EXPECT_TRUE(near(planner.ActiveDayStart(), hm(8)));
    EXPECT_TRUE(near(planner.ActiveDayEnd(), hm(17)));
}

TEST_F(DayPlannerTest, ViewModesDayCountsAndWorkingHoursRows)
{
    const struct
    {
        const char *name;
        std::function<void(TSPDayPlanner &)> setup;
        TDateTime date;
        int dayCount;
        TSPDayViewMode mode;
        int rows, firstCell;
    } cases[] = {
        {"work week on a Thursday",
         [](TSPDayPlanner &p) {
             p.SetDate(Thursday);
             p.SetViewMode(vmWorkWeek);
         },
         Monday, 5, vmWorkWeek, 48, 0},
        {"long work week",
         [](TSPDayPlanner &p) {
             p.SetDate(Thursday);
             p.SetViewMode(vmLongWorkWeek);
         },
         Monday, 6, vmLongWorkWeek, 48, 0},
        {"one day keeps the date", [](TSPDayPlanner &p) { p.SetDate(Thursday); }, Thursday, 1, vmOneDay, 48,
         0},
        {"day count switches to days",
         [](TSPDayPlanner &p) {
             // SetDayCount() alone moves the mode from one day to vmDays and leaves the date on
             // Thursday, unlike the week modes in this table, which go back to Monday.
             p.SetDate(Thursday);
             p.SetDayCount(3);
         },
         Thursday, 3, vmDays, 48, 0},
        {"week keeps the day count",
         [](TSPDayPlanner &p) {
             p.SetDayCount(3);
             p.SetDate(Thursday);
             p.SetViewMode(vmWeek);
         },
         Monday, 3, vmWeek, 48, 0},
        {"hours at 15 minutes", [](TSPDayPlanner &p) { p.SetTimeScale(ts15Minutes); }, Monday, 1, vmOneDay,
         96, 0},
        {"working hours only", [](TSPDayPlanner &p) { p.SetShowActiveTimeOnly(true); }, Monday, 1, vmOneDay,
         18, 16},
        {"working hours to half past",
         [](TSPDayPlanner &p) {
             // 8:00 to 17:30 is 19 half hours, yet 20 rows are expected: the shown hours run on to
             // the full hour, 18:00.
             p.SetActiveDayEnd(hm(17, 30));
             p.SetShowActiveTimeOnly(true);
         },
         Monday, 1, vmOneDay, 20, 16},
        {"no working hours",
         [](TSPDayPlanner &p) {
             // With the end equal to the start no rows are left, but the first cell still tells
             // where the hours would begin.
             p.SetActiveDayEnd(hm(8));
             p.SetShowActiveTimeOnly(true);
         },
         Monday, 1, vmOneDay, 0, 16},
    };
    for (const auto &c : cases) {
        // The case gets a planner of its own, without source or window, so no setting carries
        // over. The setup calls run in their written order, and that order is part of the case.
        TSPDayPlanner p(nullptr, [] { return Monday + hm(9); });
        c.setup(p);
        EXPECT_TRUE(near(p.Date(), c.date)) << c.name;
        EXPECT_EQ(p.DayCount(), c.dayCount) << c.name;
        EXPECT_EQ(p.Columns().Count(), c.dayCount) << c.name;
        EXPECT_EQ(p.ViewMode(), c.mode) << c.name;
        EXPECT_EQ(p.RowCount(), c.rows) << c.name;
        EXPECT_EQ(p.FirstCell(), c.firstCell) << c.name;
    }
}

TEST_F(DayPlannerTest, WorkingHoursKeepTheirOrder)
{
    // The end moves before the start of 8:00 and takes the start with it to 7:00. Then a start of
    // 9:00 pushes the end on to 9:00, so the two do not cross.
    planner.SetActiveDayEnd(hm(7));
    EXPECT_TRUE(near(planner.ActiveDayStart(), hm(7)));
    planner.SetActiveDayStart(hm(9));
    EXPECT_TRUE(near(planner.ActiveDayEnd(), hm(9)));
}

TEST_F(DayPlannerTest, WeekOnSundayStartsOnSunday)
{
    planner.SetWeekStart(wsSunday);
    planner.SetDate(Thursday);
    planner.SetViewMode(vmWeek);
    EXPECT_TRUE(near(planner.Date(), Monday - 1));
    // The date is now Sunday 31 December. Changing the first weekday in week view aligns it again
    // without a new SetDate(): back to Saturday 30 December.
    planner.SetWeekStart(wsSaturday);
    EXPECT_TRUE(near(planner.Date(), Monday - 2));
}

TEST_F(DayPlannerTest, SelectionTimes)
{
    planner.SetDate(Monday);
    planner.SetDayCount(2);
    // A selection is given as left, top, right, bottom, and its end is the end of the last cell:
    // row 3 is 1:30 to 2:00, or 9:30 to 10:00 when the rows begin at 8:00. The third case runs
    // from Monday row 30 to Tuesday row 19, so the bottom may be smaller than the top. Row -1
    // selects whole days, up to midnight after the last one.
    const struct
    {
        bool activeOnly;
        TSPCellRect selection;
        TDateTime start, end;
    } cases[] = {
        {false, {0, 3, 0, 3}, at(0, 1, 30), at(0, 2)},
        {true, {0, 3, 0, 3}, at(0, 9, 30), at(0, 10)},
        {false, {0, 30, 1, 19}, at(0, 15), at(1, 10)},
        {false, {0, -1, 1, -1}, at(0, 0), at(2, 0)},
    };
    for (const auto &c : cases) {
        planner.SetShowActiveTimeOnly(c.activeOnly);
        planner.SetSelection(c.selection);
        EXPECT_TRUE(near(planner.SelectionStart(), c.start)) << c.selection.Top;
        EXPECT_TRUE(near(planner.SelectionEnd(), c.end)) << c.selection.Top;
    }
}

TEST_F(DayPlannerTest, HiddenWeekendSkipsColumnsAndAsksForTheDaysBetween)
{
    // No date of the test is near -1, so the checks fail if no request arrives. A later request
    // overwrites an earlier one; the last one counts.
    TDateTime asked[2] = {-1, -1};
    source.OnRequestItems = [&](TSPCustomSource *, TDateTime s, TDateTime e) {
        asked[0] = s;
        asked[1] = e;
    };
    planner.SetVisibleDays(31);
    planner.SetDate(Friday);
    planner.SetDayCount(2);
    EXPECT_EQ(planner.VisibleToReal(0), 0);
    // Visible column 1 is Monday, three days after Friday. The source is still asked for the
    // unbroken range of four days, Friday up to Tuesday 0:00.
    EXPECT_EQ(planner.VisibleToReal(1), 3);
    EXPECT_TRUE(near(asked[0], Friday));
    EXPECT_TRUE(near(asked[1], Friday + 4));
    TDateTime s, e;
    show();
    planner.GetCellDates(1, 2, s, e);
    EXPECT_TRUE(near(s, at(7, 1))) << "Monday's column, 1:00";

    // An all-day item on the hidden Saturday is not shown; Friday to Monday spans both columns.
    TSPPlanItem *saturday = add(Friday + 1, Friday + 2, "Saturday", true);
    TSPPlanItem *long_ = add(Friday, Friday + 4, "Long weekend", true);
    EXPECT_FALSE(inList(planner.DayItemLists(0), saturday));
    bool before = true, after = true;
    // The end, Friday + 4, is Tuesday 0:00, so the item fills Friday and Monday and has nothing
    // beyond them. Its bar keeps 2 pixels from the left edge and 3 from the right.
    const QRect r = rect(long_, 0, -1, &before, &after);
    EXPECT_EQ(r.left(), planner.Columns().Items(0)->Left + 2);
    EXPECT_EQ(RightOf(r), planner.Columns().Items(1)->Right - 3);
    EXPECT_FALSE(before);
    EXPECT_FALSE(after);
}

TEST_F(DayPlannerTest, AnOwnerAddingOnEveryRequestIsAskedOncePerNotice)
{
    // This owner answers every request with an item, which is itself a change of the source.
    int requests = 0;
    // Adding an item here changes the source while the planner is still asking it. Were that
    // answered with another request, the two would call each other without end.
    source.OnRequestItems = [&](TSPCustomSource *, TDateTime s, TDateTime) {
        ++requests;
        add(s + hm(9), s + hm(10), "Loaded");
    };
    planner.SetDate(Thursday);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(planner.ItemLists(0)->Count(), 1);
    requests = 0;
    add(at(3, 12), at(3, 13), "By the host");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(source.Count(), 3);
    EXPECT_EQ(planner.ItemLists(0)->Count(), 3);
}

TEST_F(DayPlannerTest, ItemsGoToColumnsOrTheBand)
{
    planner.SetDate(Monday);
    planner.SetDayCount(3);
    show();
    TSPPlanItem *night = add(at(0, 22), at(1, 2), "Night");
    // Exactly 24 hours is enough for the band, though the item is not marked all day; the night of
    // four hours stays in the grid and appears in both columns it touches.
    TSPPlanItem *dayLong = add(at(0, 10), at(1, 10), "Day long");
    TSPPlanItem *allDay = add(at(2, 0), at(3, 0), "Holiday", true);
    TSPPlanItem *before = add(at(-1, 9), at(-1, 10), "Last week");
    EXPECT_TRUE(inList(planner.ItemLists(0), night));
    EXPECT_TRUE(inList(planner.ItemLists(1), night));
    EXPECT_FALSE(inList(planner.ItemLists(2), night));
    EXPECT_FALSE(inList(planner.DayItemLists(0), night));
    EXPECT_TRUE(inList(planner.DayItemLists(0), dayLong));
    EXPECT_FALSE(inList(planner.ItemLists(0), dayLong));
    EXPECT_TRUE(inList(planner.DayItemLists(0), allDay));
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(inList(planner.ItemLists(c), before));
}

TEST_F(DayPlannerTest, OverlappingItemsShareTheColumnInLanes)
{
    show();
    add(at(0, 9), at(0, 11), "A");
    add(at(0, 9, 30), at(0, 11), "B");
    TSPPlanItem *c = add(at(0, 10), at(0, 11), "C");
    const TSPPlannerColumn *col = planner.Columns().Items(0);
    for (int minCols : {1, 4}) {
        planner.MinCols = minCols;
        // The column less 2 pixels is split into as many lanes as items overlap, three from 10:00
        // on, but not fewer than MinCols: a column of 602 pixels gives lanes of 200, then 150. The
        // box leaves 3 pixels of its lane free.
        const int lane = (col->Right - col->Left - 2) / std::max(3, minCols);
        TSPDisplayItems *list = planner.ItemLists(0);
        ASSERT_EQ(list->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            int l, r;
            planner.GetLaneBounds(list->Items(i), 0, l, r);
            EXPECT_EQ(r - l, lane - 3) << minCols;
        }
        int l, r;
        planner.GetLaneBounds(planner.FindDisplayItem(c, 0, 0), 0, l, r);
        EXPECT_EQ(l, col->Left + 2 * lane) << "the third lane";
    }
}

TEST_F(DayPlannerTest, ShortItemsAreOneRowHighAndStayInside)
{
    show();
    const int h = planner.GetRowHeights(0);
    TSPPlanItem *five = add(at(0, 9), at(0, 9, 5), "Five");
    planner.SetTopRow(16);
    QRect r = rect(five, 0, 0);
    EXPECT_EQ(r.top(), planner.ContentRect.top() + planner.RowY(18));
    EXPECT_EQ(r.height(), h - 1);

    // 23:50 lies two thirds down the last row, where a box one row high would stick out below the
    // grid, so it has to begin at the row's top. The top row asked for next is past the end; the
    // planner stops where the last row meets the bottom of the page.
    TSPPlanItem *late = add(at(0, 23, 50), at(0, 23, 55), "Late");
    planner.SetTopRow(planner.RowCount());
    r = rect(late, 0, 0);
    EXPECT_EQ(r.height(), h - 1);
    EXPECT_LE(BottomOf(r), BottomOf(planner.ContentRect) - 1);
    EXPECT_EQ(r.top(), BottomOf(planner.ContentRect) - h);
}

TEST_F(DayPlannerTest, WorkingHoursCutItemsAtTheGridEdge)
{
    planner.SetShowActiveTimeOnly(true);
    show(700, 900);
    TSPPlanItem *evening = add(at(0, 18), at(0, 19), "Evening");
    TSPPlanItem *overrun = add(at(0, 16, 30), at(0, 18), "Overrun");
    TSPPlanItem *onTime = add(at(0, 16), at(0, 17), "On time");
    EXPECT_FALSE(inList(planner.ItemLists(0), evening));
    const int gridBottom = planner.ContentRect.top() + planner.RowY(planner.RowCount()) - 1;
    const struct
    {
        TSPPlanItem *item;
        bool after;
    } cases[] = {{overrun, true}, {onTime, false}};
    // Both items end at the same pixel; after alone tells that Overrun goes on to 18:00, while On
    // time ends with the grid.
    for (const auto &c : cases) {
        bool before = true, after = !c.after;
        const QRect r = rect(c.item, 0, 0, &before, &after);
        EXPECT_EQ(BottomOf(r), gridBottom) << c.item->Title().toStdString();
        EXPECT_EQ(after, c.after) << c.item->Title().toStdString();
        EXPECT_FALSE(before);
    }
    // The arrows' scan sees only items in the grid.
    EXPECT_EQ(planner.MaxStartCell(), 33 - 16) << "16:30, not the evening's 18:00";
}

TEST_F(DayPlannerTest, BandGrowsWithItsItems)
{
    show();
    // The band keeps one row even with no items, so the first item does not make it grow; the
    // second, on the same day, needs a row of its own.
    EXPECT_EQ(planner.SubHeaderRows(), 1);
    add(at(0, 0), at(1, 0), "One", true);
    EXPECT_EQ(planner.SubHeaderRows(), 1);
    add(at(0, 0), at(1, 0), "Two", true);
    EXPECT_EQ(planner.SubHeaderRows(), 2);
}

TEST_F(DayPlannerTest, HitZones)
{
    planner.SetDayCount(2);
    show();
    planner.SetTopRow(16);
    TSPPlanItem *timed = add(at(0, 9), at(0, 11), "Timed");
    TSPPlanItem *continued = add(at(-1, 0), at(1, 0), "Continued", true);
    TSPPlanItem *own = add(at(1, 0), at(2, 0), "Own", true);
    // Rectangles are taken after the three items are added, because another item can change the
    // lanes and the band's height.
    const QRect t = rect(timed, 0, 0);
    const QRect b1 = rect(continued, 0, -1);
    const QRect b2 = rect(own, 1, -1);
    const int tx = t.left() + t.width() / 2, ty = t.top() + t.height() / 2;
    // A timed item answers ihTop and ihBottom near those edges, ihSelect at its left side and
    // ihContent in the middle. A band item answers ihLeft and ihRight at its sides, but a side
    // that continues outside the shown days is plain content, as the left one of Continued.
    const struct
    {
        TSPPlanItem *item;
        QPoint p;
        TSPItemHit hit;
    } cases[] = {
        {timed, {tx, t.top() + 1}, ihTop},
        {timed, {tx, BottomOf(t) - 2}, ihBottom},
        {timed, {t.left() + 2, ty}, ihSelect},
        {timed, {tx, ty}, ihContent},
        {timed, {RightOf(t) + 2, ty}, ihNone},
        {continued, {b1.left() + 1, b1.top() + 3}, ihContent},
        {continued, {RightOf(b1) - 1, b1.top() + 3}, ihRight},
        {own, {b2.left() + 1, b2.top() + 3}, ihLeft},
        {own, {RightOf(b2) - 1, b2.top() + 3}, ihRight},
        {own, {b2.left() + b2.width() / 2, b2.top() + 3}, ihContent},
    };
    for (const auto &c : cases)
        EXPECT_EQ(planner.GetItemHit(c.item, c.p), c.hit) << c.item->Title().toStdString() << " " << c.p.x();
    bool before = false;
    rect(continued, 0, -1, &before);
    EXPECT_TRUE(before);
    EXPECT_EQ(planner.FindItemAtPos(b1.left() + 1, b1.top() + 3), continued);
    EXPECT_EQ(planner.FindItemAtPos(tx, ty), timed);
    EXPECT_EQ(planner.FindItemAtPos(tx, BottomOf(t) + 20), nullptr);
    const QRect editor = planner.GetEditorRect(timed, 0, 0);
    EXPECT_EQ(editor.left(), t.left() + 7);
    EXPECT_EQ(editor.top(), t.top() + 2);
}

TEST_F(DayPlannerTest, RightToLeftMirrorsLanesAndHandles)
{
    planner.setLayoutDirection(Qt::RightToLeft);
    planner.SetDayCount(2);
    show();
    planner.SetTopRow(16);
    TSPPlanItem *first = add(at(0, 9), at(0, 11), "First");
    add(at(0, 9), at(0, 11), "Second");
    const TSPPlannerColumn *column = planner.Columns().Items(0);
    // Two overlapping items make two lanes. The first lies at the right edge of the column with
    // the 3 free pixels on its left: a column of 302 pixels gives a lane of 150 and a box from
    // Right - 147 to Right.
    const int lane = (column->Right - column->Left - 2) / 2;
    int l, r;
    planner.GetLaneBounds(planner.FindDisplayItem(first, 0, 0), 0, l, r);
    EXPECT_EQ(r, column->Right);
    EXPECT_EQ(l, column->Right - lane + 3);
    const QRect t = rect(first, 0, 0);
    const int ty = t.center().y();
    // The select zone changes sides too, and the left side becomes content.
    EXPECT_EQ(planner.GetItemHit(first, QPoint(RightOf(t) - 2, ty)), ihSelect);
    EXPECT_EQ(planner.GetItemHit(first, QPoint(t.left() + 2, ty)), ihContent);
    const QRect editor = planner.GetEditorRect(first, 0, 0);
    EXPECT_EQ(RightOf(editor), RightOf(t) - 7);
}

TEST_F(DayPlannerTest, RestSpaceLiesBetweenTheTextAndTheCategorySquares)
{
    show(500, 600);
    planner.SetTopRow(16);
    // One row high, so the scanned pixel rows cross the title.
    TSPPlanItem *item = add(at(0, 9), at(0, 9, 30), "Ab");
    item->AddCategory("Work", 0x2060E0);
    QRect free;
    int calls = 0;
    TSPDisplayItem *box = nullptr;
    TSPBasePlanner *sender = nullptr;
    planner.OnDrawRestSpace = [&](TSPBasePlanner *s, TSPDisplayItem *d, QPainter &, int l, int t, int w,
                                  int h) {
        ++calls;
        sender = s;
        box = d;
        free = QRect(l, t, w, h);
    };
    planner.viewport()->repaint();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(sender, &planner);
    ASSERT_NE(box, nullptr) << "the box being painted comes with its free space";
    EXPECT_EQ(box, planner.FindDisplayItem(item, 0, 0));
    const QRect text = item->DrawRect;
    EXPECT_EQ(RightOf(free), RightOf(text) - 18 - 3) << "3 pixels before the category square";
    EXPECT_GT(free.left(), text.left() + 7) << "past the title's pixels";
    EXPECT_LT(free.left(), text.left() + 60) << "right after a short title";
}

TEST_F(DayPlannerTest, RestSpaceComesWithEachBoxAndItsTagsIconRectIsTheOwners)
{
    planner.SetDate(Monday);
    planner.SetDayCount(2);
    show(700, 600);
    planner.SetTopRow(16);
    TSPPlanItem *timed = add(at(1, 9), at(1, 11), "Review");
    TSPPlanItem *allDay = add(at(0, 0), at(2, 0), "Fair", true);
    planner.viewport()->repaint();
    // The box pointers are compared with those of later paints and lookups, so the items must stay
    // as they are from here on; a change of the source may lay the boxes out anew.
    TSPDisplayItem *timedBox = planner.FindDisplayItem(timed, 1, 0);
    TSPDisplayItem *bandBox = planner.FindDisplayItem(allDay, 0, -1);
    ASSERT_NE(timedBox, nullptr);
    ASSERT_NE(bandBox, nullptr);

    QHash<TSPDisplayItem *, QRect> offered;
    planner.OnDrawRestSpace = [&](TSPBasePlanner *, TSPDisplayItem *d, QPainter &, int l, int t, int w,
                                  int h) {
        EXPECT_FALSE(offered.contains(d)) << "one offer per box and paint";
        offered.insert(d, QRect(l, t, w, h));
        // The owner marks the free space as its icon.
        d->TagsIconRect = QRect(l, t, w, h);
    };
    planner.viewport()->repaint();
    // Taken off before the mouse moves: a further paint would offer the same boxes again and fail
    // the check for one offer per box and paint.
    planner.OnDrawRestSpace = {};
    ASSERT_EQ(offered.size(), 2);
    ASSERT_TRUE(offered.contains(timedBox));
    ASSERT_TRUE(offered.contains(bandBox));
    QRect timedRect;
    bool before, after;
    planner.GetDisplayItemRect(timedBox, 1, 0, timedRect, before, after);
    EXPECT_TRUE(timedRect.contains(offered[timedBox])) << "the free space lies inside the item's box";
    EXPECT_EQ(timedBox->TagsIconRect, offered[timedBox]);
    EXPECT_EQ(bandBox->TagsIconRect, offered[bandBox]);

    // Found again under the pointer: the box under the mouse is the painted one.
    const QPoint inTimed = offered[timedBox].center();
    EXPECT_EQ(planner.DisplayItemAt(inTimed), timedBox);
    QTest::mouseMove(planner.viewport(), inTimed);
    ASSERT_EQ(planner.ItemUnderMouse(), timed);
    EXPECT_EQ(planner.DisplayItemUnderMouse(), timedBox);
    const QPoint inBand = rect(allDay, 0, -1).center();
    QTest::mouseMove(planner.viewport(), inBand);
    ASSERT_EQ(planner.ItemUnderMouse(), allDay);
    EXPECT_EQ(planner.DisplayItemUnderMouse(), bandBox);
    EXPECT_EQ(planner.DisplayItemAt(inBand), bandBox);
    // Far below the items' times: no item, no box.
    const QPoint empty(offered[timedBox].center().x(), planner.viewport()->height() - 3);
    QTest::mouseMove(planner.viewport(), empty);
    EXPECT_EQ(planner.ItemUnderMouse(), nullptr);
    EXPECT_EQ(planner.DisplayItemUnderMouse(), nullptr);
    EXPECT_EQ(planner.DisplayItemAt(empty), nullptr);

    // A box painted again without an icon drawn keeps no rectangle from before.
    timedBox->TagsIconRect = bandBox->TagsIconRect = QRect(1, 1, 16, 16);
    planner.OnDrawRestSpace = [](TSPBasePlanner *, TSPDisplayItem *, QPainter &, int, int, int, int) {};
    planner.viewport()->repaint();
    EXPECT_TRUE(timedBox->TagsIconRect.isEmpty());
    EXPECT_TRUE(bandBox->TagsIconRect.isEmpty());
}

TEST_F(DayPlannerTest, BringTimeToView)
{
    // Before the first paint nothing has measured the rows; the time still comes into view.
    planner.BringTimeToView(at(0, 18));
    EXPECT_EQ(planner.TopRow(), 36);
    show(700, 300);
    planner.SetTopRow(20);
    planner.BringTimeToView(at(0, 6));
    EXPECT_EQ(planner.TopRow(), 20) << "earlier times do not scroll";
    planner.BringTimeToView(at(0, 22));
    EXPECT_GT(planner.TopRow(), 20);
    // 22:00 is row 44. Top row plus rows per page is the first row below the page, so it has to be
    // 45 or more.
    EXPECT_GE(planner.TopRow() + planner.PageRows(), 45) << "the 22:00 row is on the page";
}

TEST(DayPlannerTexts, HourCaptions)
{
    // The caption takes just the hour from the time format: AMPM selects the 12-hour clock, where
    // 0 becomes 12 and 13 becomes 1, and HH adds a leading zero that H leaves out. Minutes and the
    // AM or PM sign do not appear.
    const struct
    {
        const char *format;
        int hour;
        const char *caption;
    } cases[] = {
        {"h:mm AMPM", 0, "12"}, {"h:mm AMPM", 13, "1"}, {"h:mm AMPM", 12, "12"},
        {"HH:mm", 8, "08"},     {"H:mm", 8, "8"},       {"HH:mm", 14, "14"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatHourCaption(c.hour, QString::fromLatin1(c.format)), QString::fromLatin1(c.caption))
            << c.format << " " << c.hour;
}

TEST(DayPlannerTexts, CaptionFormatsByColumnWidth)
{
    // chars is the room in characters. From case to case less room first shortens the weekday,
    // then drops the month and at last the weekday; the new look puts the day number first and has
    // no month.
    const struct
    {
        int chars;
        bool newLook;
        int columns;
        const char *format, *monday;
    } cases[] = {
        {40, false, 1, "dddd dd mmmm", "Monday 01 January"},
        {30, false, 3, "ddd dd mmmm", "Mon 01 January"},
        {10, false, 7, "ddd d", "Mon 1"},
        {7, false, 7, "d", "1"},
        {40, true, 1, "dd dddd", "01 Monday"},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const auto &c : cases) {
        const QString format = DayCaptionFormat(c.chars, c.newLook, c.columns);
        EXPECT_EQ(format, QString::fromLatin1(c.format)) << c.chars;
        EXPECT_EQ(FormatDateTimePicture(DayPlannerPicture(format), Monday), QString::fromLatin1(c.monday));
    }
}

TEST(DayPlannerTexts, CompletedItemsTurnGrey)
{
    TSPPlanItem item;
    item.SetCompletion(100);
    const QString grey = "<font color=\"#808080\">x</font>";
    // At 100 percent the text turns grey and is struck through unless a flag forbids it. Which
    // flag counts depends on icon 22: with it dontStrikeNonEvents decides, without it dontStrike,
    // so the last case is struck although dontStrike is set.
    const struct
    {
        bool icon22, dontStrike, dontStrikeNonEvents;
        QString text;
    } cases[] = {
        {true, false, true, grey},
        {true, false, false, "<s>" + grey + "</s>"},
        {false, false, false, "<s>" + grey + "</s>"},
        {false, true, false, grey},
        {true, true, false, "<s>" + grey + "</s>"},
    };
    for (const auto &c : cases) {
        item.Icons().Clear();
        if (c.icon22)
            item.Icons().Add(22);
        EXPECT_EQ(CompletedItemText("x", &item, c.dontStrike, c.dontStrikeNonEvents), c.text)
            << c.icon22 << c.dontStrike << c.dontStrikeNonEvents;
    }
    item.SetCompletion(50);
    EXPECT_EQ(CompletedItemText("x", &item, false, false), "x");
}

TEST_F(DayPlannerTest, LargeHourNumbersOnlyForSmallFontsWithSeveralRowsAnHour)
{
    QFont f = planner.font();
    f.setPointSize(8);
    planner.setFont(f);
    show();
    EXPECT_TRUE(planner.LastLargeHourNumbers);
    planner.SetTimeScale(ts1Hour);
    // The flag is set while painting, so the new scale shows in it after a repaint. Half-hour rows
    // give two rows an hour, ts1Hour just one.
    planner.viewport()->repaint();
    EXPECT_FALSE(planner.LastLargeHourNumbers);
}

TEST_F(DayPlannerTest, ContentShadingSelectionAndTimeLine)
{
    planner.SetDate(Monday + 5); // Saturday and Sunday, then Monday
    planner.SetDayCount(3);
    now = at(7, 9, 15);
    planner.SetNewLook(true);
    show(700, 1300);
    planner.SetTopRow(0);
    planner.viewport()->repaint();
    // A reference to the planner's own buffer: after the second repaint it shows the selection
    // without being fetched again.
    const QImage &img = planner.BackBuffer();
    const int ct = planner.ContentRect.top();
    // The half-hour row of a time, 3 pixels below its upper edge to stay clear of the line between
    // rows: 16:30 is 990 / 30 = row 33.
    auto y = [&](int hour, int minute) { return ct + planner.RowY((hour * 60 + minute) / 30) + 3; };
    const TSPPlannerColumn *sat = planner.Columns().Items(0), *mon = planner.Columns().Items(2);
    const int sx = (sat->Left + sat->Right) / 2 + 10, mx = (mon->Left + mon->Right) / 2 + 20;
    const QColor nonWorking = ToQColor(DayBackgroundColor(planner.BackgroundColor(), false));
    const QColor working = ToQColor(DayBackgroundColor(planner.BackgroundColor(), true));
    EXPECT_EQ(img.pixelColor(sx, y(10, 0)), nonWorking) << "Saturday is not a working day";
    EXPECT_EQ(img.pixelColor(mx, y(7, 0)), nonWorking);
    EXPECT_EQ(img.pixelColor(mx, y(10, 0)), working);
    EXPECT_EQ(img.pixelColor(mx, y(16, 30)), working);
    EXPECT_EQ(img.pixelColor(mx, y(17, 0)), nonWorking);

    // The current-time line halfway through the 9:00 row of today's column.
    const int row = 18, h = planner.GetRowHeights(row);
    // 9:15 is 15 of the 30 minutes of row 18, half its height. With rows of 20 pixels the line
    // lies 10 - 1 = 9 pixels below the row's top.
    const int lineY = ct + planner.RowY(row) + int(std::lround(0.5 * h)) - 1;
    EXPECT_EQ(img.pixelColor(mx, lineY), ToQColor(AccentColor()));
    EXPECT_NE(img.pixelColor(mx, lineY - 3), ToQColor(AccentColor()));

    // A timed selection from Saturday 15:00 to Sunday 10:00.
    planner.SetSelection({0, 30, 1, 19});
    planner.viewport()->repaint();
    const QColor selection = ToQColor(SelectionColor());
    const TSPPlannerColumn *sun = planner.Columns().Items(1);
    const int ux = (sun->Left + sun->Right) / 2 + 10;
    EXPECT_NE(img.pixelColor(sx, y(14, 0)), selection);
    EXPECT_EQ(img.pixelColor(sx, y(15, 0)), selection);
    EXPECT_EQ(img.pixelColor(sx, y(23, 30)), selection);
    EXPECT_EQ(img.pixelColor(ux, y(9, 30)), selection);
    EXPECT_NE(img.pixelColor(ux, y(10, 0)), selection);
}

TEST_F(DayPlannerTest, BlankAlternativeDatesAddNothingToTheCaption)
{
    show();
    auto header = [&] {
        planner.viewport()->repaint();
        return planner.BackBuffer().copy(planner.HeaderRect);
    };
    const QImage plain = header();
    const struct
    {
        const char *text;
        bool same;
    } cases[] = {{"  ", true}, {"", true}, {"Tevet 20", false}};
    for (const auto &c : cases) {
        planner.SetOnGetAlternativeCalendarDate(
            [&](TSPBasePlanner *, TDateTime, QString &text) { text = QString::fromLatin1(c.text); });
        EXPECT_EQ(header() == plain, c.same) << c.text;
    }
}

TEST_F(DayPlannerTest, ContinuedBandItemsShowArrowAndDateByTimesMode)
{
    show();
    // 44 hours, so the item goes to the band; it began on Sunday, the day before the shown one,
    // which gives it the arrow.
    TSPPlanItem *conference = add(at(-1, 15), at(1, 11), "Conference");
    QRect r;
    bool before = false, after = false;
    planner.GetItemRect(conference, 0, -1, r, before, after);
    ASSERT_TRUE(before);
    // 4 pixels lie before the arrow and 5 after it. Without a date the text starts exactly here;
    // with one it starts further right.
    const int arrowOnly =
        r.left() + 4 + QFontMetrics(planner.font()).horizontalAdvance(QStringLiteral("\u2190")) + 5;
    planner.SetShowTimesMode(stmNone);
    planner.viewport()->repaint();
    EXPECT_EQ(conference->DrawRect.left(), arrowOnly) << "the arrow and no date";
    planner.SetShowTimesMode(stmStartEnd);
    planner.viewport()->repaint();
    EXPECT_GT(conference->DrawRect.left(), arrowOnly + 10) << "the start date after the arrow";
}

TEST_F(DayPlannerTest, CurrentTimeLineOnlyInsideTheShownHours)
{
    planner.SetNewLook(true);
    planner.SetShowActiveTimeOnly(true);
    show(500, 900);
    const struct
    {
        int hour, minute;
        bool line;
    } cases[] = {{9, 15, true}, {16, 50, true}, {19, 0, false}, {6, 30, false}};
    const QColor accent = ToQColor(AccentColor());
    for (const auto &c : cases) {
        // The planner asks its clock again when it paints, so setting now and repainting is
        // enough. The working hours are 8:00 to 17:00: 16:50 still has a line, 19:00 and 6:30 lie
        // outside the grid.
        now = at(0, c.hour, c.minute);
        planner.viewport()->repaint();
        const QImage &img = planner.BackBuffer();
        // A line across the day must cross this one pixel column, and with no items added nothing
        // else there is expected in the accent colour.
        const int x = planner.ContentRect.center().x();
        bool found = false;
        for (int y = planner.ContentRect.top() + 1; y < BottomOf(planner.ContentRect); ++y)
            found = found || img.pixelColor(x, y) == accent;
        EXPECT_EQ(found, c.line) << c.hour << ":" << c.minute;
    }
}

TEST_F(DayPlannerTest, BarArrowsTellOfItemsOffThePage)
{
    show(500, 400);
    planner.SetTopRow(16);
    // The right corners of the time bar, at the top and the bottom, where the arrows appear. The
    // copies are compared with those of an empty planner, so the test does not depend on the
    // arrows' shape.
    auto corners = [&] {
        planner.viewport()->repaint();
        const QRect bar = planner.BarRect;
        const QImage &img = planner.BackBuffer();
        return std::make_pair(img.copy(RightOf(bar) - 21, bar.top(), 21, 8),
                              img.copy(RightOf(bar) - 21, BottomOf(bar) - 8, 21, 8));
    };
    const auto empty = corners();
    // The page starts at row 16: 1:00 is row 2 above it, 23:00 is row 46 below it and 10:00 is row
    // 20 on it.
    const struct
    {
        int hour;
        bool up, down;
    } cases[] = {{1, true, false}, {23, false, true}, {10, false, false}};
    for (const auto &c : cases) {
        TSPPlanItem *item = add(at(0, c.hour), at(0, c.hour, 30), "Off");
        const auto shown = corners();
        EXPECT_EQ(shown.first != empty.first, c.up) << c.hour;
        EXPECT_EQ(shown.second != empty.second, c.down) << c.hour;
        source.DeleteItem(item);
    }
}

namespace {

// The screenshot test picks items by their index here: 0 Stand-up, 1 Review, 2 Design, 3 Send
// report, 4 Planning and 6 Conference. New items belong at the end, or those indexes must change
// with them.
void fillFixture(TSPPlannerSource &source)
{
    auto add = [&](TDateTime s, TDateTime e, const char *title, bool allDay, TColor color) {
        return source.AddItem(QString(), title, QString(), QString(), s, e, allDay, false, color, bsBusy, -1,
                              QString());
    };
    add(at(0, 9), at(0, 10, 30), "Stand-up", false, clNone)->SetLocation("Room 4");
    add(at(0, 9, 30), at(0, 11), "Review", false, 0xC0E0FF)->AddCategory("Work", 0x2060E0);
    add(at(0, 10), at(0, 12), "Design", false, 0xFFE0C0);
    TSPPlanItem *todo = add(at(0, 13), at(0, 13), "Send report", false, clNone);
    todo->IsToDo = true;
    todo->SetCompletion(100);
    todo->Icons().Add(22);
    add(at(0, 14), at(0, 15), "Planning", false, 0x404080)->SetNotes("Budget and the next quarter");
    add(at(0, 0), at(1, 0), "Holiday", true, 0xC0FFC0);
    // 68 hours, from Sunday 15:00 to Wednesday 11:00: it goes to the band and begins before the
    // first shown day.
    add(at(-1, 15), at(2, 11), "Conference", false, 0xE0C0FF);
    add(at(2, 11), at(2, 12), "Lunch", false, clNone);
    add(at(4, 8), at(4, 16), "Workshop", false, 0xD0D0FF);
}

} // namespace

TEST(DayPlannerScreenshot, OneAndSevenDaysInBothLooksAndPalettes)
{
    const struct
    {
        const char *name;
        int days;
        bool newLook, dark;
    } cases[] = {
        {"day_planner_one_day", 1, false, false},
        {"day_planner_week", 7, false, false},
        {"day_planner_one_day_new", 1, true, false},
        {"day_planner_week_new_dark", 7, true, true},
    };
    const QString savedTimeFormat = DisplayFormats.ShortTimeFormat;
    // A fixed format keeps the painted times independent of the machine's settings.
    DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
    // Two small icons: a filled circle and a bar.
    TImageList icons(12, 12);
    for (const QColor &colour : {QColor(0x20, 0x80, 0x20), QColor(0xC0, 0x40, 0x20)}) {
        QImage icon(12, 12, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 10, 10);
        painter.end();
        icons.Add(icon);
    }
    for (const auto &c : cases) {
        ApplyProgramLook(c.dark);
        TSPPlannerSource source;
        source.SetImages(&icons);
        fillFixture(source);
        source.Items(0)->Icons().Add(0);
        source.Items(4)->Icons().Add(1);
        TSPDayPlanner p(nullptr, [] { return at(0, 11, 20); });
        p.WorkDays = 31;
        p.SetSource(&source);
        p.SetDate(Monday);
        if (c.days > 1)
            p.SetDayCount(c.days);
        p.SetShowTimesMode(stmStartEnd);
        p.SetNewLook(c.newLook);
        p.resize(c.days > 1 ? 1000 : 520, 640);
        p.show();
        (void)QTest::qWaitForWindowExposed(&p);
        p.SetTopRow(16);
        p.AddToSelected(source.Items(1));
        p.viewport()->repaint();
        // The mouse over the design review item: it glows.
        QRect hovered;
        bool before = false, after = false;
        p.GetItemRect(source.Items(2), 0, 0, hovered, before, after);
        QTest::mouseMove(p.viewport(), hovered.center());
        EXPECT_EQ(p.ItemUnderMouse(), source.Items(2)) << c.name;
        p.viewport()->repaint();
        qrvltest::saveScreenshot(&p, QString::fromLatin1(c.name));
        // What it shows: the conference in the band spans from the first column.
        const QRect band = p.SubHeaderRect;
        EXPECT_EQ(p.SubHeaderRows(), 2) << c.name;
        EXPECT_GT(band.height(), 2 * p.LineHeight()) << c.name;
        QRect r;
        p.GetItemRect(source.Items(6), 0, -1, r, before, after);
        EXPECT_TRUE(before) << c.name;
        // The conference ends on Wednesday: past a page of one day, but within seven.
        EXPECT_EQ(after, c.days == 1) << c.name;
        // The completed to-do's text is grey.
        EXPECT_TRUE(source.Items(3)->DrawText.contains("#808080")) << c.name;
        ApplyProgramLook(false);
    }
    // The loop uses EXPECT checks, which go on after a failure; an ASSERT would leave the function
    // and skip this restore.
    DisplayFormats.ShortTimeFormat = savedTimeFormat;
}

TEST_F(DayPlannerTest, ClassicTodayCaptionAndTimeMarkAreWarm)
{
    // Light yellow to amber behind today's caption, amber towards the current time in the time bar.
    planner.SetDate(Monday);
    show();
    const QImage &frame = planner.BackBuffer();
    const TSPPlannerColumn *col = planner.Columns().Items(0);
    const QColor caption = frame.pixelColor(col->Left + 2, planner.HeaderRect.top() + 3);
    EXPECT_GT(caption.red(), caption.blue() + 40) << caption.name().toStdString();
    // -1 means not found. The scan goes down the bar and stops at the first pixel in the line's
    // colour, so nowY is the line's upper edge and the pixel 2 above it belongs to the shading.
    int nowY = -1;
    for (int y = planner.BarRect.top(); y < BottomOf(planner.BarRect) && nowY < 0; ++y)
        if (frame.pixelColor(RightOf(planner.BarRect) - 3, y) == ToQColor(0x0355BB))
            nowY = y;
    ASSERT_GE(nowY, 0) << "the line at the current time";
    const QColor mark = frame.pixelColor(RightOf(planner.BarRect) - 3, nowY - 2);
    EXPECT_GT(mark.red(), mark.blue() + 40) << mark.name().toStdString();
}
