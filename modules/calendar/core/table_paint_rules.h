#pragma once

// What the event table's cells look like, decided without a display: the text colour and strike
// of a row, whether a cell takes its item's colour, which picture or box a column shows, the
// search words a cell marks, the geometry of rows and cells and the empty-search text. The table's
// delegate resolves the named colours against the palette and paints. QtCore only; the texts read
// the language tables, so UI thread.

#include "app/core/colors.h"
#include "app/core/datetime.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace CalendarView {

// ---- colours of a row

enum TTableTextColor {
    ttcWindowText,
    ttcHighlightText,
    ttcGrey, // 0x808080: completed rows
    ttcBlack,
    ttcWhite,
};

struct TTableTextInput
{
    bool Completed = false;   // the row's box is checked (completion 100)
    bool AddNew = false;      // an add-new row: never struck out or greyed
    bool ToDo = false;        // the row shows a to-do (its own strike setting)
    bool Highlighted = false; // the tree has the focus and the cell is painted selected
    bool DarkTheme = false;
    bool Grid = true;        // the grid, not the add-new tree
    bool ColorShown = false; // the cell is filled with the item's colour
    float Luma = 1;          // of the item's colour (0 … 1)
};

struct TTableTextStyle
{
    TTableTextColor Color = ttcWindowText;
    bool StruckOut = false;
    bool operator==(const TTableTextStyle &) const = default;
};
// TasksDontStrike, ToDosDontStrike: the settings that keep completed events or to-dos unstruck.
TTableTextStyle TableTextStyle(const TTableTextInput &In, bool TasksDontStrike, bool ToDosDontStrike);

enum TTableCellFill {
    tcfKeep,      // the row background (selection, hot row, alternate lines) stays
    tcfWindow,    // the add-new row: the window colour
    tcfItemColor, // the item's category or calendar colour
};
// ItemColor clNone: the item has no colour. A selected cell keeps the selection colour, except the
// title cell of a grid without the focus, which keeps the item's colour so the row stays known.
TTableCellFill TableCellFill(bool AddNew, TColor ItemColor, bool CellHighlighted, bool TitleCell,
                             bool GridFocused);

// ---- what a column shows before its text

enum TTableCellMark {
    tcmNone,
    tcmIcon,        // the column's picture (the delegate picks it by the item)
    tcmCategoryBox, // a box in the category's colour
    tcmCalendarBox, // a box in the calendar's colour
    tcmTagChips,    // the tags as chips, and nothing else
};

struct TTableCellFacts
{
    bool ToDo = false;
    bool AddNew = false;
    qint32 idCategory = 0;
    bool HasAttachments = false;
    bool HasReminder = false; // the first reminder has a time
    // 0: rows take the category's colour (the calendar column shows a box), else the calendar's
    // (the category column shows a box).
    int TasksDisplCat = 1;
    int ToDosDisplCat = 1;
};
TTableCellMark TableCellMark(int Field, const TTableCellFacts &Facts);
// Columns that show a picture (and for the access column its readers) but no cell text.
bool TableFieldIsPictureOnly(int Field);

// The words a cell marks: the search text in every column while all fields are searched, else
// only in the searched field's column. FindField is the stored search-field setting.
QString TableCellSearchWords(const QString &FindText, int FindField, int CellField);

// The reminders' offsets before Start, as "15 minutes, 1 day".
QString TableReminderText(const QList<TDateTime> &ReminderTimes, TDateTime Start);
// The notes on one line.
QString TableNotesLine(const QString &TextHTML);

// The text over an empty table while a search matches nothing; empty otherwise.
QString TableEmptySearchText(const QString &FindText, int ShownCount);
// Where that text goes (centred at its top): below the add-new row while that shows.
QRect TableEmptySearchRect(const QSize &Client, int AddNewHeight);

// ---- geometry

// A row that is not a section row: the first row stands 2 lower, the add-new row is taller by the
// gap its line needs.
int TableRowHeight(int DefaultNodeHeight, bool FirstRow, bool AddNew);
// The add-new row's cells leave that gap free at their bottom.
int TableAddNewGap();

struct TTableCellPlace
{
    bool FirstRow = false;
    bool FirstColumn = false; // the first visible column
    bool LastColumn = false;  // the last visible column
    bool MainColumn = false;  // the title column
    bool AddNew = false;
};
// The background of a cell, inside the margins the shared row painting keeps.
QRect TableCellBackgroundRect(QRect Cell, const TTableCellPlace &Place);
// Where a cell's content goes.
QRect TableCellContentRect(QRect Cell, const TTableCellPlace &Place);
// A picture or colour box of Size at the content's left, centred in a plain row's height.
QPoint TableMarkPosition(const QRect &Content, int DefaultNodeHeight, int Size);
// The frame around the add-new row's focused cell while its tree has not the focus: one plain
// row high.
QRect TableAddNewCellFrame(QRect Cell, bool FirstRow, bool LastColumn, int DefaultNodeHeight);
// The line under the add-new row (one pixel high).
QRect TableAddNewLine(const QRect &Row);

// The width a header double click fits a column to; 0 for section rows and the grid's add-new
// placeholder.
int TableAutoWidth(int Field, int TextWidth, bool NoWidth);
// Columns fitted to a fixed width, whatever their text.
bool TableFieldHasFixedWidth(int Field);

} // namespace CalendarView
