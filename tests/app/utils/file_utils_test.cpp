/*
 * Runs the file helpers against real files in a temporary folder and the pure name and size
 * functions against tables of cases. Several helpers read global settings such as TempFolder,
 * LogsFolder, ProgramVersionText and FreeSpacePrompt, so the fixture saves or clears these around
 * a test. Archives written by ZipAndDeleteFile are read back with minizip through
 * readFirstZipEntry, which makes the check independent of the code that wrote them.
 */
#include "app/utils/file_utils.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"

#include "tests/app/utils/file_utils_test_zip.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <limits>

namespace {

// gtest builds a new fixture for each test, so a test starts with an empty folder of its own.
// Tests that change the global paths or the version text must use this fixture, or the change
// leaks into later tests.
class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(dir.isValid());
        savedTemp = TempFolder;
        savedLogs = LogsFolder;
        savedVersion = ProgramVersionText;
    }
    void TearDown() override
    {
        TempFolder = savedTemp;
        LogsFolder = savedLogs;
        ProgramVersionText = savedVersion;
        // The prompt set by a test captures that test's local variables by reference, so it must
        // not outlive the test, even one that ends early.
        FreeSpacePrompt = nullptr;
    }

    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    QString folder() const { return dir.path() + u'/'; }

    // Creates missing parent folders first, so a name like "nested/sub/b.txt" works in one call.
    // The ASSERT returns from this helper alone; the calling test is marked as failed but goes on.
    // The file is closed when f goes out of scope, before the caller looks at it.
    void write(const QString &name, const QByteArray &data = "x")
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(data);
    }

    // Hidden entries are included, so a leftover dot file shows up, and sorting by name lets
    // results be compared with fixed lists. Subfolders are listed but not entered.
    QStringList names(const QString &sub = QString()) const
    {
        return QDir(path(sub)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The destructor removes the folder with its contents, so tests need no clean-up of their own.
    QTemporaryDir dir;
    QString savedTemp;
    QString savedLogs;
    QString savedVersion;
};

} // namespace

