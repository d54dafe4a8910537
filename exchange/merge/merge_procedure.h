#pragma once

// The procedure every item type of the merge follows, written once: the deletion pass over the
// records, the pool of unpaired items of the first database, the walk over the second database's
// items with the change rules, the copies of what is left in the pool, and storing. A type supplies
// its match test, its copy routine and how its lists make and store items.
//
// Everything a type writes (copies, deletions, new and changed records) goes into write transaction
// 1 of both databases and is committed at the end of the type; a cancel or an exception rolls both
// back, so no copy is ever left without its record.

#include "app/core/datetime.h"
#include "exchange/merge/merge_records.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQRVLItem;
class TQRVLItemList;

// Which way a pair is copied.
enum class TMergeCopy { None, FirstToSecond, SecondToFirst };

// A pair known from a record R: the side changed since the last merge wins; in a one-way merge the
// master always wins, in a two-way merge the newer side (the second on equal stamps).
TMergeCopy RecordedPairCopy(TDateTime FirstChanged, TDateTime SecondChanged, TDateTime RecordChanged,
                            quint8 Mode);
// A pair just found by the match test: equal stamps copy nothing.
TMergeCopy MatchedPairCopy(TDateTime FirstChanged, TDateTime SecondChanged, quint8 Mode);

// Item Tag values while a type is merged: a record pointer, or one of these.
inline constexpr qintptr MergeTagLeftOut = 1;  // takes no part in this merge
inline constexpr qintptr MergeTagDeleting = 2; // on its database's delete list

// Ids to delete at the end of a type, per database.
struct TMergeDeleteLists
{
    QStringList First;
    QStringList Second;
};

// The deletion pass: pairs the items of the records (Tag and the record's PLocalRecord/PRecord),
// drops records whose items are gone, and carries a deletion across where the direction and
// DeleteMissing ask for it. Records are deleted in the caller's write transaction 1. False when
// the user cancelled.
bool DbMergeDeletions(TMergeRecords &Records, TQRVLItemList &FirstItems, TQRVLItemList &SecondItems,
                      quint8 Mode, bool DeleteMissing, TMergeDeleteLists &Deletes);

struct TItemMergeType
{
    // Index into MergedItemCounts/SkippedItemCounts; -1 for a type that is not counted.
    int CountedType = -1;
    // A key two matching items always share (the pool is searched by it); unset: one pool.
    std::function<QString(TQRVLItem &Item)> MatchKey;
    // Is B (unpaired, second database) the same thing as A (pooled, first database)?
    std::function<bool(TQRVLItem &B, TQRVLItem &A)> Match;
    // Overwrites Target with Source; FromFirst: Source lies in the first database. The routine
    // does its own counting.
    std::function<void(TQRVLItem &Source, TQRVLItem &Target, bool FromFirst)> Copy;
    std::function<TQRVLItem *(TQRVLItemList &List)> AddNew;
    // Writes the modified items of a list inside the running write transaction 1.
    std::function<void(TQRVLItemList &List)> StoreList;
};

// Runs the per-type procedure on two loaded lists (tree kinds sorted parents first). False when
// the user cancelled: nothing of this type was written.
bool MergeItemLists(const TMergeArgs &Args, TQRVLItemList &FirstItems, TQRVLItemList &SecondItems,
                    TMergeRecords &Records, const TItemMergeType &Type);

// The first list: the items of Filter (a comma list of ids), else all; the second list: all.
void LoadMergeLists(TQRVLItemList &FirstItems, TQRVLItemList &SecondItems, const QString &Filter);

// Adds one to a counter of the type (nothing for -1).
void CountMerged(int CountedType);
void CountSkipped(int CountedType);
