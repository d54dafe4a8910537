// The notes window's note commands on a real database: where added notes land, the questions a
// delete asks and where the notes go, indenting and moving stored, sorting sub-notes, and the rows'
// menu.

#include "tests/modules/notes/notes_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "items/core/item_services.h"
#include "items/views/tree_views.h"
#include "modules/notes/core/note_command_rules.h"
#include "app/utils/undo_stack.h"
#include "items/core/undo_database.h"
#include "items/modules/note_undo.h"
#include "app/widgets/language_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Triggers the window's note commands with their dialogs replaced by hooks, then compares the
// database with what the tree shows. A typical test makes a notebook, stores notes at known places
// with storeAt, opens the window with openOn, selects or focuses rows and calls run, which
// refreshes the command states before it triggers. Results are read through fresh lists by stored
// and the helpers built on it, so a value changed just in the window's memory does not pass for a
// stored one. The tree may be rebuilt some time after a command, so tests that go on to use rows
// wait for the rebuild counter or for a node.
class NotesCommandsTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        NotesFormTest::SetUp();
        ItemModelSettings().TrashEnabled = true;
        // As the program does at start: changed notes are copied for undo.
        RegisterNoteUndoKind();
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        // The registration belongs to the process and would outlive the test. It is replaced by an
        // empty one, after the base class has taken down what might still use it.
        RegisterUndoKind(itNote, {});
    }

    // Puts a note at a chosen place among its siblings, which the order checks need: storeAt(tree,
    // "A1", 0, a) makes the first child of a. The result is the id and not the note, since the
    // list that holds the note ends with this function.
    qint64 storeAt(qint32 Tree, const QString &Title, int Index, qint64 Parent = 0, bool ReadOnly = false)
    {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(Tree);
        note->SetidParent(Parent);
        note->SetIndex(Index);
        note->Store(false);
        // The note is first stored as an ordinary one and the flag follows in a second store.
        if (ReadOnly) {
            note->SetStatusReadOnly(true);
            note->Store(false);
        }
        return note->idItem();
    }
    // The note as stored now; null when it is not among the live notes.
    std::unique_ptr<TNoteList> stored(qint64 ID, bool Deleted = false)
    {
        // Deleted chooses the side looked at: false finds live notes, true those in the trash. A
        // note deleted for good is found by neither, which is how live and trashed together tell
        // the three states apart.
        auto list = std::make_unique<TNoteList>(db.get(), Deleted);
        list->Load(QString::number(ID));
        return list;
    }
    // The note belongs to List, so the caller must keep the list from stored in a variable for as
    // long as it uses the pointer. Null means that the id was not found on the side the list was
    // made for.
    TNote *storedNote(TNoteList &List) { return List.Count() == 1 ? List.Items(0) : nullptr; }
    int storedCount()
    {
        TNoteList list(db.get(), false);
        list.LoadAll();
        return list.Count();
    }
    // Opens the window again on Tree in the notes' own order.
    void openOn(qint32 Tree)
    {
        // The counters start again with the new window, so a test's snapshots do not include
        // rebuilds of an earlier one.
        merges = rebuilds = shows = 0;
        // A fatal failure here leaves just this helper, which is why the tests wrap their calls to
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NO_FATAL_FAILURE(open(true));
        ASSERT_NO_FATAL_FAILURE(chooseNotebook(Tree));
        // A sort field other than 0 would show the rows in another order than the stored indexes.
        // The wait stands inside the branch because no rebuild is asked for when the order is
        // already right.
        if (form->View().SortField() != 0) {
            const int before = rebuilds;
            form->SortMIClick(0);
            ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
        }
    }
    bool live(qint64 ID) { return stored(ID)->Count() == 1; }
    bool trashed(qint64 ID) { return stored(ID, true)->Count() == 1; }
    // Gives -100 when the note is not live, a value apart from the places used here, which start
    // at 0. Each call loads the note anew, so it can be used before and after a command.
    int storedIndex(qint64 ID)
    {
        auto list = stored(ID);
        TNote *note = storedNote(*list);
        return note ? note->Index() : -100;
    }
    qint64 storedParent(qint64 ID)
    {
        auto list = stored(ID);
        TNote *note = storedNote(*list);
        return note ? note->idParent() : -100;
    }

    // The first id becomes the focused note and all of them are selected: {q, p} focuses q with
    // both rows chosen. The list must not be empty, since first() needs an element, and the rows
    // must already be in the tree.
    void selectNotes(const QList<qint64> &IDs)
    {
        QItemSelectionModel *selection = form->NotesVT->selectionModel();
        selection->clearSelection();
        for (qint64 id : IDs) {
            TTreeNode *node = noteNode(id);
            ASSERT_NE(node, nullptr) << id;
            // Select without Clear adds to the rows chosen so far; with Clear the last id alone
            // would stay selected.
            selection->select(form->NotesModel->indexOf(node),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Setting the current row would normally change the selection as well; NoUpdate leaves the
        // rows picked in the loop as they are.
        selection->setCurrentIndex(form->NotesModel->indexOf(noteNode(IDs.first())),
                                   QItemSelectionModel::NoUpdate);
    }
    // The tree takes the keys; a note being shown may hand them to its editor first.
    void focusTree()
    {
        // A widget reports hasFocus only while its window is the active one, so the window comes
        // first.
        QApplication::setActiveWindow(form.get());
        // Focus is asked for again on each turn, because showing a note can take it away in
        // between. The wait ends once the show timer has stopped too, so that a pending show does
        // not move the focus after this returns.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            if (!form->NotesVT->hasFocus())
                form->NotesVT->setFocus();
            return form->NotesVT->hasFocus() && !form->ShowNoteTimer->isActive();
        }));
    }
    // Runs a command as its key or button would: only when its state lets it.
    void run(const char *Name)
    {
        // The enabled states are computed on request, so without this call the check below could
        // see the state from before the last selection.
        form->UpdateCommands();
        QAction *action = form->CommandAction(Name);
        ASSERT_NE(action, nullptr) << Name;
        ASSERT_TRUE(action->isEnabled()) << Name;
        const int before = rebuilds;
        // QAction ignores trigger while it is disabled, hence the ASSERT above: otherwise a
        // command that is off would look like one that did nothing. The tree's rebuild is not
        // awaited here; tests that need it take the counter before calling run.
        action->trigger();
        Q_UNUSED(before);
    }
    // The properties dialog answered: the new note takes Title and is stored.
    void answerProperties(const QString &Title)
    {
        // Title is captured by value because the hook runs after this function has returned.
        // Returning true stands for a confirmed dialog; the test of a cancelled one returns false.
        form->NotePropertiesHook = [Title](TNote *Note) {
            Note->SetTitle(Title);
            Note->Store(false);
            return true;
        };
    }
    // The delete questions are answered with Answer and recorded.
    void answerQuestions(int Answer)
    {
        // The texts add up in the fixture's list over several commands, so a test with more than
        // one round must clear it between them.
        form->CommandsMessageHook = [this, Answer](const QString &Text, const QString &, unsigned) {
            asked << Text;
            return Answer;
        };
    }
    QStringList asked;
};

