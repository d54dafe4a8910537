#pragma once

// What every pass of a phone run shares: the phone records a pass takes, the mappings whose other
// side is gone, and the rules that decide which way a mapped pair is copied. Used only by
// iphone_sync_passes*.cpp.

#include "sync/iphone/iphone_sync.h"

#include "app/utils/digests.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "sync/framework/sync_items.h"

#include <functional>
#include <vector>

template <class Record> struct TPhoneItem
{
    qint64 PhoneID = 0;
    qint32 PhoneHash = 0;
    Record *PhoneRecord = nullptr;
};

// The low 32 bits of a text's hash: the content hash of a container record.
inline qint32 iPSNameHash(const QString &Name)
{
    return qint32(quint32(quint64(TextHashID(Name))));
}

template <class Record> int indexOfPhoneItem(const std::vector<TPhoneItem<Record>> &Items, qint64 ID)
{
    for (int i = int(Items.size()) - 1; i >= 0; --i)
        if (Items[size_t(i)].PhoneID == ID)
            return i;
    return -1;
}

// The mappings whose phone record or local item is gone, last to first: with DeleteItems the other
// side goes too, as far as the direction lets it; without, the pair is left out of this run (the
// stored mapping stays, so the other side is not taken for new). False when cancelled.
template <class Record>
bool dropGoneSides(TSyncInfoList &Map, std::vector<TPhoneItem<Record>> &Phone, TQRVLItemList &Local,
                   TSyncDirection Direction, bool DeleteItems, const std::function<bool()> &Cancelled,
                   bool ToTrash = true)
{
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        const int p = indexOfPhoneItem(Phone, info->idRecord());
        const int l = Local.IndexOfItem(info->idLocalRecord());
        if (p < 0 && l < 0) {
            Map.Delete(m, true);
        } else if (p < 0) {
            TQRVLItem *item = Local.Get(l);
            if (Direction == sdFromQRVL) {
                // Sent to the phone again as new.
                Map.Delete(m, true);
            } else if (item->CanExport() && DeleteItems) {
                Local.DeleteItem(item->idItem(), ToTrash, true);
                Map.Delete(m, true);
            } else {
                Local.Delete(l);
            }
        } else if (l < 0) {
            if (Direction == sdToQRVL) {
                // Made here again as new.
                Map.Delete(m, true);
            } else {
                if (DeleteItems) {
                    Phone[size_t(p)].PhoneRecord->Delete(true);
                    Map.Delete(m, true);
                }
                Phone.erase(Phone.begin() + p);
            }
        }
        if (Cancelled())
            return false;
    }
    return true;
}

// How the item rule treats a mapped pair, named as the run's log names the cases.
enum class TItemRuleCase {
    None,
    Copy01, // both changed, the later local version replaces the phone's unasked
    Copy02, // both changed, the later phone version replaces the local one unasked
    Copy0,  // both changed: the user decides in the change list
    Copy1,  // the phone changed, but only local changes go out
    Copy2,  // the phone changed
    Copy3,  // only the local item changed
    Copy4,  // only the local item changed, but only the phone's versions come in
};

// The item rule on the three times (PC clock): the phone's change, the local change and the
// mapping's last store.
TItemRuleCase ItemRuleCase(TDateTime PhoneTime, TDateTime LocalTime, TDateTime MapTime,
                           TSyncDirection Direction, bool ConflictReplace);
inline bool ItemRuleToPhone(TItemRuleCase Case)
{
    return Case == TItemRuleCase::Copy01 || Case == TItemRuleCase::Copy1 || Case == TItemRuleCase::Copy3;
}
inline bool ItemRuleToLocal(TItemRuleCase Case)
{
    return Case == TItemRuleCase::Copy02 || Case == TItemRuleCase::Copy2 || Case == TItemRuleCase::Copy4;
}
QString ItemRuleCaseName(TItemRuleCase Case);

// Whether the local version of a changed container (or to-do list) goes to the phone rather than
// the phone's coming in.
inline bool LocalContainerWins(TSyncDirection Direction, bool LocalChanged)
{
    return Direction == sdFromQRVL || (Direction == sd2Way && LocalChanged);
}

