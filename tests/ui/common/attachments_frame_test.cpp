/*
 * Drives the attachments frame against a real database and checks the stored rows, the captions
 * and the temporary copies that result. A typical test loads a note into the frame, adds files,
 * selects some by name and triggers a command, with the expected message box answered by a handler
 * armed beforehand. Opening a file starts watchers on their own threads, so those tests wait on a
 * condition instead of looking once, and every fixture test ends by stopping the watchers and
 * waiting until none runs. The opener, the view mode and the dialog hooks are program-wide state,
 * which the tests replace for their own use. The write-back tests go further and let the desktop's
 * opener start a small shell script as the editor.
 */
#include "ui/common/attachments_frame.h"

#include "ui/common/attachments_logic.h"
#include "ui/common/file_run_thread.h"
#include "ui/tabs/page_control.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/widgets/tree_view.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/modules/notes.h"
#include "db/database.h"
#include "tests/common/screenshot.h"
#include "tests/db/db_test_support.h"
#include "tests/items/core/plain_rows.h"
#include "tests/ui/common/attachments_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QMutex>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using qrvltest::onNextModal;

namespace {

// An upper bound in milliseconds, one minute. qWaitFor returns as soon as its condition holds, so
// a passing test does not spend this time; it just leaves room for a slow machine.
constexpr int FrameWaitMs = 60000;

// A file that cannot be opened reads as empty, so comparing the result with non-empty bytes fails
// instead of passing unnoticed.
QByteArray readFrameFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Arms an answer for the next message box and must therefore run before the call that opens it.
// The box is expected to hold the given standard button, and the variables behind shown and text
// must live until it has been answered.
void answerFrameBox(QMessageBox::StandardButton button, int *shown = nullptr, QString *text = nullptr)
{
    onNextModal<QMessageBox>(
        [button, text](QMessageBox *box) {
            // The text is taken before the click, because the click ends the box.
            if (text)
                *text = box->text();
            box->button(button)->click();
        },
        shown);
}

// Reads the icon and list widget, not the detail table. A caption is the file name with the size
// after it, such as "keep.txt (1 B)", or the bare path for a link.
QStringList listCaptionsOf(TAttachmFilesFrame *frame)
{
    QStringList captions;
    for (int i = 0; i < frame->FilesLV->count(); ++i)
        captions << frame->FilesLV->item(i)->text();
    return captions;
}

class AttachmentsFrameTest : public AttachmentsFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it opens the database, creates the note and remembers the program's
        // view mode before the next line changes it, so that its TearDown can put the old mode
        // back.
        AttachmentsFixture::SetUp();
        AttachmentViewMode = 1;
        // A stop stays in force until a reset, and a watcher started under it ends at once.
        // Without this call a test could inherit such a stop.
        ResetAttachmentWatchers();
        frame = std::make_unique<TAttachmFilesFrame>();
        frame->resize(520, 260);
    }
    void TearDown() override
    {
        // The order matters: the watchers are told to stop, then waited for, and just then is the
        // stop lifted. A reset before the count reaches zero could let a running watcher go on
        // into the next test.
        StopAttachmentWatchers();
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningAttachmentWatchers() == 0; }, FrameWaitMs));
        ResetAttachmentWatchers();
        // A test may have put its own recorder here, and that object is gone by now.
        ShellOpenFile = XdgOpenFile;
        // The frame works on the fixture's database, so it is destroyed before the base closes
        // that.
        frame.reset();
        AttachmentsFixture::TearDown();
    }

    QStringList listCaptions() { return listCaptionsOf(frame.get()); }
    // Selects exactly the shown attachment named Name.
    void select(const QString &name)
    {
        // SelectAttachment adds to the selection, which the test that opens three files at once
        // relies on. Both widgets are cleared first so that no earlier choice stays selected. A
        // name that is not shown leaves nothing selected, and a name shown twice selects both
        // entries.
        frame->FilesLV->clearSelection();
        frame->FilesVT->clearSelection();
        for (TAttachment *a : frame->ShownAttachments())
            if (a->FileName() == name)
                frame->SelectAttachment(a);
    }

    std::unique_ptr<TAttachmFilesFrame> frame;
};

// What the frame asked ShellOpenFile to start. The watchers call it from their own threads while
// the test reads the list, so the list is guarded.
class TFrameStartedFiles
{
public:
    // From here on opening a file just records its path, and returning true reports a successful
    // start. The lambda holds this object's address, so the object must outlive the calls; the
    // fixture's TearDown puts the real opener back.
    TFrameStartedFiles()
    {
        ShellOpenFile = [this](const QString &f) {
            QMutexLocker lock(&m_mutex);
            m_files << f;
            return true;
        };
    }
    QStringList files() const
    {
        QMutexLocker lock(&m_mutex);
        // The copy is made while the lock is held, so the caller can go through it while watchers
        // keep adding paths.
        return m_files;
    }
    int count() const { return int(files().size()); }

private:
    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QStringList m_files;
};

} // namespace