TEST(FileUtils, ResolvesTheBackupFolder)
{
    // Types 0 and -1 give the folder of the database and ignore the configured one; 1 and 2 take
    // the configured folder with exactly one slash at its end. An empty setting stays empty and
    // does not turn into "/", the root.
    struct Case
    {
        int type;
        const char *configured;
        const char *result;
    } cases[] = {
        {0, "/backups", "/data/db/"},
        {-1, "/backups", "/data/db/"},
        {1, "/backups", "/backups/"},
        {2, "/backups/", "/backups/"},
        {1, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            ResolveBackupFolder(QStringLiteral("/data/db/main.qrvl"), c.type, QLatin1String(c.configured)),
            QLatin1String(c.result))
            << c.type << " " << c.configured;
}

TEST(FileUtils, MapsShellFoldersToTheDesktopsFolders)
{
    EXPECT_EQ(SpecialFolderPath(sfProfile), QDir::homePath());
    EXPECT_TRUE(SpecialFolderPath(sfStartup).endsWith(QStringLiteral("/autostart")));
    EXPECT_FALSE(SpecialFolderPath(sfDocuments).isEmpty());
    EXPECT_FALSE(SpecialFolderPath(sfDocuments).endsWith(u'/'));
    // An id without a folder gives an empty text, so callers must check before appending a name to
    // it.
    EXPECT_EQ(SpecialFolderPath(0x7FFF), "");
}

TEST_F(FileUtilsTest, QueriesFileSizes)
{
    write("five", "12345");
    write("empty", "");
    QDir().mkdir(path("folder"));
    EXPECT_EQ(QueryFileSize(path("five")), 5);
    EXPECT_EQ(QueryFileSize(path("empty")), 0);
    // -1 marks a missing file or a folder, which keeps 0 free to mean an existing empty file.
    EXPECT_EQ(QueryFileSize(path("missing")), -1);
    EXPECT_EQ(QueryFileSize(path("folder")), -1);
}

TEST(FileUtils, FormatsByteSizesInTheUnitOfTheBasis)
{
    // The basis picks the unit, and with basis 0 the size itself does: 1536 with basis 5000000 is
    // shown in MB and rounds to 0.0. The unit is chosen before rounding, so 1048575, one byte
    // short of 1 MB, becomes 1024.0 KB. GB is the largest unit here: 5 << 40 bytes are 5120.0 GB.
    struct Case
    {
        qint64 size;
        qint64 basis;
        const char *text;
    } cases[] = {
        {1536, 0, "1.5 KB"},
        {1023, 0, "1023 B"},
        {1536, 5000000, "0.0 MB"},
        {1024, 0, "1.0 KB"},
        {1048575, 0, "1024.0 KB"},
        {1048576, 0, "1.0 MB"},
        {qint64(3) << 29, 0, "1.5 GB"},
        {5, qint64(1) << 30, "0.0 GB"},
        {0, 0, "0 B"},
        {2000, 100, "2000 B"},
        {qint64(5) << 40, 0, "5120.0 GB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatByteSize(c.size, c.basis), QLatin1String(c.text)) << c.size << " " << c.basis;

    // A default-constructed QLocale copies the current default. That default holds for the whole
    // process and decides the decimal sign, so it is put back after the German checks.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(1536), "1,5 KB");
    EXPECT_EQ(FormatByteSize(2000000), "1,9 MB");
    QLocale::setDefault(saved);
}

TEST_F(FileUtilsTest, EnsureFreeSpaceAsksUntilTheUserCancels)
{
    ResetLanguages();
    const int english = RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng");
    ASSERT_GE(english, 0);
    ActivateLanguage(english);

    int asked = 0;
    QString caption;
    QString text;
    // True means "try again". The counter makes the first two answers true and the third false, so
    // a shortage that does not go away has to ask exactly three times.
    FreeSpacePrompt = [&](const QString &c, const QString &t) {
        caption = c;
        text = t;
        return ++asked < 3;
    };
    EXPECT_TRUE(EnsureFreeSpace(folder(), 0));
    // The target's folders do not exist yet; the space must still be found without creating them
    // first or asking the user.
    EXPECT_TRUE(EnsureFreeSpace(path("not/yet/there.qrvl"), 1));
    EXPECT_EQ(asked, 0);

    // No disk has this much free, so the shortage is certain on whatever machine runs the test.
    const qint64 tooMuch = std::numeric_limits<qint64>::max();
    EXPECT_FALSE(EnsureFreeSpace(path("backup.qrvl"), tooMuch));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(caption, LangText(81));
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_TRUE(text.contains(path("backup.qrvl"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("%s")));

    // Without a prompt there is nobody to ask, and the shortage must come back as false at once
    // instead of looping.
    FreeSpacePrompt = nullptr;
    EXPECT_FALSE(EnsureFreeSpace(folder(), tooMuch));
    ResetLanguages();
}

TEST_F(FileUtilsTest, DeletesFoldersAndMatchingFiles)
{
    write("full/a.txt");
    write("full/.hidden");
    EXPECT_TRUE(DeleteFolder(path("full/")));
    EXPECT_FALSE(QFileInfo::exists(path("full")));

    write("nested/a.txt");
    write("nested/sub/b.txt");
    // Files directly in the folder are deleted, but a subfolder is not entered. It keeps the
    // parent from being removed, hence false with a.txt gone and sub left.
    EXPECT_FALSE(DeleteFolder(path("nested/")));
    EXPECT_EQ(names("nested"), QStringList{"sub"});
    EXPECT_FALSE(DeleteFolder(path("missing/")));

    write("mixed/a.tmp");
    write("mixed/B.TMP");
    write("mixed/c.txt");
    write("mixed/keep.tmp/inner.tmp");
    // The mask ignores case, so B.TMP goes too. It applies to files alone: the folder keep.tmp
    // matches by name but stays, with its content.
    DeleteMatchingFiles(path("mixed/"), QStringLiteral("*.tmp"));
    EXPECT_EQ(names("mixed"), (QStringList{"c.txt", "keep.tmp"}));
    EXPECT_EQ(names("mixed/keep.tmp"), QStringList{"inner.tmp"});
}

TEST(FileUtils, SanitizesFileNames)
{
    // One forbidden or control character becomes one underscore, so the length is kept: the seven
    // characters after "c" in the first case give seven underscores. Accented letters, blanks and
    // brackets pass unchanged.
    struct Case
    {
        QString text;
        QString name;
    } cases[] = {
        {"a/b:c*?\"<>|\\d", "a_b_c_______d"},
        {"\tx\x01y", "_x_y"},
        {"..", ".."},
        {QString::fromUtf8("R\u00e9sum\u00e9 (final).pdf"),
         QString::fromUtf8("R\u00e9sum\u00e9 (final).pdf")},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SanitizeFileName(c.text), c.name) << c.text.toStdString();
    // Long names are cut to 150 characters.
    EXPECT_EQ(SanitizeFileName(QString(200, u's')), QString(150, u's'));
}

TEST(FileUtils, RecognisesTemporaryDatabaseNames)
{
    // The last path component must be "temp." in either case followed by 13 characters:
    // "ABCDEFGH.QRVL" has 8 + 1 + 4 = 13, "ABCDEFG.QRVL" one fewer. A name with a server in front
    // is refused, yet a colon inside a path that starts with a slash belongs to the path, as in
    // "/mnt/a:b/".
    struct Case
    {
        const char *name;
        bool temporary;
    } cases[] = {
        {"/data/temp.1234567890123", true},         {"/data/TEMP.ABCDEFGH.QRVL", true},
        {"/data/TEMP.ABCDEFG.QRVL", false},         {"temp.1234567890123", true},
        {"/data/temp.123456789012", false},         {"/data/tmp.12345678901234", false},
        {"server:/data/temp.1234567890123", false}, {"server/3051:/data/temp.1234567890123", false},
        {"/mnt/a:b/temp.1234567890123", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsTemporaryFile(QLatin1String(c.name)), c.temporary) << c.name;
}

TEST_F(FileUtilsTest, MakesNewTemporaryFilesThatNobodyElseHas)
{
    TempFolder = folder();
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString name = MakeTempFileName(QStringLiteral(".html"));
        const QFileInfo info(name);
        EXPECT_EQ(info.path() + u'/', folder());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("tmp"))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".html")));
        EXPECT_TRUE(info.isFile() && info.size() == 0) << "the name is reserved by an empty file";
        EXPECT_FALSE(seen.contains(name));
        seen.insert(name);
    }
    // An extension taken from a received name cannot lead out of the folder.
    const QString outside = MakeTempFileName(QStringLiteral("/../../escape"));
    EXPECT_EQ(QFileInfo(outside).path() + u'/', folder()) << outside.toStdString();
    EXPECT_TRUE(QFileInfo(outside).isFile());

    // When the folder is missing a name still comes back, but no file reserves it; callers find
    // out when they open it.
    TempFolder = path("no/such/folder/");
    const QString unplaced = MakeTempFileName(QStringLiteral(".tmp"));
    EXPECT_TRUE(unplaced.startsWith(TempFolder));
    EXPECT_FALSE(QFileInfo::exists(unplaced));
}

