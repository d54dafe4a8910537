/*
 * Decides what clicks, drags, keys and menu entries mean for the lists pane, and leaves acting on
 * the answer to the caller. A drag takes two steps: DropPosInRow turns the mouse height into a
 * position, and PlanListsDrop checks that position against the target row.
 */
#include "modules/todos/core/todo_lists_commands.h"

#include <algorithm>

namespace ToDoListsPane {

TListsMenu ListsMenuFor(const TListsRow *Row, bool RightButton)
{
    if (Row && Row->Kind == TRowKind::AddRow)
        return TListsMenu::AddNewList;
    return RightButton ? TListsMenu::List : TListsMenu::None;
}

TDropPos DropPosInRow(int Y, int RowTop, int RowHeight)
{
    // A 20 pixel row has edges of 4: offsets 0 to 3 are above, 16 to 19 below. In a 100 pixel row
    // the edges stop at 12.
    const int edge = std::clamp(RowHeight / 5, 2, 12);
    if (Y < RowTop + edge)
        return TDropPos::Above;
    if (Y >= RowTop + RowHeight - edge)
        return TDropPos::Below;
    return TDropPos::On;
}

TListsDropPlan PlanListsDrop(TListsDragSource Source, const QList<TRowKey> &DraggedRows,
                             const TListsRow *Target, TDropPos Pos, bool CtrlHeld)
{
    TListsDropPlan plan;
    plan.Copy = CtrlHeld;
    switch (Source) {
    case TListsDragSource::PaneRows:
        plan.ShowPosition = true;
        plan.Pos = Pos;
        plan.Accept = Target && RowsDropAllowed(DraggedRows, Target->Key(), Pos);
        break;
    case TListsDragSource::ToDoTree:
        plan.Accept = ToDosDropAllowed(Target);
        break;
    case TListsDragSource::Other:
        break;
    }
    return plan;
}

TListsKey ListsKeyCommand(int Key, Qt::KeyboardModifiers Modifiers, bool Editing)
{
    if (Editing || Key != Qt::Key_Delete)
        return TListsKey::None;
    // Shift+Del deletes for good; any other modifier is somebody else's short cut.
    const Qt::KeyboardModifiers others = Modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Shift+Del gives Delete too, so the caller has to look at Shift itself to tell them apart.
    return others == Qt::NoModifier ? TListsKey::Delete : TListsKey::None;
}

TListColorChoice ListColorChoice(qint64 EntryTag)
{
    if (EntryTag == -1)
        return {true, 0};
    return {false, qint32(EntryTag)};
}

int ListMoveStep(qint64 EntryTag)
{
    return EntryTag == ListMoveUpTag ? -1 : 1;
}

qint64 ListToFocusAfterDelete(const TListsFill &Fill, const TListsSelection &Deleted)
{
    const auto kept = [&](int Row) {
        const TListsRow &row = Fill.Rows[size_t(Row)];
        return row.Kind == TRowKind::List && !Deleted.HasList(row.idList());
    };
    // The search starts with the focused row itself, which keeps the focus when it is a list
    // outside the deleted ones.
    const int from = Fill.Focused >= 0 ? Fill.Focused : 0;
    for (int r = from; r < int(Fill.Rows.size()); ++r)
        if (kept(r))
            return Fill.Rows[size_t(r)].idList();
    // std::min keeps the upward search inside the rows when Focused lies past their end.
    for (int r = std::min(from, int(Fill.Rows.size())) - 1; r >= 0; --r)
        if (kept(r))
            return Fill.Rows[size_t(r)].idList();
    return 0;
}

} // namespace ToDoListsPane