TEST_F(AttachmentsFrameTest, AddingStoresEachFileOnceAndKeepsOtherSizes)
{
    frame->Load(db.get(), note, false, false);
    const QString a = file(QStringLiteral("a.txt"), "first");
    // "first" and "other" are both 5 bytes long, so this file counts as the one already stored
    // although its content differs. "other size" has 10 bytes and becomes a second row under the
    // same name.
    const QString sameAgain = file(QStringLiteral("copy/a.txt"), "other");        // same name and size
    const QString otherSize = file(QStringLiteral("bigger/a.txt"), "other size"); // same name only
    frame->AddFiles({a}, 0, false);
    frame->AddFiles({a, sameAgain}, 0, false);
    EXPECT_EQ(storedNames(note), QStringList({"a.txt"}));
    frame->AddFiles({otherSize}, 0, false);
    EXPECT_EQ(storedNames(note), QStringList({"a.txt", "a.txt"}));
    EXPECT_EQ(frame->FilesLV->count(), 2);
    auto rows = stored(note);
    // A set leaves the order of the rows open. It also shows which bytes were kept: the skipped
    // file's "other" must not have replaced "first".
    QSet<QByteArray> bytes;
    for (int i = 0; i < rows->Count(); ++i)
        bytes << rows->Get(i)->Data();
    EXPECT_EQ(bytes, QSet<QByteArray>({"first", "other size"}));
}

TEST_F(AttachmentsFrameTest, AFolderAddsItsPlainFilesOnly)
{
    frame->Load(db.get(), note, false, false);
    file(QStringLiteral("folder/one.txt"), "1");
    file(QStringLiteral("folder/two.txt"), "22");
    // One level further down, so it must be left out: adding a folder does not descend into its
    // subfolders.
    file(QStringLiteral("folder/deeper/three.txt"), "333");
    frame->AddFiles({m_dir.path() + QStringLiteral("/files/folder")}, 0, false);
    EXPECT_EQ(storedNames(note), QStringList({"one.txt", "two.txt"}));
}

TEST_F(AttachmentsFrameTest, LinksKeepTheirPathAndAreNotDeduplicated)
{
    frame->Load(db.get(), note, false, false);
    const QString path = file(QStringLiteral("linked.pdf"), "%PDF");
    // The second argument chooses the kind of storage without a question: 0 stores copies and 1
    // stores links. The path is given twice on purpose, and both links are kept.
    frame->AddFiles({path, path}, 1, false);
    EXPECT_EQ(storedNames(note), QStringList({path, path}));
    auto rows = stored(note);
    // A link's row holds the full path as its name and no size, since the content stays in the
    // file outside.
    EXPECT_EQ(rows->Get(0)->Size(), 0);
    EXPECT_EQ(listCaptions(), QStringList({path, path})); // a link shows no size
}

TEST_F(AttachmentsFrameTest, AsksStoreOrLinkOnlyForFilesFromOutside)
{
    // One row of the table: where the file comes from, how the question is answered, and what must
    // be stored afterwards. The name is printed when a check fails.
    struct Case
    {
        const char *name;
        bool fromTemp;
        int answer; // -1 cancel, 0 copies, 1 links
        int questions;
        bool linked;
        int added;
    };
    const Case cases[] = {
        {"outside, stored as copies", false, 0, 1, false, 1},
        {"outside, stored as links", false, 1, 1, true, 1},
        {"outside, cancelled", false, -1, 1, false, 0},
        {"from the temporary folder", true, 0, 0, false, 1},
    };
    for (const Case &c : cases) {
        // A new note for each row, so that files added by an earlier row can neither count towards
        // the result nor be taken for duplicates.
        const qint64 parent = newNote();
        frame->Load(db.get(), parent, false, false);
        const QString path =
            c.fromTemp ? TempFolder + QStringLiteral("dragged.txt") : file("outside.txt", "x");
        // For the temporary folder this is what creates the file; the outside file is merely
        // written again with the same byte.
        writeTestFile(path, "x");
        int questions = 0;
        // A handler is armed just for the rows that expect a question. Left over from a row
        // without one, it would answer the dialog of a later row.
        if (c.questions)
            onNextModal<QDialog>(
                [&](QDialog *d) {
                    if (c.answer < 0) {
                        d->reject();
                        return;
                    }
                    // The choices are found by object name, "Option0" for copies and "Option1" for
                    // links. The click makes the choice and accept() then closes the dialog.
                    d->findChild<QAbstractButton *>(QStringLiteral("Option%1").arg(c.answer))->click();
                    d->accept();
                },
                &questions);
        frame->AddFiles(path, false);
        EXPECT_EQ(questions, c.questions) << c.name;
        const QStringList names = storedNames(parent);
        // Stops the test here when the count is wrong, because names[0] below needs an entry.
        ASSERT_EQ(names.size(), c.added) << c.name;
        if (c.added) {
            EXPECT_EQ(names[0], c.linked ? path : QFileInfo(path).fileName()) << c.name;
        }
    }
}

