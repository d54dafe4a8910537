// The to-do window's lists pane commands on a real database: lists added, renamed, recoloured,
// reordered, moved to another account (Ctrl copies), deleted; to-dos dropped on a list; the add
// row's menu; double clicks; another connection's change of a list.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/modules/default_calendars.h"
#include "modules/todos/todos_form_lists_pane.h"
#include "modules/todos/todos_services.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>

namespace {

// Drives the lists pane of a live to-do form and checks commands from two sides: paneRows reads
// the rows on screen, storedLists reads the database over a second connection. A test first makes
// its accounts and lists, then calls open, because helpers such as accountRow and chooseRow work
// on the form's nodes. Hooks on the form stand in for the properties dialog, the colour dialog,
// the message box and the clock, so a test decides the answers. SetUp and TearDown save and
// restore settings that outlive a single test.
class ToDoListsCommandsFormTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. The macro makes this
        // one return too, before the lines below use the database connection.
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        // The settings are reached by reference and shared by the whole program, so the old value
        // is kept before it is overwritten. The trash has to be on for the deletion test, which
        // expects deleted to-dos to end with Status 1.
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        savedServices = ToDosServices();
        // The template's own lists would mix with the test's.
        TToDoListInfoList lists(db.get());
        lists.Load();
        if (lists.Count() > 0)
            lists.DeleteItems(lists.GetID(), false, false);
        // Some tests click on empty space 5 pixels above the viewport's bottom edge. The window
        // must therefore stay tall enough for the rows to end above that point; the double-click
        // test asserts that it does.
        windowSize = {1280, 420};
    }
    void TearDown() override
    {
        // The base class goes first, so whatever it takes down still sees the settings the test
        // ran with.
        ToDosWindowTest::TearDown();
        ItemModelSettings().TrashEnabled = savedTrash;
        // This also drops callbacks a test installed. The one in the add row test captures a local
        // variable by reference and would dangle if it were called after that test.
        ToDosServices() = savedServices;
        // The test of both looks finishes with the dark one applied, which would otherwise carry
        // over into the next test.
        ApplyProgramLook(false);
    }

    // Stores a list through its own short-lived TToDoListInfoList and hands back only the ID, so
    // nothing points into that object afterwards. Tests rely on successive calls giving lists in
    // call order: A, B and C made for account 1 appear as A, B, C.
    qint64 makeList(const QString &Name, qint32 Account = 1, bool ReadOnly = false)
    {
        TToDoListInfoList lists(db.get());
        lists.Load();
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->SetidAccount(Account);
        list->SetStatusReadOnly(ReadOnly);
        list->Store(false);
        return list->idTree();
    }
    // Account 1 first, then a second one: accounts made within one clock tick have no order yet.
    void secondAccount(qint32 ID, const QString &Name)
    {
        // The account has to exist before the account list is loaded below, or FindAccount would
        // not find it.
        EnsureAccount(*db, ID, Name);
        TAccountList accounts(db.get(), itToDo);
        accounts.Load();
        // These assertions guard the pointers used next. A failed one leaves only this helper,
        // which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(accounts.FindAccount(1), nullptr);
        ASSERT_NE(accounts.FindAccount(ID), nullptr);
        // SetIndex works on the loaded accounts; StoreIndex then writes the order. Tests that
        // compare rows of both accounts need this fixed order, with [1] above [5].
        accounts.FindAccount(1)->SetIndex(0);
        accounts.FindAccount(ID)->SetIndex(1);
        accounts.StoreIndex();
    }
    // Waiting until the window is exposed matters because later steps use row rectangles, mouse
    // positions and grabbed images, which need a laid out window. Lists made before this call are
    // in the pane from the start.
    void open()
    {
        showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // What another connection reads of the lists: "account:name" in order, "#colour" when coloured.
    QStringList storedLists()
    {
        // A fresh connection and fresh lists at each call show what has really been stored, not
        // what the form holds in memory.
        auto other = CloneDBConnection(*db);
        TAccountList accounts(other.get(), itToDo);
        accounts.Load();
        TToDoListInfoList lists(other.get());
        lists.Load();
        QStringList rows;
        // Accounts form the outer loop, so the result follows the account order first and the list
        // order within it. With account 5 stored before account 1, W in 5 and B in 1 give "5:W",
        // "1:B". A list whose account is not among the loaded ones is left out.
        for (int a = 0; a < accounts.Count(); ++a)
            for (int l = 0; l < lists.Count(); ++l)
                if (lists.Items(l)->idAccount() == accounts.Get(a)->idAccount())
                    rows << QStringLiteral("%1:%2")
                                .arg(accounts.Get(a)->idAccount())
                                .arg(lists.Items(l)->Name());
        return rows;
    }
    // The result points into Lists, so the caller must keep Lists, and the connection it reads
    // through, alive while using it. Anything but exactly one match gives null.
    TTreeInfo *storedList(TToDoListInfoList &Lists, qint64 ID)
    {
        Lists.Load(QString::number(ID));
        return Lists.Count() == 1 ? Lists.Items(0) : nullptr;
    }
    // The pane as text: "[1]" an account row, a list by its name, "+" the add row.
    QStringList paneRows() const
    {
        QStringList rows;
        // The item is tested before the account, so a node that has both counts as a list. A node
        // of kind 0 with neither adds no row.
        for (const TTreeNode *node : form->ListsModel->allNodes()) {
            if (node->kind != 0)
                rows << QStringLiteral("+");
            else if (node->item)
                rows << form->ListsModel->indexOf(node).data().toString();
            else if (node->account)
                rows << QStringLiteral("[%1]").arg(node->account->idAccount());
        }
        return rows;
    }
    // The test for a missing item keeps out list nodes that also carry their account. The result
    // is null if the account has no row; focusRow turns that into a test failure.
    TTreeNode *accountRow(qint64 ID) const
    {
        for (TTreeNode *node : form->ListsModel->allNodes())
            if (node->kind == 0 && !node->item && node->account && node->account->idAccount() == ID)
                return node;
        return nullptr;
    }
    // Makes the row both the current one and the only selected one, which drops any earlier
    // multiple selection. It does not wait for the to-do tree to follow; chooseRow does that.
    void focusRow(TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        form->ListsVT->selectionModel()->setCurrentIndex(
            form->ListsModel->indexOf(Node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Adds the row to the selection without moving the current index, so the row focused before
    // stays the focused one while a command sees both.
    void selectAlso(TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        form->ListsVT->selectionModel()->select(form->ListsModel->indexOf(Node),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Focuses the row and waits for the tree the choice shows.
    void chooseRow(TTreeNode *Node)
    {
        // The counter is read before the focus moves, so a rebuild that happens during the change
        // is not missed.
        const int before = rebuilds;
        ASSERT_NO_FATAL_FAILURE(focusRow(Node));
        // Choosing a row that needs no new tree leaves the timer idle. Waiting for a rebuild then
        // would only run into the timeout.
        if (form->ShowToDosTimer->isActive())
            ASSERT_TRUE(
                qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowToDosTimer->isActive(); }));
    }
    // Item views create their editor as a child of the viewport, so this is null while nothing is
    // being edited. It is looked up at each use because the editor lives only as long as one edit.
    QLineEdit *inPlaceEditor() const { return form->ListsVT->viewport()->findChild<QLineEdit *>(); }
    void renameByKeys(const QString &Text)
    {
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // first and the focus awaited before F2 is sent.
        QApplication::setActiveWindow(form.get());
        form->ListsVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ListsVT->hasFocus(); }));
        QTest::keyClick(form->ListsVT, Qt::Key_F2);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
        EXPECT_EQ(inPlaceEditor()->accessibleName(), LangText(421));
        // With the old name selected the typed text replaces it: Work becomes Company, not
        // WorkCompany. The wait at the end covers only the closing of the editor; a caller that
        // needs the refilled pane waits for that itself.
        inPlaceEditor()->selectAll();
        QTest::keyClicks(inPlaceEditor(), Text);
        QTest::keyClick(inPlaceEditor(), Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ListsVT->IsEditing(); }));
    }
    // Counts only to-dos with Status 0, so those in the trash do not count although they may still
    // name the list.
    int liveToDosIn(qint64 List)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ToDos where Status=0 and idList=:P0"), List);
    }
    // -1 gone, 0 live, 1 in the trash.
    int toDoStatus(qint64 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), ID);
    }

    bool savedTrash = true;
    TToDosServices savedServices;
};

