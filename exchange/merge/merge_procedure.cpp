/*
 * Carries one item type through a merge: two loaded lists and their records go in, and copies,
 * deletions and records are written to the databases. DbMergeDeletions ties items to records
 * through the item Tag; MergeItemLists then reads the tag to tell recorded pairs from unpaired
 * items and searches a pool for partners of the latter. RecordedPairCopy and MatchedPairCopy
 * choose the direction from change stamps and mode. The lists and records are stored last, inside
 * transactions opened before the deletion pass, so an early return rolls the writes back.
 */
#include "exchange/merge/merge_procedure.h"

#include "exchange/merge/merge_pool.h"

#include "items/core/item.h"
#include "items/core/item_list.h"

#include "app/core/progress_status.h"

namespace {

// Tag holds either a small marker or a record address. This relies on no record lying at address 1
// or 2 and on records staying at their address while the tags are in use.
TSyncInfo *recordOf(TQRVLItem *Item)
{
    const qintptr tag = Item->Tag();
    return tag == 0 || tag == MergeTagLeftOut || tag == MergeTagDeleting ? nullptr
                                                                         : reinterpret_cast<TSyncInfo *>(tag);
}

// A tag left from earlier use would be taken for a record pointer by recordOf, so both lists start
// from 0.
void clearTags(TQRVLItemList &List)
{
    for (int i = 0; i < List.Count(); ++i)
        List.Get(i)->SetTag(0);
}

// Only notes the id; the item itself is removed at the end by DeleteItems. The nonzero tag keeps
// it out of the pool and out of the match search.
void markDeleting(TQRVLItem *Item, QStringList &Deletes)
{
    Item->SetTag(MergeTagDeleting);
    Deletes.append(QString::number(Item->idItem()));
}

// The change of a pair applied through the type's copy routine; true when something was copied.
bool applyCopy(TMergeCopy Copy, TQRVLItem *A, TQRVLItem *B, const TItemMergeType &Type)
{
    switch (Copy) {
    case TMergeCopy::FirstToSecond:
        Type.Copy(*A, *B, true);
        return true;
    case TMergeCopy::SecondToFirst:
        Type.Copy(*B, *A, false);
        return true;
    case TMergeCopy::None:
        // Only the skipped case is counted here, because the copy routines count their own
        // results.
        CountSkipped(Type.CountedType);
        return false;
    }
    return false;
}

bool progressCancelled(int Position, int Count)
{
    SetStatusProgress(Position, Count);
    return StatusCancelled();
}

} // namespace

void LoadMergeLists(TQRVLItemList &FirstItems, TQRVLItemList &SecondItems, const QString &Filter)
{
    if (Filter.isEmpty())
        FirstItems.LoadAll();
    else
        FirstItems.Load(Filter);
    // The filter holds ids of the first database, so it cannot be applied to the second list.
    SecondItems.LoadAll();
}

void CountMerged(int CountedType)
{
    if (CountedType >= 0 && CountedType < MergeCountTypes)
        ++MergedItemCounts[size_t(CountedType)];
}

void CountSkipped(int CountedType)
{
    if (CountedType >= 0 && CountedType < MergeCountTypes)
        ++SkippedItemCounts[size_t(CountedType)];
}

// Example with a record stamp of 10 in a two-way merge: first 12 and second 11 copy to the second;
// first 12 and second 12 copy to the first; first 9 and second 10 copy nothing. In mode 1, a
// second side at 11 is overwritten by the first even if the first has not changed.
TMergeCopy RecordedPairCopy(TDateTime FirstChanged, TDateTime SecondChanged, TDateTime RecordChanged,
                            quint8 Mode)
{
    const bool both = ModeToFirst(Mode) && ModeToSecond(Mode);
    const TMergeCopy master = ModeToSecond(Mode) ? TMergeCopy::FirstToSecond : TMergeCopy::SecondToFirst;
    if (SecondChanged > RecordChanged) {
        if (!both)
            return master;
        return FirstChanged > SecondChanged ? TMergeCopy::FirstToSecond : TMergeCopy::SecondToFirst;
    }
    if (FirstChanged > RecordChanged)
        return both ? TMergeCopy::FirstToSecond : master;
    return TMergeCopy::None;
}

