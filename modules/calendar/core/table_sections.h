#pragma once

// The event table's date sections: which section an event stands in relative to today, the
// section's caption, the remembered collapsed kinds and the order a grouping pass gives the rows.
// QtCore only; captions come from the language tables, so UI thread.

#include "app/core/datetime.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace CalendarView {

// Section kinds, also the low part of a section row's row kind (100 + kind).
enum TTableSectionKind {
    tskNone = -1,
    tskOverdue = 0,
    tskToday = 1,
    tskTomorrow = 2,
    tskThisWeek = 3,
    tskNextWeek = 4,
    tskLaterThisMonth = 5,
    tskNextMonth = 6,
    tskLater = 7,
    tskNoDate = 8, // never gathered: undated open events stay under the root
    tskCompleted = 9,
};
inline constexpr int TableSectionKindCount = 10;
inline constexpr int TableSectionRowKindBase = 100;

// The days the kind rules compare against, taken once per rebuild so every row is judged against
// the same today.
struct TTableSectionDays
{
    TDateTime Today = 0;      // midnight of today
    TDateTime WeekStart = 0;  // first day of today's week
    TDateTime NextMonth = 0;  // first day of the month after today's
    TDateTime MonthAfter = 0; // first day of the month after that
    bool operator==(const TTableSectionDays &) const = default;
};
// FirstDay: the week's first day setting, 0 Monday … 6 Sunday. Today may carry a time of day.
TTableSectionDays TableSectionDays(TDateTime Today, int FirstDay);

// The rule of one kind for an event or to-do with start Start (0: no date) and completion
// Completion (-1 none, 0 … 100); false for a kind outside 0 … 9.
bool EventFallsInSectionKind(TDateTime Start, int Completion, const TTableSectionDays &Days, int Kind);
// The one kind whose rule holds, tskNone when none does (a completion above 100).
TTableSectionKind SectionKindOf(TDateTime Start, int Completion, const TTableSectionDays &Days);

// Row kind of a section row and back; tskNone for a row kind that is no section row.
int SectionRowKind(int Kind);
TTableSectionKind SectionKindOfRow(int RowKind);

// The piece of the sections' language text a kind's caption takes; -1 outside 0 … 9.
int SectionCaptionPiece(int Kind);
// The caption a section row shows, upper-cased by the user's locale; a collapsed section adds the
// number of its rows in brackets.
QString SectionCaption(int Kind, bool Collapsed, int RowCount);

// The remembered collapsed kinds: bit k of Mask set = kind k collapsed. Kinds outside 0 … 9 read
// as expanded and leave the mask as it is; other bits are kept.
bool SectionKindCollapsed(int Mask, int Kind);
int SetSectionKindCollapsed(int Mask, int Kind, bool Collapsed);

// One row of the table before grouping, in tree order. The table's event rows are flat under the
// root once the last rebuild's sections are dissolved.
struct TTableSectionRow
{
    int Kind = tskNone; // SectionKindOf the row's item; ignored for an add-new row
    bool AddNew = false;
};

struct TTableSection
{
    int Kind = tskNone;
    QList<int> Rows; // indexes into the input, in their old relative order
    bool operator==(const TTableSection &) const = default;
};

struct TTableSectionGrouping
{
    // Rows left under the root, in their old relative order: add-new rows and rows of no gathered
    // kind (no date, none).
    QList<int> Unsectioned;
    // One section per kind that holds rows, in kind order 0 … 7, 9; they follow Unsectioned.
    QList<TTableSection> Sections;
    bool operator==(const TTableSectionGrouping &) const = default;
};
// Grouping does nothing (every row unsectioned) when it is off or when there is at most one row,
// the add-new row counted.
TTableSectionGrouping TableSectionGrouping(const QList<TTableSectionRow> &Rows, bool Grouped);

// ---- a section row's geometry

// Where a section row's caption and arrow glyph go. Row is the row's rectangle over the whole row
// (no column); Ppi the screen's pixels per inch (96: design pixels).
struct TSectionRowLayout
{
    QRect Text;     // the caption is drawn at its bottom, on one line
    QPoint Glyph;   // top left of the arrow image
    QRect GlyphBox; // where a click toggles the section and the mouse lights the glyph
    bool operator==(const TSectionRowLayout &) const = default;
};
// Tahoma: the canvas font is Tahoma, whose glyph sits lower by a pixel less than the scale.
TSectionRowLayout SectionRowLayout(const QRect &Row, bool Expanded, bool Tahoma, int Ppi = 96);
// Edges included.
bool SectionGlyphBoxHit(const QRect &GlyphBox, const QPoint &Mouse);
// Image of the arrows list: 0 collapsed, 2 expanded, one more under the mouse.
int SectionGlyphImage(bool Expanded, bool Hot);
// Section rows stand a little apart from the rows above them, the first one further.
int SectionRowHeight(int DefaultNodeHeight, bool FirstChild);

} // namespace CalendarView
