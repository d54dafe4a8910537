#pragma once

// The lists pane's rows as the window's commands and its row painter see them: the pane row a tree
// row shows, and the painter with the pane's count cache. UI thread only.

#include "modules/todos/core/todo_lists_rules.h"
#include "ui/common/containers_pane_delegate.h"

class TDB;
struct TTreeNode;

// The pane row a tree row shows; the add row answers a row of its own kind; null for no row.
const ToDoListsPane::TListsRow *ListsPaneRow(const TTreeNode *Node);

// The pane's painter over the lists' rows, with the count of live to-dos of each row (read once
// per row until the window clears the cache).
class TListsPaneDelegate : public TContainersPaneDelegate
{
public:
    TListsPaneDelegate(TDB *DB, QObject *Parent);

    void ClearCounts() { m_counts.Clear(); }
    int CachedCounts() const { return m_counts.CachedCount(); }

private:
    ToDoListsPane::TListCounts m_counts;
};
