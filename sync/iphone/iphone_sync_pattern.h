#pragma once

// What every pass of a phone run shares: the phone records a pass takes, the mappings whose other
// side is gone, and the rules that decide which way a mapped pair is copied. Used only by
// iphone_sync_passes*.cpp.

#include "sync/iphone/iphone_sync.h"

#include "app/utils/digests.h"
#include "items/core/item.h"
#include "items/core/item_list.h"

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
