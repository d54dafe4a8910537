/*
 * Stores a list's items under a single transaction and supplies the default link-text hook. An
 * exception from one item's Store skips the Commit for the whole list.
 */
#include "items/modules/module_item.h"

#include "items/core/item_list.h"
#include "items/core/item_references.h"

#include "db/db_connection.h"

std::function<void(TQRVLItem &Item)> UpdateReferringLinkTextsHook = [](TQRVLItem &Item) {
    UpdateReferringLinkTexts(Item);
};

void StoreListItems(TQRVLItemList &List, bool InTransaction)
{
    if (List.Count() == 0)
        return;
    TWriteTransaction transaction(*List.DB(), 1, InTransaction);
    for (int i = 0; i < List.Count(); ++i)
        List.Get(i)->Store(true);
    transaction.Commit();
}
