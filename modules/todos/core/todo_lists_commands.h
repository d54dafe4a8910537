#pragma once

// What the lists pane's commands decide without a display: which menu a click opens, where in a
// row a drag points, what a drag over the pane would do (move or copy rows of the pane, move or
// copy to-dos into a list), which keys act on the pane, what a colour menu entry gives and which
// list takes the focus after a delete. The pane's rows and their rules are in todo_lists_rules.h.

#include "modules/todos/core/todo_lists_rules.h"

#include <QList>
#include <Qt>

namespace ToDoListsPane {

// The pop-up menus of the pane: the add row's (a new list, a new account) and the rows' own.
enum class TListsMenu { None, AddNewList, List };
// A left click opens the add row's menu on the add row only; a right click opens the add row's
// menu there and the rows' menu anywhere else, empty space included.
TListsMenu ListsMenuFor(const TListsRow *Row, bool RightButton);

// Where in a row of RowHeight pixels from RowTop the point Y lies: its top and bottom edges (a
// fifth of the row, at least 2 and at most 12 pixels) mean above and below, the rest on it.
TDropPos DropPosInRow(int Y, int RowTop, int RowHeight);

// Where a drag over the pane comes from.
enum class TListsDragSource { PaneRows, ToDoTree, Other };

struct TListsDropPlan
{
    bool Accept = false;
    bool Copy = false;         // Ctrl held: lists or to-dos are copied, not moved
    bool ShowPosition = false; // rows of the pane show where they land; to-dos land on a list
    TDropPos Pos = TDropPos::On;
};
// What dropping here would do. DraggedRows: the pane's chosen rows (PaneRows only). Target: the row
// under the mouse, null over empty space.
TListsDropPlan PlanListsDrop(TListsDragSource Source, const QList<TRowKey> &DraggedRows,
                             const TListsRow *Target, TDropPos Pos, bool CtrlHeld);

// Keys the pane acts on itself while no name is being edited.
enum class TListsKey { None, Delete };
TListsKey ListsKeyCommand(int Key, Qt::KeyboardModifiers Modifiers, bool Editing);

// The colour menu's entries carry their colour; the last one (-1) asks the colour dialog.
struct TListColorChoice
{
    bool AskDialog = false;
    qint32 Color = 0;
};
TListColorChoice ListColorChoice(qint64 EntryTag);

// The move entries: the one tagged -1936 moves up, the other down.
inline constexpr qint64 ListMoveUpTag = -1936;
inline constexpr qint64 ListMoveDownTag = -1937;
int ListMoveStep(qint64 EntryTag);

// The list to focus once the chosen lists are gone: the nearest list row below the focused row
// that is not deleted, else the nearest above; 0 when none is left.
qint64 ListToFocusAfterDelete(const TListsFill &Fill, const TListsSelection &Deleted);

// The add row's entry for a new account shows only when the window above can open its dialog.
inline bool AddAccountEntryShown(bool DialogAvailable)
{
    return DialogAvailable;
}

} // namespace ToDoListsPane