// Without a record there is no stamp of an earlier merge to compare with. First 5 and second 8
// copy to the first in a two-way merge, but to the second in mode 1, although the first is older.
TMergeCopy MatchedPairCopy(TDateTime FirstChanged, TDateTime SecondChanged, quint8 Mode)
{
    if (FirstChanged == SecondChanged)
        return TMergeCopy::None;
    if (ModeToFirst(Mode) && ModeToSecond(Mode))
        return FirstChanged > SecondChanged ? TMergeCopy::FirstToSecond : TMergeCopy::SecondToFirst;
    return ModeToSecond(Mode) ? TMergeCopy::FirstToSecond : TMergeCopy::SecondToFirst;
}

bool DbMergeDeletions(TMergeRecords &Records, TQRVLItemList &FirstItems, TQRVLItemList &SecondItems,
                      quint8 Mode, bool DeleteMissing, TMergeDeleteLists &Deletes)
{
    const int total = Records.Count();
    // Walking from the end lets Delete(i) remove an entry without shifting those still to be
    // visited.
    for (int i = Records.Count() - 1; i >= 0; --i) {
        TSyncInfo *record = Records.Get(i);
        TQRVLItem *a = FirstItems.FindItem(record->idLocalRecord());
        TQRVLItem *b = SecondItems.FindItem(record->idRecord());
        if (a && b) {
            a->SetTag(reinterpret_cast<qintptr>(record));
            b->SetTag(reinterpret_cast<qintptr>(record));
            record->PLocalRecord = a;
            record->PRecord = b;
        } else if (b || a) {
            // One side was deleted since the last merge.
            TQRVLItem *survivor = b ? b : a;
            // A surviving b means the item is gone from the first database, so the deletion
            // travels to the second. In mode 1 with DeleteMissing, b goes on the second delete
            // list; in mode 2 its tag stays 0 and MergeItemLists treats it as unpaired.
            const bool towardsSurvivor = b ? ModeToSecond(Mode) : ModeToFirst(Mode);
            // An item that may not be exported keeps its record and is neither deleted nor copied.
            if (!survivor->CanExport()) {
                survivor->SetTag(MergeTagLeftOut);
            } else {
                if (towardsSurvivor && DeleteMissing)
                    markDeleting(survivor, b ? Deletes.Second : Deletes.First);
                else if (towardsSurvivor)
                    survivor->SetTag(MergeTagLeftOut);
                // Otherwise the survivor is copied back as a new pair, whose record takes the place
                // of this one (a first-database item has only one record per kind).
                Records.Delete(i);
            }
        } else {
            Records.Delete(i);
        }
        if (progressCancelled(total - i, total))
            return false;
    }
    return true;
}

