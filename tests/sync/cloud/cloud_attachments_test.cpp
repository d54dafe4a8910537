// Cloud runs of note attachments between two fresh databases through the self-hosted server of
// tests/servers/dav_peers.py --cloud. A small worker stands in for the notes worker: it maps the
// notes the test names to their server ids, starts the attachments thread as the notes worker
// does and lets it merge once the notes are done. The index file is read back by Python's csv
// module and the attachment files straight from the server's folder.

#include "tests/sync/cloud/cloud_run_fixture.h"

#include "sync/cloud/cloud_attachments.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/notes.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <vector>

namespace {

// Path of the index below the server's folder. serverRows reads it and putRows writes it, while
// the attachment files lie beside it in NoteAttachments, named by row ID.
const QString catIndex = QStringLiteral("NoteAttachments.csv");

// Server id of a note -> local note id, for the next run's stand-in.
std::map<qint64, qint64> catNotePairs;
// The stand-in fails after starting the attachments thread, before its notes are done.
bool catNotesFail = false;

// Does just as much of a notes worker's job as the attachments depend on: a filled mapping list,
// an event that says the notes are done, and the signal that its kind is done. What it maps and
// whether it fails come from the two variables above, because the run builds the worker itself and
// a test has no other way to reach it.
class TStandInNotesThread : public TBaseOwnCloudThread
{
public:
    explicit TStandInNotesThread(TOwnCloudSyncThread &Run) : TBaseOwnCloudThread(Run, TCloudKind::Notes) {}
    // The thread has to end here. Once this destructor is over m_notesDone is destroyed and
    // ExecuteSync is no longer this class's, so waiting in the base class would be too late.
    ~TStandInNotesThread() override { StopAndWait(); }

protected:
    void ExecuteSync() override
    {
        std::unique_ptr<TDB> db = OpenConnection();
        FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
        // The pairs go in before the attachments thread is constructed, since that thread is given
        // this same list to find the parents in. The server id comes first, the local id second.
        for (const auto &[remote, local] : catNotePairs)
            FMappings->Add(remote, local, 0, QString(), QString());
        const TAttachmentFiles files = AttachmentFilesOfKind(itNote);
        TAttachmentsSyncThread attachments(FOwner, itNote, *FMappings, files.IndexFileName, files.FolderName,
                                           m_notesDone);
        // Throwing here unwinds the attachments object while m_notesDone is still unset, which is
        // the case NotesThatFailLeaveTheAttachmentsUntouched needs.
        if (catNotesFail)
            throw ECloudSyncError(QStringLiteral("Notes could not be merged."));
        m_notesDone.SetEvent();
        SignalKindDone();
    }

private:
    // A member, so that it outlives the attachments thread, a local of ExecuteSync that is handed
    // this event.
    TManualResetEvent m_notesDone;
};

// One row of the index file. putRows writes all four fields; serverRows leaves LastChanged at 0,
// so a test can't compare times through it.
struct TAttRow
{
    qint64 ID = 0;
    qint64 idParent = 0;
    TDateTime LastChanged = 0;
    QString FileName;
};

// One local attachment as a reader of the database sees it.
struct TAttLocal
{
    qint64 idParent;
    QString FileName;
    QByteArray Bytes;
    qint32 Size;
    TDateTime LastChanged;
    // LastChanged is left out, so expected values may carry 0 there and the comparisons of settled
    // states say nothing about times. Size is compared apart from Bytes because it is a stored
    // value of its own and could disagree with the data.
    bool operator==(const TAttLocal &other) const
    {
        return idParent == other.idParent && FileName == other.FileName && Bytes == other.Bytes &&
               Size == other.Size;
    }
};

// GoogleTest finds this by its name and the argument's type and uses it in failure messages. Only
// the first 40 bytes are shown, to keep binary attachments readable.
void PrintTo(const TAttLocal &local, std::ostream *out)
{
    *out << "{parent " << local.idParent << ", \"" << local.FileName.toStdString() << "\", "
         << local.Bytes.size() << " bytes \"" << local.Bytes.left(40).toStdString() << "\", size "
         << local.Size << "}";
}

class CloudAttachments : public CloudRunFixture
{
protected:
    void SetUp() override
    {
        CloudRunFixture::SetUp();
        SetCloudStandInWorker(TCloudKind::Notes,
                              [](TOwnCloudSyncThread &run) -> std::unique_ptr<TBaseOwnCloudThread> {
                                  return std::make_unique<TStandInNotesThread>(run);
                              });
    }
    void TearDown() override
    {
        SetCloudStandInWorker(TCloudKind::Notes, {});
        // These variables outlive the fixture object. Left set, a failure flag or a pairing would
        // carry over into the next test of the same process.
        catNotePairs.clear();
        catNotesFail = false;
        CloudRunFixture::TearDown();
    }