// Tries the three add commands in turn on one growing tree. Indexes are compared with those of the
// neighbours at that moment, because every added note may move the later ones.
TEST_F(NotesCommandsTest, AddedNotesLandBesideOrUnderTheFocusedNote)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 a1 = storeAt(tree, QStringLiteral("A1"), 0, a);
    const qint64 b = storeAt(tree, QStringLiteral("B"), 1);
    const qint64 c = storeAt(tree, QStringLiteral("C"), 2);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));

    // A sibling goes right after the focused note; the later ones move down one.
    ASSERT_NO_FATAL_FAILURE(focusNote(b));
    answerProperties(QStringLiteral("After B"));
    // The count is taken before the command runs, so a rebuild that happens inside run is seen as
    // well as a later one.
    int before = rebuilds;
    run("AddAsSibling");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    auto sibling = form->FocusedNote();
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->Title(), QStringLiteral("After B"));
    const qint64 s = sibling->idItem();
    EXPECT_EQ(storedParent(s), 0);
    // B is at 1, so the new note gets 2, and C, which was at 2, has to move behind it. For C just
    // the order is checked, not the exact number.
    EXPECT_EQ(storedIndex(s), storedIndex(b) + 1);
    EXPECT_GT(storedIndex(c), storedIndex(s));
    // Its page is stored with it.
    {
        auto list = stored(s);
        ASSERT_NE(storedNote(*list), nullptr);
        // The pages are read by a call of their own before they are counted. The properties hook
        // added none, so the one found here came from the add command.
        storedNote(*list)->LoadTabs(false);
        EXPECT_EQ(storedNote(*list)->Tabs().Count(), 1);
    }

    // A child goes after the focused note's last child.
    ASSERT_NO_FATAL_FAILURE(focusNote(a));
    answerProperties(QStringLiteral("A2"));
    before = rebuilds;
    run("AddAsChild");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    ASSERT_NE(form->FocusedNote(), nullptr);
    const qint64 a2 = form->FocusedNote()->idItem();
    EXPECT_EQ(storedParent(a2), a);
    // A1 is at 0 among the children of A, so A2 gets 1; the places at the top level play no part
    // in it.
    EXPECT_EQ(storedIndex(a2), storedIndex(a1) + 1);

    // At the top level from a sub-note: right after its top-level ancestor.
    ASSERT_NO_FATAL_FAILURE(focusNote(a1));
    answerProperties(QStringLiteral("After A"));
    before = rebuilds;
    run("AddToRoot");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    ASSERT_NE(form->FocusedNote(), nullptr);
    const qint64 top = form->FocusedNote()->idItem();
    EXPECT_EQ(storedParent(top), 0);
    // A is at 0, so the new note gets 1, the place B had. B must have moved on, which the next
    // check shows.
    EXPECT_EQ(storedIndex(top), storedIndex(a) + 1);
    EXPECT_LT(storedIndex(top), storedIndex(b));
}

