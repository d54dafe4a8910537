#pragma once

// What the phone run's passes share (iphone_sync_passes*.cpp): the phone records a pass takes,
// found by phone id; the walk over the mappings whose one side is gone; the new items on either
// side and their pairing; the item and container rules that decide which way a mapped pair is
// copied; waiting mappings and the change list's entries. Not for use outside the passes.

#include "sync/iphone/iphone_sync.h"

#include "app/utils/digests.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_items.h"

#include <QHash>

#include <functional>
#include <vector>

// The low 32 bits of a text's hash: the content hash of a container record.
inline qint32 iPSNameHash(const QString &Name)
{
    return qint32(quint32(quint64(TextHashID(Name))));
}

// The phone records one pass takes, in the server's order. Look-ups find the last live entry of
// an id, as a scan from the end would; a removed entry stays in place but counts no more, so
// indexes stay valid while the pass walks. Walks skip the entries marked Removed.
template <class Record> struct TiPSPhoneItem
{
    qint64 PhoneID = 0;
    qint32 PhoneHash = 0;
    Record *PhoneRecord = nullptr;
    bool Removed = false;
};

template <class Record> class TiPSPhoneItems
{
public:
    using TItem = TiPSPhoneItem<Record>;

    void Add(qint64 PhoneID, qint32 PhoneHash, Record *PhoneRecord)
    {
        m_index.insert(PhoneID, int(m_items.size()));
        m_items.push_back({PhoneID, PhoneHash, PhoneRecord, false});
    }
    int Size() const { return int(m_items.size()); }
    int LiveCount() const { return int(m_items.size()) - m_removed; }
    TItem &At(int Index) { return m_items[size_t(Index)]; }
    typename std::vector<TItem>::iterator begin() { return m_items.begin(); }
    typename std::vector<TItem>::iterator end() { return m_items.end(); }
    // -1 when no live entry has the id.
    int IndexOf(qint64 PhoneID) const { return m_index.value(PhoneID, -1); }
    void Remove(int Index)
    {
        TItem &item = m_items[size_t(Index)];
        if (item.Removed)
            return;
        item.Removed = true;
        ++m_removed;
        if (m_index.value(item.PhoneID, -1) != Index)
            return;
        m_index.remove(item.PhoneID);
        for (int i = Index - 1; i >= 0; --i)
            if (!m_items[size_t(i)].Removed && m_items[size_t(i)].PhoneID == item.PhoneID) {
                m_index.insert(item.PhoneID, i);
                break;
            }
    }

private:
    std::vector<TItem> m_items;
    QHash<qint64, int> m_index;
    int m_removed = 0;
};

// What a pass adds to the walk over the mappings whose one side is gone.
struct TiPSGoneSides
{
    // Asked first about a pair with one side missing (PhoneGone says which): true leaves that
    // pair out of the run whatever the direction, so neither side is deleted or made again.
    std::function<bool(TSyncInfo &Info, bool PhoneGone)> LeftOut;
    // Stands in for the list's own deletion; the item then leaves the list.
    std::function<void(TQRVLItem &Item)> DeleteLocal;
    // Whether the list's own deletion moves the item to the trash.
    bool ToTrash = true;
};

// The second step of a pass: the mappings, last to first, whose phone record or local item is
// gone. With DeleteItems the other side goes too, as far as the direction lets it; without, the
// pair is left out of this run (the stored mapping stays, so the other side is not taken for
// new). False when cancelled.
template <class Record>
bool iPSDropGoneSides(TSyncInfoList &Map, TiPSPhoneItems<Record> &Phone, TQRVLItemList &Local,
                      TSyncDirection Direction, bool DeleteItems, const std::function<bool()> &Cancelled,
                      const TiPSGoneSides &How = {})
{
    const auto dropLocal = [&Local](TQRVLItem *Item) {
        if (const int at = Local.IndexOfItem(Item); at >= 0)
            Local.Delete(at);
    };
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        const int p = Phone.IndexOf(info->idRecord());
        TQRVLItem *item = Local.FindItem(info->idLocalRecord());
        if ((p < 0) != !item && How.LeftOut && How.LeftOut(*info, p < 0)) {
            if (p >= 0)
                Phone.Remove(p);
            else
                dropLocal(item);
        } else if (p < 0 && !item) {
            Map.Delete(m, true);
        } else if (p < 0) {
            if (Direction == sdFromQRVL) {
                // Sent to the phone again as new.
                Map.Delete(m, true);
            } else if (item->CanExport() && DeleteItems) {
                if (How.DeleteLocal) {
                    How.DeleteLocal(*item);
                    dropLocal(item);
                } else {
                    Local.DeleteItem(item->idItem(), How.ToTrash, true);
                }
                Map.Delete(m, true);
            } else {
                dropLocal(item);
            }
        } else if (!item) {
            if (Direction == sdToQRVL) {
                // Made here again as new.
                Map.Delete(m, true);
            } else {
                if (DeleteItems) {
                    Phone.At(p).PhoneRecord->Delete(true);
                    Map.Delete(m, true);
                }
                Phone.Remove(p);
            }
        }
        if (Cancelled())
            return false;
    }
    return true;
}