    static qint32 notesProfile(TDB &db) { return addProfile(db, stOwnCloud, sd2Way, true, true, {itNote}); }
    // Runs the profile with the notes paired as given; the failure text, and what the run's
    // transfers carried.
    static QString runWith(TDB &db, qint32 profile, const std::map<qint64, qint64> &pairs,
                           qint64 *carried = nullptr)
    {
        // Has to be set before Start, as the worker reads the pairs on its own thread without a
        // lock. Nothing writes them again until the thread has finished.
        catNotePairs = pairs;
        std::unique_ptr<TBaseSynchrThread> thread = NewCloudSyncThread(profile, db, false);
        thread->Start();
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // After a timeout of 60 seconds the test is marked failed but goes on to the lines below.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }, 60000));
        if (carried)
            *carried = static_cast<TOwnCloudSyncThread &>(*thread).ProgressDone();
        // An empty text means that the run succeeded, which is why the tests compare it with
        // QString().
        return thread->StatusText();
    }

    static qint64 addNote(TDB &db, const QString &title)
    {
        TNoteList list(&db);
        TNote *note = list.AddNew();
        note->SetTitle(title);
        list.Store(false);
        return note->idItem();
    }
    // A file (bytes, empty ones too) or, without bytes, a link to a file.
    static qint64 addAttachment(TDB &db, qint64 parent, const QString &name, const QByteArray *bytes,
                                TDateTime lastChanged = 0)
    {
        TAttachmentList list(&db, parent);
        TAttachment *attachment = list.AddNew();
        attachment->SetFileName(name);
        if (bytes)
            attachment->SetData(*bytes);
        // 0 means that the caller doesn't care about the time, and the attachment keeps the one it
        // has.
        if (lastChanged)
            attachment->SetLastChanged(lastChanged);
        StoreAttachment(*attachment, false);
        return attachment->idAttachment();
    }
    // Every note attachment by file name.
    static std::map<QString, TAttLocal> locals(TDB &db)
    {
        TAttachmentList list(&db, 0);
        LoadAttachmentsOfKind(list, itNote, 0);
        std::map<QString, TAttLocal> found;
        for (int i = 0; i < list.Count(); ++i) {
            TAttachment &a = *list.Get(i);
            // The data is fetched into a buffer of its own and not taken from the list, so Bytes
            // shows what the database gives back for this attachment.
            QBuffer bytes;
            bytes.open(QIODevice::ReadWrite);
            FetchAttachmentData(a, bytes);
            // The map is keyed by name and would silently swallow a doubled attachment, so the
            // name is checked before the entry is written.
            EXPECT_EQ(found.count(a.FileName()), 0u)
                << "one attachment per name: " << a.FileName().toStdString();
            found[a.FileName()] = {a.idParent(), a.FileName(), bytes.data(), a.Size(), a.LastChanged()};
        }
        return found;
    }
    static int attachmentMappings(TDB &db, qint32 profile)
    {
        TSyncInfoList list(&db, stOwnCloud);
        // Attachment mappings are kept under an id database of their own, so the notes' pairs
        // don't count here.
        list.Load(profile, AttachmentsIDDatabase(itNote));
        return list.Count();
    }

