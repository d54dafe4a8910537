#pragma once

// What a drag over the notebooks pane does, without a display: where in a row it lands, whether the
// row under the mouse takes it and whether it copies; and which keys of the pane are its commands.

#include "modules/notes/core/notebooks_rules.h"

#include <Qt>

namespace NotebooksPane {

// The top and bottom fifth of a row (2 to 12 pixels) drop above and below it; the rest on it.
TDropPos DropPosInRow(int Y, int RowTop, int RowHeight);

enum class TDragSource { PaneRows, NoteTree, Other };

struct TDropPlan
{
    bool Accept = false;
    bool Copy = false;         // Ctrl held
    bool ShowPosition = false; // pane rows show where they land; notes do not
    TDropPos Pos = TDropPos::On;
};
// Pane rows land where RowsDropAllowed lets them (Target null: below the last row, refused); notes
// from the note tree land only on a writable notebook row; anything else is refused.
TDropPlan PlanDrop(TDragSource Source, const QList<TRowKey> &DraggedRows, const TNotebooksRow *Target,
                   TDropPos Pos, bool CtrlHeld);

// Del deletes the chosen notebooks (Shift+Del for good), not while a name is edited.
bool DeleteKey(int Key, Qt::KeyboardModifiers Modifiers, bool Editing);

// The move entries of the menu carry their step as a tag.
inline constexpr int MoveUpTag = -1936;
inline constexpr int MoveDownTag = -1937;
int MoveStepOfTag(qint64 Tag);

} // namespace NotebooksPane
