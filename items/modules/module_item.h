#pragma once

// TModuleItem: the stored item of the module kinds with the two setter forms they share. A stored
// value: nothing on an item the user may not write or on an unchanged value, otherwise the
// before-change event, the value, LastChanged := now and Modified. A per-user value (order,
// expanded state, selection): only the value and UserDataModified.

#include "items/core/item.h"

#include <functional>

class TQRVLItemList;

class TModuleItem : public TQRVLItem
{
public:
    using TQRVLItem::TQRVLItem;

protected:
    // True when the value was set.
    template <class T, class V> bool SetStoredValue(T &Field, const V &Value)
    {
        if (NetworkReadOnly() || Field == Value)
            return false;
        DoBeforeChange();
        Field = Value;
        Touch();
        return true;
    }
    template <class T, class V> void SetUserValue(T &Field, const V &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        FUserDataModified = true;
    }
};

// Called after a store that committed its own transaction, while the item still knows its caption
// from before the change: the captions of links that other items hold to it follow the new one.
// Defaults to the item references' rewrite; unset, nothing follows.
extern std::function<void(TQRVLItem &Item)> UpdateReferringLinkTextsHook;

// Stores every item of a non-empty list in list order, in write transaction 1 (its own unless
// InTransaction).
void StoreListItems(TQRVLItemList &List, bool InTransaction);
