#pragma once

// The rows of the to-do window's trees: the to-do tree's rows name their to-do, the lists pane's
// rows their account or list (ui/common/item_tree_row.h).

#include "items/modules/todo.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "ui/common/item_tree_row.h"

using TToDoRowItem = TItemTreeRow<TToDo>;
using TListsPaneRowItem = TContainerPaneRowItem<ToDoListsPane::TListsRow>;