    // The index file's rows by file name, as Python's csv module reads them.
    static std::map<QString, TAttRow> serverRows()
    {
        // A second CSV implementation reads the file, so a mistake shared by the program's own
        // writer and reader can't hide. 'utf-8-sig' drops a byte order mark if there is one,
        // newline='' keeps line breaks inside quoted fields, and zipping with the header finds
        // fields by column name, whatever their order.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv,io,json,sys\n"
                                     "t=open(sys.argv[1],'rb').read().decode('utf-8-sig')\n"
                                     "r=list(csv.reader(io.StringIO(t,newline=''),delimiter=';'))\n"
                                     "h=r[0]\n"
                                     "print(json.dumps([dict(zip(h,x)) for x in r[1:] if x]))\n"),
                      serverPath(stOwnCloud, catIndex)});
        EXPECT_TRUE(python.waitForFinished(30000));
        // If the index is missing or Python fails, the output is no JSON and the result is an
        // empty map. A test that expects no rows must therefore check separately that the file
        // exists.
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        std::map<QString, TAttRow> found;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            TAttRow r;
            // The csv module yields text only, so numbers are parsed from strings. An absent or
            // unreadable ID becomes 0 and is caught by the check below.
            r.ID = row.value(QStringLiteral("ID")).toString().toLongLong();
            r.idParent = row.value(QStringLiteral("idParent")).toString().toLongLong();
            r.FileName = row.value(QStringLiteral("FileName")).toString();
            EXPECT_GT(r.ID, 0) << r.FileName.toStdString();
            EXPECT_EQ(found.count(r.FileName), 0u) << r.FileName.toStdString();
            found[r.FileName] = r;
        }
        return found;
    }
    static QString filePath(qint64 id)
    {
        return serverPath(stOwnCloud, QStringLiteral("NoteAttachments/%1").arg(id));
    }
    static void putFile(const QString &name, const QByteArray &bytes)
    {
        putServerFile(stOwnCloud, name, bytes);
    }
    static void putRows(const std::vector<TAttRow> &rows,
                        const QStringList &columns = {QStringLiteral("ID"), QStringLiteral("idParent"),
                                                      QStringLiteral("LastChanged"),
                                                      QStringLiteral("FileName")})
    {
        // The values below are written in a fixed order, so the columns passed in must keep the
        // order ID, idParent, LastChanged, FileName. Only idParent may be left out.
        TIndexFileWriter writer(columns);
        for (const TAttRow &r : rows) {
            writer.AddInt(r.ID);
            // Without this the parent's number would land under the heading LastChanged and shift
            // the rest of the row.
            if (columns.contains(QStringLiteral("idParent")))
                writer.AddInt(r.idParent);
            writer.AddDateTime(r.LastChanged);
            writer.AddText(r.FileName);
            writer.EndRow();
        }
        putFile(catIndex, writer.Bytes());
    }
    // Counts occurrences in all logs since the last clearLogs, not lines. A short text also
    // matches longer ones that contain it.
    int logCount(const QString &text) const { return int(logs().count(text)); }
    void clearLogs()
    {
        for (const QString &name : QDir(logFolder.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(logFolder.path()).filePath(name)));
    }
};

// 7 and 256 share no factor, so each run of 256 bytes holds every byte value once: 0, 7, 14 up to
// 252, then 3, 10 and so on. Zero bytes, line ends and invalid UTF-8 are all among them, and any
// treatment as text would show.
QByteArray catBinaryBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(char((i * 7) & 0xFF));
    return bytes;
}

