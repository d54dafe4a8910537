/*
 * Brings the rows of a server index file, a kind's local items and the stored id mappings into
 * agreement. Run loads all three, then opens a write transaction and walks mappings, rows and
 * leftover local items in that order, each pass building on what the one before it paired or
 * dropped. TMappingIndex and TNewLocalItems answer the look-ups of a single run, m_serverChanged
 * collects whether the file needs writing, and m_stopped ends a pass after the current item. Local
 * changes are committed first, then the file is written, then the mappings are stored.
 */
#include "sync/cloud/cloud_merge.h"

#include "db/db_connection.h"

#include <QBuffer>

#include <cmath>

// The position stays valid for the life of the row, because Remove empties a slot instead of
// closing the gap. The ID is counted here, so it must be set before the call and stay unchanged
// until Remove, which looks it up again.
TIndexRow *TIndexRowList::Add(std::unique_ptr<TIndexRow> row)
{
    TIndexRow *added = row.get();
    m_pos[added] = m_rows.size();
    m_ids.insert(added->ID);
    m_rows.push_back(std::move(row));
    ++m_live;
    return added;
}

void TIndexRowList::Remove(TIndexRow *row)
{
    const auto found = m_pos.find(row);
    if (found == m_pos.end())
        return;
    // Erases one occurrence through the iterator. With two rows of ID 7 in the file, erasing by
    // value would clear both, and HasID(7) would be false while one of them is still there.
    const auto id = m_ids.find(row->ID);
    if (id != m_ids.end())
        m_ids.erase(id);
    // Frees the row, so its ID had to be read above. The empty slot keeps the positions of the
    // later rows correct.
    m_rows[found->second].reset();
    m_pos.erase(found);
    --m_live;
}

std::vector<TIndexRow *> TIndexRowList::Rows() const
{
    std::vector<TIndexRow *> rows;
    rows.reserve(size_t(m_live));
    for (const auto &row : m_rows)
        if (row)
            rows.push_back(row.get());
    return rows;
}

namespace {

// The mappings of one merge, found by remote and by local id. A mapping dropped from the run (its
// stored row stays for the next run) is no longer found.
class TMappingIndex
{
public:
    // Entries are indexed in ascending list order, which makes the back of each bucket the last
    // mapping in the list. The list must already be loaded.
    explicit TMappingIndex(TSyncInfoList &list) : m_list(list)
    {
        for (int i = 0; i < list.Count(); ++i)
            index(list.Get(i));
    }
    TSyncInfo *ByRemote(qint64 id) const { return lastOf(m_byRemote, id); }
    TSyncInfo *ByLocal(qint64 id) const { return lastOf(m_byLocal, id); }
    void Add(qint64 remote, qint64 local)
    {
        // The new mapping enters the buckets at once, so newRemoteID sees its remote id as taken
        // for the rest of the run.
        index(m_list.Get(m_list.Add(remote, local, 0, QString(), QString())));
    }
    // Only the look-ups lose the mapping. The list keeps its entry, so the indexes mappingPass
    // walks by do not move.
    void Drop(TSyncInfo *info)
    {
        forget(m_byRemote, info->idRecord(), info);
        forget(m_byLocal, info->idLocalRecord(), info);
    }
    // Deletes the stored mapping at that index of the list, in the merge's transaction.
    void Delete(int at)
    {
        // Drop reads both ids from the entry, so it has to run while the entry is still in the
        // list.
        Drop(m_list.Get(at));
        m_list.Delete(at, true);
    }

private:
    using TBuckets = std::unordered_map<qint64, std::vector<TSyncInfo *>>;
    void index(TSyncInfo *info)
    {
        m_byRemote[info->idRecord()].push_back(info);
        m_byLocal[info->idLocalRecord()].push_back(info);
    }
    // With mappings for remote id 5 at list positions 0 and 3, this returns the one at 3. Once
    // that one is dropped, it returns the one at 0.
    static TSyncInfo *lastOf(const TBuckets &buckets, qint64 id)
    {
        const auto found = buckets.find(id);
        return found == buckets.end() || found->second.empty() ? nullptr : found->second.back();
    }
    static void forget(TBuckets &buckets, qint64 id, TSyncInfo *info)
    {
        const auto found = buckets.find(id);
        if (found == buckets.end())
            return;
        auto &bucket = found->second;
        // Compares pointers rather than ids, so another mapping with the same id stays findable.
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            if (*it == info) {
                bucket.erase(it);
                break;
            }
        if (bucket.empty())
            buckets.erase(found);
    }

