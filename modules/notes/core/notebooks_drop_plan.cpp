/*
 * Turns a drag over the pane, a key press or a menu tag into a plain decision for the caller to
 * carry out.
 */
#include "modules/notes/core/notebooks_drop_plan.h"

#include <algorithm>

namespace NotebooksPane {

TDropPos DropPosInRow(int Y, int RowTop, int RowHeight)
{
    // A row of 20 at top 100 has an edge of 4: 100 to 103 is above, 104 to 115 on, 116 and up
    // below.
    const int edge = std::clamp(RowHeight / 5, 2, 12);
    if (Y < RowTop + edge)
        return TDropPos::Above;
    if (Y >= RowTop + RowHeight - edge)
        return TDropPos::Below;
    return TDropPos::On;
}

TDropPlan PlanDrop(TDragSource Source, const QList<TRowKey> &DraggedRows, const TNotebooksRow *Target,
                   TDropPos Pos, bool CtrlHeld)
{
    // The plan starts out refused, so a source without a rule stays refused.
    TDropPlan plan;
    plan.Copy = CtrlHeld;
    switch (Source) {
    case TDragSource::PaneRows:
        plan.ShowPosition = true;
        plan.Pos = Pos;
        plan.Accept =
            Target && Target->Kind != TRowKind::AddRow && RowsDropAllowed(DraggedRows, Target->Key(), Pos);
        break;
    case TDragSource::NoteTree:
        plan.Accept = NotesDropAllowed(Target);
        break;
    case TDragSource::Other:
        break;
    }
    return plan;
}

bool DeleteKey(int Key, Qt::KeyboardModifiers Modifiers, bool Editing)
{
    // Del on the numeric keypad carries KeypadModifier, so that bit is ignored too.
    if (Editing || Key != Qt::Key_Delete)
        return false;
    // Any modifier but Shift belongs to another short cut.
    return (Modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

int MoveStepOfTag(qint64 Tag)
{
    if (Tag == MoveUpTag)
        return -1;
    return Tag == MoveDownTag ? 1 : 0;
}

} // namespace NotebooksPane