// Goes from A to the server, from there to B, then back with a file added in B, and ends with a
// repeat on each side. The repeat only means something because both sides have taken in every
// change by then.
TEST_F(CloudAttachments, NoteAttachmentsTravelBothWaysAndARepeatMovesNothing)
{
    const qint32 pa = notesProfile(*a), pb = notesProfile(*b);
    const qint64 n1 = addNote(*a, QStringLiteral("Reports")), n2 = addNote(*a, QStringLiteral("Plans"));
    const qint64 unsynced = addNote(*a, QStringLiteral("Not synced"));
    const QByteArray report = catBinaryBytes(), empty;
    // The name holds the index's own delimiter and quote character, so it comes back whole only if
    // the writer quotes the field and doubles the quotes.
    const QString link = QStringLiteral("/home/ann/Plans/plan;\"2027\".odt");
    addAttachment(*a, n1, QStringLiteral("report.bin"), &report);
    addAttachment(*a, n1, QStringLiteral("empty.txt"), &empty);
    addAttachment(*a, n2, link, nullptr);
    const QByteArray secret("kept at home");
    addAttachment(*a, unsynced, QStringLiteral("private.txt"), &secret);
    qint64 carried = 0;
    // The note "Not synced" is left out of the pairs, so its attachment has no server id to use as
    // a parent.
    ASSERT_EQ(runWith(*a, pa, {{7001, n1}, {7002, n2}}, &carried), QString());
    EXPECT_GE(carried, 2) << "both files went up through the counted transfers";

    auto rows = serverRows();
    ASSERT_EQ(rows.size(), 3u) << "an attachment of a note that is not synced stays here";
    EXPECT_EQ(rows.at(QStringLiteral("report.bin")).idParent, 7001);
    EXPECT_EQ(rows.at(QStringLiteral("empty.txt")).idParent, 7001);
    EXPECT_EQ(rows.at(link).idParent, 7002);
    EXPECT_EQ(serverBytes(stOwnCloud,
                          QStringLiteral("NoteAttachments/%1").arg(rows.at(QStringLiteral("report.bin")).ID)),
              report);
    QFileInfo emptyFile(filePath(rows.at(QStringLiteral("empty.txt")).ID));
    EXPECT_TRUE(emptyFile.exists()) << "an empty file has a file, or its row would name nothing";
    EXPECT_EQ(emptyFile.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(filePath(rows.at(link).ID))) << "a link has no file";
    EXPECT_EQ(attachmentMappings(*a, pa), 3);

    // B's notes have ids of their own. The two computers agree only on the server ids 7001 and
    // 7002, so an attachment under 7001 must come out under m1 here and under n1 in A.
    const qint64 m1 = addNote(*b, QStringLiteral("Reports")), m2 = addNote(*b, QStringLiteral("Plans"));
    const std::map<qint64, qint64> pairsB{{7001, m1}, {7002, m2}};
    ASSERT_EQ(runWith(*b, pb, pairsB), QString());
    std::vector<TAttLocal> inB;
    for (const auto &[name, local] : locals(*b))
        inB.push_back(local);
    // The order is that of the map's keys: "/" sorts before "e" and "e" before "r". The zeros in
    // the last place aren't compared.
    EXPECT_EQ(inB, (std::vector<TAttLocal>{
                       {m2, link, QByteArray(), 0, 0},
                       {m1, QStringLiteral("empty.txt"), empty, 0, 0},
                       {m1, QStringLiteral("report.bin"), report, qint32(report.size()), 0},
                   }));

    // What B adds reaches A.
    const QByteArray fromB("written on the second computer\r\n");
    addAttachment(*b, m2, QStringLiteral("from-b.txt"), &fromB);
    ASSERT_EQ(runWith(*b, pb, pairsB), QString());
    rows = serverRows();
    ASSERT_EQ(rows.count(QStringLiteral("from-b.txt")), 1u);
    EXPECT_EQ(rows.at(QStringLiteral("from-b.txt")).idParent, 7002);
    EXPECT_EQ(serverBytes(stOwnCloud,
                          QStringLiteral("NoteAttachments/%1").arg(rows.at(QStringLiteral("from-b.txt")).ID)),
              fromB);
    ASSERT_EQ(runWith(*a, pa, {{7001, n1}, {7002, n2}}), QString());
    const auto inA = locals(*a);
    ASSERT_EQ(inA.count(QStringLiteral("from-b.txt")), 1u);
    EXPECT_EQ(inA.at(QStringLiteral("from-b.txt")).idParent, n2);
    EXPECT_EQ(inA.at(QStringLiteral("from-b.txt")).Bytes, fromB);
    // The three synced attachments, from-b.txt and private.txt, which never left this database.
    EXPECT_EQ(inA.size(), 5u);

    // Nothing changed: a repeat on either side moves no file and writes no index.
    const QByteArray index = serverBytes(stOwnCloud, catIndex);
    const auto settledA = locals(*a), settledB = locals(*b);
    for (TDB *db : {a.get(), b.get()}) {
        // Old lines have to go first, or the uploads of the earlier runs would be counted as this
        // one's.
        clearLogs();
        const bool isA = db == a.get();
        ASSERT_EQ(runWith(*db, isA ? pa : pb, isA ? std::map<qint64, qint64>{{7001, n1}, {7002, n2}} : pairsB,
                          &carried),
                  QString());
        EXPECT_EQ(carried, 0) << (isA ? "A" : "B");
        EXPECT_EQ(logCount(QStringLiteral("SyncAttachments OK")), 1) << "the repeat ran to its end";
        // "CopyAttachment" has no blank after it on purpose: it matches both CopyAttachment01, a
        // copy up, and CopyAttachment02, a copy down.
        for (const char *copy : {"UploadBegin ", "DownloadBegin ", "StoreWDAttachments ", "CopyAttachment"})
            EXPECT_EQ(logCount(QString::fromLatin1(copy)), 0) << copy;
    }
    EXPECT_EQ(serverBytes(stOwnCloud, catIndex), index);
    EXPECT_EQ(locals(*a), settledA);
    EXPECT_EQ(locals(*b), settledB);
}

