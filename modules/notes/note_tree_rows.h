#pragma once

// The rows of the notes window's trees: the note tree's rows name their note, the notebooks pane's
// rows their account or notebook (ui/common/item_tree_row.h).

#include "items/modules/notes.h"
#include "modules/notes/core/notebooks_rules.h"
#include "ui/common/item_tree_row.h"

using TNoteRowItem = TItemTreeRow<TNote>;
using TNotebooksPaneRowItem = TContainerPaneRowItem<NotebooksPane::TNotebooksRow>;
