/*
 * Tests the week planner, which shows seven days as rows 0 to 6 of a single column, laid out in
 * two halves of three bands. Setting a date chooses the first day, and row r then stands for that
 * day plus r, in whichever half and band the layout puts it. The tests check band heights, hit
 * testing, navigation, the calls inherited from the base planner, and the bars and captions. Most
 * use the shared fixture, whose planner and source work together; the navigation test builds a
 * fresh planner for each case.
 */
#include "controls/planner/planner_formats.h"
#include "controls/planner/week_planner.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace {

using WeekFixture = BarPlannerFixture<TSPWeekPlanner>;

// Resizes the planner so that its content area is Height pixels high.
void setContentHeight(TSPWeekPlanner &planner, int height)
{
    // Changes the widget's height by the amount the content is off, which works as long as the
    // other areas keep their heights. The short wait lets the resize reach the layout before the
    // check.
    planner.resize(planner.width(), planner.height() + height - planner.ContentRect.height());
    QTest::qWait(0);
    ASSERT_EQ(planner.ContentRect.height(), height);
}

// The entries are in day order, not in screen order, so a band shared by two days appears twice.
std::vector<int> heights(const TSPWeekPlanner &p)
{
    std::vector<int> h;
    for (int r = 0; r < p.RowCount(); ++r)
        h.push_back(p.GetRowHeights(r));
    return h;
}

std::vector<int> tops(const TSPWeekPlanner &p)
{
    std::vector<int> t;
    for (int r = 0; r < p.RowCount(); ++r)
        t.push_back(p.GetRowTops(r));
    return t;
}

TEST(WeekPlanner, RowsShareThreeBandsInBothLayouts)
{
    WeekFixture f;
    f.planner.SetDate(May(15));
    setContentHeight(f.planner, 700);
    // 700 pixels split into bands of 233, 234 and 233. Monday to Wednesday fill the left half,
    // Thursday and Friday the first two bands on the right, and the weekend shares the last one:
    // 233 = 117 + 116, so Sunday starts at 467 + 117 = 584.
    EXPECT_EQ(heights(f.planner), std::vector<int>({233, 234, 233, 233, 234, 117, 116}));
    EXPECT_EQ(tops(f.planner), std::vector<int>({0, 233, 467, 0, 233, 467, 584}));

    f.planner.SetNewLook(true);
    f.planner.SetLToROrientation(true);
    ASSERT_TRUE(f.planner.IsLToROrientation());
    // Now the days alternate between the halves: Monday and Tuesday share the first band,
    // Wednesday and Thursday the second, and Friday stands beside the halved weekend.
    EXPECT_EQ(heights(f.planner), std::vector<int>({233, 233, 234, 234, 233, 117, 116}));
    EXPECT_EQ(tops(f.planner), std::vector<int>({0, 0, 233, 233, 467, 467, 584}));

    // The left-to-right layout exists only in the new look.
    f.planner.SetNewLook(false);
    EXPECT_FALSE(f.planner.IsLToROrientation());
}

TEST(WeekPlanner, SmallContentRaisesTheBands)
{
    WeekFixture f;
    f.planner.SetDate(May(15));
    setContentHeight(f.planner, 100);
    // A band is never lower than two lines of line height plus 4. The assertion makes sure that
    // three such bands exceed the 100 pixels, since otherwise the minimum would not be put to the
    // test.
    const int band = 2 * (f.planner.LineHeight() + 4);
    ASSERT_GT(band * 3, 100);
    // For an odd band Saturday gets the extra pixel: 35 would split into 18 and 17.
    EXPECT_EQ(heights(f.planner),
              std::vector<int>({band, band, band, band, band, band - band / 2, band / 2}));
    EXPECT_FALSE(f.planner.verticalScrollBar()->isEnabled());
}

