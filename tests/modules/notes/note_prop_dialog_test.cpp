// The note properties dialog on a real database: OK stores the note and its pages in one write
// transaction, a parent of another notebook is dropped when the notebook changes, silent mode
// stores without showing anything, Cancel stores nothing, a read-only note locks its controls,
// the parent is picked through the tree picker (and a quick second click does not reopen it), and
// a screenshot of the dialog.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_prop_rules.h"
#include "modules/notes/note_prop_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/common/icon_picker.h"
#include "ui/common/icon_picker_view.h"
#include "ui/common/tree_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A copy of one note's values taken out of the database, usable after the list that read them is
// gone. When the id is not stored, Found stays false and the rest keep these defaults, so a test
// that needs the row checks Found first.
struct TStoredNote
{
    bool Found = false;
    QString Title;
    QString TitleHTML;
    qint64 idTree = 0;
    qint64 idParent = 0;
    QString Tags;
    bool Favorite = false;
    bool ReadOnly = false;
    int Status = -1;
    qint32 IconIndex = -1;
    QStringList Pages;
};

// Holds the three things a test works with: a database copy, the list that owns the edited notes,
// and the dialog that points at one of them. Helpers that only prepare or inspect data use lists
// of their own, so the fixture's list has just what the test put there.
class NotePropDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only leaves that helper. The macro makes it leave SetUp
        // as well, so the list is not built on a database that did not open.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("noteprop.fdb"), db));
        notes = std::make_unique<TNoteList>(db.get(), false);
    }
    void TearDown() override
    {
        // The dialog points at a note of the list and the list points at the database, so they are
        // taken down in that order.
        dialog.reset();
        // The handler from countCommits captures the fixture. It is cleared before the list and
        // the database go, so nothing they do while closing can call it.
        db->OnCommitTransaction = nullptr;
        notes.reset();
        db.reset();
    }

    // All notebooks get the same account, so they stand under one header row in the dialog's
    // notebook box. The id is narrowed to 32 bits because that is the type the tests pass to
    // SetidTree.
    qint32 makeNotebook(const QString &Name)
    {
        TNoteTreeInfoList trees(db.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(Name);
        tree->SetidAccount(1);
        tree->Store(false);
        return qint32(tree->idTree());
    }
    // Writes a note through a temporary list, so the fixture's list does not know it until
    // loadNote reads it. A Parent of 0 means a top-level note and leaves the parent unset.
    qint64 storeNote(qint32 Tree, const QString &Title, qint64 Parent = 0)
    {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(Tree);
        if (Parent != 0)
            note->SetidParent(Parent);
        note->Store(false);
        return note->idItem();
    }
    // The note as the test's list holds it, loaded with its pages.
    TNote *loadNote(qint64 ID)
    {
        // The index is used without a check, so the ID must belong to a stored note. The returned
        // note belongs to the fixture's list and is gone once that list is replaced or reset.
        notes->Load(QString::number(ID));
        TNote *note = notes->Items(notes->IndexOfItem(ID));
        note->LoadTabs(true);
        return note;
    }
    // What the database holds, read on a list of its own.
    TStoredNote stored(qint64 ID)
    {
        // A separate list shows what really reached the database; the fixture's list could still
        // hold changes that were never stored.
        TStoredNote result;
        TNoteList list(db.get(), false);
        list.Load(QString::number(ID));
        const int index = list.IndexOfItem(ID);
        if (index < 0)
            return result;
        TNote *note = list.Items(index);
        note->LoadTabs(false);
        result.Found = true;
        result.Title = note->Title();
        result.TitleHTML = note->TitleHTML();
        result.idTree = note->idTree();
        result.idParent = note->idParent();
        result.Tags = note->Tags();
        result.Favorite = note->Favorite();
        result.ReadOnly = note->StatusReadOnly();
        result.Status = int(note->Status());
        result.IconIndex = note->IconIndex();
        // Page texts are collected in tab order, so comparing them with a list literal checks the
        // order as well as the texts.
        for (int i = 0; i < note->Tabs().Count(); ++i)
            result.Pages << note->Tabs().Items(i)->Text();
        return result;
    }
    // Tests compare this with an earlier count instead of a fixed number, so notes already present
    // in the copied database make no difference.
    int noteCount() { return db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView")); }
    // Shows the dialog with show() and not exec(), so the call returns and the test can click and
    // type, then read result(). FNote is set first, so the dialog has its note by the time it
    // appears. The note must outlive the dialog.
    void open(TNote *Note)
    {
        dialog = std::make_unique<TNotePropDialog>();
        dialog->FNote = Note;
        dialog->show();
        dialog->activateWindow();
        // This assertion ends only the helper, which is why callers wrap open() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->isVisible(); }));
    }
    // Sends real key events to the inner editor, so the dialog reacts as it does to a user.
    // Everything is selected first, so the text replaces the old title instead of being added to
    // it.
    void typeTitle(const QString &Text)
    {
        dialog->TitleEd->RichViewEdit->setFocus();
        dialog->TitleEd->RichViewEdit->selectAll();
        QTest::keyClicks(dialog->TitleEd->RichViewEdit, Text);
    }
    void clearTitle()
    {
        dialog->TitleEd->RichViewEdit->setFocus();
        dialog->TitleEd->RichViewEdit->selectAll();
        QTest::keyClick(dialog->TitleEd->RichViewEdit, Qt::Key_Delete);
    }
    // Setting the index from code does not emit activated(), which Qt sends only for a user's
    // choice. The signal is therefore emitted by hand, or the dialog's reaction to a choice would
    // not run.
    void chooseNotebook(qint64 ID)
    {
        // findData gives -1 when no row carries the id.
        const int row = dialog->ListCB->findData(ID);
        ASSERT_GE(row, 0);
        dialog->ListCB->setCurrentIndex(row);
        emit dialog->ListCB->activated(row);
    }
    // Only adds to the counter and does not reset it. Call it after the test data is stored,
    // otherwise those commits are counted too.
    void countCommits()
    {
        db->OnCommitTransaction = [this](TDB *) { ++commits; };
    }

    // Members are destroyed in reverse order, so the directory with the database file goes last,
    // after everything that uses the database.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TNoteList> notes;
    std::unique_ptr<TNotePropDialog> dialog;
    int commits = 0;
};

TEST_F(NotePropDialogTest, TheFormattingBarFormatsTheStoredTitle)
{
    const qint32 tree = makeNotebook(QStringLiteral("Kitchen"));
    TNote *note = notes->AddNew();
    note->SetidTree(tree);
    ASSERT_NO_FATAL_FAILURE(open(note));
    // The bar acts on the editor it is bound to, so the click on Bold below reaches the title only
    // if this holds.
    ASSERT_EQ(dialog->TagToolBarFrame1->BoundEditor(), dialog->TitleEd);
    typeTitle(QStringLiteral("Groceries"));
    // Typing leaves a cursor and no selection; the text has to be selected again for Bold to apply
    // to all of it.
    dialog->TitleEd->RichViewEdit->selectAll();
    // BoldBtn is an action, not a widget. The toolbar gives the button it made for that action, or
    // null if the action is not on the bar.
    QWidget *bold = dialog->TagToolBarFrame1->TBXToolbar1->widgetForAction(dialog->TagToolBarFrame1->BoldBtn);
    ASSERT_NE(bold, nullptr);
    QTest::mouseClick(bold, Qt::LeftButton);
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const TStoredNote row = stored(note->idItem());
    ASSERT_TRUE(row.Found);
    EXPECT_EQ(row.TitleHTML, QStringLiteral("<b>Groceries</b>"));
    // The same title is kept twice, once with markup and once plain; the plain one must not pick
    // up the tags.
    EXPECT_EQ(row.Title, QStringLiteral("Groceries"));
}

TEST_F(NotePropDialogTest, OkStoresTheNewNoteAndItsPagesInOneTransaction)
{
    const qint32 tree = makeNotebook(QStringLiteral("Kitchen"));
    TNote *note = notes->AddNew();
    note->SetidTree(tree);
    // The pages exist only in memory here, as does the note, so both can reach the database only
    // through OK.
    for (const char *text : {"Milk and eggs", "Bread"})
        note->Tabs().AddNew()->SetText(QString::fromUtf8(text));
    const int before = noteCount();
    ASSERT_NO_FATAL_FAILURE(open(note));
    EXPECT_EQ(dialog->ParentCaptionText(), Notes::notePropTextParentNew);
    // The default title comes selected, so typing replaces it.
    EXPECT_EQ(dialog->TitleEd->RichViewEdit->textCursor().selectedText(), note->Title());
    EXPECT_TRUE(dialog->OKBtn->isEnabled());
    clearTitle();
    // An empty title disables OK at once, without waiting for an attempt to store.
    EXPECT_FALSE(dialog->OKBtn->isEnabled());

    typeTitle(QStringLiteral("Groceries #shop now"));
    EXPECT_TRUE(dialog->OKBtn->isEnabled());
    // The tag is taken from the title while it is typed: in "Groceries #shop now" it starts after
    // the # and ends at the space, so "now" is not part of it. The title keeps the whole text.
    EXPECT_EQ(dialog->Tags(), QStringList{QStringLiteral("shop")});
    // Triggering a checkable action toggles it, so the new note goes from not favourite to
    // favourite.
    dialog->FFavoriteItem->trigger();
    EXPECT_TRUE(dialog->FFavoriteItem->isChecked());

    countCommits();
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // One note and two pages are written, yet there is a single commit. Storing a page in a
    // transaction of its own would raise this to 2 or more.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(noteCount(), before + 1);
    const TStoredNote row = stored(note->idItem());
    ASSERT_TRUE(row.Found);
    EXPECT_EQ(row.Title, QStringLiteral("Groceries #shop now"));
    EXPECT_EQ(row.idTree, tree);
    EXPECT_EQ(row.idParent, 0);
    EXPECT_EQ(row.Tags, QStringLiteral("shop"));
    EXPECT_TRUE(row.Favorite);
    EXPECT_EQ(row.Pages, (QStringList{QStringLiteral("Milk and eggs"), QStringLiteral("Bread")}));
}

TEST_F(NotePropDialogTest, AParentOfAnotherNotebookIsDroppedWhenTheNotebookChanges)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint32 work = makeNotebook(QStringLiteral("Work"));
    const qint64 parent = storeNote(home, QStringLiteral("Projects"));
    const qint64 id = storeNote(home, QStringLiteral("Garden"), parent);
    TNote *note = loadNote(id);
    ASSERT_NO_FATAL_FAILURE(open(note));
    EXPECT_EQ(dialog->SelectedNotebook(), home);
    EXPECT_EQ(dialog->ParentID(), parent);
    // A caption text of 0 means no fixed text is shown: the button carries the parent's own title,
    // as the next check confirms.
    EXPECT_EQ(dialog->ParentCaptionText(), 0);
    EXPECT_EQ(dialog->ParentBtn->text(), QStringLiteral("Projects"));

    ASSERT_NO_FATAL_FAILURE(chooseNotebook(work));
    EXPECT_EQ(dialog->ParentID(), 0);
    EXPECT_EQ(dialog->ParentCaptionText(), Notes::notePropTextNoParent);
    // Going back does not bring the dropped parent back.
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    EXPECT_EQ(dialog->ParentID(), 0);
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(work));

    // A click on the account's header row lands on the notebook below it.
    const int header = dialog->ListCB->findData(home) - 1;
    // The header is the row directly above the first notebook and has no data, which is how it is
    // told from a notebook. Both facts are checked before the row is used.
    ASSERT_GE(header, 0);
    ASSERT_FALSE(dialog->ListCB->itemData(header).isValid());
    dialog->ListCB->setCurrentIndex(header);
    emit dialog->ListCB->activated(header);
    EXPECT_EQ(dialog->ListCB->currentIndex(), header + 1);
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(work));

    // Return pressed in the notebook box accepts the dialog just like a click on OK.
    QTest::keyClick(dialog->ListCB, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const TStoredNote row = stored(id);
    // The new notebook and the dropped parent arrive together, so the stored note never points at
    // a parent in another notebook.
    EXPECT_EQ(row.idTree, work);
    EXPECT_EQ(row.idParent, 0);
    EXPECT_EQ(row.Title, QStringLiteral("Garden"));
}