// What a first run makes of rows another computer (or anyone with the account) wrote.
TEST_F(CloudAttachments, RowsFromTheServerAreTakenByTheirRules)
{
    const qint32 profile = notesProfile(*b);
    const qint64 note = addNote(*b, QStringLiteral("Inbox"));
    const TDateTime old = qrvl::EncodeDate(2026, 5, 1);
    // Note 8001 is paired in this run and 8999 is not. Rows 503 and 504 both lack a server file;
    // the bare name counts as a lost file and is dropped, while the one with a path is kept as a
    // link. Rows 501 and 502 have files, so their paths are cut to the last segment, and in 502
    // the control character turns into "_".
    const struct
    {
        const char *name;
        TAttRow row;
        const char *file;      // the server file's bytes; null: no file
        const char *localName; // the local attachment it becomes; null: none
        bool rowStays;
        bool fileStays;
    } cases[] = {
        {"a name that climbs out keeps its last segment",
         {501, 8001, old, QStringLiteral("../../x")},
         "climber",
         "x",
         true,
         true},
        {"separators of either kind and control characters go",
         {502, 8001, old, QStringLiteral("C:\\Users\\..\\evil\x01name.txt")},
         "evil",
         "evil_name.txt",
         true,
         true},
        {"a row whose file has gone names nothing",
         {503, 8001, old, QStringLiteral("gone.txt")},
         nullptr,
         nullptr,
         false,
         false},
        {"a link stays the text it is",
         {504, 8001, old, QStringLiteral("../shared/../budget.ods")},
         nullptr,
         "../shared/../budget.ods",
         true,
         false},
        {"a row of a note not synced here goes with its file",
         {505, 8999, old, QStringLiteral("orphan.txt")},
         "orphan",
         nullptr,
         false,
         false},
    };
    std::vector<TAttRow> rows;
    for (const auto &c : cases) {
        rows.push_back(c.row);
        if (c.file)
            putFile(QStringLiteral("NoteAttachments/%1").arg(c.row.ID), QByteArray(c.file));
    }
    putRows(rows);
    ASSERT_EQ(runWith(*b, profile, {{8001, note}}), QString());

    std::map<qint64, TAttRow> after;
    // Keyed again by ID, since the names are what this test is about and the row must be found
    // whatever has become of its name.
    for (const auto &[name, row] : serverRows())
        after[row.ID] = row;
    const auto local = locals(*b);
    size_t expectedLocal = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(after.count(c.row.ID), c.rowStays ? 1u : 0u);
        if (c.rowStays) {
            // Cleaning applies to the local name only: row 501 still reads "../../x" on the server
            // although the attachment here is called "x".
            EXPECT_EQ(after[c.row.ID].FileName, c.row.FileName) << "the row keeps the name it had";
        }
        // For 503 and 504 there was no file to begin with, so this checks that the run didn't
        // create one. For 505 it checks that the file was removed.
        EXPECT_EQ(QFileInfo::exists(filePath(c.row.ID)), c.fileStays);
        if (!c.localName)
            continue;
        ++expectedLocal;
        ASSERT_EQ(local.count(QString::fromUtf8(c.localName)), 1u);
        const TAttLocal &l = local.at(QString::fromUtf8(c.localName));
        EXPECT_EQ(l.idParent, note);
        EXPECT_EQ(l.Bytes, c.file ? QByteArray(c.file) : QByteArray());
    }
    // Three of the five cases leave an attachment here: 501, 502 and 504. Anything more would be
    // one that no case accounts for.
    EXPECT_EQ(local.size(), expectedLocal);

    // Saved into a folder, the climber lands inside it.
    QTemporaryDir disk;
    // Two levels deep, so that the original name "../../x" would end at the top of the temporary
    // folder, where the checks below can see it, and not outside of it.
    ASSERT_TRUE(QDir(disk.path()).mkpath(QStringLiteral("store/inner")));
    TAttachmentList list(b.get(), note);
    LoadAttachments(list, false);
    const int at = list.IndexOfItem(QStringLiteral("x"));
    ASSERT_GE(at, 0);
    StoreAttachmentToFile(*list.Get(at), disk.filePath(QStringLiteral("store/inner/")));
    QFile saved(disk.filePath(QStringLiteral("store/inner/x")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("climber"));
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(QStringLiteral("store/x"))));
}

