// The notes window's notebooks pane on a real database: notebooks added from the add row and from
// the menu, renamed, recoloured, deleted, dragged to another account (Ctrl copies), notes dropped on
// a notebook, the counts beside the rows, double clicks after folds, the keyboard and the add row;
// a screenshot of the pane.

#include "tests/modules/notes/notes_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "app/widgets/menu_builders.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/modules/default_calendars.h"
#include "modules/notes/core/notebooks_rules.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace {

// Tests of this fixture store accounts, notebooks and notes first, open the window on them, then
// act through the mouse, the keyboard or the form's own methods. Results are checked twice: in the
// pane through paneRows(), and in the database, mostly through a second connection. Dialogs,
// message boxes, the clock and the drag source are replaced by hooks on the form, so nothing waits
// for a person.
class NotesBooksTest : public NotesFormTest
{
protected:
    // The settings changed here belong to the whole program, so each is saved before it is
    // overwritten. The trash must be on for a deleted note to get status 1 instead of vanishing,
    // and the counts must be on for countOf() to return text.
    void SetUp() override
    {
        NotesFormTest::SetUp();
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        savedShowCount = Settings::Notes.ShowCount;
        savedTheme = Settings::Options.Theme;
        Settings::Notes.ShowCount = true;
    }
    // Undoes SetUp() for the tests that follow. The look is put back as well, because the test of
    // both looks ends with the dark one applied.
    void TearDown() override
    {
        NotesFormTest::TearDown();
        ItemModelSettings().TrashEnabled = savedTrash;
        Settings::Notes.ShowCount = savedShowCount;
        ApplyProgramLook(false);
        Settings::Options.Theme = savedTheme;
    }

    // Account 1 first, then a second one: accounts made within one clock tick have no order yet.
    void secondAccount(qint32 ID, const QString &Name)
    {
        EnsureAccount(*db, ID, Name);
        TAccountList accounts(db.get(), itNote);
        accounts.Load();
        // An ASSERT in a helper leaves the helper alone, not the test. That is why callers wrap
        // such helpers in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(accounts.FindAccount(1), nullptr);
        ASSERT_NE(accounts.FindAccount(ID), nullptr);
        // Explicit indexes 0 and 1 fix the order, which the expected pane rows of the tests depend
        // on.
        accounts.FindAccount(1)->SetIndex(0);
        accounts.FindAccount(ID)->SetIndex(1);
        accounts.StoreIndex();
    }
    // Stores a notebook straight into the database and returns its id, which is read after
    // Store(). The window knows nothing of it, so the tests call this before open().
    qint32 notebook(const QString &Name, qint32 Account = 1, qint32 Color = NoColor, bool ReadOnly = false)
    {
        TNoteTreeInfoList trees(db.get());
        trees.Load();
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(Name);
        tree->SetidAccount(Account);
        tree->SetColor(Color);
        tree->SetStatusReadOnly(ReadOnly);
        tree->Store(false);
        return qint32(tree->idTree());
    }

