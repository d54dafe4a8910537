// The to-do pane's commands on a real database with the real pane: the rows' menu on a to-do and a
// section row, delete with its questions, cut to the trash and paste back, paste under a date
// section, copies with fresh ids, the value submenus, copy to another list, Edit's limit, and
// events and notes made from the selected to-dos.

#include "tests/modules/todos/todos_pane_fixture.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/menu_builders.h"
#include "db/db_connection.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"
#include "items/core/undo_database.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_pane_commands.h"
#include "modules/todos/todo_clipboard.h"
#include "modules/todos/todos_services.h"
#include "tests/common/screenshot.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>

#include <cmath>

namespace {

// Drives a live to-do pane through its actions, menus and keys, then checks the result in the
// database, on the clipboard and in the logged questions. A test stores its lists and to-dos
// first, opens the pane with openFocused, picks rows with selectPaneRows and then runs a command.
// That order matters because the commands take their state from the selection and from the tree
// having the keyboard. Questions are answered from `answer` and logged in `asked`. The trash
// setting and the two service tables are shared by the whole process, so they are saved before a
// test and put back after it.
class ToDosPaneCommandsTest : public ToDosPaneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToDosPaneTest::SetUp());
        RegisterClipboardFormats();
        // The clipboard outlives a single test; data left by an earlier one could satisfy a
        // hasFormat check or switch Paste on.
        QApplication::clipboard()->clear();
        m_savedTrash = ItemModelSettings().TrashEnabled;
        // Cut is disabled while the trash is off, so the tests start from a known "on" state.
        ItemModelSettings().TrashEnabled = true;
        m_savedServices = MainWindowServices();
        m_savedToDoServices = ToDosServices();
    }
    // The services are put back before the base class tears down. This also drops the lambdas a
    // test installed there, which may hold references to its finished locals.
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = m_savedTrash;
        MainWindowServices() = m_savedServices;
        ToDosServices() = m_savedToDoServices;
        ToDosPaneTest::TearDown();
    }

    // The pane shown as the active window with the keyboard in its tree.
    void openFocused(qint64 List, int DateMode = ToDos::dmNone)
    {
        ASSERT_NO_FATAL_FAILURE(openPane(List));
        // The keys held come from the test, not from what earlier tests left pressed.
        pane->CommandModifiers = [] { return Qt::KeyboardModifiers(); };
        // dmNone leaves the view's own mode alone. Another mode is set and stored on the view
        // before UpdateData, and the check after it confirms that the update kept the mode.
        if (DateMode != ToDos::dmNone) {
            pane->View().SetDateMode(DateMode);
            pane->View().Store();
            pane->UpdateData();
            ASSERT_EQ(pane->View().DateMode(), DateMode);
        }
        // A widget gets the keyboard only inside the active window, so the window is activated
        // first. The focus can arrive through the event loop, hence the wait at the end.
        pane->activateWindow();
        QApplication::setActiveWindow(pane.get());
        pane->ToDosVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->commandTreeFocused(); }));
    }
    // Selects the rows of the ids, the first one focused.
    void selectPaneRows(const QList<qint64> &IDs)
    {
        QStringList ids;
        for (qint64 id : IDs)
            ids << QString::number(id);
        // The tree takes the keyboard before the rows are selected, because the commands count as
        // usable only while it has it.
        pane->ToDosVT->setFocus();
        SelectNodesByIDs(pane->ToDosVT, ids);
        ASSERT_NE(paneRow(IDs.first()), nullptr);
        // The flags hold neither Select nor Clear, so the current index moves to the first id
        // while the rows selected above stay selected.
        pane->ToDosVT->selectionModel()->setCurrentIndex(pane->ToDosModel->indexOf(paneRow(IDs.first())),
                                                         QItemSelectionModel::Current);
        // A row that was not found would let a command run on fewer to-dos than the test expects,
        // so the count is checked here.
        ASSERT_EQ(pane->ToDosVT->selectionModel()->selectedRows().size(), IDs.size());
        // The commands' states follow the selection once its events have run.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->Copy->isEnabled(); }));
    }
    // Unlike selectPaneRows, this replaces the whole selection. For a section row, which cannot be
    // selected, it leaves the section focused and nothing selected.
    void focusRow(TTreeNode *Row)
    {
        pane->ToDosVT->selectionModel()->setCurrentIndex(
            pane->ToDosModel->indexOf(Row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The point is in viewport coordinates, as the popup handler takes it; showing a menu on
    // screen needs mapToGlobal on top.
    QPoint rowPoint(const TTreeNode *Row) const
    {
        return pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(Row)).center();
    }
    // The first section row, the first date section of Day when Day is not 0.
    TTreeNode *sectionRow(int Day = 0) const
    {
        for (TTreeNode *node : pane->ToDosModel->allNodes())
            if (TToDosSubForm::RowKind(node) == ToDos::TPaneRowKind::Section &&
                (Day == 0 || pane->SectionDay(node) == Day))
                return node;
        return nullptr;
    }
    // The object names of the menu's visible entries, separated by blanks.
    static QString visibleEntries(const QMenu *Menu)
    {
        // Visibility here is the action's own flag, so it can be read while the menu is not on
        // screen. Disabled entries are listed too; the tests check isEnabled separately. Object
        // names keep the comparison independent of the language.
        QStringList names;
        for (const QAction *action : Menu->actions())
            if (!action->isSeparator() && action->isVisible())
                names << action->objectName();
        return names.join(u' ');
    }
    // Status 1: the to-do lies in the trash.
    int status(qint64 ID)
    {
        // A to-do outside the trash reads 0. The view returns trashed rows as well, otherwise the
        // 1 could not be read here.
        return db->ReadFieldAsInteger(QStringLiteral("select Status from ToDoEditView where idToDo=:P0"), ID);
    }
    // The condition is pasted into the statement as it stands. "1=1" counts the to-dos of every
    // list, those in the trash included, which is how the tests tell a restored to-do from an
    // added copy.
    int count(const QString &Where)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView where ") + Where);
    }
    // A column name cannot be bound as a parameter, so it is put into the text, while the id is
    // bound as P0.
    int field(const char *Column, qint64 ID)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select %1 from ToDoEditView where idToDo=:P0").arg(QLatin1String(Column)), ID);
    }
    // The id of the to-do of List titled Title that is not Except (and lies below Parent when
    // Parent is not -1); 0 when there is none.
    qint64 copyOf(qint64 List, const QString &Title, qint64 Except, qint64 Parent = -1)
    {
        // The first match wins, so Parent is needed once a title has several copies. The date
        // section test passes 0 to find the top-level copy while another copy lies below "Anchor".
        std::unique_ptr<TToDoList> list = reload(List);
        for (int i = 0; i < list->Count(); ++i) {
            TToDo *toDo = list->Get(i);
            if (toDo->Title() == Title && toDo->idItem() != Except &&
                (Parent == -1 || toDo->idParent() == Parent))
                return toDo->idItem();
        }
        return 0;
    }
    // Builds a line in the form `asked` uses: the message, a slash between blanks, then the title.
    // Both come from language ids, so the expectations hold whatever language is loaded.
    QString question(int Text, int Title) const
    {
        return LangText(Text) + QStringLiteral(" / ") + LangText(Title);
    }

    bool m_savedTrash = true;
    // Whole copies of the tables, since tests overwrite single members of the live ones.
    TMainWindowServices m_savedServices;
    TToDosServices m_savedToDoServices;
};

