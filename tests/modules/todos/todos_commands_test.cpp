// The to-do window's commands on a real database: the questions a delete asks and what it
// removes (read-only to-dos stay, a whole section from the rows' menu, Shift for good, otherwise
// the trash), undo bringing a deleted to-do back, moving rows in a sorted view, indenting, and a
// sub-to-do typed into the real editor. A screenshot of the rows' menu.

// The fixture reads the window's timers.
#include <QTimer>

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/modules/calendar/editor/editor_test_windows.h"
#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "app/core/language.h"
#include "items/core/item_services.h"
#include "items/views/view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/editor/todo_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Runs the to-do window's commands through their actions, key presses and menus, then checks the
// outcome in the database, in the rows and in the recorded questions. A test stores its to-dos
// first, opens the window on the list, sets the selection and only then gives the command, because
// command states and menu entries follow the selection. The helpers read results back: some from
// the database, so that a row vanishing from the view is not mistaken for a delete, others from
// the tree's nodes. The window, the database, the recorded questions and the answer to give are
// shared through the base fixture, so tests clear the questions before a step whose own question
// they check. Tests that need a real editor install its services before the command, and the
// tear-down takes them away again.
class ToDosCommandsTest : public ToDosWindowTest
{
protected:
    void TearDown() override
    {
        // The editors go first, while the database and the services they were opened with still
        // exist. The services are emptied next because their callbacks capture this fixture or a
        // test's locals and must not be left for the next test.
        todoeditortest::FreeToDoEditors();
        MainWindowServices() = {};
        ToDosWindowTest::TearDown();
    }

    // The editors' registry; it outlives the editors the test leaves open.
    QMap<qint64, QPointer<QWidget>> windows;

    // The name must be one the window knows: an unknown one is reported as a failure, but the null
    // pointer is still returned and callers use it directly.
    QAction *command(const char *Name) const
    {
        QAction *action = form->CommandAction(Name);
        EXPECT_NE(action, nullptr) << Name;
        return action;
    }
    // The command as the user gives it: its state brought up to date first, as the window's
    // timer does after each change of focus and selection; a disabled command does nothing.
    void run(const char *Name)
    {
        form->UpdateCommands();
        command(Name)->trigger();
    }
    // Whether the to-do lies in the trash, and whether it is live.
    bool trashed(qint64 ID)
    {
        // A list of its own is loaded from the database for this one id, so the answer does not
        // depend on what the window holds in memory.
        TToDoList list(db.get(), true);
        list.Load(QString::number(ID));
        return list.Count() == 1;
    }
    // Not the opposite of trashed: a to-do deleted for good is neither live nor in the trash, and
    // the tests tell the two kinds of delete apart by asking both.
    bool live(qint64 List, qint64 ID) { return storedToDo(List, ID) != nullptr; }
    // The to-do ids of the tree's top-level rows, in order.
    QList<qint64> topLevelIDs() const
    {
        // Rows without a to-do, such as the quick-add row, are left out, and children are not
        // visited. In a view grouped by date the to-dos lie below section rows, so this is meant
        // for the ungrouped view.
        QList<qint64> ids;
        const TTreeNode *root = form->ToDosModel->root();
        for (int r = 0; r < root->childCount(); ++r)
            if (const TToDo *toDo = TToDosForm::NodeToDo(root->child(r)))
                ids << toDo->idItem();
        return ids;
    }
    // The ids in the order the tree shows them.
    QList<qint64> inTreeOrder(QList<qint64> IDs) const
    {
        // The position in the tree's comma-separated id text is the sort key: with "7,3,9" shown,
        // {9, 7} becomes {7, 9}. An id that is not shown has position -1 and would sort to the
        // front.
        const QStringList shown = AllNodeIDsText(form->ToDosVT).split(u',');
        std::sort(IDs.begin(), IDs.end(), [&](qint64 A, qint64 B) {
            return shown.indexOf(QString::number(A)) < shown.indexOf(QString::number(B));
        });
        return IDs;
    }
    // The list opened on the board.
    void openBoard(qint64 List)
    {
        ASSERT_NO_FATAL_FAILURE(open(List));
        QAction *board = nullptr;
        // The view modes are told apart by the number in the action's data, so the board's action
        // is found without relying on its caption.
        for (QAction *action : form->actions())
            if (action->isCheckable() && action->data().toInt() == ToDos::tvmKanban)
                board = action;
        ASSERT_NE(board, nullptr);
        board->trigger();
        // Switching the view can leave a reload pending; waiting until the dirty flag is down as
        // well keeps a late reload from replacing cards a test has already selected.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->BoardShown() && !ToDosDirty; }));
        // Whatever was recorded while opening is dropped, so a test counts only its own questions.
        asked.clear();
    }
    // The to-do the real editor stores, its title typed in and confirmed there; null when none.
    TToDo *typeIntoEditor(qint64 List, const QString &Title)
    {
        // The editor need not be open yet when the command returns, hence the wait. With no editor
        // the helper stops here, since taking the last of an empty list would crash.
        const bool shown = qrvltest::waitUntil([] { return !todoeditortest::OpenToDoEditors().isEmpty(); });
        EXPECT_TRUE(shown) << Title.toStdString();
        if (!shown)
            return nullptr;
        TToDoDialog *editor = todoeditortest::OpenToDoEditors().last();
        // The title is escaped because the field is loaded with tag text: a "<" or "&" in it
        // should stay a plain character.
        editor->TitleEd->LoadTagText(Title.toHtmlEscaped());
        // The text was set by code and not typed, so the dialog is told of the change explicitly
        // before OK is clicked.
        editor->ToDoChange();
        editor->OKBtn->click();
        TToDo *found = nullptr;
        // Each round loads the list afresh until the title turns up. The result points into the
        // list kept in stored, so it must be used before stored is loaded again. Titles have to be
        // unique in the list: with two alike, the last one is returned.
        qrvltest::waitUntil([&] {
            stored = reload(List);
            for (int i = 0; i < stored->Count(); ++i)
                if (stored->Get(i)->Title() == Title)
                    found = stored->Get(i);
            return found != nullptr;
        });
        return found;
    }
    // Must run before a command that opens an editor, as the editor gets its database through this
    // service. The callback captures the fixture, which is why the tear-down empties the services.
    void useEditors()
    {
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        editortest::InstallItemWindowRegistry(windows);
    }
    // Where a menu opened on the row would be asked for, in the tree's viewport.
    QPoint rowPoint(TTreeNode *Node) const
    {
        // The row has to be in view: under a collapsed parent it has no rectangle, and the point
        // would not lie on it.
        return form->ToDosVT->visualRect(form->ToDosModel->indexOf(Node)).center();
    }
};

