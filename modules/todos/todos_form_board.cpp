// The board in the to-do window: filling it from the shown to-dos, its clicks, focus and drags,
// and the board's own move commands.

#include "modules/todos/todos_form.h"

#include "items/views/todo_view.h"
#include "modules/todos/core/todo_shown_rules.h"

bool TToDosForm::BoardShown() const
{
    return FView->ViewMode() == ToDos::tvmKanban;
}

void TToDosForm::setupBoard()
{
}

void TToDosForm::StoreBoardOrder()
{
}

bool TToDosForm::BoardMoveEnabled(TBoardMove Move) const
{
    Q_UNUSED(Move);
    return false;
}

void TToDosForm::BoardMoveExecute(TBoardMove Move)
{
    Q_UNUSED(Move);
}
