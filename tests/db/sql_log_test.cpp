/*
 * Checks the SQL log's recent lines in memory, its optional file and the trimming of error texts.
 * The log and the FullLogs setting are program-wide, so the fixture resets both before and after
 * each test. The tests add lines with SQLLogAdd and read them back as one text, newest line first.
 */
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/sql_log.h"
#include "tests/app/core/scoped_zone.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <QTemporaryDir>

#include <thread>

namespace {

class SQLLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeSQLLog();
        Settings::Sync.FullLogs = false;
    }
    void TearDown() override
    {
        FreeSQLLog();
        Settings::Sync.FullLogs = false;
    }
};

TEST_F(SQLLogTest, KeepsTheNewestTwentyLinesNewestFirst)
{
    for (int i = 1; i <= 25; ++i)
        SQLLogAdd(QStringLiteral("Prep select %1").arg(i));
    const QStringList lines = GetRecentSQLLog().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 20);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("  Prep select 25"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("  Prep select 6"))) << lines.last().toStdString();
    // The user-interface thread's lines carry the time and no thread id.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  Prep select 25$"))
                    .match(lines.first())
                    .hasMatch())
        << lines.first().toStdString();
}

// The clock is read when a line is added and shown as the local time of day: in a zone far from
// UTC the shown time lies between the local times read before and after.
TEST_F(SQLLogTest, LinesShowTheLocalTimeOfTheirAdding)
{
    // India is 5:30 ahead of UTC and Newfoundland 3:30 or 2:30 behind, so a time shown in UTC
    // would miss the window by hours; UTC itself covers the zero offset.
    for (const char *zone : {"Asia/Kolkata", "America/St_Johns", "UTC"}) {
        qrvltest::ScopedZone scoped(zone);
        // Drops the previous zone's line, so that the text read below is a single line.
        FreeSQLLog();
        const QTime before = QTime::currentTime();
        SQLLogAdd(QStringLiteral("Prep select 1"));
        const QTime after = QTime::currentTime();
        const QString line = GetRecentSQLLog();
        // The stamp is exactly 12 characters, as in "13:05:09.042"; the two spaces and the message
        // after it are left out.
        const QTime shown = QTime::fromString(line.left(12), QStringLiteral("hh:mm:ss.zzz"));
        ASSERT_TRUE(shown.isValid()) << line.toStdString();
        // Just after midnight "after" may have wrapped; the order holds otherwise.
        if (before <= after) {
            EXPECT_LE(before, shown) << zone << ' ' << line.toStdString();
            EXPECT_LE(shown, after) << zone << ' ' << line.toStdString();
        }
    }
}

TEST_F(SQLLogTest, EmptyUntilSomethingIsLogged)
{
    EXPECT_EQ(GetRecentSQLLog(), QString());
}

TEST_F(SQLLogTest, WorkerLinesCarryTheirThreadId)
{
    // The same call from another thread puts a numeric id between time and message. The join makes
    // sure the line is there before it is read.
    std::thread worker([] { SQLLogAdd(QStringLiteral("StartTr")); });
    worker.join();
    const QString line = GetRecentSQLLog();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  \\d+  StartTr$"))
                    .match(line)
                    .hasMatch())
        << line.toStdString();
}

TEST_F(SQLLogTest, WritesTheLogFileOnlyWhileFullLoggingIsOn)
{
    QTemporaryDir logs;
    // The folder is program-wide, so it is put back at the end. The checks in between are EXPECT
    // and not ASSERT, since an ASSERT that failed would leave the test before the restore.
    const QString savedLogs = LogsFolder;
    LogsFolder = logs.path() + '/';
    SQLLogAdd(QStringLiteral("CommitTr"));
    // Full logging is still off here, so the line just added must not have created a file.
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());

    Settings::Sync.FullLogs = true;
    SQLLogAdd(QStringLiteral("Exec update Users set Name=:P0"));
    FreeSQLLog(); // closes and packs the file
    // Listed only after FreeSQLLog. The pattern leaves the ending open and fixes just the start of
    // the name.
    const QStringList files = QDir(logs.path()).entryList({QStringLiteral("SQL_*")}, QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(',').toStdString();
    LogsFolder = savedLogs;
}

TEST(SQLLogErrorText, CutsOffQuotedKeyValues)
{
    // Everything from the line break before "Problematic key value" is dropped, so the stored
    // value does not reach the log, while the constraint and table names stay.
    EXPECT_EQ(
        SQLLogErrorText(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table "
                                       "\"X\"\nProblematic key value is (\"NAME\" = '\x01\x02')")),
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\""));
    // A text without key values comes back unchanged.
    EXPECT_EQ(SQLLogErrorText(QStringLiteral("Table unknown")), QStringLiteral("Table unknown"));
}

} // namespace