TEST_F(ToDosCommandsTest, DeleteAsksWithOrWithoutSubToDosAndNoKeepsThem)
{
    // The question depends on whether the selected to-do has sub-to-dos, the outcome on the answer
    // alone, so both questions are paired with both answers.
    const struct
    {
        const char *Case;
        bool WithChild;
        int Answer;
        const char *Question;
        bool Gone;
    } cases[] = {
        {"plain, yes", false, IDYES, "1911", true},
        {"with a sub-to-do, yes", true, IDYES, "1930", true},
        {"plain, no", false, IDNO, "1911", false},
        {"with a sub-to-do, no", true, IDNO, "1930", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const qint64 list = makeList(QString::fromLatin1(c.Case));
        const qint64 parent = storeToDo(list, "Paint the fence");
        // Id 0 stands for "no child in this case" and makes the later check skip it.
        const qint64 child = c.WithChild ? storeToDo(list, "Buy paint", -1, parent) : 0;
        const qint64 other = storeToDo(list, "Water the plants");
        ASSERT_NO_FATAL_FAILURE(open(list));
        ASSERT_NO_FATAL_FAILURE(selectRows({parent}));
        asked.clear();
        answer = c.Answer;
        // A shortcut reaches only an enabled action, so the states are refreshed for the new
        // selection before the key is pressed.
        form->UpdateCommands();
        ASSERT_TRUE(command("Delete")->isEnabled());
        // The key, as the user presses it in the tree.
        QTest::keyClick(form->ToDosVT, Qt::Key_Delete);
        ASSERT_EQ(asked.size(), 1);
        const int text = QString::fromLatin1(c.Question).toInt();
        // A question is recorded as its text and a second text joined by " / ". Comparing the
        // whole string checks both.
        EXPECT_EQ(asked.first(), LangText(text) + QStringLiteral(" / ") + LangText(82));
        EXPECT_EQ(live(list, parent), !c.Gone);
        if (child != 0)
            EXPECT_EQ(live(list, child), !c.Gone);
        EXPECT_TRUE(live(list, other));
        if (c.Gone) {
            // The rows went at once, the nearest one left took the focus.
            EXPECT_EQ(rowOf(parent), nullptr);
            // The other to-do is the only one left in this list, so the focus has a single place
            // to go.
            EXPECT_EQ(form->FocusedToDo(), form->ToDos().FindItem(other));
        }
        // The window is closed before the next case opens its own list, so no selection or focus
        // carries over.
        form.reset();
    }
}

TEST_F(ToDosCommandsTest, ReadOnlyToDosStayAndAreNamedInTheQuestion)
{
    const auto readOnly = [](TToDo &ToDo) { ToDo.SetStatusReadOnly(true); };
    // Two writable and two read-only to-dos: the first delete mixes both kinds, the second is left
    // with read-only ones only.
    const qint64 list = makeList("Home");
    const qint64 first = storeToDo(list, "Clean the gutters");
    const qint64 locked = storeToDo(list, "Pay the rent", -1, 0, readOnly);
    const qint64 third = storeToDo(list, "Fix the door");
    const qint64 lockedToo = storeToDo(list, "Renew the lease", -1, 0, readOnly);
    ASSERT_NO_FATAL_FAILURE(open(list));

    // One read-only among three: only the writable ones go.
    ASSERT_NO_FATAL_FAILURE(selectRows(inTreeOrder({first, locked, third})));
    run("Delete");
    // One question covers the mixed selection; the usual one about several to-dos must not follow
    // it.
    ASSERT_EQ(asked, QStringList({LangText(245) + QStringLiteral(" / ") + LangText(82)}));
    EXPECT_FALSE(live(list, first));
    EXPECT_FALSE(live(list, third));
    EXPECT_TRUE(live(list, locked));
    EXPECT_TRUE(live(list, lockedToo));

    // Only read-only ones: a warning, and nothing goes.
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(selectRows(inTreeOrder({locked, lockedToo})));
    form->ToDoPMPopup(form->ToDosVT, rowPoint(rowOf(form->FocusedToDo()->idItem())));
    // Nothing selected can be changed, so the entries that would change priority or status are
    // hidden, while the one that opens the to-do stays.
    EXPECT_FALSE(form->PriorityMI->menuAction()->isVisible());
    EXPECT_FALSE(form->StatusMI->menuAction()->isVisible());
    EXPECT_TRUE(form->PropMI->isVisible());
    run("Delete");
    // The second text differs from that of the delete questions, which is how the record tells
    // this message from one that asks for consent.
    ASSERT_EQ(asked, QStringList({LangText(215) + QStringLiteral(" / ") + LangText(81)}));
    EXPECT_TRUE(live(list, locked));
    EXPECT_TRUE(live(list, lockedToo));
}

TEST_F(ToDosCommandsTest, DeleteFromTheMenuOnASectionRowTakesTheWholeSection)
{
    const qint64 list = makeList("Home");
    // Due dates are set relative to today because the sections are. Three and two days ago fall
    // into the same section, today into another, so deleting the first section must leave the
    // third to-do alone.
    const TDateTime today = ToDoToday();
    const auto due = [](TDateTime Day) { return [Day](TToDo &ToDo) { ToDo.SetDueDate(Day); }; };
    const qint64 late = storeToDo(list, "Return the books", -1, 0, due(today - 3));
    const qint64 later = storeToDo(list, "Send the forms", -1, 0, due(today - 2));
    // It has no due date of its own; it goes because its parent lies in the deleted section.
    const qint64 sub = storeToDo(list, "Sign the forms", -1, later);
    const qint64 now = storeToDo(list, "Walk the dog", -1, 0, due(today));
    ASSERT_NO_FATAL_FAILURE(open(list));
    form->View().SetDateMode(ToDos::dmByDue);
    // Setting the mode on the view does not regroup the rows by itself here; the tree is rebuilt
    // so that the section rows exist before they are looked up.
    form->RebuildTree(false, QString());
    TTreeNode *section = rowOf(late) ? rowOf(late)->parent : nullptr;
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(ToDos::ToDoRowIsSection(section->kind));
    // The selection is put outside the section on purpose. If the menu's delete used the
    // selection, this to-do would go and the overdue ones would stay.
    ASSERT_NO_FATAL_FAILURE(selectRows({now}));

    form->ToDoPMPopup(form->ToDosVT, rowPoint(section));
    // The menu remembers the section row it was opened on, and its delete entry works from that.
    EXPECT_EQ(form->FPopupNode, section);
    EXPECT_TRUE(form->GrCollapseMI->isVisible());
    ASSERT_TRUE(form->DeleteMI->isEnabled());
    form->DeleteMI->trigger();
    // The section's question alone, not the one about the selection.
    ASSERT_EQ(asked, QStringList({LangText(358) + QStringLiteral(" / ") + LangText(82)}));
    EXPECT_FALSE(live(list, late));
    EXPECT_FALSE(live(list, later));
    EXPECT_FALSE(live(list, sub));
    EXPECT_TRUE(live(list, now));

    // The menu's fold entries take every section.
    form->GrCollapseMI->trigger();
    // The section is found again through a to-do that is still there: the node used above belonged
    // to the section just deleted.
    EXPECT_FALSE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(now)->parent)));
    form->GrExpandMI->trigger();
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(now)->parent)));

    // The Delete command itself keeps to the selection, even after the menu was on a section.
    asked.clear();
    TTreeNode *nowSection = rowOf(now)->parent;
    form->ToDoPMPopup(form->ToDosVT, rowPoint(nowSection));
    ASSERT_NO_FATAL_FAILURE(selectRows({now}));
    // Answering no keeps the to-do, so the step tests just which question is asked: the one for a
    // single to-do, not the section's.
    answer = IDNO;
    run("Delete");
    EXPECT_EQ(asked, QStringList({LangText(1911) + QStringLiteral(" / ") + LangText(82)}));
    EXPECT_TRUE(live(list, now));
}

