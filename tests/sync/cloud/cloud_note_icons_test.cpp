// Cloud runs of note icons between two fresh databases through the self-hosted server of
// tests/servers/dav_peers.py --cloud: custom pictures carried as the files of "NoteIcons/", the
// index file's rows and their ids, pairing by picture, and what may never be written.

#include "sync/cloud/cloud_note_icons.h"
#include "sync/cloud/cloud_service.h"
#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/sync_profiles.h"
#include "items/modules/note_icons.h"

#include "tests/common/wait_until.h"
#include "tests/items/schema_database.h"
#include "tests/sync/cloud/cloud_peers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <map>
#include <memory>
#include <set>

namespace {

// The suite starts its server with this login and addProfile stores the same pair in each profile,
// so a change to either value must stay in this one place or the runs would no longer log in.
const char *const cniUser = "icon-runner";
const char *const cniPassword = "Ic0n;run-5b7f";

// A GIF header of the given width followed by bytes that tell pictures apart.
QByteArray gif(quint16 width, const QByteArray &tail)
{
    // Makes just the start of a GIF, with no image data after it. gif(16, "red") gives 13 bytes:
    // six of signature, two of width, two of height and the three of the tail. Equal width and
    // tail give equal bytes, which is what pairing by picture needs.
    QByteArray bytes("GIF89a", 6);
    // GIF stores sizes low byte first, so a width of 24 becomes 0x18 0x00. The height is fixed at
    // 16, and its length of 2 is passed because the second byte is zero and would end a plain C
    // string.
    bytes.append(char(width & 0xFF)).append(char(width >> 8)).append("\x10\x00", 2);
    return bytes + tail;
}

// One row of "NoteIcons.csv" as a test wants it on the server. The ID is the remote one: it also
// names the row's picture file, and it need not equal the id of the icon in a database.
struct TIconRow
{
    qint64 ID;
    TDateTime LastChanged;
};

// Both databases are new for each test, while the server process lives as long as the suite. The
// tests therefore share the server's folder and several program-wide settings, which SetUp
// prepares and TearDown puts back.
class CloudNoteIcons : public SchemaDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        SchemaDatabaseTest::SetUpTestSuite();
        InitLanguages(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages"), 0x0409);
        peers = new TCloudPeers(QString::fromLatin1(cniUser), QString::fromLatin1(cniPassword));
    }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
        ResetLanguages();
    }
    void SetUp() override
    {
        // The base class comes first because the databases opened at the end need it. The two
        // assertions on the peers stop a test early with the server's own error text, so that it
        // does not fail later in a run that could reach nothing.
        SchemaDatabaseTest::SetUp();
        ASSERT_TRUE(peers->certificates->Ok());
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
        // This flag is program-wide and TearDown sets it to true again, so icons may be written
        // just while a test of this suite runs. ReadOnlyIconsWriteNothing turns it on for a single
        // run.
        NoteIconsReadOnly = false;
        CloudSyncCAFile = peers->certificates->CAFile();
        // LogsFolder is a global that other suites use too. It is saved here and restored in
        // TearDown, and points at a temporary folder meanwhile, so logCount finds nothing but the
        // logs of this test. Full logs are on because the tests count single steps in them.
        savedLogsFolder = LogsFolder;
        LogsFolder = logFolder.path() + u'/';
        Settings::Sync.FullLogs = true;
        // The server outlives each test, so rows and pictures of the previous one would still be
        // there and would count as those of another computer. Folders go with their contents and
        // plain files one by one; the "." and ".." entries are left out of the listing.
        QDir data(peers->work(QStringLiteral("data/cloud")));
        for (const QString &name : data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFileInfo(data.filePath(name)).isDir() ? QDir(data.filePath(name)).removeRecursively()
                                                               : data.remove(name));
        a = openAsSysdba(freshSchemaFile());
        b = openAsSysdba(freshSchemaFile());
    }
    void TearDown() override
    {
        // The databases are closed before the base class cleans up after them. The table test
        // calls TearDown and SetUp itself between its cases, so this pair must be repeatable
        // within one test.
        a.reset();
        b.reset();
        NoteIconsReadOnly = true;
        CloudSyncCAFile.clear();
        Settings::Sync.FullLogs = false;
        LogsFolder = savedLogsFolder;
        SchemaDatabaseTest::TearDown();
    }

    // Stores a profile that carries nothing but notes, in both directions unless told otherwise,
    // and gives its id for run and mappings. Deleting is switched on, which
    // AnIconDeletedHereTakesItsRowAndFileAway depends on.
    static qint32 addProfile(TDB &db, TSyncDirection direction = sd2Way)
    {
        TThreadParamList list(&db);
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stOwnCloud);
        p->SetName(QStringLiteral("Icons"));
        p->SetURL(peers->selfHosted(QStringLiteral("/")));
        p->SetLogin(QString::fromLatin1(cniUser));
        p->SetPassword(QString::fromLatin1(cniPassword));
        p->SetItemTypes({itNote});
        p->SetDirection(direction);
        p->SetDeleteItems(true);
        p->Store(false);
        return p->idThreadParam();
    }
    // Runs one whole sync and waits up to 60 seconds for its end. The result is the thread's
    // status text: the tests take an empty one as success and look in any other for the file or
    // column that the failure names.
    static QString run(TDB &db, qint32 profile)
    {
        std::unique_ptr<TBaseSynchrThread> thread = NewCloudSyncThread(profile, db, false);
        thread->Start();
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }, 60000));
        return thread->StatusText();
    }

    static QString serverPath(const QString &name)
    {
        return peers->work(QStringLiteral("data/cloud/Quorvantelix/") + name);
    }
    // A missing file and an empty one both give an empty array. Tests that must tell the two apart
    // ask QFileInfo::exists instead.
    static QByteArray serverBytes(const QString &name)
    {
        QFile file(serverPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The server runs as another user when the tests run as root: what a test puts there stays
    // writable for it.
    static void putServerFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = serverPath(name);
        // Walks from the file's folder up to the server's data folder and opens each level. For
        // "NoteIcons/5.ico" it handles NoteIcons, then Quorvantelix, and stops at data/cloud,
        // whose path lacks the closing slash of the prefix. The first mkpath already creates the
        // missing parents; the later rounds matter for their permissions.
        for (QString folder = QFileInfo(path).path();
             folder.startsWith(peers->work(QStringLiteral("data/cloud/")));
             folder = QFileInfo(folder).path()) {
            QDir().mkpath(folder);
            // Qt keeps permissions as one hex digit each for owner, user, group and others, so
            // 0x7777 is read, write and enter for everybody. The file below gets 0x6666, the same
            // without execute.
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
    }
    static void putRows(const std::vector<TIconRow> &rows,
                        const QStringList &columns = {QStringLiteral("ID"), QStringLiteral("LastChanged")})
    {
        // The cells of a row have to follow the order of the columns. When a caller passes the ID
        // column alone, the change time is not written either, which gives the incomplete index of
        // AnIndexFileWithoutItsChangeTimesFailsTheRun.
        TIndexFileWriter writer(columns);
        for (const TIconRow &r : rows) {
            writer.AddInt(r.ID);
            if (columns.size() > 1)
                writer.AddDateTime(r.LastChanged);
            writer.EndRow();
        }
        putServerFile(QStringLiteral("NoteIcons.csv"), writer.Bytes());
    }
    static void putIconFile(qint64 id, const QByteArray &bytes)
    {
        putServerFile(QStringLiteral("NoteIcons/%1.ico").arg(id), bytes);
    }
    static std::map<qint64, TDateTime> rows()
    {
        // The buffer reads from this array without owning it, so the array has to live as long as
        // the reader does. The result is keyed by remote ID; if an ID stood twice in the file, the
        // later row would win.
        QByteArray bytes = serverBytes(QStringLiteral("NoteIcons.csv"));
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(QStringLiteral("NoteIcons.csv"), stream, {});
        std::map<qint64, TDateTime> found;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            reader.SetRecNo(i);
            found[reader.Int64(QStringLiteral("ID"))] = reader.DateTime(QStringLiteral("LastChanged"));
        }
        return found;
    }
    // The picture files of the folder by name.
    static std::map<QString, QByteArray> iconFiles()
    {
        std::map<QString, QByteArray> found;
        // A folder that does not exist lists no files, so the map is then empty and not an error.
        // BuiltInRowsPairByTheirIdsWithoutFiles ends in that state.
        QDir folder(serverPath(QStringLiteral("NoteIcons")));
        for (const QString &name : folder.entryList(QDir::Files))
            found[name] = serverBytes(QStringLiteral("NoteIcons/") + name);
        return found;
    }

    static qint32 addIcon(TDB &db, const QByteArray &picture, qint32 id = 0)
    {
        // An id of 0 means that the icon keeps the number it gets by itself; another value is set
        // before the store. The id is read after the store, and it is the local one, which may
        // differ from the row's ID on the server.
        TNoteIconList list(&db);
        list.LoadAll();
        TNoteIcon *icon = list.AddNew();
        if (id)
            icon->SetidNoteIcon(id);
        icon->SetIcon(picture);
        list.Store(false);
        return icon->idNoteIcon();
    }
    // id -> picture of every icon.
    static std::map<qint32, QByteArray> icons(TDB &db)
    {
        TNoteIconList list(&db);
        list.LoadAll();
        std::map<qint32, QByteArray> found;
        for (int i = 0; i < list.Count(); ++i)
            found[list.Get(i)->idNoteIcon()] = list.Get(i)->Icon();
        return found;
    }
    static std::map<QByteArray, int> customPictures(TDB &db)
    {
        // Custom icons may have different ids in A and B, so the databases are compared by
        // picture. Counting each picture, where a set would merely list it, makes a doubled icon
        // show up as 2.
        std::map<QByteArray, int> found;
        for (const auto &[id, picture] : icons(db))
            if (id >= FirstUserNoteIconID)
                ++found[picture];
        return found;
    }
    static std::map<qint64, qint64> mappings(TDB &db, qint32 profile)
    {
        // Gives remote ID to local id for the icon pairs that a profile has recorded. The pairs
        // belong to the profile, so another profile on the same database would not show them.
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, NoteIconsIDDatabase);
        std::map<qint64, qint64> found;
        for (int i = 0; i < list.Count(); ++i)
            found[list.Get(i)->idRecord()] = list.Get(i)->idLocalRecord();
        return found;
    }
    // As if the last run had been an hour ago, on the server and in the database: an edit
    // within the second of a run would count as part of it.
    static void passAnHour(std::initializer_list<TDB *> databases)
    {
        // TDateTime counts days, so 0.0417 is about 3603 seconds, just over an hour. Server rows,
        // sync records and icons all move back by the same amount, which keeps their order among
        // each other; an edit stamped with the present time then clearly lies after the last run.
        std::vector<TIconRow> shifted;
        for (const auto &[id, stamp] : rows())
            shifted.push_back({id, stamp - 0.0417});
        putRows(shifted);
        for (TDB *db : databases) {
            db->ExecWriteSQL(1, QStringLiteral("update SyncInfo set LastChanged = LastChanged - 0.0417"),
                             false);
            // Icons with a change time up to the start of 2002 keep it; those stamped later move
            // together with the rows and the sync records.
            db->ExecWriteSQL(1,
                             QStringLiteral("update NoteIcons set LastChanged = LastChanged - 0.0417 "
                                            "where LastChanged > '2002-01-01'"),
                             false);
        }
    }
    static TDateTime now() { return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()); }
    // How often a text stands in the cloud logs written so far.
    int logCount(const QString &text) const
    {
        // The logs are zip archives, so a short Python script unpacks each one and counts the text
        // over all of them together. The folder and the text go in as arguments and not as part of
        // the script, which spares them any quoting.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import glob,sys,zipfile\n"
                                     "t=''\n"
                                     "for p in sorted(glob.glob(sys.argv[1]+'/*.zip')):\n"
                                     "  z=zipfile.ZipFile(p)\n"
                                     "  for n in z.namelist(): t+=z.read(n).decode('utf-8')\n"
                                     "print(t.count(sys.argv[2]))\n"),
                      logFolder.path(), text});
        EXPECT_TRUE(python.waitForFinished(30000));
        return python.readAllStandardOutput().trimmed().toInt();
    }

    static inline TCloudPeers *peers = nullptr;
    std::unique_ptr<TDB> a, b;
    QTemporaryDir logFolder;
    QString savedLogsFolder;
};