bool MergeItemLists(const TMergeArgs &Args, TQRVLItemList &FirstItems, TQRVLItemList &SecondItems,
                    TMergeRecords &Records, const TItemMergeType &Type)
{
    clearTags(FirstItems);
    clearTags(SecondItems);
    // Opened before the deletion pass because Records.Delete needs transaction 1 to be running.
    // Its destructor rolls back on each early return; the lists and Records in memory keep their
    // changes, so they no longer mirror the databases then.
    TMergeTransactions transactions(*Args.First, *Args.Second);
    TMergeDeleteLists deletes;
    if (!DbMergeDeletions(Records, FirstItems, SecondItems, Args.Mode, Args.DeleteMissing, deletes))
        return false;
    StatusStep();

    // Without a MatchKey each item gets the same empty key, and a search tests the whole pool.
    TMergePool<TQRVLItem> pool(Type.MatchKey ? TMergePool<TQRVLItem>::KeyOf(
                                                   [&Type](TQRVLItem *item) { return Type.MatchKey(*item); })
                                             : TMergePool<TQRVLItem>::KeyOf());
    for (int i = 0; i < FirstItems.Count(); ++i)
        if (FirstItems.Get(i)->Tag() == 0)
            pool.Add(FirstItems.Get(i));

    // New items are appended to the lists while they are walked: walk what was loaded.
    const int secondCount = SecondItems.Count();
    for (int i = 0; i < secondCount; ++i) {
        TQRVLItem *b = SecondItems.Get(i);
        if (TSyncInfo *record = recordOf(b)) {
            auto *a = static_cast<TQRVLItem *>(record->PLocalRecord);
            if (a->CanExport() && b->CanExport()) {
                const TMergeCopy copy =
                    RecordedPairCopy(a->LastChanged(), b->LastChanged(), record->LastChanged(), Args.Mode);
                // The changed flag makes Store renew the stamp of the record, which the next merge
                // compares against. With the old stamp, the same change would be copied again.
                if (applyCopy(copy, a, b, Type))
                    record->SetChanged(true);
            }
        } else if (b->Tag() == 0) {
            // Take removes the item it returns, so one item of the first database is paired at
            // most once. Of two equal items in the second, the later one gets another pooled match
            // or none.
            TQRVLItem *a =
                pool.Empty() ? nullptr
                             : pool.Take(b, [&](TQRVLItem *candidate) { return Type.Match(*b, *candidate); });
            if (a) {
                // The pair is recorded even if nothing is copied, because of equal stamps or
                // CanExport, so the next merge knows it without a match test.
                Records.Add(b->idItem(), a->idItem());
                if (a->CanExport() && b->CanExport())
                    applyCopy(MatchedPairCopy(a->LastChanged(), b->LastChanged(), Args.Mode), a, b, Type);
            } else if (b->CanExport()) {
                // Mode 1 with DeleteMissing deletes an item the master lacks, and mode 1 without
                // it leaves the item alone. Modes 2 and 3 copy it to the first database.
                if (Args.Mode == MergeFirstToSecond && Args.DeleteMissing) {
                    markDeleting(b, deletes.Second);
                } else if (ModeToFirst(Args.Mode)) {
                    TQRVLItem *added = Type.AddNew(FirstItems);
                    Type.Copy(*b, *added, false);
                    // The record uses the id of the new item before the list is stored, so items
                    // later in the walk can already translate references to it.
                    Records.Add(b->idItem(), added->idItem());
                }
            }
        }
        if (progressCancelled(i, secondCount))
            return false;
    }
    StatusStep();

    const std::vector<TQRVLItem *> remaining = pool.Remaining();
    for (size_t i = 0; i < remaining.size(); ++i) {
        TQRVLItem *a = remaining[i];
        if (a->CanExport()) {
            if (Args.Mode == MergeSecondToFirst && Args.DeleteMissing) {
                markDeleting(a, deletes.First);
            } else if (ModeToSecond(Args.Mode)) {
                TQRVLItem *added = Type.AddNew(SecondItems);
                Type.Copy(*a, *added, true);
                Records.Add(added->idItem(), a->idItem());
            }
        }
        if (progressCancelled(int(i), int(remaining.size())))
            return false;
    }
    StatusStep();

    // Deletions, items and records share the open transactions and have to be written before
    // Commit.
    if (!deletes.First.isEmpty())
        FirstItems.DeleteItems(deletes.First.join(u','), true, true);
    if (!deletes.Second.isEmpty())
        SecondItems.DeleteItems(deletes.Second.join(u','), true, true);
    Type.StoreList(FirstItems);
    Type.StoreList(SecondItems);
    Records.Store(true);
    transactions.Commit();
    StatusStep();
    return true;
}
