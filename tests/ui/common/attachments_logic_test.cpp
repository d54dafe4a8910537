/*
 * Checks the attachment rules that need no window: copy or link, command states, drag timing, file
 * list splitting, files that run code, and the private temporary folder. Most tests walk a table
 * of cases and print the case's values or name on failure, so a new rule usually means a new row.
 * The folder tests touch the real file system and share the global TempFolder, which a scope
 * object redirects for the length of one test.
 */
#include "ui/common/attachments_logic.h"

#include "app/core/exception.h"
#include "app/core/program_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Points the global TempFolder into a fresh directory and puts the old value back at the end. The
// destructor body runs before the members are destroyed, so TempFolder no longer names the
// directory when QTemporaryDir removes it.
class AttachmentTempFolderScope
{
public:
    AttachmentTempFolderScope() : m_saved(TempFolder)
    {
        // The trailing slash is needed because the tests append file names directly to TempFolder.
        // Only the root exists at this point; the Temp folder below it is not created here.
        TempFolder = m_dir.path() + QStringLiteral("/Temp/");
    }
    ~AttachmentTempFolderScope() { TempFolder = m_saved; }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_saved;
};

} // namespace

TEST(StoreOrLinkTest, DecidesByForceLinkParentAndWhereTheFilesLie)
{
    struct Case
    {
        int forceLink;
        qint64 idParent;
        bool forTemplate, parentIsMessage, allInTemp;
        TAddMode expected;
    };
    // A forceLink of -1 leaves the choice open, 0 forces copies and other values force links, as
    // the row with 7 shows even for files in the temporary folder. A parent id of -1 overrides a
    // forced link, so {1, -1, ...} still gives StoreCopies. Ask remains only when nothing else
    // decides.
    const Case cases[] = {
        {-1, 5, false, false, false, TAddMode::Ask},
        {-1, 5, false, false, true, TAddMode::StoreCopies}, // dragged from another window of the program
        {-1, 5, true, false, false, TAddMode::StoreCopies},
        {-1, 5, false, true, false, TAddMode::StoreCopies},
        {0, 5, false, false, false, TAddMode::StoreCopies},
        {1, 5, false, false, false, TAddMode::StoreLinks},
        {7, 5, false, false, true, TAddMode::StoreLinks},
        {1, -1, false, false, false, TAddMode::StoreCopies},
        {0, -1, false, false, false, TAddMode::StoreCopies},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoreOrLinkDecision(c.forceLink, c.idParent, c.forTemplate, c.parentIsMessage, c.allInTemp),
                  c.expected)
            << c.forceLink << " " << c.idParent << " " << c.forTemplate << c.parentIsMessage << c.allInTemp;
}