TEST_F(ToDosPaneCommandsTest, TheMenuShowsItsEntriesForAToDoRowAndForASectionRow)
{
    const qint64 home = makeList("Home");
    // Cutting off the time of day makes `today + 1` midnight of tomorrow, so the due days do not
    // depend on the hour the test runs.
    const TDateTime today = std::floor(NowDateTime());
    // After the title come the completion, -1 for none, the id of the parent, 0 for the top level,
    // and a callback that sets further fields.
    const qint64 rent = storeToDo(home, "Pay rent", -1, 0, [&](TToDo &T) { T.SetEndTime(today + 1); });
    const qint64 meeting = storeToDo(home, "Team review", -1, 0, [&](TToDo &T) {
        T.SetEndTime(today + 1);
        T.SetOrganizerEMail(QStringLiteral("boss@example.org"));
        T.SetOrganizerCancelled(true);
    });
    ASSERT_NO_FATAL_FAILURE(openFocused(home, ToDos::dmByDue));
    MainWindowServices().SelectRecord = [](int, qint64, const QString &) {};
    ToDosServices().PrintSelected = [] {};

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({rent}));
    pane->ToDoPMPopup(rowPoint(paneRow(rent)));
    // PopupNode is set for a section row; on a to-do row it stays null and the commands go by the
    // selection.
    EXPECT_EQ(pane->PopupNode(), nullptr);
    EXPECT_EQ(
        visibleEntries(pane->ToDoPM),
        QStringLiteral("Edit Add AddAsChild AddAsSibling DeleteMI GoToItemMI Cut Copy CopyLink Paste "
                       "ShowInSch ConvertToSMI AdjustDates SendMail Print PriorityMI CompletionMI CategoryMI "
                       "TagsMI MoveToListMI CopyToListMI HideCompl PropMI"));
    EXPECT_EQ(pane->DeleteMI->text(), LangText(1908));
    EXPECT_TRUE(pane->DeleteMI->isEnabled());
    EXPECT_TRUE(pane->GoToItemMI->isEnabled());
    EXPECT_TRUE(pane->Print->isEnabled());
    EXPECT_EQ(visibleEntries(pane->ConvertToSMI), QStringLiteral("SaveAsAppointment SaveNote"));
    // popup returns at once, unlike exec, so the test can wait for the menu, take its picture and
    // close it again.
    pane->ToDoPM->popup(pane->ToDosVT->viewport()->mapToGlobal(rowPoint(paneRow(rent))));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDoPM->isVisible(); }));
    qrvltest::saveScreenshot(pane->ToDoPM, QStringLiteral("todos_pane_rows_menu"));
    pane->ToDoPM->close();

    // A meeting its organizer cancelled is removed, not deleted; the refreshes keep the caption.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({meeting}));
    pane->ToDoPMPopup(rowPoint(paneRow(meeting)));
    EXPECT_EQ(pane->DeleteMI->text(), LangText(6195));
    // The caption is chosen when the menu is prepared. A later refresh of the command states must
    // not put the plain text back.
    pane->UpdateCommands();
    EXPECT_EQ(pane->DeleteMI->text(), LangText(6195));
    // With an ordinary to-do in the selection beside the cancelled meeting, the caption falls back
    // to the plain one.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({rent, meeting}));
    pane->ToDoPMPopup(rowPoint(paneRow(rent)));
    EXPECT_EQ(pane->DeleteMI->text(), LangText(1908));

    TTreeNode *section = sectionRow();
    ASSERT_NE(section, nullptr);
    // Compared with the to-do row's menu, the two folding entries are added, while ShowInSch, the
    // value submenus, both list submenus and PropMI are gone.
    focusRow(section);
    pane->ToDoPMPopup(rowPoint(section));
    EXPECT_EQ(pane->PopupNode(), section);
    // A section row is never selected: nothing to show the properties of.
    EXPECT_EQ(visibleEntries(pane->ToDoPM),
              QStringLiteral(
                  "GrCollapseMI GrExpandMI Edit Add AddAsChild AddAsSibling DeleteMI GoToItemMI Cut Copy "
                  "CopyLink Paste ConvertToSMI AdjustDates SendMail Print HideCompl"));
    // From a section row's menu Delete takes the section, whatever the selection.
    EXPECT_TRUE(pane->DeleteMI->isEnabled());
    // Folding from the menu.
    pane->GrCollapseMI->trigger();
    EXPECT_FALSE(pane->ToDosVT->isExpanded(pane->ToDosModel->indexOf(section)));
    pane->GrExpandMI->trigger();
    EXPECT_TRUE(pane->ToDosVT->isExpanded(pane->ToDosModel->indexOf(section)));
}