TEST_F(ToDoListsCommandsFormTest, ANewListIsStoredOnOkAndChosenAndLeavesNoTraceOnCancel)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(form->FocusedListID(), home);

    int asked = 0;
    // The comma expression counts the call and then returns false, which stands for Cancel in the
    // dialog.
    form->ListPropertiesHook = [&](TQRVLItem *) { return ++asked, false; };
    form->AC1->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(storedLists(), QStringList({"1:Home"}));
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "+"}));

    qint32 listAccount = -1;
    // The hook plays the whole dialog: it changes the list, stores it and returns true for OK. The
    // starting value of -1 in listAccount shows whether a list ever arrived; the expected 1 is the
    // account of the focused list Home.
    form->ListPropertiesHook = [&](TQRVLItem *Item) {
        auto *list = dynamic_cast<TTreeInfo *>(Item);
        if (!list)
            return false;
        listAccount = list->idAccount();
        list->SetName(QStringLiteral("Errands"));
        list->Store(false);
        return true;
    };
    form->ListAddMIClick();
    EXPECT_EQ(listAccount, 1);
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "1:Errands"}));
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "Errands", "+"}));
    // The hook does not keep the new list's ID, so the test goes the other way: it takes the
    // focused ID, finds its row and checks that the row reads Errands.
    TTreeNode *errands = listNode(form->FocusedListID());
    ASSERT_NE(errands, nullptr);
    EXPECT_EQ(form->ListsModel->indexOf(errands).data().toString(), QStringLiteral("Errands"));
}