// The items of the list that may go out and have no mapping yet, in the list's order; Keep, when
// given, picks among them.
template <class Item>
std::vector<Item *> newLocalItems(TQRVLItemList &Local, const TSyncInfoList &Map,
                                  const std::function<bool(Item &)> &Keep = {})
{
    std::vector<Item *> fresh;
    for (int i = 0; i < Local.Count(); ++i) {
        auto *item = dynamic_cast<Item *>(Local.Get(i));
        if (item && item->CanExport() && Map.IndexOfSyncInfo(item->idItem(), true) < 0 &&
            (!Keep || Keep(*item)))
            fresh.push_back(item);
    }
    return fresh;
}

// The last of the new local items Same picks, taken out of Fresh; null when none.
template <class Local, class SameFn> Local *iPSTakeSame(std::vector<Local *> &Fresh, SameFn Same)
{
    for (int n = int(Fresh.size()) - 1; n >= 0; --n)
        if (Same(*Fresh[size_t(n)])) {
            Local *found = Fresh[size_t(n)];
            Fresh.erase(Fresh.begin() + n);
            return found;
        }
    return nullptr;
}

enum class TUnmapped { Paired, Created, DeletedOnPhone, Left };

// A phone record without a mapping: paired with the last equal new local item (which then is no
// longer new), else made here (create returns the new item's id) unless only local versions go
// out, in which case DeleteItems deletes it on the phone. Neither side is copied when paired.
// LocalId: the partner's id, when there is one.
template <class Item, class Record, class Same, class Create>
TUnmapped takeUnmapped(TSyncInfoList &Map, const TiPSPhoneItem<Record> &Phone, std::vector<Item *> &Fresh,
                       TSyncDirection Direction, bool DeleteItems, Same same, Create create, qint64 &LocalId)
{
    if (Item *found = iPSTakeSame(Fresh, [&](Item &Local) { return same(*Phone.PhoneRecord, Local); })) {
        LocalId = found->idItem();
        Map.Add(Phone.PhoneID, LocalId, Phone.PhoneHash, QString(), QString());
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

// The last step of a pass: each new local item goes to the phone as a new record (Send makes and
// fills it and returns it for its waiting mapping) unless only the phone's versions come in; then
// DeleteItems deletes it here (Remove). False when cancelled.
template <class Item, class Send, class Remove>
bool sendNewItems(TSyncInfoList &Map, const std::vector<Item *> &Fresh, TSyncDirection Direction,
                  bool DeleteItems, Send send, Remove remove, const std::function<bool()> &Cancelled)
{
    for (Item *item : Fresh) {
        if (Direction != sdToQRVL)
            addWaitingMapping(Map, item->idItem(), send(*item));
        else if (DeleteItems)
            remove(*item);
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

// The item rule of a mapped pair (events, contacts, to-dos, passwords) on the three times (PC
// clock): the phone's change counts only when it is later than the mapping's last store by more
// than the tolerance; when both sides changed in a two-way run, ConflictReplace lets the later
// change win (the phone's on a tie), else the user is asked.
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

// The item rule on a mapped pair of an item pass. ToPhone(Local &, Record &) and ToLocal(Record &,
// Local &) copy one way; a conflict to ask about goes to Changes with the texts of a temporary
// item of Items that Shown(Record &, Local &) fills, and the record in the entry's Phone field.
template <class Local, class Record, class List, class ToPhoneFn, class ToLocalFn, class ShownFn>
TItemRuleCase iPSMergeItem(TSyncInfo &Info, Local &Item, Record &Rec, List &Items, TSyncDirection Direction,
                           bool ConflictReplace, std::vector<TSyncItems> &Changes, Record *TSyncItems::*Phone,
                           ToPhoneFn ToPhone, ToLocalFn ToLocal, ShownFn Shown)
{
    return applyItemRule(
        Info, Rec.DateModified, Item.LastChanged(), Direction, ConflictReplace, [&] { ToPhone(Item, Rec); },
        [&] { ToLocal(Rec, Item); },
        [&] {
            TSyncItems entry = conflictEntry(Items, Item, Rec.DateModified,
                                             [&](Local &Temporary) { Shown(Rec, Temporary); });
            entry.*Phone = &Rec;
            Changes.push_back(std::move(entry));
        });
}

// Whether the local version of a changed container (or to-do list) goes to the phone rather than
// the phone's coming in.
inline bool LocalContainerWins(TSyncDirection Direction, bool LocalChanged)
{
    return Direction == sdFromQRVL || (Direction == sd2Way && LocalChanged);
}

// The container rule on a mapped pair: when the phone's hash moved or the local side changed
// since the mapping, one side is copied into the other and the mapping takes the record's hash.
// ToPhone(Local &, Record &) copies and returns the record's new hash; ToLocal(Record &, Local &).
template <class Local, class Record, class ToPhoneFn, class ToLocalFn>
void iPSMergeContainer(TSyncInfo &Info, Local &Item, Record &Rec, qint32 PhoneHash, TSyncDirection Direction,
                       ToPhoneFn ToPhone, ToLocalFn ToLocal)
{
    const bool localChanged = Item.LastChanged() > Info.LastChanged();
    if (PhoneHash == Info.Hash() && !localChanged)
        return;
    if (LocalContainerWins(Direction, localChanged)) {
        Info.SetHash(ToPhone(Item, Rec));
    } else {
        ToLocal(Rec, Item);
        Info.SetHash(PhoneHash);
    }
}