// DeleteMI has two targets: the section when the menu was opened on a section row, the selection
// otherwise. The test keeps a to-do selected in another section to show which target wins.
TEST_F(ToDosPaneCommandsTest, DeleteFromASectionRowsMenuAsksOnceAndTakesTheWholeSection)
{
    const qint64 home = makeList("Home");
    const TDateTime today = std::floor(NowDateTime());
    const qint64 rent = storeToDo(home, "Pay rent", -1, 0, [&](TToDo &T) { T.SetEndTime(today + 1); });
    const qint64 milk = storeToDo(home, "Buy milk", -1, 0, [&](TToDo &T) { T.SetEndTime(today + 1); });
    // 400 days ahead puts this to-do in a different section from the two due tomorrow's way, so it
    // must survive the deletion.
    const qint64 later = storeToDo(home, "Plan holiday", -1, 0, [&](TToDo &T) { T.SetEndTime(today + 400); });
    ASSERT_NO_FATAL_FAILURE(openFocused(home, ToDos::dmByDueDetailed));
    // Sections are found by the whole day number, so the date is cut to an int.
    TTreeNode *section = sectionRow(int(today));
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->childCount(), 2);

    // A selection elsewhere does not count: the section's rows are what goes.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({later}));
    // The point lies on the section, which makes it the target although "Plan holiday" stays
    // selected.
    pane->ToDoPMPopup(rowPoint(section));
    answer = IDNO;
    pane->DeleteMI->trigger();
    EXPECT_EQ(asked, QStringList({question(358, 82)}));
    EXPECT_EQ(status(rent), 0);

    asked.clear();
    answer = IDYES;
    // The menu is prepared anew and the section looked up again, so nothing depends on a row
    // pointer from before the first command.
    pane->ToDoPMPopup(rowPoint(sectionRow(int(today))));
    pane->DeleteMI->trigger();
    // Two to-dos go with one question: the log has a single entry, not one for each row.
    EXPECT_EQ(asked, QStringList({question(358, 82)}));
    EXPECT_EQ(status(rent), 1);
    EXPECT_EQ(status(milk), 1);
    EXPECT_EQ(status(later), 0);
    EXPECT_EQ(paneTitles(), QStringList({"Plan holiday"}));
}

// A selection can mix writable and read-only to-dos. The writable ones go after a question that
// mentions the rest, and a selection of nothing but read-only ones deletes nothing even when the
// answer is yes.
TEST_F(ToDosPaneCommandsTest, DeleteLeavesReadOnlyToDosAndAsksOrWarnsAboutThem)
{
    const auto readOnly = [](TToDo &ToDo) { ToDo.SetStatusReadOnly(true); };
    const qint64 home = makeList("Home");
    const qint64 gutters = storeToDo(home, "Clean the gutters");
    const qint64 locked = storeToDo(home, "Pay the rent", -1, 0, readOnly);
    const qint64 door = storeToDo(home, "Fix the door");
    const qint64 lease = storeToDo(home, "Renew the lease", -1, 0, readOnly);
    const qint64 keys = storeToDo(home, "Copy the keys");
    const qint64 spare = storeToDo(home, "Spare key", -1, keys);
    ASSERT_NO_FATAL_FAILURE(openFocused(home));

    // The cases run in order on one pane and build on each other: the declined first case leaves
    // "Clean the gutters" in place for the third one to delete.
    const struct
    {
        QList<qint64> Selected;
        int Answer;
        // The text depends on the selection: 245 for a mix with read-only to-dos, 215 with title
        // 81 when all are read-only, 1930 for a to-do that has a child.
        QStringList Asked;
        // Ids this case adds to the trash. A child goes with its parent: selecting `keys` alone
        // also takes `spare`.
        QList<qint64> Gone;
    } cases[] = {
        // Declined: nothing goes.
        {{gutters, locked}, IDNO, {question(245, 82)}, {}},
        {{locked, lease}, IDYES, {question(215, 81)}, {}},
        {{gutters, locked, door}, IDYES, {question(245, 82)}, {gutters, door}},
        {{keys}, IDYES, {question(1930, 82)}, {keys, spare}},
    };
    // Adds up over the cases, because what one case deleted is still in the trash when the next is
    // checked.
    QList<qint64> gone;
    for (const auto &c : cases) {
        asked.clear();
        answer = c.Answer;
        gone << c.Gone;
        ASSERT_NO_FATAL_FAILURE(selectPaneRows(c.Selected));
        pane->ToDoPMPopup(rowPoint(paneRow(c.Selected.first())));
        // This is the plain Delete action, which takes the selection, not the menu's DeleteMI.
        pane->Delete->trigger();
        EXPECT_EQ(asked, c.Asked) << c.Selected.first();
        // The to-dos outside the selection are checked too, so a deletion that reaches too far
        // fails here.
        for (qint64 id : {gutters, locked, door, lease, keys, spare})
            EXPECT_EQ(status(id), gone.contains(id) ? 1 : 0) << id;
    }
}