TEST_F(NotePropDialogTest, AFailedStoreWritesNothingAndKeepsTheDialogOpen)
{
    const qint32 tree = makeNotebook(QStringLiteral("Soon gone"));
    TNote *note = notes->AddNew();
    note->SetidTree(tree);
    note->Tabs().AddNew()->SetText(QStringLiteral("Page"));
    const int notesBefore = noteCount();
    const int pagesBefore = db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabs"));
    ASSERT_NO_FATAL_FAILURE(open(note));
    QStringList messages;
    // Records the failure message and answers 0 in place of a user, so the test can count the
    // messages and does not wait for a click.
    dialog->MessageHook = [&](const QString &Text, const QString &, unsigned) {
        messages << Text;
        return 0;
    };
    typeTitle(QStringLiteral("Orphan"));

    // Another window deletes the notebook while the dialog is open.
    TNoteTreeInfoList trees(db.get());
    trees.Load();
    trees.DeleteItem(qint64(tree), false, false);
    // Counting starts after the notebook is deleted, so the commit of that deletion is not taken
    // for one of the dialog's.
    countCommits();
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);

    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(commits, 0);
    // Notes and pages are counted separately, which would reveal a note stored without its page or
    // a page left behind without its note.
    EXPECT_EQ(noteCount(), notesBefore);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabs")), pagesBefore);
}

