/*
 * Syncs note icons through the shared merge, using an index of ids and change times beside a
 * folder of picture files. The folder is opened before the merge, because reading a row looks up
 * its file. Copies down only queue pictures; StoreLocal finishes the transfers, checks each
 * picture and then stores the icon list. New custom icons are matched by a hash of their picture,
 * and a user without the right to change icons only gets the stored mappings loaded.
 */
#include "sync/cloud/cloud_note_icons.h"

#include "sync/cloud/cloud_folder_files.h"

#include "app/utils/digests.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/note_icons.h"
#include "sync/dav/webdav/wd_object.h"

#include <QBuffer>
#include <QtEndian>

#include <unordered_map>

namespace {

const QString niFolder = QStringLiteral("NoteIcons");

const TCloudMergeTexts &niTexts()
{
    // The strings fill TCloudMergeTexts by position, so their order must follow its fields.
    // EqualKept is left out and stays empty, which keeps those pairings out of the log. The object
    // is static because TMerge holds a reference to it.
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncNoteIcons"),      QStringLiteral("SyncNoteIcons OK"),
        QStringLiteral("WDNoteIcons.Count "), QStringLiteral("NoteIcons.Count "),
        QStringLiteral("SyncInfo.Count "),    QStringLiteral("DeleteNoteIcon1 "),
        QStringLiteral("DeleteWDNoteIcon1 "), QStringLiteral("CopyNoteIcon3 "),
        QStringLiteral("DeleteWDNoteIcon2 "), QStringLiteral("CopyNoteIcon1 "),
        QStringLiteral("CopyNoteIcon2 "),     QStringLiteral("CopyNoteIcon4 "),
        QStringLiteral("CopyNoteIcon5 "),     QStringLiteral("CopyNoteIcon8 "),
        QStringLiteral("CopyNoteIcon9 "),     QStringLiteral("CopyNoteIcon10 "),
        QStringLiteral("DeleteNoteIcon2 "),   QStringLiteral("StoreWDNoteIcons "),
    };
    return texts;
}

bool niIsPicture(const QByteArray &bytes)
{
    // Empty data is turned away before the decoder sees it. Only ENoteIconError means "not a
    // picture"; other exceptions pass to the caller.
    if (bytes.isEmpty())
        return false;
    try {
        return NoteIconPictureWidth(bytes) > 0;
    } catch (const ENoteIconError &) {
        return false;
    }
}

// ID 1200 gives "1200.ico". ReadRow and CopyUp both build the name here, so an uploaded picture is
// found again at the next run.
QString niFileName(qint64 id)
{
    return QString::number(id) + QStringLiteral(".ico");
}

// m_list holds the icons, while m_byID says which of them are still in the run. An icon that
// leaves m_byID is skipped by the merge even if it is still in the list.
class TNoteIconsMerge : public TCloudMergeKind
{
public:
    explicit TNoteIconsMerge(TCloudFolderFiles &files) : m_files(files) {}

