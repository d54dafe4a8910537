#pragma once

// The rows of the contacts window's trees: contact and group rows name their item, account rows
// their account (ui/common/item_tree_row.h).

#include "items/core/accounts.h"
#include "items/modules/contacts.h"
#include "ui/common/item_tree_row.h"

using TContactRowItem = TItemTreeRow<TContact>;

class TContactAccountRow : public TTreeAccount
{
public:
    explicit TContactAccountRow(TAccount *A) : Account(A) {}
    qint64 idAccount() const override { return Account ? Account->idAccount() : 0; }

    TAccount *Account; // not owned
};

// The contact or group of a row; null for the account, collected-addresses and closing rows.
inline TContact *RowContact(const TTreeNode *Node)
{
    if (!Node || !Node->item)
        return nullptr;
    return static_cast<const TContactRowItem *>(Node->item)->Item;
}