TEST(WeekPlanner, PointsFallIntoTheirHalf)
{
    WeekFixture f;
    f.planner.SetDate(May(15));
    setContentHeight(f.planner, 700);
    // The middle is the first pixel of the right half: x = M hits Thursday in the classic layout,
    // and M - 1 still hits Monday.
    const int M = f.planner.Middle();
    const struct
    {
        bool ltr;
        int x, y, row;
    } cases[] = {
        {false, M, 10, 3},      {false, M - 1, 10, 0}, {false, 5, 300, 1},    {false, M + 5, 500, 5},
        {false, M + 5, 600, 6}, {true, M, 10, 1},      {true, M - 1, 250, 2}, {true, M + 5, 250, 3},
        {true, 5, 500, 4},      {true, M + 5, 690, 6},
    };
    for (const auto &c : cases) {
        f.planner.SetNewLook(c.ltr);
        f.planner.SetLToROrientation(c.ltr);
        // Starting values that no case expects, so a call that leaves them unset fails.
        int col = -1, row = -2;
        QRect cell;
        f.planner.GetCellAtPos(c.x, f.planner.ContentRect.top() + c.y, col, row, cell);
        EXPECT_EQ(col, 0);
        EXPECT_EQ(row, c.row) << c.ltr << " " << c.x << "," << c.y;
        // Which half a row lies in depends on the layout just set, so this has to agree with the x
        // position for the same row.
        EXPECT_EQ(f.planner.IsLeftHalf(row), c.x < M);
    }
}

TEST(WeekPlanner, NavigatingRollsTheDays)
{
    // From the week of 13 May, vertical navigation moves just far enough to show the date: 20 May
    // becomes the last day and the start 14 May, 12 May becomes the first day, and 19 May is
    // already shown. Horizontal or no navigation starts at the Monday of the date's week, so
    // Sunday 12 May gives 6 May.
    const struct
    {
        TSPNavigateType type;
        TDateTime date, startDate;
    } cases[] = {
        {sntVert, May(20), May(14)},  {sntVert, May(12), May(12)},  {sntVert, May(19), May(13)},
        {sntHoriz, May(27), May(27)}, {sntHoriz, May(20), May(20)}, {sntHoriz, May(12), May(6)},
        {sntNone, May(12), May(6)},
    };
    for (const auto &c : cases) {
        FixedClock clock(May(1));
        TSPWeekPlanner planner;
        planner.SetDate(May(15));
        ASSERT_EQ(planner.StartDate(), May(13));
        // The type holds for one date change only; it is set just before and is back at sntNone
        // afterwards.
        planner.NavigateType = c.type;
        planner.SetDate(c.date);
        EXPECT_EQ(planner.StartDate(), c.startDate) << c.type << " " << c.date;
        EXPECT_EQ(planner.NavigateType, sntNone);
        EXPECT_EQ(planner.ItemLists(6)->CellStart(), c.startDate + 6);
    }
}

TEST(WeekPlanner, ATimeOfDayAlwaysCountsAsAChange)
{
    WeekFixture f;
    int requests = 0;
    f.source.OnRequestItems = [&](TSPCustomSource *, TDateTime, TDateTime) { ++requests; };
    // The stored date drops the time, so 9:30 differs from it again on the second call, and the
    // items are requested once more.
    f.planner.SetDate(May(15, 9, 30));
    f.planner.SetDate(May(15, 9, 30));
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(f.planner.Date(), May(15));
}

TEST(WeekPlanner, AnswersEveryBaseCallForItsSevenDays)
{
    WeekFixture f;
    f.planner.SetDate(May(15));
    f.planner.SetVisibleDays(31); // ignored: all seven days stay
    // The calls go through the base type, as code would make them that knows nothing of weeks.
    TSPBasePlanner &base = f.planner;
    EXPECT_EQ(base.RealToVisibleCount(7), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(base.RealToVisible(i), i);
        EXPECT_EQ(base.VisibleToReal(i), i);
        TDateTime s = 0, e = 0;
        base.GetCellDates(0, i, s, e);
        EXPECT_EQ(s, May(13 + i));
        EXPECT_EQ(e, May(14 + i));
    }
    EXPECT_EQ(base.GetResourceAt(0, 0), nullptr);
    // Rows 5 and 6 are Saturday 18 and Sunday 19 May. The end is exclusive, hence 20 May.
    f.planner.SetSelection({0, 5, 0, 6});
    EXPECT_EQ(base.SelectionStart(), May(18));
    EXPECT_EQ(base.SelectionEnd(), May(20));
}

