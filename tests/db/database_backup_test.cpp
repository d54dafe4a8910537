/*
 * Checks when a scheduled backup starts, what it records, which older copies it removes and what a
 * failed run leaves behind. The fixture copies a fresh database into a temporary folder and stores
 * a fixed last-backup time through the parameter hooks. A test then calls CheckStartBackup with a
 * chosen time; the work runs on another thread, so WaitForBackup has to come before files and
 * results are examined. Settings, hooks and error variables are global and can carry over between
 * tests.
 */
#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_backup.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <future>

using namespace dbtest;

namespace {

// The per-database parameters as the item model keeps them (Params2 rows of user 1, no data
// password in these files), written and read by SQL for the hooks.
void WriteParam(TDB &Db, const QString &Name, const QString &Value, std::int64_t Parent)
{
    // Deleting first replaces an existing row without having to know whether there was one. An
    // empty value stops after the delete, and ReadParam then gives an empty string. Both
    // statements share one transaction, so they take effect together.
    Db.StartTransaction(1);
    TSQL *del = Db.PrepareWriteSQL(1, QStringLiteral("delete from Params2 where Name=:P0 and idParent=:P1"));
    del->Params()[0].SetAsString(Name);
    del->Params()[1].SetAsInt64(Parent);
    del->ExecQuery();
    if (!Value.isEmpty()) {
        TSQL *ins = Db.PrepareWriteSQL(
            1, QStringLiteral("insert into Params2 (idParent,Name,Text) values (:P0,:P1,:P2)"));
        ins->Params()[0].SetAsInt64(Parent);
        ins->Params()[1].SetAsString(Name);
        ins->Params()[2].SetAsString(Value);
        ins->ExecQuery();
    }
    Db.CommitTransaction(1);
}

QString ReadParam(TDB &Db, const QString &Name, std::int64_t Parent)
{
    TSQL *s = Db.PrepareReadSQL(QStringLiteral("select Text from Params2 where Name=:P0 and idParent=:P1"));
    s->Params()[0].SetAsString(Name);
    s->Params()[1].SetAsInt64(Parent);
    s->ExecQuery();
    const QString value = s->Eof() ? QString() : s->Fields(0).AsString();
    s->Close();
    return value;
}

const QDateTime LastBackup(QDate(2026, 5, 4), QTime(20, 15));

// A copy of a new database per test, in its own folder, which is also the backup folder. Its
// last backup is recorded as LastBackup.
class ScheduledBackupThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareQuietOpen();
        // Type 0 puts the backups beside the database; the failure test uses type 1 with a folder
        // of its own. The interval counts hours, and the 3 copies include the one just made.
        Settings::Backup.FolderType = 0;
        Settings::Backup.Folder.clear();
        Settings::Backup.Interval = 24;
        Settings::Backup.Copies = 3;
        Settings::Sync.FullLogs = false;
        DatabaseHooks.ReadDatabaseParam = ReadParam;
        DatabaseHooks.WriteDatabaseParam = WriteParam;
        folder = m_dir.path() + QStringLiteral("/");
        file = folder + QStringLiteral("Mail.qrvl");
        ASSERT_TRUE(QFile::copy(NewDatabaseTemplate(), file));
        {
            TDatabase setup;
            ASSERT_TRUE(setup.Open(file, QString()));
            WriteParam(setup, QStringLiteral("BackupLast"), QString::number(BackupMinutes(LastBackup)), 0);
        }
    }
    // Hooks may refer to a test's local variables, as in OnlyOneBackupRunsAtATime, so they must
    // not outlast that test.
    void TearDown() override { DatabaseHooks = {}; }

    QStringList Backups() const
    {
        return QDir(folder).entryList({QStringLiteral("Mail.backup_*")}, QDir::Files, QDir::Name);
    }
    static QString NameAt(const QDateTime &When)
    {
        return QFileInfo(ScheduledBackupName(QStringLiteral("Mail.qrvl"), QString(), When)).fileName();
    }

    QTemporaryDir m_dir;
    QString folder;
    QString file;
};

} // namespace

