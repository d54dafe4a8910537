/*
 * Checks the layout rules of the calendar views with plain numbers and dates, so no window has to
 * exist. Most tests run a table of cases through one rule and print the case's name when it fails.
 * Dates are day numbers with the time as a fraction, and some are turned into ISO text before they
 * are compared. The size menu test has a fixture of its own, because its texts come from a
 * language that must be active before the rule is called.
 */
#include "modules/calendar/core/view_layout_rules.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace CalendarView;

namespace {

// Gives midnight of the day. The tests add a fraction for the time, so + 0.5 means noon and +
// 0.375 means 09:00.
TDateTime layoutTestDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// The time of day is dropped first, so a comparison through this text proves the day but would not
// notice a wrong hour.
QString layoutTestText(TDateTime D)
{
    return qrvl::DateOf(D).toString(Qt::ISODate);
}

TEST(ViewLayoutRulesTest, MonthCalendarsPanelSnapsToWholeCalendars)
{
    struct Case
    {
        const char *Name;
        int NewSize;
        int ClientHeight;
        int Expected;
    };
    // A proposal is rounded to the nearest whole calendar of 200 px, then limited to the calendars
    // that fit once 300 px are kept free. 310 / 200 is 1.55, which rounds to 2 and gives 400. A
    // proposal of 1000 in a window of 900 is cut to 600, and a window of 450 leaves 150 px, too
    // little for one calendar.
    const Case cases[] = {
        {"exactly two", 400, 900, 400},
        {"rounded down", 290, 900, 200},
        {"rounded up", 310, 900, 400},
        {"less than half a calendar", 90, 900, 0},
        {"capped by the room of a tall window", 1000, 900, 600},
        // 350 px of room: rounding 350 / 200 up would leave only 250 px for the rest.
        {"rounding never eats into the kept height", 400, 650, 200},
        {"room for no whole calendar", 200, 450, 0},
        {"a window of 300 px", 200, 300, 0},
        {"a window smaller than 300 px", 200, 120, 0},
        {"a negative proposal", -40, 900, 0},
    };
    for (const Case &c : cases) {
        const int size = MonthCalendarsPanelSize(c.NewSize, c.ClientHeight, 200);
        EXPECT_EQ(size, c.Expected) << c.Name;
        EXPECT_EQ(size % 200, 0) << c.Name;
        // The max matters for windows shorter than the kept height: 120 - 300 is negative, and the
        // bound must then be 0, as a panel has no negative size.
        EXPECT_LE(size, std::max(0, c.ClientHeight - MonthCalendarsReservedHeight)) << c.Name;
    }
    EXPECT_EQ(MonthCalendarCount(600, 200), 3);
    // Only whole calendars count, so one pixel short of three gives two.
    EXPECT_EQ(MonthCalendarCount(599, 200), 2);
    EXPECT_EQ(MonthCalendarCount(0, 200), 0);
}

TEST(ViewLayoutRulesTest, FramesMadeAndFreed)
{
    struct Case
    {
        const char *Name;
        int Existing;
        int Wanted;
        TMonthFramePlan Expected;
    };
    // The first list of a plan holds the frame indexes to make, counting up; the second holds
    // those to free, counting down. Going from 4 frames to 1 frees 3, 2 and 1 in that order, so
    // the frames still present are numbered from 0 without a gap after each step.
    const Case cases[] = {
        {"first build", 0, 3, {{0, 1, 2}, {}}},
        {"unchanged", 2, 2, {{}, {}}},
        {"one more", 2, 3, {{2}, {}}},
        {"fewer, the last ones go first", 4, 1, {{}, {3, 2, 1}}},
        {"count 0 frees them all", 2, 0, {{}, {1, 0}}},
        {"count 0 from none", 0, 0, {{}, {}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthFramePlan(c.Existing, c.Wanted), c.Expected) << c.Name;

    EXPECT_TRUE(MonthFrameIsFirst(0));
    EXPECT_FALSE(MonthFrameIsFirst(1));
    EXPECT_TRUE(MonthFrameIsLast(2, 3));
    EXPECT_FALSE(MonthFrameIsLast(1, 3));
    // One frame is both.
    EXPECT_TRUE(MonthFrameIsFirst(0) && MonthFrameIsLast(0, 1));
}

TEST(ViewLayoutRulesTest, MonthsOfTheFrames)
{
    // Frame 0 on its month; the others follow month by month, over the year's end too.
    EXPECT_EQ(layoutTestText(MonthOfFrame(layoutTestDate(2026, 11, 17), 0)), QStringLiteral("2026-11-01"));
    EXPECT_EQ(layoutTestText(MonthOfFrame(layoutTestDate(2026, 11, 17), 2)), QStringLiteral("2027-01-01"));
    // A pick in the second frame keeps frame 0 on the month before it.
    EXPECT_EQ(layoutTestText(FirstFrameMonth(layoutTestDate(2026, 12, 1), 1)), QStringLiteral("2026-11-01"));
    // Undoes the MonthOfFrame case with the same offset: January 2027 in frame 2, less two months,
    // is November 2026 again.
    EXPECT_EQ(layoutTestText(FirstFrameMonth(layoutTestDate(2027, 1, 1), 2)), QStringLiteral("2026-11-01"));
}

TEST(ViewLayoutRulesTest, FramesMoveOnlyForADateOutsideThem)
{
    const TDateTime first = layoutTestDate(2026, 11, 1);
    struct Case
    {
        const char *Name;
        TDateTime Current;
        int Count;
        bool Expected;
    };
    // Three frames from November cover 1 November up to, but not including, 1 February. So 31
    // January + 0.99 is still inside, while midnight of 1 February is not. A rule that took
    // midnight of 31 January as its end would fail the second row.
    const Case cases[] = {
        {"in the first month", layoutTestDate(2026, 11, 20) + 0.5, 3, false},
        {"in the last month's last hour", layoutTestDate(2027, 1, 31) + 0.99, 3, false},
        {"the day after the last month", layoutTestDate(2027, 2, 1), 3, true},
        {"the evening before the first month", layoutTestDate(2026, 10, 31) + 0.9, 3, true},
        {"one frame, next month", layoutTestDate(2026, 12, 1), 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthFramesMustMove(c.Current, first, c.Count), c.Expected) << c.Name;
}

TEST(ViewLayoutRulesTest, PickedDayKeepsTheTimeOfDay)
{
    // The first argument supplies the day and the second only its time, here 09:00 of a different
    // day.
    const TDateTime picked =
        PickedCurrentDate(layoutTestDate(2026, 12, 3), layoutTestDate(2026, 11, 17) + 0.375);
    EXPECT_DOUBLE_EQ(picked, layoutTestDate(2026, 12, 3) + 0.375);
}

TEST(ViewLayoutRulesTest, PreviewSplitter)
{
    struct Case
    {
        const char *Name;
        bool Vertical;
        int NewSize;
        int PaneWidth;
        TPreviewSplit Expected;
    };
    // With the preview at the right, the pane's present width decides whether it may shrink: 300
    // is accepted from 380 but refused from 362, although 362 is still above the minimum of 360.
    // Growing from the minimum is accepted. With the preview below, a size under 60 is accepted
    // but replaced by 1, and 60 itself is kept.
    const Case cases[] = {
        {"at the right, wider than the minimum", true, 400, 380, {true, 400}},
        {"at the right, shrinking a wide pane", true, 300, 380, {true, 300}},
        {"at the right, pane at its minimum", true, 300, 362, {false, 300}},
        {"at the right, pane at the minimum grows", true, 361, 360, {true, 361}},
        {"below, small closes", false, 59, 0, {true, 1}},
        {"below, at the limit stays", false, 60, 0, {true, 60}},
        {"below, large", false, 200, 0, {true, 200}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewSplitterMove(c.Vertical, c.NewSize, c.PaneWidth, 360, 60), c.Expected) << c.Name;
}

class ViewLayoutTextsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the directory lasts until the program ends; an ordinary local would delete
        // it, with its contents, when this function returns.
        static QTemporaryDir dir;
        activateCalendarTestLanguage(dir, "904=min|h|days|months|years\n969=weeks\n6429=usual\n");
    }
};

TEST_F(ViewLayoutTextsTest, SizeMenuEntries)
{
    struct Case
    {
        int Tag;
        int Current;
        QList<int> Values;
        const char *Unit;
    };
    const Case cases[] = {
        {1, 7, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "days"},
        {2, 4, {2, 3, 4, 5, 6, 7, 8, 9, 10}, "weeks"},
        {3, 48, {3, 6, 9, 12, 18, 24, 30, 36, 42, 48}, "months"},
    };
    for (const Case &c : cases) {
        const QList<TViewSizeEntry> entries = ViewSizeEntries(c.Tag, c.Current);
        QList<int> values;
        // Gathers the text of every ticked entry, so the comparison after the loop fails both when
        // none is ticked and when more than one is.
        QStringList checked;
        for (const TViewSizeEntry &e : entries) {
            values << e.Value;
            if (e.Checked)
                checked << e.Text;
            // Only the six weeks of the month view name the usual size.
            const bool marked = e.Text.endsWith(QStringLiteral(" (usual)"));
            EXPECT_EQ(marked, c.Tag == 2 && e.Value == 6) << e.Text.toStdString();
            EXPECT_TRUE(e.Text.startsWith(QString::number(e.Value) + u' ' + QLatin1String(c.Unit)))
                << e.Text.toStdString();
        }
        EXPECT_EQ(values, c.Values) << c.Tag;
        EXPECT_EQ(checked, QStringList{QString::number(c.Current) + u' ' + QLatin1String(c.Unit)}) << c.Tag;
    }
    // The week sizes start at 2, so index 4 is the entry for 6.
    EXPECT_EQ(ViewSizeEntries(2, 6).at(4).Text, QStringLiteral("6 weeks (usual)"));
    // A stored size the menu does not offer ticks nothing.
    for (const TViewSizeEntry &e : ViewSizeEntries(1, 15))
        EXPECT_FALSE(e.Checked) << e.Text.toStdString();
}

TEST(ViewLayoutRulesTest, TodayInTheMonthView)
{
    // Thursday 17 December 2026; its week starts on Monday 14 December.
    const TDateTime today = layoutTestDate(2026, 12, 17);
    const TDateTime weekStart = layoutTestDate(2026, 12, 14);
    struct Case
    {
        const char *Name;
        int ViewMode;
        int TodayMode;
        int Weeks;
        TDateTime Current;
        TTodayPlacement Expected;
    };
    // Mode 1 puts today's week in the first row. Mode 2 puts half the rows, rounded down, above
    // it: 6 / 2 gives 3 weeks or 21 days, 5 / 2 gives 2 weeks or 14 days. When the current date
    // lies in another month than today, mode 2 gives no start date, which is the false in the
    // second place.
    const Case cases[] = {
        {"another view", 1, 2, 6, today, {}},
        {"the month start mode", 2, 0, 6, today, {}},
        {"today's week first", 2, 1, 6, today + 0.5, {true, true, weekStart}},
        // Three weeks above: today's week is the fourth row.
        {"today's week in the middle of six",
         2,
         2,
         6,
         layoutTestDate(2026, 12, 2),
         {true, true, weekStart - 21}},
        {"the middle of five", 2, 2, 5, today, {true, true, weekStart - 14}},
        {"another month stays where it is", 2, 2, 6, layoutTestDate(2027, 1, 17), {true, false, 0}},
        {"an unknown mode leaves the planner", 2, 3, 6, today, {true, false, 0}},
    };
    for (const Case &c : cases) {
        TTodayPlacementInput in;
        in.ViewMode = c.ViewMode;
        in.TodayMode = c.TodayMode;
        in.MonthViewWeeks = c.Weeks;
        in.Current = c.Current;
        in.Today = today;
        in.TodayWeekStart = weekStart;
        EXPECT_EQ(MonthTodayPlacement(in), c.Expected) << c.Name;
    }
    // The range is half-open: six weeks from Monday end at the seventh Monday, which is not shown.
    EXPECT_EQ(layoutTestText(MonthViewLoadedTo(weekStart - 21, 6)), QStringLiteral("2027-01-04"));
}

TEST(ViewLayoutRulesTest, DragScrollEdges)
{
    struct Case
    {
        int Y;
        int Expected;
    };
    // With a height of 200 and an edge of 20, Y below 20 gives 1 and Y from 180 on gives 2.
    // Positions outside the table count for the nearer edge, as -5 and 250 show.
    const Case cases[] = {{0, 1}, {19, 1}, {20, 0}, {179, 0}, {180, 2}, {199, 2}, {250, 2}, {-5, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(TableDragScrollTag(c.Y, 200, 20), c.Expected) << c.Y;
}

TEST(ViewLayoutRulesTest, ToolbarItemsThatMayGo)
{
    struct Case
    {
        const char *Name;
        int Index;
        bool Separator;
        bool Expected;
    };
    // The fixed part ends with the first separator at 0.
    const Case cases[] = {
        {"nothing under the point", -1, false, false},
        {"the first separator", 0, true, false},
        {"a view button", 3, false, true},
        {"a later gap", 4, true, false},
    };
    // The 0 is the index of the first separator. An item may go only when its index is higher than
    // that and it is no separator itself.
    for (const Case &c : cases)
        EXPECT_EQ(ToolbarItemRemovable(c.Index, 0, c.Separator), c.Expected) << c.Name;
    // A button before the first separator stays.
    EXPECT_FALSE(ToolbarItemRemovable(1, 2, false));
}

} // namespace
