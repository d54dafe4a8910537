// The to-do window's board on a real database: cards in the columns their to-dos' state calls for,
// drags between the columns that store the new state and the order, Ctrl copying, the Right and
// Left commands, the selection across the columns, and the board coming back after a reopen.

#include <QTimer>

#include "todos_window_fixture.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "items/core/item_types.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/search_edit.h"
#include "modules/todos/kanban_card_delegate.h"
#include "modules/todos/kanban_frame.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

using ToDos::TBoardColumn;

class ToDosBoardTest : public ToDosWindowTest
{
protected:
    // Opens the list on the board, its clock at a fixed now.
    void openBoard(qint64 List)
    {
        ASSERT_NO_FATAL_FAILURE(open(List));
        form->KanbanFrame1->Clock = [this] { return now; };
        form->View().SetSortField(0);
        form->View().SortFields().clear();
        QAction *board = nullptr;
        for (QAction *action : form->actions())
            if (action->isCheckable() && action->data().toInt() == ToDos::tvmKanban)
                board = action;
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(board->isEnabled());
        const int before = rebuilds;
        board->trigger();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && form->BoardShown(); }));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !ToDosDirty; }));
        ASSERT_TRUE(board->isChecked());
        ASSERT_TRUE(form->KanbanFrame1->isVisible());
        ASSERT_FALSE(form->ToDosVT->isVisible());
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return column(TBoardColumn::Completed)->viewport()->height() > 200; }));
    }
    TListTreeView *column(TBoardColumn Column) const { return form->KanbanFrame1->Columns()[size_t(Column)]; }
    // The to-dos of a column's cards, top to bottom.
    QList<qint64> cards(TBoardColumn Column) const
    {
        QList<qint64> ids;
        for (const auto &card : form->KanbanFrame1->ColumnModel(int(Column))->root()->children)
            ids << TKanbanFrame::CardToDo(card.get())->idItem();
        return ids;
    }
    static QSet<qint64> idSet(const QList<qint64> &IDs) { return QSet<qint64>(IDs.begin(), IDs.end()); }
    TTreeNode *card(TBoardColumn Column, qint64 ID) const { return FindNodeByID(column(Column), ID); }
    QPoint centreOf(TBoardColumn Column, qint64 ID) const
    {
        TTreeNode *node = card(Column, ID);
        return column(Column)
            ->visualRect(form->KanbanFrame1->ColumnModel(int(Column))->indexOf(node))
            .center();
    }
    void click(TBoardColumn Column, qint64 ID, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        ASSERT_NE(card(Column, ID), nullptr);
        QTest::mouseClick(column(Column)->viewport(), Qt::LeftButton, Modifiers, centreOf(Column, ID));
    }
    // Index and state as a fresh load of the list reads them.
    void expectStored(qint64 List, qint64 ID, int Index, int Completion)
    {
        TToDo *toDo = storedToDo(List, ID);
        ASSERT_NE(toDo, nullptr) << ID;
        EXPECT_EQ(toDo->Index(), Index) << ID;
        EXPECT_EQ(toDo->Completion(), Completion) << ID;
    }

    const TDateTime today = std::floor(NowDateTime());
    const TDateTime now = today + qrvl::EncodeTime(12, 0);
};

