#pragma once

// The three-way merge every file-based cloud kind runs on its worker: the rows of the kind's index
// file, the kind's local items and the stored id mappings of the profile. The walk is written once
// here; a kind gives its row class, local list, equality, copies, new ids and log texts through
// TCloudMergeKind.
//
// Order of the walk: mappings last to first, rows in file order, new local items in list order.
// Every look-up goes through a hash map and keeps the rule of the list it stands for: a row or a
// mapping found by remote ID is the last one with that ID, an equal new local item is the last
// one in list order. A stop is checked after every item; a merge that stops leaves its
// transaction uncommitted, the file unwritten and the mappings unstored.

#include "sync/cloud/cloud_files.h"
#include "sync/cloud/item_info.h"

#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TDB;

// Two change times further apart than this are different changes.
inline constexpr double CloudTimeTolerance = 5.0 / 86400.0;

// The log texts of one kind; each is followed by one id, or by two ids (the side copied from first).
struct TCloudMergeTexts
{
    QString Start, End;
    // Counts after the loads: rows read, local items, mappings.
    QString RowCount, LocalCount, MappingCount;
    QString DeleteLocal1, DeleteRow1;
    QString CreateLocal, DeleteRow2, EqualUp, EqualDown;
    QString RowChangedUp, RowChangedDown, LocalChangedUp, LocalChangedDown;
    QString NewRow, DeleteLocal2, Store;
    // A first pairing whose two sides changed within the kind's tolerance; empty: not logged.
    QString EqualKept;
};

// The rows of an index file in file order; owns them. A removed row is freed at once and leaves
// a gap that the walk and the writer pass over. Ids are counted so that a new id can be checked
// against the file.
class TIndexRowList
{
public:
    TIndexRow *Add(std::unique_ptr<TIndexRow> row);
    void Remove(TIndexRow *row);
    int Count() const { return m_live; }
    bool HasID(qint64 id) const { return m_ids.count(id) > 0; }
    // The live rows in file order.
    std::vector<TIndexRow *> Rows() const;

private:
    std::vector<std::unique_ptr<TIndexRow>> m_rows;
    std::unordered_map<const TIndexRow *, size_t> m_pos;
    std::unordered_multiset<qint64> m_ids;
    int m_live = 0;
};

// A kind's part of the merge. Local items are named by their local id.
class TCloudMergeKind
{
public:
    virtual ~TCloudMergeKind() = default;

    virtual const TCloudMergeTexts &Texts() const = 0;
    virtual QString FileName() const = 0;
    virtual bool Encrypted() const { return false; }
    // The remote database of the kind's mappings.
    virtual qint32 IDDatabase() const = 0;

