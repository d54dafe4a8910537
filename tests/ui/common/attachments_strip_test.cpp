/*
 * Drives the attachment strip as a user would and checks the stored rows, the buttons, the
 * settings and the files written to disk. Each test puts rows into the database, through the strip
 * or directly, calls Load for a parent and then inspects the widget. Dialogs block the call that
 * opens them, so their answers are arranged beforehand, and hooks stand in for the folder chooser
 * and the attachment manager. Row counts per module live in global settings, which the fixture
 * saves and restores around each test.
 */
#include "ui/common/attachments_strip.h"

#include "ui/common/attachments_logic.h"
#include "ui/common/choice_dialogs.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "tests/common/screenshot.h"
#include "tests/items/core/plain_rows.h"
#include "tests/ui/common/attachments_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using qrvltest::onNextModal;

namespace {

// Arranges the answer to the next message box, so it must be called before the action that opens
// it. The text is copied out before the click closes the box, and the string passed in has to live
// until then.
void answerStripBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    onNextModal<QMessageBox>([button, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

// Gives each test a strip at the bottom of a host widget that is not shown yet. Tests that depend
// on real geometry or visibility show the host and wait for exposure themselves.
class AttachmentStripTest : public AttachmentsFixture
{
protected:
    void SetUp() override
    {
        AttachmentsFixture::SetUp();
        m_savedRows = Settings::MainForm.AttRowsCount;
        // One row for each module, so that expected heights do not depend on values left by
        // earlier code.
        Settings::MainForm.AttRowsCount.fill(1);
        host = std::make_unique<QWidget>();
        host->resize(560, 200);
        auto *layout = new QVBoxLayout(host.get());
        layout->addStretch();
        // The host owns the strip, so the raw pointer is valid only until TearDown resets the
        // host.
        strip = new TAttachmFrame2(host.get());
        layout->addWidget(strip);
    }
    void TearDown() override
    {
        // Destroys the strip before the base fixture tears down what the strip was loaded from,
        // and before the settings are put back.
        host.reset();
        Settings::MainForm.AttRowsCount = m_savedRows;
        AttachmentsFixture::TearDown();
    }

    // Writes the row without going through the strip, which bypasses its questions and its
    // duplicate check. The strip does not learn of it, so Load has to follow.
    void storeFile(qint64 parent, const QString &name, const QByteArray &bytes, const QString &cid = {})
    {
        TAttachmentList list(db.get(), parent);
        TAttachment *a = list.AddNew();
        a->SetidParent(parent);
        a->SetFileName(name);
        a->SetCID(cid);
        a->SetData(bytes);
        StoreAttachment(*a, false);
    }
    QStringList buttonNames()
    {
        QStringList names;
        // Reads the full name from the property because the label's text may be shortened to fit
        // the button.
        for (QFrame *b : strip->FileButtons())
            names << b->findChild<QLabel *>(QStringLiteral("NameLab"))->property("fullName").toString();
        return names;
    }

    std::unique_ptr<QWidget> host;
    TAttachmFrame2 *strip = nullptr;
    TModuleInts m_savedRows;
};

} // namespace

TEST_F(AttachmentStripTest, AddingSkipsKnownFilesAndTakesOnlyAFoldersPlainFiles)
{
    strip->Load(db.get(), note, false, false);
    const QString a = file("a.txt", "first");
    // "first" and "other" are both five bytes long, so this counts as known although the content
    // differs. The file in bigger has ten bytes and is therefore added under the same name.
    const QString sameAgain = file("again/a.txt", "other"); // same name and size
    const QString otherSize = file("bigger/a.txt", "longer one");
    file("folder/one.txt", "1");
    file("folder/two.bin", "22");
    file("folder/sub/deep.txt", "333");
    strip->AddFiles({a}, 0, false);
    strip->AddFiles({a, sameAgain}, 0, false);
    EXPECT_EQ(storedNames(), QStringList({"a.txt"}));
    strip->AddFiles({otherSize}, 0, false);
    // Adds one.txt and two.bin but not sub/deep.txt, because folders inside the chosen folder are
    // not entered.
    strip->AddFiles({m_dir.path() + "/files/folder"}, 0, false);
    EXPECT_EQ(storedNames(), QStringList({"a.txt", "a.txt", "one.txt", "two.bin"}));
    EXPECT_EQ(strip->FileButtons().size(), 4u);
    EXPECT_TRUE(strip->isVisibleTo(host.get()));
}

TEST_F(AttachmentStripTest, CopyOrLinkIsAskedUnlessForcedOrTheFilesAreTemporary)
{
    struct Case
    {
        const char *name;
        int forceLink;
        bool inTemp;
        // Otherwise the index chosen in the dialog: 0 copies and 1 links.
        int answer; // -1: no question expected
        bool stored;
    };
    const Case cases[] = {
        {"asked, copy", -1, false, 0, true},    {"asked, link", -1, false, 1, false},
        {"forced link", 1, false, -1, false},   {"forced copy", 0, false, -1, true},
        {"temporary file", -1, true, -1, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent for each case keeps the row count at one and rules out the skipping of
        // known files.
        const qint64 parent = newNote();
        strip->Load(db.get(), parent, false, false);
        const QString name = QStringLiteral("f%1.txt").arg(n++);
        const QString path = c.inTemp ? TempFolder + name : file(name, "bytes");
        if (c.inTemp)
            writeTestFile(path, "bytes");
        int asked = 0;
        // The handler is installed only where a question is due; otherwise it would stay waiting
        // and could answer a later case's dialog.
        if (c.answer >= 0)
            onNextModal<TRBDialog>(
                [&c](TRBDialog *d) {
                    d->SetItemIndex(c.answer);
                    d->OKBtn->click();
                },
                &asked);
        qrvltest::ModalCounter unexpected;
        strip->AddFiles({path}, c.forceLink, false);
        EXPECT_EQ(asked, c.answer >= 0 ? 1 : 0);
        EXPECT_EQ(unexpected.count(), 0);
        auto rows = stored(parent);
        ASSERT_EQ(rows->Count(), 1);
        // A copy keeps the bare name and the bytes, while a link keeps the full path as its name
        // and no data.
        EXPECT_EQ(rows->Get(0)->FileName(), c.stored ? name : path);
        EXPECT_EQ(rows->Get(0)->Data(), c.stored ? QByteArray("bytes") : QByteArray());
    }
}

TEST_F(AttachmentStripTest, DeletingAsksTheQuestionOfTheParentsKind)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    struct Case
    {
        const char *name;
        qint64 parent;
        int text;
    };
    // The last number is the id of the language text expected in the question.
    const Case cases[] = {{"a note", note, 2303}, {"a message", message, 2309}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeFile(c.parent, "gone.txt", "x");
        strip->Load(db.get(), c.parent, false, false);
        ASSERT_EQ(strip->FileButtons().size(), 1u);
        QString asked;
        // No comes first to show that the row survives a refusal; the same row is then deleted
        // with Yes.
        answerStripBox(QMessageBox::No, &asked);
        strip->DeleteExecute(0);
        EXPECT_EQ(asked, LangText(c.text));
        EXPECT_EQ(storedNames(c.parent), QStringList({"gone.txt"}));
        answerStripBox(QMessageBox::Yes, &asked);
        strip->DeleteExecute(0);
        EXPECT_TRUE(storedNames(c.parent).isEmpty());
        EXPECT_TRUE(strip->FileButtons().empty());
    }
}

TEST_F(AttachmentStripTest, InlinePartsOfAMessageGetNoButton)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    storeFile(message, "letter.pdf", "pdf");
    // The content id marks this as an inline part of the message, so only letter.pdf gets a
    // button.
    storeFile(message, "logo.png", "png", "cid:logo@x");
    strip->Load(db.get(), message, false, true);
    EXPECT_EQ(buttonNames(), QStringList({"letter.pdf"}));
    // A note shows all of its files, page pictures included.
    storeFile(note, "page.png", "png", "cid:12");
    storeFile(note, "plain.txt", "t");
    strip->Load(db.get(), note, false, false);
    QStringList names = buttonNames();
    // Sorted because the order of the buttons is not what this test checks.
    names.sort();
    EXPECT_EQ(names, QStringList({"page.png", "plain.txt"}));
    // Only inline parts: nothing to show.
    const qint64 other = rows.insert(itMessage);
    storeFile(other, "logo.png", "png", "cid:a");
    strip->Load(db.get(), other, false, true);
    EXPECT_FALSE(strip->isVisibleTo(host.get()));
}

TEST_F(AttachmentStripTest, SplitterSnapsToWholeRowsAndRemembersThemPerModule)
{
    PlainRows rows(*db);
    const qint64 task = rows.insert(itTask);
    storeFile(note, "n.txt", "n");
    storeFile(task, "t.txt", "t");
    strip->Load(db.get(), note, false, false);
    // Taken from the strip itself, as both depend on fonts and style; the heights below are built
    // from them.
    const int row = strip->RowHeight();
    const int margins = strip->Margins();
    EXPECT_EQ(strip->height(), row + margins);
    // With rows 30 high this asks for 100 plus the margins and must settle at 90 plus the margins.
    strip->SplitterMovedTo(3 * row + margins + row / 3); // a third of a row too far
    EXPECT_EQ(strip->height(), 3 * row + margins);
    EXPECT_EQ(Settings::MainForm.AttRowsCount[3], 3); // notes
    // Far too high stops at five rows, and the zero height below stops at one.
    strip->SplitterMovedTo(50 * row);
    EXPECT_EQ(Settings::MainForm.AttRowsCount[3], 5);
    strip->SplitterMovedTo(0);
    EXPECT_EQ(Settings::MainForm.AttRowsCount[3], 1);
    strip->SplitterMovedTo(2 * row + margins);
    EXPECT_EQ(Settings::MainForm.AttRowsCount[3], 2);
    // The calendar keeps its own count, and a strip for an event starts with it.
    EXPECT_EQ(Settings::MainForm.AttRowsCount[1], 1);
    // The task's strip uses the entry at index 1, still at one row, so changing the parent changes
    // the height. Going back to the note brings its two rows back.
    strip->Load(db.get(), task, false, false);
    EXPECT_EQ(strip->height(), row + margins);
    strip->Load(db.get(), note, false, false);
    EXPECT_EQ(strip->height(), 2 * row + margins);
}

TEST_F(AttachmentStripTest, FiveFilesFlowIntoTwoRowsAndALongNameIsShortened)
{
    for (int i = 0; i < 4; ++i)
        storeFile(note, QStringLiteral("quarterly-report-number-%1.pdf").arg(i),
                  QByteArray(100 * (i + 1), 'x'));
    const QString longName =
        QStringLiteral("an-extremely-long-file-name-that-cannot-fit-anywhere-at-all.txt");
    storeFile(note, longName, "t");
    host->resize(700, 200);
    host->show();
    strip->Load(db.get(), note, false, false);
    strip->SplitterMovedTo(2 * strip->RowHeight() + strip->Margins());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // Laid out again after exposure, so that the positions read below come from the final width.
    strip->LayoutFileButtons();
    EXPECT_EQ(strip->RowCount(), 2);
    int firstRowRight = 0;
    int longButtons = 0;
    for (QFrame *b : strip->FileButtons()) {
        // Buttons at y 0 form the first row; the largest right edge among them is where that row
        // ends.
        if (b->y() == 0)
            firstRowRight = std::max(firstRowRight, b->geometry().right());
        auto *name = b->findChild<QLabel *>(QStringLiteral("NameLab"));
        const QString full = name->property("fullName").toString();
        // The long name never fits, so it must be shortened; another may be, in the same way.
        if (full == longName) {
            ++longButtons;
            EXPECT_LT(name->text().size(), full.size()) << name->text().toStdString();
        }
        if (name->text() != full) {
            // Shortening must leave a visible mark and keep the extension, as in
            // "an-ex...-all.txt", so the kind of file stays recognisable.
            EXPECT_TRUE(name->text().contains(QStringLiteral("..."))) << name->text().toStdString();
            EXPECT_TRUE(name->text().endsWith(full.mid(full.lastIndexOf(u'.'))))
                << name->text().toStdString();
        }
    }
    EXPECT_EQ(longButtons, 1);
    // The first row ends at the manager button, with the hide button right of it.
    EXPECT_LE(firstRowRight, strip->AttManBtn->x());
    // A few pixels of slack are needed because widths are whole numbers, and QRect's right() is
    // itself one less than left plus width.
    EXPECT_GE(firstRowRight, strip->AttManBtn->x() - 6);
    qrvltest::saveScreenshot(host.get(), "attachment_strip_two_rows");
}

TEST_F(AttachmentStripTest, AMissingLinkIsRedAndCannotBeSavedAsACopy)
{
    const QString kept = file("kept.txt", "k");
    strip->Load(db.get(), note, false, false);
    // vanished.doc is never created, so its link has no target. The 1 forces links for both files
    // and avoids the question.
    strip->AddFiles({kept, m_dir.path() + "/files/vanished.doc"}, 1, false);
    strip->AddFiles({file("stored.pdf", QByteArray(2048, 'p'))}, 0, false);
    storeFile(note, "pictures.zip", QByteArray(300000, 'z'));
    strip->Load(db.get(), note, false, false);
    strip->SplitterMovedTo(2 * strip->RowHeight() + strip->Margins());
    host->resize(520, 200);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    int missing = 0;
    for (QFrame *b : strip->FileButtons()) {
        auto *name = b->findChild<QLabel *>(QStringLiteral("NameLab"));
        // Draws the label into an image, so the test judges the colour that appears, not a style
        // property.
        const QImage drawn = name->grab().toImage();
        bool red = false;
        for (int y = 0; y < drawn.height() && !red; ++y)
            for (int x = 0; x < drawn.width() && !red; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // Ranges instead of one exact red, since smoothed letter edges blend with the
                // background.
                red = c.red() > 200 && c.green() < 90 && c.blue() < 90;
            }
        // Works in both directions: the missing link must be red, and the existing link and the
        // stored files must not be.
        EXPECT_EQ(red, name->property("fullName").toString().endsWith("vanished.doc"))
            << name->text().toStdString();
        missing += red;
        const int index = strip->AttachmentIndexOf(b);
        strip->PopupFilesMenu(index, b->mapToGlobal(QPoint(2, 2)));
        const QString fileName = strip->GetAttachments().Get(index)->FileName();
        // A link's name is a full path, so the slash tells links from copies here. Saving as a
        // copy is therefore off for kept.txt too, although that file exists. The menu has to be
        // opened for the button first, because the action's state is read for that file.
        EXPECT_EQ(strip->SaveAsMI->isEnabled(), !fileName.contains(u'/')) << fileName.toStdString();
        strip->FilesPM->hide();
    }
    EXPECT_EQ(missing, 1);
    qrvltest::saveScreenshot(host.get(), "attachment_strip_missing_link");
}

TEST_F(AttachmentStripTest, AReceivedMessageSavesAllFilesUnderTheirBaseNames)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    storeFile(message, "invoice.pdf", "pdf bytes");
    storeFile(message, "../x", "escaped");
    storeFile(message, "logo.png", "inline", "cid:logo");
    strip->Load(db.get(), message, false, true);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // isHidden reports the button's own state, whatever its parents do.
    EXPECT_TRUE(strip->AddBtn->isHidden());
    EXPECT_FALSE(strip->SaveBtn->isHidden());
    EXPECT_TRUE(strip->AttManBtn->isHidden());
    EXPECT_EQ(strip->SaveLab->text(), LangText(59));
    qrvltest::saveScreenshot(host.get(), "attachment_strip_received_message");