TEST_F(AttachmentsFrameTest, ATemplateKeepsAddedFilesInMemory)
{
    // Must come before Load, which is where the frame decides whether added files go to the
    // database at once.
    frame->SetForTemplate(true);
    frame->Load(db.get(), note, false, false);
    int changes = 0;
    frame->OnDataChange = [&] { ++changes; };
    EXPECT_FALSE(frame->StoreInDB());
    frame->AddFiles({file(QStringLiteral("t.txt"), "template bytes")}, -1, false);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(storedNames(note).isEmpty());
    // The file waits in the frame's own list together with its bytes, as no row exists from which
    // they could be read later.
    ASSERT_EQ(frame->Attachments().Count(), 1);
    EXPECT_EQ(frame->Attachments().Get(0)->Data(), QByteArray("template bytes"));
}

TEST_F(AttachmentsFrameTest, DeleteAsksAndRemovesTheRows)
{
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("keep.txt", "k"), file("drop.txt", "d")}, 0, false);
    select("drop.txt");
    answerFrameBox(QMessageBox::No);
    frame->DeleteBtnClick();
    // Answering No must leave both rows as they were.
    EXPECT_EQ(storedNames(note), QStringList({"drop.txt", "keep.txt"}));
    select("drop.txt");
    QString asked;
    answerFrameBox(QMessageBox::Yes, nullptr, &asked);
    frame->DeleteBtnClick();
    EXPECT_EQ(asked, LangText(2303));
    EXPECT_EQ(storedNames(note), QStringList({"keep.txt"}));
    EXPECT_EQ(listCaptions(), QStringList({"keep.txt (1 B)"}));
}

TEST_F(AttachmentsFrameTest, AMessagesInlinePartsAreNotListed)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    TAttachmentList parts(db.get(), message);
    // The first pass has an empty content ID and makes letter.pdf; the second has one and makes
    // logo.png, the inline picture. *cid is the first character, which is zero for the empty
    // string.
    for (const char *cid : {"", "cid:logo@x"}) {
        TAttachment *a = parts.AddNew();
        a->SetFileName(QString::fromLatin1(*cid ? "logo.png" : "letter.pdf"));
        a->SetCID(QString::fromLatin1(cid));
        a->SetData("bytes");
        StoreAttachment(*a, false);
    }
    frame->Load(db.get(), message, false, false);
    EXPECT_EQ(listCaptions(), QStringList({"letter.pdf (5 B)"}));
    // A note lists all of its files.
    TAttachmentList noteFiles(db.get(), note);
    TAttachment *a = noteFiles.AddNew();
    // This file carries a content ID too, so listing it proves that the hiding depends on the
    // parent being a message and not on the ID alone.
    a->SetFileName("page.png");
    a->SetCID("cid:7");
    a->SetData("p");
    StoreAttachment(*a, false);
    frame->Load(db.get(), note, false, false);
    EXPECT_EQ(frame->FilesLV->count(), 1);
}

TEST_F(AttachmentsFrameTest, ThreeViewsShowTheFilesAndTheTabCountsThem)
{
    TQRVLPageControl pages;
    pages.resize(560, 300);
    auto *sheet = new TQRVLTabSheet(&pages);
    sheet->SetCaption(LangText(2304));
    auto *onSheet = new TAttachmFilesFrame(sheet);
    // isVisible() is true for a widget only while its ancestors are shown as well, so the checks
    // further down need the window shown and this sheet active.
    pages.show();
    pages.SetActivePage(sheet);
    onSheet->Load(db.get(), note, false, false);
    EXPECT_EQ(sheet->Caption(), LangText(2304)); // no count for an empty list
    // The sizes of 2048, 4 and 3 bytes are chosen so that sorting by size gives a different order
    // from sorting by name.
    onSheet->AddFiles(
        {file("report.txt", QByteArray(2048, 'r')), file("picture.png", "\x89PNG"), file("table.csv", "a;b")},
        0, false);
    EXPECT_EQ(sheet->Caption(), LangText(2304) + " (3)");

    struct Mode
    {
        int mode;
        const char *shot;
    };
    for (const Mode &m : {Mode{0, "attachments_frame_list"}, Mode{1, "attachments_frame_icons"},
                          Mode{2, "attachments_frame_details"}}) {
        onSheet->SetViewMode(m.mode);
        // List and icons share one widget in two modes, while the details have a table of their
        // own; exactly one of the two is visible at a time.
        EXPECT_EQ(onSheet->FilesVT->isVisible(), m.mode == 2);
        EXPECT_EQ(onSheet->FilesLV->isVisible(), m.mode != 2);
        EXPECT_EQ(onSheet->ShownAttachments().size(), 3u);
        qrvltest::saveScreenshot(&pages, QString::fromLatin1(m.shot));
    }
    // Details: one row per file, the name column first, sorted by name.
    onSheet->SortBy(0);
    onSheet->SetViewMode(2);
    QStringList names;
    // Rows are read in model order, so this checks that the model itself is sorted, not just its
    // display.
    for (int row = 0; row < onSheet->FilesModel->rowCount(); ++row)
        names << onSheet->FilesModel->item(row, 0)->text();
    EXPECT_EQ(names, QStringList({"picture.png", "report.txt", "table.csv"}));
    EXPECT_EQ(onSheet->FilesModel->horizontalHeaderItem(0)->text(), LangText(405).toUpper());
    // Sorting by size, then the view button cycles back to the list.
    onSheet->SortBy(2);
    onSheet->SetViewMode(0);
    // Ascending by size: table.csv with 3 bytes, picture.png with 4, report.txt with 2048.
    EXPECT_EQ(onSheet->ShownAttachments().front()->FileName(), "table.csv");
    EXPECT_EQ(onSheet->ShownAttachments().back()->FileName(), "report.txt");
    EXPECT_TRUE(onSheet->SortSizeMI->isChecked());
    // The button steps from mode 0 to mode 1 and writes the choice to the program's setting, which
    // the next line reads.
    onSheet->ViewModeBtnClick();
    EXPECT_EQ(AttachmentViewMode, 1);
    onSheet->SetViewMode(0);
    onSheet->SortBy(0);
    EXPECT_EQ(listCaptionsOf(onSheet),
              QStringList({"picture.png (4 B)", "report.txt (2.0 KB)", "table.csv (3 B)"}));
}