TEST_F(NotePropDialogTest, TheStoreIsOneStepOfTheCallersUndoStack)
{
    const qint32 tree = makeNotebook(QStringLiteral("Home"));
    const qint64 id = storeNote(tree, QStringLiteral("Old title"));
    TItemUndoStack undo(db.get());
    TNote *note = loadNote(id);
    // The dialog is built here and not by open(), because the undo stack has to be handed over
    // before it is shown.
    dialog = std::make_unique<TNotePropDialog>();
    dialog->FNote = note;
    dialog->FUndoStack = &undo;
    dialog->show();
    typeTitle(QStringLiteral("New title"));
    // Typing alone adds no step. The step appears only when OK stores the note, and a whole store
    // counts as one.
    ASSERT_EQ(undo.UndoCount(), 0);
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    ASSERT_EQ(stored(id).Title, QStringLiteral("New title"));
    EXPECT_EQ(undo.UndoCount(), 1);
    EXPECT_TRUE(undo.CanUndo());
    // The list's handlers point at the stack: the list goes first.
    dialog.reset();
    // The stack is a local of this test and is destroyed before TearDown runs, so the list cannot
    // be left for TearDown to release.
    notes.reset();
}

TEST_F(NotePropDialogTest, SilentModeStoresWithoutShowing)
{
    const qint32 tree = makeNotebook(QStringLiteral("Inbox"));
    TNote *note = notes->AddNew();
    note->SetidTree(tree);
    note->SetTitle(QStringLiteral("From a message"));
    note->SetTags(QStringLiteral("mail,later"));
    // The tags are read back from the note, and the stored ones are compared with this value, so
    // the test does not depend on how the note writes out a tag list.
    const QString tags = note->Tags();
    ASSERT_FALSE(tags.isEmpty());
    note->SetStatus(isPrivate);
    note->Tabs().AddNew()->SetText(QStringLiteral("Body"));

    // Any dialog shown meanwhile would be seen here.
    int shown = 0;
    // Installed on the application, the filter sees the events of every object in the main thread,
    // so it notices a dialog that the test has no pointer to.
    struct TShowWatch : QObject
    {
        int *Count;
        explicit TShowWatch(int *C) : Count(C) {}
        bool eventFilter(QObject *Watched, QEvent *Event) override
        {
            if (Event->type() == QEvent::Show && qobject_cast<TNotePropDialog *>(Watched))
                ++*Count;
            // False lets the event go on to its target; the filter only counts.
            return false;
        }
    } watch(&shown);
    qApp->installEventFilter(&watch);
    countCommits();
    const bool result = ShowNotePropertiesDialog(note, nullptr, nullptr, true);
    // The filter is removed right after the call, so only what the silent store shows can be
    // counted.
    qApp->removeEventFilter(&watch);

    EXPECT_TRUE(result);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(commits, 1);
    const TStoredNote row = stored(note->idItem());
    ASSERT_TRUE(row.Found);
    EXPECT_EQ(row.Title, QStringLiteral("From a message"));
    EXPECT_EQ(row.idTree, tree);
    EXPECT_EQ(row.Tags, tags);
    EXPECT_EQ(row.Status, int(isPrivate));
    EXPECT_EQ(row.Pages, QStringList{QStringLiteral("Body")});
}

