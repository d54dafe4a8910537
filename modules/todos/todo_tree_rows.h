#pragma once

// The rows of the to-do window's trees: the to-do tree's rows name their to-do, the lists pane's
// rows their account or list (ui/common/item_tree_row.h).

#include "items/modules/todo.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "ui/common/item_tree_row.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

using TToDoRowItem = TItemTreeRow<TToDo>;
using TListsPaneRowItem = TContainerPaneRowItem<ToDoListsPane::TListsRow>;

class TTreeModel;

// Takes the to-dos that left ToDos out of a tree before they are freed: every row (but Blank's,
// the new-entry row) whose to-do is gone loses it and its place in RowByID before any node goes,
// as removing a node makes the tree read its neighbours; then the nodes of those rows go, deepest
// first, so none is freed with its parent before its own turn. Returns the to-dos still loaded.
QSet<const TToDo *> DropRowsOfFreedToDos(TToDoList &ToDos, const TToDo *Blank,
                                         const std::vector<std::unique_ptr<TToDoRowItem>> &Rows,
                                         QHash<qint64, TToDoRowItem *> &RowByID, TTreeModel &Model);
