#pragma once

// The lists pane's rows as the window's commands and its row painter see them: the pane row a tree
// row shows, and the painter with the pane's count cache. UI thread only.

#include "app/widgets/tree_view.h"
#include "modules/todos/core/todo_lists_rules.h"

class TDB;
struct TTreeNode;

// The pane row a tree row shows; the add row answers a row of its own kind; null for no row.
const ToDoListsPane::TListsRow *ListsPaneRow(const TTreeNode *Node);

// Accounts bold, a list's colour as a bar before its name, the count of live to-dos at the right
// (read once per row until the window clears the cache), the add row as a link.
class TListsPaneDelegate : public TTreeRowDelegate
{
public:
    TListsPaneDelegate(TDB *DB, QObject *Parent);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The count shown at the right of a row ("" for none) and where it is drawn.
    QString CountText(const QModelIndex &Index) const;
    QRect CountRect(const TListTreeView *Tree, const QModelIndex &Index) const;
    void ClearCounts() { m_counts.Clear(); }
    int CachedCounts() const { return m_counts.CachedCount(); }

private:
    QFont countFont(const QFont &TreeFont) const;

    mutable ToDoListsPane::TListCounts m_counts;
};
