#pragma once

// The rows of the groups tree as the tree's rules name them, and what a row shows: its group or
// its account. UI thread only.

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/core/groups_tree_rules.h"
#include "modules/contacts/core/groups_view_rules.h"

inline Contacts::TGroupsRow GroupsRowOf(const TTreeNode *Node)
{
    using Contacts::TGroupsRow;
    if (!Node)
        return TGroupsRow::None;
    switch (Node->kind) {
    case Contacts::gkClosing:
        return TGroupsRow::Closing;
    case Contacts::gkCollected:
        return Node->item ? TGroupsRow::CollectedGroup : TGroupsRow::Collected;
    default:
        if (Node->account)
            return TGroupsRow::Account;
        return RowContact(Node) ? TGroupsRow::Group : TGroupsRow::None;
    }
}

// The group of a group row (collected-address groups too); null for the other rows.
inline TContactGroup *GroupsRowGroup(const TTreeNode *Node)
{
    TContact *item = RowContact(Node);
    return item && item->IsGroup() ? static_cast<TContactGroup *>(item) : nullptr;
}

// The account of an account row; null for the other rows.
inline TAccount *GroupsRowAccount(const TTreeNode *Node)
{
    return Node && Node->account ? static_cast<const TContactAccountRow *>(Node->account)->Account : nullptr;
}

// The tree's drop position as the rules read it.
inline Contacts::TDropAt GroupsDropAt(TDropMode Mode)
{
    switch (Mode) {
    case TDropMode::Above:
        return Contacts::TDropAt::Above;
    case TDropMode::OnNode:
        return Contacts::TDropAt::On;
    case TDropMode::Below:
        return Contacts::TDropAt::Below;
    case TDropMode::Nowhere:
        break;
    }
    return Contacts::TDropAt::Nowhere;
}