// A cut moves the branch through the trash, so the paste can take the same records out again and
// put them in the list now shown. Links to their ids therefore stay valid.
TEST_F(ToDosPaneCommandsTest, CutSendsToTheTrashAndThePasteInAnotherListBringsTheSameIdsBack)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 move = storeToDo(home, "Move house");
    const qint64 van = storeToDo(home, "Book the van", -1, move);
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    // Shift held must not make the cut a delete for good.
    pane->CommandModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
    // The states are refreshed with Shift reported as held, so whatever depends on the key is in
    // force when Cut runs.
    pane->UpdateCommands();
    ASSERT_TRUE(pane->Cut->isEnabled());
    pane->Cut->trigger();
    // The pane's own delete asked its question.
    EXPECT_EQ(asked, QStringList({question(1930, 82)}));
    EXPECT_EQ(status(move), 1);
    EXPECT_EQ(status(van), 1);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(ToDoClipboardFormat));

    // Changes the pane to the other list. The tree then gets the keyboard back and the states are
    // refreshed, since Paste depends on both.
    pane->ListMIClick(work);
    ASSERT_EQ(pane->CurrentListID(), work);
    pane->ToDosVT->setFocus();
    pane->UpdateCommands();
    ASSERT_TRUE(pane->Paste->isEnabled());
    pane->Paste->trigger();
    EXPECT_EQ(status(move), 0);
    EXPECT_EQ(status(van), 0);
    EXPECT_NE(storedToDo(work, move), nullptr);
    ASSERT_NE(storedToDo(work, van), nullptr);
    // The link to the parent survives the move: "Book the van" comes back below "Move house", not
    // as a second top-level row.
    EXPECT_EQ(stored->FindItem(van)->idParent(), move);
    // Still two to-dos over both lists, so the paste restored the trashed ones and added no
    // copies.
    EXPECT_EQ(count(QStringLiteral("1=1")), 2);
    // The rows can follow the stored change a little later, hence the wait. paneTitles indents a
    // child by two blanks.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return paneTitles() == QStringList({"Move house", "  Book the van"});
    }));
}

TEST_F(ToDosPaneCommandsTest, CutIsOffWithoutTheTrashAndDeletesNothing)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    pane->UpdateCommands();
    EXPECT_TRUE(pane->Cut->isEnabled());
    // Changing the setting does not reach the action by itself; the next UpdateCommands turns Cut
    // off.
    ItemModelSettings().TrashEnabled = false;
    pane->UpdateCommands();
    EXPECT_FALSE(pane->Cut->isEnabled());
    EXPECT_TRUE(pane->Delete->isEnabled());
    // Tried through the action and by calling its handler directly, so the handler too must
    // refuse, not just the disabled entry.
    pane->Cut->trigger();
    pane->CutMIClick();
    EXPECT_EQ(status(move), 0);
    EXPECT_TRUE(asked.isEmpty());
    // The platform may return no data object for an empty clipboard; that counts as "nothing was
    // cut" as well.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || !data->hasFormat(ToDoClipboardFormat));
}

// A copied branch gets new ids throughout, and the links inside it must point to the new ids, not
// to the originals.
TEST_F(ToDosPaneCommandsTest, ACopiedBranchPastesWithFreshIdsInItsShapeButNotInsideATransaction)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    const qint64 van = storeToDo(home, "Book the van", -1, move);
    const qint64 other = storeToDo(home, "Water plants");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    pane->Copy->trigger();
    // Other programs get the chosen to-do as text; the branch travels in the stream.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Move house")));
    EXPECT_FALSE(QApplication::clipboard()->text().contains(QStringLiteral("Book the van")));

    // A write of the program holds the connection's transaction: the paste waits for none.
    db->StartTransaction(1);
    // The handler is called directly, so its own check has to stop the paste, whatever state the
    // action is in.
    pane->PasteMIClick();
    db->RollbackTransaction(1);
    EXPECT_EQ(count(QStringLiteral("1=1")), 3);

    // Pasted below the focused to-do.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({other}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->Paste->isEnabled(); }));
    pane->Paste->trigger();
    // Three to-dos before, and a branch of two pasted: 3 + 2 = 5. The child comes along although
    // only its parent was selected.
    EXPECT_EQ(count(QStringLiteral("1=1")), 5);
    // Copy and original share a title in the same list, so the original's id is excluded from the
    // search.
    const qint64 moveCopy = copyOf(home, QStringLiteral("Move house"), move);
    ASSERT_NE(moveCopy, 0);
    EXPECT_EQ(storedToDo(home, moveCopy)->idParent(), other);
    const qint64 vanCopy = copyOf(home, QStringLiteral("Book the van"), van);
    ASSERT_NE(vanCopy, 0);
    // The copied child hangs below the copied parent; keeping the old parent id would have put it
    // under the original.
    EXPECT_EQ(storedToDo(home, vanCopy)->idParent(), moveCopy);
    // The originals stay as they were; the copies are selected.
    EXPECT_EQ(storedToDo(home, van)->idParent(), move);
    EXPECT_EQ(storedToDo(home, move)->idParent(), 0);
    // The focus moves to the pasted branch's top row once the pane has caught up, so this is
    // waited for.
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] { return pane->FocusedToDo() && pane->FocusedToDo()->idItem() == moveCopy; }));
}

// The paste moves a to-do to the section's day but keeps its time of day and its length. The
// target of the paste decides the parent: a to-do row takes the copy as a child, the section row
// puts it at the top level.
TEST_F(ToDosPaneCommandsTest, APasteUnderADateSectionInAStartDateModeStartsOnItsDay)
{
    const qint64 home = makeList("Home");
    const TDateTime today = std::floor(NowDateTime());
    const TDateTime sectionDay = today + 20;
    // Its start gives the view a section for day 20. It starts at noon (0.5), so a copy that
    // wrongly took over the anchor's time would be noticed.
    const qint64 anchor =
        storeToDo(home, "Anchor", -1, 0, [&](TToDo &T) { T.SetStartTime(sectionDay + 0.5); });
    // Starts at today + 2.25 and ends at today + 5.25, so it lasts 3 days. On day 20 that becomes
    // 20.25 to 23.25, with 0.25 being six in the morning.
    const qint64 pay = storeToDo(home, "Pay rent", -1, 0, [&](TToDo &T) {
        T.SetStartTime(today + 2 + 0.25);
        T.SetEndTime(today + 5 + 0.25);
    });
    ASSERT_NO_FATAL_FAILURE(openFocused(home, ToDos::dmByStartDetailed));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({pay}));
    pane->Copy->trigger();

    // A row under the section: below its to-do, on the section's day.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({anchor}));
    // TopLevelRow climbs from the to-do's row to the section above it, which is where the day is
    // read.
    ASSERT_EQ(pane->SectionDay(TToDosSubForm::TopLevelRow(paneRow(anchor))), int(sectionDay));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->Paste->isEnabled(); }));
    pane->Paste->trigger();
    const qint64 copy = copyOf(home, QStringLiteral("Pay rent"), pay);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(storedToDo(home, copy)->idParent(), anchor);
    TToDo *stored = storedToDo(home, copy);
    ASSERT_NE(stored, nullptr);
    // Dates are floating-point days; the tolerance of 1e-6 is less than a tenth of a second.
    EXPECT_NEAR(stored->StartTime(), sectionDay + 0.25, 1e-6);
    EXPECT_NEAR(stored->EndTime(), sectionDay + 3 + 0.25, 1e-6);

    // The section row itself: at the top level, on its day.
    TTreeNode *section = sectionRow(int(sectionDay));
    ASSERT_NE(section, nullptr);
    focusRow(section);
    // The clipboard still holds the first copy, so the same to-do can be pasted again without
    // copying it anew.
    pane->Paste->trigger();
    // Parent 0 picks the new top-level copy and passes over the one pasted below the anchor
    // before.
    const qint64 top = copyOf(home, QStringLiteral("Pay rent"), pay, 0);
    ASSERT_NE(top, 0);
    EXPECT_NEAR(storedToDo(home, top)->StartTime(), sectionDay + 0.25, 1e-6);
}

