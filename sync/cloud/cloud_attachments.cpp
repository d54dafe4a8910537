#include "sync/cloud/cloud_attachments.h"

#include "sync/cloud/cloud_folder_files.h"

#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/sync_profiles.h"
#include "items/data/attachment_files.h"
#include "sync/dav/webdav/wd_object.h"

#include <QBuffer>

#include <unordered_map>
#include <unordered_set>

namespace {

const QString caColumns[] = {QStringLiteral("ID"), QStringLiteral("idParent"), QStringLiteral("LastChanged"),
                             QStringLiteral("FileName")};

struct TAttachmentKindEntry
{
    TItemType ItemType;
    TCloudKind Kind;
    const char *Name;
};

const TAttachmentKindEntry caKinds[] = {
    {itContact, TCloudKind::Contacts, "ContAttachments"},
    {itContGroup, TCloudKind::Contacts, "ContGroupAttachments"},
    {itNote, TCloudKind::Notes, "NoteAttachments"},
    {itTask, TCloudKind::Events, "TaskAttachments"},
    {itToDo, TCloudKind::ToDos, "ToDoAttachments"},
    {itPassEntry, TCloudKind::PassEntries, "PassAttachments"},
};

const TAttachmentKindEntry *caKindEntry(TItemType itemType)
{
    for (const TAttachmentKindEntry &entry : caKinds)
        if (entry.ItemType == itemType)
            return &entry;
    return nullptr;
}

TCloudKind caCloudKind(TItemType itemType)
{
    const TAttachmentKindEntry *entry = caKindEntry(itemType);
    if (!entry)
        throw ECloudSyncError(
            QStringLiteral("No attachments are synced for item kind %1").arg(int(itemType)));
    return entry->Kind;
}

bool caHoldsPath(const QString &name)
{
    return name.contains(u'/') || name.contains(u'\\');
}

class TWDAttachment : public TIndexRow
{
public:
    qint64 idParent = 0;
    QString FileName;
    // The row's file found in the folder during this run; null when there is none.
    TWDObject *ServerFile = nullptr;
};

// A link to a file: a name with a path and no bytes. It travels as its text only.
bool caIsLink(const TAttachment &attachment)
{
    return attachment.Size() == 0 && caHoldsPath(attachment.FileName());
}

// The name an attachment with bytes takes from the server: a name that is safe in any folder.
QString caNameOfRow(const TWDAttachment &row)
{
    return row.ServerFile ? SafeAttachmentFileName(row.FileName) : row.FileName;
}

class TAttachmentsMerge : public TCloudMergeKind
{
public:
    TAttachmentsMerge(TItemType itemType, const QString &indexFileName, TSyncInfoList &parents,
                      TCloudFolderFiles &files, qint32 idAccount)
        : m_itemType(itemType), m_indexFileName(indexFileName), m_parents(parents), m_files(files),
          m_idAccount(idAccount)
    {
        m_texts = TCloudMergeTexts{
            QStringLiteral("SyncAttachments %1").arg(int(itemType)),
            QStringLiteral("SyncAttachments OK"),
            QStringLiteral("WDAttachments.Count "),
            QStringLiteral("Attachments.Count "),
            QStringLiteral("SyncInfo.Count "),
            QStringLiteral("DeleteAttachment1 "),
            QStringLiteral("DeleteWDAttachment2 "),
            QStringLiteral("CopyAttachment1 "),
            QStringLiteral("DeleteWDAttachment3 "),
            QStringLiteral("CopyAttachment01 "),
            QStringLiteral("CopyAttachment02 "),
            QStringLiteral("CopyAttachment2 "),
            QStringLiteral("CopyAttachment3 "),
            QStringLiteral("CopyAttachment6 "),
            QStringLiteral("CopyAttachment7 "),
            QStringLiteral("CopyAttachment8 "),
            QStringLiteral("DeleteAttachment2 "),
            QStringLiteral("StoreWDAttachments "),
            QStringLiteral("Add0 "),
        };
    }