// The item rule applied to a mapped pair: toPhone or toLocal copies and the mapping is flagged
// changed; conflict() fills the change list, which the user decides after the pass.
template <class ToPhone, class ToLocal, class Conflict>
TItemRuleCase applyItemRule(TSyncInfo &Info, TDateTime PhoneTime, TDateTime LocalTime,
                            TSyncDirection Direction, bool ConflictReplace, ToPhone toPhone, ToLocal toLocal,
                            Conflict conflict)
{
    const TItemRuleCase rule =
        ItemRuleCase(PhoneTime, LocalTime, Info.LastChanged(), Direction, ConflictReplace);
    if (ItemRuleToPhone(rule)) {
        toPhone();
        Info.SetChanged(true);
    } else if (ItemRuleToLocal(rule)) {
        toLocal();
        Info.SetChanged(true);
    } else if (rule == TItemRuleCase::Copy0) {
        conflict();
    }
    return rule;
}

// The items of the list that may go out and have no mapping yet, in the list's order.
template <class Item> std::vector<Item *> newLocalItems(TQRVLItemList &Local, const TSyncInfoList &Map)
{
    std::vector<Item *> fresh;
    for (int i = 0; i < Local.Count(); ++i) {
        auto *item = dynamic_cast<Item *>(Local.Get(i));
        if (item && item->CanExport() && Map.IndexOfSyncInfo(item->idItem(), true) < 0)
            fresh.push_back(item);
    }
    return fresh;
}

enum class TUnmapped { Paired, Created, DeletedOnPhone, Left };

// A phone record without a mapping: paired with the last equal new local item (which then is no
// longer new), else made here (create returns the new item's id) unless only local versions go
// out, in which case DeleteItems deletes it on the phone. Neither side is copied when paired.
// LocalId: the partner's id, when there is one.
template <class Item, class Record, class Same, class Create>
TUnmapped takeUnmapped(TSyncInfoList &Map, const TPhoneItem<Record> &Phone, std::vector<Item *> &Fresh,
                       TSyncDirection Direction, bool DeleteItems, Same same, Create create, qint64 &LocalId)
{
    for (int n = int(Fresh.size()) - 1; n >= 0; --n) {
        if (!same(*Phone.PhoneRecord, *Fresh[size_t(n)]))
            continue;
        LocalId = Fresh[size_t(n)]->idItem();
        Map.Add(Phone.PhoneID, LocalId, Phone.PhoneHash, QString(), QString());
        Fresh.erase(Fresh.begin() + n);
        return TUnmapped::Paired;
    }
    if (Direction != sdFromQRVL) {
        LocalId = create(*Phone.PhoneRecord);
        Map.Add(Phone.PhoneID, LocalId, Phone.PhoneHash, QString(), QString());
        return TUnmapped::Created;
    }
    if (DeleteItems) {
        Phone.PhoneRecord->Delete(true);
        return TUnmapped::DeletedOnPhone;
    }
    return TUnmapped::Left;
}

// The mapping of a record made on the phone for a new local item, until the send gives it the
// phone's id (TiPhoneSync::TakeOverWaiting).
inline void addWaitingMapping(TSyncInfoList &Map, qint64 LocalId, void *Record)
{
    const int index = Map.Add(0, LocalId, 1, QString(), QString());
    Map.Get(index)->PRecord = Record;
}

// The change list's entry of a conflict: the local item beside the texts of the phone's version,
// read from a temporary item of the list that fill() makes of the record.
template <class Item, class List, class Fill>
TSyncItems conflictEntry(List &Local, Item &Current, TDateTime PhoneTime, Fill fill)
{
    Item *shown = Local.AddNew();
    fill(*shown);
    TSyncItems entry;
    entry.Item = static_cast<TQRVLItem *>(&Current);
    entry.ShortText = shown->ShortText();
    entry.FullText = shown->FullText();
    entry.ChangeTime = PhoneTime;
    Local.Delete(Local.IndexOfItem(shown));
    return entry;
}
