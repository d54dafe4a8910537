// The to-do window driven with mouse and keys on a real database: a to-do typed into the
// quick-add row lands in the focused list, ticking and unticking stores the completion, the
// one-time questions, and the date-mode commands. What the database holds is read back through
// a fresh list load.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/utils/undo_stack.h"
#include "modules/todos/core/todo_date_sections.h"

#include <QAction>
#include <QFile>

namespace {

// Sends mouse and key events to the to-do window and checks both the rows shown and what a fresh
// load finds in the database. A test stores its to-dos, opens the window on a list, acts through
// clickQuickAdd, clickCheckBox or a key sent to the focused widget, and waits until the tree has
// followed. Questions do not open a real dialog: they are recorded in asked and get the value of
// answer. Ticking a to-do can raise the question about parents, so tests on other subjects set
// CalcParentCompletion to 0 beforehand.
class ToDosInputTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        // The one-time questions are under test: every one offers Yes and No.
        leaveParentRuleUnchosen();
        windowSize = {1280, 420};
        askedFlags = MB_YESNO;
    }

    // The quick-add tree holds a single row. It is fetched anew on each call, so a helper never
    // works with a node from before a rebuild.
    TTreeNode *quickAddRow() const { return form->AddNewModel->root()->child(0); }
    QPoint quickAddTitleCell() const
    {
        // The title and the check box share the check column, so its cell is the one to click for
        // the title. The point is in viewport coordinates, which is why the mouse events go to the
        // viewport.
        return form->ToDosAddNewVT
            ->visualRect(form->AddNewModel->indexOf(quickAddRow(), form->AddNewModel->checkColumn()))
            .center();
    }
    void clickQuickAdd()
    {
        const QPoint at = quickAddTitleCell();
        // The pointer is moved onto the row before the click, because the row reacts to whether
        // the mouse is over it when an edit ends.
        QTest::mouseMove(form->ToDosAddNewVT->viewport(), at);
        QTest::mouseClick(form->ToDosAddNewVT->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosAddNewVT->IsEditing(); }))
            << "the click opens the title editor";
    }
    void typeIntoFocus(const QString &Text)
    {
        // The text goes to whatever widget has the keyboard, as it would for a user. If the editor
        // had not taken the focus, the text would end up elsewhere and the test would fail.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, Text);
    }
    void keyIntoFocus(Qt::Key Key)
    {
        // The focus is looked up again for each key, since a click or an earlier key may have
        // moved it from the editor to a tree.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Key);
    }

    bool rowShowsTitle(const QString &Title) const { return shownTitles().contains(Title); }
    void clickCheckBox(qint64 ID)
    {
        TTreeNode *row = rowOf(ID);
        ASSERT_NE(row, nullptr);
        const QPoint at = checkBoxOf(row);
        // The window's own hit test confirms the point first. Otherwise a wrong position would
        // click the title and show up only later as a missing completion; the message gives the
        // geometry to look at.
        ASSERT_TRUE(IsPointOnCheckbox(form->ToDosVT, at))
            << at.x() << "," << at.y() << " col " << form->ToDosModel->checkColumn() << " w "
            << form->ToDosVT->columnWidth(form->ToDosModel->checkColumn()) << " vis "
            << form->ToDosVT->isColumnHidden(form->ToDosModel->checkColumn());
        QTest::mouseClick(form->ToDosVT->viewport(), Qt::LeftButton, {}, at);
    }

    // Returns the first match or null. The pointer belongs to the list passed in, so the list must
    // outlive it; a temporary list is enough only when the result is compared with null in the
    // same expression.
    TToDo *storedTitled(TToDoList &List, const QString &Title)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->Title() == Title)
                return List.Get(i);
        return nullptr;
    }
    int storedCompletion(qint64 List, qint64 ID)
    {
        auto list = reload(List);
        auto *toDo = dynamic_cast<TToDo *>(list->FindItem(ID));
        // The value -1000 lies outside the completions used here, from -1 for none to 100 for
        // done, so a missing to-do never passes for an open one.
        return toDo ? toDo->Completion() : -1000;
    }
    // Waits until the database and the rebuilt row both show the completion.
    bool completionSettles(qint64 List, qint64 ID, int Completion)
    {
        // Loads the list and looks up the row afresh at every check, because the rebuild may
        // replace the node. Only 100 ticks the box: waiting for 100 needs a checked row, waiting
        // for -1 an unchecked one. The row and its to-do are tested for null before they are read,
        // as the row may be gone for a moment.
        return qrvltest::waitUntil([&] {
            TTreeNode *row = rowOf(ID);
            return storedCompletion(List, ID) == Completion && row && row->checked == (Completion == 100) &&
                   TToDosForm::NodeToDo(row) && TToDosForm::NodeToDo(row)->Completion() == Completion;
        });
    }
};