TEST_F(NotesCommandsTest, ASubNoteAddedWhileTheAccountIsChosenIsSelectedInItsNotebook)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 parent = storeAt(tree, QStringLiteral("Packing"), 0);
    ASSERT_NO_FATAL_FAILURE(open(true));
    // The account's row shows the notes of all its notebooks; no notebook is the focused one.
    TTreeNode *account = nullptr;
    // The account's own row is told from the rows of its notebooks by having an account but no
    // item.
    for (TTreeNode *node : form->TreesModel->allNodes())
        if (node->kind == 0 && !node->item && node->account && node->account->idAccount() == 1)
            account = node;
    ASSERT_NE(account, nullptr);
    int before = rebuilds;
    form->TreesVT->selectionModel()->setCurrentIndex(form->TreesModel->indexOf(account),
                                                     QItemSelectionModel::ClearAndSelect);
    // A rebuild alone is not enough: focusNote needs the row of this note, so the wait also asks
    // for its node.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && noteNode(parent) != nullptr; }));
    // With 0 there is no notebook to take from the pane, so the new sub-note must get its notebook
    // from its parent.
    ASSERT_EQ(form->FocusedTreeID(), 0);
    ASSERT_NO_FATAL_FAILURE(focusNote(parent));

    answerProperties(QStringLiteral("Cables"));
    before = rebuilds;
    run("AddAsChild");
    // The title is part of the wait because the parent may still be the focused note right after
    // the first rebuild.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return rebuilds > before && form->FocusedNote() &&
               form->FocusedNote()->Title() == QStringLiteral("Cables");
    })) << "the new sub-note is the focused one, not its parent";
    EXPECT_EQ(form->FocusedTreeID(), tree) << "the pane moved to the note's notebook";
    EXPECT_EQ(storedParent(form->FocusedNote()->idItem()), parent);
}

TEST_F(NotesCommandsTest, ACancelledPropertiesDialogStoresNothing)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 b = storeAt(tree, QStringLiteral("B"), 1);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    ASSERT_NO_FATAL_FAILURE(focusNote(a));
    const int count = storedCount();
    // Returning false is the dialog's Cancel. The command has by then made room after A, so it has
    // something to take back.
    form->NotePropertiesHook = [](TNote *) { return false; };
    run("AddAsSibling");
    EXPECT_EQ(storedCount(), count);
    // The note moved aside for the new one is back in its place, the same in the window as stored.
    auto *inWindow = dynamic_cast<TNote *>(form->Notes().FindItem(b));
    ASSERT_NE(inWindow, nullptr);
    EXPECT_EQ(inWindow->Index(), storedIndex(b));
    EXPECT_EQ(inWindow->Index(), storedIndex(a) + 1);
    EXPECT_EQ(shownTitles(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

// Each row of the table is one selection, the text expected and the notes expected to go. In the
// third case the parent and the other note are chosen and the child is read-only: the child stays,
// the parent stays with it, and just the other note is deleted. In the fourth nothing can go, yet
// a message still appears.
TEST_F(NotesCommandsTest, DeleteAsksItsQuestionAndSparesReadOnlyNotes)
{
    const struct
    {
        const char *Name;
        bool SelectParent, SelectOther, ChildReadOnly;
        // Number of the expected text in the language table, so the check holds in whatever
        // language LangText returns.
        int Question;
        bool ParentGone, ChildGone, OtherGone;
    } cases[] = {
        {"one note", false, true, false, 408, false, false, true},
        {"with sub-notes", true, false, false, 409, true, true, false},
        {"read-only sub-note, others", true, true, true, 245, false, false, true},
        {"only read-only parts", true, false, true, 215, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A notebook of its own for each case keeps notes spared in an earlier round out of the
        // tree.
        const qint32 tree = makeNotebook(QString::fromLatin1(c.Name));
        const qint64 parent = storeAt(tree, QStringLiteral("Parent"), 0);
        const qint64 child = storeAt(tree, QStringLiteral("Child"), 0, parent, c.ChildReadOnly);
        const qint64 other = storeAt(tree, QStringLiteral("Other"), 1);
        ASSERT_NO_FATAL_FAILURE(openOn(tree));
        QList<qint64> chosen;
        if (c.SelectParent)
            chosen << parent;
        if (c.SelectOther)
            chosen << other;
        ASSERT_NO_FATAL_FAILURE(selectNotes(chosen));
        asked.clear();
        answerQuestions(IDYES);
        // Fixes the keys as none held, so that the delete goes to the trash whatever the real
        // keyboard state is.
        form->CommandModifiers = [] { return Qt::KeyboardModifiers(); };
        run("DeleteTB");
        // Comparing the whole list shows the right text and also that nothing further was asked.
        EXPECT_EQ(asked, QStringList({LangText(c.Question)}));
        EXPECT_EQ(live(parent), !c.ParentGone);
        EXPECT_EQ(live(child), !c.ChildGone);
        EXPECT_EQ(live(other), !c.OtherGone);
        // Closes this round's window before openOn makes the next one.
        form.reset();
    }
}

TEST_F(NotesCommandsTest, ANoAnswerDeletesNothing)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    answerQuestions(IDNO);
    run("DeleteTB");
    // Shows that the question was really put; without it the note could be alive just because the
    // command never got that far.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(live(a));
}

TEST_F(NotesCommandsTest, ShiftDeletesForGoodOtherwiseToTheTrash)
{
    const struct
    {
        Qt::KeyboardModifiers Keys;
        bool Trashed;
    } cases[] = {{Qt::NoModifier, true}, {Qt::ShiftModifier, false}};
    // Both rounds remove the note from the live ones, so the trash tells them apart: with no key
    // held the note is found there, with Shift it is not.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Trashed);
        const qint32 tree = makeNotebook(c.Trashed ? QStringLiteral("Trash") : QStringLiteral("Gone"));
        const qint64 id = storeAt(tree, QStringLiteral("Old"), 0);
        ASSERT_NO_FATAL_FAILURE(openOn(tree));
        ASSERT_NO_FATAL_FAILURE(selectNotes({id}));
        answerQuestions(IDYES);
        // Holding a reference to the loop's case is enough, as the window and its hook are gone by
        // the end of the same round.
        form->CommandModifiers = [&c] { return c.Keys; };
        run("DeleteTB");
        EXPECT_FALSE(live(id));
        EXPECT_EQ(trashed(id), c.Trashed);
        form.reset();
    }
}

TEST_F(NotesCommandsTest, UndoBringsBackADeletedNote)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 id = storeAt(tree, QStringLiteral("Keep me"), 0);
    const qint64 other = storeAt(tree, QStringLiteral("Other"), 1);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    ASSERT_NO_FATAL_FAILURE(selectNotes({id}));
    answerQuestions(IDYES);
    form->CommandModifiers = [] { return Qt::KeyboardModifiers(); };
    run("DeleteTB");
    ASSERT_FALSE(live(id));
    // After the delete another note may be shown and its editor may take the keyboard. Undo is
    // meant for the notes here, so the tree gets the focus back first.
    ASSERT_NO_FATAL_FAILURE(focusTree());
    run("Undo");
    EXPECT_TRUE(live(id));
    // Being live again is not the whole check: the note must also have left the trash.
    EXPECT_FALSE(trashed(id));
    EXPECT_TRUE(live(other));
    // The database is right before the window has read it again, so the row is awaited.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteNode(id) != nullptr; }));
}

