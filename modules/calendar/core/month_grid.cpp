/*
 * Holds the month grid's date arithmetic, geometry and cell appearance, apart from any painting.
 * BuildMonthGrid fills the days and week numbers that MonthGridCellOf later searches; a day of 0
 * marks a hidden cell in both. MonthFrameLayout fixes the column and row sizes, and hit testing
 * and cell rectangles both work from that layout, so they agree. The remaining functions turn
 * keys, wheel, buttons and menu entries into target dates.
 */
#include "modules/calendar/core/month_grid.h"

#include "app/utils/date_texts.h"
#include "modules/calendar/core/calendar_dates.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace CalendarView {

// First and Last tell whether days before and after the month are shown; hidden ones keep their
// cell but hold 0.
TMonthGrid BuildMonthGrid(TDateTime Month, bool First, bool Last)
{
    TMonthGrid grid;
    grid.Month = StartOfTheMonth(Month);
    grid.StartDate = WeekStartDate(grid.Month);
    const TDateTime monthEnd = IncMonth(grid.Month, 1);
    for (int k = 0; k < MonthGridCells; ++k) {
        const TDateTime day = grid.StartDate + k;
        const bool hidden = (day < grid.Month && !First) || (day >= monthEnd && !Last);
        grid.Days[size_t(k)] = hidden ? 0 : DayOf(day);
    }
    // The second day of a row names its week, so a row starting on Sunday takes its Monday's.
    for (int r = 0; r < MonthGridRows; ++r)
        grid.WeekNumbers[size_t(r)] = IsoWeekOf(grid.StartDate + r * 7 + 1);
    // Days run in order, so when the last row's first cell is hidden past the month's end, the
    // whole row is empty and gets no week number.
    if (grid.Days[size_t((MonthGridRows - 1) * 7)] == 0)
        grid.WeekNumbers[MonthGridRows - 1] = 0;
    // If the grid starts up to six days before the 1st, this is a day from the 9th to the 15th, so
    // it lies in the grid's own month.
    grid.TitleDate = grid.StartDate + 14;
    return grid;
}

int MonthGridCellOf(const TMonthGrid &Grid, TDateTime Date)
{
    // The range is checked before the index is used. A date inside the grid but in a hidden cell
    // also gives -1.
    const double k = WholeDay(Date) - Grid.StartDate;
    if (k < 0 || k >= MonthGridCells)
        return -1;
    const int index = int(k);
    return Grid.Days[size_t(index)] != 0 ? index : -1;
}

// Expects Monday at index 0 and Sunday at 6. Where both share their first four characters, those
// tell nothing apart and are skipped: "Day-Mo" gives "Mo", as "Mon" does. A list too short for a
// Sunday fails the size test and takes the plain route.
QString ShortDayCaption(const QStringList &ShortNames, int DayIndex)
{
    if (DayIndex < 0 || DayIndex >= ShortNames.size())
        return {};
    const QString &name = ShortNames[DayIndex];
    const QString monday = ShortNames.value(0);
    const QString sunday = ShortNames.value(6);
    if (name.size() > 4 && monday.size() >= 4 && sunday.size() >= 4 && monday.left(4) == sunday.left(4))
        return name.mid(4, 2);
    return name.left(2);
}

QStringList LocaleShortDayNames()
{
    const QLocale locale;
    QStringList names;
    // Qt numbers the days from Monday as 1, which gives the order ShortDayCaption expects.
    for (int d = 1; d <= 7; ++d)
        names << locale.dayName(d, QLocale::ShortFormat);
    return names;
}

QString MonthGridTitle(TDateTime Date)
{
    return QLocale().toString(qrvl::DateOf(Date), QStringLiteral("MMMM  yyyy"));
}

// An empty result means the key does not move the selection, which a date could not express.
std::optional<TDateTime> MonthGridKeyTarget(int Key, TDateTime Selected)
{
    const TDateTime day = WholeDay(Selected);
    switch (Key) {
    case Qt::Key_Left:
        return day - 1;
    case Qt::Key_Right:
        return day + 1;
    case Qt::Key_Up:
        return day - 7;
    case Qt::Key_Down:
        return day + 7;
    case Qt::Key_PageUp:
        return IncMonth(day, -1);
    case Qt::Key_PageDown:
        return IncMonth(day, 1);
    default:
        return std::nullopt;
    }
}

TDateTime MonthGridWheelTarget(TDateTime Selected, bool Up)
{
    return WholeDay(Selected) + (Up ? -7 : 7);
}

// A stand-alone grid steps from the month it shows, others from the selected day's month. The
// result is always the first of a month.
TDateTime MonthButtonTarget(TDateTime Month, TDateTime Selected, bool StandAlone, int Step)
{
    const TDateTime base = StandAlone ? Month : Selected;
    return IncMonth(StartOfTheMonth(base), Step);
}