TEST_F(AttachmentsFrameTest, AMissingLinkIsRedAndOpeningOffersToRemoveIt)
{
    frame->Load(db.get(), note, false, false);
    // This path is never written, so the link is missing from the start. Adding it as a link must
    // work all the same.
    const QString gone = m_dir.path() + QStringLiteral("/moved away/plan.odt");
    const QString there = file("there.txt", "here");
    frame->AddFiles({gone, there}, 1, false);
    frame->show();
    for (int mode : {0, 2}) {
        frame->SetViewMode(mode);
        for (TAttachment *a : frame->ShownAttachments())
            EXPECT_EQ(TAttachmFilesFrame::IsMissingLink(*a), a->FileName() == gone);
    }
    // A brush that was never set has the style NoBrush, so the style is tested as well: just a
    // colour that was really assigned counts as red.
    auto red = [](const QBrush &brush) {
        return brush.style() != Qt::NoBrush && brush.color() == QColor(Qt::red);
    };
    // Comparing two truth values checks both directions at once: the missing link must be red and
    // the existing one must not be.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(red(frame->FilesModel->item(row, 0)->foreground()),
                  frame->FilesModel->item(row, 0)->text() == gone);
    frame->SetViewMode(1);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(red(frame->FilesLV->item(row)->foreground()), frame->FilesLV->item(row)->text() == gone);
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("attachments_frame_missing_link"));

    // Installed before anything is opened, so that no real program starts during this test.
    TFrameStartedFiles started;
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        // The link is selected anew in each round. No must leave it in place, or the second round
        // would find nothing to ask about; Yes then removes it.
        select(gone);
        QString asked;
        answerFrameBox(answer, nullptr, &asked);
        frame->OpenBtnClick();
        EXPECT_EQ(asked, LangText(2321).replace("%s", gone));
    }
    EXPECT_EQ(storedNames(note), QStringList({there}));
    // A link that exists is started in place and never watched.
    select(there);
    frame->OpenBtnClick();
    // The start happens on another thread, so a watcher count of zero could also mean that nothing
    // has begun. Both conditions together show that the file was started and that no watcher
    // stayed behind.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RunningAttachmentWatchers() == 0 && started.count() == 1; },
                                FrameWaitMs));
    // The recorded path is the linked file itself, not a copy in the temporary folder, and so it
    // must still exist afterwards.
    EXPECT_EQ(started.files(), QStringList({there}));
    EXPECT_TRUE(QFile::exists(there));
}

TEST_F(AttachmentsFrameTest, SaveWritesTheBytesButNotOutsideLinks)
{
    frame->Load(db.get(), note, false, false);
    // The explicit length is needed because the data starts with a zero byte, which would
    // otherwise end the array at once: two control bytes and the six letters of "stored" make 8.
    frame->AddFiles({file("data.bin", QByteArray("\x00\x01stored", 8))}, 0, false);
    frame->AddFiles({file("elsewhere.txt", "linked")}, 1, false);
    QStringList proposals;
    const QString target = m_dir.path() + QStringLiteral("/saved/out.bin");
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Stands in for the save dialog and records what would have been proposed, with the extension
    // given without its dot.
    AttachmentsFrameHooks.AskSaveFileName = [&](QWidget *, const QString &proposal, const QString &ext) {
        proposals << proposal + "|" + ext;
        return target;
    };
    frame->SaveAsAll();
    // A single proposal shows that the link was passed over without even asking for a name.
    EXPECT_EQ(proposals, QStringList({"data.bin|bin"}));
    EXPECT_EQ(readFrameFile(target), QByteArray("\x00\x01stored", 8));
}