TEST_F(NotesCommandsTest, IndentOutdentAndMovesAreStored)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 b = storeAt(tree, QStringLiteral("B"), 1);
    const qint64 c = storeAt(tree, QStringLiteral("C"), 2);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));

    ASSERT_NO_FATAL_FAILURE(focusTree());
    ASSERT_NO_FATAL_FAILURE(selectNotes({b}));
    run("Right");
    EXPECT_EQ(storedParent(b), a);
    // The row is chosen again before each command, because the command before may have rebuilt the
    // tree and moved the selection.
    ASSERT_NO_FATAL_FAILURE(selectNotes({b}));
    run("Left");
    EXPECT_EQ(storedParent(b), 0);
    // Outdenting puts B right behind its former parent and not at the end, so the order is A, B, C
    // again.
    EXPECT_GT(storedIndex(b), storedIndex(a));
    EXPECT_LT(storedIndex(b), storedIndex(c));

    ASSERT_NO_FATAL_FAILURE(selectNotes({c}));
    // Up turns A, B, C into A, C, B, and Down on A then gives C, A, B. That leaves C in the first
    // row for the last check.
    run("Up");
    EXPECT_LT(storedIndex(c), storedIndex(b));
    EXPECT_GT(storedIndex(c), storedIndex(a));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    run("Down");
    EXPECT_GT(storedIndex(a), storedIndex(c));
    EXPECT_LT(storedIndex(a), storedIndex(b));
    // The first row cannot move up.
    ASSERT_NO_FATAL_FAILURE(selectNotes({c}));
    form->UpdateCommands();
    EXPECT_EQ(form->FocusedNote()->idItem(), c);
    EXPECT_FALSE(form->CommandAction("Up")->isEnabled());
}

