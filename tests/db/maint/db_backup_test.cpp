/*
 * Tests backup, restore, validation, rebuild and repair of a database file, from the plain rules
 * for names and due times to real runs through the engine. The fixture makes a temporary database
 * whose own folder receives the backups, and resets the global backup settings that steer these
 * functions. Where the tested code must let go of the file, it gets a TMaintConnection whose
 * callbacks only log their names, so the order of the calls can be checked. Data is compared by
 * reading the rows over a new connection before and after.
 */
#include "db/db_backup.h"

#include "app/start/settings.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_services.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace enginetest;

namespace {

// The 41 seconds show that names carry the time only to the minute: 9:05:41 becomes 0905.
const QDateTime When(QDate(2026, 3, 7), QTime(9, 5, 41));

// Reads the table over an attachment of its own, which is released on return, so that the file is
// free again for the next operation. Each row becomes one string such as "1=row 1 é", and ordering
// by ID makes two lists comparable.
QStringList Rows(const QString &path)
{
    auto db = Attach(path);
    TIBTransaction tr;
    tr.SetDefaultDatabase(db.get());
    tr.StartTransaction();
    TSQL q;
    q.SetDatabase(db.get());
    q.SetTransaction(&tr);
    q.SetSQLText("SELECT ID, NAME FROM T ORDER BY ID");
    QStringList rows;
    for (q.ExecQuery(); !q.Eof(); q.Next())
        rows << q.Fields(0).AsString() + '=' + q.Fields(1).AsString();
    tr.Commit();
    return rows;
}

// A database with 40 rows, its folder used as the backup folder.
class MaintFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = std::make_unique<TempDatabase>(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
        auto db = Attach(file->Path());
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        // The accented letter puts non-ASCII text into each row, so a backup or restore that
        // spoils the encoding fails the comparison. Both %1 markers are filled by the one arg
        // call.
        for (int i = 1; i <= 40; ++i)
            ExecImmediate(tr, QStringLiteral("INSERT INTO T VALUES (%1, 'row %1 \u00e9')").arg(i));
        tr.Commit();
        // Must follow the commit, because Rows reads over a second connection and sees committed
        // rows only.
        original = Rows(file->Path());
        // These settings are global to the process and the tests change them, so each test has to
        // start from the same values. Folder type 0 puts the backups beside the database, which is
        // why the tests look for them in Folder().
        Settings::Backup.FolderType = 0;
        Settings::Backup.Folder.clear();
        Settings::Backup.Copies = 3;
        Settings::Backup.Error = false;
        Settings::Sync.FullLogs = false;
    }
    // Returns a new value on each call, so a test can change FilePart in its copy to name a
    // missing database.
    TServiceTarget Target() const { return {QString(), file->Path(), {"user_name=SYSDBA"}}; }
    QString Folder() const { return file->Folder() + '/'; }
    // Points the first record of the first data page of a user table outside its page.
    void Damage() { DamageUserTablePage(file->Path()); }
    // Made anew in SetUp for each test, so a file damaged or replaced by one test never reaches
    // the next.
    std::unique_ptr<TempDatabase> file;
    QStringList original;
};

} // namespace

TEST(BackupNames, FromTheDatabaseFileAndTheTime)
{
    const QString db = "/home/u/data/My Mail.qrvl";
    // The folder may come with or without its closing slash; both forms give the same name.
    EXPECT_EQ(ScheduledBackupName(db, "/b/", When), "/b/My Mail.backup_20260307_0905.qrvl");
    EXPECT_EQ(ScheduledBackupName(db, "/b", When), "/b/My Mail.backup_20260307_0905.qrvl");
    // This name has no time in it, so each rebuild of the same database uses the same one.
    EXPECT_EQ(RebuildBackupName(db, "/b/"), "/b/My Mail.backup_optimization.qrvl");
    // The rebuilt file is placed beside the database and not in the backup folder.
    EXPECT_EQ(RebuiltFileName(db), "/home/u/data/My Mail_restored.qrvl");
    EXPECT_EQ(RepairCopyName(db, "/b/", When), "/b/My Mail.backup_repair_20260307_0905.qrvl.bak");
}

