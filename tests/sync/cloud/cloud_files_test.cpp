// The index files of a cloud run: the quoting of values, the columns a file must have, and the
// load and store of server files against a private Apache (tests/servers/dav_peers.py).

#include "sync/cloud/cloud_files.h"

#include "app/core/language.h"
#include "exchange/importexport/icalendar/ical_lines.h"

#include "tests/common/peer_process.h"
#include "tests/sync/cloud/on_worker.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Checks the index files of a cloud run on three levels: the quoting of one value, writing and
// reading a table in memory, and transfers to and from a server. The in-memory tests pass the
// writer's or handmade bytes through a QBuffer to the reader. The ServerFile tests share one
// Apache process and its folder, and they can look at the stored bytes on disk, so a store is
// judged by what the server holds and not just by a load that undoes it. Transfers run on a worker
// thread, while the cancel flag and the stop counter belong to the single test.
const char *const cftUser = "cloud-user";
const char *const cftPassword = "Cl0ud;pa55-91ab";

QByteArray cftBytes(const TIndexFileWriter &writer)
{
    return writer.Bytes();
}

// The separator is the semicolon, so a comma stays bare, while a semicolon, a quote or a lone CR
// or LF makes quotes necessary. Quotes inside are doubled: a single quote character becomes four,
// one opening, two for the character and one closing.
TEST(CSVQuote, QuotesOnlyWhatNeedsIt)
{
    const struct
    {
        const char *text;
        const char *quoted;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"with, comma", "with, comma"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSVQuote(QString::fromUtf8(c.text)).toStdString(), c.quoted) << c.text;
}

TEST(IndexFile, TextValuesReadBackUnchanged)
{
    // Each special value would shift a column or split a row if its quoting failed. The last one
    // is empty and must come back empty.
    const QStringList values = {QStringLiteral("plain"),
                                QStringLiteral("a;b;c"),
                                QStringLiteral("say \"hi\"; then go"),
                                QStringLiteral("line one\r\nline two"),
                                QStringLiteral("\"\""),
                                QStringLiteral("ends in ;"),
                                QStringLiteral("Grüße ✓"),
                                QString()};
    TIndexFileWriter writer({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("IsPrivate")});
    for (int i = 0; i < values.size(); ++i) {
        // Above the 32-bit range, so an id cut to an int would show.
        writer.AddInt(1000000000000LL + i);
        writer.AddText(values[i]);
        writer.AddFlag(i % 2 == 1);
        writer.EndRow();
    }
    QByteArray bytes = cftBytes(writer);
    // A byte order mark comes first, and the last column name is followed by a separator as well.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBFID;Name;IsPrivate;\r\n"));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TIndexFileReader reader(QStringLiteral("Notes.csv"), stream,
                            {QStringLiteral("ID"), QStringLiteral("Name")});
    // A line break inside a quoted value must not count as the end of a row.
    ASSERT_EQ(reader.RecordCount(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        reader.SetRecNo(i);
        EXPECT_EQ(reader.Int64(QStringLiteral("ID")), 1000000000000LL + i);
        EXPECT_EQ(reader.Text(QStringLiteral("Name")), values[i]) << i;
        EXPECT_EQ(reader.Flag(QStringLiteral("IsPrivate")), i % 2 == 1) << i;
    }
}

TEST(IndexFile, DateTimesGoAsUtcAndComeBackLocal)
{
    const TDateTime withTime = qrvl::QDateTimeToDateTime(QDateTime(QDate(2024, 1, 31), QTime(9, 45, 12)));
    // Midnight exactly, which the writer treats as a whole day.
    const TDateTime wholeDay = qrvl::QDateTimeToDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    TIndexFileWriter writer({QStringLiteral("ID"), QStringLiteral("LastChanged")});
    writer.AddInt(1);
    writer.AddDateTime(withTime);
    writer.EndRow();
    writer.AddInt(2);
    writer.AddDateTime(wholeDay);
    writer.EndRow();
    QByteArray bytes = cftBytes(writer);
    // A whole day goes out as a bare date without a shift to UTC, so it cannot land on the
    // neighbouring day in another time zone.
    EXPECT_TRUE(bytes.contains(";20010101;\r\n")) << bytes.constData();
    // Worked out by Qt from the same local time, so the expectation holds in whatever time zone
    // the test runs.
    const QString utc =
        QDateTime(QDate(2024, 1, 31), QTime(9, 45, 12)).toUTC().toString("yyyyMMdd'T'HHmmss'Z'");
    EXPECT_TRUE(bytes.contains((";" + utc + ";").toLatin1())) << bytes.constData();

    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TIndexFileReader reader(QStringLiteral("Categories.csv"), stream, {QStringLiteral("LastChanged")});
    reader.SetRecNo(0);
    // The tolerance is one millisecond expressed in days.
    EXPECT_NEAR(reader.DateTime(QStringLiteral("LastChanged")), withTime, 1.0 / 86400 / 1000);
    reader.SetRecNo(1);
    EXPECT_NEAR(reader.DateTime(QStringLiteral("LastChanged")), wholeDay, 1.0 / 86400 / 1000);
}