// With nothing to merge here, the rows the check drops still leave the server.
TEST_F(CloudAttachments, DroppedRowsLeaveTheServerWhenNothingIsHere)
{
    const qint32 profile = notesProfile(*b);
    const qint64 note = addNote(*b, QStringLiteral("Empty"));
    const TDateTime old = qrvl::EncodeDate(2026, 5, 1);
    // One row for each reason to drop: 901 belongs to a note that isn't paired, and 902 belongs to
    // the paired note 8601 but has no file.
    putRows({{901, 8999, old, QStringLiteral("orphan.txt")}, {902, 8601, old, QStringLiteral("gone.txt")}});
    putFile(QStringLiteral("NoteAttachments/901"), "orphan");
    ASSERT_EQ(runWith(*b, profile, {{8601, note}}), QString());
    // Checked before the rows, because serverRows is empty for a missing index too. The index must
    // still be there, with its rows gone.
    EXPECT_TRUE(QFileInfo::exists(serverPath(stOwnCloud, catIndex)));
    EXPECT_TRUE(serverRows().empty());
    EXPECT_FALSE(QFileInfo::exists(filePath(901)));
    EXPECT_TRUE(locals(*b).empty());
}

// A note mapped on this computer that is no longer here: nothing of the run is kept.
TEST_F(CloudAttachments, AMissingParentFailsTheRunAndKeepsNothing)
{
    const qint32 profile = notesProfile(*b);
    const qint64 kept = addNote(*b, QStringLiteral("Kept"));
    const qint64 gone = addNote(*b, QStringLiteral("Gone"));
    // The note is deleted but stays in the pairs given to the run, so row 602 leads to a local id
    // with no item behind it.
    HardDeleteItems(*b, QString::number(gone), itNote, false);
    ASSERT_FALSE(ItemExistsInDB(*b, gone));
    const TDateTime old = qrvl::EncodeDate(2026, 5, 1);
    putRows({{601, 8101, old, QStringLiteral("fine.txt")}, {602, 8102, old, QStringLiteral("lost.txt")}});
    putFile(QStringLiteral("NoteAttachments/601"), "fine");
    putFile(QStringLiteral("NoteAttachments/602"), "lost");
    const QByteArray index = serverBytes(stOwnCloud, catIndex);

    EXPECT_EQ(runWith(*b, profile, {{8101, kept}, {8102, gone}}).toStdString(), "Attachment sync error.");
    // fine.txt has a good parent and a file, and would be taken on its own. It must be absent as
    // well, since the run keeps all or nothing.
    EXPECT_TRUE(locals(*b).empty());
    // Counts the table directly, as a row whose note is gone might not turn up in a list loaded by
    // the kind of its parent.
    EXPECT_EQ(b->ReadFieldAsInteger(QStringLiteral("select count(*) from Attachments")), 0)
        << "no row under no note";
    EXPECT_EQ(attachmentMappings(*b, profile), 0);
    EXPECT_EQ(serverBytes(stOwnCloud, catIndex), index);
    EXPECT_EQ(logCount(QStringLiteral("Sync OK")), 0);
}