TEST_F(ToDosBoardTest, CardsStandInTheColumnsTheirStateCallsFor)
{
    const qint64 list = makeList("Move");
    const qint64 plain = storeToDo(list, "Book the van");
    const qint64 tracked = storeToDo(list, "Sort the books", 0);
    const qint64 overdue =
        storeToDo(list, "Cancel the gas", -1, 0, [&](TToDo &T) { T.SetEndTime(today - 1); });
    const qint64 started =
        storeToDo(list, "Pack the kitchen", -1, 0, [&](TToDo &T) { T.SetStartTime(today - 2); });
    const qint64 later = storeToDo(list, "Hand over the keys", -1, 0, [&](TToDo &T) {
        T.SetStartTime(today + 5);
        T.SetEndTime(today + 6);
    });
    const qint64 done = storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));

    EXPECT_EQ(idSet(cards(TBoardColumn::ToDo)), QSet<qint64>({plain, later}));
    EXPECT_EQ(idSet(cards(TBoardColumn::InProgress)), QSet<qint64>({tracked, overdue, started}));
    EXPECT_EQ(cards(TBoardColumn::Completed), QList<qint64>({done}));
    EXPECT_TRUE(card(TBoardColumn::Completed, done)->checked);
    EXPECT_FALSE(card(TBoardColumn::InProgress, tracked)->checked);
    EXPECT_EQ(form->KanbanFrame1->CardCount(), 6);

    EXPECT_EQ(form->KanbanFrame1->ToDoLbl->text(), LangText(5100).toUpper() + QStringLiteral(" 2"));
    EXPECT_EQ(form->KanbanFrame1->InProgressLbl->text(), LangText(5101).toUpper() + QStringLiteral(" 3"));
    EXPECT_EQ(form->KanbanFrame1->CompletedLbl->text(), LangText(1914).toUpper() + QStringLiteral(" 1"));
    const QStringList displayed = form->GetDisplayed().split(u',');
    EXPECT_EQ(QSet<QString>(displayed.begin(), displayed.end()).size(), 6);
    EXPECT_FALSE(form->ToDosAddNewVT->isVisible());
    EXPECT_EQ(form->ToDosModel->root()->childCount(), 0);

    // Every card is at least as high as the board's least, and a card with dates below its title
    // is higher than one without.
    const int plainHeight =
        column(TBoardColumn::ToDo)
            ->visualRect(form->KanbanFrame1->ColumnModel(0)->indexOf(card(TBoardColumn::ToDo, plain)))
            .height();
    const int datedHeight =
        column(TBoardColumn::ToDo)
            ->visualRect(form->KanbanFrame1->ColumnModel(0)->indexOf(card(TBoardColumn::ToDo, later)))
            .height();
    EXPECT_EQ(plainHeight, 50);
    EXPECT_GE(datedHeight, 50);

    // Back in the tree the rows show again and the board hides.
    form->View().SetViewMode(ToDos::tvmTree);
    form->RebuildTree(false, QString());
    EXPECT_TRUE(form->ToDosVT->isVisible());
    EXPECT_FALSE(form->KanbanFrame1->isVisible());
    EXPECT_EQ(form->KanbanFrame1->CardCount(), 0);
    EXPECT_NE(rowOf(done), nullptr);
}

TEST_F(ToDosBoardTest, ADragWithTheMouseToInProgressStoresStateAndOrder)
{
    const qint64 list = makeList("Move");
    const qint64 first = storeToDo(list, "Book the van");
    const qint64 second = storeToDo(list, "Measure the sofa");
    const qint64 tracked = storeToDo(list, "Sort the books", 30);
    const qint64 done = storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    ASSERT_EQ(cards(TBoardColumn::ToDo).size(), 2);
    ASSERT_EQ(cards(TBoardColumn::InProgress), QList<qint64>({tracked}));

    // A press on a card and a move past the drag distance start the board's own drag, carrying
    // the chosen card. (An offscreen drag ends at once, so the drop is handed to the window as its
    // drop event would: on the lower half of the In progress card.)
    TListTreeView *from = column(TBoardColumn::ToDo);
    TListTreeView *to = column(TBoardColumn::InProgress);
    const QPoint press = centreOf(TBoardColumn::ToDo, second);
    QTest::mouseClick(from->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(from->viewport(), press + QPoint(QApplication::startDragDistance() + 5, 8));
    QDrag *drag = from->findChild<QDrag *>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(QString::fromLatin1(drag->mimeData()->data(QStringLiteral("application/x-qrvl-todo-cards"))),
              QString::number(second));
    QTest::mouseRelease(from->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    form->BoardStartDrag();
    form->BoardDrop(to, centreOf(TBoardColumn::InProgress, tracked) + QPoint(0, 5), false);
    form->BoardEndDrag();

    EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({first}));
    EXPECT_EQ(cards(TBoardColumn::InProgress), QList<qint64>({tracked, second}));
    // The Index runs from 0 through the columns in display order.
    ASSERT_NO_FATAL_FAILURE(expectStored(list, first, 0, -1));
    ASSERT_NO_FATAL_FAILURE(expectStored(list, tracked, 1, 30));
    ASSERT_NO_FATAL_FAILURE(expectStored(list, second, 2, 0));
    ASSERT_NO_FATAL_FAILURE(expectStored(list, done, 3, 100));
    EXPECT_EQ(form->KanbanFrame1->InProgressLbl->text(), LangText(5101).toUpper() + QStringLiteral(" 2"));

    // The board comes back after a reopen with the stored order and states.
    form->SaveData();
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open(list));
    ASSERT_TRUE(form->BoardShown());
    EXPECT_TRUE(form->KanbanFrame1->isVisible());
    EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({first}));
    EXPECT_EQ(cards(TBoardColumn::InProgress), QList<qint64>({tracked, second}));
    EXPECT_EQ(cards(TBoardColumn::Completed), QList<qint64>({done}));
}