TEST_F(AttachmentsFrameTest, ProgramsAndScriptsRunOnlyAfterAQuestion)
{
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("setup.sh", "echo hi\n"), file("letter.txt", "dear")}, 0, false);
    TFrameStartedFiles started;
    auto open = [&](const QString &name) {
        select(name);
        frame->OpenBtnClick();
    };
    int questions = 0;
    answerFrameBox(QMessageBox::No, &questions);
    open("setup.sh");
    EXPECT_EQ(questions, 1);
    // Declining must happen before a watcher is started, not end one that already runs.
    EXPECT_EQ(RunningAttachmentWatchers(), 0);
    EXPECT_TRUE(QDir(AttachmentTempFolder()).entryList(QDir::Files).isEmpty()); // the declined copy is gone

    {
        // Counts modal windows within this block, to show that a plain document opens without a
        // question. The block ends before the next answer is armed.
        qrvltest::ModalCounter none;
        open("letter.txt");
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, FrameWaitMs));
        EXPECT_EQ(none.count(), 0);
    }
    const QString copy = started.files().value(0);
    EXPECT_EQ(QFileInfo(copy).absolutePath() + "/", AttachmentTempFolder());
    EXPECT_EQ(readFrameFile(copy), QByteArray("dear"));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    // The copy may be read and written by its owner and by nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    answerFrameBox(QMessageBox::Yes, &questions);
    open("setup.sh");
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 2; }, FrameWaitMs));
    // The same counter was handed to both answers and adds up: one for the refusal, one for the
    // consent, none for the letter in between.
    EXPECT_EQ(questions, 2);
    ASSERT_EQ(::stat(QFile::encodeName(started.files().value(1)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u); // the copy carries no execute bit
}

TEST_F(AttachmentsFrameTest, AStopReleasesEveryWatcherAndDeletesTheCopies)
{
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("one.txt", "1"), file("two.txt", "2"), file("three.txt", "3")}, 0, false);
    TFrameStartedFiles started;
    // Successive calls extend the selection, so one click on Open starts all three files.
    for (TAttachment *a : frame->ShownAttachments())
        frame->SelectAttachment(a);
    frame->OpenBtnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 3; }, FrameWaitMs));
    // A watcher outlives the start of its file and stays until it is told to stop, so three are
    // still running although all three starts were recorded.
    EXPECT_EQ(RunningAttachmentWatchers(), 3);
    StopAttachmentWatchers();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningAttachmentWatchers() == 0; }, FrameWaitMs));
    for (const QString &copy : started.files())
        EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
    // Stopped watchers stay stopped until the reset: a new one ends at once, and so does its copy.
    frame->OpenBtnClick();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningAttachmentWatchers() == 0; }, FrameWaitMs));
}

TEST_F(AttachmentsFrameTest, WritingBackUpdatesTheBytesAndTouchesTheParent)
{
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("draft.txt", "old")}, 0, false);
    const qint64 id = frame->Attachments().Get(0)->idAttachment();
    // Both time stamps are pushed back to 2020, so a fresh one can be told apart however quickly
    // the write-back follows. Without this, old and new times might be equal.
    db->ExecWriteSQL(1, QStringLiteral("update Notes set LastChanged='2020-01-01 00:00:00' where idNote=:P0"),
                     note, false);
    db->ExecWriteSQL(1,
                     QStringLiteral("update AttachmentEditView set LastChanged='2020-01-01 00:00:00' "
                                    "where idAttachment=:P0"),
                     id, false);
    // The edited file has a name of its own, which lets the check below show that the stored name
    // stays "draft.txt" and just the bytes are replaced.
    const QString edited = file("edited.txt", "new content");
    StoreAttachmentBack(*db, id, edited);
    auto rows = stored(note);
    ASSERT_EQ(rows->Count(), 1);
    EXPECT_EQ(rows->Get(0)->Data(), QByteArray("new content"));
    EXPECT_EQ(rows->Get(0)->FileName(), "draft.txt");
    // Lies between the forced 2020 stamps and the present, so any time later than this must come
    // from the write-back.
    const TDateTime year2021 = qrvl::EncodeDate(2021, 1, 1);
    EXPECT_GT(rows->Get(0)->LastChanged(), year2021);
    EXPECT_GT(db->ReadFieldAsDateTime(QStringLiteral("select LastChanged from Notes where idNote=:P0"), note),
              year2021);
    // A failed write leaves nothing half done.
    EXPECT_ANY_THROW(StoreAttachmentBack(*db, id, m_dir.path() + "/no such file"));
    // The source could not be read, and the bytes of the earlier successful write must have
    // survived.
    EXPECT_EQ(stored(note)->Get(0)->Data(), QByteArray("new content"));
}

