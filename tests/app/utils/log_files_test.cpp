/*
 * Creates real TLog objects in a temporary folder and checks the files they leave there: names,
 * line format, packing on close, pruning of older logs and writing from several threads. The
 * fixture redirects the globals LogsFolder and ProgramVersionText and puts them back afterwards,
 * because TLog takes its folder and its version text from them. A log is a plain .log file while
 * its object lives and a .zip once the object is destroyed, so the scope of a TLog decides what a
 * test finds on disk.
 */
#include "app/utils/log_files.h"
#include "app/core/program_folders.h"
#include "app/utils/file_utils.h"

#include "tests/app/utils/file_utils_test_zip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <thread>
#include <vector>

namespace {

class LogFilesTest : public ::testing::Test
{
protected:
    // The Logs folder is named here but not created, so the tests that do not make it themselves
    // also rely on TLog creating it. The trailing slash belongs to the value, because file names
    // are appended to it directly.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedLogs = LogsFolder;
        savedVersion = ProgramVersionText;
        LogsFolder = dir.path() + QStringLiteral("/Logs/");
    }
    void TearDown() override
    {
        LogsFolder = savedLogs;
        ProgramVersionText = savedVersion;
    }

    QStringList logNames() const { return QDir(LogsFolder).entryList(QDir::Files, QDir::Name); }

    // The marker text keeps a file that cannot be opened from looking like an empty log.
    static QByteArray contents(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // The lines after the header, each with its time stamp removed; fails on a line without one.
    static QStringList bodyLines(const QByteArray &data)
    {
        // A stamp such as "10:20:30.123" is followed by two spaces, and the group captures what
        // comes after them. A thread id therefore stays part of the returned line.
        static const QRegularExpression stamped(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d  (.*)$)"));
        QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.last(), "") << "every line ends with CR LF";
        // Splitting text that ends in CR LF leaves an empty last element, which has to go before
        // the header does: "H\r\nA\r\n" splits into "H", "A" and "", and "A" remains.
        lines.removeLast();
        lines.removeFirst();
        QStringList out;
        for (const QString &line : lines) {
            const auto match = stamped.match(line);
            EXPECT_TRUE(match.hasMatch()) << line.toStdString();
            out << match.captured(1);
        }
        return out;
    }

    QTemporaryDir dir;
    QString savedLogs;
    QString savedVersion;
};

// A fixed start time makes the file names predictable. The time stamps of the lines are checked
// for their shape, not against this value.
const QDateTime fixedTime(QDate(2026, 1, 5), QTime(10, 20, 30));

} // namespace

TEST_F(LogFilesTest, WritesStampedLinesAndPacksTheFileWhenClosed)
{
    QString fileName;
    QByteArray whileOpen;
    {
        // The log lives in its own block because its destructor packs and removes the .log file.
        // The plain contents have to be read before the block ends, to be compared with the zip
        // entry later.
        TLog log(QStringLiteral("Backup"), fixedTime);
        fileName = log.FileName();
        EXPECT_EQ(fileName, LogsFolder + "Backup_2026_01_05_10_20_30.log");
        log.Add(QStringLiteral("Backup started"));
        log.Add(QString::fromUtf8("Datei \u00fcbertragen"));
        // A thread id other than 0 goes in front of the text, followed by two spaces. The id 0 in
        // the next call adds nothing.
        log.Add(4711, QStringLiteral("from a worker"));
        log.Add(0, QByteArray("raw bytes"));
        // Lines reach the file as they are written, so a crash loses nothing.
        whileOpen = contents(fileName);
    }
    EXPECT_FALSE(QFile::exists(fileName));
    EXPECT_EQ(logNames(), QStringList{"Backup_2026_01_05_10_20_30.zip"});
    const qrvltest::ZipEntry entry =
        qrvltest::readFirstZipEntry(LogsFolder + "Backup_2026_01_05_10_20_30.zip");
    EXPECT_EQ(entry.entryCount, 1);
    EXPECT_EQ(entry.name, "Backup_2026_01_05_10_20_30.log");
    EXPECT_EQ(entry.data, whileOpen);

    const QString header = QString::fromUtf8(whileOpen.left(whileOpen.indexOf("\r\n")));
    EXPECT_TRUE(header.startsWith(ProgramTitle + u' ' + ProgramVersionText + QStringLiteral("  ")))
        << header.toStdString();
    // The 3 stands for the space between title and version plus the two spaces after the version,
    // so a longer header must hold at least one more character.
    EXPECT_GT(header.size(), (ProgramTitle + ProgramVersionText).size() + 3) << "the build date follows";
    EXPECT_EQ(bodyLines(whileOpen), (QStringList{"Backup started", QString::fromUtf8("Datei \u00fcbertragen"),
                                                 "4711  from a worker", "raw bytes"}));
}

TEST_F(LogFilesTest, TwoLogsOfOneNameInOneSecondGetTwoFiles)
{
    // Both objects stay alive together, so the second finds the plain name taken and gets the
    // suffix "-1".
    TLog first(QStringLiteral("Mail"), fixedTime);
    TLog second(QStringLiteral("Mail"), fixedTime);
    EXPECT_EQ(first.FileName(), LogsFolder + "Mail_2026_01_05_10_20_30.log");
    EXPECT_EQ(second.FileName(), LogsFolder + "Mail_2026_01_05_10_20_30-1.log");
    first.Add(QStringLiteral("one"));
    second.Add(QStringLiteral("two"));
    EXPECT_EQ(bodyLines(contents(first.FileName())), QStringList{"one"});
    EXPECT_EQ(bodyLines(contents(second.FileName())), QStringList{"two"});
}

