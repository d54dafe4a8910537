#pragma once

// The rows of a to-do tree in the date modes: what each row is (its row kind), the date-mode
// commands, the regrouping of freshly filled rows under section rows, the section captions and
// the quick-add row's check box and keys. Plain values in and out; the tree widget applies them.
// Captions come from the language tables, so user-interface thread.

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