TEST(BackupSchedule, DueAfterTheInterval)
{
    const QDateTime last(QDate(2026, 1, 10), QTime(8, 0));
    // Minutes are counted from the start of 2020 and odd seconds are cut off. One day, one hour,
    // one minute and 59 seconds give 1440 + 60 + 1 = 1501.
    EXPECT_EQ(BackupMinutes(QDateTime(QDate(2020, 1, 1), QTime(0, 0))), 0);
    EXPECT_EQ(BackupMinutes(QDateTime(QDate(2020, 1, 2), QTime(1, 1, 59))), 1501);
    const QString stored = QString::number(BackupMinutes(last));
    struct Case
    {
        bool force;
        QString last;
        int hoursLater;
        bool due;
    };
    // The interval is 24 hours and has to be exceeded: after exactly 24 hours nothing is due,
    // after 25 it is. Force makes a backup due after one hour, and a stored time that is empty or
    // no number makes it due at once.
    const Case cases[] = {
        {false, stored, 23, false}, {false, stored, 25, true}, {false, stored, 24, false},
        {true, stored, 1, true},    {false, "", 0, true},      {false, "garbage", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupDue(c.force, c.last, 24, last.addSecs(c.hoursLater * 3600)), c.due)
            << c.last.toStdString() << " +" << c.hoursLater;
}

TEST(BackupSchedule, OnlyThisDatabasesTimedBackupsCount)
{
    // Characters that mean something in file patterns are plain text in a database name.
    const QString db = "/d/[Work] Mail*.qrvl";
    struct Case
    {
        const char *name;
        bool ours;
    };
    // The stamp must be eight digits, an underscore and four digits, with the extension directly
    // behind it. "W Mail" would match if [Work] were read as a character set, "MailX" if the star
    // were a wildcard, and the Arabic digits if each Unicode digit were accepted.
    const Case cases[] = {
        {"[Work] Mail*.backup_20260307_0905.qrvl", true},
        {"[Work] Mail*.backup_20260307_0905.qrvl.bak", false},
        {"[Work] Mail*.backup_repair_20260307_0905.qrvl.bak", false},
        {"[Work] Mail*.backup_optimization.qrvl", false},
        {"[Work] Mail*.backup_2026030_0905.qrvl", false},
        {"[Work] Mail*.backup_20260307-0905.qrvl", false},
        {"[Work] Mail*.backup_2026030a_0905.qrvl", false},
        {"[Work] Mail*.backup_20260307_0905_x.qrvl", false},
        {"W Mail*.backup_20260307_0905.qrvl", false},
        {"[Work] MailX.backup_20260307_0905.qrvl", false},
        {"[Work] Mail*.backup_١٢٣٤٥٦٧٨_0905.qrvl", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsScheduledBackupOf(db, QString::fromUtf8(c.name)), c.ours) << c.name;
}

TEST(BackupSchedule, PruningKeepsTheNewestCopiesOfThisDatabaseOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QStringList ours = {"Mail.backup_20250101_0000.qrvl", "Mail.backup_20250102_0000.qrvl",
                              "Mail.backup_20250103_0000.qrvl", "Mail.backup_20250104_0000.qrvl",
                              "Mail.backup_20250105_0000.qrvl"};
    // The backup of the other database has the oldest stamp, so it would be the first to go if
    // pruning did not look at the database name. Mail.qrvl is the database itself.
    const QStringList others = {"Other.backup_20240101_0000.qrvl", "Mail.qrvl",
                                "Mail.backup_optimization.txt"};
    for (const QString &n : ours + others) {
        QFile f(folder + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    PruneScheduledBackups(dir.path() + "/Mail.qrvl", folder, 3);
    QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Five copies less the three to keep leaves two to delete, and mid(2) skips the two with the
    // earliest stamps. Sorting is needed because the directory listing comes back in name order.
    QStringList expected = ours.mid(2) + others;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(MaintFile, BackupThenRestoreGivesTheSameData)
{
    const QString backup = Folder() + "copy.fbk";
    // Returns the size of the written file in bytes. The later steps need that file, so the size
    // is checked with an ASSERT before the restore begins.
    const qint64 size = RunBackup(Target(), backup, 0, {});
    EXPECT_FALSE(Settings::Backup.Error);
    EXPECT_FALSE(BackupErrorNotice);
    ASSERT_GT(size, 0);
    EXPECT_EQ(size, QFileInfo(backup).size());

    const QString restored = Folder() + "restored.qrvl";
    ASSERT_TRUE(RunRestore(backup, QString(), restored, {"user_name=SYSDBA"}, {}));
    EXPECT_EQ(Rows(restored), original);
    // Restoring over an existing file replaces it.
    ASSERT_TRUE(RunRestore(backup, QString(), restored, {"user_name=SYSDBA"}, {}));
    EXPECT_EQ(Rows(restored), original);

    // Without a backup to read from, the restore must fail and must not leave a half-made database
    // under the target name.
    EXPECT_FALSE(
        RunRestore(Folder() + "none.fbk", QString(), Folder() + "none.qrvl", {"user_name=SYSDBA"}, {}));
    EXPECT_FALSE(QFile::exists(Folder() + "none.qrvl"));
}

TEST_F(MaintFile, FailedBackupIsReportedAndLeavesNoFile)
{
    const QString backup = Folder() + "failed.fbk";
    TServiceTarget missing = Target();
    // Only the source is missing while the folder can still be written, so the failure comes from
    // the database and not from the place of the backup.
    missing.FilePart = Folder() + "missing.qrvl";
    EXPECT_EQ(RunBackup(missing, backup, 0, {}), -1);
    EXPECT_TRUE(Settings::Backup.Error);
    EXPECT_TRUE(BackupErrorNotice);
    EXPECT_FALSE(QFile::exists(backup));

    // The next good run clears the error.
    EXPECT_GT(RunBackup(Target(), backup, 0, {}), 0);
    EXPECT_FALSE(Settings::Backup.Error);
}

TEST_F(MaintFile, ScheduledBackupKeepsOrDropsItsFileByFolderType)
{
    // The name is built from the same path, folder and time that the scheduled run uses, so the
    // test knows where the file has to appear.
    const QString name = ScheduledBackupName(file->Path(), Folder(), When);
    TScheduledBackup kept = ScheduledBackup(Target(), file->Path(), {}, When);
    EXPECT_EQ(kept.Last, When);
    EXPECT_GT(kept.Size, 0);
    EXPECT_EQ(kept.Size, QFileInfo(name).size());

    // With folder type -1 the backup is still made and its size reported, but the file is gone
    // afterwards.
    Settings::Backup.FolderType = -1;
    // An hour later gives the stamp 1005 instead of 0905, so this run cannot be mistaken for the
    // file kept by the first one.
    const QDateTime later = When.addSecs(3600);
    TScheduledBackup dropped = ScheduledBackup(Target(), file->Path(), {}, later);
    EXPECT_GT(dropped.Size, 0);
    EXPECT_FALSE(QFile::exists(ScheduledBackupName(file->Path(), Folder(), later)));

    Settings::Backup.FolderType = 0;
    const QDateTime third = When.addSecs(7200);
    // The second callback returns true, which cancels the run. The size is then -2, unlike the -1
    // of a failed backup, no partial file stays, and the earlier backup is untouched.
    TScheduledBackup cancelled = ScheduledBackup(Target(), file->Path(), {{}, [] { return true; }}, third);
    EXPECT_EQ(cancelled.Size, -2);
    EXPECT_FALSE(QFile::exists(ScheduledBackupName(file->Path(), Folder(), third)));
    EXPECT_TRUE(QFile::exists(name));
}

TEST_F(MaintFile, ValidationReportsDamageAsFailure)
{
    constexpr unsigned Full = CheckDB | IgnoreChecksum | ValidateDB | ValidateFull;
    // The sound file has to pass first, or the false result after the damage would prove nothing.
    EXPECT_TRUE(Validate(Target(), Full, {}));
    Damage();
    EXPECT_FALSE(Validate(Target(), Full, {}));
    // A database that cannot be found also gives false, so false alone does not tell damage from a
    // missing file.
    TServiceTarget missing = Target();
    missing.FilePart = Folder() + "missing.qrvl";
    EXPECT_FALSE(Validate(missing, Full, {}));
}

TEST_F(MaintFile, RebuildReplacesTheFileWithTheSameData)
{
    QStringList calls;
    const TMaintConnection connection{[&] { calls << "detach"; }, [&] { calls << "attach"; },
                                      [&](const QString &) { calls << "rename"; },
                                      [&](bool locked) { calls << (locked ? "lock" : "unlock"); }};
    // The raw bytes are kept because equal rows alone could not show that the file was exchanged
    // at all.
    const QByteArray before = [&] {
        QFile f(file->Path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(RebuildDatabase(Target(), file->Path(), 0, connection, {}));
    // The connection is given up before the lock and taken back only after the unlock. The rename
    // callback stays silent, as the rebuilt file takes over the old name.
    EXPECT_EQ(calls, (QStringList{"detach", "lock", "unlock", "attach"}));
    EXPECT_EQ(Rows(file->Path()), original);
    QFile after(file->Path());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_NE(after.readAll(), before);
    // Both working files, the backup and the restored copy, must be gone once the exchange has
    // succeeded.
    EXPECT_FALSE(QFile::exists(RebuildBackupName(file->Path(), Folder())));
    EXPECT_FALSE(QFile::exists(RebuiltFileName(file->Path())));
    // The file was made with other pages and buffered writes: the rebuilt one is a database of ours.
    auto db = Attach(file->Path());
    TIBDatabaseInfo info;
    info.SetDatabase(db.get());
    EXPECT_EQ(info.PageSize(), 4096);
    EXPECT_EQ(info.ForcedWrites(), 1);
}

TEST_F(MaintFile, FailedRebuildKeepsTheOldFileInUse)
{
    QStringList calls;
    const TMaintConnection connection{[&] { calls << "detach"; }, [&] { calls << "attach"; }, {}, {}};
    // The backup folder cannot be written: nothing to restore from.
    Settings::Backup.FolderType = 1;
    Settings::Backup.Folder = Folder() + "no/such/folder/";
    EXPECT_FALSE(RebuildDatabase(Target(), file->Path(), 0, connection, {}));
    // The attach must come even after a failure, or the caller would be left without its
    // connection.
    EXPECT_EQ(calls, (QStringList{"detach", "attach"}));
    EXPECT_EQ(Rows(file->Path()), original);

    // A rebuilt file that cannot take the name leaves the old one whole.
    EXPECT_FALSE(ReplaceWithRebuiltFile(file->Path(), Folder() + "absent.qrvl"));
    EXPECT_EQ(Rows(file->Path()), original);
}

TEST_F(MaintFile, RepairAsksAndKeepsACopyOfTheDamagedFile)
{
    QStringList calls;
    const TMaintConnection connection{[&] { calls << "detach"; }, [&] { calls << "attach"; }, {}, {}};
    // The caller keeps breathing while the engine checks the file, inside its progress window.
    int breaths = 0;
    QStringList busy;
    const TMaintCallbacks callbacks{[&] {
                                        ++breaths;
                                        // value() gives an empty string for index -1, so a breath
                                        // before the first "open" fails the check instead of
                                        // reading outside the list.
                                        EXPECT_EQ(busy.value(busy.size() - 1), "open");
                                    },
                                    {},
                                    [&](bool open) { busy << (open ? "open" : "close"); }};
    QList<int> asked;
    EXPECT_TRUE(CheckError(Target(), file->Path(), connection, callbacks, [&](int no) {
        asked << no;
        return true;
    }));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(calls, (QStringList{"detach", "attach"}));
    EXPECT_GT(breaths, 0);
    EXPECT_EQ(busy, (QStringList{"open", "close"}));

    Damage();
    calls.clear();
    busy.clear();
    // The answer no ends the check with false after one question, and the connection is still
    // given back.
    EXPECT_FALSE(CheckError(Target(), file->Path(), connection, callbacks, [&](int no) {
        asked << no;
        // No progress window stands over the question.
        EXPECT_EQ(busy.value(busy.size() - 1), "close");
        return false;
    }));
    EXPECT_EQ(asked, QList<int>{2608});
    EXPECT_EQ(calls, (QStringList{"detach", "attach"}));

    asked.clear();
    busy.clear();
    EXPECT_TRUE(CheckError(Target(), file->Path(), connection, callbacks, [&](int no) {
        asked << no;
        EXPECT_EQ(busy.value(busy.size() - 1), "close");
        return true;
    }));
    // Only the first question is fixed, since a repair may ask more. For the same reason the
    // windows are compared by equal numbers of "open" and "close" and not by a fixed list.
    EXPECT_EQ(asked.value(0), 2608);
    EXPECT_EQ(busy.count("open"), busy.count("close"));
    // The copy is stamped with the current time, which the test does not know, so a wildcard
    // stands in its place.
    EXPECT_EQ(QDir(Folder()).entryList({"test.backup_repair_*.qrvl.bak"}, QDir::Files).size(), 1);
    EXPECT_TRUE(Validate(Target(), CheckDB | IgnoreChecksum | ValidateDB | ValidateFull, {}));
}
