/*
 * Brings a tree back in step with a to-do list that has lost entries by comparing pointers: the
 * loaded to-dos are gathered first, then the rows naming others, and last the nodes that hold
 * those rows.
 */
#include "modules/todos/todo_tree_rows.h"

#include "app/widgets/tree_model.h"
#include "items/modules/todo_lists.h"

QSet<const TToDo *> DropRowsOfFreedToDos(TToDoList &ToDos, const TToDo *Blank,
                                         const std::vector<std::unique_ptr<TToDoRowItem>> &Rows,
                                         QHash<qint64, TToDoRowItem *> &RowByID, TTreeModel &Model)
{
    QSet<const TToDo *> live;
    live.reserve(ToDos.Count());
    for (int i = 0; i < ToDos.Count(); ++i)
        live.insert(ToDos.Get(i));
    QSet<const TTreeItem *> gone;
    for (const std::unique_ptr<TToDoRowItem> &row : Rows)
        if (row->Item && row->Item != Blank && !live.contains(row->Item)) {
            row->Item = nullptr;
            gone.insert(row.get());
        }
    for (auto it = RowByID.begin(); it != RowByID.end();)
        it = gone.contains(it.value()) ? RowByID.erase(it) : std::next(it);
    std::vector<TTreeNode *> doomed;
    for (TTreeNode *node : Model.allNodes())
        if (node->item && gone.contains(node->item))
            doomed.push_back(node);
    // Walking the list backwards reaches children before their parents, which relies on allNodes
    // giving a parent ahead of its children.
    for (auto node = doomed.rbegin(); node != doomed.rend(); ++node)
        Model.deleteNode(*node);
    return live;
}
