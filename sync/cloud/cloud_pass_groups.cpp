/*
 * Carries out the merge steps for password groups and the worker thread that runs them. Rows of
 * the file and local groups are copied both ways through three translations: parents by the group
 * mappings, members by the entry mappings and icons by the icon translator. The entry mappings
 * belong to another worker and may be read only after the RowsRead step has seen that worker's
 * done event. The same step takes the outcome of the password prompt, since the prompt can come up
 * only while the file is read. The local groups stay owned by one list, with an index of pointers
 * beside it that has to be kept in step.
 */
#include "sync/cloud/cloud_pass_groups.h"

#include "sync/cloud/cloud_note_icons.h"

#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/sync_profiles.h"
#include "items/modules/pass_groups.h"

#include <QStringList>

#include <cstdlib>
#include <functional>
#include <unordered_map>

namespace {

// Must stay equal to the character the run's AskFilePassword stores as the file password for a
// start-over answer; RowsRead compares against it.
const QChar pgStartOver = QChar(1);

const TCloudMergeTexts &pgTexts()
{
    // The strings go by position, so one added or moved here shifts the meaning of those after it.
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncPassGroups"),
        QStringLiteral("SyncPassGroups OK"),
        QStringLiteral("WDPassGroups.Count "),
        QStringLiteral("PassGroupsCount="),
        QStringLiteral("SyncInfo.Count "),
        QStringLiteral("DeletePassGroup1 "),
        QStringLiteral("DeleteWDPassGroup1 "),
        QStringLiteral("CopyPassGroup1 "),
        QStringLiteral("DeleteWDPassGroup2 "),
        QStringLiteral("CopyPassGroup01 "),
        QStringLiteral("CopyPassGroup02 "),
        QStringLiteral("CopyPassGroup2 "),
        QStringLiteral("CopyPassGroup3 "),
        QStringLiteral("CopyPassGroup6 "),
        QStringLiteral("CopyPassGroup7 "),
        QStringLiteral("CopyPassGroup8 "),
        QStringLiteral("DeletePassGroup2 "),
        QStringLiteral("StoreWDPassGroups "),
        QStringLiteral("Add0 "),
    };
    return texts;
}

// A member list translated id by id; members without a mapping are left out.
QStringList pgMembers(const QStringList &ids, const TSyncInfoList &entries, bool fromLocal)
{
    // The order of the ids is kept. With 7 mapped to 107 and 9 unmapped, the list "7", "x", "9"
    // becomes just "107": text that is no number drops out like an id without a mapping.
    QStringList mapped;
    for (const QString &id : ids) {
        bool number = false;
        const qint64 value = id.trimmed().toLongLong(&number);
        qint64 other = 0;
        if (number && CloudMappedID(&entries, value, fromLocal, other))
            mapped.append(QString::number(other));
    }
    return mapped;
}

class TPassGroupsMerge : public TCloudMergeKind
{
public:
    // Binding entryMappings reads nothing yet. The merge is built before the entries worker is
    // done, so neither the constructor nor a step that runs before RowsRead may look into it.
    TPassGroupsMerge(TSyncInfoList &groupMappings, const TSyncInfoList &entryMappings,
                     TNoteIconTranslator &icons)
        : m_groups(groupMappings), m_entries(entryMappings), m_icons(icons)
    {
    }