TEST_F(NotePropDialogTest, CancelStoresNothing)
{
    const qint32 tree = makeNotebook(QStringLiteral("Home"));
    const qint64 id = storeNote(tree, QStringLiteral("Recipes"));
    TNote *storedNote = loadNote(id);
    TNote *fresh = notes->AddNew();
    fresh->SetidTree(tree);
    fresh->Tabs().AddNew()->SetText(QStringLiteral("Draft"));
    const int before = noteCount();

    // Cancel is tried on a note that has a row to spoil and on one that must not get a row at all.
    for (TNote *note : {storedNote, fresh}) {
        SCOPED_TRACE(note == fresh ? "new note" : "stored note");
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        // The dialog runs modally, so the call below does not return until it is closed. The timer
        // fires inside that modal loop and does the user's part there.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<TNotePropDialog *>(QApplication::activeModalWidget());
            // The first ticks may come before the dialog is up. The flag is set before any typing,
            // so a tick that arrives during or after it does nothing.
            if (!shown || seen)
                return;
            seen = true;
            shown->TitleEd->RichViewEdit->setFocus();
            shown->TitleEd->RichViewEdit->selectAll();
            QTest::keyClicks(shown->TitleEd->RichViewEdit, QStringLiteral("Changed"));
            shown->ReadOnlyCB->click();
            QTest::mouseClick(shown->CancelBtn, Qt::LeftButton);
        });
        poll.start();
        countCommits();
        // The counter runs on through both passes, so each one starts again from zero.
        commits = 0;
        EXPECT_FALSE(ShowNotePropertiesDialog(note, nullptr, nullptr, false));
        poll.stop();
        EXPECT_TRUE(seen);
        EXPECT_EQ(commits, 0);
    }
    EXPECT_EQ(noteCount(), before);
    const TStoredNote row = stored(id);
    EXPECT_EQ(row.Title, QStringLiteral("Recipes"));
    EXPECT_FALSE(row.ReadOnly);
    EXPECT_FALSE(fresh->IsStored());
}