TEST_F(ToDosInputTest, AToDoTypedIntoTheQuickAddRowIsStoredInTheFocusedList)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    // The second list stays empty to the end, which shows that the new to-do went only to the
    // focused one.
    const qint64 work = makeList(QStringLiteral("Work"));
    storeToDo(home, QStringLiteral("water plants"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    EXPECT_EQ(quickAddRow()->kind, ToDos::rkAddNewIdle);
    // The undo stack is not created by this test, so the later check compares with this count and
    // does not expect a fixed number.
    const int undoBefore = ToDoUndoStack->UndoCount();

    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    EXPECT_EQ(quickAddRow()->kind, ToDos::rkAddNewActive);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(form->ToDosAddNewVT->isAncestorOf(editor)) << "the editor has the keyboard";
    EXPECT_EQ(editor->accessibleName(),
              LangText(10476) + QStringLiteral(": ") + form->View().GetFieldName(306));
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("buy milk")));
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Return));

    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowShowsTitle(QStringLiteral("buy milk")); }));
    auto stored = reload(home);
    TToDo *milk = storedTitled(*stored, QStringLiteral("buy milk"));
    ASSERT_NE(milk, nullptr) << "stored in the focused list";
    // A to-do added without a tick has completion -1, which means none, and not 0.
    EXPECT_EQ(milk->Completion(), -1);
    EXPECT_EQ(reload(work)->Count(), 0);
    const qint64 milkID = milk->idItem();
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView where idToDo=:P0"), milkID),
        1);
    // The quick-add row waits for the next to-do, the new one is focused.
    EXPECT_EQ(quickAddRow()->kind, ToDos::rkAddNewIdle);
    EXPECT_FALSE(form->ToDosAddNewVT->IsEditing());
    // After storing, the row must hold a new, unmodified to-do with another ID. If it kept the
    // stored one, the next text typed would overwrite it.
    ASSERT_NE(form->QuickAddToDo(), nullptr);
    EXPECT_FALSE(form->QuickAddToDo()->Modified());
    EXPECT_NE(form->QuickAddToDo()->idItem(), milkID);
    ASSERT_NE(form->FocusedToDo(), nullptr);
    EXPECT_EQ(form->FocusedToDo()->idItem(), milkID);
    EXPECT_EQ(ToDoUndoStack->UndoCount(), undoBefore + 1) << "the addition is one undo step";

    // The next one goes the same way.
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("call mum")));
    // This time the keypad's Enter is used, which Qt reports as a different key from Return; both
    // must store the row.
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Enter));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowShowsTitle(QStringLiteral("call mum")); }));
    EXPECT_NE(storedTitled(*reload(home), QStringLiteral("call mum")), nullptr);
    // The three are "water plants" from the start and the two typed in.
    EXPECT_EQ(reload(home)->Count(), 3);

    // Undo takes the last addition back out of the database.
    ToDoUndoStack->Undo();
    auto afterUndo = reload(home);
    EXPECT_EQ(storedTitled(*afterUndo, QStringLiteral("call mum")), nullptr);
    EXPECT_NE(storedTitled(*afterUndo, QStringLiteral("buy milk")), nullptr);
}