TEST_F(FileUtilsTest, NumbersTakenNamesUntilOneIsFree)
{
    for (const char *taken : {"file.txt", "file-1.txt", "file-3.txt", "report-0.txt", "noext", "a-b.txt",
                              "x-07.log", "x-1.log", "my-dir/f.txt"})
        write(QLatin1String(taken));
    QDir().mkdir(path("folder.txt"));
    // The link's target does not exist, so QFileInfo::exists reports false for it although the
    // name is taken. A search based on that check alone would hand this name out.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling.txt")));

    // A number after the last dash is replaced, not extended: file-3.txt goes back to "file",
    // finds 1 taken and gets 2. "07" counts as such a number, but "0" does not, so report-0.txt
    // gains a new "-1". Dashes in the folder's name play no part.
    struct Case
    {
        const char *name;
        const char *unique;
    } cases[] = {
        {"free.txt", "free.txt"},
        {"file.txt", "file-2.txt"},
        {"file-3.txt", "file-2.txt"},
        {"report-0.txt", "report-0-1.txt"},
        {"noext", "noext-1"},
        {"a-b.txt", "a-b-1.txt"},
        {"x-07.log", "x-2.log"},
        {"folder.txt", "folder-1.txt"},
        {"dangling.txt", "dangling-1.txt"},
        {"my-dir/f.txt", "my-dir/f-1.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UniqueFileName(path(QLatin1String(c.name))), path(QLatin1String(c.unique))) << c.name;
}

TEST_F(FileUtilsTest, CollectsMatchingFilesOnly)
{
    for (const char *name : {"b.log", "A.LOG", "c.zip", "noext", "sub.log/x"})
        write(QLatin1String(name));
    // The old content must vanish: the list is replaced, not appended to.
    QStringList list{"stale"};
    CollectFiles(folder(), QStringLiteral("*.log"), list);
    EXPECT_EQ(list, (QStringList{path("A.LOG"), path("b.log")}));
    // "*.*" takes in names without a dot, such as noext, and the folder may be given without its
    // final slash. The folder sub.log is left out both times.
    CollectFiles(dir.path(), QStringLiteral("*.*"), list);
    EXPECT_EQ(list, (QStringList{path("A.LOG"), path("b.log"), path("c.zip"), path("noext")}));
    CollectFiles(path("missing/"), QStringLiteral("*"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(FileUtilsTest, PrunesAllButTheNewestLogsOfOneName)
{
    // With keep 0 the number depends on the version text: two logs stay normally and four when it
    // contains "Beta". A positive keep wins over that, and 9 with five files deletes nothing.
    struct Case
    {
        bool beta;
        int keep;
        QStringList left;
    } cases[] = {
        {false, 0, {"SQL_2026_01_04_10_00_00.zip", "SQL_2026_01_05_10_00_00.log"}},
        {true,
         0,
         {"SQL_2026_01_02_10_00_00.zip", "SQL_2026_01_03_10_00_00.zip", "SQL_2026_01_04_10_00_00.zip",
          "SQL_2026_01_05_10_00_00.log"}},
        {false, 1, {"SQL_2026_01_05_10_00_00.log"}},
        {false,
         9,
         {"SQL_2026_01_01_10_00_00.zip", "SQL_2026_01_02_10_00_00.zip", "SQL_2026_01_03_10_00_00.zip",
          "SQL_2026_01_04_10_00_00.zip", "SQL_2026_01_05_10_00_00.log"}},
    };
    int run = 0;
    for (const Case &c : cases) {
        const QString logs = QStringLiteral("logs%1/").arg(++run);
        LogsFolder = path(logs);
        // The files are created out of order, so the age has to come from the date in the name,
        // not from the order or time of writing.
        for (const char *name :
             {"SQL_2026_01_03_10_00_00.zip", "SQL_2026_01_01_10_00_00.zip", "SQL_2026_01_05_10_00_00.log",
              "SQL_2026_01_04_10_00_00.zip", "SQL_2026_01_02_10_00_00.zip", "Mail_2026_01_01_10_00_00.zip"})
            write(logs + QLatin1String(name));
        ProgramVersionText = c.beta ? QStringLiteral("12.1 Beta") : QStringLiteral("12.1");
        PruneOldLogs(QStringLiteral("SQL_*.*"), c.keep);
        QStringList left = c.left;
        left.prepend(QStringLiteral("Mail_2026_01_01_10_00_00.zip"));
        EXPECT_EQ(names(logs), left) << run;
    }

    LogsFolder = path("created/logs/");
    PruneOldLogs(QStringLiteral("SQL_*.*"));
    EXPECT_TRUE(QFileInfo(LogsFolder).isDir());
}

TEST_F(FileUtilsTest, ZipsAFileAndDeletesIt)
{
    QByteArray content;
    for (int i = 0; i < 2000; ++i)
        content += "12:00:00.000  line " + QByteArray::number(i) + "\r\n";
    write("logs/SQL_2026_01_05_10_00_00.log", content);
    // The old content is no archive, so a routine that appended instead of replacing would fail
    // the entry checks below.
    write("logs/SQL_2026_01_05_10_00_00.zip", "an older archive of the same name");

    ASSERT_TRUE(ZipAndDeleteFile(path("logs/SQL_2026_01_05_10_00_00.log")));
    EXPECT_EQ(names("logs"), QStringList{"SQL_2026_01_05_10_00_00.zip"});
    const qrvltest::ZipEntry entry = qrvltest::readFirstZipEntry(path("logs/SQL_2026_01_05_10_00_00.zip"));
    EXPECT_EQ(entry.entryCount, 1);
    EXPECT_EQ(entry.name, "SQL_2026_01_05_10_00_00.log");
    EXPECT_EQ(entry.method, 8) << "deflate";
    EXPECT_EQ(entry.data, content);
    EXPECT_LT(QFileInfo(path("logs/SQL_2026_01_05_10_00_00.zip")).size(), content.size() / 4);

    // An empty file without an extension: ".zip" is appended to the name, and the entry name must
    // be UTF-8 to be read back as written.
    write(QString::fromUtf8("\u00fcber"), "");
    ASSERT_TRUE(ZipAndDeleteFile(path(QString::fromUtf8("\u00fcber"))));
    const qrvltest::ZipEntry empty = qrvltest::readFirstZipEntry(path(QString::fromUtf8("\u00fcber.zip")));
    EXPECT_EQ(empty.entryCount, 1);
    EXPECT_EQ(empty.name, QString::fromUtf8("\u00fcber"));
    EXPECT_TRUE(empty.data.isEmpty());
}

TEST_F(FileUtilsTest, KeepsTheFileWhenItCannotBeZipped)
{
    EXPECT_FALSE(ZipAndDeleteFile(QString()));
    EXPECT_FALSE(ZipAndDeleteFile(path("missing.log")));
    // A source that cannot be read must not leave an empty archive behind.
    EXPECT_FALSE(QFileInfo::exists(path("missing.zip")));

    // A folder in the archive's place makes the archive impossible to create.
    write("blocked.log", "data");
    QDir().mkdir(path("blocked.zip"));
    EXPECT_FALSE(ZipAndDeleteFile(path("blocked.log")));
    EXPECT_TRUE(QFileInfo(path("blocked.log")).isFile());

    write("already.zip", "data");
    // The archive's name would be the source's own name, so creating it would overwrite the data
    // to be packed; the call has to refuse first.
    EXPECT_FALSE(ZipAndDeleteFile(path("already.zip")));
    EXPECT_TRUE(QFileInfo(path("already.zip")).isFile());
}
