/*
 * Checks how keys move the date, the selection and the shown range in the calendar's views, which
 * are told apart by a mode number: 0 day, 1 week, 2 month, 3 year, 4 table, 10 agenda. KeyDown
 * takes a snapshot of the view and answers with a result whose optional members say what is to
 * change. The first tests cover the functions that place a date in a row, column or cell.
 * TCalendarKeys remembers a Shift+Delete from one call to the next, so the tables build a fresh
 * object for each case. Tab in the add-new row is decided by a separate function, tested last.
 */
#include "modules/calendar/core/calendar_keys.h"

#include "modules/calendar/core/calendar_dates.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// A mask with one bit per weekday: the five low bits are Monday to Friday, Saturday and Sunday are
// unset.
const int keysMonToFri = 31;

TDateTime keysDate(int y, int m, int d, int hh = 0, int mm = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(hh, mm);
}

// Comparing texts makes a missing date readable in a failure. The format stops at whole seconds,
// so tiny rounding differences of the floating-point dates do not count unless they cross a
// second.
QString keysText(std::optional<TDateTime> D)
{
    if (!D)
        return QStringLiteral("none");
    return qrvl::DateTimeToQDateTime(*D).toString(Qt::ISODate);
}

TEST(CalendarKeysTest, DayPlannerRowForTimeOfDay)
{
    struct Case
    {
        const char *Name;
        TDateTime Current;
        TDayRowScale Scale;
        int Row;
    };
    const TDateTime day = keysDate(2024, 3, 4);
    // One millisecond as a fraction of a day, about the size of error that adding times may leave.
    const TDateTime oneMsBefore = -1.0 / qrvl::MSecsPerDay;
    // The row is the time of day divided by the row length, cut down: 13:37 is 27.2 half hours, so
    // row 27. A time just below a row's start counts as that row. With work time from 8:00 the
    // first 16 half hours are taken off, giving 27 - 16 = 11; 6:00 would be -4 and goes to the
    // last row, 19, and a time past the end also stays on the last row. Midnight counts as no
    // time: -1 without a selected row, otherwise 0.
    const Case cases[] = {
        {"13:37 at half hours", day + qrvl::EncodeTime(13, 37), {48}, 27},
        {"13:37 at hours", day + qrvl::EncodeTime(13, 37), {24}, 13},
        {"a hair before 12:30 counts as 12:30", day + qrvl::EncodeTime(12, 30) + oneMsBefore, {48}, 25},
        {"last minute", day + qrvl::EncodeTime(23, 59), {48}, 47},
        {"no time, nothing selected", day, {48, false, 0, 0, 0, -1}, -1},
        {"no time, a row selected", day, {48, false, 0, 0, 0, 12}, 0},
        {"work time from midnight", day + qrvl::EncodeTime(13, 37), {34, true, 0, 17.0 / 24}, 27},
        {"work time from midnight, after its end",
         day + qrvl::EncodeTime(20, 0),
         {34, true, 0, 17.0 / 24},
         33},
        {"work time from 8:00", day + qrvl::EncodeTime(13, 37), {20, true, 8.0 / 24, 17.0 / 24, 16}, 11},
        {"work time from 8:00, an earlier time wraps to the last row",
         day + qrvl::EncodeTime(6, 0),
         {20, true, 8.0 / 24, 17.0 / 24, 16},
         19},
        {"work time without end shows all hours",
         day + qrvl::EncodeTime(13, 37),
         {48, true, 8.0 / 24, 0},
         27},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DayPlannerRow(c.Current, c.Scale), c.Row) << c.Name;
}