// The indent and outdent commands share their captions with the to-do window's; their tips are
// the notes' own, on the commands and on the tool bar's buttons, also after a change of language.
TEST_F(NotesCommandsTest, IndentAndOutdentTipsSpeakOfNotes)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    const struct
    {
        const char *Command;
        const char *Button;
        int Tip;
    } commands[] = {{"Right", "RightTBI", 19728}, {"Left", "LeftTBI", 19729}};
    // The first pass checks the tips as the window opened, the second the same tips after
    // LanguageChanged has set the texts again.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &c : commands) {
            SCOPED_TRACE(c.Command);
            const QString tip = form->CommandAction(c.Command)->toolTip();
            EXPECT_EQ(tip, LangText(c.Tip));
            // Equality with LangText would also hold if the number led to a wrong text, so the
            // wording is checked too. This needs the English texts.
            EXPECT_TRUE(tip.contains(QStringLiteral("note"))) << tip.toStdString();
            EXPECT_FALSE(tip.contains(QStringLiteral("to-do"))) << tip.toStdString();
            // The bar's button is a separate QAction found by its object name, so its tip can
            // differ from the command's and needs its own check.
            QAction *button = form->TopTB->findChild<QAction *>(QLatin1String(c.Button));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip(), tip);
        }
        form->LanguageChanged();
    }
}

// The children are stored as Cherry 0, Apple 1, Banana 2, so neither their places nor the order
// they were made in gives the expected result by chance.
TEST_F(NotesCommandsTest, SortingSubNotesMakesTheirOrderByTitle)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 p = storeAt(tree, QStringLiteral("Parent"), 0);
    const qint64 c = storeAt(tree, QStringLiteral("Cherry"), 0, p);
    const qint64 a = storeAt(tree, QStringLiteral("Apple"), 1, p);
    const qint64 b = storeAt(tree, QStringLiteral("Banana"), 2, p);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    ASSERT_NO_FATAL_FAILURE(selectNotes({p}));
    form->UpdateCommands();
    EXPECT_TRUE(form->SortSubItemsNameMI->isVisible());
    form->SortSubItemsNameMIClick();
    EXPECT_LT(storedIndex(a), storedIndex(b));
    EXPECT_LT(storedIndex(b), storedIndex(c));
    // The stored order is there at once, while the rows follow with the window's next rebuild.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownTitles() == QStringList({QStringLiteral("Parent"), QStringLiteral("Apple"),
                                             QStringLiteral("Banana"), QStringLiteral("Cherry")});
    }));
    // A note without sub-notes has no such entry.
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    form->UpdateCommands();
    EXPECT_FALSE(form->SortSubItemsNameMI->isVisible());
}

TEST_F(NotesCommandsTest, ChoosingTheCheckedSortEntryAgainReversesIt)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    storeAt(tree, QStringLiteral("Beta"), 0);
    storeAt(tree, QStringLiteral("Alpha"), 1);
    storeAt(tree, QStringLiteral("Gamma"), 2);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    EXPECT_EQ(shownTitles(),
              QStringList({QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    // The sign of the sort field carries the direction: the entry first gives 3, ascending by
    // title, and choosing it again gives -3, descending.
    form->SortMIClick(3);
    EXPECT_EQ(form->View().SortField(), 3);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownTitles() ==
               QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    }));
    form->SortMIClick(3);
    EXPECT_EQ(form->View().SortField(), -3);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownTitles() ==
               QStringList({QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")});
    }));
    // The checked entry names the direction.
    emit form->SortMI->aboutToShow();
    QStringList checked;
    for (QAction *entry : form->SortMI->actions())
        if (entry->isChecked())
            checked << entry->text();
    // The list has exactly one entry, so no second sort entry is checked as well. The arrow
    // belongs to the descending state left by the second click.
    EXPECT_EQ(checked, QStringList({LangText(1902) + QStringLiteral(" \u2193")}));
}

TEST_F(NotesCommandsTest, FavouriteAndExpandedAreStored)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 p = storeAt(tree, QStringLiteral("Parent"), 0);
    storeAt(tree, QStringLiteral("Child"), 0, p);
    const qint64 q = storeAt(tree, QStringLiteral("Other"), 1);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    // Q comes first and is therefore the focused note, although P is above it in the tree.
    ASSERT_NO_FATAL_FAILURE(selectNotes({q, p}));
    run("Favorite");
    for (qint64 id : {p, q}) {
        auto list = stored(id);
        ASSERT_NE(storedNote(*list), nullptr);
        EXPECT_TRUE(storedNote(*list)->Favorite()) << id;
    }
    form->UpdateCommands();
    EXPECT_TRUE(form->CommandAction("Favorite")->isChecked());
    run("Favorite");
    // Held in a variable so that the note read on the next line is still there.
    auto again = stored(q);
    EXPECT_FALSE(storedNote(*again)->Favorite());

    // Expand or collapse all flips every note's stored state the same way.
    const bool expandedBefore = form->NotesVT->isExpanded(form->NotesModel->indexOf(noteNode(p)));
    run("ExpandCollapseAll");
    EXPECT_NE(form->NotesVT->isExpanded(form->NotesModel->indexOf(noteNode(p))), expandedBefore);
    // Q has no sub-notes, yet its stored state must change as well, and to the same value as that
    // of P.
    for (qint64 id : {p, q}) {
        auto list = stored(id);
        EXPECT_EQ(storedNote(*list)->Expanded(), !expandedBefore) << id;
    }
}