    const TCloudMergeTexts &Texts() const override { return pgTexts(); }
    QString FileName() const override { return QStringLiteral("PassGroups.csv"); }
    bool Encrypted() const override { return true; }
    qint32 IDDatabase() const override { return PassGroupsIDDatabase; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),       QStringLiteral("idParent"),  QStringLiteral("LastChanged"),
                QStringLiteral("Name"),     QStringLiteral("IsPrivate"), QStringLiteral("IconIndex"),
                QStringLiteral("Expanded"), QStringLiteral("Index"),     QStringLiteral("PassEntries"),
                QStringLiteral("ReadOnly")};
    }
    // Older files have no ReadOnly: their groups read as writable.
    QStringList RequiredColumns() const override
    {
        // Relies on ReadOnly being the last of Columns(). A column added behind it would be the
        // one made optional, and files without ReadOnly would no longer meet the requirement.
        QStringList required = Columns();
        required.removeLast();
        return required;
    }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDPassGroup>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->idParent = reader.Int64(QStringLiteral("idParent"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->IsPrivate = reader.Flag(QStringLiteral("IsPrivate"));
        row->IconIndex = reader.Integer(QStringLiteral("IconIndex"));
        row->Expanded = reader.Flag(QStringLiteral("Expanded"));
        row->Index = reader.Integer(QStringLiteral("Index"));
        row->PassEntries = reader.Text(QStringLiteral("PassEntries"));
        row->ReadOnly = reader.Flag(QStringLiteral("ReadOnly"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        // The writer gets values without names, so the calls below must follow the order of
        // Columns() exactly. ReadRow goes by name and does not depend on the order. The cast holds
        // because ReadRow and NewRow both make TWDPassGroup rows.
        const auto &r = static_cast<const TWDPassGroup &>(row);
        writer.AddInt(r.ID);
        writer.AddInt(r.idParent);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.Name);
        writer.AddFlag(r.IsPrivate);
        writer.AddInt(r.IconIndex);
        writer.AddFlag(r.Expanded);
        writer.AddInt(r.Index);
        // Only ids and commas: never quoted, as other installations write it.
        writer.AddText(r.PassEntries);
        writer.AddFlag(r.ReadOnly);
    }
    bool KeepRow(const TIndexRow &row) override
    {
        // No row is turned away; the call serves to note the parent, which level() needs to order
        // the rows.
        m_parents[row.ID] = static_cast<const TWDPassGroup &>(row).idParent;
        return true;
    }
    TItemInfoList::TCompare RowOrder() const override
    {
        // Orders by depth, so parents come before their children and their mappings exist when a
        // child is copied. It can only tell depths of rows that KeepRow has seen, and it holds
        // this object, which must outlive it.
        return [this](const TItemInfo &a, const TItemInfo &b) { return level(a.ID) - level(b.ID); };
    }

    void LoadLocal(TDB &db) override
    {
        // m_list owns the groups and m_local only points to them. The other local methods need
        // both, so this has to run first.
        m_list = std::make_unique<TPassGroupList>(&db, false);
        m_list->LoadAll();
        m_list->SortByLevel(false);
        for (int i = 0; i < m_list->Count(); ++i)
            m_local.Add(m_list->Get(i)->idItem(), m_list->Get(i));
    }
    int LocalCount() const override { return m_list->Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return group(local).LastChanged(); }
    // The same title under the same parent: both at the top, or the row's parent mapped to the
    // group's. Rows come parents first, so a parent paired in this run is mapped by then.
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDPassGroup &>(row);
        qint64 parent = 0;
        if (r.idParent == 0)
            return r.Name + QStringLiteral("|0");
        if (CloudMappedID(&m_groups, r.idParent, false, parent))
            return r.Name + QStringLiteral("|L") + QString::number(parent);
        // A parent not mapped yet gives a key no local group can have, as local keys end in "|0"
        // or "|L" and a number. A row "Mail" under server parent 70 gives "Mail|R70", and once 70
        // is mapped to local 5 it gives "Mail|L5", which matches a local "Mail" under group 5.
        return r.Name + QStringLiteral("|R") + QString::number(r.idParent);
    }
    QString SameKey(qint64 local) const override
    {
        TPassGroup &g = group(local);
        return g.Subject() + (g.idParent() == 0 ? QStringLiteral("|0")
                                                : QStringLiteral("|L") + QString::number(g.idParent()));
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDPassGroup &>(row);
        TPassGroup &g = group(local);
        qint64 parent = 0;
        // A parent without a mapping puts the group at the top level instead of keeping a server
        // id that means nothing locally.
        if (r.idParent == 0 || !CloudMappedID(&m_groups, r.idParent, false, parent))
            parent = 0;
        if (g.idParent() != parent)
            g.SetidParent(parent);
        g.SetTitle(r.Name);
        // The row knows only private or not. Clearing the flag therefore resets the status only
        // where it was isPrivate, and another status the group may have is kept.
        if (r.IsPrivate)
            g.SetStatus(isPrivate);
        else if (g.Status() == isPrivate)
            g.SetStatus(isPublic);
        qint32 icon = g.IconIndex();
        if (!m_icons.Translate(r.IconIndex, false, icon))
            return;
        g.SetIconIndex(icon);
        g.SetExpanded(r.Expanded);
        g.SetIndex(r.Index);
        g.SetStatusReadOnly(r.ReadOnly);
        const QStringList members =
            pgMembers(r.PassEntries.split(u',', Qt::SkipEmptyParts), m_entries, false);
        // A copy, because the loop below deletes from the group's own list while it walks through
        // these ids. The comparison minds the order too: the same members in another order are
        // rewritten.
        const QStringList current = g.PassEntries();
        if (members == current)
            return;
        for (const QString &id : current)
            g.DeletePassEntry(id);
        // Added only after the old members are out, so that the group takes up the order of the
        // file.
        for (const QString &id : members)
            g.AddPassEntry(id);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDPassGroup &>(row);
        TPassGroup &g = group(local);
        qint64 parent = 0;
        // A group at the top, or one whose parent has no mapping, is written with idParent 0.
        r.idParent = g.idParent() != 0 && CloudMappedID(&m_groups, g.idParent(), true, parent) ? parent : 0;
        r.Name = g.Subject();
        r.IsPrivate = g.Status() == isPrivate;
        r.LastChanged = g.LastChanged();
        if (!m_icons.Translate(g.IconIndex(), true, r.IconIndex))
            return true;
        r.Expanded = g.Expanded();
        r.Index = g.Index();
        r.ReadOnly = g.StatusReadOnly();
        r.PassEntries = pgMembers(g.PassEntries(), m_entries, true).join(u',');
        return true;
    }
    qint64 CreateLocal(const TIndexRow &) override
    {
        TPassGroup *created = m_list->AddNew();
        // Without this entry in the index, group() would not find the new item when CopyDown fills
        // it.
        m_local.Add(created->idItem(), created);
        return created->idItem();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDPassGroup>(); }
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        return std::llabs(RandomPositiveInt64());
    }
    // Password groups never go to the trash.
    void DeleteLocal(qint64 local) override
    {
        // The index lets go of the pointer before the list deletes the group it points to.
        m_local.Remove(local);
        m_list->DeleteItem(local, false, true);
    }
    // Takes the group out of the index alone: the list still holds it, so LocalCount() goes on
    // counting it while LocalIDs() and HasLocal() no longer know it.
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list->Store(true); }