// The submenu offers fixed steps, while a to-do can hold values in between. A value between two
// steps ticks the lower one: 30 lies between 25 and 50 and ticks Compl25MI.
TEST_F(ToDosPaneCommandsTest, TheCompletionSubmenuChecksTheStepBelowAndSetsNone)
{
    const qint64 home = makeList("Home");
    const qint64 paint = storeToDo(home, "Paint the fence", 30);
    const qint64 mow = storeToDo(home, "Mow the lawn", 50);
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({paint, mow}));
    // The handler is called in place of opening the submenu; it sets the ticks and states from the
    // current selection.
    pane->CompletionMIPopup(pane->CompletionMI);
    QStringList checked;
    for (QAction *entry : pane->CompletionMI->actions()) {
        if (entry->isChecked())
            checked << entry->objectName();
        EXPECT_TRUE(entry->isEnabled()) << qPrintable(entry->objectName());
    }
    EXPECT_EQ(checked, QStringList({"Compl25MI"}));
    ASSERT_EQ(pane->CompletionMI->actions().size(), 6);
    EXPECT_EQ(pane->CompletionMI->actions().first()->text(), LangText(899));

    pane->CompletionMI->findChild<QAction *>(QStringLiteral("ComplNoneMI"))->trigger();
    // -1 stands for no completion at all and is stored for both rows, which differed before.
    EXPECT_EQ(field("Completion", paint), -1);
    EXPECT_EQ(field("Completion", mow), -1);
    pane->CompletionMI->findChild<QAction *>(QStringLiteral("Compl75MI"))->trigger();
    EXPECT_EQ(field("Completion", paint), 75);

    // Without the keyboard in the tree the entries are off.
    pane->SearchCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !pane->commandTreeFocused(); }));
    // The states are worked out when the submenu opens, so the handler has to run again after the
    // focus has moved to the search box.
    pane->CompletionMIPopup(pane->CompletionMI);
    EXPECT_FALSE(pane->CompletionMI->actions().first()->isEnabled());
}

// The same selection runs through every case and includes a read-only to-do. The commands must
// store the value for the two writable ones and pass over the third without giving up on the rest.
TEST_F(ToDosPaneCommandsTest, CategoryPriorityAndStatusAreStoredForTheWritableSelection)
{
    const qint64 home = makeList("Home");
    const qint32 urgent = storeCategory("Urgent", TColor(0x0000FF));
    const qint64 paint = storeToDo(home, "Paint the fence");
    const qint64 mow = storeToDo(home, "Mow the lawn");
    const qint64 locked = storeToDo(home, "Pay the rent", -1, 0, [](TToDo &T) { T.SetStatusReadOnly(true); });
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({paint, mow, locked}));

    // Reads the private or public state and hides the fixture's function of the same name, which
    // reads the trash column.
    const auto status = [&](qint64 ID) { return int(storedToDo(home, ID)->Status()); };
    // The order of the cases matters. The dialog case expects category 0 after "Urgent" was set,
    // and the toggle expects private after the case before it made the to-dos public; otherwise
    // they could pass without any change.
    const struct
    {
        const char *Value;
        std::function<void()> Run;
        std::function<int(qint64 ID)> Read;
        int Expected;
        int Untouched; // the read-only to-do keeps it
    } cases[] = {
        {"category", [&] { pane->CategoryMIClick(urgent); }, [&](qint64 ID) { return field("Category", ID); },
         urgent, 0},
        {"category from the dialog",
         [&] {
             // Takes the place of the dialog: 0 means no category, and returning true accepts the
             // choice.
             pane->CategoriesDialogHook = [](qint32 &Chosen) {
                 Chosen = 0;
                 return true;
             };
             pane->EditCategorTBXMIClick();
         },
         [&](qint64 ID) { return field("Category", ID); }, 0, 0},
        {"priority",
         [&] {
             // The entries have to be prepared before the first one is taken from the submenu.
             pane->PriorityMIPopup(pane->PriorityMI);
             // The first entry is the highest priority.
             pane->PriorityMI->actions().first()->trigger();
         },
         [&](qint64 ID) { return field("Priority", ID); }, 3, 0},
        {"private", [&] { pane->StatusMIClick(isPrivate); }, status, isPrivate, isPublic},
        {"public", [&] { pane->StatusMIClick(isPublic); }, status, isPublic, isPublic},
        {"private toggle", [&] { pane->AccessToggle->trigger(); }, status, isPrivate, isPublic},
    };
    for (const auto &c : cases) {
        c.Run();
        EXPECT_EQ(c.Read(paint), c.Expected) << c.Value;
        EXPECT_EQ(c.Read(mow), c.Expected) << c.Value;
        EXPECT_EQ(c.Read(locked), c.Untouched) << c.Value;
    }
    // The private toggle turns a private focused to-do public again.
    pane.reset();
    // A newly created pane has no state left from the cases above, so the tick of the toggle must
    // come from what was stored.
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({paint}));
    EXPECT_TRUE(pane->AccessToggle->isChecked());
    pane->AccessToggle->trigger();
    EXPECT_EQ(status(paint), isPublic);
    // The toggle works on the selection, so this to-do, private since the cases above, stays
    // private.
    EXPECT_EQ(status(mow), isPrivate);
}

