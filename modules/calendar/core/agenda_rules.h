#pragma once

// What the agenda pane decides without a display: the days it shows and loads, which items a day
// lists, the rows in their order, where the keys, a double click and a drop land, and the texts
// of its time column and captions. The pane's list only wires these to its rows. QtCore only; the
// texts read the language tables, so UI thread.
//
// Two panes use the rules: the Today view's (base date today, the days around it) and the side
// bar's (base date its own date, seven days). A row's day is the base date plus its day offset.

#include "app/core/datetime.h"

#include <QList>
#include <QSet>
#include <QString>

namespace Agenda {

// ---- the days shown

// The weekday mask the pane counts days with (bit 0 Monday … bit 6 Sunday). A work-day setting
// without any day would make every count of visible days run for ever, so it counts as all seven.
int AgendaVisibleDays(bool ShowOnlyWorkDays, int WorkDays);
bool AgendaIsDateVisible(int VisibleDays, TDateTime Date);
// For N >= 0 the offset from Date of its (N+1)-th visible day, Date itself counted; for N < 0 the
// (negative) offset of the |N|-th visible day before Date.
int AgendaVisibleToReal(int VisibleDays, TDateTime Date, int N);

struct TAgendaRangeInput
{
    TDateTime SideBarDate = 0; // 0: the Today view's pane
    TDateTime Today = 0;       // the time of day is ignored
    int TasksPreview = 3;      // Today/TasksPreview: visible days from today on
    int TasksPreviewPrior = 0; // Today/TasksPreviewPrior: visible days before today
    bool ShowOnlyWorkDays = false;
    int WorkDays = 31;
};

struct TAgendaRange
{
    bool SideBar = false;
    TDateTime BaseDate = 0; // today, or the side bar's date
    QList<int> DayOffsets;  // the days that get a group, ascending
    TDateTime LoadFrom = 0; // what the background load reads: [LoadFrom, LoadTo)
    TDateTime LoadTo = 0;
    int VisibleDaysCount() const { return DayOffsets.size(); }
    bool operator==(const TAgendaRange &) const = default;
};
// The side bar shows its seven days whatever the work days; the Today view's pane shows only
// visible days, counted from today both ways.
TAgendaRange AgendaRange(const TAgendaRangeInput &In);

// ---- which items a day lists

// What the rules need of a loaded event or scheduled to-do.
struct TAgendaItemFacts
{
    qint64 id = 0;
    TDateTime CalendarStartTime = 0;
    TDateTime CalendarEndTime = 0; // an all-day item ends at midnight after its last day
    bool Private = false;          // its status is private
    int Completion = -1;           // -1 none, 0 … 100
    qint32 idCategory = 0;
    bool CalendarShown = true; // its calendar exists and is ticked in the calendars list
};

struct TAgendaFilter
{
    bool SideBar = false;
    bool HidePrivate = false;    // the Today module's entry of Options/HidePrivate
    bool HideCompleted = false;  // Today/TasksHideCompl
    QSet<qint64> ShowCategories; // empty: every category
    TDateTime Now = 0;           // the side bar leaves out what has ended by now
};

// The category ids of a comma list; empty for an empty list.
QSet<qint64> AgendaCategoryFilter(const QString &CommaText);
// The item overlaps the day: it ends after the day's midnight (or is a zero-length item at that
// midnight) and starts before the next one. An item ending at midnight is not in the next day.
bool AgendaItemOverlapsDay(TDateTime Start, TDateTime End, TDateTime Day);
bool AgendaItemOnDay(const TAgendaItemFacts &Item, TDateTime Day, const TAgendaFilter &Filter);

// ---- the rows

// A row's kind as the list's node keeps it. The day offset never goes into the kind: kinds are
// fixed, so a day a hundred days away cannot pass for a spacer.
enum TAgendaRowKind : quint8 {
    arkItem = 0,
    arkDay = 100,
    arkSpacer = 200,
};

struct TAgendaRow
{
    TAgendaRowKind Kind = arkItem;
    int DayOffset = 0;  // the day group the row belongs to, for every kind
    int ItemIndex = -1; // item rows: the index in the item list the rows were built from
    qint64 id = 0;      // item rows: the item's id
    bool Selected = false;
    bool operator==(const TAgendaRow &) const = default;
};

struct TAgendaRows
{
    QList<TAgendaRow> Rows;
    int FocusedRow = -1; // the reselected item's row, else none
    int AnchorRow = -1;  // today's day row, scrolled into view when nothing is focused
    bool HasItemRows() const;
};

// Per shown day: its day row, its items (in the given order) and a spacer row. Rows of the item
// SelectedID are selected; the last of them is focused (an item over two days has two rows).
TAgendaRows AgendaBuildRows(const TAgendaRange &Range, const QList<TAgendaItemFacts> &Items,
                            const TAgendaFilter &Filter, qint64 SelectedID);

// The item a rebuild selects again: the one id of the selection text; a text with several ids (or
// not a number) selects nothing; an empty text keeps the current one.
qint64 AgendaSelectedIDAfterRebuild(const QString &SelectionText, qint64 Current);
// The scroll offset is taken before a rebuild only while the list holds item rows.
bool AgendaKeepScrollOffset(int RowCount, int VisibleDaysCount);

// The date of the day group a row belongs to; no row (-1) gives today.
TDateTime AgendaDateOfRow(const TAgendaRows &Rows, int Row, TDateTime BaseDate, TDateTime Today);
// The row of the day group a row belongs to; -1 for no row.
int AgendaDayRowOf(const TAgendaRows &Rows, int Row);

// ---- input

struct TAgendaKeyMove
{
    bool Consumed = false; // the pane handles the key; otherwise the list does
    int Target = -1;       // the item row to focus and select, none when there is none
    bool operator==(const TAgendaKeyMove &) const = default;
};
// Up (Step -1) or Down (Step 1) from the focused row: when the next row that way is a day or a
// spacer row, the focus jumps over them to the nearest item row, and stays put at either end.
TAgendaKeyMove AgendaKeyMove(const TAgendaRows &Rows, int Focused, int Step);

enum TAgendaDblClick {
    adcIgnore,   // within a second of a tick or of the last double click
    adcNothing,  // on a check box
    adcEdit,     // opens the item
    adcAddOnDay, // a new event on the row's day (today below the rows)
};
struct TAgendaDblClickResult
{
    TAgendaDblClick Action = adcIgnore;
    bool TakeTick = false; // the last-check tick becomes now
    TDateTime Date = 0;    // adcAddOnDay: the day of the new event
    bool operator==(const TAgendaDblClickResult &) const = default;
};
// Row -1: below the last row. MSecsSinceLastCheck: since a check-box change or the last handled
// double click.
TAgendaDblClickResult AgendaDblClick(const TAgendaRows &Rows, int Row, bool OnCheckBox,
                                     qint64 MSecsSinceLastCheck, TDateTime BaseDate, TDateTime Today);

struct TAgendaDropPoint
{
    int Row = -1; // the row under the point, -1 for none
    int X = 0;
    int YInRow = 0; // the point's distance below the row's top
    int ClientWidth = 0;
    int LeftMargin = 3, TopMargin = 3, RightMargin = 0;
};
// The day row a drop over the point lands on; -1 where nothing takes it: beside the margins, in
// the gap above a day box, and low in a spacer row (between two side-bar days).
int AgendaDropTarget(const TAgendaRows &Rows, const TAgendaDropPoint &P);
// The ids a drop moves, in list order, each once: an item over two days has two selected rows.
QList<qint64> AgendaDropItemIDs(const TAgendaRows &Rows);

struct TAgendaPeriod
{
    TDateTime Start = 0;
    TDateTime End = 0;
    bool operator==(const TAgendaPeriod &) const = default;
};
// The times a dropped item is offered on DragDate: each keeps its time of day.
TAgendaPeriod AgendaDropTimes(TDateTime DragDate, TDateTime Start, TDateTime End);
// What the item itself is stored with when only it moves: its length kept from the new start (an
// item without a start takes the new end).
TAgendaPeriod AgendaMovedPeriod(TAgendaPeriod Dropped, TDateTime Start, TDateTime End);

// A check box may change while a rebuild sets it, else only on an item the user may change.
bool AgendaCheckAllowed(bool Loading, bool ReadOnly);
// A title is renamed in place only on an item row, in the title column, of an item the user may
// change; typing a printable character on a focused row starts it.
bool AgendaRenameAllowed(const TAgendaRows &Rows, int Row, int Column, bool ReadOnly);
bool AgendaTypingStartsRename(QChar Typed, bool HasFocusedRow);
// The Today view's to-do pane follows a selection made here, not one a rebuild makes.
bool AgendaPassSelection(bool Loading, int SelectedCount, bool TodayViewActive);

enum TAgendaClick {
    aclNone,
    aclGoToItem, // Alt+click on an item: open it in its own module
    aclOpenLink, // a link in an item's title
    aclOpenDay,  // a day's caption or date: the calendar on that day
};
TAgendaClick AgendaClick(const TAgendaRows &Rows, int Row, bool Alt, bool OverTitleLink, bool OverDayLink);

// After the settings or the date changed: the Today view's pane loads again only when its range
// moved from the one it last merged (none merged yet: the first load is under way).
bool AgendaRangeMoved(TDateTime LastFrom, TDateTime LastTo, const TAgendaRange &Range);

// ---- commands

// The delete entry's text for the selection: removing a meeting its organiser cancelled, cancelling
// one with active invitees, or the plain delete.
int AgendaDeleteTextID(int SelectedCount, bool OrganizerCancelled, bool HasActiveInvitees);
// The priority an entry of the priority submenu sets: 3 at the top down to -3.
int AgendaPriorityOfEntry(int Position);
// The day new items and pastes land on: the day the row menu or a double click chose, today while
// neither has happened yet.
TDateTime AgendaNewItemDate(TDateTime TaskDate, TDateTime Today);
// What ticking or unticking an item's box stores, and whether completed to-dos are purged at once
// (ToDos/DeleteCompletedDaysAfter 0).
int AgendaCheckedCompletion(bool Checked);
bool AgendaPurgeAfterCheck(bool Checked, bool ToDo, int DeleteCompletedDaysAfter);

struct TAgendaSelectionFacts
{
    bool ListFocused = false;
    int SelectedCount = 0;   // selected item rows
    int EditableCount = 0;   // of them the ones the user may change
    bool HasFocused = false; // an item row has the focus
    bool FocusedToDo = false;
    bool FocusedReadOnly = false;        // by any cause
    bool FocusedStatusReadOnly = false;  // its own read-only flag
    bool FocusedNetworkReadOnly = false; // another user's access rights
    bool FocusedPrivate = false;
    bool OrganizerCancelled = false; // the focused meeting was cancelled by its organiser
    bool HasActiveInvitees = false;  // the focused meeting has invited, accepted or tentative people
    bool MultiUser = false;
    bool ClipboardHasItems = false; // events or to-dos on the clipboard
    bool ToDosEnabled = true, NotesEnabled = true;
};

struct TAgendaMenuState
{
    int DeleteText = 802;
    bool AddToDoVisible = false;
    bool EditEnabled = false;
    bool ItemSubmenusVisible = false; // calendar, priority, completion, category, tags, status
    bool PropertiesVisible = false;
    bool GoToItemEnabled = false;
    bool ConvertVisible = false, ConvertEnabled = false;
    bool operator==(const TAgendaMenuState &) const = default;
};
// The row menu as it opens.
TAgendaMenuState AgendaMenuState(const TAgendaSelectionFacts &F);

struct TAgendaActionState
{
    bool Copy = false;   // also the link copy, print and save as note
    bool Delete = false; // also cut
    bool Paste = false;
    bool SelectAll = false;
    bool SendMail = false; // also adjusting the dates
    bool ShowInScheduleVisible = false;
    bool ReadOnlyVisible = false, ReadOnlyEnabled = false, ReadOnlyChecked = false;
    bool AccessToggleEnabled = false, AccessToggleChecked = false;
    bool SaveToDoVisible = false, SaveToDoEnabled = false;
    bool operator==(const TAgendaActionState &) const = default;
};
// The pane's actions. In multi-user mode a selection holding items the user may not change cannot
// be deleted or cut.
TAgendaActionState AgendaActionState(const TAgendaSelectionFacts &F);

// Saving several events as notes or to-dos works silently and ends with one message; saving one
// opens the new item's editor instead.
bool AgendaSaveSilently(int SelectedCount);
// The message after saving Count items; empty for one or none.
QString AgendaSavedMessage(int Count);

// The completion submenu's entry for a completion: 0 none, 1 "0%" … 5 "100%"; values between two
// entries tick the lower.
int AgendaCompletionEntry(int Completion);

// ---- texts

// The side bar may use a smaller font (MainForm/SubFormSmallFont): two points below the UI's.
int AgendaFontSize(bool SideBar, bool SmallSideBarFont, int UIFontSize);
// The text's offset inside a row, centring a line in the default row height.
int AgendaTopMargin(int DefaultRowHeight, int TextHeight);

// "Yesterday", "Today" or the weekday's name.
QString AgendaDayName(TDateTime Date, TDateTime Today);
// A side-bar caption is the date (in DateFormat) before yesterday and a week or more away,
// otherwise the day's name; the first letter upper-cased.
QString AgendaSideBarCaption(TDateTime Day, TDateTime Today, const QString &DateFormat);

struct TAgendaTimeFacts
{
    bool AllDay = false;
    bool ToDo = false;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0; // 0: a to-do without an end
};
// The time column of an item row on Day, in TimeFormat: start and end in the Today view's pane
// (0:00 for a start before the day, 23:59 for an end after it), the start only in the side bar.
// ShowTimesType (Tasks/ShowTimesType): 0 both, 1 no end, 2 no start.
QString AgendaTimeText(const TAgendaTimeFacts &Item, TDateTime Day, bool SideBar, int ShowTimesType,
                       const QString &TimeFormat);
// Whether a row may take the next-appointment arrow: timed, not over by now and not completed.
bool AgendaArrowEligible(bool AllDay, TDateTime EndTime, int Completion, TDateTime Now);
// The side bar's text over a list without items.
QString AgendaEmptyText(int Days);

} // namespace Agenda