TEST_F(LogFilesTest, WritersRacingForOneNameEachGetTheirOwnFile)
{
    ProgramVersionText = QStringLiteral("12.1 Beta"); // keeps four, so the racers do not prune each other's files
    constexpr int racers = 4;
    // The vector has its full size before the threads start, and thread i writes slot i alone. No
    // lock is needed, and the slots are read after the joins.
    std::vector<std::unique_ptr<TLog>> logs(racers);
    std::vector<std::thread> threads;
    for (int i = 0; i < racers; ++i)
        threads.emplace_back(
            [&logs, i] { logs[i] = std::make_unique<TLog>(QStringLiteral("Race"), fixedTime); });
    for (std::thread &t : threads)
        t.join();
    QSet<QString> names;
    for (const auto &log : logs) {
        ASSERT_TRUE(log);
        names.insert(log->FileName());
    }
    EXPECT_EQ(names.size(), racers);
    // Distinct names alone would not show that the files exist, so the folder must also hold four
    // of them.
    EXPECT_EQ(logNames().size(), racers);
}

TEST_F(LogFilesTest, KeepsOnlyTheNewestOlderLogsOfTheName)
{
    // With "12.1" the two newest of the four older logs stay, those of January 3 and 4. With "12.1
    // Beta" all four stay. The new log is still open when the folder is listed, hence its .log
    // ending.
    struct Case
    {
        bool beta;
        QStringList left;
    } cases[] = {
        {false,
         {"SQL_2026_01_03_10_00_00.zip", "SQL_2026_01_04_10_00_00.zip", "SQL_2026_01_05_10_20_30.log"}},
        {true,
         {"SQL_2026_01_01_10_00_00.zip", "SQL_2026_01_02_10_00_00.zip", "SQL_2026_01_03_10_00_00.zip",
          "SQL_2026_01_04_10_00_00.zip", "SQL_2026_01_05_10_20_30.log"}},
    };
    int run = 0;
    for (const Case &c : cases) {
        // A folder per case, Logs1 and then Logs2, keeps the files of one run from being counted
        // in the next.
        LogsFolder = dir.path() + QStringLiteral("/Logs%1/").arg(++run);
        QDir().mkpath(LogsFolder);
        // Four older logs of the name beside one whose name only starts alike.
        for (const char *older :
             {"SQL_2026_01_01_10_00_00.zip", "SQL_2026_01_02_10_00_00.zip", "SQL_2026_01_03_10_00_00.zip",
              "SQL_2026_01_04_10_00_00.zip", "SQLite_2026_01_01_10_00_00.zip"}) {
            QFile f(LogsFolder + QLatin1String(older));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The version text must be set before the log is constructed: the older files are already
        // pruned when the names are checked with the log still open.
        ProgramVersionText = c.beta ? QStringLiteral("12.1 Beta") : QStringLiteral("12.1");
        TLog log(QStringLiteral("SQL"), fixedTime);
        QStringList left = c.left;
        // The file of the other name survives in both cases. It can be appended at the end because
        // the list is sorted by name and "_" comes before "i", which puts "SQL_" ahead of "SQLi".
        left << "SQLite_2026_01_01_10_00_00.zip";
        EXPECT_EQ(logNames(), left) << run;
    }
}

TEST_F(LogFilesTest, WorkerLinesCarryTheThreadIdAndNeverInterleave)
{
    EXPECT_EQ(LogThreadId(), 0) << "the test runs on the main thread";
    TLog log(QStringLiteral("SpamFilter"), fixedTime);
    log.Add(QStringLiteral("main"));
    constexpr int threads = 4;
    constexpr int linesPerThread = 300;
    std::vector<qint64> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&log, &ids, t] {
            // The id is taken inside the worker, since LogThreadId answers for the calling thread.
            // It is stored so that the prefix of this worker's lines can be compared with it.
            ids[t] = LogThreadId();
            for (int i = 0; i < linesPerThread; ++i)
                log.Add(QStringLiteral("worker %1 line %2 %3").arg(t).arg(i).arg(QString(40, u'x')));
        });
    for (std::thread &w : workers)
        w.join();

    const QStringList lines = bodyLines(contents(log.FileName()));
    // One line from the main thread and 4 * 300 from the workers make 1201. A lost or split line
    // would change the count.
    ASSERT_EQ(lines.size(), 1 + threads * linesPerThread);
    EXPECT_EQ(lines.first(), "main");
    QSet<qint64> distinct;
    for (qint64 id : ids) {
        EXPECT_GT(id, 0);
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), threads);
    // Lines of different workers may alternate freely, so a counter per worker follows the order
    // within its own lines.
    std::vector<int> nextLine(threads, 0);
    // The anchors and the exact run of 40 x make a line fail when text of another worker has
    // slipped into it.
    const QRegularExpression shape(QStringLiteral(R"(^(\d+)  worker (\d) line (\d+) x{40}$)"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto match = shape.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        const int t = match.captured(2).toInt();
        EXPECT_EQ(match.captured(1).toLongLong(), ids[t]);
        EXPECT_EQ(match.captured(3).toInt(), nextLine[t]++) << "lines of one thread stay in order";
    }
}

TEST_F(LogFilesTest, ReportsALogThatCannotBeCreated)
{
    // An ordinary file stands where the folder should be, so nothing can be created below it and
    // the constructor has to throw.
    QFile blocker(dir.path() + QStringLiteral("/NotAFolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogsFolder = blocker.fileName() + u'/';
    try {
        TLog log(QStringLiteral("Mail"), fixedTime);
        ADD_FAILURE() << "created " << log.FileName().toStdString();
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Mail_2026_01_05_10_20_30.log"))) << e.what();
    }
}