TEST_F(ToDosInputTest, EscapeOrNothingTypedStoresNothing)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("water plants"));
    ASSERT_NO_FATAL_FAILURE(open(home));

    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("never mind")));
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Escape));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return quickAddRow()->kind == ToDos::rkAddNewIdle; }));
    EXPECT_FALSE(form->ToDosAddNewVT->IsEditing());
    // The value -1 means that no column of the row is being edited.
    EXPECT_EQ(form->QuickAddEditColumn(), -1);
    EXPECT_TRUE(form->ToDosVT->hasFocus()) << "the tree takes the keyboard back";

    // Enter on an untouched row only returns it to its prompt.
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    // Enter would store a row with text in it; here nothing was typed, so no to-do without a title
    // may appear in the database.
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Return));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return quickAddRow()->kind == ToDos::rkAddNewIdle; }));

    // A store happens at once, inside the key's handling.
    auto stored = reload(home);
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->Get(0)->Title(), QStringLiteral("water plants"));
}

TEST_F(ToDosInputTest, ATickedQuickAddRowStoresACompletedToDo)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("already done")));

    // The active row shows a box.
    const QModelIndex box = form->AddNewModel->indexOf(quickAddRow(), form->AddNewModel->checkColumn());
    ASSERT_TRUE(box.flags() & Qt::ItemIsUserCheckable);
    // Asks the widget's style where it draws the check box inside the cell. The check indicator
    // feature has to be set before the call, because the style reserves no room for a box without
    // it.
    QStyleOptionViewItem opt;
    opt.initFrom(form->ToDosAddNewVT);
    opt.rect = form->ToDosAddNewVT->visualRect(box);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint at = form->ToDosAddNewVT->style()
                          ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, form->ToDosAddNewVT)
                          .center();
    ASSERT_TRUE(IsPointOnCheckbox(form->ToDosAddNewVT, at));
    // The click ends the title's edit (the row takes the focus) but not the row: the mouse is on it.
    QTest::mouseMove(form->ToDosAddNewVT->viewport(), at);
    QTest::mouseClick(form->ToDosAddNewVT->viewport(), Qt::LeftButton, {}, at);
    // A tick on the quick-add row changes only the to-do held in memory: its completion becomes
    // 100 and the typed title is kept, while the database does not have it yet.
    EXPECT_TRUE(quickAddRow()->checked);
    EXPECT_EQ(quickAddRow()->kind, ToDos::rkAddNewActive);
    ASSERT_NE(form->QuickAddToDo(), nullptr);
    EXPECT_EQ(form->QuickAddToDo()->Completion(), 100);
    EXPECT_EQ(form->QuickAddToDo()->Title(), QStringLiteral("already done"));
    EXPECT_EQ(storedTitled(*reload(home), QStringLiteral("already done")), nullptr) << "not stored yet";

    // Enter on the row stores it.
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Return));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowShowsTitle(QStringLiteral("already done")); }));
    const auto reloaded = reload(home); // the to-do lives as long as its list
    TToDo *stored = storedTitled(*reloaded, QStringLiteral("already done"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Completion(), 100);
}

