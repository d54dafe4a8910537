// Editing the to-do tree's rows: clicks on links and on the toggle columns, double clicks, keys,
// the editors in every cell of a to-do row and storing what was typed, and the focus that the
// preview follows.

#include "modules/todos/todos_form.h"

void TToDosForm::setupEdit()
{
}

void TToDosForm::ToDoCheckToggled(TListTreeView *Tree, TTreeNode *Node)
{
    if (Tree == ToDosVT)
        ToDosVTChecked(Node);
}