TEST_F(NotesCommandsTest, TheStatusEntriesStoreTheAccess)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("Diary"), 0);
    const qint64 b = storeAt(tree, QStringLiteral("Shared"), 1);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    emit form->StatusMI->aboutToShow();
    int shown = 0;
    for (QAction *entry : form->StatusMI->actions())
        shown += entry->isVisible() ? 1 : 0;
    // Public and private; custom only once a custom access was set for new items.
    EXPECT_EQ(shown, 2);
    form->StatusMI->actions().at(1)->trigger();
    // The access is compared with that of the other note, which stays as it was made, so the test
    // needs no fixed mask value.
    const auto statusOf = [&](qint64 ID) {
        return db->ReadFieldAsInteger(QStringLiteral("select ReadAccess from NoteEditView where idNote=:P0"),
                                      ID);
    };
    EXPECT_NE(statusOf(a), statusOf(b)) << "only the selected note turns private";
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    form->StatusMIClick(0);
    // A equals the untouched B again, so entry 0 restores the access that a new note gets.
    EXPECT_EQ(statusOf(a), statusOf(b));
}

TEST_F(NotesCommandsTest, TheRowsMenu)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("Shopping list"), 0);
    storeAt(tree, QStringLiteral("Milk"), 0, a);
    storeAt(tree, QStringLiteral("Recipes"), 1);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    const QRect row = form->NotesVT->visualRect(form->NotesModel->indexOf(noteNode(a)));
    // Prepares the menu for the row under this point; the visible and enabled states below are the
    // result. The menu is opened on screen further down for the picture.
    form->NotePMPopup(row.center());
    // The section folds show on section rows only; the note's entries are there and enabled.
    EXPECT_FALSE(form->GrCollapseMI->isVisible());
    EXPECT_TRUE(form->EditNoteMI->isEnabled());
    EXPECT_TRUE(form->PropMI->isVisible());
    EXPECT_TRUE(form->NotePM->actions().contains(form->CommandAction("AddAsChild")));
    EXPECT_TRUE(form->NotePM->actions().contains(form->CommandAction("Delete")));
    EXPECT_TRUE(form->CommandAction("AddAsChild")->isEnabled());
    // The rectangle from visualRect is in the viewport's coordinates and popup wants screen ones,
    // so the point is mapped through the viewport and not through the tree widget.
    form->NotePM->popup(form->NotesVT->viewport()->mapToGlobal(row.center()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotePM->isVisible(); }));
    EXPECT_FALSE(qrvltest::saveScreenshot(form->NotePM, QStringLiteral("notes_rows_menu")).isEmpty());
    form->NotePM->hide();
}

TEST_F(NotesCommandsTest, UndoBringsBackTheReadOnlyStateAndTheAccess)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("Diary"), 0);
    const qint64 b = storeAt(tree, QStringLiteral("Shared"), 1);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    // Also false when the note is not live, so the ASSERT_TRUE checks after the command cover its
    // being there too.
    const auto readOnly = [&](qint64 ID) {
        auto list = stored(ID);
        return storedNote(*list) ? storedNote(*list)->StatusReadOnly() : false;
    };
    const auto accessOf = [&](qint64 ID) {
        return db->ReadFieldAsInteger(QStringLiteral("select ReadAccess from NoteEditView where idNote=:P0"),
                                      ID);
    };

    const struct
    {
        const char *Name;
        bool ReadOnly; // else the private status
    } cases[] = {{"private", false}, {"read-only", true}};
    // Both rounds use the same two notes, so the second starts from what the first undo restored.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(focusTree());
        ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));
        const int accessA = accessOf(a), accessB = accessOf(b);
        if (c.ReadOnly) {
            run("ReadOnly");
            ASSERT_TRUE(readOnly(a));
            ASSERT_TRUE(readOnly(b));
        } else {
            form->StatusMIClick(isPrivate);
            // A real change is required before the undo; had the access stayed the same, the
            // checks after it would pass without showing anything.
            ASSERT_NE(accessOf(a), accessA);
            ASSERT_NE(accessOf(b), accessB);
            // The window reads the notes again.
            ASSERT_TRUE(qrvltest::waitUntil([&] {
                auto *inWindow = dynamic_cast<TNote *>(form->Notes().FindItem(b));
                return inWindow && inWindow->Status() == isPrivate && noteNode(a) && noteNode(b);
            }));
        }
        ASSERT_NO_FATAL_FAILURE(focusTree());
        run("Undo");
        // The whole selection was one step, and the only one.
        EXPECT_FALSE(NoteUndoStack->CanUndo());
        EXPECT_FALSE(readOnly(a));
        EXPECT_FALSE(readOnly(b));
        EXPECT_EQ(accessOf(a), accessA);
        EXPECT_EQ(accessOf(b), accessB);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return noteNode(a) && noteNode(b); }));
        // The window must have read the public, writable state before the next round, which again
        // selects rows and acts on the window's copies.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            auto *inWindow = dynamic_cast<TNote *>(form->Notes().FindItem(a));
            return inWindow && !inWindow->StatusReadOnly() && inWindow->Status() == isPublic;
        }));
    }
}