TEST(IndexFile, MissingRequiredColumnFailsNamingFileAndColumn)
{
    QByteArray bytes = "\xEF\xBB\xBFID;Name;\r\n5;Work;\r\n";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        TIndexFileReader reader(
            QStringLiteral("Categories.csv"), stream,
            {QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name")});
        // Reached only if the constructor did not throw. FAIL() then ends the test.
        FAIL() << "a file without LastChanged was read";
    } catch (const ECloudSyncError &e) {
        // The message has to name both the file and the column, or nobody could tell which of the
        // index files is damaged.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Categories.csv"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("LastChanged"))) << e.message().toStdString();
    }
}

TEST(IndexFile, ColumnsLaterVersionsAddedReadEmptyAndAMissingFileHasNoRows)
{
    QByteArray older = "\xEF\xBB\xBFID;LastChanged;Name;\r\n5;20240131T084500Z;Work;\r\n";
    QBuffer stream(&older);
    stream.open(QIODevice::ReadOnly);
    TIndexFileReader reader(QStringLiteral("TreeInfos.csv"), stream, {QStringLiteral("ID")});
    ASSERT_EQ(reader.RecordCount(), 1);
    reader.SetRecNo(0);
    // HasColumn() tells an absent column from an empty value. Flag() reads false for both.
    EXPECT_FALSE(reader.HasColumn(QStringLiteral("ReadOnly")));
    EXPECT_FALSE(reader.Flag(QStringLiteral("ReadOnly")));
    EXPECT_EQ(reader.Text(QStringLiteral("Name")), QStringLiteral("Work"));

    // No bytes at all stand for a file that is not there. ID is required, yet the reader does not
    // throw, because there is no header to check.
    QByteArray none;
    QBuffer empty(&none);
    empty.open(QIODevice::ReadOnly);
    TIndexFileReader nothing(QStringLiteral("TreeInfos.csv"), empty, {QStringLiteral("ID")});
    EXPECT_EQ(nothing.RecordCount(), 0);
}

TEST(IndexFile, FlagsReadTrueOnlyForOne)
{
    // Only the text 1 counts as true. 0, 2, the word true and an empty value all read as false.
    QByteArray bytes = "\xEF\xBB\xBFID;ReadOnly;\r\n1;1;\r\n2;0;\r\n3;2;\r\n4;true;\r\n5;;\r\n";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TIndexFileReader reader(QStringLiteral("TreeInfos.csv"), stream, {QStringLiteral("ID")});
    ASSERT_EQ(reader.RecordCount(), 5);
    for (int i = 0; i < 5; ++i) {
        reader.SetRecNo(i);
        EXPECT_EQ(reader.Flag(QStringLiteral("ReadOnly")), i == 0) << i;
    }
}

// The server folder: Apache's /basic/ with the test's login.
class ServerFile : public ::testing::Test
{
protected:
    // One server and one folder serve the whole suite, so the tests use different file names to
    // stay out of each other's way.
    static void SetUpTestSuite()
    {
        // The login test compares an error with LangText(), which needs the languages loaded.
        InitLanguages(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages"), 0x0409);
        folder = new QTemporaryDir(QStringLiteral("/tmp/qrvl-cloudf-XXXXXX"));
        // QTemporaryDir gives access to the owner alone. The execute bit lets a server process of
        // another account pass through to the files below.
        QFile::setPermissions(folder->path(), QFile::permissions(folder->path()) | QFileDevice::ExeOther);
        peer = new TPeerProcess(SystemPython(),
                                {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                 folder->filePath(QStringLiteral("dav")), QString::fromLatin1(cftUser),
                                 QString::fromLatin1(cftPassword)});
    }
    static void TearDownTestSuite()
    {
        // The peer goes before the folder it serves from.
        delete peer;
        delete folder;
        peer = nullptr;
        folder = nullptr;
        ResetLanguages();
    }
    // A fatal failure here makes gtest skip the test body, so a peer that did not start is
    // reported with its own errors.
    void SetUp() override { ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString(); }

    // The callbacks capture this test object, so the result must not be used after the test has
    // ended.
    TServerFileAccess access(const QString &password = QString::fromLatin1(cftPassword))
    {
        TServerFileAccess a;
        a.ServerRoot = QStringLiteral("http://127.0.0.1:%1/basic/").arg(peer->Port(QStringLiteral("apache")));
        a.UserName = QString::fromLatin1(cftUser);
        a.Password = password;
        a.Cancelled = [this] { return cancelled.load(); };
        a.StopRun = [this] { ++stops; };
        return a;
    }
    // Gives an empty array for a missing file as well as for an empty one.
    static QByteArray stored(const QString &name)
    {
        QFile file(folder->filePath(QStringLiteral("dav/data/basic/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // An error thrown on the worker reaches the caller here, which the login test relies on.
    static QByteArray load(const TServerFileAccess &a, const QString &name, bool encrypted)
    {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        RunOnWorker([&] { LoadServerFile(a, name, stream, encrypted); });
        // The stream has to come back rewound, so that callers can read it without seeking, even
        // when nothing was loaded.
        EXPECT_EQ(stream.pos(), 0);
        return stream.readAll();
    }
    static void store(const TServerFileAccess &a, const QString &name, QByteArray bytes, bool encrypted)
    {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // Placed at the end, where a writer would leave it. The store must send the whole content
        // whatever the position.
        stream.seek(bytes.size());
        RunOnWorker([&] { StoreServerFile(a, name, stream, encrypted); });
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline TPeerProcess *peer = nullptr;
    // Atomic because the callbacks are called from the worker thread.
    std::atomic<bool> cancelled{false};
    std::atomic<int> stops{0};
};

TEST_F(ServerFile, StoreCreatesThenReplacesAndLoadReadsBack)
{
    const QString name = QStringLiteral("Categories.csv");
    store(access(), name, "\xEF\xBB\xBFID;Name;\r\n1;First;\r\n", false);
    EXPECT_EQ(stored(name), QByteArray("\xEF\xBB\xBFID;Name;\r\n1;First;\r\n"));
    // The second content is shorter of nothing and differs only in its row, so appending instead
    // of replacing would show in the comparison.
    store(access(), name, "\xEF\xBB\xBFID;Name;\r\n2;Second;\r\n", false);
    EXPECT_EQ(stored(name), QByteArray("\xEF\xBB\xBFID;Name;\r\n2;Second;\r\n"));
    EXPECT_EQ(load(access(), name, false), QByteArray("\xEF\xBB\xBFID;Name;\r\n2;Second;\r\n"));
}

TEST_F(ServerFile, MissingFileLoadsEmpty)
{
    EXPECT_TRUE(load(access(), QStringLiteral("NeverWritten.csv"), false).isEmpty());
    // A missing file is a normal state on a first sync and must not stop the run.
    EXPECT_EQ(stops.load(), 0);
}

TEST_F(ServerFile, WrongLoginStopsTheRunWithTheLoginText)
{
    // Stored with the right login first, so the password is the one thing that can make the load
    // fail.
    store(access(), QStringLiteral("Login.csv"), "ID;\r\n", false);
    try {
        load(access(QStringLiteral("not-the-password")), QStringLiteral("Login.csv"), false);
        FAIL() << "a refused login loaded";
    } catch (const ECloudSyncError &e) {
        EXPECT_EQ(e.message(), LangText(1037));
        // Without this the comparison above would also hold if the language text were missing and
        // both sides were empty.
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(stops.load(), 1);
}

TEST_F(ServerFile, CancelledWorkerLoadsNothing)
{
    store(access(), QStringLiteral("Cancel.csv"), "ID;\r\n7;\r\n", false);
    // The file exists and has a row, so an empty result can only come from the cancel flag.
    cancelled = true;
    EXPECT_TRUE(load(access(), QStringLiteral("Cancel.csv"), false).isEmpty());
}

TEST_F(ServerFile, EncipheredFilesHoldNoPlainTextAndUseTheRightPassword)
{
    const QString name = QStringLiteral("PassEntries.csv");
    const QByteArray plain = "\xEF\xBB\xBFID;Password;\r\n1;s3cret-value-4711;\r\n";
    store(access(), name, plain, true);
    const QByteArray onServer = stored(name);
    // An empty file would pass the checks below without proving anything.
    ASSERT_FALSE(onServer.isEmpty());
    EXPECT_FALSE(onServer.contains("s3cret-value-4711"));
    EXPECT_FALSE(onServer.contains(cftPassword));
    EXPECT_EQ(load(access(), name, true), plain);

    // The password the user gave during this run opens the file before the profile's.
    TServerFileAccess wrongFirst = access();
    wrongFirst.FilePassword = QStringLiteral("another file password");
    int asked = 0;
    // The first question gets the right password and a second one would cancel, so the load ends
    // even if the password were not accepted. The count then shows that one question was enough.
    wrongFirst.AskFilePassword = [&asked](TWebDAV &dav, bool &cancel) {
        ++asked;
        if (asked == 1)
            dav.SetEncryptionPassword(QString::fromLatin1(cftPassword));
        else
            cancel = true;
    };
    EXPECT_EQ(load(wrongFirst, name, true), plain);
    EXPECT_EQ(asked, 1);

    // Declining the prompt reads as a file that is not there.
    TServerFileAccess declined = access();
    declined.FilePassword = QStringLiteral("another file password");
    declined.AskFilePassword = [](TWebDAV &, bool &cancel) { cancel = true; };
    EXPECT_TRUE(load(declined, name, true).isEmpty());
}

} // namespace
