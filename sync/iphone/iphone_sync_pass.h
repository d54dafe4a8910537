#pragma once

// What the phone run's passes share (iphone_sync_passes*.cpp): the phone records a pass takes,
// found by phone id, the rule that decides a mapped pair of items, and the walk over the
// mappings whose one side is gone. Not for use outside the passes.

#include "items/core/item_list.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"

#include "sync/framework/sync_items.h"

#include <QHash>

#include <functional>
#include <vector>

// The phone records one pass takes, in the server's order. Look-ups find the last live entry of
// an id, as a scan from the end would; a removed entry stays in place but counts no more, so
// indexes stay valid while the pass walks.
template <class Record> class TiPSPhoneItems
{
public:
    struct TItem
    {
        qint64 PhoneID = 0;
        qint32 PhoneHash = 0;
        Record *PhoneRecord = nullptr;
        bool Removed = false;
    };

    void Add(qint64 PhoneID, qint32 PhoneHash, Record *PhoneRecord)
    {
        m_index.insert(PhoneID, int(m_items.size()));
        m_items.push_back({PhoneID, PhoneHash, PhoneRecord, false});
    }
    int Size() const { return int(m_items.size()); }
    int LiveCount() const { return int(m_items.size()) - m_removed; }
    TItem &At(int Index) { return m_items[size_t(Index)]; }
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

// What the item rule does with a mapped pair.
enum class TiPSItemRule {
    Nothing,
    // Both sides changed and the user is to decide.
    Ask,
    LocalToPhone,
    PhoneToLocal,
};

// The item rule of a mapped pair (events, contacts, to-dos, passwords): the phone's change counts
// only when it is later than the mapping by more than the tolerance; when both sides changed in a
// two-way run, ConflictReplace lets the later change win (the phone's on a tie), else the user is
// asked.
TiPSItemRule iPSItemRule(TDateTime PhoneTime, TDateTime LocalTime, TDateTime MapTime,
                         TSyncDirection Direction, bool ConflictReplace);

// The second step of a pass: the mappings, last to first, whose phone record or local item is
// gone. With DeleteItems the other side goes too, as far as the direction lets it; without, the
// pair is left out of this run (the stored mapping stays, so the other side is not taken for
// new). LeftOut, when set, is asked first about a pair with one side missing (PhoneGone says
// which): true leaves that pair out of the run whatever the direction, so neither side is
// deleted or made again. DeleteLocal, when set, stands in for the list's own deletion to the
// trash; the item then leaves the list. False when cancelled.
template <class Record>
bool iPSDropGoneSides(TSyncInfoList &Map, TiPSPhoneItems<Record> &Phone, TQRVLItemList &Local,
                      TSyncDirection Direction, bool DeleteItems, const std::function<bool()> &Cancelled,
                      const std::function<bool(TSyncInfo &Info, bool PhoneGone)> &LeftOut = {},
                      const std::function<void(TQRVLItem &Item)> &DeleteLocal = {})
{
    const auto dropLocal = [&Local](TQRVLItem *Item) {
        if (const int at = Local.IndexOfItem(Item); at >= 0)
            Local.Delete(at);
    };
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        const int p = Phone.IndexOf(info->idRecord());
        TQRVLItem *item = Local.FindItem(info->idLocalRecord());
        if ((p < 0) != !item && LeftOut && LeftOut(*info, p < 0)) {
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
                if (DeleteLocal) {
                    DeleteLocal(*item);
                    dropLocal(item);
                } else {
                    Local.DeleteItem(item->idItem(), true, true);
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

// A mapping for a record made on the phone in this run, waiting for the phone's id.
inline void iPSAddWaiting(TSyncInfoList &Map, qint64 LocalId, void *Record)
{
    const int index = Map.Add(0, LocalId, 1, QString(), QString());
    Map.Get(index)->PRecord = Record;
}

// The item rule on a mapped pair of an item pass. ToPhone(Local &, Record &) and ToLocal(Record &,
// Local &) copy one way; a conflict to ask about goes to Changes with the texts of a temporary
// item of Items that Shown(Record &, Local &) fills, and the record in the entry's Phone field.
template <class Local, class Record, class List, class ToPhoneFn, class ToLocalFn, class ShownFn>
void iPSMergeItem(TSyncInfo &Info, Local &Item, Record &Rec, List &Items, TSyncDirection Direction,
                  bool ConflictReplace, std::vector<TSyncItems> &Changes, Record *TSyncItems::*Phone,
                  ToPhoneFn ToPhone, ToLocalFn ToLocal, ShownFn Shown)
{
    switch (
        iPSItemRule(Rec.DateModified, Item.LastChanged(), Info.LastChanged(), Direction, ConflictReplace)) {
    case TiPSItemRule::Ask: {
        Local *shown = Items.AddNew();
        Shown(Rec, *shown);
        TSyncItems entry;
        entry.Item = static_cast<TQRVLItem *>(&Item);
        entry.ShortText = shown->ShortText();
        entry.FullText = shown->FullText();
        entry.ChangeTime = Rec.DateModified;
        entry.*Phone = &Rec;
        Items.Delete(Items.IndexOfItem(shown));
        Changes.push_back(std::move(entry));
        break;
    }
    case TiPSItemRule::LocalToPhone:
        ToPhone(Item, Rec);
        Info.SetChanged(true);
        break;
    case TiPSItemRule::PhoneToLocal:
        ToLocal(Rec, Item);
        Info.SetChanged(true);
        break;
    case TiPSItemRule::Nothing:
        break;
    }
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
    if (Direction == sdFromQRVL || (Direction == sd2Way && localChanged)) {
        Info.SetHash(ToPhone(Item, Rec));
    } else {
        ToLocal(Rec, Item);
        Info.SetHash(PhoneHash);
    }
}