    const TCloudMergeTexts &Texts() const override { return m_texts; }
    QString FileName() const override { return m_indexFileName; }
    qint32 IDDatabase() const override { return AttachmentsIDDatabase(m_itemType); }
    QStringList Columns() const override { return QStringList(std::begin(caColumns), std::end(caColumns)); }
    QStringList RequiredColumns() const override { return Columns(); }
    // Rows the check dropped still have to leave the index file, and their files the folder.
    bool LeaveWhenEmpty() const override { return !m_rowsDropped; }

    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDAttachment>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->idParent = reader.Int64(QStringLiteral("idParent"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->FileName = reader.Text(QStringLiteral("FileName"));
        row->ServerFile = m_files.Find(QString::number(row->ID));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDAttachment &>(row);
        writer.AddInt(r.ID);
        writer.AddInt(r.idParent);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.FileName);
    }
    bool KeepRow(const TIndexRow &row) override
    {
        const auto &r = static_cast<const TWDAttachment &>(row);
        // A file that has gone leaves a row that names nothing; a link needs no file.
        if (!r.ServerFile && !caHoldsPath(r.FileName)) {
            m_filesGone.insert(r.ID);
            m_rowsDropped = true;
            return false;
        }
        if (m_parents.IndexOfSyncInfo(r.idParent, false) < 0) {
            m_rowsDropped = true;
            log(QStringLiteral("DeleteWDAttachment1 ") + QString::number(r.ID));
            if (r.ServerFile)
                m_files.Delete(*r.ServerFile);
            return false;
        }
        return true;
    }
    void RowRemoved(TIndexRow &row) override
    {
        auto &r = static_cast<TWDAttachment &>(row);
        if (r.ServerFile)
            m_files.Delete(*r.ServerFile);
        r.ServerFile = nullptr;
    }

    void LoadLocal(TDB &db) override
    {
        m_db = &db;
        m_list = std::make_unique<TAttachmentList>(&db, 0);
        LoadAttachmentsOfKind(*m_list, m_itemType, m_idAccount);
        // Attachments of items the kind worker did not sync stay out of the run.
        for (int i = 0; i < m_list->Count(); ++i) {
            TAttachment *attachment = m_list->Get(i);
            if (m_parents.IndexOfSyncInfo(attachment->idParent(), true) >= 0) {
                m_local.Add(attachment->idAttachment(), attachment);
                ++m_count;
            }
        }
    }
    int LocalCount() const override { return m_count; }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return m_local.Get(local).LastChanged(); }
    // Same name under the same parent; names compared as each side would keep them.
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDAttachment &>(row);
        return QString::number(localParent(r.idParent)) + u'\n' + caNameOfRow(r);
    }
    QString SameKey(qint64 local) const override
    {
        const TAttachment &a = m_local.Get(local);
        return QString::number(a.idParent()) + u'\n' +
               (caIsLink(a) ? a.FileName() : SafeAttachmentFileName(a.FileName()));
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDAttachment &>(row);
        TAttachment &a = m_local.Get(local);
        const qint64 parent = localParent(r.idParent);
        if (!parentIsLive(parent))
            throw ECloudSyncError(QStringLiteral("Attachment sync error."));
        a.SetidParent(parent);
        a.SetFileName(caNameOfRow(r));
        // The local change time stays: the row's, rounded to its second, may lie after this run's
        // own mapping and read as a change made here.
        a.SetModified(true);
        if (r.ServerFile) {
            m_downloads.push_back({local, &m_files.Download(*r.ServerFile)});
        } else {
            // A link: only its text comes, and bytes it held before go.
            a.SetData(QByteArray());
        }
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDAttachment &>(row);
        TAttachment &a = m_local.Get(local);
        const int at = m_parents.IndexOfSyncInfo(a.idParent(), true);
        if (at < 0)
            throw ECloudSyncError(QStringLiteral("Attachment sync error."));
        r.idParent = m_parents.Get(at)->idRecord();
        r.FileName = a.FileName();
        if (caIsLink(a)) {
            if (r.ServerFile)
                m_files.Delete(*r.ServerFile);
            r.ServerFile = nullptr;
        } else {
            // An empty file goes up too: a row without file and path would name nothing.
            log(QStringLiteral("UploadBegin ") + QString::number(r.ID));
            r.ServerFile = &m_files.Upload(r.ServerFile, QString::number(r.ID), bytesOf(a));
        }
        r.LastChanged = a.LastChanged();
        return true;
    }
    qint64 CreateLocal(const TIndexRow &) override
    {
        TAttachment *created = m_list->AddNew();
        m_local.Add(created->idAttachment(), created);
        return created->idAttachment();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDAttachment>(); }
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        qint64 id = 0;
        while (id <= 0)
            id = RandomPositiveInt64();
        return id;
    }
    void DeleteLocal(qint64 local) override
    {
        // Its file was lost on the server, not deleted by anyone: the bytes here go up again as a
        // new row.
        const int mapping = Mappings ? Mappings->IndexOfSyncInfo(local, true) : -1;
        if (mapping >= 0 && m_filesGone.count(Mappings->Get(mapping)->idRecord())) {
            log(QStringLiteral("KeepAttachment ") + QString::number(local));
            return;
        }
        m_local.Remove(local);
        DeleteAttachmentItem(*m_list, local, true);
    }
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override
    {
        m_files.Finish(QStringLiteral("Attachment files could not be transferred: "));
        for (const TDownload &download : m_downloads)
            if (m_local.Has(download.Local))
                m_local.Get(download.Local).SetData(download.Stream->data());
        log(QStringLiteral("AttachmentsStore"));
        StoreAttachments(*m_list, true);
    }

    std::function<void(const QString &)> Log;
    // The attachment mappings the merge loads.
    TSyncInfoList *Mappings = nullptr;