TEST_F(ToDosCommandsTest, ShiftDeletesForGoodOtherwiseToTheTrash)
{
    // With the trash switched off both cases would end alike and the test would show nothing about
    // Shift.
    ASSERT_TRUE(ItemModelSettings().TrashEnabled);
    const struct
    {
        Qt::KeyboardModifiers Keys;
        bool Trashed;
    } cases[] = {{Qt::NoModifier, true}, {Qt::ShiftModifier, false}};
    const qint64 list = makeList("Home");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Trashed);
        const qint64 id = storeToDo(list, "Post the letter");
        ASSERT_NO_FATAL_FAILURE(open(list));
        ASSERT_NO_FATAL_FAILURE(selectRows({id}));
        // The hook takes the place of the real keyboard state, so Shift can be held without
        // sending key events.
        form->CommandModifiers = [&c] { return c.Keys; };
        run("DeleteTB");
        EXPECT_FALSE(live(list, id));
        EXPECT_EQ(trashed(id), c.Trashed);
        form.reset();
    }
}

TEST_F(ToDosCommandsTest, UndoBringsBackADeletedToDo)
{
    const qint64 list = makeList("Home");
    const qint64 id = storeToDo(list, "Book the dentist");
    const qint64 other = storeToDo(list, "Call the bank");
    ASSERT_NO_FATAL_FAILURE(open(list));
    ASSERT_NO_FATAL_FAILURE(selectRows({id}));
    run("Delete");
    ASSERT_FALSE(live(list, id));
    // Undo and redo depend on where the focus is, so the tree gets it before the states are
    // refreshed and the key is sent.
    form->ToDosVT->setFocus();
    form->UpdateCommands();
    ASSERT_TRUE(command("Undo")->isEnabled());
    QTest::keyClick(form->ToDosVT, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(live(list, id));
    EXPECT_EQ(storedToDo(list, id)->Title(), QStringLiteral("Book the dentist"));
    // Undo has to move the to-do out of the trash; a copy left there would show up here.
    EXPECT_FALSE(trashed(id));
    EXPECT_TRUE(live(list, other));
    // The reload shows it again, and redo deletes it again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(id) != nullptr; }));
    form->ToDosVT->setFocus();
    form->UpdateCommands();
    ASSERT_TRUE(command("Redo")->isEnabled());
    QTest::keyClick(form->ToDosVT, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(live(list, id));
    // Redo repeats the same kind of delete, so the to-do is in the trash again and not gone for
    // good.
    EXPECT_TRUE(trashed(id));
}

TEST_F(ToDosCommandsTest, UpInASortedViewSwitchesToTheShownOrder)
{
    const qint64 list = makeList("Home");
    const qint64 alpha = storeToDo(list, "Alpha");
    const qint64 bravo = storeToDo(list, "Bravo");
    const qint64 charlie = storeToDo(list, "Charlie");
    ASSERT_NO_FATAL_FAILURE(open(list));
    // Without date sections all three to-dos are top-level rows, which is what topLevelIDs reads.
    form->View().SetDateMode(ToDos::dmNone);
    // The minus sign turns the order round: the titles run from Charlie to Alpha, the reverse of
    // the order they were stored in.
    form->View().SetSortField(-306);
    form->RebuildTree(false, QString());
    ASSERT_EQ(topLevelIDs(), QList<qint64>({charlie, bravo, alpha}));

    // The first to-do sits under the quick-add row: nothing may go above that.
    ASSERT_NO_FATAL_FAILURE(selectRows({charlie}));
    form->UpdateCommands();
    EXPECT_FALSE(command("Up")->isEnabled());
    EXPECT_TRUE(command("Down")->isEnabled());
    // Not even as the second row of a selection moving up.
    ASSERT_NO_FATAL_FAILURE(selectRows({bravo, charlie}));
    run("Up");
    // From Charlie, Bravo, Alpha with the first two selected, Charlie cannot rise and Bravo passes
    // it, giving Bravo, Charlie, Alpha. Had Charlie moved as well, it would have ended above the
    // quick-add row.
    EXPECT_EQ(topLevelIDs(), QList<qint64>({bravo, charlie, alpha}));
    EXPECT_EQ(form->ToDosModel->root()->child(0)->kind, ToDos::rkAddNewIdle);
    // Sort field 0 means the to-dos' own order. Moving a row by hand gives up the sorting, and the
    // order that was on screen is written to the stored indexes, as the next checks show.
    EXPECT_EQ(form->View().SortField(), 0);
    const auto index = [&](qint64 ID) { return storedToDo(list, ID)->Index(); };
    EXPECT_LT(index(bravo), index(charlie));
    EXPECT_LT(index(charlie), index(alpha));

    ASSERT_NO_FATAL_FAILURE(selectRows({charlie}));
    run("Down");
    // Charlie changes places with Alpha, the row below it, while Bravo keeps its place.
    EXPECT_EQ(topLevelIDs(), QList<qint64>({bravo, alpha, charlie}));
    EXPECT_LT(index(alpha), index(charlie));

    // The order is the to-dos' own now: the window opened again shows it.
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open(list));
    EXPECT_EQ(form->View().SortField(), 0);
    EXPECT_EQ(topLevelIDs(), QList<qint64>({bravo, alpha, charlie}));
}

TEST_F(ToDosCommandsTest, RightIndentsUnderThePreviousSiblingAndLeftTakesItBack)
{
    const qint64 list = makeList("Home");
    const qint64 planTrip = storeToDo(list, "Plan the trip");
    const qint64 buyTickets = storeToDo(list, "Buy the tickets");
    ASSERT_NO_FATAL_FAILURE(open(list));
    form->View().SetDateMode(ToDos::dmNone);
    form->RebuildTree(false, QString());
    // Which of the two comes first is taken from the tree and not assumed from the order of
    // storing, since indenting needs to know the upper row.
    const QList<qint64> shown = inTreeOrder({planTrip, buyTickets});
    const qint64 trip = shown[0];
    const qint64 tickets = shown[1];
    ASSERT_NO_FATAL_FAILURE(selectRows({trip}));
    form->UpdateCommands();
    // The top row has no sibling above it that could become its parent.
    EXPECT_FALSE(command("Right")->isEnabled());
    EXPECT_EQ(command("Right")->text(), LangText(1922));

    ASSERT_NO_FATAL_FAILURE(selectRows({tickets}));
    run("Right");
    // The parent is checked in the database and then in the tree, because one could be updated
    // without the other.
    EXPECT_EQ(storedToDo(list, tickets)->idParent(), trip);
    EXPECT_EQ(rowOf(tickets)->parent, rowOf(trip));

    run("Left");
    // Parent id 0 marks a top-level to-do.
    EXPECT_EQ(storedToDo(list, tickets)->idParent(), 0);
    EXPECT_EQ(rowOf(tickets)->parent, form->ToDosModel->root());
}

TEST_F(ToDosCommandsTest, NewToDosGoToTheTopLevelUnderOrBesideTheFocusedOne)
{
    useEditors();
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 pack = storeToDo(list, "Pack the books", -1, move);
    const qint64 bank = storeToDo(list, "Call the bank");
    ASSERT_NO_FATAL_FAILURE(open(list));
    form->View().SetDateMode(ToDos::dmNone);
    form->RebuildTree(false, QString());

    // Reads the window's own list, not the database, so it gives the indexes the window works with
    // when the command runs.
    const auto indexOf = [&](qint64 ID) { return form->ToDos().FindItem(ID)->Index(); };

    const struct
    {
        const char *Command;
        qint64 Focused;
        const char *Title;
        qint64 Parent;
    } cases[] = {
        {"AddToRoot", bank, "Order boxes", 0},
        {"AddAsChild", move, "Label the boxes", move},
        {"AddAsSibling", pack, "Pack the kitchen", move},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // The to-do made in the round before causes a reload; the focused row must be back before
        // it can be selected.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(c.Focused) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(selectRows({c.Focused}));
        // A new top-level to-do goes after the last top-level row; a sibling right after the
        // focused one, counted in the rows' order.
        const TTreeNode *root = form->ToDosModel->root();
        // Taken before the command, because afterwards the new to-do is itself the last row. The
        // last top-level row must hold a to-do; the quick-add row does not get in the way, as it
        // comes first.
        const int lastTop = indexOf(TToDosForm::NodeToDo(root->child(root->childCount() - 1))->idItem());
        run(c.Command);
        const TToDo *made = typeIntoEditor(list, QString::fromLatin1(c.Title));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->idParent(), c.Parent);
        EXPECT_EQ(made->idList(), list);
        // The name is wrapped because comparing two character pointers would compare addresses,
        // not text.
        if (QByteArray(c.Command) == "AddToRoot")
            EXPECT_EQ(made->Index(), lastTop + 1);
        if (QByteArray(c.Command) == "AddAsSibling")
            EXPECT_EQ(made->Index(), rowOf(pack)->row() + 1);
    }
}