TEST_F(ToDoListsCommandsFormTest, TheAddRowsMenuOffersANewAccountOnlyWhenTheWindowAboveCanAddOne)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    // Cleared before the form opens, so the first look at the menu happens with no way to add an
    // account.
    ToDosServices().ShowAddAccountDialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(form->FocusedListID(), home);
    // The add row is the last child of the root, below all accounts. The kind check confirms it,
    // as account and list rows have kind 0.
    TTreeNode *addRow = form->ListsModel->root()->child(form->ListsModel->root()->childCount() - 1);
    ASSERT_NE(addRow->kind, 0);

    // The add row never takes the focus; a click on it pops its menu up.
    form->ListsVT->selectionModel()->setCurrentIndex(form->ListsModel->indexOf(addRow),
                                                     QItemSelectionModel::ClearAndSelect);
    // The focus does not have to bounce back within the call above, so the test waits until the
    // current row is Home again.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->ListsModel->nodeOf(form->ListsVT->currentIndex()) == listNode(home); }));
    EXPECT_EQ(form->FocusedListID(), home);
    QTest::mouseClick(form->ListsVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->ListsVT->visualRect(form->ListsModel->indexOf(addRow)).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->AddNewListPM->isVisible(); }));
    form->AddNewListPM->hide();
    EXPECT_EQ(form->FocusedListID(), home);
    // Called directly, this updates the menu's actions without showing the menu. The visibility
    // checked next is a property of the action itself and holds even while the menu is closed.
    form->AddNewListPMPopup();
    EXPECT_FALSE(form->AC2->isVisible());
    EXPECT_TRUE(form->AC1->isEnabled());
    EXPECT_EQ(form->AC1->text(), LangText(3955));

    int kind = -1;
    // Installed while the form is already open: the menu asks for the callback each time it is
    // prepared, so the next call is enough to make the entry appear.
    ToDosServices().ShowAddAccountDialog = [&](int ItemKind) { kind = ItemKind; };
    form->AddNewListPMPopup();
    EXPECT_TRUE(form->AC2->isVisible());
    form->AC2->trigger();
    EXPECT_EQ(kind, int(itToDo));

    // The view of all lists in one tree has nothing to add a list to.
    form->View().SetViewMode(2);
    form->AddNewListPMPopup();
    EXPECT_FALSE(form->AC1->isEnabled());
}

TEST_F(ToDoListsCommandsFormTest, ListsAndAccountsAreRenamedInPlaceButNotTheLocalAccount)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 office = makeList(QStringLiteral("Office"), 5);
    ASSERT_NO_FATAL_FAILURE(open());

    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(5)));
    ASSERT_NO_FATAL_FAILURE(renameByKeys(QStringLiteral("Company")));
    // The cloned connection is a temporary that lives until the end of the comparison, long enough
    // for the name to be read. storedLists would not show this change, since it prints account IDs
    // and not names.
    EXPECT_EQ(AccountName(*CloneDBConnection(*db), 5, itToDo), QStringLiteral("Company"));
    ASSERT_NO_FATAL_FAILURE(chooseRow(listNode(home)));
    // chooseRow has already waited for its own rebuild, so a higher count after this point comes
    // from the rename.
    const int before = rebuilds;
    ASSERT_NO_FATAL_FAILURE(renameByKeys(QStringLiteral("House")));
    // The stored name comes back through the database's event, which refills the pane.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRows().contains(QStringLiteral("House")); }));

    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(1)));
    form->ListPMPopup();
    EXPECT_FALSE(form->ListRenameMI->isEnabled());
    // The disabled menu entry is not enough; the key must be refused too. As there is no event to
    // wait for when nothing happens, pending events are processed once before the check.
    QTest::keyClick(form->ListsVT, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->ListsVT->IsEditing());

    // Escape keeps the name.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(office)));
    form->ListRenameMIClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
    // Text is typed before Escape so that there is something to discard. Had it been stored, the
    // last comparison would no longer find "5:Office".
    QTest::keyClicks(inPlaceEditor(), QStringLiteral("xyz"));
    QTest::keyClick(inPlaceEditor(), Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ListsVT->IsEditing(); }));
    EXPECT_EQ(storedLists(), QStringList({"1:House", "5:Office"}));
}

TEST_F(ToDoListsCommandsFormTest, TheColourMenuRecoloursTheFocusedListAndMoreAsksTheDialog)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 locked = makeList(QStringLiteral("Locked"), 1, true);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(home)));
    form->ListPMPopup();
    // A submenu is switched on and off through its menuAction, which is the entry shown in the
    // parent menu.
    ASSERT_TRUE(form->ListColorMI->menuAction()->isEnabled());
    // Emitted by hand because the menu is never really opened here. Its handler prepares the
    // entries and their ticks, so it has to run before they are read.
    emit form->ListColorMI->aboutToShow();
    const QList<QAction *> entries = form->ListColorMI->actions();
    // One entry for each colour in the table, plus a last one that opens the colour dialog.
    ASSERT_EQ(entries.size(), int(ItemColorTable.size()) + 1);
    // Nothing chosen yet: the no-colour entry is ticked.
    const auto ticked = [&] {
        for (QAction *entry : form->ListColorMI->actions())
            if (entry->isChecked())
                return MenuItemTag(entry);
        // No tick at all must differ from a tick on the last entry, whose tag is -1, hence -2.
        return qint64(-2);
    };
    EXPECT_EQ(ticked(), qint64(NoColor));

    const auto storedColor = [&] {
        auto other = CloneDBConnection(*db);
        TToDoListInfoList lists(other.get());
        TTreeInfo *list = storedList(lists, home);
        return list ? list->Color() : -2;
    };
    // Menu entries and table have the same order, so the entry at position 3 must store the colour
    // at position 3.
    const qint32 palette = qint32(ItemColorTable.at(3));
    form->SetListColor(entries.at(3));
    EXPECT_EQ(storedColor(), palette);
    emit form->ListColorMI->aboutToShow();
    EXPECT_EQ(ticked(), qint64(palette));

    // More...: Cancel changes nothing, OK gives the dialog's colour.
    QAction *more = form->ListColorMI->actions().last();
    ASSERT_EQ(MenuItemTag(more), -1);
    form->ListChooseColorHook = [](qint32 &) { return false; };
    form->SetListColor(more);
    EXPECT_EQ(storedColor(), palette);
    // The colour travels both ways through the reference. It arrives as NoColor although the list
    // already has a palette colour, and the value left in it is stored once the hook returns true.
    form->ListChooseColorHook = [](qint32 &Color) {
        EXPECT_EQ(Color, NoColor); // preset to no colour
        Color = 0x123456;
        return true;
    };
    more = form->ListColorMI->actions().last();
    form->SetListColor(more);
    EXPECT_EQ(storedColor(), 0x123456);
    emit form->ListColorMI->aboutToShow();
    EXPECT_EQ(ticked(), -1); // not a palette colour: the last entry

    // A read-only list cannot be recoloured.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(locked)));
    form->ListPMPopup();
    EXPECT_FALSE(form->ListColorMI->menuAction()->isEnabled());
}