TEST_F(ToDosInputTest, TickingAndUntickingStoresTheCompletionByMouseAndSpace)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 paint = storeToDo(home, QStringLiteral("paint the door"));
    const qint64 plants = storeToDo(home, QStringLiteral("water plants"));
    // The value is set in both settings objects before the window opens. With 0 the question about
    // parents counts as answered, so the first tick is stored without asking.
    Settings::ToDos.CalcParentCompletion = 0;
    ToDoSettings().CalcParentCompletion = 0;
    ASSERT_NO_FATAL_FAILURE(open(home));

    ASSERT_NO_FATAL_FAILURE(clickCheckBox(paint));
    ASSERT_TRUE(completionSettles(home, paint, 100)) << "ticked: completed";
    // Read once without waiting, because the tick on the first row has already settled by now.
    EXPECT_EQ(storedCompletion(home, plants), -1) << "the other row is left alone";

    ASSERT_NO_FATAL_FAILURE(clickCheckBox(paint));
    ASSERT_TRUE(completionSettles(home, paint, -1)) << "unticked: no completion";

    // Space ticks the focused row.
    TTreeNode *row = rowOf(plants);
    ASSERT_NE(row, nullptr);
    // The row is made current and the tree gets the focus before the key is sent, since Space acts
    // on the focused row and not on the one under the mouse.
    form->ToDosVT->selectionModel()->setCurrentIndex(
        form->ToDosModel->indexOf(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    form->ToDosVT->setFocus();
    QTest::keyClick(form->ToDosVT, Qt::Key_Space);
    ASSERT_TRUE(completionSettles(home, plants, 100));
    EXPECT_EQ(storedCompletion(home, paint), -1);
    // No row is selected again before this key, so it also relies on the focus staying on the same
    // to-do through the rebuild after the first one.
    QTest::keyClick(form->ToDosVT, Qt::Key_Space);
    ASSERT_TRUE(completionSettles(home, plants, -1));
    EXPECT_TRUE(asked.isEmpty()) << "the parent question was answered before";
}

TEST_F(ToDosInputTest, TheParentQuestionIsAskedOnceAndReopeningReopensTheAncestors)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("move house"));
    const qint64 child = storeToDo(home, QStringLiteral("pack books"), -1, parent);
    {
        // Stored after the child, so the parent keeps a completion of its own.
        TToDoList list(db.get(), false);
        // The value 60 is neither open nor done, so it shows every change: a parent calculated
        // from its only child, or one that was completed or reopened, would no longer have it.
        list.Load(QString::number(parent));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetCompletion(60);
        list.Get(0)->Store(false);
    }
    ASSERT_EQ(storedCompletion(home, parent), 60);
    // The value -1 means not chosen yet, and only then does the first tick ask.
    ASSERT_EQ(Settings::ToDos.CalcParentCompletion, -1);
    answer = IDNO;
    ASSERT_NO_FATAL_FAILURE(open(home));

    ASSERT_NO_FATAL_FAILURE(clickCheckBox(child));
    ASSERT_TRUE(completionSettles(home, child, 100));
    ASSERT_EQ(asked.size(), 1);
    // The hook records the text and the caption joined by a slash, so the expected value is built
    // in the same way.
    EXPECT_EQ(asked[0], LangText(1996) + QStringLiteral(" / ") + LangText(82));
    EXPECT_EQ(Settings::ToDos.CalcParentCompletion, 0) << "No: parents keep their own completion";
    // The child is now at 100 and the parent still at 60, as the answer was No.
    EXPECT_EQ(storedCompletion(home, parent), 60);

    ASSERT_NO_FATAL_FAILURE(clickCheckBox(child));
    ASSERT_TRUE(completionSettles(home, child, -1));
    EXPECT_EQ(asked.size(), 1) << "asked only once";
    // Reopening reaches the parent in spite of that answer, taking it from 60 to -1. It needs a
    // wait of its own, because completionSettles has looked only at the child.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, parent) == -1; }))
        << "reopening a sub-to-do reopens the parent that had some completion";
}