    const TCloudMergeTexts &Texts() const override { return niTexts(); }
    QString FileName() const override { return QStringLiteral("NoteIcons.csv"); }
    qint32 IDDatabase() const override { return NoteIconsIDDatabase; }
    QStringList Columns() const override { return {QStringLiteral("ID"), QStringLiteral("LastChanged")}; }
    QStringList RequiredColumns() const override { return Columns(); }

    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDNoteIcon>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        // May be null when the folder has no such file. KeepRow and the copies test for that.
        row->IconFile = m_files.Find(niFileName(row->ID));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        // The order of the values has to match Columns.
        writer.AddInt(row.ID);
        writer.AddDateTime(row.LastChanged);
    }
    // A custom icon is its picture: a row whose file has gone is of no use to anyone.
    bool KeepRow(const TIndexRow &row) override
    {
        // Built-in icons, those below FirstUserNoteIconID, are kept without a file. Refusing a
        // custom row also makes the merge write the index again.
        return row.ID < FirstUserNoteIconID || static_cast<const TWDNoteIcon &>(row).IconFile;
    }
    void RowRemoved(TIndexRow &row) override
    {
        auto &r = static_cast<TWDNoteIcon &>(row);
        if (r.IconFile)
            queueDelete(r);
    }

    void LoadLocal(TDB &db) override
    {
        m_list = std::make_unique<TNoteIconList>(&db);
        m_list->LoadAll();
        for (int i = 0; i < m_list->Count(); ++i)
            m_byID[m_list->Get(i)->idNoteIcon()] = m_list->Get(i);
    }
    int LocalCount() const override { return m_list->Count(); }
    std::vector<qint64> LocalIDs() const override
    {
        // Goes through the list for its order and through m_byID for membership, so deleted and
        // dropped icons are left out.
        std::vector<qint64> ids;
        for (int i = 0; i < m_list->Count(); ++i)
            if (m_byID.count(m_list->Get(i)->idNoteIcon()))
                ids.push_back(m_list->Get(i)->idNoteIcon());
        return ids;
    }
    bool HasLocal(qint64 local) const override { return m_byID.count(local) > 0; }
    TDateTime LocalLastChanged(qint64 local) const override { return icon(local).LastChanged(); }
    // Built-in icons pair by id. A custom row pairs by the hash of its file, which has to be
    // fetched: only done while there is a new custom icon to pair it with.
    QString SameKey(const TIndexRow &row) const override
    {
        // The "#" prefix keeps these keys apart from the "h" keys of custom icons, so a built-in
        // id never matches a hash of the same number.
        if (row.ID < FirstUserNoteIconID)
            return QStringLiteral("#%1").arg(row.ID);
        // No local key is "-", so the row stays unmatched without a download. This relies on the
        // merge having asked for all local keys first, as they raise the counter.
        if (m_newCustom == 0)
            return QStringLiteral("-");
        return QStringLiteral("h%1").arg(NoteIconHash(fileBytes(static_cast<const TWDNoteIcon &>(row))));
    }
    QString SameKey(qint64 local) const override
    {
        const TNoteIcon &i = icon(local);
        if (i.idNoteIcon() < FirstUserNoteIconID)
            return QStringLiteral("#%1").arg(i.idNoteIcon());
        ++m_newCustom;
        // An icon without a usable picture gets "h0", the key an empty file on the server also
        // gets.
        return QStringLiteral("h%1").arg(niIsPicture(i.Icon()) ? NoteIconHash(i.Icon()) : 0);
    }
    // The picture comes when its transfer ends; it is set before the icons are stored.
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDNoteIcon &>(row);
        // Without a file there is nothing to fetch, and the local picture stays as it is.
        if (!r.IconFile)
            return;
        // A file already fetched for its hash is reused. Otherwise the download is queued and only
        // its buffer is remembered, to be read in StoreLocal after Finish.
        const auto fetched = m_fetched.find(r.ID);
        if (fetched != m_fetched.end()) {
            m_pictures.push_back({local, r.IconFile->GetName(), nullptr, fetched->second});
            return;
        }
        m_pictures.push_back({local, r.IconFile->GetName(), &m_files.Download(*r.IconFile), {}});
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDNoteIcon &>(row);
        const TNoteIcon &i = icon(local);
        if (niIsPicture(i.Icon())) {
            log(QStringLiteral("UploadBegin ") + niFileName(r.ID));
            // Passes the row's present file, which may be null, and keeps the returned one so that
            // a later removal acts on the right file.
            r.IconFile = &m_files.Upload(r.IconFile, niFileName(r.ID), i.Icon());
        } else if (r.IconFile) {
            // No picture any more: the row stays, its file goes.
            queueDelete(r);
        }
        r.LastChanged = i.LastChanged();
        // Always reports a change, so every copy up leads to a new index file with the change time
        // just set.
        return true;
    }
    qint64 CreateLocal(const TIndexRow &row) override
    {
        if (row.ID < FirstUserNoteIconID) {
            // An icon with this id can still be in the list after it was dropped from the run. It
            // is taken back into m_byID instead of adding a second one with the same id.
            if (TNoteIcon *existing = m_list->FindIcon(qint32(row.ID))) {
                m_byID[existing->idNoteIcon()] = existing;
                return existing->idNoteIcon();
            }
        }
        TNoteIcon *created = m_list->AddNew();
        // A built-in icon takes the id of its row. A custom one keeps the id it got from AddNew
        // unless another icon in the list has it, and then draws until one is free; it need not
        // equal the row's ID, as the mapping links the two.
        if (row.ID < FirstUserNoteIconID)
            created->SetidNoteIcon(qint32(row.ID));
        else
            while (idTaken(*created))
                created->SetidNoteIcon(RandomIntNotBelow(FirstUserNoteIconID));
        m_byID[created->idNoteIcon()] = created;
        return created->idNoteIcon();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDNoteIcon>(); }
    qint64 NewRemoteID(qint64 local, bool &fixed) override
    {
        // Built-in icons have the same id on both sides, so it is reported as fixed and the merge
        // does not draw again. Custom icons get a random id that the merge checks against the
        // file.
        fixed = local < FirstUserNoteIconID;
        return fixed ? local : RandomIntNotBelow(FirstUserNoteIconID);
    }
    void DeleteLocal(qint64 local) override
    {
        // Leaves the look-up first, so m_byID never points at a deleted icon. StoreLocal then
        // skips any picture still waiting for it.
        m_byID.erase(local);
        m_list->DeleteIcon(qint32(local), true);
    }
    void DropLocal(qint64 local) override { m_byID.erase(local); }
    void StoreLocal() override
    {
        // Has to come before the loop, which reads the download buffers. It also comes before the
        // merge writes the index file that lists the uploaded icons.
        m_files.Finish(QStringLiteral("Note icon files could not be transferred: "));
        for (const TPicture &picture : m_pictures) {
            const auto found = m_byID.find(picture.Local);
            if (found == m_byID.end())
                continue;
            const QByteArray bytes = picture.Stream ? picture.Stream->data() : picture.Bytes;
            // What anyone with the account put there: only a picture is taken, or the icon
            // could no longer be loaded here.
            if (niIsPicture(bytes))
                found->second->SetIcon(bytes);
            else
                log(QStringLiteral("NoPicture ") + picture.Name);
        }
        log(QStringLiteral("NoteIconsStore"));
        // Runs after the pictures are set, so they are stored together with the icons and within
        // the merge's transaction.
        m_list->Store(true);
    }

    std::function<void(const QString &)> Log;