TEST_F(ToDoListsCommandsFormTest, MovingUpAndDownStoresTheOrderOfListsAndAccounts)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint64 a = makeList(QStringLiteral("A"));
    const qint64 b = makeList(QStringLiteral("B"));
    makeList(QStringLiteral("C"));
    makeList(QStringLiteral("W"), 5);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(paneRows(), QStringList({"[1]", "A", "B", "C", "[5]", "W", "+"}));

    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(a)));
    // Enabled states are worked out for the focused row when the menu is prepared, so this follows
    // each change of focus. Without it the actions would still show the state of the row before.
    form->ListPMPopup();
    EXPECT_FALSE(form->ListMoveUpMI->isEnabled());
    EXPECT_TRUE(form->ListMoveDownMI->isEnabled());

    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(b)));
    form->ListPMPopup();
    // Triggering a disabled action does nothing, so the test stops here instead of reporting a
    // wrong order further down.
    ASSERT_TRUE(form->ListMoveUpMI->isEnabled());
    form->ListMoveUpMI->trigger();
    EXPECT_EQ(paneRows(), QStringList({"[1]", "B", "A", "C", "[5]", "W", "+"}));
    EXPECT_EQ(form->FocusedListID(), b);
    // Only neighbours within one account change places: A, B, C becomes B, A, C, and W in account
    // 5 is untouched. Pane and database are compared without a wait, so the command must finish
    // both before it returns.
    EXPECT_EQ(storedLists(), QStringList({"1:B", "1:A", "1:C", "5:W"}));

    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(5)));
    form->ListPMPopup();
    EXPECT_FALSE(form->ListMoveDownMI->isEnabled()); // the add row is nobody's sibling
    ASSERT_TRUE(form->ListMoveUpMI->isEnabled());
    form->ListMoveUpMI->trigger();
    // An account takes its lists along, and their order inside it stays as it was: B, A, C from
    // the move before.
    EXPECT_EQ(paneRows(), QStringList({"[5]", "W", "[1]", "B", "A", "C", "+"}));
    EXPECT_EQ(storedLists(), QStringList({"5:W", "1:B", "1:A", "1:C"}));
}

TEST_F(ToDoListsCommandsFormTest, AListDroppedOnAnotherAccountMovesThereAndWithCtrlACopyGoes)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 shop = makeList(QStringLiteral("Shop"));
    const qint64 w = makeList(QStringLiteral("W"), 5);
    const qint64 toDo = storeToDo(shop, QStringLiteral("bread"));
    ASSERT_NO_FATAL_FAILURE(open());

    // Refused: a list on a list, nothing changes.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(shop)));
    // The dragged rows are the pane's selection, which is why the row is focused first. The
    // arguments give the target row, the place relative to it and whether to copy.
    EXPECT_FALSE(form->ListsDropRows(listNode(home), TToDosForm::TListsDropAt::On, false));
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "1:Shop", "5:W"}));

    ASSERT_TRUE(form->ListsDropRows(accountRow(5), TToDosForm::TListsDropAt::On, false));
    // Dropped on the account itself, the list goes to the end of that account, behind W.
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "[5]", "W", "Shop", "+"}));
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "5:W", "5:Shop"}));
    EXPECT_EQ(form->FocusedListID(), shop);
    EXPECT_EQ(liveToDosIn(shop), 1); // its to-dos go with it
    EXPECT_EQ(toDoStatus(toDo), 0);

    // Ctrl: a copy lands above W, Home stays where it was.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(home)));
    // Above a list means directly before it in that list's account: W, Shop becomes Home, W, Shop.
    // The copy is a list of its own, so Home is now found under both accounts.
    ASSERT_TRUE(form->ListsDropRows(listNode(w), TToDosForm::TListsDropAt::Above, true));
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "[5]", "Home", "W", "Shop", "+"}));
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "5:Home", "5:W", "5:Shop"}));

    // Accounts land above or below accounts.
    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(5)));
    ASSERT_TRUE(form->ListsDropRows(accountRow(1), TToDosForm::TListsDropAt::Above, false));
    EXPECT_EQ(paneRows(), QStringList({"[5]", "Home", "W", "Shop", "[1]", "Home", "+"}));
    EXPECT_EQ(storedLists(), QStringList({"5:Home", "5:W", "5:Shop", "1:Home"}));
}