    TSyncInfoList &m_list;
    TBuckets m_byRemote, m_byLocal;
};

// The new local items of step 5 in list order, found by equality key: the last one not yet paired.
class TNewLocalItems
{
public:
    // The bucket holds the position in m_items, not the local id, so Take can mark the item and
    // Remaining can still list the rest in the order they were added.
    void Add(qint64 local, const QString &key)
    {
        m_byKey[key].push_back(m_items.size());
        m_items.push_back({local, false});
    }
    // The last unpaired item with the key, taken out of the list; false when none.
    bool Take(const QString &key, qint64 &local)
    {
        const auto found = m_byKey.find(key);
        if (found == m_byKey.end())
            return false;
        auto &bucket = found->second;
        // Positions come off the back: a key added at positions 0 and 2 yields 2, then 0, then
        // false. When false is returned, local is left as the caller set it.
        while (!bucket.empty()) {
            const size_t at = bucket.back();
            bucket.pop_back();
            if (!m_items[at].Taken) {
                m_items[at].Taken = true;
                local = m_items[at].Local;
                return true;
            }
        }
        return false;
    }
    std::vector<qint64> Remaining() const
    {
        std::vector<qint64> left;
        for (const auto &item : m_items)
            if (!item.Taken)
                left.push_back(item.Local);
        return left;
    }
    // Counts every item added, including those already taken.
    int Count() const { return int(m_items.size()); }

private:
    struct TItem
    {
        qint64 Local;
        bool Taken;
    };
    std::vector<TItem> m_items;
    std::unordered_map<QString, std::vector<size_t>> m_byKey;
};

QString cmIDs(qint64 first, qint64 second)
{
    return QString::number(first) + QStringLiteral("  ") + QString::number(second);
}

// Serves one run: m_rows and m_infos are filled by readRows and never cleared. m_rows owns the
// rows, while the infos only point at them, so a row freed from m_rows must also be cleared in its
// info.
class TMerge
{
public:
    TMerge(TCloudMergeKind &kind, const TCloudMergeRun &run, TSyncInfoList &mappings)
        : m_kind(kind), m_run(run), m_texts(kind.Texts()), m_mappingList(mappings)
    {
    }

    bool Run();

private:
    bool cancelled() const { return m_run.Cancelled && m_run.Cancelled(); }
    void log(const QString &text) const
    {
        if (m_run.Log)
            m_run.Log(text);
    }
    void readRows();
    void mappingPass(TMappingIndex &maps);
    void remotePass(TMappingIndex &maps, TNewLocalItems &fresh);
    void newLocalPass(TMappingIndex &maps, const std::vector<qint64> &left);
    void removeRow(TItemInfo &info);
    // One item's copy, logged with the ids of the side copied from first.
    void copy(bool up, const QString &upText, const QString &downText, qint64 local, TItemInfo &info);
    qint64 newRemoteID(qint64 local, const TMappingIndex &maps);
    void writeRows();
    // Both this and fromServer are true for sd2Way, and each excludes one of the one-way
    // directions.
    bool toServer() const { return m_run.Direction != sdToQRVL; }
    bool fromServer() const { return m_run.Direction != sdFromQRVL; }

    TCloudMergeKind &m_kind;
    // Kept by reference, so StartOver and WriteFile set by the RowsRead callback during Run are
    // seen by the later steps.
    const TCloudMergeRun &m_run;
    const TCloudMergeTexts &m_texts;
    TSyncInfoList &m_mappingList;
    TIndexRowList m_rows;
    TItemInfoList m_infos;
    bool m_serverChanged = false;
    bool m_stopped = false;
};

void TMerge::readRows()
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    LoadServerFile(m_run.Files, m_kind.FileName(), stream, m_kind.Encrypted());
    TIndexFileReader reader(m_kind.FileName(), stream, m_kind.RequiredColumns());
    log(m_texts.RowCount + QString::number(reader.RecordCount()));
    for (int i = 0; i < reader.RecordCount(); ++i) {
        reader.SetRecNo(i);
        std::unique_ptr<TIndexRow> row = m_kind.ReadRow(reader);
        // A row that takes no part goes into m_rows but not into m_infos. It is written back with
        // the file and its ID counts as used, yet no pass touches it.
        if (!m_kind.RowTakesPart(*row)) {
            m_rows.Add(std::move(row));
            continue;
        }
        // A refused row is freed here without reaching m_rows. Setting the flag makes Run write
        // the file again without it.
        if (!m_kind.KeepRow(*row)) {
            m_serverChanged = true;
            continue;
        }
        TIndexRow *kept = m_rows.Add(std::move(row));
        m_infos.Add(kept->ID, kept);
    }
}