private:
    // A picture waiting for StoreLocal. Its data is in Stream when a download was queued, or in
    // Bytes, with Stream null, when the file was already fetched for its hash.
    struct TPicture
    {
        qint64 Local;
        QString Name;
        QBuffer *Stream;
        QByteArray Bytes;
    };

    void log(const QString &text) const
    {
        if (Log)
            Log(text);
    }
    TNoteIcon &icon(qint64 local) const { return *m_byID.at(local); }
    bool idTaken(const TNoteIcon &created) const
    {
        // Skips the created icon by address, since it is already in the list and would otherwise
        // clash with itself.
        for (int i = 0; i < m_list->Count(); ++i)
            if (m_list->Get(i) != &created && m_list->Get(i)->idNoteIcon() == created.idNoteIcon())
                return true;
        return false;
    }
    // The bytes of a row's file, fetched once and kept for its copy.
    QByteArray fileBytes(const TWDNoteIcon &row) const
    {
        // An empty result hashes to 0.
        if (!row.IconFile)
            return QByteArray();
        const auto fetched = m_fetched.find(row.ID);
        if (fetched != m_fetched.end())
            return fetched->second;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // Downloads directly instead of through the queue, because the key is needed before the
        // merge can go on.
        m_files.Client().Download(*row.IconFile, &buffer, QVariant(), true);
        return m_fetched[row.ID] = buffer.data();
    }
    void queueDelete(TWDNoteIcon &row)
    {
        // Needs a row with a file. Clearing the pointer keeps a later upload or removal from using
        // the deleted file.
        m_files.Delete(*row.IconFile);
        row.IconFile = nullptr;
    }

    TCloudFolderFiles &m_files;
    std::unique_ptr<TNoteIconList> m_list;
    std::unordered_map<qint64, TNoteIcon *> m_byID;
    // Mutable because both SameKey overloads are const: the local one counts new custom icons, the
    // row one reads the count.
    mutable int m_newCustom = 0;
    mutable std::unordered_map<qint64, QByteArray> m_fetched;
    std::vector<TPicture> m_pictures;
};

} // namespace

qint32 NoteIconHash(const QByteArray &Picture)
{
    // Empty data gets 0 instead of the digest of empty input.
    if (Picture.isEmpty())
        return 0;
    const QByteArray digest = MD5Digest(Picture.constData(), int(Picture.size()));
    // Takes the first four digest bytes as a signed little-endian number, so every platform gets
    // the same value. A digest starting 01 00 00 00 gives 1, and one starting ff ff ff ff gives
    // -1.
    return qFromLittleEndian<qint32>(digest.constData());
}

TNoteIconsSyncThread::TNoteIconsSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::NoteIcons)
{
}

TNoteIconsSyncThread::~TNoteIconsSyncThread()
{
    // Waits here, while this class's part of the object still exists, because the thread may still
    // be running ExecuteSync.
    StopAndWait();
}

void TNoteIconsSyncThread::ExecuteSync()
{
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    // Without the right to change note icons nothing is changed on either side: the pairs stored
    // before still translate the icons of notes and passwords.
    if (NoteIconsReadOnly) {
        Log(QStringLiteral("SyncNoteIcons read-only"));
        FMappings->Load(ProfileID(), NoteIconsIDDatabase);
        // Signalled here as well, since the merge that would otherwise do it through LocalDone
        // does not run.
        SignalKindDone();
        return;
    }
    TCloudMergeRun run = MergeRun(*db);
    // Called by the merge right after its commit, before the index file is written.
    run.LocalDone = [this] { SignalKindDone(); };
    TCloudFolderFiles files(run.Files, niFolder,
                            [this](TWDObject &object, qint64 done, qint64 total, bool &cancel) {
                                TransferProgress(object, done, total, cancel);
                            });
    files.Cancelled = run.Cancelled;
    files.Log = run.Log;
    TNoteIconsMerge kind(files);
    kind.Log = run.Log;
    // Must come before the merge, since ReadRow looks for each row's file in the opened folder.
    files.Open();
    if (Cancelled())
        return;
    try {
        // A stop during transfers arrives as an exception and ends the run with a log line. Other
        // failures pass on to the caller.
        RunCloudMerge(kind, run, *FMappings);
    } catch (const TCloudTransfersStopped &) {
        Log(QStringLiteral("SyncNoteIcons stopped"));
    }
}