    // What another connection reads of the notebooks: "account:name" in the pane's order,
    // "#colour" behind a coloured one.
    QStringList storedNotebooks()
    {
        // A connection of its own sees what was really written; a change held just in the window's
        // objects would not show up here.
        auto other = CloneDBConnection(*db);
        TAccountList accounts(other.get(), itNote);
        accounts.Load();
        TNoteTreeInfoList trees(other.get());
        trees.Load();
        QStringList rows;
        // The outer loop follows the account order and the inner one the notebook order, which
        // gives the grouping of the pane. A notebook whose account is not in the list yields no
        // row.
        for (int a = 0; a < accounts.Count(); ++a)
            for (int t = 0; t < trees.Count(); ++t) {
                const TTreeInfo *tree = trees.Items(t);
                if (tree->idAccount() != accounts.Get(a)->idAccount())
                    continue;
                QString row = QStringLiteral("%1:%2").arg(tree->idAccount()).arg(tree->Name());
                // Six hex digits in lower case, padded with zeros: 0x75D2F3 becomes "#75d2f3".
                if (tree->Color() != NoColor)
                    row += QStringLiteral("#%1").arg(tree->Color(), 6, 16, QLatin1Char('0'));
                rows << row;
            }
        return rows;
    }
    // The notebook of that name, in that account when given.
    qint64 storedTreeID(const QString &Name, qint32 Account = 0)
    {
        auto other = CloneDBConnection(*db);
        TNoteTreeInfoList trees(other.get());
        trees.Load();
        // Names may repeat. Among equal names the highest id wins, and 0 means that none was
        // found. Passing the account tells a copied "Home" in account 5 from its source in account
        // 1.
        qint64 id = 0;
        for (int t = 0; t < trees.Count(); ++t)
            if (trees.Items(t)->Name() == Name && (Account == 0 || trees.Items(t)->idAccount() == Account))
                id = std::max(id, trees.Items(t)->idTree());
        return id;
    }
    // Counts notes with status 0, so a note in the trash no longer belongs to the count.
    int liveNotesIn(qint64 Tree)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from Notes where Status=0 and idNoteTree=:P0"), Tree);
    }
    // -1 gone, 0 live, 1 in the trash.
    int noteStatus(qint64 ID)
    {
        // A note deleted for good has no row to read, and the -1 comes from that.
        return db->ReadFieldAsInteger(QStringLiteral("select Status from Notes where idNote=:P0"), ID);
    }
    // Reads a note's pages through a second connection, so they are the stored ones.
    QStringList pagesOf(qint64 Note)
    {
        QStringList pages;
        auto other = CloneDBConnection(*db);
        TNoteList list(other.get(), false);
        // The note's present notebook is looked up first, so this works for a moved note as well
        // as for a copy.
        list.LoadTree(qint32(other->ReadFieldAsInteger(
            QStringLiteral("select idNoteTree from Notes where idNote=:P0"), Note)));
        auto *note = dynamic_cast<TNote *>(list.FindItem(Note));
        // A marker instead of an empty list: the failed comparison then says the note was not
        // found, which differs from a note without pages.
        if (!note)
            return {QStringLiteral("<no note>")};
        // The pages are loaded in a step of their own, after the list itself.
        note->LoadTabs(false);
        for (int i = 0; i < note->Tabs().Count(); ++i)
            pages << note->Tabs().Items(i)->Text();
        return pages;
    }

    // The pane as text: "[1]" an account row, a notebook by its name, "+" the add row.
    QStringList paneRows() const
    {
        QStringList rows;
        // Nodes with neither notebook nor account give no text. The notebook is tested before the
        // account, so a node that has both is listed by its notebook's name.
        for (const TTreeNode *node : form->TreesModel->allNodes()) {
            if (node->kind != 0)
                rows << QStringLiteral("+");
            else if (node->item)
                rows << form->TreesModel->indexOf(node).data().toString();
            else if (node->account)
                rows << QStringLiteral("[%1]").arg(node->account->idAccount());
        }
        return rows;
    }
    // Finds an account's header row. Nodes with an item are passed over, so a notebook of that
    // account is never taken for it. Returns null when the account has no row.
    TTreeNode *accountRow(qint64 ID) const
    {
        for (TTreeNode *node : form->TreesModel->allNodes())
            if (node->kind == 0 && !node->item && node->account && node->account->idAccount() == ID)
                return node;
        return nullptr;
    }
    // The add row has to be the last top-level row. Found anywhere else it counts as absent, and
    // the callers' null checks fail.
    TTreeNode *addRow() const
    {
        const TTreeNode *root = form->TreesModel->root();
        TTreeNode *last = root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
        return last && last->kind == NotebooksPane::AddRowKind ? last : nullptr;
    }
    // Makes the row current and selects it whole. The drop tests need this first, because the
    // pane's own drag takes the focused row.
    void focusRow(TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        form->TreesVT->selectionModel()->setCurrentIndex(
            form->TreesModel->indexOf(Node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Waits until the pane shows the rows (a refill comes from the event loop).
    bool paneShows(const QStringList &Rows)
    {
        return qrvltest::waitUntil([&] { return paneRows() == Rows; });
    }
    // The shown one: the editor of an ended edit may linger hidden until it is deleted.
    QLineEdit *inPlaceEditor() const
    {
        // An item view makes its editors children of the viewport, so they are searched there and
        // not under the view itself.
        for (QLineEdit *edit : form->TreesVT->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // Gives the pane the keyboard focus. Activation may arrive later through the event loop, hence
    // the wait; keys sent earlier could miss the tree.
    void activatePane()
    {
        QApplication::setActiveWindow(form.get());
        form->TreesVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TreesVT->hasFocus(); }));
    }
    // Clicks the add row as a user would and waits for the name editor. Once this has passed,
    // inPlaceEditor() is not null, which the callers rely on when they type into it.
    void clickAddRow()
    {
        TTreeNode *row = addRow();
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(form->TreesVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form->TreesVT->visualRect(form->TreesModel->indexOf(row)).center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
    }
    // A drag from Source over the pane, dropped at Pos. True when the pane took it.
    bool dropOnPane(QWidget *Source, QPoint Pos, bool Ctrl)
    {
        // Events built by hand have no running drag behind them, so Qt could not name their source
        // widget. The hook supplies it. The mime data stays empty, as the pane goes by the source
        // and not by the data.
        form->TreesDragSource = [Source] { return Source; };
        QMimeData data;
        QWidget *viewport = form->TreesVT->viewport();
        const Qt::KeyboardModifiers mods = Ctrl ? Qt::ControlModifier : Qt::NoModifier;
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Enter, move and drop are sent in the order of a real drag, with the same actions and
        // modifiers each time, so the pane can judge each step as it would for a user.
        QDragEnterEvent enter(Pos, actions, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(Pos, actions, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(viewport, &move);
        // Only a drop that lands asks for a move or a copy.
        const bool moveAccepted = move.isAccepted();
        const Qt::DropAction shown = move.dropAction();
        QDropEvent drop(QPointF(Pos), actions, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(viewport, &drop);
        // The hook is cleared before the checks, so a later drop cannot see this source.
        form->TreesDragSource = nullptr;
        // What the pane promised during the move must match what it did at the drop; otherwise the
        // cursor would mislead the user.
        EXPECT_EQ(moveAccepted, drop.isAccepted());
        if (moveAccepted)
            EXPECT_EQ(shown, Ctrl ? Qt::CopyAction : Qt::MoveAction);
        // The source never takes away what the pane handled.
        if (drop.isAccepted())
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        return drop.isAccepted();
    }
    // The point is in viewport coordinates, where the mouse and drop events are sent. The row must
    // not lie under a folded account, since its rectangle would then be empty.
    QPoint rowCenter(TTreeNode *Row) const
    {
        return form->TreesVT->visualRect(form->TreesModel->indexOf(Row)).center();
    }
    // Asks the form for the text beside the row instead of reading it from the painted pane.
    QString countOf(TTreeNode *Row) const { return form->TreesRowCountText(form->TreesModel->indexOf(Row)); }

    bool savedTrash = true;
    bool savedShowCount = true;
    int savedTheme = 0;
};

// The focus sits in account 5 throughout, so a notebook that ends up in account 1 cannot have got
// there by following the focus.
TEST_F(NotesBooksTest, TheAddRowAddsToTheLocalAccountWhicheverAccountIsFocused)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    notebook(QStringLiteral("Home"));
    const qint32 office = notebook(QStringLiteral("Office"), 5);
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "[5]", "Office", "+"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(office));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    EXPECT_EQ(form->TreesModel->indexOf(addRow()).data().toString(), QStringLiteral(" +  ") + LangText(3955));

    // An empty name adds nothing and the focus goes back to the notebook.
    ASSERT_NO_FATAL_FAILURE(clickAddRow());
    EXPECT_FALSE(inPlaceEditor()->text().isEmpty()); // a new notebook's default name
    inPlaceEditor()->clear();
    QTest::keyClick(inPlaceEditor(), Qt::Key_Return);
    // Two things are waited for, since both may come after the key has been handled: the editor
    // closes and the current row is Office again, not the add row.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !form->TreesVT->IsEditing() &&
               form->TreesVT->currentIndex() == form->TreesModel->indexOf(notebookNode(office));
    }));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "5:Office"}));

    // A typed name: a notebook of account 1, chosen.
    ASSERT_NO_FATAL_FAILURE(clickAddRow());
    qrvltest::saveScreenshot(form->TreesPan, QStringLiteral("notes_books_add_row_editor"));
    // The editor opens with a default name in it; selecting it all makes the typed text replace
    // that name.
    inPlaceEditor()->selectAll();
    QTest::keyClicks(inPlaceEditor(), QStringLiteral("Travel"));
    QTest::keyClick(inPlaceEditor(), Qt::Key_Return);
    // The new notebook stands behind Home inside account 1 and not at the end of the pane beneath
    // Office.
    ASSERT_TRUE(paneShows({"[1]", "Home", "Travel", "[5]", "Office", "+"}));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "1:Travel", "5:Office"}));
    EXPECT_EQ(form->FocusedTreeID(), storedTreeID(QStringLiteral("Travel")));
}