TEST_F(ToDoListsCommandsFormTest, DeletingAsksFirstAndSendsTheListsToDosToTheTrash)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 shop = makeList(QStringLiteral("Shop"));
    const qint64 locked = makeList(QStringLiteral("Locked"), 1, true);
    const qint64 bread = storeToDo(shop, QStringLiteral("bread"));
    const qint64 milk = storeToDo(shop, QStringLiteral("milk"));
    ASSERT_NO_FATAL_FAILURE(open());

    QStringList asked;
    int answer = IDNO;
    // Text, caption and flags are joined into one string, so a single comparison checks the whole
    // question. The answer is captured by reference, which lets the test switch from No to Yes
    // later without a new hook.
    form->ListsMessageHook = [&](const QString &Text, const QString &Caption, unsigned Flags) {
        asked << Text + u'|' + Caption + u'|' + QString::number(Flags);
        return answer;
    };
    // No, and nothing goes.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(shop)));
    form->ListDeleteMIClick(false);
    ASSERT_EQ(asked.size(), 1);
    // takeFirst also empties the record, so the check on the read-only list can expect that
    // nothing was asked.
    EXPECT_EQ(asked.takeFirst(),
              LangText(3956) + u'|' + LangText(82) + u'|' + QString::number(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "1:Shop", "1:Locked"}));

    // A read-only list: the command is off.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(locked)));
    form->ListPMPopup();
    EXPECT_FALSE(form->ListDelete->isEnabled());
    // Calling the handler directly goes past the disabled action. The handler has to refuse by
    // itself, and before it asks anything.
    form->ListDeleteMIClick(false);
    EXPECT_TRUE(asked.isEmpty());

    // Yes, with the Del key: the list goes, its to-dos to the trash, the next list is chosen.
    answer = IDYES;
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(shop)));
    QApplication::setActiveWindow(form.get());
    form->ListsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ListsVT->hasFocus(); }));
    QTest::keyClick(form->ListsVT, Qt::Key_Delete);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "1:Locked"}));
    EXPECT_EQ(toDoStatus(bread), 1);
    EXPECT_EQ(toDoStatus(milk), 1);
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "Locked", "+"}));
    // Of Home, Shop and Locked the one after the deleted Shop takes the focus, even though it is
    // read-only.
    EXPECT_EQ(form->FocusedListID(), locked);

    // The last writable list stays.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(home)));
    // Two lists are left, but Locked is read-only and does not count, so Home is the last one that
    // can take to-dos. The record keeps its single entry from the deletion before, which shows
    // that no second question came.
    form->ListPMPopup();
    EXPECT_FALSE(form->ListDelete->isEnabled());
    form->ListDeleteMIClick(false);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "1:Locked"}));
}

TEST_F(ToDoListsCommandsFormTest, ShiftDeletesAllChosenListsForGood)
{
    makeList(QStringLiteral("Home"));
    const qint64 shop = makeList(QStringLiteral("Shop"));
    const qint64 work = makeList(QStringLiteral("Work"));
    const qint64 bread = storeToDo(shop, QStringLiteral("bread"));
    const qint64 report = storeToDo(work, QStringLiteral("report"));
    ASSERT_NO_FATAL_FAILURE(open());
    int asked = 0;
    form->ListsMessageHook = [&](const QString &, const QString &, unsigned) { return ++asked, int(IDYES); };
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(shop)));
    // Both lists are selected while Shop stays the focused row; the command works on the selection
    // and asks one question for all of it.
    ASSERT_NO_FATAL_FAILURE(selectAlso(listNode(work)));
    form->ListDeleteMIClick(true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(storedLists(), QStringList({"1:Home"}));
    // The trash is switched on in SetUp, yet the rows are gone: passing true to the delete command
    // bypasses it for the to-dos of both lists.
    EXPECT_EQ(toDoStatus(bread), -1);
    EXPECT_EQ(toDoStatus(report), -1);
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home", "+"}));
}

TEST_F(ToDoListsCommandsFormTest, ToDosDroppedOnAListMoveThereAndWithCopyStayAndGetCopies)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 shop = makeList(QStringLiteral("Shop"));
    const qint64 locked = makeList(QStringLiteral("Locked"), 1, true);
    const qint64 bread = storeToDo(home, QStringLiteral("bread"));
    const qint64 milk = storeToDo(home, QStringLiteral("milk"));
    const qint64 eggs = storeToDo(home, QStringLiteral("eggs"));
    ASSERT_NO_FATAL_FAILURE(open());
    // The drops below should act on a form that has loaded Home completely. Otherwise a missing
    // row for bread could simply mean that the tree was not filled yet.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDos().Count() == 3; }));

    const auto listOf = [&](qint64 ID) {
        return db->ReadFieldAsInteger(QStringLiteral("select idList from ToDos where idToDo=:P0"), ID);
    };
    const int before = rebuilds;
    // The result names the to-dos as they are in the target list. A move keeps the row, so bread
    // comes back under its own ID, while a copy returns new IDs.
    EXPECT_EQ(form->ListsDropToDos(Qt::MoveAction, shop, {bread}), QList<qint64>({bread}));
    EXPECT_EQ(listOf(bread), shop);
    EXPECT_GT(rebuilds, before);
    EXPECT_EQ(FindNodeByID(form->ToDosVT, bread), nullptr); // Home is still the chosen list

    const QList<qint64> copies = form->ListsDropToDos(Qt::CopyAction, shop, {milk, eggs});
    ASSERT_EQ(copies.size(), 2);
    for (qint64 copy : copies) {
        EXPECT_NE(copy, milk);
        EXPECT_NE(copy, eggs);
        EXPECT_EQ(listOf(copy), shop);
    }
    EXPECT_EQ(listOf(milk), home);
    EXPECT_EQ(listOf(eggs), home);
    // Shop holds bread and the two copies, Home still has milk and eggs.
    EXPECT_EQ(liveToDosIn(shop), 3);
    EXPECT_EQ(liveToDosIn(home), 2);

    // A read-only list takes nothing.
    EXPECT_TRUE(form->ListsDropToDos(Qt::MoveAction, locked, {milk}).isEmpty());
    EXPECT_EQ(listOf(milk), home);
}