// The question's message loop lets another connection's change rebuild the tree: the tick still
// lands on the to-do it was made on.
TEST_F(ToDosInputTest, ATickSurvivesARebuildWhileTheParentQuestionIsOpen)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 paint = storeToDo(home, QStringLiteral("paint the door"));
    storeToDo(home, QStringLiteral("water plants"));
    ASSERT_EQ(Settings::ToDos.CalcParentCompletion, -1);
    ASSERT_NO_FATAL_FAILURE(open(home));
    // Replaces the fixture's hook with one that rebuilds the tree before it answers. Every node
    // held by the code that asked may be replaced by then, so the tick has to be tied to the to-do
    // and not to its old row.
    form->ToDosMessageHook = [this](const QString &Text, const QString &Caption, unsigned) {
        asked << Text + QStringLiteral(" / ") + Caption;
        form->RebuildTree(true, QString());
        return IDYES;
    };
    ASSERT_NO_FATAL_FAILURE(clickCheckBox(paint));
    // Checked without a wait: the question is asked while the click is being handled.
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(completionSettles(home, paint, 100)) << "the tick made before the rebuild is stored";
    TTreeNode *row = rowOf(paint);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->checked);
}

TEST_F(ToDosInputTest, TheDateModeCommandsRegroupTheTreeAndAskTheScopeOnce)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 undated = storeToDo(home, QStringLiteral("no date"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_EQ(form->View().DateMode(), ToDos::dmNone);
    // Brings the commands in line with the view's mode before they are read. Without a date mode
    // there is nothing to show in detail, so that command is disabled.
    form->DateModeUpdate();
    EXPECT_TRUE(form->ByNone->isChecked());
    EXPECT_FALSE(form->ByDetailed->isEnabled());
    for (QAction *action : {form->ByNone, form->ByDueDate, form->ByStartDate, form->ByDetailed})
        EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();

    answer = IDYES;
    // The steps build on each other, so their order matters. Due date gives dmByDue and the
    // detailed command turns it into dmByDueDetailed. Start date then keeps the detail and gives
    // dmByStartDetailed, the detailed command takes it off again, and the last step leaves all
    // date modes.
    const struct
    {
        QAction *Action;
        int Mode;
        bool NoneChecked, DueChecked, StartChecked, DetailedEnabled, DetailedChecked;
    } steps[] = {
        {form->ByDueDate, ToDos::dmByDue, false, true, false, true, false},
        {form->ByDetailed, ToDos::dmByDueDetailed, false, true, false, true, true},
        {form->ByStartDate, ToDos::dmByStartDetailed, false, false, true, true, true},
        {form->ByDetailed, ToDos::dmByStart, false, false, true, true, false},
        {form->ByNone, ToDos::dmNone, true, false, false, false, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Mode);
        // Noted before each command, so that the wait ends with the rebuild of this step and not
        // with an earlier one.
        const int before = rebuilds;
        s.Action->trigger();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
        EXPECT_EQ(form->View().DateMode(), s.Mode);
        EXPECT_EQ(form->ByNone->isChecked(), s.NoneChecked);
        EXPECT_EQ(form->ByDueDate->isChecked(), s.DueChecked);
        EXPECT_EQ(form->ByStartDate->isChecked(), s.StartChecked);
        EXPECT_EQ(form->ByDetailed->isEnabled(), s.DetailedEnabled);
        EXPECT_EQ(form->ByDetailed->isChecked(), s.DetailedChecked);
        // Looked up in each step, as the rebuild may have given the to-do a new node under another
        // parent.
        TTreeNode *row = rowOf(undated);
        ASSERT_NE(row, nullptr);
        // In a date mode the undated to-do sits under its section row.
        EXPECT_EQ(ToDos::ToDoRowIsSection(row->parent->kind), s.Mode != ToDos::dmNone);
    }
    // Five commands were triggered, yet only the first may ask.
    ASSERT_EQ(asked.size(), 1) << "the scope is asked before the first change only";
    EXPECT_EQ(asked[0], LangText(8699) + QStringLiteral(" / ") + LangText(82));
    EXPECT_EQ(Settings::ToDos.ViewOptionsList, 0) << "Yes: one set of view options for all lists";
}

TEST_F(ToDosInputTest, TheKeyboardAloneReachesTheQuickAddRowAndLeavesIt)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("first"));
    storeToDo(home, QStringLiteral("second"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    form->ToDosVT->setFocus();
    TTreeNode *top = nullptr;
    // Takes the first node that carries a to-do and so passes over the placeholder, which stands
    // above it in the same tree.
    for (TTreeNode *node : form->ToDosModel->allNodes())
        if (TToDosForm::NodeToDo(node) && !top)
            top = node;
    ASSERT_NE(top, nullptr);
    form->ToDosVT->selectionModel()->setCurrentIndex(
        form->ToDosModel->indexOf(top, form->ToDosModel->checkColumn()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The key below is meant for the tree, so the test waits until the tree has really received
    // the focus.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosVT->hasFocus(); }));

    // Up from the first to-do lands on the quick-add row, which opens its editor.
    QTest::keyClick(form->ToDosVT, Qt::Key_Up);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosAddNewVT->IsEditing(); }));
    EXPECT_EQ(quickAddRow()->kind, ToDos::rkAddNewActive);
    // The selection leaves the tree together with the keyboard, so no to-do still looks chosen
    // while the quick-add row is edited.
    EXPECT_TRUE(form->ToDosVT->selectionModel()->selectedRows().isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("typed blind")));
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Return));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowShowsTitle(QStringLiteral("typed blind")); }));
    EXPECT_NE(storedTitled(*reload(home), QStringLiteral("typed blind")), nullptr);

    // Down from the quick-add row (its editor closed) goes to the tree's first row under it.
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Escape));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ToDosAddNewVT->IsEditing(); }));
    // Escape has given the keyboard back to the main tree, so the quick-add tree needs the focus
    // again before Down can be sent from it.
    form->ToDosAddNewVT->setFocus();
    form->ToDosAddNewVT->selectionModel()->setCurrentIndex(form->AddNewModel->indexOf(quickAddRow()),
                                                           QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(form->ToDosAddNewVT, Qt::Key_Down);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosVT->hasFocus(); }));
    const TTreeNode *focused = form->ToDosModel->nodeOf(form->ToDosVT->currentIndex());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->kind, ToDos::rkToDo);
    EXPECT_EQ(focused->parent, form->ToDosModel->root());
    // Row 0 of the main tree is the placeholder that the quick-add tree is laid over, so the first
    // to-do stands in row 1.
    EXPECT_EQ(form->ToDosModel->indexOf(focused).row(), 1) << "the row right under the quick-add row";
    EXPECT_FALSE(form->ToDosAddNewVT->IsEditing());
}