TEST_F(NotesBooksTest, TheAddRowCapitalisesATypedNameWhenTheUserWantsThat)
{
    const bool saved = Settings::Options.CapitalizeFirstLetter;
    // A failed ASSERT returns from the test at once; the guard puts the setting back then too.
    auto restore = qScopeGuard([saved] { Settings::Options.CapitalizeFirstLetter = saved; });
    notebook(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "+"}));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    struct Case
    {
        bool Capitalize;
        QString Typed, Stored;
    };
    // The same kind of input with the setting on and off: "travel" is stored as "Travel", while
    // "garden" stays as typed.
    const Case cases[] = {{true, "travel", "Travel"}, {false, "garden", "garden"}};
    // Grows with each round, so the second comparison also proves that the first notebook is still
    // there, unaltered.
    QStringList expected{"1:Home"};
    for (const Case &c : cases) {
        Settings::Options.CapitalizeFirstLetter = c.Capitalize;
        ASSERT_NO_FATAL_FAILURE(clickAddRow());
        inPlaceEditor()->clear();
        QTest::keyClicks(inPlaceEditor(), c.Typed);
        QTest::keyClick(inPlaceEditor(), Qt::Key_Return);
        expected << QStringLiteral("1:") + c.Stored;
        ASSERT_TRUE(qrvltest::waitUntil([&] { return storedNotebooks() == expected; }))
            << c.Typed.toStdString();
        // The database is written before the pane has refilled. Waiting for the name in the pane
        // keeps the next round from clicking on a row that is about to move.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRows().contains(c.Stored); }));
    }
}

TEST_F(NotesBooksTest, ClosingTheWindowWhileANameIsTypedAddsNothing)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "+"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    ASSERT_NO_FATAL_FAILURE(clickAddRow());
    QTest::keyClicks(inPlaceEditor(), QStringLiteral("x"));
    // The window goes while the editor is still open with text in it.
    form.reset();
    // Objects queued with deleteLater() are destroyed now, before the database is read, so a name
    // stored during their destruction would be noticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home"}));
}

TEST_F(NotesBooksTest, TheMenuAddsToTheFocusedAccountAndACancelledDialogAddsNothing)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    notebook(QStringLiteral("Home"));
    const qint32 office = notebook(QStringLiteral("Office"), 5);
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "[5]", "Office", "+"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(office));

    int asked = 0;
    // Stands in for the properties dialog: the comma expression counts the call and then returns
    // false, which means cancelled.
    form->TreePropertiesHook = [&](TTreeInfo *) { return ++asked, false; };
    // The popup handler sets which commands are enabled, and trigger() does nothing on a disabled
    // action, so it has to run first.
    form->TreePMPopup();
    form->TreeAddMI->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "5:Office"}));
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "[5]", "Office", "+"}));

    qint32 account = -1;
    // This time the dialog is answered. The hook notes the account the form had already filled in,
    // then names and stores the notebook itself before returning true.
    form->TreePropertiesHook = [&](TTreeInfo *Tree) {
        account = Tree->idAccount();
        Tree->SetName(QStringLiteral("Clients"));
        Tree->Store(false);
        return true;
    };
    form->TreeAddMIClick();
    EXPECT_EQ(account, 5);
    // Clients went to account 5, that of the focused Office, unlike a notebook from the add row,
    // which goes to account 1.
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "5:Office", "5:Clients"}));
    ASSERT_TRUE(paneShows({"[1]", "Home", "[5]", "Office", "Clients", "+"}));
    EXPECT_EQ(form->FocusedTreeID(), storedTreeID(QStringLiteral("Clients")));
}

TEST_F(NotesBooksTest, CtrlDraggingANotebookToAnotherAccountMakesAnEmptyTwinWithNameAndColour)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint32 home = notebook(QStringLiteral("Home"), 1, 0x75D2F3);
    const qint32 shop = notebook(QStringLiteral("Shop"));
    notebook(QStringLiteral("Office"), 5);
    const qint64 garden = storeNote(home, QStringLiteral("Garden"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_TRUE(paneShows({"[1]", "Home", "Shop", "[5]", "Office", "+"}));

    // A notebook on a notebook is refused.
    ASSERT_NO_FATAL_FAILURE(focusRow(notebookNode(home)));
    // The refusal has to leave the database untouched, which the next check confirms.
    EXPECT_FALSE(form->TreesDropRows(notebookNode(shop), TNotesForm::TTreesDropAt::On, true));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home#75d2f3", "1:Shop", "5:Office"}));

    // The same focused notebook is accepted on the other account's header. Its twin is appended
    // behind Office with name and colour.
    ASSERT_TRUE(form->TreesDropRows(accountRow(5), TNotesForm::TTreesDropAt::On, true));
    ASSERT_TRUE(paneShows({"[1]", "Home", "Shop", "[5]", "Office", "Home", "+"}));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home#75d2f3", "1:Shop", "5:Office", "5:Home#75d2f3"}));
    // Two notebooks are called Home now, so the account has to be given to get the twin's id.
    const qint64 twin = storedTreeID(QStringLiteral("Home"), 5);
    ASSERT_NE(twin, home);
    // The twin is empty, and the source keeps Garden as a live note: a Ctrl drag copies the
    // notebook without its contents.
    EXPECT_EQ(liveNotesIn(twin), 0);
    EXPECT_EQ(liveNotesIn(home), 1);
    EXPECT_EQ(noteStatus(garden), 0);

    // Without Ctrl the notebook itself moves, with its notes.
    ASSERT_NO_FATAL_FAILURE(focusRow(notebookNode(home)));
    // Dropping below a notebook of account 5 moves the source into that account, right behind the
    // row it was dropped at. That gives Office, Home, Home.
    ASSERT_TRUE(form->TreesDropRows(notebookNode(twin), TNotesForm::TTreesDropAt::Below, false));
    ASSERT_TRUE(paneShows({"[1]", "Shop", "[5]", "Office", "Home", "Home", "+"}));
    // The notebook keeps its id and changes its account, so its notes still point at it; the count
    // of 1 that follows shows that.
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select idAccount from NoteTrees where idNoteTree=:P0"), home),
        5);
    EXPECT_EQ(liveNotesIn(home), 1);
}