// Copies to another list do not keep the tree: a selected child becomes a top-level to-do even
// when its parent is copied with it. Children that are not selected stay behind, and so do
// read-only to-dos.
TEST_F(ToDosPaneCommandsTest, CopyToListMakesTopLevelCopiesOfTheWritableToDosAndShowsThatList)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 move = storeToDo(home, "Move house");
    storeToDo(home, "Book the van", -1, move);
    const qint64 keys = storeToDo(home, "Hand over the keys", -1, move);
    const qint64 locked = storeToDo(home, "Pay the rent", -1, 0, [](TToDo &T) { T.SetStatusReadOnly(true); });
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move, keys, locked}));

    // Fills the submenu with the lists. The entry is found by its tag, which holds the list's id,
    // not by its text.
    pane->ListsMIPopup(pane->CopyToListMI);
    QAction *workEntry = nullptr;
    for (QAction *entry : pane->CopyToListMI->actions())
        if (MenuItemTag(entry) == work)
            workEntry = entry;
    ASSERT_NE(workEntry, nullptr);
    // The last entry is the one for a new list.
    EXPECT_EQ(pane->CopyToListMI->actions().constLast()->text(), LangText(1940));
    workEntry->trigger();

    EXPECT_EQ(pane->CurrentListID(), work);
    std::unique_ptr<TToDoList> copies = reload(work);
    QStringList titles;
    for (int i = 0; i < copies->Count(); ++i) {
        titles << copies->Get(i)->Title();
        EXPECT_EQ(copies->Get(i)->idParent(), 0);
        // The copies carry ids of their own, unlike the to-dos moved by MoveToListMI.
        EXPECT_NE(copies->Get(i)->idItem(), move);
    }
    // Sorted because the order of the copies is not part of this test.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Hand over the keys", "Move house"}));
    // The source list still has its four to-dos, as nothing was moved.
    EXPECT_EQ(reload(home)->Count(), 4);
}

// A move keeps the record and its id and changes only the list it belongs to. Moving to a new list
// first runs the list's dialog, and nothing may change when that is cancelled.
TEST_F(ToDosPaneCommandsTest, MoveToListKeepsTheIdsAndACancelledNewListChangesNothing)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 move = storeToDo(home, "Move house");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    int dialogs = 0;
    // Takes the place of the list's properties dialog; false means cancelled.
    pane->ListPropertiesHook = [&](TQRVLItem *) {
        ++dialogs;
        return false;
    };
    // -1940 is passed where a list's id would be and asks for a new list.
    pane->MoveListMIClick(pane->MoveToListMI, -1940);
    EXPECT_EQ(dialogs, 1);
    EXPECT_NE(storedToDo(home, move), nullptr);
    // The cancelled list must not remain as an empty third one.
    EXPECT_EQ(pane->Lists().Count(), 2);

    pane->MoveListMIClick(pane->MoveToListMI, work);
    EXPECT_NE(storedToDo(work, move), nullptr);
    EXPECT_EQ(pane->CurrentListID(), work);

    // A new list stored by its dialog takes the to-do, and the pane shows it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneRow(move) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    pane->ListPropertiesHook = [&](TQRVLItem *List) {
        ++dialogs;
        // The hook has to do the dialog's work itself: name the list and store it before returning
        // true, so that it has an id for the to-do to move to.
        static_cast<TTreeInfo *>(List)->SetName(QStringLiteral("Holiday"));
        List->Store(false);
        return true;
    };
    pane->MoveListMIClick(pane->MoveToListMI, -1940);
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(pane->Lists().Count(), 3);
    // The pane now shows the list it has just made, which is how the test learns its id.
    const qint64 holiday = pane->CurrentListID();
    EXPECT_NE(holiday, work);
    EXPECT_NE(holiday, home);
    EXPECT_NE(storedToDo(holiday, move), nullptr);
}