// The kind is told while the row still exists, then the row is freed, then the pointer is cleared.
// The info itself stays in m_infos; mappingPass takes it out afterwards, and remotePass does not
// come back to it.
void TMerge::removeRow(TItemInfo &info)
{
    m_kind.RowRemoved(*info.Row);
    m_rows.Remove(info.Row);
    info.Row = nullptr;
    m_serverChanged = true;
}

void TMerge::copy(bool up, const QString &upText, const QString &downText, qint64 local, TItemInfo &info)
{
    // Going up, the file counts as changed only when CopyUp reports a difference. Going down,
    // nothing is logged or copied if the user may not change local items.
    if (up) {
        log(upText + cmIDs(local, info.ID));
        if (m_kind.CopyUp(local, *info.Row))
            m_serverChanged = true;
    } else if (m_kind.MayChangeLocal()) {
        log(downText + cmIDs(info.ID, local));
        m_kind.CopyDown(*info.Row, local);
    }
}

void TMerge::mappingPass(TMappingIndex &maps)
{
    // Backwards, because deleting entry i leaves the indexes below it unchanged.
    for (int i = m_mappingList.Count() - 1; i >= 0 && !m_stopped; --i) {
        TSyncInfo *mapping = m_mappingList.Get(i);
        const qint64 local = mapping->idLocalRecord();
        const qint64 remote = mapping->idRecord();
        TItemInfo *info = m_infos.Find(remote);
        const bool hasLocal = m_kind.HasLocal(local);
        // The row is gone from the file. With sdFromQRVL only the pair is deleted, so a local item
        // that still exists counts as new later in Run. For a mapping of row 40 to item 7, item 7
        // is then paired with an equal row or gets a new one.
        if (!info) {
            if (!hasLocal || m_run.Direction == sdFromQRVL) {
                maps.Delete(i);
            } else if (m_run.DeleteItems && m_kind.MayChangeLocal() && m_kind.MayDeleteLocal(local)) {
                log(m_texts.DeleteLocal1 + QString::number(local));
                m_kind.DeleteLocal(local);
                maps.Delete(i);
            } else {
                // Kept on both sides: the same case comes again at the next run.
                m_kind.DropLocal(local);
                maps.Drop(mapping);
            }
        } else if (!hasLocal) {
            // The local item is gone but the row exists. With sdToQRVL the info stays, so
            // remotePass meets an unmapped row and can create the item again.
            if (m_run.Direction == sdToQRVL) {
                maps.Delete(i);
            } else {
                if (m_run.DeleteItems) {
                    log(m_texts.DeleteRow1 + QString::number(remote));
                    removeRow(*info);
                    maps.Delete(i);
                } else {
                    // Mapping and row both stay stored, so the next run meets the same case.
                    maps.Drop(mapping);
                }
                // Without this, remotePass would take the row for a new one and bring the deleted
                // item back, or dereference the pointer that removeRow has cleared.
                m_infos.Remove(info);
            }
        }
        m_stopped = cancelled();
    }
}