TEST_F(NotesBooksTest, NotesDroppedOnANotebookMoveAndWithCtrlCopyWithTheirPages)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint32 work = notebook(QStringLiteral("Work"));
    const qint32 locked = notebook(QStringLiteral("Locked"), 1, NoColor, true);
    const qint64 garden = storeNote(home, QStringLiteral("Garden"), 0, {"roses", "tulips"});
    // Roses is a child of Garden, which matters for the move: Garden is dragged alone.
    const qint64 roses = storeNote(home, QStringLiteral("Roses"), garden);
    const qint64 recipes = storeNote(home, QStringLiteral("Recipes"), 0, {"bread"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));

    // Copied: the note stays, a copy with its pages lands in Work.
    int before = rebuilds;
    // The result lists the notes that arrived: new ids for a copy, the same ids for a move, and
    // nothing for a refused drop.
    const QList<qint64> copies = form->TreesDropNotes(true, work, {recipes});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_NE(copies.first(), recipes);
    // At least one rebuild is asked for, not an exact number, since one drop may cause several.
    EXPECT_GT(rebuilds, before);
    EXPECT_EQ(pagesOf(copies.first()), QStringList({"bread"}));
    // Garden, Roses and Recipes are all still in Home; the copy is the single note in Work.
    EXPECT_EQ(liveNotesIn(home), 3);
    EXPECT_EQ(liveNotesIn(work), 1);

    // Moved: the note goes, its sub-note that was not dragged stays.
    before = rebuilds;
    // Moving keeps the id, so the returned list equals the one passed in.
    EXPECT_EQ(form->TreesDropNotes(false, work, {garden}), QList<qint64>({garden}));
    EXPECT_GT(rebuilds, before);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select idNoteTree from Notes where idNote=:P0"), garden),
              work);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select idNoteTree from Notes where idNote=:P0"), roses),
              home);
    EXPECT_EQ(pagesOf(garden), QStringList({"roses", "tulips"}));
    // Sorted, because the test is about which notes are shown, not in which order. Roses must
    // still be visible although its parent has left the notebook.
    QStringList titles = shownTitles();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Recipes", "Roses"}));

    // Neither an account row nor a read-only notebook takes notes.
    EXPECT_TRUE(form->TreesDropNotes(false, 0, {recipes}).isEmpty());
    EXPECT_TRUE(form->TreesDropNotes(false, locked, {recipes}).isEmpty());
    EXPECT_TRUE(form->TreesDropNotes(true, locked, {recipes}).isEmpty());
    // Recipes and Roses: the three refused drops took nothing away.
    EXPECT_EQ(liveNotesIn(home), 2);
    EXPECT_EQ(liveNotesIn(locked), 0);
}

TEST_F(NotesBooksTest, DragsFromTheNoteTreeAndThePaneLandOnTheRowUnderTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint32 shop = notebook(QStringLiteral("Shop"));
    notebook(QStringLiteral("Office"), 5);
    const qint64 bread = storeNote(home, QStringLiteral("bread"), 0, {"rye"});
    const qint64 milk = storeNote(home, QStringLiteral("milk"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));

    // Notes from the note tree: Ctrl copies the focused note, a plain drop moves it.
    ASSERT_NO_FATAL_FAILURE(focusNote(bread));
    int before = rebuilds;
    // The notes dragged are not passed in; they follow from the note focused just before, here
    // bread.
    EXPECT_TRUE(dropOnPane(form->NotesVT, rowCenter(notebookNode(shop)), true));
    EXPECT_GT(rebuilds, before);
    EXPECT_EQ(liveNotesIn(home), 2);
    EXPECT_EQ(liveNotesIn(shop), 1);
    ASSERT_NO_FATAL_FAILURE(focusNote(milk));
    // Not on an account row.
    EXPECT_FALSE(dropOnPane(form->NotesVT, rowCenter(accountRow(5)), false));
    // With the copy of bread already in Shop, moving milk there gives 1 note in Home and 2 in
    // Shop.
    EXPECT_TRUE(dropOnPane(form->NotesVT, rowCenter(notebookNode(shop)), false));
    EXPECT_EQ(liveNotesIn(home), 1);
    EXPECT_EQ(liveNotesIn(shop), 2);
    // The original bread is still live, so the Ctrl drop did not trash its source.
    EXPECT_EQ(noteStatus(bread), 0);

    // The pane's own rows: a notebook dropped on another account moves there.
    ASSERT_NO_FATAL_FAILURE(focusRow(notebookNode(shop)));
    // A notebook dropped on another notebook is refused here too, so Shop can leave for account 5
    // by the next drop.
    EXPECT_FALSE(dropOnPane(form->TreesVT, rowCenter(notebookNode(home)), false));
    EXPECT_TRUE(dropOnPane(form->TreesVT, rowCenter(accountRow(5)), false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "[5]", "Office", "Shop", "+"}));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "5:Office", "5:Shop"}));
    // The copy of bread and the moved milk went along with their notebook.
    EXPECT_EQ(liveNotesIn(shop), 2);

    // Anything else is refused.
    EXPECT_FALSE(dropOnPane(form->TopPan, rowCenter(notebookNode(home)), false));
}

