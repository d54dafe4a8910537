#pragma once

// The rules of the small month calendar: which day each of its 6 x 7 day cells shows, the ISO
// week numbers beside the rows, the short day captions, where the selection lies, where keys,
// wheel, month buttons and the month menu take the selected day, the colour roles of a cell and
// the frame's layout arithmetic. The widget applies the answers. QtCore only.

#include "app/core/datetime.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace CalendarView {

inline constexpr int MonthGridCells = 42;
inline constexpr int MonthGridRows = 6;

struct TMonthGrid
{
    TDateTime Month = 0;     // the first day of the shown month
    TDateTime StartDate = 0; // the day of the first day cell: the first day of the month's first week
    // The day of the month each day cell shows, row by row; 0 for an empty cell.
    std::array<int, MonthGridCells> Days{};
    // The ISO week number beside each row; 0 for none.
    std::array<int, MonthGridRows> WeekNumbers{};
    // Its month and year make the title (the middle of the grid, so a row of the previous month
    // never names it).
    TDateTime TitleDate = 0;

    TDateTime CellDate(int Index) const { return StartDate + Index; }
};

// The grid of the month holding Month, weeks starting on the configured first day (WeekStartDate).
// First: the first row shows the previous month's days too; Last: the cells after the month's end
// show the next month's days.
TMonthGrid BuildMonthGrid(TDateTime Month, bool First, bool Last);

// The day cell (0..41) that shows Date, or -1 when the date is outside the grid or its cell empty.
int MonthGridCellOf(const TMonthGrid &Grid, TDateTime Date);

// The caption of a weekday over its column. ShortNames holds the short day names, Monday first;
// DayIndex is 0 Monday … 6 Sunday. Languages whose short names all start alike (the Sunday and
// Monday names share their first four letters) are told apart by letters 5 and 6.
QString ShortDayCaption(const QStringList &ShortNames, int DayIndex);
// The default locale's short day names, Monday first.
QStringList LocaleShortDayNames();
// The month title, "January  2027" (two blanks), in the default locale's month names.
QString MonthGridTitle(TDateTime Date);

// Where a key takes the selected day: arrows by a day or a week, Page Up / Page Down by a month
// (the day kept or clamped to the month's length). Nothing for other keys.
std::optional<TDateTime> MonthGridKeyTarget(int Key, TDateTime Selected);
// The wheel moves by a week, earlier for Up.
TDateTime MonthGridWheelTarget(TDateTime Selected, bool Up);
// The first day of the month Step months from the base: the shown month for a frame of its own
// (the side bar), else the selected day's month.
TDateTime MonthButtonTarget(TDateTime Month, TDateTime Selected, bool StandAlone, int Step);

// The month menu: entry i stands for the shown month moved by i - 4 months, so entry 4, the shown
// month, pops up over the title.
inline constexpr int MonthMenuEntryCount = 9;
inline constexpr int MonthMenuShownEntry = 4;
std::array<TDateTime, MonthMenuEntryCount> MonthMenuMonths(TDateTime Month);
// The day an entry selects: the selected day's number, clamped to the entry month's length.
TDateTime MonthMenuTarget(TDateTime EntryMonth, TDateTime Selected);

// Work days as the settings keep them: bit 0 Monday … bit 6 Sunday.
bool MonthGridWorkDay(int WorkDays, TDateTime Day);

// What a cell paints behind its text, in this order of precedence.
enum class TMonthCellBack { None, Selected, Hover, Busy };
// The text's colour role.
enum class TMonthCellTone { WorkDay, FreeDay, Selected, OtherWorkDay, OtherFreeDay, WeekNumber };

struct TMonthCellState
{
    bool WeekColumn = false; // the week-number column
    bool HasDay = false;     // a day cell showing its day
    bool Selected = false;
    bool Hover = false;
    int BusyCount = 0;
    bool WorkDay = true;
    bool InMonth = true;
};
TMonthCellBack MonthCellBack(const TMonthCellState &Cell);
TMonthCellTone MonthCellTone(const TMonthCellState &Cell);

// The frame's geometry. MaxColumn is the widest column (26 design pixels); a frame of its own is
// measured by its width, a frame in the module pane by the pane's and centred in it.
struct TMonthFrameLayout
{
    int ColumnWidth = 0;
    int GridLeft = 0;
    int RowHeight = 0;
    int TitlePadLeft = 0;
    int TitlePadRight = 0;
};
TMonthFrameLayout MonthFrameLayout(int FrameWidth, int ParentWidth, bool StandAlone, int GridHeight,
                                   int MaxColumn);
// The cell (column, row) under a point of the grid, both from 0 (column 0 the week numbers, row 0
// the day captions); nullopt off the grid.
std::optional<QPoint> MonthGridCellAt(const TMonthFrameLayout &Layout, QPoint Pos);
QRect MonthGridCellRect(const TMonthFrameLayout &Layout, int Column, int Row);

// One entry of the month menu: the title's width less two title heights and 11, one title high.
QSize MonthMenuEntrySize(QSize Title);
// Where the menu pops up: centred on the title, with the shown month's entry (at ShownEntryTop in
// the menu) over the title.
QPoint MonthMenuPopupPos(const QRect &GlobalTitle, int MenuWidth, int ShownEntryTop);

} // namespace CalendarView