TEST(AttachmentCommandsTest, StatesFollowSelectionAndFlags)
{
    struct Case
    {
        const char *name;
        TAttachmentCommandInput in;
        // Expected values in the order the rows below fill them; DecrSaveAs has no column of its
        // own.
        TActionState open, decrOpen, saveAs, add, del, manager;
    };
    // Each row starts from the input's defaults with parent 5 and changes only what its lambda
    // sets. The lambda must take its argument by reference, or its changes would be lost with a
    // copy.
    auto in = [](auto setup) {
        TAttachmentCommandInput i;
        i.idParent = 5;
        setup(i);
        return i;
    };
    const Case cases[] = {
        {"nothing selected",
         in([](auto &) {}),
         {true, false},
         {false, true},
         {true, false},
         {true, true},
         {true, false},
         {true, true}},
        {"one stored file, focused",
         in([](auto &i) {
             i.SelectedCount = 1;
             i.SelectionCanBeSaved = true;
             i.ViewHasFocus = true;
         }),
         {true, true},
         {false, true},
         {true, true},
         {true, true},
         {true, true},
         {true, true}},
        {"selection without focus cannot be deleted",
         in([](auto &i) {
             // Same selection as the row above but without focus: only Delete changes, its second
             // flag turning false.
             i.SelectedCount = 1;
             i.SelectionCanBeSaved = true;
         }),
         {true, true},
         {false, true},
         {true, true},
         {true, true},
         {true, false},
         {true, true}},
        {"only encrypted files",
         in([](auto &i) {
             // Encrypted files swap the pairs: the first flag of Open goes false and that of
             // DecrOpen goes true. SelectionCanBeSaved keeps its default here, and SaveAs has its
             // second flag off.
             i.SelectedCount = 2;
             i.AllSelectedArePGP = true;
         }),
         {false, true},
         {true, true},
         {true, false},
         {true, true},
         {true, false},
         {true, true}},
        {"read-only",
         in([](auto &i) {
             // Selection and focus alone would allow deleting, so this row proves that ReadOnly
             // wins over both. It blocks adding as well, but leaves Open and SaveAs as they were.
             i.SelectedCount = 1;
             i.ReadOnly = true;
             i.ViewHasFocus = true;
             i.SelectionCanBeSaved = true;
         }),
         {true, true},
         {false, true},
         {true, true},
         {true, false},
         {true, false},
         {true, true}},
        {"adding closed",
         in([](auto &i) { i.DisableAdd = true; }),
         {true, false},
         {false, true},
         {true, false},
         {false, false},
         {true, false},
         {true, true}},
        {"module shows the icon strip",
         in([](auto &i) { i.ParentModuleShowsFrame = false; }),
         {true, false},
         {false, true},
         {true, false},
         {true, false},
         {true, false},
         {true, true}},
        {"template",
         in([](auto &i) { i.ForTemplate = true; }),
         {true, false},
         {false, true},
         {true, false},
         {true, true},
         {true, false},
         {false, true}},
        {"no parent",
         in([](auto &i) {
             // With parent 0 the encrypted flag has no effect on Open and DecrOpen, and SaveAs
             // stays off although the selection could be saved.
             i.idParent = 0;
             i.SelectedCount = 1;
             i.SelectionCanBeSaved = true;
             i.AllSelectedArePGP = true;
         }),
         {true, true},
         {false, true},
         {true, false},
         {true, true},
         {true, false},
         {true, true}},
    };
    for (const Case &c : cases) {
        const TAttachmentCommandStates s = AttachmentCommandStates(c.in);
        EXPECT_EQ(s.Open, c.open) << c.name;
        EXPECT_EQ(s.DecrOpen, c.decrOpen) << c.name;
        // Compared with the DecrOpen column on purpose: the two decrypting commands must have the
        // same state in each row.
        EXPECT_EQ(s.DecrSaveAs, c.decrOpen) << c.name;
        EXPECT_EQ(s.SaveAs, c.saveAs) << c.name;
        EXPECT_EQ(s.AddAttachm, c.add) << c.name;
        EXPECT_EQ(s.Delete, c.del) << c.name;
        EXPECT_EQ(s.AttManager, c.manager) << c.name;
    }
}