TEST_F(NotesBooksTest, DeletingAsksAndRefusesReadOnlyAndTheLastWritableNotebook)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint32 shop = notebook(QStringLiteral("Shop"));
    // A read-only notebook does not count as writable. With it present, Home can become the last
    // writable one while the pane still shows two notebooks.
    const qint32 locked = notebook(QStringLiteral("Locked"), 1, NoColor, true);
    const qint64 bread = storeNote(shop, QStringLiteral("bread"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_TRUE(paneShows({"[1]", "Home", "Shop", "Locked", "+"}));

    QStringList asked;
    // Captured by reference in the hook, so changing it later changes the reply without a new
    // hook.
    int answer = IDNO;
    // Records text, caption and flags in one string, so a single comparison covers what the user
    // was told and which buttons were offered.
    form->TreesMessageHook = [&](const QString &Text, const QString &Caption, unsigned Flags) {
        asked << Text + u'|' + Caption + u'|' + QString::number(Flags);
        return answer;
    };
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(shop));
    form->TreeDeleteMIClick(false);
    ASSERT_EQ(asked.size(), 1);
    // takeFirst() also empties the list, so the next size check counts new messages alone.
    EXPECT_EQ(asked.takeFirst(),
              LangText(3956) + u'|' + LangText(82) + u'|' + QString::number(MB_YESNO | MB_ICONQUESTION));
    // After No all three notebooks are still stored.
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "1:Shop", "1:Locked"}));

    // A read-only notebook: the command is off, and asked anyway it warns.
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(locked));
    form->TreePMPopup();
    // The enabled state is refreshed by the popup handler, so it is read right after that call.
    EXPECT_FALSE(form->TreeDelete->isEnabled());
    // Called past the disabled action. One box comes up, a warning with OK alone, so there is no
    // answer that could delete the notebook.
    form->TreeDeleteMIClick(false);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.takeFirst(),
              LangText(215) + u'|' + LangText(81) + u'|' + QString::number(MB_OK | MB_ICONWARNING));

    // Yes, from the Del key: the notebook goes and its note to the trash.
    answer = IDYES;
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(shop));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    // The key takes the same path as the menu command: one question, then the deletion.
    QTest::keyClick(form->TreesVT, Qt::Key_Delete);
    EXPECT_EQ(asked.size(), 1);
    asked.clear();
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "1:Locked"}));
    // Status 1 depends on the trash being enabled in SetUp().
    EXPECT_EQ(noteStatus(bread), 1);
    ASSERT_TRUE(paneShows({"[1]", "Home", "Locked", "+"}));

    // The last writable notebook stays.
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    form->TreePMPopup();
    EXPECT_FALSE(form->TreeDelete->isEnabled());
    // Unlike the read-only case this ends without any message: the list of questions stays empty.
    form->TreeDeleteMIClick(false);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home", "1:Locked"}));
}

TEST_F(NotesBooksTest, ShiftDeletesForGood)
{
    // Home has to exist, or Shop would be the last writable notebook and could not be deleted.
    notebook(QStringLiteral("Home"));
    const qint32 shop = notebook(QStringLiteral("Shop"));
    const qint64 bread = storeNote(shop, QStringLiteral("bread"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->TreesMessageHook = [](const QString &, const QString &, unsigned) { return int(IDYES); };
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(shop));
    // The true stands for Shift: the note skips the trash although the trash is enabled, and its
    // row is gone afterwards, hence -1.
    form->TreeDeleteMIClick(true);
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home"}));
    EXPECT_EQ(noteStatus(bread), -1);
}

TEST_F(NotesBooksTest, CountsOfZeroAreBlankAndARebuildReadsThemAgain)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    const qint32 empty = notebook(QStringLiteral("Empty"));
    storeNote(home, QStringLiteral("one"));
    storeNote(home, QStringLiteral("two"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    EXPECT_EQ(countOf(notebookNode(home)), QStringLiteral("2"));
    EXPECT_EQ(countOf(notebookNode(empty)), QString());
    // An account shows the sum over its notebooks: 2 + 0.
    EXPECT_EQ(countOf(accountRow(1)), QStringLiteral("2"));
    EXPECT_EQ(countOf(addRow()), QString());
    // Reading the counts has filled the cache. Without this the later check for an empty cache
    // would prove nothing.
    EXPECT_GT(form->TreeCounts().CachedCount(), 0);

    // A rebuild of the note tree empties the cache before anything else reads it.
    int cachedAtRebuild = -1;
    // Connected before the notebook changes, since the cache has to be looked at during the
    // rebuild and not after it, when it may have been filled again.
    const auto watch = QObject::connect(form.get(), &TNotesForm::treeRebuilt, form.get(),
                                        [&] { cachedAtRebuild = form->TreeCounts().CachedCount(); });
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(empty));
    // The lambda refers to a local variable, and later rebuilds would overwrite the value, so the
    // watch ends here.
    QObject::disconnect(watch);
    EXPECT_EQ(cachedAtRebuild, 0);

    // A note stored elsewhere shows in the count once the window has merged it.
    const int merged = merges;
    // The temporary second connection lives until the end of this statement, long enough for the
    // note to be stored through it.
    storeNote(empty, QStringLiteral("three"), 0, {}, CloneDBConnection(*db).get());
    // The wait is for one merge more than before; until then the window may still show the old
    // count.
    ASSERT_TRUE(waitMerges(merged + 1));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return countOf(notebookNode(empty)) == QStringLiteral("1"); }));
    EXPECT_EQ(countOf(accountRow(1)), QStringLiteral("3"));

    // The hint over a count says what it counts; over the name there is none.
    const QRect homeRect = form->TreesVT->visualRect(form->TreesModel->indexOf(notebookNode(home)));
    // Sends the tooltip event directly to the viewport, so no hovering time is needed, and returns
    // the hint's text or an empty string.
    const auto hintAt = [&](QPoint Pos) {
        QHelpEvent help(QEvent::ToolTip, Pos, form->TreesVT->viewport()->mapToGlobal(Pos));
        QCoreApplication::sendEvent(form->TreesVT->viewport(), &help);
        // A hint that goes stays on the screen a moment: an ignored event is the one with none.
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Eight pixels from the right edge is where the count stands; eight pixels from the left of
    // the row is its name.
    EXPECT_EQ(hintAt(QPoint(form->TreesVT->viewport()->width() - 8, homeRect.center().y())), LangText(3268));
    EXPECT_EQ(hintAt(QPoint(homeRect.left() + 8, homeRect.center().y())), QString());

    // Counts switched off: nothing shows and the database is not asked.
    form->ShowNumberExecute();
    EXPECT_FALSE(Settings::Notes.ShowCount);
    EXPECT_FALSE(form->ShowNumber->isChecked());
    // The toggle itself empties the cache. The count is then asked for, and the cache is looked at
    // again: still 0 means that the request returned before reading the database.
    EXPECT_EQ(form->TreeCounts().CachedCount(), 0);
    EXPECT_EQ(countOf(notebookNode(home)), QString());
    EXPECT_EQ(form->TreeCounts().CachedCount(), 0);
    // Switched back on, the count is read afresh and is 2 again.
    form->ShowNumberExecute();
    EXPECT_EQ(countOf(notebookNode(home)), QStringLiteral("2"));
}