TEST_F(NotePropDialogTest, ReadOnlyLocksEverythingButItsOwnBox)
{
    const qint32 tree = makeNotebook(QStringLiteral("Home"));
    const qint64 id = storeNote(tree, QStringLiteral("Insurance"));
    ASSERT_NO_FATAL_FAILURE(open(loadNote(id)));
    EXPECT_EQ(dialog->ParentCaptionText(), Notes::notePropTextNoParent);
    // These controls are checked as enabled first, so that finding them disabled later is clearly
    // the effect of the box.
    const QList<QWidget *> locked = {dialog->TitleEd, dialog->SelectBtn, dialog->StatusCB, dialog->ListCB,
                                     dialog->ParentBtn};
    for (QWidget *control : locked)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    QTest::mouseClick(dialog->ReadOnlyCB, Qt::LeftButton);
    ASSERT_TRUE(dialog->ReadOnlyCB->isChecked());
    for (QWidget *control : locked)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The box and OK must stay usable, or the read-only mark could neither be stored nor taken off
    // again.
    EXPECT_TRUE(dialog->ReadOnlyCB->isEnabled());
    EXPECT_TRUE(dialog->OKBtn->isEnabled());

    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(stored(id).ReadOnly);

    // Opened again, the box switches it off and the title takes changes once more.
    dialog.reset();
    // A new list makes the note come from the database again, so the locked title below follows
    // from the stored mark and not from the object edited before.
    notes = std::make_unique<TNoteList>(db.get(), false);
    ASSERT_NO_FATAL_FAILURE(open(loadNote(id)));
    EXPECT_FALSE(dialog->TitleEd->isEnabled());
    EXPECT_TRUE(dialog->OKBtn->hasFocus() || !dialog->TitleEd->hasFocus());
    QTest::mouseClick(dialog->ReadOnlyCB, Qt::LeftButton);
    // Clearing the box unlocks the title at once, before anything is stored, so the mark and a new
    // title can be changed in one go.
    EXPECT_TRUE(dialog->TitleEd->isEnabled());
    typeTitle(QStringLiteral("Insurance 2027"));
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    const TStoredNote row = stored(id);
    EXPECT_FALSE(row.ReadOnly);
    EXPECT_EQ(row.Title, QStringLiteral("Insurance 2027"));
}

