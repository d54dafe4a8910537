#pragma once

// The notebooks pane's rows as the window's commands and its row painter see them: the pane row a
// tree row shows, and the painter that reads the window's count cache. UI thread only.

#include "modules/notes/core/notebooks_rules.h"
#include "ui/common/containers_pane_delegate.h"

struct TTreeNode;

// The pane row a tree row shows; the add row answers a row of its own kind; null for no row.
const NotebooksPane::TNotebooksRow *NotebooksPaneRow(const TTreeNode *Node);

// The pane's painter over the notebooks' rows, with the count of live notes of each row from the
// window's cache (read once per row until the window clears it).
class TNotebooksPaneDelegate : public TContainersPaneDelegate
{
public:
    // Counts is the window's cache; it outlives the delegate.
    TNotebooksPaneDelegate(NotebooksPane::TNotebookCounts &Counts, QObject *Parent);
};