TEST_F(NotesBooksTest, TheKeyboardNeverFocusesTheAddRow)
{
    notebook(QStringLiteral("Home"));
    const qint32 last = notebook(QStringLiteral("Last"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "Last", "+"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(last));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    // These indexes hold as long as the pane is not refilled, which the keys pressed below do not
    // cause.
    const QModelIndex lastRow = form->TreesModel->indexOf(notebookNode(last));
    const QModelIndex plusRow = form->TreesModel->indexOf(addRow());
    // With the focus on Last, the row above the add row, each of these keys would end on the add
    // row.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown}) {
        // Seen on the add row at any moment after the key, until the focus is back on Last.
        bool sawAddRow = false;
        // The stay on the add row is brief, so it is caught through the signal; a look at the
        // current row afterwards could miss it.
        const auto watch =
            QObject::connect(form->TreesVT->selectionModel(), &QItemSelectionModel::currentChanged,
                             form.get(), [&](const QModelIndex &Now) { sawAddRow |= Now == plusRow; });
        QTest::keyClick(form->TreesVT, key);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TreesVT->currentIndex() == lastRow; })) << key;
        QObject::disconnect(watch);
        // The key did reach the add row and was turned back: the row is there to be skipped.
        EXPECT_TRUE(sawAddRow) << key;
        EXPECT_EQ(form->FocusedTreeID(), last);
        // Passing over the add row must not open its name editor either.
        EXPECT_FALSE(form->TreesVT->IsEditing());
    }
}