TEST_F(AttachmentsFrameTest, ReloadsWhenTheAttachmentsChange)
{
    frame->Load(db.get(), note, false, false);
    frame->show();
    EXPECT_EQ(frame->FilesLV->count(), 0);
    // A second list on the same note stores the file without the frame's knowledge, so the frame
    // can learn of it just through the broadcast.
    TAttachmentList other(db.get(), note);
    StoreAttachmentFromFile(*other.AddNew(), file("from elsewhere.txt", "e"));
    BroadcastAttachmentsChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->FilesLV->count() == 1; }, FrameWaitMs));
}

namespace {

// The desktop's opener, set up as a user would have it: a program registered for plain text in a
// private XDG data and configuration folder. The program appends a line to the file it is given,
// waits for the test's go-ahead, appends a second line and ends.
class FrameTestEditor
{
public:
    FrameTestEditor()
    {
        m_savedDisplay = qgetenv("DISPLAY");
        // xdg-open asks for a display before it consults the desktop's file associations.
        qputenv("DISPLAY", "qrvl-test:0");
        // The script finds this folder through its environment, and it is the only channel between
        // script and test: edited1 and edited2 report its two saves, and go lets it continue.
        qputenv("QRVL_TEST_MARKS", m_marks.path().toUtf8());
        // Both variables are read as they stand and must already name private folders, because the
        // files written below replace any of the same name there.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        writeTestFile(m_marks.path() + "/editor.sh",
                      "f=\"$1\"\n"
                      "printf 'first edit\\n' >> \"$f\"\n"
                      "touch \"$QRVL_TEST_MARKS/edited1\"\n"
                      "while [ ! -e \"$QRVL_TEST_MARKS/go\" ]; do sleep 0.05; done\n"
                      "printf 'second edit\\n' >> \"$f\"\n"
                      "touch \"$QRVL_TEST_MARKS/edited2\"\n");
        // The program is run through /bin/sh, so the script needs no execute permission. The
        // opener replaces %f with the path of the one file to edit.
        writeTestFile(data + "/applications/qrvl-test-editor.desktop",
                      ("[Desktop Entry]\nType=Application\nName=Test editor\nExec=/bin/sh " + m_marks.path() +
                       "/editor.sh %f\nMimeType=text/plain;\n")
                          .toUtf8());
        writeTestFile(config + "/mimeapps.list",
                      "[Default Applications]\ntext/plain=qrvl-test-editor.desktop\n");
    }
    ~FrameTestEditor()
    {
        // qgetenv gives a null array for a variable that is not set, as distinct from an empty
        // one, so an unset DISPLAY is removed again and not left as an empty string.
        if (m_savedDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_savedDisplay);
    }
    bool waitFor(const char *mark) const
    {
        const QString path = m_marks.path() + u'/' + QLatin1String(mark);
        return QTest::qWaitFor([&] { return QFile::exists(path); }, FrameWaitMs);
    }
    // The script tests just for existence, so an empty file is enough to end its waiting loop.
    void go() const { writeTestFile(m_marks.path() + "/go", ""); }

private:
    QTemporaryDir m_marks;
    QByteArray m_savedDisplay;
};

} // namespace

TEST_F(AttachmentsFrameTest, EditsInAnotherProgramComeBackAfterTheQuestion)
{
    FrameTestEditor editor;
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("minutes.txt", "agenda\n")}, 0, false);
    const QString copy = AttachmentTempFolder() + "minutes.txt";
    int questions = 0;
    QString asked;
    // Armed before the file is opened, because the question comes up later, while the test waits
    // for the script's first save.
    answerFrameBox(QMessageBox::Yes, &questions, &asked);
    select("minutes.txt");
    frame->OpenBtnClick();
    ASSERT_TRUE(editor.waitFor("edited1"));
    // Reads the row afresh on each call, so the waits below see what is really in the database and
    // not what the frame has in memory.
    auto data = [&] { return stored(note)->Get(0)->Data(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return data() == "agenda\nfirst edit\n"; }, FrameWaitMs));
    EXPECT_EQ(asked, LangText(2301).replace("%s", "minutes.txt"));
    // The same state is not offered again; the next save is.
    answerFrameBox(QMessageBox::Yes, &questions);
    // The answer to the second question is armed before the script may go on; otherwise that
    // question could appear with nobody to answer it.
    editor.go();
    ASSERT_TRUE(editor.waitFor("edited2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return data() == "agenda\nfirst edit\nsecond edit\n"; }, FrameWaitMs));
    // Writing back does not end the watching, so the copy stays until the stop below.
    EXPECT_TRUE(QFile::exists(copy));
    StopAttachmentWatchers();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningAttachmentWatchers() == 0; }, FrameWaitMs));
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(AttachmentsFrameTest, AReadOnlyFrameNeverAsks)
{
    FrameTestEditor editor;
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("contract.txt", "terms\n")}, 0, false);
    // The file had to be added while the frame was writable; loading the same note again makes it
    // read-only for the rest of the test.
    frame->Load(db.get(), note, true, false);
    const QString copy = AttachmentTempFolder() + "contract.txt";
    qrvltest::ModalCounter questions;
    // The count runs on across tests, so it is compared with its value from before the opening.
    const int checks = AttachmentWatcherChecks();
    select("contract.txt");
    frame->OpenBtnClick();
    ASSERT_TRUE(editor.waitFor("edited1"));
    // Waiting for the check makes the absence of a question meaningful: the watcher has looked at
    // the first save and stayed silent. It also keeps the two saves apart, since the script may
    // continue just after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AttachmentWatcherChecks() == checks + 1; }, FrameWaitMs));
    editor.go();
    ASSERT_TRUE(editor.waitFor("edited2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return AttachmentWatcherChecks() == checks + 2; }, FrameWaitMs));
    StopAttachmentWatchers();
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningAttachmentWatchers() == 0; }, FrameWaitMs));
    EXPECT_EQ(questions.count(), 0);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(stored(note)->Get(0)->Data(), QByteArray("terms\n"));
}