TEST_F(ToDosInputTest, TabbingOrTypingOntoTheQuickAddRowOpensIt)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("first"));
    ASSERT_NO_FATAL_FAILURE(open(home));

    // Tab onto the row: its editor opens.
    form->ToDosAddNewVT->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosAddNewVT->IsEditing(); }));
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Escape));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ToDosAddNewVT->IsEditing(); }));

    // A letter typed on the idle row starts the editor with it.
    form->ToDosAddNewVT->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosAddNewVT->hasFocus(); }));
    ASSERT_FALSE(form->ToDosAddNewVT->IsEditing());
    // The key is sent to the tree and not to the focused widget, because no editor exists yet. It
    // must open the editor and also become its first character.
    QTest::keyClicks(form->ToDosAddNewVT, QStringLiteral("p"));
    // No wait here: the editor has to be open once the key is handled, or the letters that follow
    // would be lost.
    ASSERT_TRUE(form->ToDosAddNewVT->IsEditing());
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("ost the letter")));
    ASSERT_NO_FATAL_FAILURE(keyIntoFocus(Qt::Key_Return));
    // The full title proves that the first letter was kept; without it the row would read "ost the
    // letter".
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowShowsTitle(QStringLiteral("post the letter")); }));
    EXPECT_NE(storedTitled(*reload(home), QStringLiteral("post the letter")), nullptr);
}