private:
    TPassGroup &group(qint64 local) const { return m_local.Get(local); }
    // The number of the row's ancestors in the file; a loop of parents ends the count.
    int level(qint64 id) const
    {
        // With rows 30 under 20, 20 under 10 and 10 at the top, id 30 gives 2 and id 10 gives 0. A
        // parent that is not in the file still counts once, then the walk ends. The bound by the
        // number of rows is what stops two groups naming each other as parent.
        int depth = 0;
        for (auto at = m_parents.find(id);
             at != m_parents.end() && at->second != 0 && depth < int(m_parents.size());
             at = m_parents.find(at->second))
            ++depth;
        return depth;
    }

    TSyncInfoList &m_groups;
    const TSyncInfoList &m_entries;
    TNoteIconTranslator &m_icons;
    std::unordered_map<qint64, qint64> m_parents;
    std::unique_ptr<TPassGroupList> m_list;
    TLocalItemIndex<TPassGroup> m_local;
};

} // namespace

TPassGroupsSyncThread::TPassGroupsSyncThread(TOwnCloudSyncThread &Owner, TSyncInfoList &EntryMappings,
                                             TManualResetEvent &EntriesDoneEvent,
                                             TManualResetEvent &GroupsDoneEvent)
    : TBaseOwnCloudThread(Owner, TCloudKind::PassGroups), FEntryMappings(EntryMappings),
      FEntriesDoneEvent(EntriesDoneEvent), FGroupsDoneEvent(GroupsDoneEvent)
{
}

TPassGroupsSyncThread::~TPassGroupsSyncThread()
{
    // Freed by the worker that made it, once that worker is done: the merge runs to its end. An
    // entries worker that left before its commit has no mappings to wait for.
    FEntriesGone.SetEvent();
    // The wait has to be here and not be left to the base destructor, which runs when FEntriesGone
    // and the references used by ExecuteSync are gone already.
    WaitUntilDone();
    StopAndWait();
}

void TPassGroupsSyncThread::ExecuteSync()
{
    std::unique_ptr<TDB> db = OpenConnection();
    // Kept as a member and not as a local of this method, so the mappings can still be asked for
    // after the merge has returned.
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TNoteIconTranslator icons(*this);
    TPassGroupsMerge kind(*FMappings, FEntryMappings, icons);
    TCloudMergeRun run = MergeRun(*db);
    // The prompt, if any, came while the file was read: its outcome holds from here on.
    run.RowsRead = [&] {
        // A start-over answer sets the cancelled flag as well, so the flag alone does not mean
        // that the groups are to be left as they are; the password tells the two apart.
        const QString filePassword = FOwner.FilePassword();
        const bool startOver = filePassword == QString(pgStartOver);
        if (FOwner.FilePasswordCancelled() && !startOver)
            return false;
        run.StartOver = startOver;
        run.WriteFile = !filePassword.isEmpty();
        // The entries event must stay first in the list: only index 0 lets the merge go on. A
        // stopped run, an entries worker that left early, or a failure text on either side ends it
        // before the entry mappings are read.
        const int ended = WaitAny({&FEntriesDoneEvent, &FOwner.StopEvent(), &FEntriesGone});
        return ended == 0 && StatusText().isEmpty() && FOwner.StatusText().isEmpty();
    };
    // Sets the event that the link threads of passwords wait for, so it belongs to the point where
    // the groups' part is committed, not to the end of the thread.
    run.LocalDone = [this] { FGroupsDoneEvent.SetEvent(); };
    RunCloudMerge(kind, run, *FMappings);
}
