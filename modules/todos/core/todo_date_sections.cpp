#include "modules/todos/core/todo_date_sections.h"

namespace ToDos {

bool ToDoRowIsSection(int RowKind)
{
    return (RowKind >= rkSectionBase && RowKind < rkSectionBase + ToDoSectionKindCount) ||
           RowKind == rkDateSection;
}

bool ToDoRowIsAddNew(int RowKind)
{
    return RowKind == rkAddNewIdle || RowKind == rkAddNewActive;
}

int ToDoSectionRowKind(int Kind)
{
    return Kind >= 0 && Kind < ToDoSectionKindCount ? rkSectionBase + Kind : rkNoRow;
}

int ToDoSectionKindOfRow(int RowKind)
{
    const int kind = RowKind - rkSectionBase;
    return kind >= 0 && kind < ToDoSectionKindCount ? kind : -1;
}

bool ToDoRowHasCheckBox(int RowKind)
{
    return RowKind != rkNoRow && RowKind != rkAddNewIdle && !ToDoRowIsSection(RowKind);
}

bool DateModeByStart(int DateMode)
{
    return DateMode == dmByStart || DateMode == dmByStartDetailed;
}

bool DateModeDetailed(int DateMode)
{
    return DateMode == dmByDueDetailed || DateMode == dmByStartDetailed;
}

TDateModeActionState DateModeActionState(int Tag, int DateMode)
{
    switch (Tag) {
    case tagByNone:
        return {true, DateMode == dmNone};
    case tagByDueDate:
        return {true, DateMode == dmByDue || DateMode == dmByDueDetailed};
    case tagByStartDate:
        return {true, DateModeByStart(DateMode)};
    case tagByDetailed: {
        const bool enabled = DateMode != dmNone;
        return {enabled, enabled && DateMode % 2 == 0};
    }
    default:
        return {};
    }
}

int DateModeAfterAction(int Tag, int DateMode)
{
    switch (Tag) {
    case tagByNone:
        return dmNone;
    case tagByDueDate:
    case tagByStartDate:
        return Tag + (DateModeDetailed(DateMode) ? 1 : 0);
    case tagByDetailed:
        return DateMode + (DateModeActionState(tagByDetailed, DateMode).Checked ? -1 : 1);
    default:
        return DateMode;
    }
}

bool ViewOptionsScopeAsked(int ViewOptionsList)
{
    return ViewOptionsList == -1;
}

int ViewOptionsListAfterAnswer(bool Yes)
{
    return Yes ? 0 : 1;
}

int QuickAddCompletionAfterCheck(Qt::CheckState State, int Completion)
{
    if (State == Qt::Checked)
        return 100;
    if (State == Qt::Unchecked && Completion == 100)
        return -1;
    return Completion;
}

TQuickAddDownKey QuickAddDownKey(int Key, bool AddNewHasFocusedRow, bool ToDosEditing, int HeaderHeight,
                                 int AddNewTreeHeight)
{
    if (Key != Qt::Key_Down || !AddNewHasFocusedRow || ToDosEditing)
        return {};
    return {true, 10, HeaderHeight + AddNewTreeHeight + 1};
}

bool QuickAddProbeSkipsRow(int RowKind)
{
    return ToDoRowIsAddNew(RowKind);
}

} // namespace ToDos
