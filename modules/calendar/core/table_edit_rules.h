#pragma once

// What the event table decides about its in-place editors and its add-new row without a window or
// a database: which cells open which editor, what an edited cell stores into the event, the period
// the add-new row proposes, when it is stored or dropped, and what a double click on a row does.
// QtCore only.

#include "app/core/datetime.h"

#include <QString>
#include <QVariant>

namespace CalendarView {

// Table row kinds (the byte each tree row keeps).
inline constexpr int TableRowItem = 0;
inline constexpr int TableRowAddNewIdle = 1;
inline constexpr int TableRowAddNewActive = 2;
inline constexpr int TableRowSectionFirst = 100;
inline constexpr int TableRowSectionLast = 109;
inline constexpr int TableRowSpacer = 200;
bool TableRowIsAddNew(int RowKind);

// The in-place editor of a field's cell; tedNone for fields edited otherwise or not at all.
enum TTableEditor {
    tedNone,
    tedPriority,   // 202
    tedCategory,   // 203
    tedDateTime,   // 204 start, 205 end
    tedTagText,    // 206 title
    tedCompletion, // 207
    tedText,       // 211 location, 218 tags
};
TTableEditor TableEditEditor(int Field);

// Whether a cell may be edited: only the editable fields (the status field passes but is toggled by
// its click instead), never on section or spacer rows, on an event row only while the event is
// writable; the add-new row always.
bool TableEditAllowed(int Field, int RowKind, bool ItemReadOnly);

// A start, end, title or location edit of an event with participants asks whether to send updates.
bool TableEditAsksInvite(int Field);

// ---- dates and times

// The next ten-minute boundary at or after Now (whole milliseconds, so a clock reading a hair past
// a boundary does not jump ten minutes): what an empty start or end editor and the add-new row
// propose.
TDateTime TableEditNextTenMinutes(TDateTime Now);

// The end editor shows an end at midnight as the day before (an all-day end is the midnight after
// its last day); its lowest date is the start's day.
TDateTime TableEditEndShown(TDateTime End);
TDateTime TableEditEndLowest(TDateTime Start);
// An end picked without a time includes the whole day: the midnight after it.
TDateTime TableEditEndStored(TDateTime Value);

struct TTableEditPeriod
{
    TDateTime Start = 0;
    TDateTime End = 0;
    bool operator==(const TTableEditPeriod &) const = default;
};
// A new start keeps the length the event had when its start editor opened (Duration).
TTableEditPeriod TableEditStartMoved(TDateTime NewStart, TDateTime Duration);

// ---- what an edit stores

// The event fields the table edits, as plain values.
struct TTableEditItem
{
    int Priority = 0;
    int CategoryID = 0;
    TDateTime Start = 0;
    TDateTime End = 0;
    QString TitleHTML;
    int Completion = -1; // -1 none, 0..100 percent
    QString Location;
    QString Tags;
    bool operator==(const TTableEditItem &) const = default;
};

struct TTableEditResult
{
    TTableEditItem Item;
    bool Changed = false;       // a field the editor owns took the value
    bool CheckStateSet = false; // the row's check box follows (completion edits)
    bool Checked = false;
};
// Stores an editor's value (int for priority, category id (<= 0 for none) and completion,
// TDateTime as double for start and end, text for title, location and tags) into the item.
// EditDuration is the length taken when the start editor opened. A value of the wrong type, or
// a field without an editor, changes nothing.
TTableEditResult TableEditApply(const TTableEditItem &Item, int Field, const QVariant &Value,
                                TDateTime EditDuration);

// ---- the add-new row

struct TTableAddNew
{
    int RowKind = TableRowAddNewIdle;
    TDateTime Start = 0;
    TDateTime End = 0;
    bool Modified = false;
    bool operator==(const TTableAddNew &) const = default;
};
// A click or the focus activates the row: an event without a start or an end gets the next
// ten-minute boundary and one hour; with a default template the untouched event already counts
// as modified. An active row stays as it is.
TTableAddNew TableAddNewActivated(const TTableAddNew &Row, TDateTime Now, bool Templated);

// After a value of the add-new row: Enter or the mouse having left the row commits the new event;
// otherwise the row stays active for the next column.
bool TableAddNewCommitsAfterEdit(bool EndedByEnter, bool MouseOverRow);

enum TTableAddNewCommit {
    tacStore,  // a modified event is stored and focused after the rebuild
    tacDrop,   // Esc: the typed event is thrown away and the view rebuilt
    tacToIdle, // nothing typed: the row goes back to the prompt without a check box
};
TTableAddNewCommit TableAddNewCommitAction(bool Cancel, bool Modified);

// The add-new row's check box: ticked completes the event; unticked clears a full completion only.
int TableAddNewCompletion(bool Checked, int Completion);

// ---- double click on a row

enum TTableDblClick {
    tdcIgnored,       // too soon after the last handled one, or on a check box
    tdcAddNewTimer,   // the add-new row: its editor opens through the timer
    tdcToggleSection, // a section row expands or collapses
    tdcEdit,          // the event under the mouse opens
    tdcAdd,           // no event under the mouse: a new one
};
struct TTableDblClickResult
{
    TTableDblClick Action = tdcIgnored;
    bool TakeTick = false; // the double click counts as handled: its tick becomes the last one
};
// Now and Last are tick counts (ms, wrapping); Last is also taken by a check-box toggle, so a
// double click within a second of a check-box click does nothing.
TTableDblClickResult TableDblClickAction(int RowKind, quint32 Now, quint32 Last, bool OnCheckBox,
                                         bool HasItemUnderMouse);

} // namespace CalendarView