TEST(CalendarKeysTest, DayPlannerFirstDate)
{
    struct Case
    {
        const char *Name;
        // Read by position in the table: mode, current date, pending date or 0, kind of
        // navigation, first day shown now. The kinds are 0 for a mode switch, 1 for a day step, 2
        // for a jump and 3 for a page.
        TDayPlannerPlace Place;
        TCalendarViewSettings Settings;
        TDateTime Expected;
    };
    TCalendarViewSettings week;
    TCalendarViewSettings workWeek;
    workWeek.VisibleDays = keysMonToFri;
    workWeek.WeekViewDays = 5;
    TCalendarViewSettings threeDays;
    threeDays.WeekViewDays = 3;
    const TDateTime mon = keysDate(2024, 3, 4);
    // With three days shown from Sunday, mon - 1, Tuesday is the last one. Moving to Wednesday by
    // a day step shifts the start by one day to mon, but a jump turns a whole page to mon + 2.
    // Longer jumps stay on the grid of pages: from mon, day 10 lies on the page that starts at 9,
    // and day -8 on the one that starts at -9. A work week turns by seven days although it shows
    // five, so its hidden Saturday does not move it.
    const Case cases[] = {
        {"pending date wins", {1, mon + 2.5, keysDate(2024, 2, 1), 0, mon}, week, keysDate(2024, 2, 1)},
        {"day view takes the day", {0, mon + 2.5, 0, 2, mon}, week, mon + 2},
        {"week view from a mode switch starts the week", {1, mon + 3.5, 0, 0, mon - 30}, week, mon},
        {"inside the shown days nothing moves", {1, mon + 1.5, 0, 2, mon - 1}, threeDays, mon - 1},
        {"one day past the end steps a day", {1, mon + 2.5, 0, 1, mon - 1}, threeDays, mon},
        {"one day past the end after a jump steps a page", {1, mon + 2.5, 0, 2, mon - 1}, threeDays, mon + 2},
        {"one day before steps a day back", {1, mon - 0.5, 0, 1, mon}, threeDays, mon - 1},
        {"one day before after a jump steps a page back", {1, mon - 0.5, 0, 2, mon}, threeDays, mon - 3},
        {"far ahead keeps the page grid", {1, mon + 10.5, 0, 2, mon}, threeDays, mon + 9},
        {"far back keeps the page grid", {1, mon - 7.5, 0, 2, mon}, threeDays, mon - 9},
        {"a page step back within a page", {1, mon - 2.5, 0, 3, mon}, threeDays, mon - 3},
        {"work week, the hidden Saturday stays in the shown week", {1, mon + 5.5, 0, 2, mon}, workWeek, mon},
        {"work week, the next Monday pages", {1, mon + 7.5, 0, 2, mon}, workWeek, mon + 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keysText(DayPlannerDate(c.Place, c.Settings)), keysText(c.Expected)) << c.Name;
}

TEST(CalendarKeysTest, PlannerCells)
{
    TCalendarViewSettings all;
    TCalendarViewSettings work;
    work.VisibleDays = keysMonToFri;
    const TDateTime mon = keysDate(2024, 2, 26);
    // A cell is column, then row. 14 March is 17 days after 26 February: two whole weeks and 3
    // days, so column 3 in row 2.
    EXPECT_EQ(MonthPlannerCell(mon, keysDate(2024, 3, 14, 9), all), (TPlannerCell{3, 2}));
    EXPECT_EQ(MonthPlannerCell(mon, keysDate(2024, 3, 17), all), (TPlannerCell{6, 2}));
    EXPECT_EQ(MonthPlannerCell(mon, keysDate(2024, 3, 15), work), (TPlannerCell{4, 2}));
    EXPECT_EQ(DayPlannerColumn(mon, keysDate(2024, 3, 1, 10), 5, keysMonToFri), 4);
    // The Monday after the shown work week is held at the last column.
    EXPECT_EQ(DayPlannerColumn(mon, keysDate(2024, 3, 4, 10), 5, keysMonToFri), 4);

    struct Case
    {
        const char *Name;
        TDateTime Current;
        int Year, StartMonth, Months;
        // Year and first month of the view, then the cell, whose row counts months from that first
        // month. In a view from October 2023 January is row 3, and as January 2024 begins on a
        // Monday, the 10th is in column 9. March 2024 is outside July to December 2023, so that
        // view restarts in March and the date is in row 0.
        TYearPlace Expected;
    };
    // 1 March 2024 is a Friday: position 5 of a Monday week, so day d sits at d + 3.
    const Case cases[] = {
        {"inside the shown year", keysDate(2024, 3, 1), 2024, 1, 12, {2024, 1, {4, 2}}},
        {"a later year moves the view", keysDate(2025, 3, 1), 2024, 1, 12, {2025, 1, {5, 2}}},
        {"half year starts at the date's month", keysDate(2024, 3, 10), 2023, 7, 6, {2024, 3, {13, 0}}},
        {"half year inside keeps its start", keysDate(2024, 1, 10), 2023, 10, 6, {2023, 10, {9, 3}}},
    };
    for (const Case &c : cases) {
        TCalendarViewSettings s;
        s.YearViewMonths = c.Months;
        EXPECT_EQ(YearPlannerPlace(c.Current, c.Year, c.StartMonth, s), c.Expected) << c.Name;
    }
}

// The last two members have defaults, so a row names a kind of navigation or a direction only
// where one is expected.
struct KeyCase
{
    const char *Name;
    TCalendarKeyInput In;
    int Key;
    TDateTime NewDate; // 0: no new date
    int NavigationKind = -1;
    TNavigate Navigate = TNavigate::None;
};

TEST(CalendarKeysTest, PageAndArrowSteps)
{
    const TDateTime mon = keysDate(2024, 3, 4, 10);
    const TDateTime fri = keysDate(2024, 3, 8, 10);
    TCalendarKeyInput workWeek;
    workWeek.Mode = 1;
    workWeek.Settings.VisibleDays = keysMonToFri;
    workWeek.Settings.WeekViewDays = 5;
    workWeek.Current = mon;
    workWeek.PlannerDate = keysDate(2024, 3, 4);
    // The same work week one page on, so Page Up can be checked as the way back from Page Down.
    TCalendarKeyInput workWeekNext = workWeek;
    workWeekNext.Current = keysDate(2024, 3, 11, 10);
    workWeekNext.PlannerDate = keysDate(2024, 3, 11);
    TCalendarKeyInput workDay = workWeek;
    workDay.Mode = 0;
    workDay.Current = fri;
    workDay.PlannerDate = keysDate(2024, 3, 8);
    TCalendarKeyInput workDayMon = workDay;
    workDayMon.Current = mon;
    workDayMon.PlannerDate = keysDate(2024, 3, 4);
    TCalendarKeyInput wholeMonth;
    wholeMonth.Mode = 2;
    wholeMonth.Settings.WholeMonth = true;
    wholeMonth.Current = keysDate(2024, 1, 31, 10);
    TCalendarKeyInput monthWork = wholeMonth;
    monthWork.Settings.VisibleDays = keysMonToFri;
    monthWork.Current = fri;
    TCalendarKeyInput year;
    year.Mode = 3;
    year.Current = keysDate(2024, 5, 31);
    year.Year = 2024;
    year.StartMonth = 1;
    TCalendarKeyInput agenda;
    agenda.Mode = 10;
    agenda.Current = fri;
    // Monday, while the current date is Friday at 10:00: a page must be counted from here, an
    // arrow step from the current date.
    agenda.PlannerStartDate = keysDate(2024, 3, 4);
    agenda.RowCount = 7;

    // Steps land on visible days: from Friday the 8th, Right and Page Down in the day view give
    // Monday the 11th. Months clamp the day, 31 January to 29 February and 31 May to 30 June. The
    // agenda pages from its first date, 4 March + 7 days, so the result has no time of day, while
    // the other steps from 10:00 keep it.
    const KeyCase cases[] = {
        {"work week Page Down from Monday", workWeek, Qt::Key_PageDown, keysDate(2024, 3, 11, 10), 3},
        {"work week Page Up back", workWeekNext, Qt::Key_PageUp, mon, 3},
        {"work day Page Down from Friday", workDay, Qt::Key_PageDown, keysDate(2024, 3, 11, 10), 3},
        {"work day Right from Friday", workDay, Qt::Key_Right, keysDate(2024, 3, 11, 10), 1},
        {"work day Left from Monday", workDayMon, Qt::Key_Left, keysDate(2024, 3, 1, 10), 1},
        {"whole month from 31 January", wholeMonth, Qt::Key_PageDown, keysDate(2024, 2, 29, 10), 3},
        {"month Right over the weekend", monthWork, Qt::Key_Right, keysDate(2024, 3, 11, 10), -1,
         TNavigate::Horiz},
        {"month Down is a week", monthWork, Qt::Key_Down, keysDate(2024, 3, 15, 10), -1, TNavigate::Vert},
        {"year Page Up", year, Qt::Key_PageUp, keysDate(2023, 5, 31), 3},
        {"year Down is a month, day clamped", year, Qt::Key_Down, keysDate(2024, 6, 30), -1, TNavigate::Vert},
        {"agenda Page Down from its first date", agenda, Qt::Key_PageDown, keysDate(2024, 3, 11), 3},
        {"agenda Down is a day", agenda, Qt::Key_Down, keysDate(2024, 3, 9, 10), -1, TNavigate::Vert},
    };
    for (const KeyCase &c : cases) {
        TCalendarKeys keys;
        const TCalendarKeyResult r = keys.KeyDown(c.In, c.Key, Qt::NoModifier, true);
        EXPECT_TRUE(r.Consumed) << c.Name;
        // The table's 0 becomes "none" here, so an unexpected new date fails as well as a wrong
        // one.
        EXPECT_EQ(keysText(r.NewDate), keysText(c.NewDate == 0 ? std::nullopt : std::optional(c.NewDate)))
            << c.Name;
        EXPECT_EQ(r.NavigationKind.value_or(-1), c.NavigationKind) << c.Name;
        EXPECT_EQ(r.NavigateType, c.Navigate) << c.Name;
        EXPECT_FALSE(r.DateSetDirectly) << c.Name;
    }
}

TEST(CalendarKeysTest, MonthPageWithFewerWeeksMovesTheShownWeeks)
{
    TCalendarKeyInput in;
    // With a fixed number of weeks a page is 4 * 7 = 28 days instead of a calendar month. The date
    // and the first shown week must move by the same amount, here 13 March to 10 April and 4 March
    // to 1 April.
    in.Mode = 2;
    in.Settings.MonthViewWeeks = 4;
    in.Current = keysDate(2024, 3, 13, 9);
    in.PlannerStartDate = keysDate(2024, 3, 4);
    TCalendarKeys keys;
    const TCalendarKeyResult down = keys.KeyDown(in, Qt::Key_PageDown, Qt::NoModifier, true);
    EXPECT_TRUE(down.DateSetDirectly);
    EXPECT_EQ(keysText(down.NewDate), keysText(keysDate(2024, 4, 10, 9)));
    EXPECT_EQ(keysText(down.PendingPlannerDate), keysText(keysDate(2024, 4, 1)));
    // The date keeps its cell: same row and column from the new first week.
    EXPECT_EQ(MonthPlannerCell(*down.PendingPlannerDate, *down.NewDate, in.Settings),
              MonthPlannerCell(in.PlannerStartDate, in.Current, in.Settings));
    // The input still holds the March dates, so this goes back from 4 March and does not undo the
    // step above.
    const TCalendarKeyResult up = keys.KeyDown(in, Qt::Key_PageUp, Qt::NoModifier, true);
    EXPECT_EQ(keysText(up.PendingPlannerDate), keysText(keysDate(2024, 2, 5)));
}

TEST(CalendarKeysTest, YearViewFollowsArrowSteps)
{
    struct Case
    {
        const char *Name;
        TDateTime Current;
        int Year, StartMonth, Months;
        int Key;
        TDateTime NewDate;
        int NewYear, NewStartMonth; // 0: unchanged
    };
    // A step that leaves the view moves it by a single month, not by a page: from January to
    // December 2024 it goes to February 2024 to January 2025, just enough to show the new date.
    // Going back, January 2024 becomes December 2023, so the year changes along with the month.
    // Inside the view neither is set.
    const Case cases[] = {
        {"Right from 31 December, twelve months", keysDate(2024, 12, 31), 2024, 1, 12, Qt::Key_Right,
         keysDate(2025, 1, 1), 2024, 2},
        {"Right from 31 December, six months", keysDate(2024, 12, 31), 2024, 7, 6, Qt::Key_Right,
         keysDate(2025, 1, 1), 2024, 8},
        {"Left from the first day shown", keysDate(2024, 1, 1), 2024, 1, 12, Qt::Key_Left,
         keysDate(2023, 12, 31), 2023, 12},
        {"Right inside the view", keysDate(2024, 6, 30), 2024, 1, 12, Qt::Key_Right, keysDate(2024, 7, 1), 0,
         0},
        {"Down out of the last month", keysDate(2024, 12, 15), 2024, 1, 12, Qt::Key_Down,
         keysDate(2025, 1, 15), 2024, 2},
        {"Up out of the first month", keysDate(2024, 7, 15), 2024, 7, 6, Qt::Key_Up, keysDate(2024, 6, 15),
         2024, 6},
    };
    for (const Case &c : cases) {
        TCalendarKeyInput in;
        in.Mode = 3;
        in.Current = c.Current;
        in.Year = c.Year;
        in.StartMonth = c.StartMonth;
        in.Settings.YearViewMonths = c.Months;
        TCalendarKeys keys;
        const TCalendarKeyResult r = keys.KeyDown(in, c.Key, Qt::NoModifier, true);
        EXPECT_EQ(keysText(r.NewDate), keysText(c.NewDate)) << c.Name;
        EXPECT_EQ(r.Year.value_or(0), c.NewYear) << c.Name;
        EXPECT_EQ(r.StartMonth.value_or(0), c.NewStartMonth) << c.Name;
        // Expected for every step, also when the view stays where it is.
        EXPECT_TRUE(r.ClearSelected) << c.Name;
    }
}

TEST(CalendarKeysTest, DayRowsWrapIntoTheNeighbouringDays)
{
    struct Case
    {
        const char *Name;
        int Mode;
        int Top;
        int Key;
        int NewTop;
        TDateTime NewPlannerDate; // 0: unchanged
    };
    const TDateTime mon = keysDate(2024, 3, 4);
    // Leaving the 48 rows at the top lands on row 47, at the bottom on row 0. In the day view the
    // planner goes to the next visible day, so Up from Monday the 4th gives Friday the 1st. In the
    // week view it moves a whole week, to 26 February or 11 March.
    const Case cases[] = {
        {"down inside the day", 0, 10, Qt::Key_Down, 11, 0},
        {"up from the first row", 0, 0, Qt::Key_Up, 47, keysDate(2024, 3, 1)},
        {"down from the last row", 0, 47, Qt::Key_Down, 0, keysDate(2024, 3, 5)},
        {"week up from the first row", 1, 0, Qt::Key_Up, 47, keysDate(2024, 2, 26)},
        {"week down from the last row", 1, 47, Qt::Key_Down, 0, keysDate(2024, 3, 11)},
    };
    for (const Case &c : cases) {
        TCalendarKeyInput in;
        in.Mode = c.Mode;
        in.Settings.VisibleDays = keysMonToFri;
        in.Settings.WeekViewDays = 5;
        in.Current = mon + 0.3;
        in.PlannerDate = mon;
        in.RowCount = 48;
        in.SelectionTop = c.Top;
        TCalendarKeys keys;
        const TCalendarKeyResult r = keys.KeyDown(in, c.Key, Qt::NoModifier, true);
        EXPECT_TRUE(r.Consumed) << c.Name;
        // -99 is no possible row, so a missing value cannot match an expected one.
        EXPECT_EQ(r.SelectionTop.value_or(-99), c.NewTop) << c.Name;
        EXPECT_EQ(keysText(r.DayPlannerDate),
                  keysText(c.NewPlannerDate == 0 ? std::nullopt : std::optional(c.NewPlannerDate)))
            << c.Name;
        // The result gives no date of its own here; it asks for the date to be taken from the new
        // selection instead.
        EXPECT_TRUE(r.DateFromSelection) << c.Name;
        EXPECT_FALSE(r.NewDate) << c.Name;
    }
}

TEST(CalendarKeysTest, WeekAgendaArrows)
{
    struct Case
    {
        const char *Name;
        bool LeftToRight;
        int Rows, Top, Key;
        int DayStep;
        TNavigate Navigate;
    };
    // The steps follow from where the seven days stand. In the row layout the left column holds 0,
    // 2, 4 and the right one 1, 3, 5, 6. Up from 0 goes to day 4 of the week before, 3 days back,
    // and Down from 6 to day 1 of the next, 2 days on. Otherwise the columns hold 0 to 2 and 3 to
    // 6: Left from 2 reaches day 6 of the week before, 3 days back, and Left from 6 reaches 2. In
    // the row layout, steps into another week are reported as Horiz.
    const Case cases[] = {
        {"row layout Up from the first row", true, 7, 0, Qt::Key_Up, -3, TNavigate::Horiz},
        {"row layout Up from the second row", true, 7, 1, Qt::Key_Up, -2, TNavigate::Horiz},
        {"row layout Up from the odd last row", true, 7, 6, Qt::Key_Up, -1, TNavigate::Vert},
        {"row layout Up in the middle", true, 7, 4, Qt::Key_Up, -2, TNavigate::Vert},
        {"row layout Down from the last row", true, 7, 6, Qt::Key_Down, 2, TNavigate::Horiz},
        {"row layout Down from the last pair", true, 7, 4, Qt::Key_Down, 3, TNavigate::Horiz},
        {"row layout Down in the middle", true, 7, 2, Qt::Key_Down, 2, TNavigate::Vert},
        {"row layout Down before the odd last row", true, 7, 5, Qt::Key_Down, 1, TNavigate::Vert},
        {"row layout Right is a day", true, 7, 3, Qt::Key_Right, 1, TNavigate::Vert},
        {"columns Right from the first column", false, 7, 1, Qt::Key_Right, 3, TNavigate::Horiz},
        {"columns Right from the second column", false, 7, 4, Qt::Key_Right, 4, TNavigate::Horiz},
        {"columns Left from the second column", false, 7, 4, Qt::Key_Left, -3, TNavigate::Horiz},
        {"columns Left from the first column", false, 7, 1, Qt::Key_Left, -4, TNavigate::Horiz},
        {"columns Left from the end of the first column", false, 7, 2, Qt::Key_Left, -3, TNavigate::Horiz},
        {"columns Left from the last day", false, 7, 6, Qt::Key_Left, -4, TNavigate::Horiz},
    };
    const TDateTime cur = keysDate(2024, 3, 6, 9);
    for (const Case &c : cases) {
        TCalendarKeyInput in;
        in.Mode = 10;
        in.AgendaLeftToRight = c.LeftToRight;
        in.RowCount = c.Rows;
        in.SelectionTop = c.Top;
        in.Current = cur;
        TCalendarKeys keys;
        const TCalendarKeyResult r = keys.KeyDown(in, c.Key, Qt::NoModifier, true);
        EXPECT_TRUE(r.Consumed) << c.Name;
        // The step is taken from the current date and keeps its 9:00; the selected row only
        // decides how many days it is.
        EXPECT_EQ(keysText(r.NewDate), keysText(cur + c.DayStep)) << c.Name;
        EXPECT_EQ(r.NavigateType, c.Navigate) << c.Name;
    }
}

TEST(CalendarKeysTest, SpaceAndIgnoredKeys)
{
    struct Case
    {
        const char *Name;
        int Mode;
        bool Allowed;
        bool Selected;
        int Completion;
        int Key;
        bool Consumed;
        int SetCompletion; // -1: none
    };
    // Space sets 100, or 0 when the item is already at 100. Without a selection it is still
    // consumed but changes nothing. In table mode, with planner keys not allowed, or for a key
    // without a meaning here, the press must be left for others to handle.
    const Case cases[] = {
        {"space completes", 0, true, true, 40, Qt::Key_Space, true, 100},
        {"space reopens a completed item", 2, true, true, 100, Qt::Key_Space, true, 0},
        {"space without a selection", 1, true, false, 40, Qt::Key_Space, true, -1},
        {"table mode leaves keys alone", 4, true, true, 40, Qt::Key_Space, false, -1},
        {"focus outside the planner", 0, false, true, 40, Qt::Key_PageDown, false, -1},
        {"other keys pass on", 0, true, true, 40, Qt::Key_Home, false, -1},
    };
    for (const Case &c : cases) {
        TCalendarKeyInput in;
        in.Mode = c.Mode;
        in.PlannerKeysAllowed = c.Allowed;
        in.HasSelectedItems = c.Selected;
        in.CurrentItemCompletion = c.Completion;
        in.Current = keysDate(2024, 3, 4);
        in.PlannerDate = in.Current;
        TCalendarKeys keys;
        const TCalendarKeyResult r = keys.KeyDown(in, c.Key, Qt::NoModifier, true);
        EXPECT_EQ(r.Consumed, c.Consumed) << c.Name;
        EXPECT_EQ(r.SetCompletion.value_or(-1), c.SetCompletion) << c.Name;
        if (!c.Consumed) {
            EXPECT_FALSE(r.NewDate) << c.Name;
        }
    }
}

TEST(CalendarKeysTest, ShiftDeleteRunsOncePerKeyPress)
{
    // Each press is a list of passes: true for the window's own pass, false for the one through
    // the main window.
    struct Case
    {
        const char *Name;
        bool Enabled;
        QList<bool> Passes;
        int Runs;
    };
    // A window pass always runs the action, and a main window pass right after it is taken as the
    // same press and skipped. So true, true, false runs twice: both window passes count and the
    // last is skipped. A main window pass with nothing before it runs the action itself.
    const Case cases[] = {
        {"both passes of one press", true, {true, false}, 1},
        {"two presses", true, {true, false, true, false}, 2},
        {"only the main window's pass", true, {false}, 1},
        {"a repeat without the second pass", true, {true, true, false}, 2},
        {"disabled action", false, {true, false}, 0},
    };
    for (const Case &c : cases) {
        TCalendarKeyInput in;
        in.DeleteEnabled = c.Enabled;
        in.Current = keysDate(2024, 3, 4);
        // Must live through all passes of a case, since the memory of the window's pass is held in
        // it.
        TCalendarKeys keys;
        int runs = 0;
        for (bool fromWindow : c.Passes) {
            const TCalendarKeyResult r = keys.KeyDown(in, Qt::Key_Delete, Qt::ShiftModifier, fromWindow);
            // The key is reported as not consumed even when the action runs, so the press can
            // travel on to the second pass.
            EXPECT_FALSE(r.Consumed) << c.Name;
            runs += r.RunDelete ? 1 : 0;
        }
        EXPECT_EQ(runs, c.Runs) << c.Name;
    }
    TCalendarKeys keys;
    TCalendarKeyInput in;
    in.DeleteEnabled = true;
    // Without Shift the key does not run the action, even though it is enabled.
    EXPECT_FALSE(keys.KeyDown(in, Qt::Key_Delete, Qt::NoModifier, true).RunDelete);
}

} // namespace

