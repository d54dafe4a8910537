#include "sync/cloud/cloud_tree_lists.h"

#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/sync_profiles.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include <unordered_map>

namespace {

const TCloudMergeTexts &tlTexts()
{
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncTreeInfos"),
        QStringLiteral("SyncTreeInfos OK"),
        QStringLiteral("WDTreeInfos.Count "),
        QStringLiteral("TreeInfos.Count "),
        QStringLiteral("SyncInfo.Count "),
        QStringLiteral("DeleteTreeInfo1 "),
        QStringLiteral("DeleteWDTreeInfo1 "),
        QStringLiteral("CopyTreeInfo1 "),
        QStringLiteral("DeleteWDTreeInfo2 "),
        QStringLiteral("CopyTreeInfo01 "),
        QStringLiteral("CopyTreeInfo01 "),
        QStringLiteral("CopyTreeInfo2 "),
        QStringLiteral("CopyTreeInfo3 "),
        QStringLiteral("CopyTreeInfo6 "),
        QStringLiteral("CopyTreeInfo7 "),
        QStringLiteral("CopyTreeInfo8 "),
        QStringLiteral("DeleteTreeInfo2 "),
        QStringLiteral("StoreWDTreeInfos "),
        QString(),
    };
    return texts;
}

class TTreeInfoMerge : public TCloudMergeKind
{
public:
    TTreeInfoMerge(TTreeInfoList &list, const QString &fileName, qint32 idDatabase)
        : m_list(list), m_fileName(fileName), m_idDatabase(idDatabase)
    {
    }

    const TCloudMergeTexts &Texts() const override { return tlTexts(); }
    QString FileName() const override { return m_fileName; }
    qint32 IDDatabase() const override { return m_idDatabase; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),    QStringLiteral("LastChanged"), QStringLiteral("Name"),
                QStringLiteral("Color"), QStringLiteral("IsPrivate"),   QStringLiteral("ReadOnly")};
    }
    // Older files have no "ReadOnly": their containers read as writable.
    QStringList RequiredColumns() const override
    {
        QStringList required = Columns();
        required.removeLast();
        return required;
    }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDTreeInfo>();
        row->ID = reader.Integer(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->Color = reader.Integer(QStringLiteral("Color"));
        row->IsPrivate = reader.Flag(QStringLiteral("IsPrivate"));
        row->ReadOnly = reader.Flag(QStringLiteral("ReadOnly"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDTreeInfo &>(row);
        writer.AddInt(r.ID);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.Name);
        writer.AddInt(r.Color);
        writer.AddFlag(r.IsPrivate);
        writer.AddFlag(r.ReadOnly);
    }
    bool KeepRow(const TIndexRow &) override { return true; }

    // The list comes loaded from the worker.
    void LoadLocal(TDB &) override
    {
        for (int i = 0; i < m_list.Count(); ++i)
            m_local.Add(m_list.Items(i)->idTree(), m_list.Items(i));
    }
    int LocalCount() const override { return m_list.Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return tree(local).LastChanged(); }
    QString SameKey(const TIndexRow &row) const override
    {
        return static_cast<const TWDTreeInfo &>(row).Name;
    }
    QString SameKey(qint64 local) const override { return tree(local).Name(); }
    // A pairing by name copies whenever the two stamps differ, and only from the newer side.
    double EqualTolerance() const override { return 0; }
    bool EqualNewerOnly() const override { return true; }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDTreeInfo &>(row);
        TTreeInfo &t = tree(local);
        t.SetName(r.Name);
        t.SetColor(r.Color);
        if (r.IsPrivate)
            t.SetStatus(isPrivate);
        else if (t.Status() == isPrivate)
            t.SetStatus(isPublic);
        t.SetStatusReadOnly(r.ReadOnly);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDTreeInfo &>(row);
        const TTreeInfo &t = tree(local);
        r.Name = t.Name();
        r.Color = t.Color();
        r.IsPrivate = t.Status() == isPrivate;
        r.ReadOnly = t.StatusReadOnly();
        r.LastChanged = t.LastChanged();
        return true;
    }
    qint64 CreateLocal(const TIndexRow &) override
    {
        TTreeInfo *created = m_list.AddNew();
        m_local.Add(created->idTree(), created);
        return created->idTree();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDTreeInfo>(); }
    // The merge draws again when the id is in the file already.
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        return RandomPositiveInt();
    }
    void DeleteLocal(qint64 local) override
    {
        m_local.Remove(local);
        m_list.DeleteItem(local, true, true);
    }
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list.Store(true); }

private:
    TTreeInfo &tree(qint64 local) const { return m_local.Get(local); }

    TTreeInfoList &m_list;
    const QString m_fileName;
    const qint32 m_idDatabase;
    TLocalItemIndex<TTreeInfo> m_local;
};

} // namespace

bool SyncTreeInfos(TBaseOwnCloudThread &Worker, TDB &DB, TTreeInfoList &List, TSyncInfoList &Mappings,
                   const QString &FileName, qint32 IDDatabase)
{
    TTreeInfoMerge kind(List, FileName, IDDatabase);
    const TCloudMergeRun run = Worker.MergeRun(DB);
    return RunCloudMerge(kind, run, Mappings);
}

TTreeInfosSyncThread::TTreeInfosSyncThread(TOwnCloudSyncThread &Owner, TCloudKind Kind)
    : TBaseOwnCloudThread(Owner, Kind)
{
}

TTreeInfosSyncThread::~TTreeInfosSyncThread()
{
    StopAndWait();
}

TToDoListsSyncThread::TToDoListsSyncThread(TOwnCloudSyncThread &Owner)
    : TTreeInfosSyncThread(Owner, TCloudKind::ToDoLists)
{
}

TNoteTreesSyncThread::TNoteTreesSyncThread(TOwnCloudSyncThread &Owner)
    : TTreeInfosSyncThread(Owner, TCloudKind::NoteTrees)
{
}

void TTreeInfosSyncThread::ExecuteSync()
{
    const bool toDos = FKind == TCloudKind::ToDoLists;
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    std::unique_ptr<TTreeInfoList> list;
    if (toDos)
        list = std::make_unique<TToDoListInfoList>(db.get());
    else
        list = std::make_unique<TNoteTreeInfoList>(db.get());
    // Each profile of its own account keeps its containers there; else the local account's.
    const bool ownAccount = Profile().Params().Value(QStringLiteral("SyncCalendars")) == QLatin1String("1");
    const qint32 account = ownAccount ? ProfileID() : 0;
    const qint32 defaultID = toDos ? EnsureDefaultToDoList(db.get(), account, false)
                                   : EnsureDefaultNoteTree(db.get(), account, false);
    list->LoadAccount(ownAccount ? ProfileID() : 1);
    const bool complete =
        SyncTreeInfos(*this, *db, *list, *FMappings,
                      toDos ? QStringLiteral("ToDoLists.csv") : QStringLiteral("NoteTrees.csv"),
                      toDos ? ToDoListsIDDatabase : NoteTreesIDDatabase);
    if (!complete)
        return;
    qint64 remote = 0;
    if (FMappings->FindID(defaultID, remote, true))
        FDefaultListID = qint32(remote);
    SignalKindDone();
}