TEST_F(ToDoListsCommandsFormTest, ADoubleClickOnEmptySpaceAddsAListExceptJustAfterAFold)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    makeList(QStringLiteral("Home"));
    makeList(QStringLiteral("W"), 5);
    ASSERT_NO_FATAL_FAILURE(open());
    // A clock set by the test makes the one-second limits exact and independent of how fast the
    // test runs. The form reads the variable through the captured reference, so assigning to it
    // moves the time.
    qint64 now = 100000;
    form->ListsClock = [&] { return now; };
    int asked = 0;
    // Cancelling each time adds no list, so the rows do not grow down into the spot being
    // double-clicked.
    form->ListPropertiesHook = [&](TQRVLItem *) { return ++asked, false; };
    const QPoint empty(20, form->ListsVT->viewport()->height() - 5);
    ASSERT_FALSE(form->ListsVT->indexAt(empty).isValid());
    const auto doubleClick = [&] {
        QTest::mouseDClick(form->ListsVT->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
        // The double click is taken after the tree's own handling.
        QCoreApplication::processEvents();
    };

    // Folding an account is stored for the user and holds double clicks off for a second.
    form->ListsVT->collapse(form->ListsModel->indexOf(accountRow(5)));
    {
        // The folded state is read over another connection, which shows that it was written and
        // not just kept in the tree.
        auto other = CloneDBConnection(*db);
        TAccountList accounts(other.get(), itToDo);
        accounts.Load();
        ASSERT_NE(accounts.FindAccount(5), nullptr);
        EXPECT_TRUE(accounts.FindAccount(5)->Collapsed());
    }
    // The fold happens at 100000. At 100999 only 999 have passed and the click is ignored; at
    // 101000 it counts and starts a new second; 101500 is 500 after that and is ignored; 102500 is
    // 1500 after it and counts. Asked is the running total, not the number for one step.
    const struct
    {
        qint64 At;
        int Asked;
    } steps[] = {
        {100999, 0}, // within the second after the fold
        {101000, 1}, // a second later: a new list is asked for
        {101500, 1}, // within the second after that double click
        {102500, 2},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.At);
        now = step.At;
        doubleClick();
        // For an ignored click this is true at once, and the comparison below then catches a count
        // that went too high. The events processed in doubleClick have already given a wrong
        // request its chance to run.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return asked >= step.Asked; }));
        EXPECT_EQ(asked, step.Asked);
    }
}

TEST_F(ToDoListsCommandsFormTest, AnotherConnectionsChangeOfAListShowsInThePane)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open());
    auto other = CloneDBConnection(*db);
    TToDoListInfoList lists(other.get());
    // The list belongs to the object above it and is stored through the second connection, so the
    // form can learn of the new name only from the database's event. That arrives later, hence the
    // wait.
    TTreeInfo *list = storedList(lists, home);
    ASSERT_NE(list, nullptr);
    list->SetName(QStringLiteral("House"));
    list->Store(false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRows() == QStringList({"[1]", "House", "+"}); }));
    // The changed row keeps the focus, as the focused list is identified by its ID and not by its
    // name.
    EXPECT_EQ(form->FocusedListID(), home);
}

TEST_F(ToDoListsCommandsFormTest, PropertiesOpenOnTheFocusedListFromTheMenuAndADoubleClick)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 shop = makeList(QStringLiteral("Shop"));
    ASSERT_NO_FATAL_FAILURE(open());
    qint64 now = 100000;
    form->ListsClock = [&] { return now; };
    QList<qint64> edited;
    bool ok = false;
    // One hook serves both halves of the test: with ok false it only records which list was
    // offered, with ok true it also renames and stores it. Anything that is not a list counts as
    // Cancel.
    form->ListPropertiesHook = [&](TQRVLItem *Item) {
        auto *list = dynamic_cast<TTreeInfo *>(Item);
        if (!list)
            return false;
        edited << list->idTree();
        if (ok) {
            list->SetName(list->Name() + QStringLiteral(" (edited)"));
            list->Store(false);
        }
        return ok;
    };

    // An account row, or more than one row: no properties.
    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(1)));
    form->ListPMPopup();
    EXPECT_FALSE(form->ListEditMI->isEnabled());
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(home)));
    ASSERT_NO_FATAL_FAILURE(selectAlso(listNode(shop)));
    form->ListPMPopup();
    EXPECT_FALSE(form->ListEditMI->isEnabled());

    // Cancel leaves the list as it was.
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(shop)));
    form->ListPMPopup();
    ASSERT_TRUE(form->ListEditMI->isEnabled());
    form->ListEditMI->trigger();
    EXPECT_EQ(edited, QList<qint64>({shop}));
    EXPECT_EQ(storedLists(), QStringList({"1:Home", "1:Shop"}));

    // A double click on a list row opens its properties; OK shows the change at once.
    ok = true;
    QTest::mouseDClick(form->ListsVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                       form->ListsVT->visualRect(form->ListsModel->indexOf(listNode(home))).center());
    // The double click is handled after the tree's own mouse handling, so the second entry may
    // come only once events have run. The first entry is Shop from the menu.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return edited.size() == 2; }));
    EXPECT_EQ(edited.last(), home);
    EXPECT_EQ(storedLists(), QStringList({"1:Home (edited)", "1:Shop"}));
    EXPECT_EQ(paneRows(), QStringList({"[1]", "Home (edited)", "Shop", "+"}));
    EXPECT_EQ(form->FocusedListID(), home);
}