TEST_F(NotesCommandsTest, PickedIconGoesToEveryChosenNote)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 b = storeAt(tree, QStringLiteral("B"), 1);
    const qint64 c = storeAt(tree, QStringLiteral("C"), 2);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    const auto iconOf = [&](qint64 ID) {
        auto list = stored(ID);
        return storedNote(*list) ? storedNote(*list)->IconIndex() : -100;
    };
    // C is never chosen and all three notes are made alike, so its icon serves as the starting
    // value for the others as well.
    const int before = iconOf(c);
    // The pick must differ from the starting icon, or finding 7 afterwards would prove nothing.
    ASSERT_NE(before, 7);
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));
    qint32 offered = -100;
    // Icon goes both ways: it comes in with the focused note's icon, which is recorded, and goes
    // out with the choice.
    form->PickIconHook = [&offered](qint32 &Icon) {
        offered = Icon;
        Icon = 7;
        return true;
    };
    run("PickIcon");
    EXPECT_EQ(offered, before) << "the picker starts on the focused note's icon";
    EXPECT_EQ(iconOf(a), 7);
    EXPECT_EQ(iconOf(b), 7);
    EXPECT_EQ(iconOf(c), before);

    // A cancelled picker changes nothing.
    form->PickIconHook = [](qint32 &Icon) {
        // A value is written although the hook reports a cancel, so the command must go by the
        // result and not by the changed Icon.
        Icon = 9;
        return false;
    };
    run("PickIcon");
    EXPECT_EQ(iconOf(a), 7);

    // No focused note: the picker does not open.
    form->NotesVT->selectionModel()->clear();
    form->NotesVT->setCurrentIndex(QModelIndex());
    ASSERT_EQ(form->FocusedNote(), nullptr);
    // This local flag hides the fixture's list of the same name for the rest of the test.
    bool asked = false;
    form->PickIconHook = [&asked](qint32 &) { return asked = true; };
    // Called directly, as run would fail on a disabled command before the handler is reached.
    form->PickIconExecute();
    EXPECT_FALSE(asked);
    // The entry leads the rows' menu's icon submenu.
    ASSERT_FALSE(form->IconSMI->actions().isEmpty());
    EXPECT_EQ(form->IconSMI->actions().first(), form->CommandAction("PickIcon"));
    EXPECT_TRUE(form->IconSMI->actions().contains(form->CommandAction("RemoveIcon")));
    form->IconSMI->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->IconSMI->isVisible(); }));
    EXPECT_FALSE(qrvltest::saveScreenshot(form->IconSMI, QStringLiteral("notes_icons_menu")).isEmpty());
    form->IconSMI->hide();
}

TEST_F(NotesCommandsTest, SelectAllTakesTheShownRowsOrTheFocusedEditorsText)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 folded = storeAt(tree, QStringLiteral("Folded child"), 0, a);
    // Made with storeNote because the second half needs a page with text in the editor.
    const qint64 b = storeNote(tree, QStringLiteral("B"), 0, {QStringLiteral("some words")});
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    form->NotesVT->collapse(form->NotesModel->indexOf(noteNode(a)));
    ASSERT_NO_FATAL_FAILURE(focusTree());
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    // A real key press and not a trigger, so the shortcut has to reach the tree; this is why the
    // tree was focused before.
    QTest::keyClick(form->NotesVT, Qt::Key_A, Qt::ControlModifier);
    QStringList chosen = form->GetSelection(false).split(u',');
    // The order in which GetSelection joins the ids does not matter here. Both lists are sorted as
    // strings, which is enough to compare them.
    std::sort(chosen.begin(), chosen.end());
    QStringList expected{QString::number(a), QString::number(b)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(chosen, expected) << "the folded sub-note is not shown, so not chosen";
    EXPECT_FALSE(chosen.contains(QString::number(folded)));

    // In the text editor the key selects its text and the rows stay as they are.
    ASSERT_NO_FATAL_FAILURE(focusNote(b));
    QTextEdit *editor = form->RichEditFrame1->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    // The note's text arrives some time after its row is focused, and loading it may move the
    // focus, so both are asked for until they hold together.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        editor->setFocus();
        return editor->hasFocus() && editor->toPlainText().contains(QStringLiteral("some words"));
    }));
    // Without a selection beforehand, the text found selected afterwards must come from the
    // command.
    ASSERT_FALSE(editor->textCursor().hasSelection());
    form->UpdateCommands();
    ASSERT_TRUE(form->CommandAction("SelectAll")->isEnabled());
    form->CommandAction("SelectAll")->trigger();
    EXPECT_TRUE(editor->textCursor().selectedText().contains(QStringLiteral("some words")));
    // The row selection is still B alone; had the command gone to the tree, A would be in it too.
    EXPECT_EQ(form->GetSelection(false), QString::number(b));
}

