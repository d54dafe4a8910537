/*
 * Drives the attachment manager window against a real database file and checks both what its lists
 * show and what ends up stored. The fixture gives each test its own copy of the template database,
 * and the tests write notes, messages and files into it before they open the window. Tab 1 leads
 * from items to the files of the selected item, tab 2 from files to the items of the selected
 * ones. The second list and the status bar follow a selection through a timer, whose handler the
 * tests mostly call directly. Hooks, folders and module flags are global, so the fixture sets them
 * before each test and clears or restores them afterwards.
 */
#include "modules/message/att_man_form.h"

#include "modules/message/att_man_logic.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/trash.h"
#include "items/modules/notes.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"
#include "tests/items/core/plain_rows.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using qrvltest::onNextModal;
using qrvltest::waitUntil;

namespace {

// Must be called before the action that shows the box, because the box is modal and that action
// does not return until it is answered. The button has to be one the box offers. The text and
// shown targets are written later, while the box is up, so they must still exist then.
void answerManagerBox(QMessageBox::StandardButton button, QString *text = nullptr, int *shown = nullptr)
{
    onNextModal<QMessageBox>(
        [button, text](QMessageBox *box) {
            if (text)
                *text = box->text();
            box->button(button)->click();
        },
        shown);
}

// The names of a file tree's rows, sorted.
QStringList managerFileNames(TAttManForm *form, TListTreeView *tree)
{
    // The names come from the attachment behind each row and not from cell text, so the result
    // does not depend on the column layout. Sorting makes it independent of the list's order too.
    QStringList texts;
    for (int row = 0; row < tree->model()->rowCount(); ++row)
        texts << form->AttachmentOfRow(tree, row)->FileName();
    texts.sort();
    return texts;
}

// Owns the temporary folder, the open database and the helpers that fill it and work the window.
// SetUp and TearDown mirror each other, and their order matters because the window and its loading
// threads use the database.
class AttachmentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareQuietOpen();
        ASSERT_TRUE(m_dir.isValid());
        m_savedTemp = TempFolder;
        TempFolder = m_dir.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempFolder);
        const QString path = m_dir.path() + QStringLiteral("/manager.qrvl");
        // The tests delete and move rows, so they work on a copy and leave the shared template as
        // it was.
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), path));
        // QFile::copy carries the permissions over, so a write-protected template would otherwise
        // give a database that cannot be written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db = std::make_unique<TDatabase>();
        QString name = path;
        ASSERT_TRUE(db->Open(name, QString()));
        PrivateHiddenInModule.fill(false);
        // The flags are kept for TearDown, because enabling all modules here would otherwise carry
        // over into later tests of the same program.
        m_savedEnabled = ModuleEnabled;
        ModuleEnabled.fill(true);
        AttachmentsFrameHooks = {};
        MainWindowServices() = {};
        // The function reads db when it is called, so it follows the pointer and does not hold on
        // to a particular database.
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        AttachmentManagerHooks() = {};
        rows = std::make_unique<PlainRows>(*db);
    }
    void TearDown() override
    {
        // The window goes first, since it shows objects loaded from the database and may start
        // further loading.
        CloseAttachmentManager();
        StopViewLoadThreads();
        // The loading threads must be idle before the database closes below. A timeout is reported
        // as a failure and the rest of the clean-up still runs.
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        // Delivers what the threads have queued for the main thread while the database still
        // exists.
        QCoreApplication::processEvents();
        MainWindowServices() = {};
        AttachmentsFrameHooks = {};
        // PlainRows was built on the database, so it is released before it.
        rows.reset();
        db.reset();
        TempFolder = m_savedTemp;
        ModuleEnabled = m_savedEnabled;
    }

    // Stores a note and returns its id, which the tests use as the parent of files. The id is read
    // while the list that made the note still exists.
    qint64 note(const QString &title)
    {
        TNoteList notes(db.get(), false);
        TNote *n = notes.AddNew();
        n->SetTitle(title);
        n->Store(false);
        return n->idItem();
    }
    // Takes the connection as an argument so that a test can also write through a second one and
    // play another program. A non-empty cid marks an inline part of a message body, which the
    // manager leaves out of its lists.
    qint64 attach(TDB *on, qint64 parent, const QString &name, const QByteArray &bytes,
                  const QString &cid = {})
    {
        TAttachmentList list(on, parent);
        TAttachment *a = list.AddNew();
        a->SetidParent(parent);
        a->SetFileName(name);
        a->SetCID(cid);
        a->SetData(bytes);
        StoreAttachment(*a, false);
        return a->idAttachment();
    }
    // Asks the database and not the window, so a move counts only once it is stored.
    qint64 parentOf(qint64 idAttachment)
    {
        return db->ReadFieldAsInt64(
            QStringLiteral("select idParent from AttachmentNameView where idAttachment=:P0"), idAttachment);
    }
    // Returns null when the window was not opened, as after a refused password, so callers check
    // the result. A non-zero item is the one to be selected on tab 1.
    TAttManForm *open(qint64 item = 0)
    {
        OpenAttachmentManager(item);
        TAttManForm *form = AttachmentManager();
        if (form) {
            // An EXPECT is used because the ASSERT macros return without a value, which does not
            // compile in a function that returns a pointer.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        }
        return form;
    }
    // Makes the row with this file name both current and selected. A missing name is reported as a
    // failure, but the test goes on with the old selection.
    void selectRow(TListTreeView *tree, const QString &text)
    {
        auto *model = static_cast<QStandardItemModel *>(tree->model());
        TAttManForm *form = AttachmentManager();
        for (int row = 0; row < model->rowCount(); ++row)
            if (form->AttachmentOfRow(tree, row)->FileName() == text) {
                tree->setFocus();
                tree->setCurrentIndex(model->index(row, 0));
                // Replaces the former selection and takes the whole row, so a test that selects
                // two files in turn acts on one at a time.
                tree->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Rows);
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    // Moves to the file with the keys, as a user of the keyboard does; the move selects it.
    void keyToFile(TAttManForm *form, const QString &name)
    {
        form->Files2VT->setFocus();
        // Starts from the top, so stepping down passes each row wherever the current row was
        // before.
        QTest::keyClick(form->Files2VT, Qt::Key_Home);
        // The bound ends the search when the name is not in the list, where the Down key would
        // otherwise stay on the last row for ever.
        for (int step = 0; step <= form->Files2Model->rowCount(); ++step) {
            const QModelIndex current = form->Files2VT->currentIndex();
            if (current.isValid() &&
                form->AttachmentOfRow(form->Files2VT, current.row())->FileName() == name) {
                // Already the current row when the list opened: the space bar selects it.
                if (!form->Files2VT->selectionModel()->isSelected(current))
                    QTest::keyClick(form->Files2VT, Qt::Key_Space);
                return;
            }
            QTest::keyClick(form->Files2VT, Qt::Key_Down);
        }
        ADD_FAILURE() << "no file " << name.toStdString();
    }
    // The subjects of the items listed on tab 1.
    QStringList itemSubjects(TAttManForm *form)
    {
        // Sorted like the file names, so an expected list has to be sorted before it is compared.
        // A message inserted without a subject adds an empty string.
        QStringList subjects;
        for (int row = 0; row < form->ItemsModel->rowCount(); ++row)
            subjects << form->ItemOfRow(form->ItemsVT, row)->Subject();
        subjects.sort();
        return subjects;
    }

    // Declared first and so destroyed last: the folder outlives the database file opened in it.
    QTemporaryDir m_dir;
    QString m_savedTemp;
    TModuleFlags m_savedEnabled{};
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<PlainRows> rows;
};

} // namespace