// The hash that pairs pictures is the first four MD5 bytes, read little-endian.
TEST(NoteIconHash, IsTheLittleEndianStartOfTheMD5Digest)
{
    // The digest's bytes 01 02 03 04 would give 0x04030201 on any machine. The result is signed,
    // so a fourth byte of 0x80 or more makes it negative. The samples include a long picture and
    // one of a single byte.
    for (const QByteArray &picture : {gif(16, "a"), gif(32, QByteArray(4000, 'x')), QByteArray("\x01", 1)}) {
        const QByteArray md5 = QCryptographicHash::hash(picture, QCryptographicHash::Md5);
        EXPECT_EQ(NoteIconHash(picture), qFromLittleEndian<qint32>(md5.constData()));
    }
    // The MD5 digest of no bytes does not start with zeros, so the result 0 for an empty picture
    // is a case of its own and not the outcome of the general rule.
    EXPECT_EQ(NoteIconHash(QByteArray()), 0);
}

TEST_F(CloudNoteIcons, CustomIconsReachTheOtherDatabaseAndARepeatWritesNothing)
{
    const qint32 pa = addProfile(*a), pb = addProfile(*b);
    const QByteArray red = gif(16, "red"), blue = gif(24, "blue");
    const qint32 redID = addIcon(*a, red);
    addIcon(*a, blue);
    ASSERT_EQ(run(*a, pa), QString());

    const auto up = rows();
    const auto files = iconFiles();
    // The remote IDs of the two pictures are not known beforehand. The loop therefore finds each
    // custom row's file by its ID and counts what is in it, and the counts show that both pictures
    // went up once each.
    std::map<QByteArray, int> uploaded;
    int custom = 0;
    for (const auto &[id, stamp] : up) {
        if (id < FirstUserNoteIconID) {
            EXPECT_EQ(files.count(QStringLiteral("%1.ico").arg(id)), 0u) << "a built-in icon has no file";
            EXPECT_EQ(icons(*a).count(qint32(id)), 1u) << "built-in rows keep their ids " << id;
            continue;
        }
        ++custom;
        ASSERT_EQ(files.count(QStringLiteral("%1.ico").arg(id)), 1u) << id;
        ++uploaded[files.at(QStringLiteral("%1.ico").arg(id))];
    }
    EXPECT_EQ(custom, 2);
    EXPECT_EQ(uploaded, (std::map<QByteArray, int>{{red, 1}, {blue, 1}}));
    // Each icon of A has to be recorded as paired after the run, or the next one would take it for
    // new.
    EXPECT_EQ(mappings(*a, pa).size(), icons(*a).size());

    ASSERT_EQ(run(*b, pb), QString());
    EXPECT_EQ(customPictures(*b), (std::map<QByteArray, int>{{red, 1}, {blue, 1}}));
    // Local and remote ids of a custom icon may differ, but a pair must never join a built-in icon
    // with a custom one: both ids lie on the same side of the limit.
    for (const auto &[remote, local] : mappings(*b, pb))
        EXPECT_EQ(remote < FirstUserNoteIconID, local < FirstUserNoteIconID) << remote << " " << local;

    // A picture changed in A an hour later reaches B.
    passAnHour({a.get(), b.get()});
    const QByteArray green = gif(16, "green");
    {
        TNoteIconList list(a.get());
        list.LoadAll();
        // The icon keeps its id and gets other bytes, so it is an edit of a known pair. B must end
        // with green in place of red; a count for red as well would mean that the edit had arrived
        // as a new icon.
        list.FindIcon(redID)->SetIcon(green);
        list.Store(false);
    }
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    EXPECT_EQ(customPictures(*b), (std::map<QByteArray, int>{{green, 1}, {blue, 1}}));

    const QByteArray index = serverBytes(QStringLiteral("NoteIcons.csv"));
    const auto settledFiles = iconFiles();
    const auto inA = icons(*a), inB = icons(*b);
    // Each repeat's own log is read: older ones are pruned as new ones come.
    for (TDB *db : {a.get(), b.get()}) {
        for (const QString &name : QDir(logFolder.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(logFolder.path()).filePath(name)));
        ASSERT_EQ(run(*db, db == a.get() ? pa : pb), QString());
        // This check gives the zero counts below their meaning: the log was found and read, and
        // the icons' part of the run reached its end, so the missing copy entries are really
        // missing.
        EXPECT_EQ(logCount(QStringLiteral("SyncNoteIcons OK")), 1) << "the repeat ran to its end";
        for (const char *copy : {"UploadBegin ", "DownloadBegin ", "StoreWDNoteIcons ", "CopyNoteIcon"})
            EXPECT_EQ(logCount(QString::fromLatin1(copy)), 0) << copy;
    }
    EXPECT_EQ(serverBytes(QStringLiteral("NoteIcons.csv")), index);
    EXPECT_EQ(iconFiles(), settledFiles);
    EXPECT_EQ(icons(*a), inA);
    EXPECT_EQ(icons(*b), inB);
}