TEST_F(NotesBooksTest, ADoubleClickWithinASecondOfAFoldAddsNothing)
{
    notebook(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "+"}));
    // A clock set by hand: the test steps over the one-second limit without sleeping. The lambda
    // reads the variable by reference, so adding to it moves the time on.
    qint64 clock = 100000;
    form->TreesClock = [&] { return clock; };
    int asked = 0;
    form->TreePropertiesHook = [&](TTreeInfo *) { return ++asked, false; };

    const QModelIndex account = form->TreesModel->indexOf(accountRow(1));
    // The fold happens at 100000, and the times below are counted from there.
    form->TreesVT->collapse(account);
    // A point near the bottom left corner; the next line makes sure that no row lies there.
    const QPoint empty(5, form->TreesVT->viewport()->height() - 5);
    ASSERT_FALSE(form->TreesVT->indexAt(empty).isValid());
    // Now 100900, which is 900 ms after the fold and still inside the limit.
    clock += 900;
    QTest::mouseDClick(form->TreesVT->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    // The double click is handled once the tree's own handling is done.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(asked, 0);
    // A second after the fold a double click on empty space adds a notebook.
    clock += 1100;
    QTest::mouseDClick(form->TreesVT->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(asked, 1);
    // The fold was stored for the user.
    form->TreesClock = nullptr;
    auto other = CloneDBConnection(*db);
    TAccountList accounts(other.get(), itNote);
    accounts.Load();
    ASSERT_NE(accounts.FindAccount(1), nullptr);
    // Read over a second connection, so the fold was written and not just shown.
    EXPECT_TRUE(accounts.FindAccount(1)->Collapsed());
}

TEST_F(NotesBooksTest, DoubleClickingAnExpandButtonNeitherAddsNorOpensANotebook)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "Home", "+"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    qint64 clock = 500000;
    form->TreesClock = [&] { return clock; };
    QStringList opened;
    form->TreePropertiesHook = [&](TTreeInfo *Tree) { return opened << Tree->Name(), false; };

    const QModelIndex account = form->TreesModel->indexOf(accountRow(1));
    const QRect row = form->TreesVT->visualRect(account);
    // The expand button is drawn in the indent to the left of the row's rectangle, so half an
    // indent back from its left edge hits the middle of it.
    const QPoint button(row.left() - form->TreesVT->indentation() / 2, row.center().y());
    // A user's double click: the first click's release folds the account, then comes the double click.
    int folds = 0;
    // Counting the folds proves that the click did hit the button; a click beside it would make
    // the rest of the test meaningless.
    const auto watch = QObject::connect(form->TreesVT, &QTreeView::collapsed, form.get(), [&] { ++folds; });
    QTest::mouseClick(form->TreesVT->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QObject::disconnect(watch);
    ASSERT_EQ(folds, 1);
    // The clock has not moved since the fold, so this double click counts as part of folding.
    QTest::mouseDClick(form->TreesVT->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(storedNotebooks(), QStringList({"1:Home"}));

    // Later, a double click on the notebook's row opens its properties.
    form->TreesVT->expand(account);
    // Five seconds on, well past the one-second limit.
    clock += 5000;
    const QPoint homeRow = form->TreesVT->visualRect(form->TreesModel->indexOf(notebookNode(home))).center();
    QTest::mouseDClick(form->TreesVT->viewport(), Qt::LeftButton, Qt::NoModifier, homeRow);
    QCoreApplication::sendPostedEvents();
    // One entry in the list: a single double click opens the properties once.
    EXPECT_EQ(opened, QStringList({"Home"}));
    // Cleared because the lambda refers to the local clock.
    form->TreesClock = nullptr;
}

// Another connection's notebook change refills the pane; while the user types a notebook's new
// name the refill waits, so the typing is neither cut off nor lost.
TEST_F(NotesBooksTest, ARefillWaitsWhileANotebookIsRenamed)
{
    const qint32 home = notebook(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    QTest::keyClick(form->TreesVT, Qt::Key_F2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
    inPlaceEditor()->selectAll();
    QTest::keyClicks(inPlaceEditor(), QStringLiteral("House"));

    // Declared outside the block, whose end closes the other connection before the window is told
    // of the change.
    qint32 garden = 0;
    {
        auto other = CloneDBConnection(*db);
        TNoteTreeInfoList trees(other.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(QStringLiteral("Garden"));
        tree->SetidAccount(1);
        tree->Store(false);
        garden = qint32(tree->idTree());
    }
    // The change is announced to the form by hand, so the test does not depend on when a real
    // notification would arrive.
    form->HandleNotesDBEvent(QStringLiteral("NOTETREE"));
    // Gives a refill the chance to run if it were not held back; without these two calls the check
    // below would pass too early.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->TreesVT->IsEditing()) << "the refill took the edited row away";
    // The half-finished name is still in the editor, untouched by the event.
    EXPECT_EQ(inPlaceEditor()->text(), QStringLiteral("House"));
    QTest::keyClick(inPlaceEditor(), Qt::Key_Return);
    // The name has to reach the database first; the postponed refill then brings in Garden.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedNotebooks().contains(QStringLiteral("1:House")); }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notebookNode(garden) != nullptr; }))
        << "the refill comes once the name is stored";
}

TEST_F(NotesBooksTest, NotebooksAndAccountsAreRenamedAndRecolouredButNotTheLocalAccount)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint32 home = notebook(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(false));
    // Account 5 has no notebook, so the pane shows no row for it.
    ASSERT_TRUE(paneShows({"[1]", "Home", "+"}));

    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(activatePane());
    QTest::keyClick(form->TreesVT, Qt::Key_F2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
    // The name a screen reader announces for the editor.
    EXPECT_EQ(inPlaceEditor()->accessibleName(), LangText(421));
    inPlaceEditor()->selectAll();
    QTest::keyClicks(inPlaceEditor(), QStringLiteral("House"));
    QTest::keyClick(inPlaceEditor(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedNotebooks() == QStringList({"1:House"}); }));

    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(1)));
    form->TreePMPopup();
    // Account 1 is the local one: its menu offers neither rename nor colour.
    EXPECT_FALSE(form->TreeRenameMI->isEnabled());
    EXPECT_FALSE(form->TreeColorMI->menuAction()->isEnabled());

    // The colour menu: a table colour, then the dialog cancelled and answered.
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    form->TreePMPopup();
    ASSERT_TRUE(form->TreeColorMI->menuAction()->isEnabled());
    // The menu is filled when it is about to show. Emitting the signal fills it without opening
    // it.
    emit form->TreeColorMI->aboutToShow();
    QList<QAction *> entries = form->TreeColorMI->actions();
    // One entry for each table colour, and behind them the one that opens the colour dialog.
    ASSERT_EQ(entries.size(), NotebooksPane::NotebookColorCount + 1);
    // The last table entry stands for "no colour" and is ticked as long as the notebook has none.
    EXPECT_TRUE(entries.at(NotebooksPane::NotebookColorCount - 1)->isChecked()); // no colour yet
    EXPECT_EQ(entries.last()->text(), LangText(1437));
    form->TreeColorMI->popup(form->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->TreeColorMI));
    qrvltest::saveScreenshot(form->TreeColorMI, QStringLiteral("notes_books_colour_menu"));
    form->TreeColorMI->hide();
    // Showing the menu made its entries anew.
    entries = form->TreeColorMI->actions();
    ASSERT_EQ(entries.size(), NotebooksPane::NotebookColorCount + 1);
    form->SetTreeColor(entries.at(2));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:House#a0d28a"}));
    // False means the dialog was cancelled: the stored colour has to stay as it was.
    form->TreeChooseColorHook = [](qint32 &) { return false; };
    // Filled again, so the tick moves to the colour stored a moment ago.
    emit form->TreeColorMI->aboutToShow();
    entries = form->TreeColorMI->actions();
    EXPECT_TRUE(entries.at(2)->isChecked());
    form->SetTreeColor(entries.last());
    EXPECT_EQ(storedNotebooks(), QStringList({"1:House#a0d28a"}));
    // The colour is passed by reference: the hook gets the starting value, here NoColor, and
    // writes the choice back before returning true.
    form->TreeChooseColorHook = [](qint32 &Color) {
        EXPECT_EQ(Color, NoColor);
        Color = 0x123456;
        return true;
    };
    form->SetTreeColor(entries.last());
    EXPECT_EQ(storedNotebooks(), QStringList({"1:House#123456"}));
}

TEST_F(NotesBooksTest, MovingUpAndDownStoresTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint32 a = notebook(QStringLiteral("A"));
    const qint32 b = notebook(QStringLiteral("B"));
    const qint32 w = notebook(QStringLiteral("W"), 5);
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_TRUE(paneShows({"[1]", "A", "B", "[5]", "W", "+"}));

    ASSERT_NO_FATAL_FAILURE(chooseNotebook(a));
    form->TreePMPopup();
    // A is the first notebook of its account, so it cannot go up.
    EXPECT_FALSE(form->TreeMoveUpMI->isEnabled());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(b));
    form->TreePMPopup();
    ASSERT_TRUE(form->TreeMoveUpMI->isEnabled());
    form->TreeMoveUpMI->trigger();
    ASSERT_TRUE(paneShows({"[1]", "B", "A", "[5]", "W", "+"}));
    EXPECT_EQ(storedNotebooks(), QStringList({"1:B", "1:A", "5:W"}));
    // The focus moves with the notebook and does not stay at the old position.
    EXPECT_EQ(form->FocusedTreeID(), b);
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(w));
    form->TreePMPopup();
    EXPECT_FALSE(form->TreeMoveDownMI->isEnabled()); // the add row is nobody's sibling
}

