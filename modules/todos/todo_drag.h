#pragma once

// The two routines of a drop of to-dos that the to-do window and the to-do pane share: placing
// dropped to-dos in a tree and copying dragged ones. UI thread only.

#include "app/widgets/tree_model.h"
#include "modules/todos/core/todo_drop_rules.h"

#include <QStringList>

#include <functional>
#include <optional>

class QTreeView;
class TListTreeView;
class TToDo;
class TToDoList;

// The tree's drop position as the drop rules read it.
ToDos::TToDoDropAt ToDoDropAtOf(TDropMode Mode);

// Places the to-dos of ToDos whose ids are in IDs at the tree's drop target (TListTreeView's
// dropTarget()) by Mode, in list ListID, and stores ToDos (not in a transaction). Read-only
// to-dos, and those with a read-only sub-to-do, stay where they are. A placed to-do gets a new
// top-level row moved to the target, showing MakeRow's adapter (the tree's owner keeps it; unset:
// the row carries no item until the owner rebuilds); a to-do whose parent is placed too stays
// under it. The placed rows and their siblings take their positions as their to-dos' order.
void MoveDroppedToDos(TListTreeView *Tree, TDropMode Mode, TToDoList &ToDos, const QStringList &IDs,
                      qint32 ListID, const std::function<TTreeItem *(TToDo &ToDo)> &MakeRow = {});

// Appends copies of the to-dos whose ids are in IDs (null IDs: the tree's selection with every
// sub-to-do) to ToDos, with their attachments; a copied parent's copies keep the tree shape. IDs
// then holds the copies' ids; a SelectIDs entry naming a source becomes its copy's id. Nothing is
// stored.
void CopyDraggedToDos(std::optional<QStringList> &IDs, QTreeView *Tree, TToDoList &ToDos,
                      QStringList *SelectIDs);