TEST_F(AttachmentManagerTest, ListsFiltersAndCountsTheDatabasesFiles)
{
    const qint64 report = note("Quarterly report");
    const qint64 photos = note("holiday photos");
    // This message has no subject and appears as the empty string in the expected subjects below.
    const qint64 message = rows->insert(itMessage);
    attach(db.get(), report, "figures.pdf", QByteArray(1000, 'f'));
    attach(db.get(), report, "notes.txt", QByteArray(24, 'n'));
    attach(db.get(), photos, "beach.JPG", QByteArray(3000, 'b'));
    attach(db.get(), message, "invoice.pdf", QByteArray(500, 'i'));
    // The message stays listed because of invoice.pdf, but this inline part is neither shown nor
    // counted.
    attach(db.get(), message, "logo.png", "inline", "cid:logo@x");
    const qint64 inlineOnly = rows->insert(itMessage);
    // The message's only file is inline, so the whole item must be missing from tab 1.
    attach(db.get(), inlineOnly, "banner.gif", "inline", "cid:banner");

    TAttManForm *form = open();
    ASSERT_NE(form, nullptr);
    // Inline parts of message bodies never show, nor a message that has nothing else.
    EXPECT_EQ(form->ItemsModel->rowCount(), 3);
    EXPECT_EQ(managerFileNames(form, form->Files2VT),
              QStringList({"beach.JPG", "figures.pdf", "invoice.pdf", "notes.txt"}));
    QStringList extensions;
    for (int i = 0; i < form->ExtCB->count(); ++i)
        extensions << form->ExtCB->itemText(i);
    // The first entry is the text for no filter. Extensions are joined without regard to case and
    // written in capitals: the two PDF files give one ".PDF". The inline .png and .gif add none.
    EXPECT_EQ(extensions, QStringList({LangText(7205), ".JPG", ".PDF", ".TXT"}));

    struct Case
    {
        const char *name;
        int module;
        const char *search;
        QStringList subjects;
    };
    const Case cases[] = {
        {"all", 0, "", {"", "Quarterly report", "holiday photos"}},
        {"notes", 3, "", {"Quarterly report", "holiday photos"}},
        {"search in capitals", 3, "HOLIDAY", {"holiday photos"}},
        {"calendar", 1, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // findData gives -1 for a module that has no entry, and std::max turns that into the first
        // entry, which shows all modules.
        form->ModulesCB->setCurrentIndex(std::max(0, form->ModulesCB->findData(c.module)));
        form->FindCB->setText(QString::fromLatin1(c.search));
        QStringList expected = c.subjects;
        expected.sort();
        EXPECT_EQ(itemSubjects(form), expected);
    }
    // Both filters are cleared, since the status texts below count the whole list.
    form->FindCB->clear();
    form->ModulesCB->setCurrentIndex(0);

    // Tab 1's status: all files of all items, then the files of the selected item.
    EXPECT_EQ(form->StatusBar1->currentMessage(), ItemsStatusText(0, 0, 4, 3));
    for (int row = 0; row < form->ItemsModel->rowCount(); ++row)
        if (form->ItemOfRow(form->ItemsVT, row)->idItem() == report)
            form->ItemsVT->selectionModel()->select(form->ItemsModel->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    // Runs the timer's handler at once. Until it runs, the file list and the status bar may still
    // belong to the former selection.
    form->ShowTimerTimer();
    EXPECT_EQ(managerFileNames(form, form->FilesVT), QStringList({"figures.pdf", "notes.txt"}));
    // One item with two files is now selected, while the totals stay at 4 files and 3 items.
    EXPECT_EQ(form->StatusBar1->currentMessage(), ItemsStatusText(1, 2, 4, 3));

    // Tab 2: the extension entry matches exactly; the status sums the selection or everything.
    form->AttManPC->setCurrentIndex(1);
    form->ExtCB->setCurrentIndex(form->ExtCB->findText(".PDF"));
    EXPECT_EQ(managerFileNames(form, form->Files2VT), QStringList({"figures.pdf", "invoice.pdf"}));
    form->ExtCB->setCurrentIndex(0);
    form->Find2CB->setText("BEACH");
    EXPECT_EQ(managerFileNames(form, form->Files2VT), QStringList({"beach.JPG"}));
    form->Find2CB->clear();
    form->UpdateStatusBar();
    // Without a selection the sizes of all four files are summed: 1000 + 24 + 3000 + 500 = 4524
    // bytes. The inline parts are left out here as well.
    EXPECT_EQ(form->StatusBar1->currentMessage(), FilesStatusText(1000 + 24 + 3000 + 500, 4));
    selectRow(form->Files2VT, "beach.JPG");
    form->ShowTimerTimer();
    // With a selection only the selected file counts, so the sum falls to the 3000 bytes of
    // beach.JPG.
    EXPECT_EQ(form->StatusBar1->currentMessage(), FilesStatusText(3000, 1));
    ASSERT_EQ(form->Items2Model->rowCount(), 1);
    EXPECT_EQ(form->ItemOfRow(form->Items2VT, 0)->idItem(), photos);
}

TEST_F(AttachmentManagerTest, TheKindColumnShowsThePictureTheMainWindowGivesForTheKind)
{
    const std::map<TItemType, QRgb> colours = {
        {itNote, qRgb(200, 0, 0)}, {itMessage, qRgb(0, 0, 200)}, {itTask, qRgb(0, 150, 0)}};
    // Maps each item's id to its kind, so a row can be checked whatever place the list gives it.
    std::map<qint64, TItemType> kinds = {
        {note("a note"), itNote}, {rows->insert(itMessage), itMessage}, {rows->insert(itTask), itTask}};
    for (const auto &[item, kind] : kinds)
        attach(db.get(), item, QStringLiteral("file%1.txt").arg(int(kind)), "f");
    // Set before the window opens, so the pictures are there when the rows are filled. An
    // unexpected kind makes at() throw instead of giving some default colour.
    AttachmentManagerHooks().ItemKindPicture = [&colours](TItemType kind) {
        QPixmap picture(8, 8);
        picture.fill(QColor(colours.at(kind)));
        return QIcon(picture);
    };
    // The colour of a cell's picture; 0 without one.
    auto pictureIn = [](TListTreeView *tree, int row, int column) -> QRgb {
        // Samples the middle of the picture and drops the alpha byte, since qRgb sets it to 255.
        // None of the three colours is 0 without alpha, so 0 can stand for a missing picture.
        const QIcon icon = tree->model()->index(row, column).data(Qt::DecorationRole).value<QIcon>();
        return icon.isNull() ? 0 : icon.pixmap(8, 8).toImage().pixel(4, 4) & 0xFFFFFF;
    };
    TAttManForm *form = open();
    ASSERT_NE(form, nullptr);
    auto expectPictures = [&](TListTreeView *tree) {
        // A failed ASSERT leaves only this lambda. The check is needed because the other tests of
        // the cells would pass unnoticed on an empty list.
        ASSERT_EQ(tree->model()->rowCount(), 3);
        const int kindColumn = form->KindColumn(tree);
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const TItemType kind = kinds.at(form->ItemOfRow(tree, row)->idItem());
            SCOPED_TRACE(int(kind));
            EXPECT_EQ(pictureIn(tree, row, kindColumn), colours.at(kind) & 0xFFFFFF);
            for (int column = 0; column < tree->model()->columnCount(); ++column)
                if (column != kindColumn) {
                    EXPECT_EQ(pictureIn(tree, row, column), 0u) << column;
                }
        }
    };
    {
        SCOPED_TRACE("items with files");
        expectPictures(form->ItemsVT);
    }
    form->AttManPC->setCurrentIndex(1);
    // Selecting all three files brings all three items into the second list, one of each kind.
    form->Files2VT->selectAll();
    form->ShowTimerTimer();
    {
        SCOPED_TRACE("items of the selected files");
        expectPictures(form->Items2VT);
    }
    // Without the main window's pictures the column stays empty.
    CloseAttachmentManager();
    // The hook is cleared between the two windows, so the new one fills its rows without it.
    AttachmentManagerHooks().ItemKindPicture = nullptr;
    form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ItemsModel->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(pictureIn(form->ItemsVT, row, form->KindColumn(form->ItemsVT)), 0u);
}

TEST_F(AttachmentManagerTest, TheListsAreNamedInTheUsersLanguage)
{
    TAttManForm *form = open();
    ASSERT_NE(form, nullptr);
    struct Case
    {
        TListTreeView *tree;
        int text;
    };
    const Case cases[] = {
        {form->ItemsVT, 7212}, {form->FilesVT, 7213}, {form->Files2VT, 7214}, {form->Items2VT, 7215}};
    auto spoken = [](QWidget *widget) {
        // Reads the name through Qt's accessibility interface, which is the way a screen reader
        // gets it.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QStringList names;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(LangText(c.text).isEmpty());
        EXPECT_EQ(spoken(c.tree), LangText(c.text));
        names << spoken(c.tree);
    }
    // Four names must be left after removing duplicates, so two lists sharing a name would fail
    // even if each matched its text.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 4);
    // Another language renames them.
    const QStringList saved = LanguageTexts;
    for (const Case &c : cases) {
        // LanguageTextIDs and LanguageTexts run in parallel: the position of the number in the
        // first is the position of its text in the second.
        const qsizetype at = LanguageTextIDs.indexOf(QString::number(c.text));
        ASSERT_GE(at, 0) << c.text;
        LanguageTexts[at] = QStringLiteral("list %1").arg(c.text);
    }
    // Changing the texts alone does not rename the lists; the window takes up the new names in
    // this call.
    form->LanguageChanged();
    for (const Case &c : cases)
        EXPECT_EQ(spoken(c.tree), QStringLiteral("list %1").arg(c.text));
    // The texts are global, so the saved ones are put back for the tests that follow.
    LanguageTexts = saved;
}

TEST_F(AttachmentManagerTest, ALockedModuleAsksForThePasswordFirst)
{
    attach(db.get(), note("n"), "a.txt", "a");
    struct Case
    {
        const char *name;
        bool hidden;
        bool password;
        int asked;
        bool opens;
    };
    // The first case also proves that the password is not asked for without a reason: with nothing
    // hidden the check would answer no, yet the window opens.
    const Case cases[] = {
        {"nothing hidden", false, false, 0, true},
        {"hidden, wrong password", true, false, 1, false},
        {"hidden, right password", true, true, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        MainWindowServices().HasHiddenModule = [&c] { return c.hidden; };
        MainWindowServices().CheckPassword = [&](bool) {
            ++asked;
            return c.password;
        };
        EXPECT_EQ(open() != nullptr, c.opens);
        EXPECT_EQ(asked, c.asked);
        // Closes the window before the next case, so that an open one left over cannot pass for a
        // newly opened one.
        CloseAttachmentManager();
    }
    // Private items hidden in one module ask as well.
    PrivateHiddenInModule[3] = true;
    // No whole module is hidden now, so the question can come only from the flag for private
    // items.
    MainWindowServices().HasHiddenModule = [] { return false; };
    int asked = 0;
    MainWindowServices().CheckPassword = [&](bool) {
        ++asked;
        return false;
    };
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(asked, 1);
    PrivateHiddenInModule[3] = false;
}

TEST_F(AttachmentManagerTest, AnotherConnectionsChangesReachBothTabs)
{
    const qint64 first = note("first note");
    const qint64 kept = attach(db.get(), first, "kept.txt", "k");
    const qint64 doomed = attach(db.get(), first, "doomed.txt", "d");
    TAttManForm *form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(managerFileNames(form, form->Files2VT), QStringList({"doomed.txt", "kept.txt"}));
    // A second connection to the same database stands in for another program, so the window learns
    // of its writes only through the database.
    auto other = CloneDBConnection(*db);
    const qint64 second = note("second note");
    // In one change another program adds a file and deletes another.
    other->StartTransaction(1);
    other->ExecWriteSQL(1, QStringLiteral("delete from AttachmentEditView where idAttachment=:P0"), doomed,
                        true);
    // The deletion is committed before the file is added, so the window has to take in both
    // writes.
    other->CommitTransaction(1);
    attach(other.get(), second, "added.txt", "new");
    // The news arrives some time after the writes, so the condition is polled. It covers both tabs
    // at once: the file names on tab 2, and two items on tab 1, since the second note now has a
    // file.
    EXPECT_TRUE(waitUntil([&] {
        return managerFileNames(form, form->Files2VT) == QStringList({"added.txt", "kept.txt"}) &&
               form->ItemsModel->rowCount() == 2;
    })) << managerFileNames(form, form->Files2VT).join(',').toStdString();
    // The window's own collection is checked as well, so a deleted file that is merely no longer
    // displayed would be noticed.
    EXPECT_NE(form->Attachments().FindItem(kept), nullptr);
    EXPECT_EQ(form->Attachments().FindItem(doomed), nullptr);
    // The new file shows under its item on tab 1 too.
    for (int row = 0; row < form->ItemsModel->rowCount(); ++row)
        if (form->ItemOfRow(form->ItemsVT, row)->idItem() == second)
            form->ItemsVT->selectionModel()->select(form->ItemsModel->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    form->ShowTimerTimer();
    EXPECT_EQ(managerFileNames(form, form->FilesVT), QStringList({"added.txt"}));
}

TEST_F(AttachmentManagerTest, AFileDraggedOntoAnotherItemMovesThere)
{
    const qint64 from = note("from");
    const qint64 to = note("to");
    const qint64 message = rows->insert(itMessage);
    PlainRow locked;
    // With writeAccess 0 the item is read-only: it may neither receive files nor give them away.
    locked.writeAccess = 0;
    const qint64 readOnly = rows->insert(itNote, locked);
    const qint64 file = attach(db.get(), from, "moving.txt", "m");
    attach(db.get(), to, "there.txt", "t");
    attach(db.get(), message, "mail.pdf", "p");
    const qint64 lockedFile = attach(db.get(), readOnly, "locked.txt", "l");
    TAttManForm *form = open(from);
    ASSERT_NE(form, nullptr);
    struct Case
    {
        const char *name;
        qint64 file, target;
        bool moved;
    };
    // The one successful move comes last, because the cases before it rely on the file still
    // belonging to its first item.
    const Case cases[] = {
        {"onto its own item", file, from, false},
        {"onto a message", file, message, false},
        {"onto a read-only item", file, readOnly, false},
        {"out of a read-only item", lockedFile, to, false},
        {"onto another item", file, to, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = parentOf(c.file);
        EXPECT_EQ(form->MoveFilesToItem({c.file}, c.target), c.moved);
        // After a refusal the stored parent must be the one read before the call, so a move that
        // returns false but still writes is caught.
        EXPECT_EQ(parentOf(c.file), c.moved ? c.target : before);
    }

    // The same through a drop of the file list's rows onto an item row.
    const qint64 third = note("third");
    // The note needs a file of its own, since tab 1 lists only items with files and the drop needs
    // its row.
    attach(db.get(), third, "third.txt", "3");
    // The table above left moving.txt under this item, so the reload selects it and the file
    // appears in the list again.
    form->ReloadAttachments(to);
    form->ShowTimerTimer();
    selectRow(form->FilesVT, "moving.txt");
    int targetRow = -1;
    for (int row = 0; row < form->ItemsModel->rowCount(); ++row)
        if (form->ItemOfRow(form->ItemsVT, row)->idItem() == third)
            targetRow = row;
    ASSERT_GE(targetRow, 0);
    // The row's middle lies clearly inside it, so the drop is not taken for one between two rows.
    const QPoint at = form->ItemsVT->visualRect(form->ItemsModel->index(targetRow, 0)).center();
    QMimeData data;
    // The dragged files travel as their ids in decimal text under the program's own format, here a
    // single id.
    data.setData(QStringLiteral("application/x-qrvl-attachment-ids"), QByteArray::number(file));
    // The events are sent by hand to the viewport, which is where an item view receives them. The
    // enter event comes before the drop, as in a real drag.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->ItemsVT->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->ItemsVT->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(parentOf(file), third);
}

TEST_F(AttachmentManagerTest, ReadOnlyItemsAreNotDeletedAndEveryFileDeletionAsks)
{
    PlainRow locked;
    locked.writeAccess = 0;
    const qint64 readOnly = rows->insert(itNote, locked);
    const qint64 plain = note("plain");
    attach(db.get(), readOnly, "locked.txt", "l");
    attach(db.get(), plain, "one.txt", "1");
    attach(db.get(), plain, "two.txt", "2");
    TAttManForm *form = open();
    ASSERT_NE(form, nullptr);
    // Deleting a read-only item is refused with a warning.
    for (int row = 0; row < form->ItemsModel->rowCount(); ++row)
        if (form->ItemOfRow(form->ItemsVT, row)->idItem() == readOnly) {
            // The focus and the current row are set because DeleteExecute is not told which list
            // or item is meant.
            form->ItemsVT->setFocus();
            form->ItemsVT->setCurrentIndex(form->ItemsModel->index(row, 0));
        }
    QString warning;
    answerManagerBox(QMessageBox::Ok, &warning);
    form->DeleteExecute();
    EXPECT_EQ(warning, LangText(215));
    // The row is looked up in the table, since a warning alone would not prove that the note was
    // kept.
    EXPECT_EQ(db->ReadFieldAsInt64(QStringLiteral("select count(*) from Notes where idNote=:P0"), readOnly),
              1);

    // Each file deletion the user starts asks, the second as well as the first.
    form->AttManPC->setCurrentIndex(1);
    // The counter runs through the whole test and is added to for each box, so it reaches 2 after
    // both deletions and 3 after the No.
    int asked = 0;
    for (const char *name : {"one.txt", "two.txt"}) {
        selectRow(form->Files2VT, QString::fromLatin1(name));
        QString text;
        answerManagerBox(QMessageBox::Yes, &text, &asked);
        form->AttDeleteExecute();
        EXPECT_EQ(text, LangText(2309));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(managerFileNames(form, form->Files2VT), QStringList({"locked.txt"}));
    // A No keeps the file.
    selectRow(form->Files2VT, "locked.txt");
    // The box is still shown and counted, so an unchanged list means that the answer was respected
    // and not that the deletion never started.
    answerManagerBox(QMessageBox::No, nullptr, &asked);
    form->AttDeleteExecute();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(managerFileNames(form, form->Files2VT), QStringList({"locked.txt"}));
}

TEST_F(AttachmentManagerTest, AUserOpensItFromAStripFiltersSavesAndDeletes)
{
    const qint64 owner = note("project");
    attach(db.get(), owner, "plan.pdf", "the plan");
    attach(db.get(), owner, "budget.xls", "numbers");
    attach(db.get(), note("other"), "minutes.pdf", "talk");
    // The strip knows the manager only through this hook, which passes on the id of the item whose
    // files it shows.
    AttachmentsFrameHooks.OpenAttachmentManager = [](qint64 id) { OpenAttachmentManager(id); };
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *strip = new TAttachmFrame2(&host);
    layout->addStretch();
    layout->addWidget(strip);
    host.resize(600, 160);
    strip->Load(db.get(), owner, false, false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_FALSE(strip->AttManBtn->isHidden());
    QTest::mouseClick(strip->AttManBtn, Qt::LeftButton, {}, QPoint(5, 5));
    TAttManForm *form = AttachmentManager();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // The strip's item is the one selected on tab 1.
    ASSERT_TRUE(form->ItemsVT->currentIndex().isValid());
    EXPECT_EQ(form->ItemOfRow(form->ItemsVT, form->ItemsVT->currentIndex().row())->idItem(), owner);
    // Here the timer is left to run as it does for a user, so the test waits for the two files of
    // the project.
    EXPECT_TRUE(waitUntil([&] { return form->FilesModel->rowCount() == 2; }));
    qrvltest::saveScreenshot(form, "attachment_manager_items");

    // Tab 2, PDF files only.
    QTest::mouseClick(form->AttManPC->tabBar(), Qt::LeftButton, {},
                      form->AttManPC->tabBar()->tabRect(1).center());
    ASSERT_EQ(form->AttManPC->currentIndex(), 1);
    form->ExtCB->setFocus();
    form->ExtCB->setCurrentIndex(0);
    // Goes down the list with the arrow key and stops at the last entry, so a missing ".PDF" fails
    // in the check below instead of looping for ever.
    while (form->ExtCB->currentText() != ".PDF" && form->ExtCB->currentIndex() < form->ExtCB->count() - 1)
        QTest::keyClick(form->ExtCB, Qt::Key_Down);
    ASSERT_EQ(form->ExtCB->currentText(), ".PDF");
    EXPECT_EQ(managerFileNames(form, form->Files2VT), QStringList({"minutes.pdf", "plan.pdf"}));

    // Save the plan.
    keyToFile(form, "plan.pdf");
    const QString target = m_dir.path() + QStringLiteral("/saved-plan.pdf");
    QString proposal;
    // Takes the place of the file dialog: it notes the proposed name and returns the target path,
    // both of which must exist until the save is done.
    AttachmentsFrameHooks.AskSaveFileName = [&](QWidget *, const QString &name, const QString &) {
        proposal = name;
        return target;
    };
    EXPECT_TRUE(waitUntil([&] { return form->Items2Model->rowCount() == 1; }));
    qrvltest::saveScreenshot(form, "attachment_manager_files");
    // Brings the actions up to date with the selection. A disabled QAction ignores trigger(), so
    // nothing would be saved without it.
    form->UpdateActions();
    ASSERT_EQ(form->SelectedAttachments(form->Files2VT).size(), 1u);
    ASSERT_TRUE(form->SaveAs->isEnabled());
    form->SaveAs->trigger();
    EXPECT_EQ(proposal, QStringLiteral("plan.pdf"));
    // The file is read back from disk, which proves that the content of the selected attachment
    // was written and not only the name proposed.
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("the plan"));

    // Delete the minutes.
    keyToFile(form, "minutes.pdf");
    answerManagerBox(QMessageBox::Yes);
    form->AttDelete->trigger();
    EXPECT_EQ(managerFileNames(form, form->Files2VT), QStringList({"plan.pdf"}));
    // The database is asked too, so a file that has only left the list would fail.
    EXPECT_EQ(db->ReadFieldAsInt64(QStringLiteral(
                  "select count(*) from AttachmentNameView where FileName containing 'minutes'")),
              0);
    // The strip is finished while the database it loaded from is still open, before the host
    // widget destroys it.
    strip->Done();
}

TEST_F(AttachmentManagerTest, HeaderMenuHidesColumnsAndTheLayoutIsKept)
{
    attach(db.get(), note("n"), "a.txt", "a");
    TAttManForm *form = open();
    ASSERT_NE(form, nullptr);
    QMenu menu;
    form->BuildFieldsMenu(form->Files2VT, &menu);
    // One entry for each column, in column order, so the same index serves for the menu and the
    // list below.
    ASSERT_EQ(menu.actions().size(), form->Files2Model->columnCount());
    int shown = -1;
    // Finds a visible column other than the name, whose width is tested further down. If there are
    // several, the last one is taken.
    for (int c = 0; c < form->Files2Model->columnCount(); ++c)
        if (c != form->NameColumn(form->Files2VT) && !form->Files2VT->isColumnHidden(c))
            shown = c;
    ASSERT_GE(shown, 0);
    ASSERT_TRUE(menu.actions()[shown]->isChecked());
    // The entry was ticked, so triggering it unticks it and hides the column.
    menu.actions()[shown]->trigger();
    EXPECT_TRUE(form->Files2VT->isColumnHidden(shown));
    const int name = form->NameColumn(form->Files2VT);
    form->Files2VT->setColumnWidth(name, 333);
    // The window must really be closed, since the check is about a new one that has to get the
    // hidden column and the width of 333 from what was stored.
    CloseAttachmentManager();
    // A new window reads both back from the database.
    form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Files2VT->isColumnHidden(shown));
    EXPECT_EQ(form->Files2VT->columnWidth(form->NameColumn(form->Files2VT)), 333);
}