namespace {

TEST(CalendarKeysTest, TabInTheAddNewRow)
{
    struct Case
    {
        const char *Name;
        int Start;
        QList<int> Visible;
        bool Shift;
        QList<int> ReadOnly;
        // The target column, or -1, and then a second number: the column next to the target in the
        // direction of travel, hidden or not. Target 2 gives 3 although column 3 is hidden, 5
        // stays at 5, and a wrap that lands on 0 gives 0.
        TAddNewTabStep Expected;
    };
    const QList<int> cols = {0, 1, 2, 4, 5};
    // The search goes round the visible columns, skips read-only ones and tries the start column
    // last. From 2 with the rest read-only it tries 4, 5, 0, 1 and ends on 2 again. If that fails
    // too, the target is -1.
    const Case cases[] = {
        {"forward", 1, cols, false, {}, {2, 3}},
        {"forward over a hidden column", 2, cols, false, {}, {4, 5}},
        {"forward to the last column", 4, cols, false, {}, {5, 5}},
        {"forward from the last column wraps", 5, cols, false, {}, {0, 0}},
        {"backward", 2, cols, true, {}, {1, 0}},
        {"backward to the first column", 1, cols, true, {}, {0, 0}},
        {"backward from the first column wraps", 0, cols, true, {}, {5, 5}},
        {"forward skips read-only columns", 1, cols, false, {2, 4}, {5, 5}},
        {"backward skips read-only columns", 4, cols, true, {2, 1}, {0, 0}},
        {"round trip back to the start", 2, cols, false, {0, 1, 4, 5}, {2, 3}},
        {"nothing editable", 2, cols, false, {0, 1, 2, 4, 5}, {-1, 3}},
        {"no visible columns", 0, {}, false, {}, {-1, -1}},
    };
    for (const Case &c : cases) {
        int steps = 0;
        const TAddNewTabStep got = AddNewTabTarget(c.Start, c.Visible, c.Shift, [&](int Column) {
            ++steps;
            return !c.ReadOnly.contains(Column);
        });
        EXPECT_EQ(got, c.Expected) << c.Name;
        // At most one question per visible column, which also makes sure that the search ends when
        // nothing is editable; without visible columns nothing may be asked.
        EXPECT_LE(steps, c.Visible.size()) << c.Name;
    }
}

} // namespace