TEST_F(NotePropDialogTest, AnEmptyTitleRefusesEnter)
{
    const qint32 tree = makeNotebook(QStringLiteral("Home"));
    TNote *note = notes->AddNew();
    note->SetidTree(tree);
    const int before = noteCount();
    ASSERT_NO_FATAL_FAILURE(open(note));
    clearTitle();
    // Enter in the title acts as OK, but with no title it must neither close the dialog nor store.
    // The same key succeeds below once there is text.
    QTest::keyClick(dialog->TitleEd->RichViewEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(noteCount(), before);
    typeTitle(QStringLiteral("Ideas"));
    QTest::keyClick(dialog->TitleEd->RichViewEdit, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(note->idItem()).Title, QStringLiteral("Ideas"));
}

TEST_F(NotePropDialogTest, TheAccessEntriesFollowTheRememberedAccess)
{
    const qint32 tree = makeNotebook(QStringLiteral("Home"));
    const qint64 id = storeNote(tree, QStringLiteral("Plans"));
    const quint64 saved = ItemUserRights().NewItemAccess;
    // The access setting is shared by the whole program. The guard puts it back even when a failed
    // assertion leaves the test early.
    const auto restore = qScopeGuard([saved] { ItemUserRights().NewItemAccess = saved; });

    ItemUserRights().NewItemAccess = AccessEverybody;
    ASSERT_NO_FATAL_FAILURE(open(loadNote(id)));
    // With access for everybody remembered there is nothing custom to offer, so the box has two
    // entries; the value 0x6 further down adds a third.
    EXPECT_EQ(dialog->StatusCB->count(), 2);
    EXPECT_EQ(dialog->StatusCB->currentIndex(), 0);
    EXPECT_EQ(dialog->StatusCB->itemText(1), LangTextPart(239, 1));

    dialog.reset();
    ItemUserRights().NewItemAccess = 0x6;
    ASSERT_NO_FATAL_FAILURE(open(loadNote(id)));
    ASSERT_EQ(dialog->StatusCB->count(), 3);
    // The custom entry gives the note the remembered access at once.
    dialog->StatusCB->setCurrentIndex(2);
    emit dialog->StatusCB->activated(2);
    // Read from the note in memory and not from the database, because OK has not been pressed yet.
    EXPECT_EQ(notes->Items(notes->IndexOfItem(id))->ReadAccess(), quint64(0x6));
}

TEST_F(NotePropDialogTest, InMultiUserModeTheChangeAccessEntryIsAddedAndReadOnlyIsOnlyAMark)
{
    const qint32 tree = makeNotebook(QStringLiteral("Team"));
    const qint64 id = storeNote(tree, QStringLiteral("Minutes"));
    // The whole rights record is saved because this test changes more than one field of it.
    const TItemUserRights saved = ItemUserRights();
    const auto restore = qScopeGuard([saved] { ItemUserRights() = saved; });
    ItemUserRights().NetworkMode = true;
    ItemUserRights().NewItemAccess = AccessEverybody;
    TNote *note = loadNote(id);
    ASSERT_FALSE(note->NetworkReadOnly());
    ASSERT_NO_FATAL_FAILURE(open(note));

    ASSERT_EQ(dialog->StatusCB->count(), 3);
    // The remembered access is again everybody, so the third entry is not the custom one; its data
    // tells which entry it is.
    EXPECT_EQ(dialog->StatusCB->itemData(2).toInt(), Notes::nseChangeAccess);
    EXPECT_EQ(dialog->StatusCB->itemText(2), LangText(3464));
    const quint64 access = note->ReadAccess();
    dialog->StatusCB->setCurrentIndex(2);
    emit dialog->StatusCB->activated(2);
    // Unlike the custom entry, this one leaves the note's access as it was when it is chosen.
    EXPECT_EQ(note->ReadAccess(), access);

    QTest::mouseClick(dialog->ReadOnlyCB, Qt::LeftButton);
    ASSERT_TRUE(dialog->ReadOnlyCB->isChecked());
    // In single-user mode the same click disables these controls. Here the box only marks the
    // note, so a new title and the mark are stored together.
    EXPECT_TRUE(dialog->TitleEd->isEnabled());
    EXPECT_TRUE(dialog->ListCB->isEnabled());
    typeTitle(QStringLiteral("Minutes, March"));
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    const TStoredNote row = stored(id);
    EXPECT_EQ(row.Title, QStringLiteral("Minutes, March"));
    EXPECT_TRUE(row.ReadOnly);
}

TEST_F(NotePropDialogTest, TypingATitleAndPickingAParentThroughThePicker)
{
    const qint32 tree = makeNotebook(QStringLiteral("Travel"));
    const qint64 trips = storeNote(tree, QStringLiteral("Trips"));
    storeNote(tree, QStringLiteral("Packing"));
    TNote *note = notes->AddNew();
    note->SetidTree(tree);
    note->Tabs().AddNew()->SetText(QStringLiteral("Day one"));
    ASSERT_NO_FATAL_FAILURE(open(note));
    qint64 now = 10000;
    // The clock reads the local variable by reference, so adding to it moves the dialog's time
    // forward without any real waiting.
    dialog->SetPickerClock([&now] { return now; });

    typeTitle(QStringLiteral("Lisbon"));
    QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
    TTreeForm *picker = dialog->ParentPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return picker->isVisible(); }));
    QTreeWidgetItem *row = nullptr;
    // The iterator visits nested rows too, and the row is matched by note id, so neither its place
    // in the tree nor its title matters.
    for (QTreeWidgetItemIterator it(picker->TreeVT); *it; ++it)
        if (picker->RowID(*it) == trips)
            row = *it;
    ASSERT_NE(row, nullptr);
    picker->TreeVT->setFocus();
    picker->TreeVT->setCurrentItem(row);
    QTest::keyClick(picker->TreeVT, Qt::Key_Return);
    // ParentPicker() turns null only after the picker has closed, which need not happen within the
    // key press itself.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->ParentPicker() == nullptr; }));
    EXPECT_EQ(dialog->ParentID(), trips);
    EXPECT_EQ(dialog->ParentBtn->text(), QStringLiteral("Trips"));

    // A click within half a second of the close (the one that closed it) does not reopen it.
    now += 200;
    QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->ParentPicker(), nullptr);
    // The picker closed at 10000. The click at 10200 came 200 ms later and was ignored; this one
    // at 10600 is 600 ms later and opens it. It is only 400 ms after the ignored click, so that
    // click did not start the wait anew.
    now += 400;
    QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
    ASSERT_NE(dialog->ParentPicker(), nullptr);
    // Left with Esc: the choice stays.
    QTest::keyClick(dialog->ParentPicker(), Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->ParentPicker() == nullptr; }));
    EXPECT_EQ(dialog->ParentID(), trips);

    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    const TStoredNote after = stored(note->idItem());
    EXPECT_EQ(after.Title, QStringLiteral("Lisbon"));
    EXPECT_EQ(after.idParent, trips);
    EXPECT_EQ(after.Pages, QStringList{QStringLiteral("Day one")});
}

