#pragma once

// The rows of a to-do tree in the date modes: what each row is (its row kind), the date-mode
// commands, the regrouping of freshly filled rows under section rows, the section captions and
// the quick-add row's check box and keys. Plain values in and out; the tree widget applies them.
// Captions come from the language tables, so user-interface thread.

#include "items/views/todo_sections.h"

#include <QList>
#include <QString>
#include <Qt>

namespace ToDos {

// ---- row kinds (the byte each row of a to-do tree carries)

inline constexpr int rkNoRow = -1; // no row at all (nothing focused, past the end)
inline constexpr int rkToDo = 0;
inline constexpr int rkAddNewIdle = 1;    // quick-add row showing its prompt
inline constexpr int rkAddNewActive = 2;  // quick-add row being typed into, with its check box
inline constexpr int rkSectionBase = 100; // + section kind 0 … 9
inline constexpr int rkDateSection = 200; // the row's data is the day number
inline constexpr int ToDoSectionKindCount = 10;

// Any other value counts as a to-do row.
bool ToDoRowIsSection(int RowKind);
bool ToDoRowIsAddNew(int RowKind);
// The row kind of a section row of kind 0 … 9, rkNoRow outside; the kind of a section row back,
// -1 for a row that is no kind section (a date section included).
int ToDoSectionRowKind(int Kind);
int ToDoSectionKindOfRow(int RowKind);
// Section and quick-add rows in their idle state carry no check box.
bool ToDoRowHasCheckBox(int RowKind);

// ---- date modes and their commands

inline constexpr int dmNone = 0;
inline constexpr int dmByDue = 1;
inline constexpr int dmByDueDetailed = 2;
inline constexpr int dmByStart = 3;
inline constexpr int dmByStartDetailed = 4;

bool DateModeByStart(int DateMode);  // 3 or 4
bool DateModeDetailed(int DateMode); // 2 or 4

// The tags of the date-mode actions.
inline constexpr int tagByNone = 0;
inline constexpr int tagByDueDate = 1;
inline constexpr int tagByStartDate = 3;
inline constexpr int tagByDetailed = 5;

struct TDateModeActionState
{
    bool Enabled = true;
    bool Checked = false;
    bool operator==(const TDateModeActionState &) const = default;
};
// DateModeUpdate for the action with that tag; an unknown tag is enabled and unchecked.
TDateModeActionState DateModeActionState(int Tag, int DateMode);
// DateModeExecute: the mode the action with that tag gives from the current one. Switching
// between due and start keeps the detailed choice; ByDetailed toggles it.
int DateModeAfterAction(int Tag, int DateMode);

// The question asked once before the first view option changes: keep the view options per to-do
// list, or one set for all. [ToDos] "ViewOptionsList" is -1 until it is answered.
inline constexpr int ViewOptionsScopeQuestionText = 8699;
inline constexpr int ViewOptionsScopeTitleText = 82;
bool ViewOptionsScopeAsked(int ViewOptionsList);
// Yes: one set for all lists (0); No: each list its own (1).
int ViewOptionsListAfterAnswer(bool Yes);

// ---- grouping a freshly filled tree under section rows

// One row of a to-do tree just filled, in tree order (a row's parent before it). Old section
// rows and whatever lies under them are dropped; quick-add rows stay where they are.
struct TToDoRowFacts
{
    int Kind = rkToDo;
    int Parent = -1; // index of the row it lies under, -1 at the top level
    qint64 Id = 0;   // the to-do's id and its parent's id (0: none), which keep-hierarchy follows
    qint64 ParentId = 0;
    TToDoSectionDates Dates;
    bool Expanded = true; // the to-do's own fold state
};

// The remembered collapsed sections of the module showing the tree.
struct TToDoCollapsedSections
{
    int Mask = 0;    // bit k: section kind k collapsed
    QList<int> Days; // collapsed one-day sections by day number
};

struct TToDoGroupedRow
{
    int Row = -1;         // the input row; -1 for a section row
    int Kind = rkToDo;    // the input row's kind, or rkSectionBase + kind, or rkDateSection
    int Day = 0;          // a date section's day number
    int Parent = -1;      // index into the grouped rows of the row it lies under, -1 at the top level
    bool Expanded = true; // a section: not collapsed; a to-do row: its own fold state
    bool operator==(const TToDoGroupedRow &) const = default;
};

struct TToDoGrouping
{
    QList<TToDoGroupedRow> Rows; // in tree order
    QList<int> Dropped;          // input rows left out: old section rows and the rows under them
    bool ShowRootLines = false;
};

// GroupToDoTreeByDate. Each to-do row goes to the section whose rule holds for it (kinds in
// order 0 … 9, kind 8 first with NoDateOnTop; in the detailed modes kind 0 (by due only), one
// section per day in day order, kind 8, kind 9); a section exists only with members. A member's
// children first leave it for the top level, so each is grouped by its own dates; they meet the
// rules after the rows already on the top level. With KeepHierarchy non-zero a member goes under
// its nearest ancestor (by to-do ids) that already stands in the same section, else under the
// section row. Rows no rule takes stay outside every section, in their tree.
// The rows are walked once, each row's section worked out once; the members come in the same
// order as gathering section by section and starting over after every move would give them.
// In the detailed modes every open dated to-do outside the earlier sections gets its day's
// section, also one whose parent was gathered before it.
TToDoGrouping GroupToDoTreeByDate(const QList<TToDoRowFacts> &Rows, int KeepHierarchy, int DateMode,
                                  const TToDoSectionDays &Days, bool NoDateOnTop,
                                  const TToDoCollapsedSections &Collapsed = {});

// ---- captions and collapse state

inline constexpr int ToDoSectionsText = 1962;
inline constexpr int ToDoYesterdayText = 2204;
// The part of the sections' text a kind's caption takes: the start-date modes say "Overdue"
// and "No date" with parts of their own. -1 outside 0 … 9.
int ToDoSectionCaptionPart(int Kind, bool ByStart);
// The caption of a section row, upper-cased as drawn; a collapsed one adds its number of rows.
QString ToDoSectionCaption(int Kind, bool ByStart, bool Collapsed, int RowCount);
// A day's section: "dddd, mmmm d", after "Yesterday, ", "Today, " or "Tomorrow, " for those
// days, with the year when it is not Today's.
QString ToDoDateSectionCaption(int Day, TDateTime Today, bool Collapsed, int RowCount);

// Bit Kind of the mask; kinds outside 0 … 9 read as expanded and leave the mask as it is.
bool SectionKindCollapsed(int Mask, int Kind);
int SetSectionKindCollapsed(int Mask, int Kind, bool Collapsed);
// The day numbers of collapsed day sections, as the comma text the settings keep.
bool DateSectionCollapsed(const QString &DaysText, TDateTime Date);
QString SetDateSectionCollapsed(const QString &DaysText, TDateTime Date, bool Collapsed);
QList<int> CollapsedSectionDays(const QString &DaysText);

// Whose collapse state a tree uses, by the module the main window shows.
enum TToDoCollapseOwner { tcoToday, tcoToDos, tcoTasks };
TToDoCollapseOwner ToDoCollapseOwner(int MainViewMode);

// ---- row heights (both the to-do tree and the pinned quick-add tree, from the to-do tree's
// default row height)

struct TToDoRowHeight
{
    int Height = 0;
    int Alignment = 0; // where the tree lines meet the row; 255 on section rows
    bool operator==(const TToDoRowHeight &) const = default;
};
// FirstTopLevel: the section row is the tree's first top-level row. FirstVisible: the row is the
// first visible one.
TToDoRowHeight ToDoRowHeight(int RowKind, int DefaultHeight, bool FirstTopLevel, bool FirstVisible);

// ---- the quick-add row

// The blank to-do's completion after its check box changed: ticked completes it, unticking a
// completed one leaves it without completion; a partial state changes nothing.
int QuickAddCompletionAfterCheck(Qt::CheckState State, int Completion);

// The Down key in the pinned quick-add tree hands the focus to the to-do tree's first row below it.
struct TQuickAddDownKey
{
    bool MoveFocus = false;
    int ProbeX = 0; // where the to-do tree's row under the pinned row is looked up
    int ProbeY = 0;
    bool operator==(const TQuickAddDownKey &) const = default;
};
TQuickAddDownKey QuickAddDownKey(int Key, bool AddNewHasFocusedRow, bool ToDosEditing, int HeaderHeight,
                                 int AddNewTreeHeight);
// The probed row is skipped for the next visible one when it is the tree's own quick-add row.
bool QuickAddProbeSkipsRow(int RowKind);

} // namespace ToDos