    QTemporaryDir parent;
    // The target lies one level below the temporary directory, so "../x" written literally would
    // land in a place this test can look at and that is removed with it.
    const QString target = parent.path() + "/chosen";
    QDir().mkpath(target);
    QString offered;
    // Takes the place of the folder dialog, records its caption and answers with the target. It
    // refers to local variables, so it must be called only while they exist.
    AttachmentsFrameHooks.AskFolder = [&](QWidget *, const QString &caption, const QString &) {
        offered = caption;
        return target;
    };
    strip->SaveBtnClick();
    EXPECT_EQ(offered, LangText(1716));
    QStringList written = QDir(target).entryList(QDir::Files);
    written.sort();
    // The inline logo.png is left out, and "../x" is reduced to x inside the target.
    EXPECT_EQ(written, QStringList({"invoice.pdf", "x"}));
    EXPECT_FALSE(QFileInfo::exists(parent.path() + "/x"));
    QFile x(target + "/x");
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), QByteArray("escaped"));
    EXPECT_EQ(Settings::Files.LastExportDir, target);
    // One real file says "Save", not "Save all".
    const qint64 single = rows.insert(itMessage);
    storeFile(single, "only.txt", "1");
    strip->Load(db.get(), single, false, true);
    EXPECT_EQ(strip->SaveLab->text(), LangText(103));
}