TEST_F(ToDosCommandsTest, EditOpensAnEditorPerSelectedToDoUpToFifteen)
{
    QList<qint64> edited;
    // Records the ids in place of opening editors, and checks that each edit is tied to the to-do
    // module's undo stack.
    MainWindowServices().EditItem = [&](qint64 ID, int, bool, const QString &, TUndoStack *Stack) {
        EXPECT_EQ(Stack, ToDoUndoStack);
        edited << ID;
    };
    const qint64 list = makeList("Home");
    QList<qint64> ids;
    // Sixteen to-dos, one more than the limit, titled "Task 00" to "Task 15" so that sorting by
    // text and by number agree.
    for (int i = 0; i < 16; ++i)
        ids << storeToDo(list, QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_NO_FATAL_FAILURE(open(list));
    form->View().SetDateMode(ToDos::dmNone);
    form->RebuildTree(false, QString());
    const QList<qint64> shown = inTreeOrder(ids);

    ASSERT_NO_FATAL_FAILURE(selectRows(shown.mid(0, 15)));
    run("Edit");
    // The editors are asked for in the order of the rows, not just for the right set.
    EXPECT_EQ(edited, shown.mid(0, 15));

    edited.clear();
    ASSERT_NO_FATAL_FAILURE(selectRows(shown));
    form->UpdateCommands();
    EXPECT_FALSE(command("Edit")->isEnabled());
    // Calling the handler directly goes past the disabled action, so the limit has to be enforced
    // in the handler too.
    form->EditSBClick();
    EXPECT_TRUE(edited.isEmpty());
}

TEST_F(ToDosCommandsTest, SelectAllTakesEveryToDoRowInSight)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 pack = storeToDo(list, "Pack the books", -1, move);
    const qint64 bank = storeToDo(list, "Call the bank");
    ASSERT_NO_FATAL_FAILURE(open(list));
    form->View().SetDateMode(ToDos::dmNone);
    form->RebuildTree(false, QString());
    // The sub-to-do must be unfolded to count as in sight.
    form->ToDosVT->expandAll();
    ASSERT_NO_FATAL_FAILURE(selectRows({bank}));
    form->UpdateCommands();
    ASSERT_TRUE(command("SelectAll")->isEnabled());
    QTest::keyClick(form->ToDosVT, Qt::Key_A, Qt::ControlModifier);
    QList<qint64> selected;
    // The quick-add row is in the tree as well but has no to-do, so it would be reported here if
    // select-all took it.
    for (const QModelIndex &row : form->ToDosVT->selectionModel()->selectedRows())
        if (const TToDo *toDo = TToDosForm::NodeToDo(form->ToDosModel->nodeOf(row)))
            selected << toDo->idItem();
        else
            ADD_FAILURE() << "a row without a to-do is selected";
    // The selection model promises no order, so both lists are sorted before they are compared.
    std::sort(selected.begin(), selected.end());
    QList<qint64> all{move, pack, bank};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(selected, all);
}

