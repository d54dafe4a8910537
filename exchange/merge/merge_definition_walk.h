#pragma once

// The walk shared by the merges of definitions (field definitions, contact fields, categories, note
// icons, accounts): plain object lists without trash, access masks or counters. The same steps as
// the item procedure: a deletion pass over the records, a pool of the first database's unpaired
// entries, the walk over the second database's entries, then what is left in the pool. The caller
// opens the write transactions and stores the lists and the records afterwards. Internal to the
// merge library.

#include "app/core/datetime.h"
#include "exchange/merge/merge_pool.h"
#include "exchange/merge/merge_procedure.h"
#include "exchange/merge/merge_records.h"

#include <functional>
#include <vector>

template <class T> struct TDefinitionSide
{
    // The entries taking part, in the order the walk and the pool use.
    std::function<std::vector<T *>()> Items;
    // Among the entries taking part; null when absent.
    std::function<T *(qint64 Id)> Find;
    std::function<void(T *Item)> Delete;
    // A new entry on this side as partner of Source (of the other side); null: not copied.
    std::function<T *(T *Source)> CreatePartner;
};

template <class T> struct TDefinitionMerge
{
    TDefinitionSide<T> First;
    TDefinitionSide<T> Second;
    std::function<qint64(T *)> Id;
    std::function<TDateTime(T *)> Changed;
    std::function<bool(T *B, T *A)> Match;
    std::function<QString(T *)> MatchKey;
    std::function<void(T *Source, T *Target)> Copy;
    // Second database's entries from the first to the last (else from the last to the first).
    bool WalkForward = false;
    // Unpaired entries are created on (or deleted from) the other side; without it only pairs are
    // formed and updated.
    bool MayCreate = true;
};

template <class T>
void MergeDefinitions(const TDefinitionMerge<T> &M, TMergeRecords &Records, quint8 Mode, bool DeleteMissing)
{
    for (int i = Records.Count() - 1; i >= 0; --i) {
        TSyncInfo *record = Records.Get(i);
        T *b = M.Second.Find(record->idRecord());
        T *a = M.First.Find(record->idLocalRecord());
        if (!b) {
            if (a && DeleteMissing && ModeToFirst(Mode))
                M.First.Delete(a);
            Records.Delete(i);
        } else if (!a) {
            if (DeleteMissing && ModeToSecond(Mode))
                M.Second.Delete(b);
            Records.Delete(i);
        }
    }

    TMergePool<T> pool(M.MatchKey);
    for (T *a : M.First.Items())
        if (!Records.FindLocal(M.Id(a)))
            pool.Add(a);

    std::vector<T *> second = M.Second.Items();
    if (!M.WalkForward)
        std::reverse(second.begin(), second.end());
    auto apply = [&M](TMergeCopy copy, T *a, T *b) {
        if (copy == TMergeCopy::FirstToSecond)
            M.Copy(a, b);
        else if (copy == TMergeCopy::SecondToFirst)
            M.Copy(b, a);
        return copy != TMergeCopy::None;
    };
    for (T *b : second) {
        if (TSyncInfo *record = Records.FindRemote(M.Id(b))) {
            if (T *a = M.First.Find(record->idLocalRecord()))
                if (apply(RecordedPairCopy(M.Changed(a), M.Changed(b), record->LastChanged(), Mode), a, b))
                    record->SetChanged(true);
            continue;
        }
        T *a = pool.Empty() ? nullptr : pool.Take(b, [&](T *candidate) { return M.Match(b, candidate); });
        if (a) {
            Records.Add(M.Id(b), M.Id(a));
            apply(MatchedPairCopy(M.Changed(a), M.Changed(b), Mode), a, b);
        } else if (M.MayCreate) {
            if (Mode == MergeFirstToSecond && DeleteMissing) {
                M.Second.Delete(b);
            } else if (ModeToFirst(Mode)) {
                if (T *added = M.First.CreatePartner(b)) {
                    M.Copy(b, added);
                    Records.Add(M.Id(b), M.Id(added));
                }
            }
        }
    }

    if (!M.MayCreate)
        return;
    for (T *a : pool.Remaining()) {
        if (Mode == MergeSecondToFirst && DeleteMissing) {
            M.First.Delete(a);
        } else if (ModeToSecond(Mode)) {
            if (T *added = M.Second.CreatePartner(a)) {
                M.Copy(a, added);
                Records.Add(M.Id(added), M.Id(a));
            }
        }
    }
}

// The whole definition merge of one kind: the walk, then StoreLists (both lists, inside the
// transaction) and the records, committed together in both databases.
template <class T>
void MergeAndStoreDefinitions(TDB &First, TDB &Second, const TDefinitionMerge<T> &M, TMergeRecords &Records,
                              quint8 Mode, bool DeleteMissing, const std::function<void()> &StoreLists)
{
    TMergeTransactions transactions(First, Second);
    MergeDefinitions(M, Records, Mode, DeleteMissing);
    StoreLists();
    Records.Store(true);
    transactions.Commit();
}