TEST_F(ToDoListsCommandsFormTest, ARightClickOpensTheAddRowsMenuOnTheAddRowAndTheRowsMenuElsewhere)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open());
    TTreeNode *addRow = form->ListsModel->root()->child(form->ListsModel->root()->childCount() - 1);
    // Positions are worked out once for all cases, which holds because opening a menu does not
    // change the rows. Empty space belongs with the list row: it opens the menu for rows.
    const struct
    {
        const char *Name;
        QPoint At;
        QMenu *Menu;
    } cases[] = {
        {"add row", form->ListsVT->visualRect(form->ListsModel->indexOf(addRow)).center(),
         form->AddNewListPM},
        {"list row", form->ListsVT->visualRect(form->ListsModel->indexOf(listNode(home))).center(),
         form->ListPM},
        {"empty space", QPoint(20, form->ListsVT->viewport()->height() - 5), form->ListPM},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The event carries both the position in the viewport, which decides the row, and the one
        // on the screen. It goes to the viewport because that is the widget under the mouse in an
        // item view.
        QContextMenuEvent event(QContextMenuEvent::Mouse, c.At, form->ListsVT->viewport()->mapToGlobal(c.At));
        QCoreApplication::sendEvent(form->ListsVT->viewport(), &event);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return c.Menu->isVisible(); }));
        EXPECT_FALSE((c.Menu == form->ListPM ? form->AddNewListPM : form->ListPM)->isVisible());
        // An open popup grabs the mouse and keyboard, so it is closed, and the closing awaited,
        // before the next case.
        c.Menu->hide();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !c.Menu->isVisible(); }));
    }
    EXPECT_EQ(form->ListPM->accessibleName(), LangText(3960));
    EXPECT_EQ(form->ListsVT->accessibleName(), LangText(3960));
}

TEST_F(ToDoListsCommandsFormTest, RowsShowTheirCountsWhichFollowChangesAndTheColourBarOfTheirList)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 garden = makeList(QStringLiteral("Garden"));
    storeToDo(home, QStringLiteral("water plants"));
    storeToDo(home, QStringLiteral("pay rent"));
    ASSERT_NO_FATAL_FAILURE(open());
    auto *delegate = dynamic_cast<TListsPaneDelegate *>(form->ListsVT->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const auto count = [&](TTreeNode *Node) { return delegate->CountText(form->ListsModel->indexOf(Node)); };
    // The account row shows the sum over its lists: 2 in Home and none in Garden. When dig is
    // added to Garden below, the sum becomes 3.
    EXPECT_EQ(count(accountRow(1)), QStringLiteral("2"));
    EXPECT_EQ(count(listNode(home)), QStringLiteral("2"));
    EXPECT_EQ(count(listNode(garden)), QString()); // none: nothing shown

    // A to-do added elsewhere: the counts are read again once it has been merged.
    auto other = CloneDBConnection(*db);
    {
        TToDoList list(other.get(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(QStringLiteral("dig"));
        toDo->SetidList(qint32(garden));
        toDo->Store(false);
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return count(listNode(garden)) == QStringLiteral("1"); }));
    EXPECT_EQ(count(accountRow(1)), QStringLiteral("3"));

    Settings::ToDos.ShowCount = false;
    // Texts already counted would still be in the cache, so it is emptied first. That it is still
    // empty after the next request shows that no count was read.
    delegate->ClearCounts();
    EXPECT_EQ(count(listNode(home)), QString());
    EXPECT_EQ(delegate->CachedCounts(), 0); // the database is not asked
    Settings::ToDos.ShowCount = true;

    // Only the coloured list shows a bar of its colour.
    const QColor red(Qt::red);
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(garden)));
    form->ListPMPopup();
    // Assigns the colour through the reference and then returns true, which stands for OK in the
    // dialog.
    form->ListChooseColorHook = [&](qint32 &Color) { return Color = qint32(FromQColor(red)), true; };
    emit form->ListColorMI->aboutToShow();
    form->SetListColor(form->ListColorMI->actions().last());
    ASSERT_NO_FATAL_FAILURE(focusRow(listNode(home)));
    // Searches the whole width of the row for one pixel of exactly this colour. That works for a
    // solid bar, where no smoothing mixes the colour with the background.
    const auto rowHasColour = [&](TTreeNode *Node) {
        const QImage image = form->ListsVT->viewport()->grab().toImage();
        const QRect row = form->ListsVT->visualRect(form->ListsModel->indexOf(Node));
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == red)
                    return true;
        return false;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowHasColour(listNode(garden)); }));
    EXPECT_FALSE(rowHasColour(listNode(home)));
    qrvltest::saveScreenshot(form->ListsVT, QStringLiteral("todos_lists_counts_and_colour"));

    // A drag over the pane shows where its rows would land: above, below or on a row.
    const QColor mark = form->ListsVT->palette().color(QPalette::Active, QPalette::Highlight);
    // Writes the row as text, one character for each pixel line from top to bottom, with # where
    // the highlight colour is found. A mark above gives a string that starts with #, one below a
    // string that ends with #, and a frame around the row does both.
    const auto markedLines = [&](TTreeNode *Node) {
        const QImage image = form->ListsVT->viewport()->grab().toImage();
        const QRect row = form->ListsVT->visualRect(form->ListsModel->indexOf(Node));
        const int x = image.width() - 3; // right of any text and count
        QString lines;
        for (int y = row.top(); y <= row.bottom(); ++y)
            lines += image.pixelColor(x, y) == mark ? u'#' : u'.';
        return lines;
    };
    // A selected row may be painted in the same highlight colour and would read as marked all
    // over. So the focus goes to another row and the selection is cleared before the unmarked
    // state is taken.
    ASSERT_NO_FATAL_FAILURE(focusRow(accountRow(1)));
    form->ListsVT->clearSelection();
    const QString idle = markedLines(listNode(garden));
    EXPECT_FALSE(idle.contains(u'#'));
    const struct
    {
        TDropMode Mode;
        bool Top, Bottom;
    } marks[] = {
        {TDropMode::Above, true, false}, {TDropMode::Below, false, true}, {TDropMode::OnNode, true, true}};
    for (const auto &m : marks) {
        SCOPED_TRACE(int(m.Mode));
        // The state is set directly in place of a real drag, so only the painting is tested here.
        form->ListsVT->setDropState(form->ListsModel->indexOf(listNode(garden)), m.Mode, false);
        const QString lines = markedLines(listNode(garden));
        EXPECT_EQ(lines.startsWith(u'#'), m.Top) << lines.toStdString();
        EXPECT_EQ(lines.endsWith(u'#'), m.Bottom) << lines.toStdString();
    }
    // An invalid index with Nowhere removes the mark, and the row must look exactly as it did
    // before the first one.
    form->ListsVT->setDropState({}, TDropMode::Nowhere, false);
    EXPECT_EQ(markedLines(listNode(garden)), idle);
}