TEST_F(ToDosCommandsTest, DeleteOnTheBoardLeavesReadOnlyCardsAndAsksAboutThem)
{
    const qint64 list = makeList("Home");
    const qint64 first = storeToDo(list, "Clean the gutters");
    const qint64 sub = storeToDo(list, "Fetch the ladder", -1, first);
    const qint64 locked = storeToDo(list, "Pay the rent", -1, 0, [](TToDo &T) { T.SetStatusReadOnly(true); });
    const qint64 third = storeToDo(list, "Fix the door");
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    // The three top-level to-dos need a card each; whether the sub-to-do has one too is left open.
    ASSERT_GE(form->KanbanFrame1->CardCount(), 3);
    // Cards chosen as Ctrl+clicks would, the first one focused.
    const auto select = [&](const QList<qint64> &IDs) {
        // Each column has its own selection, so all of them are cleared, or cards chosen earlier
        // would still count.
        for (TListTreeView *column : form->KanbanFrame1->Columns())
            column->selectionModel()->clearSelection();
        for (qint64 id : IDs)
            for (int c = 0; c < 3; ++c)
                if (TTreeNode *card = FindNodeByID(form->KanbanFrame1->Columns()[size_t(c)], id)) {
                    TListTreeView *column = form->KanbanFrame1->Columns()[size_t(c)];
                    const QModelIndex index = form->KanbanFrame1->ColumnModel(c)->indexOf(card);
                    column->setFocus();
                    // Select without clearing adds the card to those already chosen, and Rows
                    // covers the whole row.
                    column->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select |
                                                                         QItemSelectionModel::Rows);
                }
        // An id without a card is skipped silently in the loop; the count catches that.
        ASSERT_EQ(form->KanbanFrame1->SelectedCount(), IDs.size());
    };

    // The tool bar's delete stays off while a read-only card is among the selection.
    ASSERT_NO_FATAL_FAILURE(select({first, locked, third}));
    form->UpdateCommands();
    EXPECT_FALSE(command("DeleteTB")->isEnabled());
    EXPECT_EQ(command("Right")->text(), LangText(1969));
    // Dropped on the trash, the writable ones go with their sub-to-dos.
    asked.clear();
    // The drop does not go through the tool bar's action, so it works although that action is
    // disabled, and has to sort out the read-only cards itself.
    form->DropToTrash();
    ASSERT_EQ(asked, QStringList({LangText(245) + QStringLiteral(" / ") + LangText(82)}));
    EXPECT_FALSE(live(list, first));
    EXPECT_FALSE(live(list, sub));
    EXPECT_FALSE(live(list, third));
    EXPECT_TRUE(live(list, locked));

    asked.clear();
    // The board is refilled after the delete; its old card nodes must not be used, so the card is
    // waited for and looked up again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(form->KanbanFrame1->Columns()[0], locked); }));
    ASSERT_NO_FATAL_FAILURE(select({locked}));
    // The reload after the delete kept it read-only, its card too.
    ASSERT_TRUE(form->ToDos().FindItem(locked)->ReadOnly());
    // The card refers to a to-do through its own item pointer, so the flag is checked there as
    // well as in the window's list.
    ASSERT_TRUE(FindNodeByID(form->KanbanFrame1->Columns()[0], locked)->item->ReadOnly());
    form->DropToTrash();
    ASSERT_EQ(asked, QStringList({LangText(215) + QStringLiteral(" / ") + LangText(81)}));
    EXPECT_TRUE(live(list, locked));

    // The rows' menu on a card: no section, the focused card's editor.
    TListTreeView *todo = form->KanbanFrame1->Columns()[0];
    form->ToDoPMPopup(todo, todo->visualRect(todo->currentIndex()).center());
    // Stays null for a card, so the menu's delete cannot take a section remembered from elsewhere.
    EXPECT_EQ(form->FPopupNode, nullptr);
    EXPECT_TRUE(form->PropMI->isVisible());
    EXPECT_FALSE(form->GrCollapseMI->isVisible());
}