void TMerge::remotePass(TMappingIndex &maps, TNewLocalItems &fresh)
{
    const int count = m_infos.Count();
    for (int k = 0; k < count && !m_stopped; ++k) {
        TItemInfo &info = *m_infos.Get(k);
        TIndexRow &row = *info.Row;
        if (TSyncInfo *mapping = maps.ByRemote(info.ID)) {
            const qint64 local = mapping->idLocalRecord();
            if (m_kind.HasLocal(local)) {
                const TDateTime localChanged = m_kind.LocalLastChanged(local);
                // Only a row later than its mapping by more than five seconds counts as changed:
                // with a mapping at 12:00:00, a row at 12:00:04 does not and one at 12:00:06 does.
                // If both sides changed, sd2Way sends the local item up only when it is strictly
                // newer.
                if (row.LastChanged - mapping->LastChanged() > CloudTimeTolerance) {
                    copy(m_run.Direction == sdFromQRVL ||
                             (m_run.Direction == sd2Way && localChanged > row.LastChanged),
                         m_texts.RowChangedUp, m_texts.RowChangedDown, local, info);
                    mapping->SetChanged(true);
                } else if (localChanged > mapping->LastChanged() ||
                           (toServer() && m_kind.RowWantsUpload(row))) {
                    // Here the row is unchanged. With sdToQRVL the copy goes down, so the row's
                    // values replace the local edit.
                    copy(toServer(), m_texts.LocalChangedUp, m_texts.LocalChangedDown, local, info);
                    mapping->SetChanged(true);
                }
            }
        } else {
            qint64 local = 0;
            // Take uses the item up, so a second row with the same key cannot pair with it and is
            // handled as unmatched.
            if (fresh.Take(m_kind.SameKey(row), local)) {
                const TDateTime localChanged = m_kind.LocalLastChanged(local);
                if (std::fabs(localChanged - row.LastChanged) > m_kind.EqualTolerance()) {
                    // The newer side wins, as far as the direction lets changes go.
                    const bool localNewer = localChanged > row.LastChanged;
                    // With EqualNewerOnly, a newer local item under sdToQRVL gives up as true but
                    // may not be sent, so nothing is copied. Without it, the same case copies down
                    // even though the local item is newer.
                    const bool up = m_kind.EqualNewerOnly() ? localNewer
                                                            : m_run.Direction == sdFromQRVL ||
                                                                  (m_run.Direction == sd2Way && localNewer);
                    if (!m_kind.EqualNewerOnly() || (up ? toServer() : fromServer()))
                        copy(up, m_texts.EqualUp, m_texts.EqualDown, local, info);
                } else {
                    if (!m_texts.EqualKept.isEmpty())
                        log(m_texts.EqualKept + cmIDs(local, info.ID));
                    m_kind.EqualWithinTolerance(row, local);
                }
                // Recorded even when nothing was copied, so the next run finds the pair by id
                // instead of by key.
                maps.Add(info.ID, local);
            } else if (fromServer()) {
                if (m_kind.MayChangeLocal()) {
                    local = m_kind.CreateLocal(row);
                    if (local != 0) {
                        log(m_texts.CreateLocal + cmIDs(info.ID, local));
                        m_kind.CopyDown(row, local);
                        maps.Add(info.ID, local);
                    }
                }
            } else if (m_run.DeleteItems) {
                // Reached only with sdFromQRVL, for a row no local item matches. Without
                // DeleteItems the row stays in the file, unmapped.
                log(m_texts.DeleteRow2 + QString::number(info.ID));
                removeRow(info);
            }
        }
        m_stopped = cancelled();
    }
}

qint64 TMerge::newRemoteID(qint64 local, const TMappingIndex &maps)
{
    for (;;) {
        // Draws again while the id belongs to any row in the file, including rows that take no
        // part, or to a mapping still in the run. An id the kind calls fixed is accepted at once.
        bool fixed = false;
        const qint64 id = m_kind.NewRemoteID(local, fixed);
        if (fixed || (!m_rows.HasID(id) && !maps.ByRemote(id)))
            return id;
    }
}

void TMerge::newLocalPass(TMappingIndex &maps, const std::vector<qint64> &left)
{
    for (size_t i = 0; i < left.size() && !m_stopped; ++i) {
        const qint64 local = left[i];
        if (toServer()) {
            std::unique_ptr<TIndexRow> created = m_kind.NewRow();
            // Set before Add, because the row list counts the ID it finds at that moment, and the
            // next draw depends on that count.
            created->ID = newRemoteID(local, maps);
            TIndexRow *row = m_rows.Add(std::move(created));
            log(m_texts.NewRow + cmIDs(local, row->ID));
            // The result is ignored, since a new row changes the file in any case.
            m_kind.CopyUp(local, *row);
            m_serverChanged = true;
            maps.Add(row->ID, local);
        } else if (m_run.DeleteItems && m_kind.MayChangeLocal()) {
            // With sdToQRVL a local item that matches no row is surplus. Without DeleteItems it
            // stays unmapped and counts as new again next time.
            log(m_texts.DeleteLocal2 + QString::number(local));
            m_kind.DeleteLocal(local);
        }
        m_stopped = cancelled();
    }
}