TEST(DragStartTest, HoldOrLateMoveStartsADrag)
{
    using R = TDragStartDetector::TResult;
    struct Step
    {
        // A tick uses only the time, and a cancel uses neither x nor the time, which then serves
        // just the failure message.
        char kind; // 'm' move, 't' tick, 'c' cancel
        int x;
        qint64 at;
        R expected;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    // Both time limits are inclusive: a tick at 499 waits and one at 500 starts, a move out at 199
    // waits and one at 200 starts. A distance of 4 still counts as small with the 4 by 4 size
    // given to Press. After a start or a cancel, later events give NoDrag.
    const Case cases[] = {
        {"holding still for half a second", {{'t', 0, 499, R::Waiting}, {'t', 0, 500, R::StartDrag}}},
        {"small moves do not count", {{'m', 4, 300, R::Waiting}, {'m', 3, 450, R::Waiting}}},
        {"an early move out waits for a later one",
         {{'m', 40, 100, R::Waiting}, {'m', 41, 199, R::Waiting}, {'m', 42, 200, R::StartDrag}}},
        {"a move out after 200 ms", {{'m', 40, 250, R::StartDrag}}},
        {"a release before either",
         {{'m', 2, 100, R::Waiting}, {'c', 0, 150, R::NoDrag}, {'t', 0, 600, R::NoDrag}}},
        {"nothing after the start", {{'t', 0, 500, R::StartDrag}, {'m', 60, 700, R::NoDrag}}},
    };
    for (const Case &c : cases) {
        TDragStartDetector d;
        // Pressing at time 0 makes each step's time the milliseconds since the press, and x the
        // distance from the pressed point.
        d.Press(QPoint(100, 100), 0, QSize(4, 4));
        for (const Step &s : c.steps) {
            const R got = s.kind == 'm'   ? d.Move(QPoint(100 + s.x, 100), s.at)
                          : s.kind == 't' ? d.Tick(s.at)
                                          : d.Cancel();
            EXPECT_EQ(got, s.expected) << c.name << " at " << s.at;
        }
    }
}

TEST(FileCommaTextTest, SplitsAtCommasOnly)
{
    // The space in the first path must survive; only the comma separates.
    EXPECT_EQ(SplitFileCommaText(QStringLiteral("/a b/c d.txt,/e.txt")),
              QStringList({"/a b/c d.txt", "/e.txt"}));
    EXPECT_EQ(SplitFileCommaText(QStringLiteral("\"/x,y.txt\",/z.txt")), QStringList({"/x,y.txt", "/z.txt"}));
    // Inside quotes a doubled quote stands for one, so the input "say ""hi"".txt" yields say
    // "hi".txt.
    EXPECT_EQ(SplitFileCommaText(QStringLiteral("\"say \"\"hi\"\".txt\"")), QStringList({"say \"hi\".txt"}));
    // Empty text means no files, not a list holding one empty name.
    EXPECT_TRUE(SplitFileCommaText(QString()).isEmpty());
}

TEST(FileRunsCodeTest, ProgramsScriptsAndExecutableFilesRunCode)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray content;
        bool executable;
        bool runs;
    };
    // Either the extension, the content or the execute bit is enough by itself. Archive.JAR shows
    // that the case of the extension does not matter, and the shell script named notes has neither
    // a telling extension nor the bit.
    const Case cases[] = {
        {"report.txt", "plain words\n", false, false},
        {"photo.png", "\x89PNG\r\n\x1a\n", false, false},
        {"setup.exe", "MZ", false, true},
        {"install.sh", "echo hi\n", false, true},
        {"tool.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, true},
        {"notes", "#!/bin/sh\necho hi\n", false, true},      // a script by its content
        {"readme", "plain text with the bit\n", true, true}, // an execute bit
        {"Archive.JAR", "PK", false, true},
        {"macro.py", "print(1)\n", false, true},
    };
    for (const Case &c : cases) {
        const QString path = dir.path() + u'/' + QString::fromLatin1(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing flushes the bytes, so FileRunsCode sees the full content when it opens the path
        // itself.
        file.close();
        if (c.executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        EXPECT_EQ(FileRunsCode(path), c.runs) << c.name;
    }
}

TEST(AttachmentTempFolderTest, IsPrivateToTheUser)
{
    AttachmentTempFolderScope scope;
    const QString folder = AttachmentTempFolder();
    EXPECT_TRUE(folder.startsWith(TempFolder));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Loosened by someone: made private again.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // The second call must return the same path and repair its mode, not move to another folder.
    EXPECT_EQ(AttachmentTempFolder(), folder);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The parent steps in the name must not lead the copy out of the temporary folder.
    EXPECT_TRUE(IsInTempFolder(AttachmentCopyFileName(QStringLiteral("../../x.txt"))));
}

TEST(AttachmentTempFolderTest, RefusesALinkInItsPlace)
{
    AttachmentTempFolderScope scope;
    const QString folder = AttachmentTempFolder();
    // The folder has to go first, since a link cannot be created under a name that is taken.
    QDir(folder).removeRecursively();
    QDir(scope.root()).mkdir(QStringLiteral("elsewhere"));
    // The link leads to a real directory, so a check that merely follows it would be satisfied.
    // cleanPath removes a trailing slash, with which the path could not name the link itself.
    ASSERT_TRUE(QFile::link(scope.root() + QStringLiteral("/elsewhere"), QDir::cleanPath(folder)));
    EXPECT_THROW(AttachmentTempFolder(), Exception);
}

TEST(AttachmentTempFolderTest, TempFolderFiles)
{
    AttachmentTempFolderScope scope;
    QDir().mkpath(TempFolder);
    const QString inside = TempFolder + QStringLiteral("a.txt");
    const QString outside = scope.root() + QStringLiteral("/b.txt");
    // Neither file is created, so the answer has to come from the paths alone.
    EXPECT_TRUE(AllFilesInTempFolder({inside, AttachmentTempFolder() + "c.txt"}));
    EXPECT_FALSE(AllFilesInTempFolder({inside, outside}));
    // An empty list counts as not temporary, although "all of none" would be true in plain logic.
    EXPECT_FALSE(AllFilesInTempFolder({}));
    // The text begins with TempFolder but resolves to b.txt beside it, so comparing prefixes
    // without resolving the dots would give the wrong answer.
    EXPECT_FALSE(IsInTempFolder(TempFolder + QStringLiteral("../b.txt")));
}