TEST_F(NotePropDialogTest, TheIconIsChosenInTheIconPicker)
{
    const int savedDefault = Settings::Notes.IconIndex;
    const int savedNoteDefault = NoteSettings().DefaultNoteIcon;
    // Both default icons are saved and put back, so the icon picked here does not carry over into
    // other tests.
    const auto restore = qScopeGuard([&] {
        Settings::Notes.IconIndex = savedDefault;
        NoteSettings().DefaultNoteIcon = savedNoteDefault;
    });
    const qint32 tree = makeNotebook(QStringLiteral("Home"));
    const qint64 id = storeNote(tree, QStringLiteral("Bills"));
    TNote *note = loadNote(id);
    // Picks an icon the note does not have: 5 normally, 6 if it already has 5. Otherwise the check
    // that nothing is stored before OK would prove nothing.
    const qint32 wanted = note->IconIndex() == 5 ? 6 : 5;
    ASSERT_NO_FATAL_FAILURE(open(note));

    bool picked = false;
    QTimer poll;
    poll.setInterval(10);
    // The picker is modal and holds up the click on SelectBtn until it closes, so this timer
    // chooses the icon from inside its loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *picker = qobject_cast<TSelIconDialog *>(QApplication::activeModalWidget());
        if (!picker || picked)
            return;
        // Searched by icon id, since a position in the picker's list need not equal the id.
        for (int i = 0; i < picker->IconsLV->Count(); ++i)
            if (picker->IconsLV->Item(i).idIcon == wanted) {
                picker->IconsLV->SetSelected(i);
                break;
            }
        picked = true;
        QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(dialog->SelectBtn, Qt::LeftButton);
    poll.stop();
    ASSERT_TRUE(picked);
    EXPECT_EQ(dialog->IconIndex(), wanted);
    // Nothing is stored before OK.
    EXPECT_NE(stored(id).IconIndex, wanted);
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(stored(id).IconIndex, wanted);
}