void TMerge::writeRows()
{
    TIndexFileWriter writer(m_kind.Columns(), m_kind.LastHeaderSeparator());
    for (const TIndexRow *row : m_rows.Rows()) {
        m_kind.WriteRow(writer, *row);
        writer.EndRow();
    }
    // The buffer reads from this array without owning it, so the array must outlive the stream.
    QByteArray bytes = writer.Bytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    StoreServerFile(m_run.Files, m_kind.FileName(), stream, m_kind.Encrypted());
}

bool TMerge::Run()
{
    readRows();
    if (m_run.RowsRead && !m_run.RowsRead())
        return false;
    // Sorts only the infos the remote pass walks. m_rows keeps the file order for writing.
    if (const TItemInfoList::TCompare order = m_kind.RowOrder())
        m_infos.Sort(order);
    m_kind.LoadLocal(*m_run.DB);
    log(m_texts.LocalCount + QString::number(m_kind.LocalCount()));
    m_mappingList.Load(m_run.ProfileID, m_kind.IDDatabase());
    // Empties the list in memory only. The stored mappings are deleted after the commit, so a run
    // that stops earlier keeps them.
    if (m_run.StartOver)
        m_mappingList.Clear();
    log(m_texts.MappingCount + QString::number(m_mappingList.Count()));
    if (cancelled())
        return false;
    if (m_kind.LeaveWhenEmpty() && m_rows.Count() == 0 && m_kind.LocalCount() == 0)
        return false;

    // Opened after the index file has been read, so that download does not hold the write
    // transaction.
    TWriteTransaction transaction(*m_run.DB, 1);
    TMappingIndex maps(m_mappingList);
    mappingPass(maps);
    if (m_stopped)
        return false;

    TNewLocalItems fresh;
    // Must follow mappingPass, which takes items out of LocalIDs and frees others from their
    // mapping. It also computes every local key before the first row key, which TNoteIconsMerge
    // depends on.
    for (const qint64 local : m_kind.LocalIDs())
        if (!maps.ByLocal(local))
            fresh.Add(local, m_kind.SameKey(local));
    log(QStringLiteral("NewItems.Count ") + QString::number(fresh.Count()));

    remotePass(maps, fresh);
    if (m_stopped)
        return false;
    const std::vector<qint64> left = fresh.Remaining();
    log(QStringLiteral("NewItems.Count ") + QString::number(left.size()));

    newLocalPass(maps, left);
    // The last chance to stop with the local database unchanged.
    if (m_stopped || cancelled())
        return false;

    m_kind.StoreLocal();
    transaction.Commit();
    // Before the file is written: mappings of earlier runs must never pair with the new rows.
    if (m_run.StartOver)
        m_mappingList.Delete(m_run.ProfileID, m_kind.IDDatabase());
    if (m_run.LocalDone)
        m_run.LocalDone();
    // An unchanged file is not sent again unless the caller asks for it.
    if (m_serverChanged || m_run.WriteFile) {
        log(m_texts.Store + QString::number(m_rows.Count()));
        writeRows();
    }
    if (cancelled())
        return false;
    // Stored last, once the file holds the new rows. A mapping to a row that never reached the
    // file would look like a deleted row at the next run, and with DeleteItems its local item
    // could be deleted.
    m_mappingList.Store(true, false);
    log(m_texts.End);
    return true;
}

} // namespace

bool CloudMappedID(const TSyncInfoList *Mappings, qint64 ID, bool FromLocal, qint64 &Other)
{
    // A null Mappings is treated like an unknown ID. Other is written only when true is returned.
    const int at = Mappings ? Mappings->IndexOfSyncInfo(ID, FromLocal) : -1;
    if (at < 0)
        return false;
    const TSyncInfo *info = Mappings->Get(at);
    Other = FromLocal ? info->idRecord() : info->idLocalRecord();
    return true;
}

bool RunCloudMerge(TCloudMergeKind &kind, const TCloudMergeRun &run, TSyncInfoList &mappings)
{
    if (run.Log)
        run.Log(kind.Texts().Start);
    TMerge merge(kind, run, mappings);
    return merge.Run();
}

QString SyncedCommandValue(const QString &Local, const QString &Remote)
{
    // Equal values need no test, since returning Local gives the same text. With Local "a" and
    // Remote "b" the result is "a"; with Remote empty it is empty.
    return Remote.isEmpty() ? Remote : Local;
}