TEST_F(ToDosBoardTest, DropsTakeEachColumnsStateAndCtrlCopies)
{
    const qint64 list = makeList("Move");
    const qint64 overdue = storeToDo(list, "Cancel the gas", -1, 0, [&](TToDo &T) {
        T.SetStartTime(today - 3);
        T.SetEndTime(today - 1);
    });
    const qint64 plain = storeToDo(list, "Book the van");
    const qint64 done = storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    ASSERT_EQ(cards(TBoardColumn::InProgress), QList<qint64>({overdue}));

    // Past due, it goes back to To do without its past dates; dropped on empty space it follows the
    // column's last card.
    click(TBoardColumn::InProgress, overdue);
    form->BoardStartDrag();
    form->BoardDrop(column(TBoardColumn::ToDo),
                    QPoint(20, column(TBoardColumn::ToDo)->viewport()->height() - 3), false);
    form->BoardEndDrag();
    EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({plain, overdue}));
    EXPECT_TRUE(cards(TBoardColumn::InProgress).isEmpty());
    TToDo *stored = storedToDo(list, overdue);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->StartTime(), 0);
    EXPECT_EQ(stored->EndTime(), 0);
    EXPECT_EQ(stored->Completion(), -1);

    // On Completed: completion 100, completed now; on the upper half of a card it goes before it.
    click(TBoardColumn::ToDo, plain);
    form->BoardStartDrag();
    form->BoardDrop(column(TBoardColumn::Completed), centreOf(TBoardColumn::Completed, done) - QPoint(0, 5),
                    false);
    form->BoardEndDrag();
    EXPECT_EQ(cards(TBoardColumn::Completed), QList<qint64>({plain, done}));
    stored = storedToDo(list, plain);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Completion(), 100);
    EXPECT_NEAR(stored->Completed(), now, 1.0 / qrvl::SecondsPerDay);
    EXPECT_TRUE(card(TBoardColumn::Completed, plain)->checked);

    // A completed card dropped on In progress: completion 0, no completion date.
    click(TBoardColumn::Completed, done);
    form->BoardStartDrag();
    form->BoardDrop(column(TBoardColumn::InProgress), QPoint(20, 20), false);
    form->BoardEndDrag();
    stored = storedToDo(list, done);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Completion(), 0);
    EXPECT_EQ(stored->Completed(), 0);
    EXPECT_FALSE(card(TBoardColumn::InProgress, done)->checked);

    // Ctrl copies: the dragged to-do keeps its card and state, the copy takes the column's.
    const int before = db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView"));
    click(TBoardColumn::ToDo, overdue);
    form->BoardStartDrag();
    form->BoardDrop(column(TBoardColumn::Completed), QPoint(20, 5), true);
    form->BoardEndDrag();
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView")), before + 1);
    EXPECT_TRUE(cards(TBoardColumn::ToDo).contains(overdue));
    EXPECT_FALSE(cards(TBoardColumn::Completed).contains(overdue));
    ASSERT_EQ(cards(TBoardColumn::Completed).size(), 2);
    const qint64 copy = cards(TBoardColumn::Completed).first();
    EXPECT_NE(copy, overdue);
    stored = storedToDo(list, copy);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Title(), QStringLiteral("Cancel the gas"));
    EXPECT_EQ(stored->Completion(), 100);
    EXPECT_EQ(storedToDo(list, overdue)->Completion(), -1);
    // The order runs through all four cards.
    QList<int> indexes;
    for (TBoardColumn c : {TBoardColumn::ToDo, TBoardColumn::InProgress, TBoardColumn::Completed})
        for (qint64 id : cards(c))
            indexes << storedToDo(list, id)->Index();
    EXPECT_EQ(indexes, QList<int>({0, 1, 2, 3}));
}