// The limit is tested on both sides: 16 selected rows turn Edit off, 15 leave it on and open 15
// editors.
TEST_F(ToDosPaneCommandsTest, EditOpensOneEditorPerToDoAndIsOffFromSixteenRows)
{
    const qint64 home = makeList("Home");
    QList<qint64> ids;
    for (int i = 0; i < 16; ++i)
        ids << storeToDo(home, QStringLiteral("To-do %1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    QList<qint64> edited;
    // Records the ids in place of opening editors, so the calls can be counted.
    MainWindowServices().EditItem = [&](qint64 ID, int, bool, const QString &, TUndoStack *) {
        edited << ID;
    };

    ASSERT_NO_FATAL_FAILURE(selectPaneRows(ids));
    pane->UpdateCommands();
    EXPECT_FALSE(pane->Edit->isEnabled());
    pane->Edit->trigger();
    EXPECT_TRUE(edited.isEmpty());

    ASSERT_NO_FATAL_FAILURE(selectPaneRows(ids.mid(0, 15)));
    pane->UpdateCommands();
    EXPECT_TRUE(pane->Edit->isEnabled());
    pane->Edit->trigger();
    EXPECT_EQ(edited.size(), 15);
}

// With several rows selected no editor opens; the items are made silently and one message gives
// their number. A single row is handed on with Silent false and without a message.
TEST_F(ToDosPaneCommandsTest, EventsAndNotesAreMadeSilentlyForSeveralRowsAndCounted)
{
    const qint64 home = makeList("Home");
    // The title contains an ampersand and angle brackets to check that it is escaped inside the
    // link.
    const qint64 a = storeToDo(home, "Tea & <cake>");
    const qint64 b = storeToDo(home, "Call mum");
    const qint64 c = storeToDo(home, "Book a table");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));

    struct TMade
    {
        QString Title;
        qint64 ID;
        bool Silent;
    };
    QList<TMade> events;
    pane->CreateEventHook = [&](const QString &Title, TToDo &ToDo, bool Silent) {
        events.append({Title, ToDo.idItem(), Silent});
    };
    QList<TMade> notes;
    ToDosServices().CreateNoteFromItem = [&](TDB &, const QString &Title, const QString &, TAttachmentList *,
                                             TQRVLItem *Source, bool Silent) {
        notes.append({Title, Source->idItem(), Silent});
    };
    // The message expected after either command: a first line, then a second one with the count
    // for three items.
    const QString countMessage =
        LangText(1972) + u'\n' + LangText(1973) + u' ' + ItemCountText(3, 4) + " / " + LangText(83);

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({a, b, c}));
    for (QAction *command : {pane->SaveAsAppointment, pane->SaveNote}) {
        // The log is cleared for each command, so each must show the message exactly once.
        asked.clear();
        pane->UpdateCommands();
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->objectName());
        command->trigger();
        EXPECT_EQ(asked, QStringList({countMessage})) << qPrintable(command->objectName());
    }
    // In the rows' order.
    QList<qint64> rows;
    for (const TTreeNode *node : pane->ToDosModel->allNodes())
        if (const TToDo *toDo = TToDosSubForm::NodeToDo(node))
            rows << toDo->idItem();
    for (const QList<TMade> *made : {&events, &notes}) {
        ASSERT_EQ(made->size(), 3);
        QList<qint64> order;
        for (const TMade &each : *made) {
            EXPECT_TRUE(each.Silent);
            order << each.ID;
            // The title links to the to-do; its text adds no markup.
            EXPECT_TRUE(each.Title.startsWith(QStringLiteral("<a href=\"qrvl:"))) << qPrintable(each.Title);
            if (each.ID == a) {
                EXPECT_TRUE(each.Title.endsWith(QStringLiteral("&lt;cake&gt;</a>")))
                    << qPrintable(each.Title);
                EXPECT_FALSE(each.Title.contains(QStringLiteral("<cake>"))) << qPrintable(each.Title);
            }
        }
        EXPECT_EQ(order, rows);
    }

    // One row: its editor opens, nothing is counted.
    events.clear();
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({b}));
    pane->SaveAsAppointment->trigger();
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(events.first().Silent);
    EXPECT_TRUE(asked.isEmpty());
}

// Real key events are sent to the widgets here, so the shortcuts themselves are tested and not
// just the actions behind them.
TEST_F(ToDosPaneCommandsTest, TheKeysCopyPasteAndDeleteWhileTheTreeHasTheFocus)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    const qint64 other = storeToDo(home, "Water plants");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    QTest::keyClick(pane->ToDosVT, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(ToDoClipboardFormat));

    // The paste's state follows the clipboard before the key is matched.
    QTest::keyClick(pane->ToDosVT, Qt::Key_V, Qt::ControlModifier);
    // "Move house" is still the focused row, so its copy lands below itself; that is why the
    // parent passed is its own id.
    EXPECT_NE(copyOf(home, QStringLiteral("Move house"), move, move), 0);

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({other}));
    answer = IDYES;
    QTest::keyClick(pane->ToDosVT, Qt::Key_Delete);
    // A single to-do without children gets question 1911, while one with a child gets 1930.
    EXPECT_EQ(asked, QStringList({question(1911, 82)}));
    EXPECT_EQ(status(other), 1);
    EXPECT_EQ(status(move), 0);

    // Keys typed into the search box stay its own.
    pane->SearchMIClick();
    ASSERT_TRUE(pane->SearchPan->isVisible());
    pane->SearchCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->SearchCB->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    // Selecting rows moved the keyboard into the tree, so the search box needs it again. The row
    // stays selected, which gives a misdirected Delete something to hit.
    pane->SearchCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->SearchCB->hasFocus(); }));
    asked.clear();
    QTest::keyClick(pane->SearchCB, Qt::Key_Delete);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(status(move), 0);
}

// The branch of two went to the trash with one command, so a single Undo has to bring back both.
TEST_F(ToDosPaneCommandsTest, ACutIsOneUndoOnTheAttachedStack)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    const qint64 van = storeToDo(home, "Book the van", -1, move);
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    TItemUndoStack stack(db.get());
    pane->AttachUndoStack(&stack);
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    pane->Cut->trigger();
    ASSERT_EQ(status(move), 1);
    ASSERT_TRUE(stack.CanUndo());
    stack.Undo();
    EXPECT_EQ(status(move), 0);
    EXPECT_EQ(status(van), 0);
    // The pane belongs to the fixture and outlives the local stack, so it must let go of the stack
    // before that is destroyed.
    pane->AttachUndoStack(nullptr);
}