// The dialog of a favourite sub-note with an icon, light and dark; the star must show filled.
TEST_F(NotePropDialogTest, Screenshots)
{
    // The look and the theme setting apply to the whole program, so they go back to light even if
    // the dark pass fails.
    const auto restore = qScopeGuard([] {
        ApplyProgramLook(false);
        Settings::Options.Theme = 0;
    });
    const qint32 tree = makeNotebook(QStringLiteral("Travel"));
    const qint64 parent = storeNote(tree, QStringLiteral("Trips"));
    const qint64 id = storeNote(tree, QStringLiteral("Lisbon in spring"), parent);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        // Each pass starts from a new list. The favourite mark and the icon are set only in memory
        // and never stored, so they are set again every time.
        notes = std::make_unique<TNoteList>(db.get(), false);
        TNote *note = loadNote(id);
        note->SetFavorite(true);
        note->SetIconIndex(12);
        ASSERT_NO_FATAL_FAILURE(open(note));
        // expandedTo takes the larger value for each side: the width is at least 460, and the 0
        // leaves the height at its hint.
        dialog->resize(dialog->sizeHint().expandedTo(QSize(460, 0)));
        QWidget *star = dialog->TagToolBarFrame1->TBXToolbar1->widgetForAction(dialog->FFavoriteItem);
        ASSERT_NE(star, nullptr);
        const QImage image = star->grab().toImage();
        // Counts pixels of exactly the fill colour. Blended edge pixels do not match, so more than
        // 10 hits means the star has a filled area and not just an outline.
        int gold = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == QColor(0xF5, 0xB4, 0x00).rgb())
                    ++gold;
        EXPECT_GT(gold, 10);
        qrvltest::saveScreenshot(dialog.get(), QStringLiteral("note_properties") + (dark ? "_dark" : ""));
        // The dialog goes before the next pass replaces the list that owns its note.
        dialog.reset();
    }
}

} // namespace