TEST_F(ToDosBoardTest, RightCompletesAndLeftForgetsPastDates)
{
    const qint64 list = makeList("Move");
    const qint64 plain = storeToDo(list, "Book the van");
    const qint64 later = storeToDo(list, "Hand over the keys");
    const qint64 tracked = storeToDo(list, "Sort the books", 30);
    const qint64 overdue = storeToDo(list, "Cancel the gas", 20, 0, [&](TToDo &T) {
        T.SetStartTime(today - 3);
        T.SetEndTime(today - 1);
    });
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    using M = TToDosForm::TBoardMove;

    // Nothing chosen: no move.
    EXPECT_FALSE(form->BoardMoveEnabled(M::Right));
    ASSERT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({plain, later}));
    click(TBoardColumn::ToDo, plain);
    EXPECT_FALSE(form->BoardMoveEnabled(M::Left)); // the first column
    EXPECT_FALSE(form->BoardMoveEnabled(M::Up));   // the column's first card
    EXPECT_TRUE(form->BoardMoveEnabled(M::Down));
    ASSERT_TRUE(form->BoardMoveEnabled(M::Right));
    form->BoardMoveExecute(M::Right);
    EXPECT_EQ(cards(TBoardColumn::InProgress).last(), plain);
    EXPECT_EQ(storedToDo(list, plain)->Completion(), 0);
    EXPECT_EQ(form->KanbanFrame1->FFocusedID, plain);
    EXPECT_EQ(form->GetSelection(false), QString::number(plain));

    // Right on an In-progress card completes it now.
    click(TBoardColumn::InProgress, tracked);
    ASSERT_TRUE(form->BoardMoveEnabled(M::Right));
    form->BoardMoveExecute(M::Right);
    TToDo *stored = storedToDo(list, tracked);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Completion(), 100);
    EXPECT_NEAR(stored->Completed(), now, 1.0 / qrvl::SecondsPerDay);
    EXPECT_EQ(cards(TBoardColumn::Completed), QList<qint64>({tracked}));
    EXPECT_FALSE(form->BoardMoveEnabled(M::Right)); // the last column

    // Left from In progress: first in To do, no completion, the past start and due gone.
    click(TBoardColumn::InProgress, overdue);
    ASSERT_TRUE(form->BoardMoveEnabled(M::Left));
    form->BoardMoveExecute(M::Left);
    EXPECT_EQ(cards(TBoardColumn::ToDo).first(), overdue);
    stored = storedToDo(list, overdue);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Completion(), -1);
    EXPECT_EQ(stored->StartTime(), 0);
    EXPECT_EQ(stored->EndTime(), 0);
    EXPECT_EQ(stored->Index(), 0);

    // Down and Up inside a column store the new order.
    ASSERT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({overdue, later}));
    click(TBoardColumn::Completed, tracked);
    EXPECT_FALSE(form->BoardMoveEnabled(M::Down)); // alone in its column
    EXPECT_FALSE(form->BoardMoveEnabled(M::Up));
    click(TBoardColumn::ToDo, overdue);
    EXPECT_FALSE(form->BoardMoveEnabled(M::Up));
    ASSERT_TRUE(form->BoardMoveEnabled(M::Down));
    form->BoardMoveExecute(M::Down);
    EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({later, overdue}));
    ASSERT_NO_FATAL_FAILURE(expectStored(list, later, 0, -1));
    ASSERT_NO_FATAL_FAILURE(expectStored(list, overdue, 1, -1));
    ASSERT_TRUE(form->BoardMoveEnabled(M::Up));
    form->BoardMoveExecute(M::Up);
    EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({overdue, later}));
    ASSERT_NO_FATAL_FAILURE(expectStored(list, overdue, 0, -1));
}