TEST_F(ToDoListsCommandsFormTest, ThePaneInBothLooksShowsItsAddRowAsALinkAndReadableNames)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint64 home = makeList(QStringLiteral("Home"));
    makeList(QStringLiteral("Projects"), 5);
    storeToDo(home, QStringLiteral("water plants"));
    const struct
    {
        bool Dark;
        QColor Link;
        const char *Name;
    } looks[] = {{false, QColor(Qt::blue), "todos_lists_pane_light"},
                 {true, QColor(0x6C, 0xB4, 0xFF), "todos_lists_pane_dark"}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.Name);
        ApplyProgramLook(look.Dark);
        Settings::Options.Theme = look.Dark ? 1 : 0;
        // The old form goes, so that the next one is built entirely under the new look. The
        // database stays, and with it the lists made above. Nodes of the old form are gone too,
        // which is why the rows are looked up again in each round.
        form.reset();
        ASSERT_NO_FATAL_FAILURE(open());
        const QImage image = form->ListsVT->viewport()->grab().toImage();
        const QColor base = form->ListsVT->palette().color(QPalette::Base);
        // Counts the pixels of a row that pass the test. The limits are clipped to the image,
        // because asking for a pixel outside it would give no valid colour.
        const auto pixelsIn = [&](TTreeNode *Node, const std::function<bool(const QColor &)> &Test) {
            const QRect row = form->ListsVT->visualRect(form->ListsModel->indexOf(Node));
            int n = 0;
            for (int y = std::max(0, row.top()); y <= std::min(image.height() - 1, row.bottom()); ++y)
                for (int x = row.left(); x < std::min(image.width(), row.right()); ++x)
                    n += Test(image.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        TTreeNode *addRow = form->ListsModel->root()->child(form->ListsModel->root()->childCount() - 1);
        // Text is smoothed: its pixels carry the link's hue rather than its exact value.
        EXPECT_GT(pixelsIn(addRow,
                           [&](const QColor &C) {
                               // The saturation limit leaves out greys, whose hue says nothing.
                               // Pure blue has hue 240, so 226 to 254 pass; the dark look's link
                               // colour has about 210, so roughly 196 to 224 pass. The ranges do
                               // not overlap, so the link colour of one look cannot pass for the
                               // other.
                               return C.hsvSaturation() > 100 &&
                                      std::abs(C.hsvHue() - look.Link.hsvHue()) < 15;
                           }),
                  10);
        // Names stand out from the background: dark on light, light on dark.
        const auto contrasting = [&](const QColor &C) {
            // Lightness runs from 0 to 255. On a white background a pixel must be darker than 135
            // to count, which leaves out the faint edges of smoothed letters.
            return std::abs(C.lightness() - base.lightness()) > 120;
        };
        EXPECT_GT(pixelsIn(accountRow(5), contrasting), 10);
        EXPECT_GT(pixelsIn(listNode(home), contrasting), 10);
        qrvltest::saveScreenshot(form->ListsVT, QString::fromLatin1(look.Name));
    }
}

TEST_F(ToDoListsCommandsFormTest, ScreenshotOfThePaneAndItsMenu)
{
    ASSERT_NO_FATAL_FAILURE(secondAccount(5, QStringLiteral("Work")));
    const qint64 home = makeList(QStringLiteral("Home"));
    makeList(QStringLiteral("Garden"));
    makeList(QStringLiteral("Projects"), 5);
    const qint64 plants = storeToDo(home, QStringLiteral("water plants"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseRow(listNode(home)));
    // The screenshot of the whole window at the end should show the to-do as well, so its row is
    // awaited before anything is grabbed.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(form->ToDosVT, plants) != nullptr; }));
    // Prepares the entries for the focused row. Showing the menu is a separate step, done with
    // popup because it returns at once, where exec would block the test until the menu closes.
    form->ListPMPopup();
    form->ListPM->popup(form->ListsVT->viewport()->mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ListPM->isVisible(); }));
    const QImage menu = form->ListPM->grab().toImage();
    // Every entry has its text: the menu is taller than its separators alone.
    EXPECT_GT(menu.height(), 7 * form->ListPM->fontMetrics().height());
    qrvltest::saveScreenshot(form->ListPM, QStringLiteral("todos_lists_menu"));
    // Closed first, so the picture of the window is taken without the menu open.
    form->ListPM->hide();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_lists_pane"));
}

} // namespace