// Runs without the fixture, on a database file of its own that two connections can open, because
// the alert has to travel from one connection to the other.
TEST(AttachmentAlertTest, TheDatabasesAttachmentAlertReloadsTheFrames)
{
    dbtest::PrepareQuietOpen();
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/alerts.qrvl");
    ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), path));
    TDatabase database;
    ASSERT_TRUE(database.Open(path, QString()));
    TNoteList notes(&database, false);
    TNote *parent = notes.AddNew();
    parent->SetTitle(QStringLiteral("shared note"));
    parent->Store(false);
    ListenForAttachmentAlerts(database);
    auto other = CloneDBConnection(database);
    // The view mode is the program's; whatever this test sets goes back.
    struct ViewModeScope
    {
        int saved = AttachmentViewMode;
        ~ViewModeScope() { AttachmentViewMode = saved; }
    } scope;
    // Every view of the frame follows: list, icons and the detail table.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Set before the frame is made, so that the frame comes up in this view and is not
        // switched to it later.
        AttachmentViewMode = mode;
        TAttachmFilesFrame frame;
        frame.Load(&database, parent->idItem(), false, false);
        frame.show();
        // Another connection (another window or program) adds a file to the same note.
        const QString name = QStringLiteral("added%1.txt").arg(mode);
        writeTestFile(dir.path() + u'/' + name, "from the other side");
        TAttachmentList list(other.get(), parent->idItem());
        StoreAttachmentFromFile(*list.AddNew(), dir.path() + u'/' + name);
        auto shown = [&] {
            QStringList names;
            for (TAttachment *a : frame.ShownAttachments())
                names << a->FileName();
            return names;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown().contains(name); }, FrameWaitMs))
            << shown().join(u',').toStdString();
        // The files pile up on the same note, one per round: mode 0 must show 1, mode 1 must show
        // 2 and mode 2 must show 3. A reload that listed a file twice would fail here.
        EXPECT_EQ(int(frame.ShownAttachments().size()), mode + 1);
        frame.Done();
    }
}