// A tag is ticked only when the whole selection has it. Clicking an unticked tag gives it to every
// selected to-do, and clicking a ticked one takes it from every one.
TEST_F(ToDosPaneCommandsTest, TheTagsSubmenuTagsAndUntagsTheSelection)
{
    const qint64 home = makeList("Home");
    const qint64 paint = storeToDo(home, "Paint the fence", -1, 0, [](TToDo &T) { T.SetTags("garden"); });
    const qint64 mow = storeToDo(home, "Mow the lawn");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({paint, mow}));
    const auto tags = [&](qint64 ID) { return storedToDo(home, ID)->Tags(); };
    const QStringList knownBefore = TagTables().KnownTags;
    // The known tags are shared beyond this test. The guard puts them back even when a failed
    // ASSERT leaves the function early.
    const auto restore = qScopeGuard([&] { TagTables().KnownTags = knownBefore; });
    TagTables().KnownTags = {QStringLiteral("garden"), QStringLiteral("urgent")};

    pane->TagsAddHook = [](QString &Tag) {
        Tag = QStringLiteral(" urgent ");
        return true;
    };
    pane->TagsMIPopup();
    ASSERT_TRUE(pane->TagsAddMI->isEnabled());
    // Without a chooser its entry stays in the menu, off.
    EXPECT_FALSE(pane->TagsEditMI->isEnabled());
    pane->TagsAddMI->trigger();
    EXPECT_TRUE(tags(paint).contains(QStringLiteral("urgent")));
    EXPECT_TRUE(tags(mow).contains(QStringLiteral("urgent")));

    // A tag only one of them carries is unchecked: a click gives it to both.
    pane->TagsMIPopup();
    // The entry is looked up after each popup and not kept from before, because the popup may make
    // the entries anew.
    QAction *garden = nullptr;
    for (QAction *entry : pane->TagsMI->actions())
        if (entry->text() == QStringLiteral("garden"))
            garden = entry;
    ASSERT_NE(garden, nullptr);
    EXPECT_FALSE(garden->isChecked());
    garden->trigger();
    EXPECT_TRUE(tags(mow).contains(QStringLiteral("garden")));
    pane->TagsMIPopup();
    for (QAction *entry : pane->TagsMI->actions())
        if (entry->text() == QStringLiteral("garden"))
            garden = entry;
    EXPECT_TRUE(garden->isChecked());
    // Now both to-dos carry the tag, so the same click takes it away from both.
    garden->trigger();
    EXPECT_FALSE(tags(paint).contains(QStringLiteral("garden")));
    EXPECT_FALSE(tags(mow).contains(QStringLiteral("garden")));

    pane->TagsChooseHook = [](const QPoint &, QStringList &Tags) {
        Tags = QStringList({"home", "weekend"});
        return true;
    };
    pane->TagsEditMIClick();
    // The chosen tags replace the old ones, "urgent" included, and are stored as one text joined
    // by a comma and a blank.
    EXPECT_EQ(tags(paint), QStringLiteral("home, weekend"));
    EXPECT_EQ(tags(mow), QStringLiteral("home, weekend"));
    pane->TagsRemoveAllMI->trigger();
    EXPECT_TRUE(tags(paint).isEmpty());
    EXPECT_TRUE(tags(mow).isEmpty());
}

// Checks commands that change one flag, hand the to-do to a service or hook, or change the view.
// The services are replaced by recorders, so the test sees which to-do was handed over.
TEST_F(ToDosPaneCommandsTest, TheSmallerCommandsActOnTheFocusedToDoOrHandItOn)
{
    const qint64 home = makeList("Home");
    const TDateTime today = std::floor(NowDateTime());
    const qint64 rent = storeToDo(home, "Pay rent", -1, 0, [&](TToDo &T) { T.SetEndTime(today + 3); });
    const qint64 done = storeToDo(home, "Buy milk", 100);
    const qint64 idea = storeToDo(home, "Some day");
    ASSERT_NO_FATAL_FAILURE(openFocused(home));

    QList<QPair<int, qint64>> selected;
    MainWindowServices().SelectRecord = [&](int Module, qint64 ID, const QString &) {
        selected.append({Module, ID});
    };
    TQRVLItem *shown = nullptr;
    pane->ItemPropertiesHook = [&](TQRVLItem *Item) { shown = Item; };
    QString moved;
    // Gets the ids as text; returning false reports that no dates were changed.
    ToDosServices().MoveItemsDates = [&](TBaseTaskList *, const QString &IDs, QWidget *) {
        moved = IDs;
        return false;
    };

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({rent}));
    pane->UpdateCommands();
    ASSERT_TRUE(pane->ShowInSch->isVisible());
    ASSERT_TRUE(pane->ShowInSch->isEnabled());
    // The starting value is read, not assumed, so the check is that the flag flips.
    const bool shownInSchedule = pane->ShowInSch->isChecked();
    pane->ShowInSch->trigger();
    EXPECT_EQ(storedToDo(home, rent)->ShowInSchedule(), !shownInSchedule);

    ASSERT_TRUE(pane->ReadOnly->isVisible());
    EXPECT_FALSE(pane->ReadOnly->isChecked());
    // The to-do stays read-only for the steps that follow. Going to it, its properties and
    // AdjustDates are still expected to work.
    pane->ReadOnly->trigger();
    EXPECT_TRUE(storedToDo(home, rent)->StatusReadOnly());

    pane->GoToItemMI->trigger();
    // The extra parentheses keep the commas of the type and the braces from being read as separate
    // macro arguments.
    EXPECT_EQ(selected, (QList<QPair<int, qint64>>{{2, rent}}));
    pane->PropMI->trigger();
    // A hook that was never called leaves the pointer null; this turns it into a failed comparison
    // instead of a crash.
    EXPECT_EQ(shown ? shown->idItem() : 0, rent);
    ASSERT_TRUE(pane->AdjustDates->isEnabled());
    pane->AdjustDates->trigger();
    EXPECT_EQ(moved, QString::number(rent));

    // A to-do without dates never shows in the schedule.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({idea}));
    pane->UpdateCommands();
    EXPECT_FALSE(pane->ShowInSch->isEnabled());

    // Hiding completed to-dos is the view's and is kept.
    ASSERT_NE(paneRow(done), nullptr);
    EXPECT_FALSE(pane->HideCompl->isChecked());
    pane->HideCompl->trigger();
    EXPECT_TRUE(pane->View().HideCompleted());
    // Checked without a wait, so the row must be gone by the time the command returns.
    EXPECT_EQ(paneRow(done), nullptr);
    EXPECT_NE(paneRow(idea), nullptr);
    pane->UpdateCommands();
    EXPECT_TRUE(pane->HideCompl->isChecked());
    // A second trigger brings the completed to-do back, so it was hidden and not removed.
    pane->HideCompl->trigger();
    EXPECT_NE(paneRow(done), nullptr);
}

} // namespace