// The same attachment on both sides, first met: copied only when the two changes lie more than
// five seconds apart, and then from the newer side.
TEST_F(CloudAttachments, AFirstPairingCopiesOnlyBeyondFiveSeconds)
{
    // Noon of that day. Times are counted in days, which is why the offsets in seconds are divided
    // by 86400.0 further down.
    const TDateTime serverTime = qrvl::EncodeDate(2026, 6, 1) + 0.5;
    // With a gap of four seconds the two are only paired ("Add0"), and each side keeps its own
    // bytes even though they differ. With ten seconds the newer side's bytes end up on both.
    const struct
    {
        const char *name;
        int localLaterBy; // seconds
        const char *logged;
        const char *serverAfter;
        const char *localAfter;
        bool rowFirst; // the log names the row's id first (a copy down)
    } cases[] = {
        {"four seconds later here", 4, "Add0 ", "server", "local", false},
        {"four seconds earlier here", -4, "Add0 ", "server", "local", false},
        {"ten seconds later here goes up", 10, "CopyAttachment01 ", "local", "local", false},
        {"ten seconds earlier here comes down", -10, "CopyAttachment02 ", "server", "server", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case must be a first meeting, so it gets fresh databases and an empty server.
        // SetUp comes last, which leaves the fixture in the state that the framework's own
        // TearDown expects.
        TearDown();
        SetUp();
        clearLogs();
        const qint32 profile = notesProfile(*a);
        const qint64 note = addNote(*a, QStringLiteral("Both"));
        putRows({{701, 8201, serverTime, QStringLiteral("same.txt")}});
        putFile(QStringLiteral("NoteAttachments/701"), "server");
        const QByteArray here("local");
        const qint64 local0 =
            addAttachment(*a, note, QStringLiteral("same.txt"), &here, serverTime + c.localLaterBy / 86400.0);
        ASSERT_EQ(runWith(*a, profile, {{8201, note}}), QString());
        // Two blanks part the ids. For local id 5 a copy down logs "701  5", and the other
        // outcomes log "5  701".
        const QString ids =
            c.rowFirst ? QStringLiteral("701  %1").arg(local0) : QStringLiteral("%1  701").arg(local0);
        EXPECT_EQ(logCount(QString::fromLatin1(c.logged) + ids), 1);
        EXPECT_EQ(serverBytes(stOwnCloud, QStringLiteral("NoteAttachments/701")), QByteArray(c.serverAfter));
        const auto local = locals(*a);
        ASSERT_EQ(local.size(), 1u) << "paired, not doubled";
        EXPECT_EQ(local.at(QStringLiteral("same.txt")).Bytes, QByteArray(c.localAfter));
        EXPECT_EQ(attachmentMappings(*a, profile), 1);
    }
}

// A file lost from the server's folder (its row still there) is damage, not a deletion: the
// attachment here is kept and its bytes go up again.
TEST_F(CloudAttachments, AFileLostOnTheServerGoesUpAgainFromHere)
{
    const qint32 profile = notesProfile(*a);
    const qint64 note = addNote(*a, QStringLiteral("Kept"));
    const QByteArray bytes("the only copy");
    const qint64 id = addAttachment(*a, note, QStringLiteral("only.txt"), &bytes);
    ASSERT_EQ(runWith(*a, profile, {{8401, note}}), QString());
    // Taken from the index, as the server file is named by this id and not by the attachment's
    // name.
    const qint64 first = serverRows().at(QStringLiteral("only.txt")).ID;
    ASSERT_TRUE(QFile::remove(filePath(first)));

    ASSERT_EQ(runWith(*a, profile, {{8401, note}}), QString());
    const auto local = locals(*a);
    ASSERT_EQ(local.count(QStringLiteral("only.txt")), 1u);
    EXPECT_EQ(local.at(QStringLiteral("only.txt")).Bytes, bytes);
    const auto rows = serverRows();
    // Exactly one row may remain. Its ID is read afresh and not compared with the first, so the
    // bytes may go up under either the old or a new id.
    ASSERT_EQ(rows.size(), 1u);
    const TAttRow &row = rows.at(QStringLiteral("only.txt"));
    EXPECT_EQ(row.idParent, 8401);
    EXPECT_EQ(serverBytes(stOwnCloud, QStringLiteral("NoteAttachments/%1").arg(row.ID)), bytes);
    TSyncInfoList mappings(a.get(), stOwnCloud);
    mappings.Load(profile, AttachmentsIDDatabase(itNote));
    ASSERT_EQ(mappings.Count(), 1);
    // The same local id as before shows that the attachment was kept, not deleted and made anew.
    // The mapping must also point to the row that now holds the bytes.
    EXPECT_EQ(mappings.Get(0)->idLocalRecord(), id);
    EXPECT_EQ(mappings.Get(0)->idRecord(), row.ID);
}

// The note is paired and the file exists, so the missing column is the only thing wrong. A parent
// can't be made up for such rows, and the run has to stop before it stores anything.
TEST_F(CloudAttachments, AnIndexFileWithoutItsParentsFailsTheRun)
{
    const qint32 profile = notesProfile(*b);
    const qint64 note = addNote(*b, QStringLiteral("Inbox"));
    putRows({{801, 0, qrvl::EncodeDate(2026, 5, 1), QStringLiteral("unread.txt")}},
            {QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("FileName")});
    putFile(QStringLiteral("NoteAttachments/801"), "unread");
    const QString failure = runWith(*b, profile, {{8301, note}});
    // The failure text must name the missing column. The rest of its wording is left open.
    EXPECT_TRUE(failure.contains(QStringLiteral("idParent"))) << failure.toStdString();
    EXPECT_TRUE(locals(*b).empty());
    EXPECT_EQ(attachmentMappings(*b, profile), 0);
}

// The notes worker failing before its notes are done lets the attachments thread go at once:
// the run ends with the notes' failure and nothing of the attachments is merged.
TEST_F(CloudAttachments, NotesThatFailLeaveTheAttachmentsUntouched)
{
    const qint32 profile = notesProfile(*a);
    const qint64 note = addNote(*a, QStringLiteral("Waiting"));
    const QByteArray bytes("never sent");
    addAttachment(*a, note, QStringLiteral("waiting.txt"), &bytes);
    catNotesFail = true;
    EXPECT_EQ(runWith(*a, profile, {{8501, note}}).toStdString(), "Notes could not be merged.");
    // An index on the server would mean that the attachments had been merged without the notes
    // being done.
    EXPECT_FALSE(QFileInfo::exists(serverPath(stOwnCloud, catIndex)));
    EXPECT_EQ(attachmentMappings(*a, profile), 0);
    // Shows that the attachments thread did run and gave up for want of parents. Without this line
    // the checks for no index and no upload would also pass if it had never started.
    EXPECT_EQ(logCount(QStringLiteral("SyncAttachments no parents")), 1);
    EXPECT_EQ(logCount(QStringLiteral("UploadBegin ")), 0);
}

} // namespace