TEST_F(ScheduledBackupThread, RunsOnlyWhenDueAndRecordsItself)
{
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    ASSERT_TRUE(db.BackupServiceEnabled());
    EXPECT_DOUBLE_EQ(db.BackupLast(), qrvl::QDateTimeToDateTime(LastBackup));

    // A backup is due after more than 24 hours, not at exactly 24. The run at 25 h moves the last
    // time, so 48 h is just 23 hours later and needs force; that run moves it again, and 73 h is
    // 25 hours after it. The three files equal the copy limit, so none is removed.
    struct Case
    {
        bool force;
        int hoursAfterLast;
        bool starts;
    };
    // Each started backup becomes the last one for the following cases.
    const Case cases[] = {
        {false, 23, false}, {false, 24, false}, {false, 25, true},
        {false, 48, false}, {true, 48, true},   {false, 73, true},
    };
    QDateTime last = LastBackup;
    QStringList expected;
    for (const Case &c : cases) {
        const QDateTime now = LastBackup.addSecs(c.hoursAfterLast * 3600);
        EXPECT_EQ(db.CheckStartBackup(c.force, now), c.starts) << c.hoursAfterLast << "h";
        db.WaitForBackup();
        if (c.starts) {
            last = now;
            expected << NameAt(now);
        }
        EXPECT_EQ(Backups(), expected) << c.hoursAfterLast << "h " << BackupErrorText.toStdString();
        EXPECT_DOUBLE_EQ(db.BackupLast(), qrvl::QDateTimeToDateTime(last)) << c.hoursAfterLast << "h";
    }
    EXPECT_FALSE(db.BackupRunning());
    EXPECT_EQ(db.BackupThreadID(), 0u);
    EXPECT_TRUE(BackupErrorText.isEmpty()) << BackupErrorText.toStdString();

    // The parameters were written through the thread's own connection and are in the file.
    const qint64 size = QFileInfo(folder + expected.last()).size();
    ASSERT_GT(size, 0);
    EXPECT_EQ(db.BackupSize(), size);
    // A second database object reads the values from the file, so these checks do not rest on what
    // db holds in memory.
    TDatabase reader;
    ASSERT_TRUE(reader.Open(file, QString()));
    EXPECT_EQ(ReadParam(reader, "BackupLast", 0), QString::number(BackupMinutes(last)));
    EXPECT_EQ(ReadParam(reader, "BackupSize", 0), QString::number(size));
    EXPECT_EQ(ReadParam(reader, "BackupType", 0), "0");
    EXPECT_DOUBLE_EQ(reader.BackupLast(), qrvl::QDateTimeToDateTime(last));
    EXPECT_FALSE(Settings::Backup.Error);

    // A database that is not attached is not backed up.
    db.Close();
    EXPECT_FALSE(db.CheckStartBackup(true, last.addDays(30)));
}

