#pragma once

// The notebooks pane's rows as the window's commands and its row painter see them: the pane row a
// tree row shows, and the painter that reads the window's count cache. UI thread only.

#include "app/widgets/tree_view.h"
#include "modules/notes/core/notebooks_rules.h"

struct TTreeNode;

// The pane row a tree row shows; the add row answers a row of its own kind; null for no row.
const NotebooksPane::TNotebooksRow *NotebooksPaneRow(const TTreeNode *Node);

// Accounts bold, a notebook's colour as a bar before its name, the count of live notes at the right
// (read once per row until the window clears its cache), the add row as a link.
class TNotebooksPaneDelegate : public TTreeRowDelegate
{
public:
    // Counts is the window's cache; it outlives the delegate.
    TNotebooksPaneDelegate(NotebooksPane::TNotebookCounts &Counts, QObject *Parent);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The count shown at the right of a row ("" for none) and where it is drawn.
    QString CountText(const QModelIndex &Index) const;
    QRect CountRect(const TListTreeView *Tree, const QModelIndex &Index) const;

private:
    QFont countFont(const QFont &TreeFont) const;

    NotebooksPane::TNotebookCounts &m_counts;
};
