#pragma once

// Whether the user may see an item he knows only by id or finds by name: its module may be locked
// behind the database password (and not the one shown), the module may hide private items, and the
// item's read mask may leave the user out. Lists, search hits and texts by id all ask here before
// they show anything. The main window installs the lock and privacy answers; until it does,
// nothing is locked and private items are shown.

#include "items/core/item_types.h"

#include <functional>

struct TItemVisibilityHooks
{
    // The kind's module is locked and is not the module shown in the main window.
    std::function<bool(TItemType)> ModuleLocked;
    // The kind's module hides private items.
    std::function<bool(TItemType)> PrivateHidden;
};

void SetItemVisibilityHooks(TItemVisibilityHooks Hooks);
bool ItemModuleLocked(TItemType ItemType);
bool ItemKindPrivateHidden(TItemType ItemType);
// The row may be read by the user of the open database: everybody's item, a mask bit of the user,
// the user's own edit or full access. A private item (no reader) also needs its module to show
// private items.
bool ItemRowReadable(TItemType ItemType, qint64 ReadAccess, qint32 idEditor);
