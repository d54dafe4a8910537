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
    if (!InTransaction)
        List.DB()->StartTransaction(1);
    for (int i = 0; i < List.Count(); ++i)
        List.Get(i)->Store(true);
    if (!InTransaction)
        List.DB()->CommitTransaction(1);
}