TEST_F(AttachmentsFrameTest, AUserAddsByDoubleClickAndDeletesWithTheKey)
{
    AttachmentViewMode = 0;
    frame->Load(db.get(), note, false, false);
    frame->show();
    frame->activateWindow();
    // Key presses and focus need an active window, so the test does not go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    const QString picked = file("picked.txt", "chosen");
    // Stands in for the file dialog and checks the text handed to it.
    AttachmentsFrameHooks.AskOpenFileNames = [&](QWidget *, const QString &preset) {
        EXPECT_EQ(preset, LangText(2325));
        return QStringList({picked});
    };
    onNextModal<QDialog>([](QDialog *d) {
        d->findChild<QAbstractButton *>(QStringLiteral("Option0"))->click(); // stored as a copy
        d->accept();
    });
    // The list is still empty, so this point lies on free space, where a double click means
    // adding. The question is answered inside this call, and the row can be checked right after
    // it.
    QTest::mouseDClick(frame->FilesLV->viewport(), Qt::LeftButton, {}, QPoint(200, 150));
    ASSERT_EQ(storedNames(note), QStringList({"picked.txt"}));
    frame->activateWindow(); // the question's window had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // visualItemRect is in viewport coordinates, which is why the click is sent to the viewport.
    const QRect row = frame->FilesLV->visualItemRect(frame->FilesLV->item(0));
    QTest::mouseClick(frame->FilesLV->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(frame->Delete->isEnabled());
    answerFrameBox(QMessageBox::Yes);
    QTest::keyClick(frame->FilesLV, Qt::Key_Delete);
    EXPECT_TRUE(storedNames(note).isEmpty());
    EXPECT_EQ(frame->FilesLV->count(), 0);
    // A read-only frame neither adds on a double click nor deletes.
    frame->Load(db.get(), note, true, false);
    // With no answer armed, the counter shows that the double click opens neither the file
    // question nor any other modal window.
    qrvltest::ModalCounter none;
    QTest::mouseDClick(frame->FilesLV->viewport(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_TRUE(storedNames(note).isEmpty());
    EXPECT_FALSE(frame->AddAttachm->isEnabled());
    EXPECT_EQ(none.count(), 0);
}

TEST_F(AttachmentsFrameTest, StoringAtOnceDependsOnTheParent)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    TNoteList notes(db.get(), false);
    TNote *fresh = notes.AddNew(); // not stored yet
    fresh->SetTitle(QStringLiteral("draft"));
    struct Case
    {
        const char *name;
        std::function<void()> load;
        bool storeInDB;
    };
    const Case cases[] = {
        {"a stored item by id", [&] { frame->Load(db.get(), note, false, false); }, true},
        {"a message", [&] { frame->Load(db.get(), message, false, false); }, false},
        {"an item not stored yet", [&] { frame->Load(fresh, false, false); }, false},
        {"a template",
         [&] {
             // The flag is set just around the load. StoreInDB() is asked after it has been
             // cleared and must still be false, so the decision was made in Load.
             frame->SetForTemplate(true);
             frame->Load(db.get(), note, false, false);
             frame->SetForTemplate(false);
         },
         false},
    };
    for (const Case &c : cases) {
        c.load();
        EXPECT_EQ(frame->StoreInDB(), c.storeInDB) << c.name;
    }
    // Files added to the unsaved item stay in its own list and mark it changed.
    frame->Load(fresh, false, false);
    // Cleared after the load, so that the change found below can come from adding the file alone.
    fresh->SetModified(false);
    frame->AddFiles({file("draft.txt", "d")}, 0, false);
    // The addresses are compared: the frame works directly on the item's own list, so the files
    // are there when the item is stored later.
    EXPECT_EQ(&frame->Attachments(), &fresh->Attachments());
    ASSERT_EQ(fresh->Attachments().Count(), 1);
    EXPECT_EQ(fresh->Attachments().Get(0)->Data(), QByteArray("d"));
    EXPECT_TRUE(fresh->Modified());
    EXPECT_TRUE(storedNames(fresh->idItem()).isEmpty());
}

TEST_F(AttachmentsFrameTest, ALanguageChangeRetranslatesTheCommands)
{
    frame->Load(db.get(), note, false, false);
    // The texts are spoiled first. Otherwise they would already be right, and the test would pass
    // even if LanguageChanged did nothing.
    frame->Open->setText(QStringLiteral("stale"));
    frame->HideBtn->setText(QStringLiteral("stale"));
    frame->LanguageChanged();
    EXPECT_EQ(frame->Open->text(), LangText(45));
    EXPECT_EQ(frame->HideBtn->text(), LangText(2319));
    EXPECT_EQ(frame->SortDateMI->text(), LangText(2505));
}

TEST_F(AttachmentsFrameTest, TheDetailTableKeepsTheUsersWidthsAndOrder)
{
    AttachmentViewMode = 2;
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("w.txt", "w")}, 0, false);
    QHeaderView *header = frame->FilesVT->header();
    ASSERT_GE(header->count(), 3);
    header->resizeSection(1, 173);
    // Column 2 moves to the front, which turns the visible order 0, 1, 2 into 2, 0, 1.
    header->moveSection(header->visualIndex(2), 0); // the size column first
    // Another frame on the same database shows the table the same way.
    TAttachmFilesFrame other;
    // The first frame is still alive here, so the layout must be available to others from the
    // moment it is changed, not from when its frame closes.
    other.Load(db.get(), note, false, false);
    QHeaderView *again = other.FilesVT->header();
    // The model names its headers by logical column, so the visible position has to be translated
    // first.
    auto caption = [&](int visual) {
        return other.FilesModel->horizontalHeaderItem(again->logicalIndex(visual))->text();
    };
    EXPECT_EQ(caption(0), LangText(6005).toUpper());
    EXPECT_EQ(caption(1), LangText(405).toUpper());
    EXPECT_EQ(caption(2), LangText(2505).toUpper());
    // The last visible column is logical column 1, the one that was resized: its width has moved
    // along with it.
    EXPECT_EQ(again->sectionSize(again->logicalIndex(2)), 173);
    // Put back for the other tests of this database.
    QHeaderView *mine = frame->FilesVT->header();
    // The size column goes from the first place back to the third, which turns 2, 0, 1 into 0, 1,
    // 2 again.
    mine->moveSection(0, 2);
}