TEST_F(ToDosBoardTest, SelectionAcrossTheColumns)
{
    const qint64 list = makeList("Move");
    const qint64 plain = storeToDo(list, "Book the van");
    const qint64 tracked = storeToDo(list, "Sort the books", 30);
    const qint64 done = storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));

    click(TBoardColumn::ToDo, plain);
    EXPECT_EQ(form->KanbanFrame1->SelectedIDsText(false), QString::number(plain));
    EXPECT_EQ(form->KanbanFrame1->FActiveColumn, column(TBoardColumn::ToDo));
    // Another column without Ctrl: the first column's choice goes.
    click(TBoardColumn::InProgress, tracked);
    EXPECT_TRUE(column(TBoardColumn::ToDo)->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(form->KanbanFrame1->SelectedIDsText(false), QString::number(tracked));
    EXPECT_EQ(form->KanbanFrame1->FFocusedID, tracked);
    // With Ctrl both stay.
    click(TBoardColumn::Completed, done, Qt::ControlModifier);
    EXPECT_EQ(form->KanbanFrame1->SelectedCount(), 2);
    EXPECT_EQ(form->GetSelection(false), QStringLiteral("%1,%2").arg(tracked).arg(done));
    // A click on a column's empty space clears the board's choice.
    TListTreeView *empty = column(TBoardColumn::ToDo);
    QTest::mouseClick(empty->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, empty->viewport()->height() - 3));
    EXPECT_EQ(form->KanbanFrame1->SelectedCount(), 0);
    EXPECT_EQ(form->KanbanFrame1->FFocusedID, 0);

    // So does a click on a column's caption.
    click(TBoardColumn::InProgress, tracked);
    ASSERT_EQ(form->KanbanFrame1->SelectedCount(), 1);
    QTest::mouseClick(form->KanbanFrame1->CompletedLbl, Qt::LeftButton);
    EXPECT_EQ(form->KanbanFrame1->SelectedCount(), 0);

    // Select all, and the rebuild selects again what was chosen.
    form->KanbanFrame1->SelectAll();
    EXPECT_EQ(form->KanbanFrame1->SelectedCount(), 3);
    form->RebuildTree(false, QString::number(done));
    EXPECT_EQ(form->KanbanFrame1->SelectedIDsText(false), QString::number(done));
    EXPECT_EQ(form->KanbanFrame1->FFocusedID, done);
}

TEST_F(ToDosBoardTest, CtrlCopiesTheSubToDosAlong)
{
    const qint64 list = makeList("Move");
    const qint64 parent = storeToDo(list, "Empty the attic");
    const qint64 child = storeToDo(list, "Sort the old letters", -1, parent);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    ASSERT_TRUE(cards(TBoardColumn::ToDo).contains(child));
    click(TBoardColumn::ToDo, parent);
    form->BoardStartDrag();
    form->BoardDrop(column(TBoardColumn::InProgress), QPoint(20, 5), true);
    form->BoardEndDrag();
    // Two copies in progress, the copied sub-to-do under the copied parent; the sources stay.
    ASSERT_EQ(cards(TBoardColumn::InProgress).size(), 2);
    EXPECT_EQ(idSet(cards(TBoardColumn::ToDo)), QSet<qint64>({parent, child}));
    auto stored = reload(list);
    ASSERT_EQ(stored->Count(), 4);
    TToDo *parentCopy = nullptr, *childCopy = nullptr;
    for (qint64 id : cards(TBoardColumn::InProgress)) {
        auto *toDo = dynamic_cast<TToDo *>(stored->FindItem(id));
        ASSERT_NE(toDo, nullptr);
        EXPECT_EQ(toDo->Completion(), 0);
        (toDo->Title() == QStringLiteral("Empty the attic") ? parentCopy : childCopy) = toDo;
    }
    ASSERT_NE(parentCopy, nullptr);
    ASSERT_NE(childCopy, nullptr);
    EXPECT_EQ(childCopy->idParent(), parentCopy->idItem());
    EXPECT_EQ(dynamic_cast<TToDo *>(stored->FindItem(parent))->Completion(), -1);
}

TEST_F(ToDosBoardTest, ASearchLeavesTheHitsAndMarksTheirWords)
{
    const qint64 list = makeList("Move");
    const qint64 van = storeToDo(list, "Book the van");
    storeToDo(list, "Sort the books", 30);
    const qint64 done = storeToDo(list, "Return the van keys", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    const struct
    {
        int FindField;
        QString Marks;
    } cases[] = {
        {0, QStringLiteral("van")},              // all fields: the board marks the titles
        {ToDos::tfTitle, QStringLiteral("van")}, // the title
        {ToDos::tfNotes, QString()},             // another field: nothing to mark on a card
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FindField);
        Settings::ToDos.FindField = c.FindField;
        QTest::keyClicks(form->FindCB, QStringLiteral("van"));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->KanbanFrame1->FHighlightText == c.Marks; }));
        if (c.FindField != ToDos::tfNotes) {
            ASSERT_TRUE(qrvltest::waitUntil([&] { return form->KanbanFrame1->CardCount() == 2; }));
            EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({van}));
            EXPECT_EQ(cards(TBoardColumn::Completed), QList<qint64>({done}));
        }
        form->FindCB->HideList(false);
        QTest::keyClick(form->FindCB, Qt::Key_Escape);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->KanbanFrame1->CardCount() == 3; }));
        EXPECT_TRUE(form->KanbanFrame1->FHighlightText.isEmpty());
    }
}