TEST(WeekPlanner, ItemOverThreeDaysIsThreeBarsWithArrowsAndLabels)
{
    WeekFixture f;
    f.planner.SetDate(May(15));
    f.planner.SetShowTimesMode(stmStartEnd);
    TSPPlanItem *item = f.add(May(13, 10), May(15, 12), "Conference");
    const TSPWeekPlanner::TSPBarStyle week{false, 0};
    // An arrow marks each side on which the item runs on into another day, and a time label
    // appears only at its true start or end. Tuesday, in the middle, has two arrows and no times.
    const struct
    {
        int day;
        bool before, after;
        QString arrowBefore, start, arrowAfter, end;
    } cases[] = {
        {0, false, true, "", PlannerTimeText(May(13, 10)), "↓", ""},
        {1, true, true, "↑", "", "↓", ""},
        {2, true, false, "↑", "", "", PlannerTimeText(May(15, 12))},
    };
    for (const auto &c : cases) {
        TSPDisplayItem *d = f.inList(c.day, item);
        ASSERT_NE(d, nullptr) << c.day;
        QRect R;
        bool before = false, after = false;
        f.planner.GetDisplayItemRect(d, 0, c.day, R, before, after);
        EXPECT_EQ(before, c.before) << c.day;
        EXPECT_EQ(after, c.after) << c.day;
        const auto labels = f.planner.ItemBarLabels(d, before, after, c.day, week, true);
        EXPECT_EQ(labels.ArrowBefore, c.arrowBefore) << c.day;
        EXPECT_EQ(labels.StartLabel, c.start) << c.day;
        EXPECT_EQ(labels.ArrowAfter, c.arrowAfter) << c.day;
        EXPECT_EQ(labels.EndLabel, c.end) << c.day;
    }
    EXPECT_EQ(f.inList(3, item), nullptr);
    // Hits: the open start of Monday's bar resizes the start, its continued end does not.
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(f.inList(0, item), 0, 0, R, before, after);
    // The left and right ends of a bar report ihTop and ihBottom here, standing for the start and
    // the end of the item.
    EXPECT_EQ(f.planner.GetItemHit(item, {R.left() + 1, R.center().y()}), ihTop);
    EXPECT_EQ(f.planner.GetItemHit(item, {RightOf(R) - 1, R.center().y()}), ihContent);
    f.planner.GetDisplayItemRect(f.inList(2, item), 0, 2, R, before, after);
    EXPECT_EQ(f.planner.GetItemHit(item, {RightOf(R) - 1, R.center().y()}), ihBottom);
    EXPECT_EQ(f.planner.FindItemAtPos(R.center().x(), R.center().y()), item);
}

TEST(WeekPlanner, CaptionFormatByCellWidth)
{
    WeekFixture f;
    f.planner.SetDate(May(15));
    const int cw = f.planner.CharWidth();
    // Widths are multiples of the character width, so the limits do not depend on the font. The
    // longest form needs more than 36 characters, the short weekday with month more than 24, and
    // the weekday with day number more than 7.
    const struct
    {
        int chars;
        QString pattern;
    } cases[] = {{37, "dddd, mmmm d"}, {36, "ddd, mmmm d"}, {25, "ddd, mmmm d"},
                 {24, "ddd, d"},       {8, "ddd, d"},       {7, "d"}};
    for (const auto &c : cases)
        EXPECT_EQ(f.planner.DayCaption(May(15), cw * c.chars), PlannerDateText(May(15), c.pattern))
            << c.chars;
    // The loop uses PlannerDateText on both sides of its comparison, so this line checks that
    // function against a fixed text.
    EXPECT_EQ(PlannerDateText(May(15), "d"), "15");
}

} // namespace