// What a first run makes of a server that another computer filled, by case.
TEST_F(CloudNoteIcons, AFirstRunFollowsTheRulesOfRowsFilesAndPictures)
{
    const QByteArray shared = gif(16, "shared"), other = gif(16, "other"), own = gif(32, "own");
    const TDateTime old = qrvl::EncodeDate(2024, 3, 1);
    // Each case gives the server's rows and files and A's own icons before the run, then what both
    // sides hold after it. In the third case row 170 brings "other" down to A, while "own" matches
    // no file and goes up, so one row is made beside the kept one.
    const struct
    {
        const char *name;
        std::vector<TIconRow> rows;
        std::map<qint64, QByteArray> files;
        std::vector<QByteArray> local;           // new custom icons of A
        std::set<qint64> rowsAfter;              // the custom rows kept (new ones counted apart)
        int newRows;                             // custom rows made by the run
        std::map<QByteArray, int> picturesAfter; // A's custom pictures
        std::map<qint64, QByteArray> filesAfter; // kept files by row
    } cases[] = {
        {"a custom row without its file is dropped",
         {{150, old}, {160, old}},
         {{160, other}},
         {},
         {160},
         0,
         {{other, 1}},
         {{160, other}}},
        {"a new icon pairs with the row whose file has its picture",
         {{170, old}},
         {{170, shared}},
         {shared},
         {170},
         0,
         {{shared, 1}},
         {{170, shared}}},
        {"a new icon with another picture goes up as its own row",
         {{170, old}},
         {{170, other}},
         {own},
         {170},
         1,
         {{other, 1}, {own, 1}},
         {{170, other}}},
        {"a file that is no picture does not become one",
         {{180, old}},
         {{180, QByteArray("not a picture")}},
         {},
         {180},
         0,
         {{QByteArray(), 1}},
         {{180, QByteArray("not a picture")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty server and a new database. gtest has already called SetUp once
        // before the loop and will call TearDown once after it, so this order keeps the calls in
        // pairs.
        TearDown();
        SetUp();
        const qint32 profile = addProfile(*a);
        putRows(c.rows);
        for (const auto &[id, bytes] : c.files)
            putIconFile(id, bytes);
        std::set<qint32> ownIDs;
        for (const QByteArray &picture : c.local)
            ownIDs.insert(addIcon(*a, picture));
        ASSERT_EQ(run(*a, profile), QString());

        // The ID of a row made by the run cannot be predicted, so custom rows are sorted into
        // those the case expects by ID and the others, which are merely counted. Each of the
        // others must have its file.
        std::set<qint64> kept;
        int made = 0;
        for (const auto &[id, stamp] : rows()) {
            if (id < FirstUserNoteIconID)
                continue;
            if (c.rowsAfter.count(id))
                kept.insert(id);
            else {
                ++made;
                EXPECT_TRUE(iconFiles().count(QStringLiteral("%1.ico").arg(id))) << "a new row has its file";
            }
        }
        EXPECT_EQ(kept, c.rowsAfter);
        EXPECT_EQ(made, c.newRows);
        EXPECT_EQ(customPictures(*a), c.picturesAfter);
        for (const auto &[id, bytes] : c.filesAfter)
            EXPECT_EQ(serverBytes(QStringLiteral("NoteIcons/%1.ico").arg(id)), bytes) << id;
        const auto pairs = mappings(*a, profile);
        // Looks just at pairs of an icon that the test added with a row that was there before, as
        // in the second case with row 170. In the third case the added icon maps to a new ID
        // outside rowsAfter and is passed over.
        for (const auto &[remote, local] : pairs)
            if (remote >= FirstUserNoteIconID && ownIDs.count(qint32(local)) && c.rowsAfter.count(remote))
                EXPECT_EQ(icons(*a).at(qint32(local)), c.files.at(remote)) << "paired by picture";
        EXPECT_EQ(pairs.size(), icons(*a).size());
    }
}

// Built-in icons need no file: a row pairs with the local icon of its id, or brings it.
TEST_F(CloudNoteIcons, BuiltInRowsPairByTheirIdsWithoutFiles)
{
    const qint32 profile = addProfile(*a);
    const TDateTime old = qrvl::EncodeDate(2024, 3, 1);
    // Row 5 meets an icon with the same id in A, though that one has no picture, and row 7 meets
    // none. The first must pair and the second must create its icon, both without a file on the
    // server.
    putRows({{5, old}, {7, old}});
    addIcon(*a, QByteArray(), 5);
    ASSERT_EQ(run(*a, profile), QString());
    const auto local = icons(*a);
    EXPECT_EQ(local.size(), 2u);
    EXPECT_EQ(local.count(5), 1u);
    EXPECT_EQ(local.count(7), 1u) << "the row brought the built-in icon under its id";
    EXPECT_EQ(mappings(*a, profile), (std::map<qint64, qint64>{{5, 5}, {7, 7}}));
    const auto after = rows();
    EXPECT_EQ(after.size(), 2u);
    // The size above rules out additional rows and this sum rules out a replaced one: together
    // they say that exactly rows 5 and 7 are left.
    EXPECT_EQ(after.count(5) + after.count(7), 2u);
    EXPECT_TRUE(iconFiles().empty());
}

TEST_F(CloudNoteIcons, NewCustomRowsGetIdsOfAHundredAndMore)
{
    const qint32 profile = addProfile(*a);
    std::set<qint32> local;
    // Local ids of any size: the row's id is drawn, not taken from the icon.
    for (int i = 0; i < 6; ++i)
        local.insert(addIcon(*a, gif(quint16(8 + i), QByteArray::number(i)), 100 + i));
    ASSERT_EQ(run(*a, profile), QString());
    int custom = 0;
    for (const auto &[remote, localID] : mappings(*a, profile)) {
        if (localID < FirstUserNoteIconID) {
            EXPECT_EQ(remote, localID);
            continue;
        }
        ++custom;
        EXPECT_GE(remote, FirstUserNoteIconID);
        EXPECT_TRUE(rows().count(remote));
    }
    EXPECT_EQ(custom, 6);
}

TEST_F(CloudNoteIcons, AnEmptyPictureGoingUpDeletesTheFileAndKeepsTheRow)
{
    const qint32 profile = addProfile(*a);
    const qint32 id = addIcon(*a, gif(16, "soon gone"));
    ASSERT_EQ(run(*a, profile), QString());
    qint64 remote = 0;
    // The mapping is the way from the local icon to its row. If no pair is found, remote stays 0
    // and the assertion below stops the test before it builds a file name from it.
    for (const auto &[r, l] : mappings(*a, profile))
        if (l == id)
            remote = r;
    ASSERT_GE(remote, FirstUserNoteIconID);
    ASSERT_TRUE(QFileInfo::exists(serverPath(QStringLiteral("NoteIcons/%1.ico").arg(remote))));

    // B takes no part here, so just A and the server are moved back. Without the shift the emptied
    // picture could fall into the same second as the first run and go unnoticed.
    passAnHour({a.get()});
    {
        TNoteIconList list(a.get());
        list.LoadAll();
        list.FindIcon(id)->SetIcon(QByteArray());
        list.Store(false);
    }
    ASSERT_EQ(run(*a, profile), QString());
    // Asks for the file itself, since serverBytes would give the same empty array for a file that
    // was merely emptied. The row and the local icon must both survive the loss of the picture.
    EXPECT_FALSE(QFileInfo::exists(serverPath(QStringLiteral("NoteIcons/%1.ico").arg(remote))));
    EXPECT_EQ(rows().count(remote), 1u);
    EXPECT_EQ(icons(*a).count(id), 1u);
}

TEST_F(CloudNoteIcons, AnIconDeletedHereTakesItsRowAndFileAway)
{
    const qint32 profile = addProfile(*a);
    const qint32 id = addIcon(*a, gif(16, "to delete"));
    // The second icon is the control: its row and file must outlast the run that removes those of
    // the first.
    const qint32 kept = addIcon(*a, gif(16, "to keep"));
    ASSERT_EQ(run(*a, profile), QString());
    const auto pairs = mappings(*a, profile);
    qint64 remote = 0, keptRemote = 0;
    for (const auto &[r, l] : pairs) {
        if (l == id)
            remote = r;
        if (l == kept)
            keptRemote = r;
    }
    ASSERT_TRUE(remote && keptRemote);
    ASSERT_EQ(iconFiles().size(), 2u);

    TNoteIconList list(a.get());
    list.LoadAll();
    // No Store follows, so the deletion takes effect with this call. The mapping of the first run
    // still names the icon, and the remote ID was taken from it beforehand.
    list.DeleteIcon(id, false);
    ASSERT_EQ(run(*a, profile), QString());
    EXPECT_EQ(rows().count(remote), 0u);
    EXPECT_EQ(rows().count(keptRemote), 1u);
    EXPECT_EQ(iconFiles().count(QStringLiteral("%1.ico").arg(remote)), 0u) << "the file went with its row";
    EXPECT_EQ(iconFiles().count(QStringLiteral("%1.ico").arg(keptRemote)), 1u);
}

// A picture that cannot go up must not leave a row behind that names it, nor a mapping that
// says it went.
TEST_F(CloudNoteIcons, AFailedTransferFailsTheRunAndWritesNoIndex)
{
    const qint32 profile = addProfile(*a);
    // Writing a file and removing it again leaves an empty NoteIcons folder with all its parents
    // in place. The folder can then be closed to writing before the run wants to put its first
    // picture there.
    putIconFile(999, gif(16, "placeholder"));
    QFile::remove(serverPath(QStringLiteral("NoteIcons/999.ico")));
    ASSERT_TRUE(QFile::setPermissions(serverPath(QStringLiteral("NoteIcons")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    addIcon(*a, gif(16, "cannot go up"));
    const QString failure = run(*a, profile);
    // The folder is opened again straight after the run and before the checks, so that the next
    // SetUp can empty the server's data whatever the checks say.
    QFile::setPermissions(serverPath(QStringLiteral("NoteIcons")), QFileDevice::Permissions(0x7777));
    EXPECT_TRUE(failure.contains(QStringLiteral(".ico")))
        << "the failure names the file: " << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(serverPath(QStringLiteral("NoteIcons.csv"))));
    EXPECT_TRUE(mappings(*a, profile).empty());
}

TEST_F(CloudNoteIcons, ReadOnlyIconsWriteNothing)
{
    const qint32 profile = addProfile(*a);
    // Row 200 has no file, and a run that may write would drop it, as the first case of the table
    // shows. An unchanged index therefore proves that the run really held back.
    putRows({{190, qrvl::EncodeDate(2024, 1, 1)}, {200, qrvl::EncodeDate(2024, 1, 1)}});
    putIconFile(190, gif(16, "elsewhere"));
    addIcon(*a, gif(16, "here"));
    const QByteArray index = serverBytes(QStringLiteral("NoteIcons.csv"));
    const auto files = iconFiles();
    const auto local = icons(*a);
    NoteIconsReadOnly = true;
    // The run must end without an error: read-only icons are passed over and do not count as a
    // failure. The picture of row 190 must not come down either, and no pair may be recorded.
    ASSERT_EQ(run(*a, profile), QString());
    NoteIconsReadOnly = false;
    EXPECT_EQ(serverBytes(QStringLiteral("NoteIcons.csv")), index);
    EXPECT_EQ(iconFiles(), files);
    EXPECT_EQ(icons(*a), local);
    EXPECT_TRUE(mappings(*a, profile).empty());
}

TEST_F(CloudNoteIcons, AnIndexFileWithoutItsChangeTimesFailsTheRun)
{
    const qint32 profile = addProfile(*a);
    // The time of 0 never reaches the file, because the ID column is the only one written. The run
    // must stop and name the missing column, with the local icons and mappings as they were
    // before.
    putRows({{210, 0}}, {QStringLiteral("ID")});
    putIconFile(210, gif(16, "unread"));
    const auto local = icons(*a);
    const QString failure = run(*a, profile);
    EXPECT_TRUE(failure.contains(QStringLiteral("LastChanged"))) << failure.toStdString();
    EXPECT_EQ(icons(*a), local);
    EXPECT_TRUE(mappings(*a, profile).empty());
    EXPECT_EQ(logCount(QStringLiteral("Sync OK")), 0);
}

} // namespace