TEST_F(ToDosCommandsTest, TheColumnsPlusButtonAddsAToDoAtTheEndOfItsColumn)
{
    useEditors();
    const qint64 list = makeList("Home");
    // Completion 50 places the to-do in the middle column, which then has a card to add after.
    const qint64 started = storeToDo(list, "Paint the hall", 50);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    ASSERT_NE(FindNodeByID(form->KanbanFrame1->InProgressVT, started), nullptr);
    const int cards = form->KanbanFrame1->ColumnModel(1)->root()->childCount();
    ASSERT_EQ(cards, 1);
    form->KanbanFrame1->InProgressBtn->click();
    const TToDo *made = typeIntoEditor(list, QStringLiteral("Paint the stairs"));
    ASSERT_NE(made, nullptr);
    // In progress: started, after the column's card.
    EXPECT_EQ(made->Completion(), 0);
    EXPECT_EQ(made->idParent(), 0);
    // Copied before storedToDo is called, as that may load the stored list again and leave the
    // pointer dangling.
    const int index = made->Index();
    EXPECT_GT(index, storedToDo(list, started)->Index());
}

TEST_F(ToDosCommandsTest, TheRowsMenu)
{
    const qint64 list = makeList("Home");
    const qint64 id = storeToDo(list, "Clean the windows");
    storeToDo(list, "Mow the lawn");
    ASSERT_NO_FATAL_FAILURE(open(list));
    ASSERT_NO_FATAL_FAILURE(selectRows({id}));
    form->ToDoPMPopup(form->ToDosVT, rowPoint(rowOf(id)));
    EXPECT_EQ(form->FPopupNode, nullptr);
    EXPECT_FALSE(form->GrCollapseMI->isVisible());
    EXPECT_TRUE(form->PropMI->isVisible());
    EXPECT_TRUE(form->PropMI->isEnabled());
    EXPECT_TRUE(form->DeleteMI->isEnabled());
    EXPECT_TRUE(form->CommandAction("AddAsChild")->isEnabled());

    EXPECT_TRUE(form->PriorityMI->menuAction()->isVisible());
    EXPECT_TRUE(form->ConvertToSMI->menuAction()->isVisible());
    EXPECT_TRUE(form->ConvertToSMI->actions().contains(form->SaveAsAppointment));
    // Events are made only while the calendar is on.
    const bool calendar = ModuleEnabled[1];
    ModuleEnabled[1] = false;
    form->ToDoPMPopup(form->ToDosVT, rowPoint(rowOf(id)));
    // A plain EXPECT does not leave the test on failure, so the global calendar switch is put back
    // on the next line either way.
    EXPECT_FALSE(form->ConvertToSMI->menuAction()->isVisible());
    ModuleEnabled[1] = calendar;
    // The entries are set up when the menu is prepared, so this is done again for the picture to
    // show them with the calendar as it was.
    form->ToDoPMPopup(form->ToDosVT, rowPoint(rowOf(id)));

    form->ToDoPM->popup(form->ToDosVT->viewport()->mapToGlobal(rowPoint(rowOf(id))));
    // popup returns at once, unlike exec, so the menu has to be waited for.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDoPM->isVisible(); }));
    qrvltest::saveScreenshot(form->ToDoPM, QStringLiteral("todos_commands_rows_menu"));
    form->ToDoPM->close();
    // The window's Edit menu joins the main window's bar as the to-do module's own (module 2),
    // at a position none of the main window's menus takes (File, Insert, View, Go: 0 to 3).
    const int group = form->ToDoEditMI->menuAction()->property("groupIndex").toInt();
    // The number packs the module plus one above a position below 256: 773 would be 3 * 256 + 5,
    // module 2 at position 5.
    EXPECT_EQ(group / 256, 2 + 1);
    EXPECT_GT(group % 256, 3);
    for (const char *name : {"Undo", "Redo", "Delete", "SelectAll"}) {
        EXPECT_TRUE(form->ToDoEditMI->actions().contains(command(name))) << name;
        // The commands carry the same number as their menu, so they are assigned to the same
        // module and place.
        EXPECT_EQ(command(name)->property("groupIndex").toInt(), group) << name;
    }
    // The commands on the window's tool bar, named for screen readers.
    for (const char *name : {"AddToRoot", "Edit", "DeleteTB", "Right", "Left", "Up", "Down"}) {
        // The tool bar gives null for an action it does not hold, so this also proves the command
        // is on it.
        QWidget *button = form->TopTB->widgetForAction(command(name));
        ASSERT_NE(button, nullptr) << name;
        // The "&" that marks the access key is dropped, so "&Edit" must be read out as "Edit". It
        // is removed from a copy, leaving the action's text as it is.
        EXPECT_EQ(button->accessibleName(), QString(command(name)->text()).remove(u'&')) << name;
        // Two empty texts would pass the comparison above, so emptiness is checked on its own.
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
    }
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_commands_window"));
}

} // namespace