std::array<TDateTime, MonthMenuEntryCount> MonthMenuMonths(TDateTime Month)
{
    std::array<TDateTime, MonthMenuEntryCount> months{};
    const TDateTime shown = StartOfTheMonth(Month);
    for (int i = 0; i < MonthMenuEntryCount; ++i)
        months[size_t(i)] = IncMonth(shown, i - MonthMenuShownEntry);
    return months;
}

// With the 31st selected, an entry for April gives 30 April, since EncodeDate needs a day the
// month has.
TDateTime MonthMenuTarget(TDateTime EntryMonth, TDateTime Selected)
{
    const QDate month = qrvl::DateOf(StartOfTheMonth(EntryMonth));
    const int day = std::min(DayOf(Selected), month.daysInMonth());
    return qrvl::EncodeDate(month.year(), month.month(), day);
}

bool MonthGridWorkDay(int WorkDays, TDateTime Day)
{
    // Bit 0 is Monday, bit 6 Sunday: with 31 Monday to Friday are work days, and Saturday shifts
    // to 0.
    return (WorkDays >> (qrvl::DateOf(Day).dayOfWeek() - 1)) & 1;
}

// The order of the tests is the precedence: a selected day under the mouse shows as selected, and
// busy shows only when neither applies.
TMonthCellBack MonthCellBack(const TMonthCellState &Cell)
{
    if (Cell.WeekColumn || !Cell.HasDay)
        return TMonthCellBack::None;
    if (Cell.Selected)
        return TMonthCellBack::Selected;
    if (Cell.Hover)
        return TMonthCellBack::Hover;
    if (Cell.BusyCount > 0)
        return TMonthCellBack::Busy;
    return TMonthCellBack::None;
}

TMonthCellTone MonthCellTone(const TMonthCellState &Cell)
{
    if (Cell.WeekColumn)
        return TMonthCellTone::WeekNumber;
    // A shown day of another month stays grey even when selected: the frame tells its own month
    // apart first.
    if (!Cell.InMonth)
        return Cell.WorkDay ? TMonthCellTone::OtherWorkDay : TMonthCellTone::OtherFreeDay;
    if (Cell.Selected && Cell.HasDay)
        return TMonthCellTone::Selected;
    return Cell.WorkDay ? TMonthCellTone::WorkDay : TMonthCellTone::FreeDay;
}

// Eight columns share the width. Parent width 300 and a limit of 30 give columns of 30 and a left
// edge of (300 - 240) / 2 + 1 = 31. Sizes are at least 1, so MonthGridCellAt can divide by them.
TMonthFrameLayout MonthFrameLayout(int FrameWidth, int ParentWidth, bool StandAlone, int GridHeight,
                                   int MaxColumn)
{
    TMonthFrameLayout layout;
    const int width = StandAlone ? FrameWidth : ParentWidth;
    layout.ColumnWidth = std::max(1, std::min((width - 4) / 8, MaxColumn));
    layout.GridLeft = StandAlone ? 0 : std::max(0, (width - 8 * layout.ColumnWidth) / 2 + 1);
    layout.RowHeight = std::max(1, GridHeight / 7);
    layout.TitlePadLeft = layout.GridLeft + 1;
    layout.TitlePadRight = std::max(0, layout.GridLeft - 2);
    return layout;
}

std::optional<QPoint> MonthGridCellAt(const TMonthFrameLayout &Layout, QPoint Pos)
{
    const int x = Pos.x() - Layout.GridLeft;
    // Negative positions are refused before dividing, because integer division rounds towards zero
    // and would place them in column or row 0.
    if (x < 0 || Pos.y() < 0 || Layout.ColumnWidth <= 0 || Layout.RowHeight <= 0)
        return std::nullopt;
    const int column = x / Layout.ColumnWidth;
    const int row = Pos.y() / Layout.RowHeight;
    if (column > 7 || row > MonthGridRows)
        return std::nullopt;
    return QPoint(column, row);
}

// The inverse of MonthGridCellAt: with left edge 31, columns of 30 and rows of 20, the point (100,
// 50) is in column 2, row 2, whose rectangle starts at (91, 40).
QRect MonthGridCellRect(const TMonthFrameLayout &Layout, int Column, int Row)
{
    return QRect(Layout.GridLeft + Column * Layout.ColumnWidth, Row * Layout.RowHeight, Layout.ColumnWidth,
                 Layout.RowHeight);
}

QSize MonthMenuEntrySize(QSize Title)
{
    return QSize(std::max(1, Title.width() - 2 * Title.height() - 11), Title.height());
}

// Centres the menu on the title and raises it by the shown entry's offset, so that this entry
// covers the title: top 300 and offset 60 give 240.
QPoint MonthMenuPopupPos(const QRect &GlobalTitle, int MenuWidth, int ShownEntryTop)
{
    return QPoint(GlobalTitle.left() + (GlobalTitle.width() - MenuWidth) / 2,
                  GlobalTitle.top() - ShownEntryTop);
}

} // namespace CalendarView
