#pragma once

// The rows of the passwords window's trees: entry rows name their entry, group rows their group
// (ui/common/item_tree_row.h); the row of all entries names nothing.

#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "ui/common/item_tree_row.h"

using TPassEntryRowItem = TItemTreeRow<TPassEntry>;
using TPassGroupRowItem = TItemTreeRow<TPassGroup>;

// The entry of a row of the entry list (the new-entry line's rows name the template entry).
inline TPassEntry *RowEntry(const TTreeNode *Node)
{
    if (!Node || !Node->item)
        return nullptr;
    return static_cast<const TPassEntryRowItem *>(Node->item)->Item;
}

inline TPassGroup *RowGroup(const TTreeNode *Node)
{
    if (!Node || !Node->item)
        return nullptr;
    return static_cast<const TPassGroupRowItem *>(Node->item)->Item;
}