TEST_F(NotesCommandsTest, LeafAddGivesTheShownNoteAPage)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeNote(tree, QStringLiteral("A"), 0, {QStringLiteral("first")});
    const qint64 ro = storeAt(tree, QStringLiteral("Locked"), 1, 0, true);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    // Gives -1 for a note that is not live, so that it cannot be taken for a note with no pages.
    const auto pageCount = [&](qint64 ID) {
        auto list = stored(ID);
        if (!storedNote(*list))
            return -1;
        storedNote(*list)->LoadTabs(false);
        return storedNote(*list)->Tabs().Count();
    };
    ASSERT_EQ(pageCount(a), 1);
    ASSERT_NO_FATAL_FAILURE(focusNote(a));
    run("LeafAdd");
    EXPECT_EQ(pageCount(a), 2);

    // A read-only note and a selection of two take no page.
    ASSERT_NO_FATAL_FAILURE(focusNote(ro));
    form->UpdateCommands();
    EXPECT_FALSE(form->CommandAction("LeafAdd")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, ro}));
    form->UpdateCommands();
    EXPECT_FALSE(form->CommandAction("LeafAdd")->isEnabled());
    // The handler is called although its command is off, and the page count of A must stay at 2.
    form->LeafAddExecute();
    EXPECT_EQ(pageCount(a), 2);
}

TEST_F(NotesCommandsTest, StickyFollowsTheFocusedNoteAndIsStoredPerUser)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 b = storeAt(tree, QStringLiteral("B"), 1);
    const qint64 c = storeAt(tree, QStringLiteral("C"), 2);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    const auto sticky = [&](qint64 ID) {
        auto list = stored(ID);
        return storedNote(*list) ? storedNote(*list)->IsSticky() : false;
    };
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));
    form->UpdateCommands();
    QAction *action = form->CommandAction("Sticky");
    ASSERT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(sticky(a));
    EXPECT_TRUE(sticky(b));
    EXPECT_FALSE(sticky(c));
    // The check mark is right without another UpdateCommands, so the command refreshes it itself.
    EXPECT_TRUE(action->isChecked());
    // The notes keep their places: the per-user row carries their order too.
    EXPECT_EQ(storedIndex(a), 0);
    EXPECT_EQ(storedIndex(b), 1);
    // Both notes are sticky by now, so the same command takes the mark from both.
    action->trigger();
    EXPECT_FALSE(sticky(a));
    EXPECT_FALSE(sticky(b));
    EXPECT_FALSE(action->isChecked());

    // Clears the current row too, so there is no focused note for the command to follow.
    form->NotesVT->selectionModel()->clear();
    form->UpdateCommands();
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(form->NotePM->actions().contains(action));
}

TEST_F(NotesCommandsTest, AccessToggleTurnsPrivateAndBack)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    const qint64 a = storeAt(tree, QStringLiteral("A"), 0);
    const qint64 locked = storeAt(tree, QStringLiteral("Locked"), 1, 0, true);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    QAction *action = form->CommandAction("AccessToggle");
    // Shown nowhere: only the window carries it.
    EXPECT_EQ(action->associatedObjects(), QList<QObject *>{form.get()});
    // Reads the window's copy and not the table, because the toggle goes by what the window holds;
    // -1 means that the note is not loaded.
    const auto statusInWindow = [&](qint64 ID) {
        auto *note = dynamic_cast<TNote *>(form->Notes().FindItem(ID));
        return note ? int(note->Status()) : -1;
    };
    ASSERT_NO_FATAL_FAILURE(focusNote(a));
    form->UpdateCommands();
    ASSERT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    // The status alone is not enough to go on: the row must be back in the tree before focusNote
    // can find it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return statusInWindow(a) == isPrivate && noteNode(a); }));
    ASSERT_NO_FATAL_FAILURE(focusNote(a));
    form->UpdateCommands();
    EXPECT_TRUE(action->isChecked());
    action->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return statusInWindow(a) == isPublic && noteNode(a); }));

    ASSERT_NO_FATAL_FAILURE(focusNote(locked));
    form->UpdateCommands();
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(NotesCommandsTest, TheSiblingEntryNamesItsPlace)
{
    const qint32 tree = makeNotebook(QStringLiteral("Work"));
    storeAt(tree, QStringLiteral("A"), 0);
    ASSERT_NO_FATAL_FAILURE(openOn(tree));
    // The tag is the caption's text number with a minus sign: -3265 goes with LangText(3265). The
    // two add commands must keep different numbers, or their entries would read the same.
    EXPECT_EQ(Tag(form->CommandAction("AddAsSibling")), -3265);
    EXPECT_EQ(form->CommandAction("AddAsSibling")->text(), LangText(3265));
    EXPECT_NE(form->CommandAction("AddAsSibling")->text(), form->CommandAction("AddToRoot")->text());
    EXPECT_EQ(Tag(form->CommandAction("AddToRoot")), -410);
}

} // namespace