TEST_F(AttachmentStripTest, DraggedOutFilesAreWrittenUnderTheirBaseNameToThePrivateFolder)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    // A file of that relative name seen from the working folder must never be the one dragged.
    const QString savedCurrent = QDir::currentPath();
    // Two levels deep, so "../../outside.txt" seen from here is exactly the decoy written below.
    // Its different content shows which file was taken.
    QDir().mkpath(m_dir.path() + "/work/here");
    ASSERT_TRUE(QDir::setCurrent(m_dir.path() + "/work/here"));
    writeTestFile(m_dir.path() + "/outside.txt", "not this one");
    struct Case
    {
        const char *name;
        qint64 parent;
    };
    const Case cases[] = {{"a note", note}, {"a message", message}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeFile(c.parent, "../../outside.txt", "drag me");
        strip->Load(db.get(), c.parent, false, false);
        const QStringList files = strip->DropperGetFiles(0);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].startsWith(AttachmentTempFolder())) << files[0].toStdString();
        // Only the beginning is checked, which leaves room for an addition that keeps the copy's
        // name unique.
        EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QStringLiteral("outside")))
            << files[0].toStdString();
        QFile f(files[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("drag me"));
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(savedCurrent);
    // A real link is dragged as the file itself.
    const QString linked = file("linked.txt", "l");
    const qint64 other = newNote();
    strip->Load(db.get(), other, false, false);
    strip->AddFiles({linked}, 1, false);
    // Nothing is copied for a link: the path handed out is the original one.
    EXPECT_EQ(strip->DropperGetFiles(0), QStringList({linked}));
}