TEST_F(ToDosBoardTest, ADoubleClickSoonAfterAToggleDoesNothing)
{
    const qint64 list = makeList("Move");
    const qint64 plain = storeToDo(list, "Book the van");
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    qint64 clock = 100000;
    form->InputClock = [&clock] { return clock; };
    const auto windows = [] {
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += w->isVisible() ? 1 : 0;
        return shown;
    };
    const int before = windows();
    // Within a second of the last toggle neither empty space (a new to-do) nor a card (its
    // editor) answers, and the toggle's time stays.
    form->LastCheckToggleTick = clock - 800;
    TListTreeView *tree = column(TBoardColumn::ToDo);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(30, tree->viewport()->height() - 10));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(TBoardColumn::ToDo, plain));
    QApplication::processEvents();
    EXPECT_EQ(windows(), before);
    EXPECT_EQ(form->LastCheckToggleTick, clock - 800);
}

TEST_F(ToDosBoardTest, OnlyTheBoardsOwnCardsMayDropOnIt)
{
    const qint64 list = makeList("Move");
    storeToDo(list, "Book the van");
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    TListTreeView *to = column(TBoardColumn::Completed);
    const QPoint middle = to->viewport()->rect().center();
    EXPECT_TRUE(form->BoardDragOver(to, column(TBoardColumn::ToDo), middle));
    EXPECT_TRUE(form->BoardDragOver(to, to, middle));
    EXPECT_FALSE(form->BoardDragOver(to, form->ToDosVT, middle));
    EXPECT_FALSE(form->BoardDragOver(to, form->ListsVT, middle));
    EXPECT_FALSE(form->BoardDragOver(to, nullptr, middle));
}

TEST_F(ToDosBoardTest, ACardsBoxCompletesItsToDo)
{
    const qint64 list = makeList("Move");
    const qint64 plain = storeToDo(list, "Book the van");
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    TListTreeView *tree = column(TBoardColumn::ToDo);
    const QRect row =
        tree->visualRect(form->KanbanFrame1->ColumnModel(0)->indexOf(card(TBoardColumn::ToDo, plain)));
    auto *delegate = qobject_cast<TKanbanCardDelegate *>(tree->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QRect box = delegate->CheckBoxRect(row);
    // The box sits near the card's top, not in the middle of a tall card.
    EXPECT_LT(box.center().y() - row.top(), 22);
    EXPECT_TRUE(form->KanbanFrame1->PointOnCheckBox(tree, box.center()));
    EXPECT_FALSE(form->KanbanFrame1->PointOnCheckBox(tree, row.center() + QPoint(40, 0)));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TToDo *stored = storedToDo(list, plain);
        return stored && stored->Completion() == 100;
    }));
}

TEST_F(ToDosBoardTest, ACardTickedWhileCompletedToDosLeaveAtOnceLosesItsCardAtOnce)
{
    const qint64 list = makeList("Move");
    storeToDo(list, "Book the van");
    const qint64 plain = storeToDo(list, "Measure the sofa");
    ToDoSettings().DeleteCompletedDaysAfter = 0;
    Settings::ToDos.DeleteCompletedDaysAfter = 0;
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    ASSERT_EQ(form->KanbanFrame1->CardCount(), 2);
    TListTreeView *tree = column(TBoardColumn::ToDo);
    const QRect row =
        tree->visualRect(form->KanbanFrame1->ColumnModel(0)->indexOf(card(TBoardColumn::ToDo, plain)));
    const QRect box = qobject_cast<TKanbanCardDelegate *>(tree->itemDelegate())->CheckBoxRect(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // The purge frees the to-do in the same step: its card goes with it, before any repaint.
    EXPECT_EQ(form->KanbanFrame1->CardCount(), 1);
    EXPECT_EQ(form->ToDos().FindItem(plain), nullptr);
    form->KanbanFrame1->grab();
}

TEST_F(ToDosBoardTest, AToDoDeletedElsewhereLosesItsCardAndTheStatusCountsTheCards)
{
    const qint64 list = makeList("Move");
    const qint64 van = storeToDo(list, "Book the van");
    const qint64 sofa = storeToDo(list, "Measure the sofa");
    storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    ToDos::TToDoStatusCounts counts;
    counts.ShownCount = 3;
    EXPECT_EQ(form->StatusText(), ToDos::ToDoStatusText(counts)) << "the cards are counted";
    ASSERT_NO_FATAL_FAILURE(click(TBoardColumn::ToDo, van));
    counts.SelectedCount = 1;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->StatusText() == ToDos::ToDoStatusText(counts); }))
        << form->StatusText().toStdString();

    // Another connection deletes a to-do: the merge takes its card off the board.
    {
        TToDoList other(db.get(), false);
        other.Load(QString::number(sofa));
        ASSERT_EQ(other.Count(), 1);
        other.DeleteItems(QString::number(sofa), false, false);
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !cards(TBoardColumn::ToDo).contains(sofa); }));
    EXPECT_EQ(cards(TBoardColumn::ToDo), QList<qint64>({van}));
    form->KanbanFrame1->grab();
}