    // The index file: header, the columns a file must have, one row read and written.
    virtual QStringList Columns() const = 0;
    virtual QStringList RequiredColumns() const = 0;
    virtual bool LastHeaderSeparator() const { return true; }
    virtual std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) = 0;
    virtual void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const = 0;
    // Called in file order; false refuses the row (it is dropped and the file written again).
    virtual bool KeepRow(const TIndexRow &row) = 0;
    // Asked first, in file order; false keeps the row in the file without merging it.
    virtual bool RowTakesPart(const TIndexRow &) const { return true; }
    // The merge is about to remove the row from the file (a kind with files of its own drops them).
    virtual void RowRemoved(TIndexRow &) {}

    // The local list on the worker's connection.
    virtual void LoadLocal(TDB &db) = 0;
    virtual int LocalCount() const = 0;
    // The local items still in the run, in list order.
    virtual std::vector<qint64> LocalIDs() const = 0;
    virtual bool HasLocal(qint64 local) const = 0;
    virtual TDateTime LocalLastChanged(qint64 local) const = 0;
    // The first pairing of a new local item with an unmapped row: the two are equal when their
    // keys are.
    virtual QString SameKey(const TIndexRow &row) const = 0;
    virtual QString SameKey(qint64 local) const = 0;
    // Remote to local.
    virtual void CopyDown(const TIndexRow &row, qint64 local) = 0;
    // A first pairing whose two sides changed within the tolerance: nothing is copied, but the
    // kind may take what is no change of its own (the display order, say).
    virtual void EqualWithinTolerance(const TIndexRow &, qint64) {}
    // False: the item whose row vanished stays even with DeleteItems, dropped from this run only.
    virtual bool MayDeleteLocal(qint64) const { return true; }
    // A first pairing copies only when the two change times lie further apart than this.
    virtual double EqualTolerance() const { return CloudTimeTolerance; }
    // True: such a pairing copies from the newer side only, and only when the direction lets that
    // side's change go; false: the direction decides, the newer side only in both directions.
    virtual bool EqualNewerOnly() const { return false; }
    // True: a run with no row and no local item ends before its transaction, keeping the mappings.
    virtual bool LeaveWhenEmpty() const { return false; }
    // False: this user may not change the kind's local items. The merge then creates, copies into
    // and deletes none of them, while rows still go up and leave the file.
    virtual bool MayChangeLocal() const { return true; }
    // The order of the remote pass (parents before their children); empty: file order.
    virtual TItemInfoList::TCompare RowOrder() const { return {}; }
    // A mapped row that goes up even when neither side changed (a file kept in an older form).
    virtual bool RowWantsUpload(const TIndexRow &) const { return false; }
    // Local to remote, with the local change time; false when the row already held the values.
    virtual bool CopyUp(qint64 local, TIndexRow &row) = 0;
    // A new local item for the row (not copied yet); its local id, or 0 when the row cannot be
    // taken now (it stays unmapped in the file and comes again at the next run).
    virtual qint64 CreateLocal(const TIndexRow &row) = 0;
    virtual std::unique_ptr<TIndexRow> NewRow() const = 0;
    // The remote ID of a new row. fixed: the id is the kind's own (not drawn), so a clash with the
    // file does not draw again.
    virtual qint64 NewRemoteID(qint64 local, bool &fixed) = 0;
    // To the trash, in the merge's transaction.
    virtual void DeleteLocal(qint64 local) = 0;
    // Out of this run only: the item stays in the database.
    virtual void DropLocal(qint64 local) = 0;
    // In the merge's transaction.
    virtual void StoreLocal() = 0;
};

// A kind's local items by local id, in list order. An item deleted or dropped from the run is no
// longer found; the list itself keeps it.
template <class TItem> class TLocalItemIndex
{
public:
    void Add(qint64 id, TItem *item)
    {
        m_byID[id] = item;
        m_order.push_back(id);
    }
    void Remove(qint64 id) { m_byID.erase(id); }
    bool Has(qint64 id) const { return m_byID.count(id) > 0; }
    TItem &Get(qint64 id) const { return *m_byID.at(id); }
    std::vector<qint64> IDs() const
    {
        std::vector<qint64> ids;
        for (const qint64 id : m_order)
            if (Has(id))
                ids.push_back(id);
        return ids;
    }

private:
    std::unordered_map<qint64, TItem *> m_byID;
    std::vector<qint64> m_order;
};

// What the worker gives the merge.
struct TCloudMergeRun
{
    TDB *DB = nullptr;
    TSyncType SyncType = stUnknown;
    qint32 ProfileID = 0;
    TSyncDirection Direction = sd2Way;
    bool DeleteItems = false;
    TServerFileAccess Files;
    std::function<bool()> Cancelled;
    std::function<void(const QString &)> Log;
    // After the commit: the kind's results may be used by the other workers.
    std::function<void()> LocalDone;
    // Once the rows are read; false leaves the merge before the local side is loaded. It may set
    // StartOver and WriteFile, which are read only after it.
    std::function<bool()> RowsRead;
    // The stored mappings are not used, so every local item counts as new; those of earlier runs
    // are deleted once the local items are committed, so that none stays beside the new ones.
    bool StartOver = false;
    // The index file is written even when no row changed.
    bool WriteFile = false;
};

// The other side's id of a mapping: local to remote or remote to local; false when Mappings (null
// for none) does not know ID.
bool CloudMappedID(const TSyncInfoList *Mappings, qint64 ID, bool FromLocal, qint64 &Other);

// Runs the whole merge, loading mappings into mappings (a list on run.DB). True when it ran to its
// end; false when it left because of a stop, or had nothing to merge (LeaveWhenEmpty). Failures raise.
bool RunCloudMerge(TCloudMergeKind &kind, const TCloudMergeRun &run, TSyncInfoList &mappings);

// A command or a file path of a reminder, as another device sends it. Anyone who can write the
// account can put these lines on the server, so the sync never plants a program to run or a file
// to open: the value coming down is taken only when it equals the local one, or when it is empty
// (a removal plants nothing). Otherwise the local value stays. Used by every kind that carries
// reminders.
QString SyncedCommandValue(const QString &Local, const QString &Remote);
