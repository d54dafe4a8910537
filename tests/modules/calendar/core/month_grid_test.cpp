/*
 * Checks the calculations behind a month calendar: which day and week number each part of the
 * 42-cell grid shows, where a selection, key, wheel turn, button or menu entry leads, and how
 * cells are toned and measured. Dates are day numbers with the time of day as their fraction, and
 * small helpers turn dates and grid rows into text so that a failure reads plainly. Tables of
 * named cases run through one function at a time. The grid depends on a shared first-day setting,
 * so the tests that write it use a fixture that puts it back.
 */
#include "modules/calendar/core/month_grid.h"

#include "app/utils/date_texts.h"
#include "modules/calendar/core/calendar_dates.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace CalendarView;

namespace {

TDateTime monthGridDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// Drops the time of day, so a comparison through this text proves the day only. A test that needs
// a whole day must check the number too.
QString monthGridText(TDateTime D)
{
    return qrvl::DateOf(D).toString(Qt::ISODate);
}

// The days of one grid row as "28 29 30 31 1 2 3", empty cells as "-".
QString monthGridRow(const TMonthGrid &Grid, int Row)
{
    QStringList days;
    for (int c = 0; c < 7; ++c) {
        // Days is one flat list in rows of seven, so row 5 reads entries 35 to 41. A 0 marks a
        // cell without a shown day. Row is not checked and must be 0 to 5.
        const int day = Grid.Days[size_t(Row * 7 + c)];
        days << (day ? QString::number(day) : QStringLiteral("-"));
    }
    return days.join(u' ');
}

// Keeps the 0 of a row without shown days, so one string pins both the numbers and which rows are
// empty.
QString monthGridWeeks(const TMonthGrid &Grid)
{
    QStringList weeks;
    for (int w : Grid.WeekNumbers)
        weeks << QString::number(w);
    return weeks.join(u' ');
}

// Saves the shared first weekday before each test and restores it afterwards, also when an ASSERT
// ends the test early. Without this, a Saturday start set by one case would leak into later tests.
class MonthGridTest : public ::testing::Test
{
protected:
    void SetUp() override { m_firstDay = DisplayFormats.FirstDay; }
    void TearDown() override { DisplayFormats.FirstDay = m_firstDay; }

private:
    int m_firstDay = 0;
};

TEST_F(MonthGridTest, DaysAndWeekNumbers)
{
    struct Case
    {
        const char *Name;
        int FirstDay; // 0 Monday … 6 Sunday
        // Not always the first of the month: cases pass the 5th, 10th or 31st too, and the grid
        // must still be that of the whole month.
        TDateTime Month;
        // First shows the previous month's days in the leading cells, Last the next month's in the
        // trailing ones.
        bool First, Last;
        // The date of cell 0, even when that cell is left empty.
        const char *Start;
        const char *FirstRow;
        const char *LastRow;
        const char *Weeks;
    };
    // 1 January 2027 is a Friday, so weeks from Monday begin four days earlier, on 28 December in
    // ISO week 53, and the 31st closes row 4. With weeks from Sunday, 1 March 2026 is itself still
    // in week 9, but its row takes 10 from Monday the 2nd. The Saturday row beginning on 28
    // February is expected to carry 9.
    const Case cases[] = {
        {"a month starting on the first weekday starts in the first cell", 0, monthGridDate(2027, 2, 10),
         false, false, "2027-02-01", "1 2 3 4 5 6 7", "- - - - - - -", "5 6 7 8 9 0"},
        {"the same month with the next month's days", 0, monthGridDate(2027, 2, 1), false, true, "2027-02-01",
         "1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "5 6 7 8 9 10"},
        {"the previous month's days hidden", 0, monthGridDate(2027, 1, 1), false, false, "2026-12-28",
         "- - - - 1 2 3", "- - - - - - -", "53 1 2 3 4 0"},
        {"the previous month's days shown", 0, monthGridDate(2027, 1, 31), true, false, "2026-12-28",
         "28 29 30 31 1 2 3", "- - - - - - -", "53 1 2 3 4 0"},
        {"a sixth row holding the month's end keeps its week", 0, monthGridDate(2026, 3, 5), false, false,
         "2026-02-23", "- - - - - - 1", "30 31 - - - - -", "9 10 11 12 13 14"},
        {"weeks from Sunday take the Monday's number", 6, monthGridDate(2026, 3, 1), true, true, "2026-03-01",
         "1 2 3 4 5 6 7", "5 6 7 8 9 10 11", "10 11 12 13 14 15"},
        {"weeks from Saturday", 5, monthGridDate(2026, 3, 1), false, false, "2026-02-28", "- 1 2 3 4 5 6",
         "- - - - - - -", "9 10 11 12 13 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Has to be set before the grid is built: BuildMonthGrid has no argument for the first
        // weekday.
        DisplayFormats.FirstDay = c.FirstDay;
        const TMonthGrid grid = BuildMonthGrid(c.Month, c.First, c.Last);
        EXPECT_EQ(monthGridText(grid.Month), monthGridText(StartOfTheMonth(c.Month)));
        EXPECT_EQ(monthGridText(grid.StartDate), QLatin1String(c.Start));
        EXPECT_EQ(monthGridRow(grid, 0), QLatin1String(c.FirstRow));
        EXPECT_EQ(monthGridRow(grid, 5), QLatin1String(c.LastRow));
        EXPECT_EQ(monthGridWeeks(grid), QLatin1String(c.Weeks));
        EXPECT_EQ(MonthOf(grid.TitleDate), MonthOf(c.Month));
        for (int k = 0; k < MonthGridCells; ++k) {
            // A hidden cell holds 0 although CellDate can still work out its date, so only filled
            // cells are compared.
            if (grid.Days[size_t(k)] != 0) {
                ASSERT_EQ(grid.Days[size_t(k)], DayOf(grid.CellDate(k))) << k;
            }
        }
    }
}

// A date maps to its distance in days from the grid's start, and to -1 when it lies outside the 42
// cells or in a cell that is hidden.
TEST_F(MonthGridTest, SelectionCell)
{
    DisplayFormats.FirstDay = 0;
    const TMonthGrid hidden = BuildMonthGrid(monthGridDate(2027, 1, 1), false, false);
    const TMonthGrid shown = BuildMonthGrid(monthGridDate(2027, 1, 1), true, true);
    struct Case
    {
        const char *Name;
        const TMonthGrid &Grid;
        TDateTime Date;
        int Cell;
    };
    // Both grids start on 28 December 2026, so 15 January is 18 days on, in cell 18, and 7
    // February is in the last cell, 41. 31 December is cell 3, but only where the previous month
    // is shown.
    const Case cases[] = {
        {"first of the month", hidden, monthGridDate(2027, 1, 1), 4},
        {"a time of day still selects the day", hidden, monthGridDate(2027, 1, 15) + 0.75, 18},
        {"a hidden day of the previous month", hidden, monthGridDate(2026, 12, 31), -1},
        {"the same day shown", shown, monthGridDate(2026, 12, 31), 3},
        {"the last cell", shown, monthGridDate(2027, 2, 7), 41},
        {"a hidden day of the next month", hidden, monthGridDate(2027, 2, 1), -1},
        {"before the grid", shown, monthGridDate(2026, 12, 27), -1},
        {"after the grid", shown, monthGridDate(2027, 2, 8), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonthGridCellOf(c.Grid, c.Date), c.Cell) << c.Name;
}

// A caption is normally the first two letters. When the names share their first four letters,
// letters 5 and 6 are taken instead, so "Day Tu" gives "Tu" and not the "Da" that all seven would
// show.
TEST(MonthGridCaptionTest, ShortDayCaptions)
{
    const QStringList english = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                 QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                 QStringLiteral("Sun")};
    const QStringList longDistinct = {QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                                      QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                                      QStringLiteral("Freitag"),  QStringLiteral("Samstag"),
                                      QStringLiteral("Sonntag")};
    const QStringList sharedPrefix = {
        QStringLiteral("Day Mo"), QStringLiteral("Day Tu"), QStringLiteral("Day We"), QStringLiteral("Day"),
        QStringLiteral("Day Fr"), QStringLiteral("Day Sa"), QStringLiteral("Day Su")};
    struct Case
    {
        const char *Name;
        const QStringList &Names;
        int Day;
        const char *Caption;
    };
    const Case cases[] = {
        {"plain short names", english, 0, "Mo"},
        {"Sunday", english, 6, "Su"},
        {"long names without a shared start", longDistinct, 3, "Do"},
        {"names sharing their start show letters 5 and 6", sharedPrefix, 1, "Tu"},
        {"Sunday of the same language", sharedPrefix, 6, "Su"},
        {"a name of four letters or less keeps its first two", sharedPrefix, 3, "Da"},
        {"an index outside the week", english, 7, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShortDayCaption(c.Names, c.Day), QString::fromUtf8(c.Caption)) << c.Name;
    // Only the count is checked, because the names themselves depend on the locale the test runs
    // under.
    EXPECT_EQ(LocaleShortDayNames().size(), 7);
}

TEST(MonthGridCaptionTest, TitleHasMonthAndYearApartByTwoBlanks)
{
    const QString title = MonthGridTitle(monthGridDate(2027, 3, 14));
    // The expected month name comes from the same default locale, so the test holds in any
    // language.
    EXPECT_EQ(title, QLocale().monthName(3) + QStringLiteral("  2027"));
}

TEST(MonthGridStepTest, KeysWheelAndButtons)
{
    // Noon on the last day of a long month: it shows both that the time of day is dropped and that
    // a month step has to clamp the day.
    const TDateTime sel = monthGridDate(2027, 1, 31) + 0.5;
    struct Case
    {
        const char *Name;
        int Key;
        TDateTime From;
        // Empty for a key the grid does not handle.
        std::optional<TDateTime> To;
    };
    const Case cases[] = {
        {"left", Qt::Key_Left, sel, monthGridDate(2027, 1, 30)},
        {"right crosses the month", Qt::Key_Right, sel, monthGridDate(2027, 2, 1)},
        {"up", Qt::Key_Up, sel, monthGridDate(2027, 1, 24)},
        {"down", Qt::Key_Down, sel, monthGridDate(2027, 2, 7)},
        {"page down on 31 January", Qt::Key_PageDown, sel, monthGridDate(2027, 2, 28)},
        {"page down into a leap February", Qt::Key_PageDown, monthGridDate(2024, 1, 30),
         monthGridDate(2024, 2, 29)},
        {"page up clamps too", Qt::Key_PageUp, monthGridDate(2027, 3, 31), monthGridDate(2027, 2, 28)},
        {"page up across the year", Qt::Key_PageUp, monthGridDate(2027, 1, 15), monthGridDate(2026, 12, 15)},
        {"other keys pass", Qt::Key_Home, sel, std::nullopt},
        {"so do letters", Qt::Key_A, sel, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TDateTime> to = MonthGridKeyTarget(c.Key, c.From);
        // Fatal on purpose: with to set but c.To empty, the comparison below would read a missing
        // value.
        ASSERT_EQ(to.has_value(), c.To.has_value()) << c.Name;
        if (to) {
            EXPECT_EQ(monthGridText(*to), monthGridText(*c.To)) << c.Name;
            EXPECT_EQ(*to, std::floor(*to)) << c.Name << ": a whole day";
        }
    }

    // A wheel step is a week, with true going back: 31 January becomes the 24th, or 7 February
    // with false. The exact comparison also proves that the noon is gone.
    EXPECT_EQ(MonthGridWheelTarget(sel, true), monthGridDate(2027, 1, 24));
    EXPECT_EQ(MonthGridWheelTarget(sel, false), monthGridDate(2027, 2, 7));

    // The module pane's frames step from the selected day, the side bar's from the shown month.
    const TDateTime shown = monthGridDate(2027, 1, 1), selected = monthGridDate(2026, 12, 15);
    // The shown and the selected month differ, so each case reveals which one was used. Stepping
    // back gives November from the selected December but December from the shown January. The
    // target is the first of the month in both modes.
    struct Button
    {
        const char *Name;
        bool StandAlone;
        int Step;
        TDateTime To;
    };
    const Button buttons[] = {
        {"previous from the selected day", false, -1, monthGridDate(2026, 11, 1)},
        {"next from the selected day", false, 1, monthGridDate(2027, 1, 1)},
        {"previous from the shown month", true, -1, monthGridDate(2026, 12, 1)},
        {"next from the shown month", true, 1, monthGridDate(2027, 2, 1)},
    };
    for (const Button &b : buttons)
        EXPECT_EQ(monthGridText(MonthButtonTarget(shown, selected, b.StandAlone, b.Step)),
                  monthGridText(b.To))
            << b.Name;
}

// The menu runs from four months before the shown month to four after it, each entry being the
// first of its month.
TEST(MonthGridStepTest, MonthMenuEntriesTakeTheirMonth)
{
    const auto months = MonthMenuMonths(monthGridDate(2027, 1, 20));
    EXPECT_EQ(monthGridText(months.front()), QStringLiteral("2026-09-01"));
    EXPECT_EQ(monthGridText(months[MonthMenuShownEntry]), QStringLiteral("2027-01-01"));
    EXPECT_EQ(monthGridText(months.back()), QStringLiteral("2027-05-01"));

    // The frame shows January while the selected day lies in the December before: each entry
    // still goes to its own month, with the day clamped to that month's length.
    const TDateTime selected = monthGridDate(2026, 12, 31);
    for (TDateTime month : months) {
        const TDateTime to = MonthMenuTarget(month, selected);
        EXPECT_EQ(StartOfTheMonth(to), month) << monthGridText(month).toStdString();
        // The selected 31st becomes 30 in September and 28 in February 2027.
        EXPECT_EQ(DayOf(to), std::min(31, qrvl::DateOf(month).daysInMonth()));
    }
    EXPECT_EQ(monthGridText(MonthMenuTarget(monthGridDate(2027, 2, 1), selected)),
              QStringLiteral("2027-02-28"));
    EXPECT_EQ(monthGridText(MonthMenuTarget(monthGridDate(2027, 3, 1), monthGridDate(2026, 12, 5))),
              QStringLiteral("2027-03-05"));
}

// Work days are a bit mask with Monday as bit 0, so 0x1F covers Monday to Friday. Background and
// text tone are chosen separately from the same cell state.
TEST(MonthGridLookTest, WorkDaysAndCellRoles)
{
    // 2027-03-01 is a Monday.
    EXPECT_TRUE(MonthGridWorkDay(0x1F, monthGridDate(2027, 3, 1)));
    EXPECT_TRUE(MonthGridWorkDay(0x1F, monthGridDate(2027, 3, 5)));
    EXPECT_FALSE(MonthGridWorkDay(0x1F, monthGridDate(2027, 3, 6)));
    EXPECT_FALSE(MonthGridWorkDay(0x1F, monthGridDate(2027, 3, 7)));
    EXPECT_TRUE(MonthGridWorkDay(0x40, monthGridDate(2027, 3, 7))) << "bit 6 is Sunday";
    EXPECT_FALSE(MonthGridWorkDay(0x40, monthGridDate(2027, 3, 1)));

    using B = TMonthCellBack;
    using T = TMonthCellTone;
    struct Case
    {
        const char *Name;
        // The values stand in this order: week column, has a day, selected, under the mouse,
        // number of entries, work day, in the shown month.
        TMonthCellState Cell;
        B Back;
        T Tone;
    };
    // For the background, selection beats hover and hover beats busy. The selected tone applies
    // only inside the shown month: a selected free day of another month keeps its own tone.
    const Case cases[] = {
        {"plain work day", {false, true, false, false, 0, true, true}, B::None, T::WorkDay},
        {"plain free day", {false, true, false, false, 0, false, true}, B::None, T::FreeDay},
        {"busy", {false, true, false, false, 2, true, true}, B::Busy, T::WorkDay},
        {"hover beats busy", {false, true, false, true, 2, false, true}, B::Hover, T::FreeDay},
        {"selection beats hover", {false, true, true, true, 2, false, true}, B::Selected, T::Selected},
        {"another month's work day", {false, true, false, false, 1, true, false}, B::Busy, T::OtherWorkDay},
        {"another month's free day, selected",
         {false, true, true, false, 0, false, false},
         B::Selected,
         T::OtherFreeDay},
        {"an empty cell under the mouse", {false, false, false, true, 0, true, true}, B::None, T::WorkDay},
        {"the week column never hovers", {true, false, false, true, 0, true, true}, B::None, T::WeekNumber},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MonthCellBack(c.Cell), c.Back) << c.Name;
        EXPECT_EQ(MonthCellTone(c.Cell), c.Tone) << c.Name;
    }
}

TEST(MonthGridLayoutTest, ColumnsCentreAndCells)
{
    struct Case
    {
        const char *Name;
        int FrameWidth, ParentWidth;
        bool StandAlone;
        int GridHeight;
        TMonthFrameLayout Expected;
    };
    // Eight columns share the width: 150 / 8 gives 18, while 260 / 8 = 32 is held at 26. Seven
    // rows share the height, so 170 gives 24. In the pane, 260 - 8 * 26 leaves 52, half of it is
    // 26, and the grid starts one pixel further, at 27. With no room, columns and rows stay at
    // least 1 so that later divisions hold.
    const Case cases[] = {
        {"the widest column", 260, 0, true, 175, {26, 0, 25, 1, 0}},
        {"a narrow side bar", 150, 400, true, 170, {18, 0, 24, 1, 0}},
        {"centred in the module pane", 260, 260, false, 170, {26, 27, 24, 28, 25}},
        {"the pane's width counts, not the frame's", 100, 220, false, 170, {26, 7, 24, 8, 5}},
        {"a narrow pane", 150, 150, false, 170, {18, 4, 24, 5, 2}},
        {"no room at all", 0, 0, false, 0, {1, 0, 1, 1, 0}},
    };
    for (const Case &c : cases) {
        const TMonthFrameLayout l =
            MonthFrameLayout(c.FrameWidth, c.ParentWidth, c.StandAlone, c.GridHeight, 26);
        EXPECT_EQ(l.ColumnWidth, c.Expected.ColumnWidth) << c.Name;
        EXPECT_EQ(l.GridLeft, c.Expected.GridLeft) << c.Name;
        EXPECT_EQ(l.RowHeight, c.Expected.RowHeight) << c.Name;
        EXPECT_EQ(l.TitlePadLeft, c.Expected.TitlePadLeft) << c.Name;
        EXPECT_EQ(l.TitlePadRight, c.Expected.TitlePadRight) << c.Name;
    }

    const TMonthFrameLayout l = MonthFrameLayout(260, 260, false, 170, 26);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 8; ++col) {
            const QRect r = MonthGridCellRect(l, col, row);
            // QRect's bottomRight is the last pixel inside the cell, so the corners prove that
            // neighbouring cells neither overlap nor leave a gap.
            for (QPoint p : {r.topLeft(), r.bottomRight(), r.center()}) {
                ASSERT_EQ(MonthGridCellAt(l, p), QPoint(col, row)) << col << "," << row;
            }
        }
    EXPECT_EQ(MonthGridCellAt(l, QPoint(26, 5)), std::nullopt) << "left of the grid";
    // The grid covers x from 27 to 234, so 27 + 8 * 26 = 235 is the first pixel outside.
    EXPECT_EQ(MonthGridCellAt(l, QPoint(27 + 8 * 26, 5)), std::nullopt) << "right of the grid";
    EXPECT_EQ(MonthGridCellAt(l, QPoint(40, 7 * 24)), std::nullopt) << "below the grid";
    EXPECT_EQ(MonthGridCellAt(l, QPoint(40, -1)), std::nullopt) << "above the grid";
}

// The entry width never falls below 1: 40 - 52 - 11 would be -23. The popup's left edge is 100 +
// (220 - 160) / 2 = 130, and its top is 500 - 110 = 390.
TEST(MonthGridLayoutTest, MonthMenuGeometry)
{
    EXPECT_EQ(MonthMenuEntrySize(QSize(220, 26)), QSize(220 - 52 - 11, 26));
    EXPECT_EQ(MonthMenuEntrySize(QSize(40, 26)), QSize(1, 26));
    // Centred on the title; the shown month's entry 110 px into the menu lies over the title.
    EXPECT_EQ(MonthMenuPopupPos(QRect(100, 500, 220, 26), 160, 110), QPoint(130, 390));
}

} // namespace