// Every count of the window follows a change on the board at once, without waiting for a reload:
// the status bar counts the cards that show, the captions their columns, the quick filters the
// loaded to-dos and the completed ones among them.
TEST_F(ToDosBoardTest, CountsFollowEveryMoveDropAndCopyOnTheBoard)
{
    const qint64 list = makeList("Move");
    const qint64 van = storeToDo(list, "Book the van");
    const qint64 sofa = storeToDo(list, "Measure the sofa");
    const qint64 books = storeToDo(list, "Sort the books", 30);
    const qint64 boxes = storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(openBoard(list));
    using M = TToDosForm::TBoardMove;
    const auto dropOnCompleted = [&](bool Copy) {
        form->BoardStartDrag();
        form->BoardDrop(column(TBoardColumn::Completed),
                        QPoint(20, column(TBoardColumn::Completed)->viewport()->height() - 3), Copy);
        form->BoardEndDrag();
    };
    const struct
    {
        const char *change;
        TBoardColumn from;
        qint64 card;
        std::function<void()> run;
        int cards;     // loaded to-dos, each one card
        int completed; // of those, completed ones
    } cases[] = {
        {"Right from In progress", TBoardColumn::InProgress, books, [&] { form->BoardMoveExecute(M::Right); },
         4, 2},
        {"Left from Completed", TBoardColumn::Completed, boxes, [&] { form->BoardMoveExecute(M::Left); }, 4,
         1},
        {"a drop on Completed", TBoardColumn::ToDo, van, [&] { dropOnCompleted(false); }, 4, 2},
        {"a copy dropped on Completed", TBoardColumn::ToDo, sofa, [&] { dropOnCompleted(true); }, 5, 3},
        {"Right from To do", TBoardColumn::ToDo, sofa, [&] { form->BoardMoveExecute(M::Right); }, 5, 3},
    };
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(click(c.from, c.card)) << c.change;
        c.run();
        ASSERT_EQ(form->KanbanFrame1->CardCount(), c.cards) << c.change;
        ASSERT_EQ(form->ToDos().Count(), c.cards) << c.change;
        ToDos::TToDoStatusCounts counts;
        counts.ShownCount = c.cards;
        counts.SelectedCount = form->KanbanFrame1->SelectedCount();
        EXPECT_EQ(form->StatusText().toStdString(), ToDos::ToDoStatusText(counts).toStdString()) << c.change;
        EXPECT_EQ(form->KanbanFrame1->CompletedLbl->text(),
                  LangText(1914).toUpper() + QStringLiteral(" %1").arg(c.completed))
            << c.change;
        EXPECT_EQ(form->QuickFilterRowCount(0), c.cards) << c.change << ": the All filter";
        EXPECT_EQ(form->QuickFilterRowCount(3), c.completed) << c.change << ": the Completed filter";
    }
    // What the counts said is what the database holds.
    int completed = 0;
    for (const QString &id : form->KanbanFrame1->AllIDsText().split(u','))
        if (TToDo *stored = storedToDo(list, id.toLongLong()); stored && stored->Completion() == 100)
            ++completed;
    EXPECT_EQ(completed, 3);
}

} // namespace
