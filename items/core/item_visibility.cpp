/*
 * Answers visibility questions from one process-wide set of installed hooks, which the row check
 * combines with the current user's rights.
 */
#include "items/core/item_visibility.h"

#include "items/core/item_services.h"

namespace {

TItemVisibilityHooks &hooks()
{
    static TItemVisibilityHooks value;
    return value;
}

} // namespace

void SetItemVisibilityHooks(TItemVisibilityHooks Hooks)
{
    hooks() = std::move(Hooks);
}

bool ItemModuleLocked(TItemType ItemType)
{
    return hooks().ModuleLocked && hooks().ModuleLocked(ItemType);
}

bool ItemKindPrivateHidden(TItemType ItemType)
{
    return hooks().PrivateHidden && hooks().PrivateHidden(ItemType);
}

bool ItemRowReadable(TItemType ItemType, qint64 ReadAccess, qint32 idEditor)
{
    // Comes first, so a hidden private item is refused even to its own editor or a full-access
    // user.
    if (ReadAccess == 0 && ItemKindPrivateHidden(ItemType))
        return false;
    const TItemUserRights &rights = ItemUserRights();
    return ReadAccess == -1 || (quint64(ReadAccess) & rights.UserMask) != 0 || rights.FullAccess ||
           idEditor == rights.UserID;
}