TEST_F(ScheduledBackupThread, KeepsTheNewestCopiesAndNothingElseIsTouched)
{
    // With the new backup these make five; 3 copies are kept, so January and February go while
    // March, April and the new one stay.
    const QStringList older = {NameAt(QDateTime(QDate(2026, 1, 1), QTime(10, 0))),
                               NameAt(QDateTime(QDate(2026, 2, 1), QTime(10, 0))),
                               NameAt(QDateTime(QDate(2026, 3, 1), QTime(10, 0))),
                               NameAt(QDateTime(QDate(2026, 4, 1), QTime(10, 0)))};
    // The dates in these names are older than the real backups, so a name wrongly taken for a
    // backup would be among the first removed.
    const QStringList foreign = {
        "Other.backup_20250101_0000.qrvl", // another database's backup
        "Mail.backup_optimization.qrvl",   // a rebuild's backup
        "Mail.backup_repair_20250101_0000.qrvl.bak",
        "Mail.backup_20250101_0000.qrvl.bak",
        "Mail.backup_2025010_0000.qrvl", // not a time stamp
        "Mail.backup_2025x101_0000.qrvl",
        "Mail.backup_20250101_0000_notes.qrvl",
        "Mail.backup_20250101_0000.QRVL",
        "mail.backup_20250101_0000.qrvl",
        "notes.txt",
    };
    for (const QString &name : older + foreign) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // A link and a folder named like an old backup are not backups of ours either.
    const QString target = m_dir.path() + QStringLiteral("/elsewhere.dat");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Both names fit the backup pattern and predate the real backups, so name and age alone would
    // select them for removal.
    const QString link = NameAt(QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    ASSERT_TRUE(QFile::link(target, folder + link));
    const QString subfolder = NameAt(QDateTime(QDate(2025, 7, 1), QTime(0, 0)));
    ASSERT_TRUE(QDir(folder).mkdir(subfolder));

    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    const QDateTime now = LastBackup.addDays(2);
    ASSERT_TRUE(db.CheckStartBackup(false, now));
    db.WaitForBackup();

    // On Unix QDir::System also lists links whose target is gone, so a deleted target would not
    // hide the link.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    QStringList expected =
        QStringList{older[2], older[3], NameAt(now), link, subfolder, "Mail.qrvl", "elsewhere.dat"} + foreign;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected) << BackupErrorText.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(ScheduledBackupThread, AFailedBackupIsRecordedAndLeavesNoFile)
{
    Settings::Backup.FolderType = 1;
    Settings::Backup.Folder = folder + QStringLiteral("no/such/folder/");
    BackupErrorNotice = false;
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    const QDateTime now = LastBackup.addDays(2);
    // True means that a run was started; the missing folder shows up later, on the backup thread.
    ASSERT_TRUE(db.CheckStartBackup(false, now));
    db.WaitForBackup();
    EXPECT_EQ(db.BackupSize(), -1);
    EXPECT_TRUE(Settings::Backup.Error);
    EXPECT_TRUE(BackupErrorNotice);
    // What the engine said is kept for whoever looks into the failure.
    EXPECT_FALSE(BackupErrorText.isEmpty());
    EXPECT_EQ(ReadParam(db, "BackupSize", 0), "-1");
    EXPECT_EQ(ReadParam(db, "BackupType", 0), "1");
    // The failed run counts as the last one: the next comes after the interval.
    EXPECT_EQ(ReadParam(db, "BackupLast", 0), QString::number(BackupMinutes(now)));
    EXPECT_FALSE(db.CheckStartBackup(false, now.addSecs(3600)));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.backup_*")}, QDir::AllEntries).isEmpty());
    // The flag is global and the first test expects it to be false.
    Settings::Backup.Error = false;
}

TEST_F(ScheduledBackupThread, OnlyOneBackupRunsAtATime)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> reached;
    bool first = true;
    // The backup's first parameter write blocks until the test releases it, which holds the run
    // open for the checks. A parameter written during Open, on the test's own thread, would hang
    // here, since the release comes later. The flag also keeps the promise from being fulfilled
    // twice, which would throw.
    DatabaseHooks.WriteDatabaseParam = [&](TDB &Db, const QString &Name, const QString &Value,
                                           std::int64_t Parent) {
        if (first) {
            first = false;
            reached.set_value();
            released.wait();
        }
        WriteParam(Db, Name, Value, Parent);
    };
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    const QDateTime now = LastBackup.addDays(2);
    ASSERT_TRUE(db.CheckStartBackup(true, now));
    reached.get_future().wait();
    EXPECT_TRUE(db.BackupRunning());
    EXPECT_NE(db.BackupThreadID(), 0u);
    EXPECT_FALSE(db.CheckStartBackup(true, now.addDays(1)));
    // The release has to come before WaitForBackup, or the two threads would wait for each other.
    // The wait also ends the hook's use of the local variables.
    release.set_value();
    db.WaitForBackup();
    EXPECT_FALSE(db.BackupRunning());
    EXPECT_EQ(Backups(), QStringList{NameAt(now)}) << BackupErrorText.toStdString();
}