private:
    struct TDownload
    {
        qint64 Local;
        QBuffer *Stream;
    };

    void log(const QString &text) const
    {
        if (Log)
            Log(text);
    }
    // The local id of a parent's server id; 0 when the kind worker did not map it.
    qint64 localParent(qint64 remote) const
    {
        const int at = m_parents.IndexOfSyncInfo(remote, false);
        return at < 0 ? 0 : m_parents.Get(at)->idLocalRecord();
    }
    // A mapped parent may have gone to the trash or out of the database here: an attachment
    // stored under it would hang on nothing.
    bool parentIsLive(qint64 parent)
    {
        if (!parent)
            return false;
        const auto known = m_liveParents.find(parent);
        if (known != m_liveParents.end())
            return known->second;
        const bool live = ItemExistsInDB(*m_db, parent) && !ItemIsInTrash(*m_db, parent);
        m_liveParents[parent] = live;
        return live;
    }
    static QByteArray bytesOf(const TAttachment &attachment)
    {
        if (attachment.HasData())
            return attachment.Data();
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        FetchAttachmentData(attachment, buffer);
        return buffer.data();
    }

    const TItemType m_itemType;
    const QString m_indexFileName;
    TSyncInfoList &m_parents;
    TCloudFolderFiles &m_files;
    const qint32 m_idAccount;
    TCloudMergeTexts m_texts;
    TDB *m_db = nullptr;
    std::unordered_map<qint64, bool> m_liveParents;
    std::unique_ptr<TAttachmentList> m_list;
    TLocalItemIndex<TAttachment> m_local;
    int m_count = 0;
    std::vector<TDownload> m_downloads;
    std::unordered_set<qint64> m_filesGone;
    bool m_rowsDropped = false;
};

} // namespace

TAttachmentFiles AttachmentFilesOfKind(TItemType ItemType)
{
    const TAttachmentKindEntry *entry = caKindEntry(ItemType);
    if (!entry)
        return {};
    const QString folder = QString::fromLatin1(entry->Name);
    return {folder + QStringLiteral(".csv"), folder};
}

TAttachmentsSyncThread::TAttachmentsSyncThread(TOwnCloudSyncThread &Run, TItemType ItemType,
                                               TSyncInfoList &ParentMappings, const QString &IndexFileName,
                                               const QString &FolderName, TManualResetEvent &ParentsDone)
    : TBaseOwnCloudThread(Run, caCloudKind(ItemType)), FItemType(ItemType), FParentMappings(ParentMappings),
      FIndexFileName(IndexFileName), FFolderName(FolderName), FParentsDoneEvent(ParentsDone)
{
    Start();
}

TAttachmentsSyncThread::~TAttachmentsSyncThread()
{
    // A kind worker that lets go of this thread before its mappings were ready has none to give.
    FParentsGone.SetEvent();
    if (!Terminated() && StatusText().isEmpty())
        WaitEvent(FDoneEvent);
    StopAndWait();
}

void TAttachmentsSyncThread::ExecuteSync()
{
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TCloudMergeRun run = MergeRun(*db);
    // Events and to-dos of a profile with its own account are those of that account.
    qint32 idAccount = 0;
    if (FItemType == itTask || FItemType == itToDo)
        idAccount =
            Profile().Params().Value(QStringLiteral("SyncCalendars")) == QLatin1String("1") ? ProfileID() : 1;

    TCloudFolderFiles files(run.Files, FFolderName,
                            [this](TWDObject &object, qint64 done, qint64 total, bool &cancel) {
                                TransferProgress(object, done, total, cancel);
                            });
    files.Cancelled = run.Cancelled;
    files.Log = run.Log;
    TAttachmentsMerge kind(FItemType, FIndexFileName, FParentMappings, files, idAccount);
    kind.Log = run.Log;
    kind.Mappings = FMappings.get();
    files.Open();
    if (Cancelled())
        return;

    Log(QStringLiteral("WaitParents"));
    const int ended = WaitAny({&FParentsDoneEvent, &FOwner.StopEvent(), &FParentsGone});
    if (ended != 0 || !FOwner.StatusText().isEmpty() || Cancelled()) {
        Log(QStringLiteral("SyncAttachments no parents"));
        return;
    }
    try {
        RunCloudMerge(kind, run, *FMappings);
    } catch (const TCloudTransfersStopped &) {
        Log(QStringLiteral("SyncAttachments stopped"));
    }
}