TEST_F(AttachmentStripTest, TheManagerButtonOpensTheManagerForTheParent)
{
    storeFile(note, "n.txt", "n");
    qint64 opened = 0;
    AttachmentsFrameHooks.OpenAttachmentManager = [&](qint64 id) { opened = id; };
    strip->Load(db.get(), note, false, false);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ASSERT_FALSE(strip->AttManBtn->isHidden());
    // A real click, so the connection from the button to the hook is tested along with the hook.
    QTest::mouseClick(strip->AttManBtn, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(opened, note);
}

TEST_F(AttachmentStripTest, FileNamesTextQuotesNamesWithCommas)
{
    storeFile(note, "a.txt", "a");
    storeFile(note, "b,c.txt", "b");
    strip->Load(db.get(), note, false, false);
    // Sent through the splitter and back: without quotes, "b,c.txt" would return as two names.
    QStringList names = SplitFileCommaText(strip->FileNamesText());
    names.sort();
    EXPECT_EQ(names, QStringList({"a.txt", "b,c.txt"}));
}

TEST_F(AttachmentStripTest, SwitchingToTheListHidesTheStripAndItsSplitter)
{
    // Both views share the host, as the selection looks for them below it and shows one of the
    // two.
    auto *list = new TAttachmFilesFrame(host.get());
    host->layout()->addWidget(list);
    storeFile(note, "a.txt", "a");
    list->Load(db.get(), note, false, false);
    strip->Load(db.get(), note, false, false);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    EXPECT_EQ(SelectAttachmentsView(host.get(), 3, false), strip);
    ASSERT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->Splitter->isVisible());
    EXPECT_EQ(LocateAttachmentsFrame(host.get()), strip);
    // Hiding the strip records the choice for module 3 in the running state and in the settings,
    // then shows the list instead.
    strip->HideBtnClick();
    EXPECT_TRUE(AttachmentFilesViewModules[3]);
    EXPECT_TRUE(Settings::MainForm.AttFullMode[3]);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(strip->Splitter->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(LocateAttachmentsFrame(host.get()), list);
    // Both records are cleared before selecting again, which must bring back the strip together
    // with its splitter.
    AttachmentFilesViewModules[3] = false;
    Settings::MainForm.AttFullMode[3] = false;
    EXPECT_EQ(SelectAttachmentsView(host.get(), 3, false), strip);
    EXPECT_TRUE(strip->Splitter->isVisible());
}

TEST_F(AttachmentStripTest, AStripOutlivingItsFirstHostLeavesTheFreedSplitterAlone)
{
    auto first = std::make_unique<QWidget>();
    auto *moved = new TAttachmFrame2(first.get());
    // QPointer turns null when the widget is destroyed, so the test can see that the splitter is
    // gone without touching freed memory.
    QPointer<QWidget> splitter = moved->Splitter;
    ASSERT_EQ(splitter->parentWidget(), first.get());
    // Detaching keeps the strip alive when its host is destroyed. The splitter is a child of the
    // host, not of the strip, and so is left behind.
    moved->setParent(nullptr);
    first.reset(); // frees the splitter with its parent
    EXPECT_TRUE(splitter.isNull());
    // Loading, hiding and destroying are the moments when a strip may reach for its splitter; none
    // of them may use the freed one.
    moved->Load(db.get(), note, false, false);
    moved->setVisible(false);
    // Without a parent nothing else frees the strip.
    delete moved;
}