TEST_F(NotesBooksTest, ScreenshotOfThePaneWithAccountsColoursAndCounts)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    // Colours come from the pane's own table. Empty is left without colour and without notes, so
    // the picture shows a blank count too.
    const qint32 home = notebook(QStringLiteral("Home"), 1, NotebooksPane::NotebookColors[0]);
    const qint32 recipes = notebook(QStringLiteral("Recipes"), 1, NotebooksPane::NotebookColors[1]);
    notebook(QStringLiteral("Empty"));
    const qint32 clients = notebook(QStringLiteral("Clients"), 5, NotebooksPane::NotebookColors[3]);
    for (int i = 0; i < 3; ++i)
        storeNote(home, QStringLiteral("Home %1").arg(i));
    for (int i = 0; i < 12; ++i)
        storeNote(recipes, QStringLiteral("Recipe %1").arg(i));
    storeNote(clients, QStringLiteral("Acme"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_TRUE(paneShows({"[1]", "Home", "Recipes", "Empty", "[5]", "Clients", "+"}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(recipes));
    // Waits until the window is really on the screen, so that the row heights and the picture come
    // from a finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(countOf(notebookNode(recipes)), QStringLiteral("12"));
    // 3 notes in Home, 12 in Recipes and none in Empty make 15.
    EXPECT_EQ(countOf(accountRow(1)), QStringLiteral("15"));
    EXPECT_EQ(countOf(accountRow(5)), QStringLiteral("1"));
    // The add row is taller than a notebook row.
    EXPECT_GT(form->TreesVT->visualRect(form->TreesModel->indexOf(addRow())).height(),
              form->TreesVT->visualRect(form->TreesModel->indexOf(notebookNode(home))).height());
    qrvltest::saveScreenshot(form->TreesPan, QStringLiteral("notes_books_pane"));
}

} // namespace

namespace {

TEST_F(NotesBooksTest, ThePaneInBothLooksShowsItsAddRowAsALinkColourBarsAndReadableNames)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint32 home = notebook(QStringLiteral("Home"), 1, NotebooksPane::NotebookColors[3]);
    notebook(QStringLiteral("Projects"), 5);
    storeNote(home, QStringLiteral("water plants"));
    // Each look comes with the link colour expected in it and the name of its screenshot.
    const struct
    {
        bool Dark;
        QColor Link;
        const char *Name;
    } looks[] = {{false, QColor(Qt::blue), "notes_books_pane_light"},
                 {true, QColor(0x6C, 0xB4, 0xFF), "notes_books_pane_dark"}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.Name);
        // The look is applied while the old window may still exist; the window is then destroyed
        // and opened anew, so it is built from start to end under the look being tested.
        ApplyProgramLook(look.Dark);
        Settings::Options.Theme = look.Dark ? 1 : 0;
        form.reset();
        ASSERT_NO_FATAL_FAILURE(open(true));
        ASSERT_TRUE(paneShows({"[1]", "Home", "[5]", "Projects", "+"}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Row rectangles are used directly as image coordinates below, which holds when one
        // logical pixel is one image pixel.
        const QImage image = form->TreesVT->viewport()->grab().toImage();
        const QColor base = form->TreesVT->palette().color(QPalette::Base);
        // Pixels of the row, from the viewport's left edge (the colour bar sits in the indent).
        const auto pixelsIn = [&](TTreeNode *Node, const std::function<bool(const QColor &)> &Test) {
            const QRect row = form->TreesVT->visualRect(form->TreesModel->indexOf(Node));
            int n = 0;
            // Clamped to the image, so a row partly outside the viewport cannot ask for pixels
            // that do not exist.
            for (int y = std::max(0, row.top()); y <= std::min(image.height() - 1, row.bottom()); ++y)
                for (int x = 0; x < std::min(image.width(), row.right()); ++x)
                    n += Test(image.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        // Greys have no usable hue, so a pixel needs some saturation before its hue is compared.
        // The difference does not wrap around at 360 degrees, which is no problem for the two
        // links at 240 and about 211.
        const auto hueNear = [](const QColor &Want) {
            return [Want](const QColor &C) {
                return C.hsvSaturation() > 60 && std::abs(C.hsvHue() - Want.hsvHue()) < 15;
            };
        };
        // Text is smoothed: its pixels carry the link's hue rather than its exact value.
        EXPECT_GT(pixelsIn(addRow(), hueNear(look.Link)), 10);
        // The notebook's colour bar: 6 by 13 pixels, rounded.
        const QColor bar = ToQColor(TColor(NotebooksPane::NotebookColors[3]));
        EXPECT_GT(pixelsIn(notebookNode(home), [&](const QColor &C) { return C == bar; }), 40);
        // Names stand out from the background: dark on light, light on dark.
        const auto contrasting = [&](const QColor &C) {
            return std::abs(C.lightness() - base.lightness()) > 120;
        };
        EXPECT_GT(pixelsIn(accountRow(5), contrasting), 10);
        EXPECT_GT(pixelsIn(notebookNode(home), contrasting), 10);
        // Taken after the checks under a name of its own for each look, so the second round does
        // not overwrite the first picture.
        qrvltest::saveScreenshot(form->TreesVT, QString::fromLatin1(look.Name));
    }
}

} // namespace