TEST_F(ToDosInputTest, CompletingTheFocusedRowWhileCompletedOnesHideMovesTheFocusOn)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 a = storeToDo(home, QStringLiteral("a"));
    const qint64 b = storeToDo(home, QStringLiteral("b"));
    Settings::ToDos.CalcParentCompletion = 0;
    ToDoSettings().CalcParentCompletion = 0;
    ASSERT_NO_FATAL_FAILURE(open(home));
    // This changes only the view's option; the rebuild below applies it, and the counter shows
    // that the rebuild has really run.
    form->View().SetHideCompleted(true);
    const int before = rebuilds;
    form->RebuildTree(false, QString());
    ASSERT_GT(rebuilds, before);
    TTreeNode *row = rowOf(a);
    ASSERT_NE(row, nullptr);
    form->ToDosVT->setFocus();
    form->ToDosVT->selectionModel()->setCurrentIndex(
        form->ToDosModel->indexOf(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(form->ToDosVT, Qt::Key_Space);
    // Both conditions are needed: the completion must be stored, and the row must be gone because
    // the view hides completed to-dos.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(home, a) == 100 && rowOf(a) == nullptr; }))
        << "the completed to-do leaves the tree";
    // Without a new focus the keyboard would have no row to act on after the completed one left.
    ASSERT_NE(form->FocusedToDo(), nullptr);
    EXPECT_EQ(form->FocusedToDo()->idItem(), b) << "the focus went to the nearest other row";
}

TEST_F(ToDosInputTest, CompletedToDosDeletedAtOnceLeaveTheTreeWithTheirRows)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 old = storeToDo(home, QStringLiteral("done long ago"), 100);
    const qint64 now = storeToDo(home, QStringLiteral("done now"));
    const qint64 open = storeToDo(home, QStringLiteral("still open"));
    Settings::ToDos.CalcParentCompletion = 0;
    ToDoSettings().CalcParentCompletion = 0;
    // The local variable open hides the method of that name, so the call has to go through this.
    ASSERT_NO_FATAL_FAILURE(this->open(home));
    ASSERT_NE(rowOf(old), nullptr) << "completed to-dos show until the clean-up runs";
    // Set only after the window is open. Set earlier, the clean-up on opening would already have
    // removed the old to-do, and the tick would have nothing further to clear away.
    Settings::ToDos.DeleteCompletedDaysAfter = 0;
    ToDoSettings().DeleteCompletedDaysAfter = 0;

    ASSERT_NO_FATAL_FAILURE(clickCheckBox(now));
    // One tick removes two rows: the to-do just completed and the one that was completed before
    // the window opened.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(now) == nullptr && rowOf(old) == nullptr; }));
    auto stored = reload(home);
    EXPECT_EQ(stored->FindItem(now), nullptr);
    EXPECT_EQ(stored->FindItem(old), nullptr);
    ASSERT_NE(stored->FindItem(open), nullptr);
    EXPECT_NE(rowOf(open), nullptr);
    // Every row left names a live to-do.
    for (const TTreeNode *node : form->ToDosModel->allNodes())
        if (node->kind == ToDos::rkToDo)
            EXPECT_NE(TToDosForm::NodeToDo(node), nullptr);
}

TEST_F(ToDosInputTest, ScreenshotOfTheQuickAddRowBeingTypedInto)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 done = storeToDo(home, QStringLiteral("renew passport"));
    storeToDo(home, QStringLiteral("water plants"));
    // Set so that the tick below raises no question and the picture shows a completed row beside
    // an open one.
    Settings::ToDos.CalcParentCompletion = 0;
    ToDoSettings().CalcParentCompletion = 0;
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(clickCheckBox(done));
    ASSERT_TRUE(completionSettles(home, done, 100));
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd());
    ASSERT_NO_FATAL_FAILURE(typeIntoFocus(QStringLiteral("book the dentist")));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_input_quick_add_typing"));
    // Taking the picture must not end the edit, or it would show the idle row and not the text
    // being typed.
    EXPECT_TRUE(form->ToDosAddNewVT->IsEditing());
}

} // namespace
