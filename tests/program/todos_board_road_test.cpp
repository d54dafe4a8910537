// The to-do module's main road in the main window, installed as start-up installs it: a list made
// in the lists pane, three to-dos typed into the quick-add row, two sub-to-dos added with Add as
// child through the to-do editor, one to-do ticked off, the board chosen as the view and a card
// dragged from To do to In progress. The stored completion, dates, parents and order match what
// the user did, and after a restart of the main window the board shows the same.

#include "tests/program/todos_program_fixture.h"

#include "app/widgets/tree_edit_link.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"
#include "program/todo_editor_setup.h"
#include "program/todos_setup.h"
#include "tests/common/wait_until.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the to-do window with mouse and keyboard and compares the result with both the widgets
// and freshly loaded rows. The test body runs the helpers in the order a user would: the list must
// be made and focused before the quick-add row fills it, and the rows must exist before they get
// children, a tick or a drag. Rows and cards are looked up by title each time, so the titles used
// must differ from each other. The helpers return void so that they can use ASSERT, which leaves
// only the helper; the body therefore wraps them in ASSERT_NO_FATAL_FAILURE.
class ToDosBoardRoadTest : public ToDosProgramTest
{
protected:
    void SetUp() override
    {
        ToDosProgramTest::SetUp();
        InstallToDoEditorHooks();
        // Parents keep their own completion; the one-time question is another road.
        Settings::ToDos.CalcParentCompletion = 0;
        ToDoSettings().CalcParentCompletion = 0;
    }
    // Also runs after an ASSERT has ended the test halfway, when a to-do editor may still be open.
    // Such editors go before the base class takes down the rest.
    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TToDoDialog *>(window)) {
                editor->SetModalResult(TToDoDialog::mrOK);
                delete editor;
            }
        ToDosProgramTest::TearDown();
        // The services and the setting outlive the fixture, so they are put back here; otherwise
        // the next test in the same program would start with them.
        ToDoEditorServices() = {};
        ToDoSettings().CalcParentCompletion = -1;
    }

    // Serves both the first start and the restart: it works on whatever window form holds at the
    // time and opens the same file. The window is also made active explicitly, because keyboard
    // focus depends on the active window.
    void startMainWindow()
    {
        form->resize(1200, 760);
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    // Hides the base class's method of the same name and adds this test's hooks to the window it
    // returns. The hooks sit on the window object, so a new main window needs this call again. It
    // returns null instead of asserting, as ASSERT cannot be used in a function with a result; the
    // caller checks.
    TToDosForm *openToDos()
    {
        auto *toDos = ToDosProgramTest::openToDos();
        if (!toDos)
            return nullptr;
        QObject::connect(toDos, &TToDosForm::treeRebuilt, toDos, [this] { ++rebuilds; });
        // The window's questions (the first view option asks whether each list keeps its own).
        toDos->ToDosMessageHook = [this](const QString &Text, const QString &, unsigned) {
            // Recording the text and answering at once keeps a modal question from halting the
            // test.
            windowQuestions << Text;
            return IDYES;
        };
        return toDos;
    }

    // The add row's menu of the lists pane makes a list (its properties named by the test).
    void makeListInPane(TToDosForm *ToDos, const QString &Name)
    {
        // Takes the place of the properties dialog: it names and stores the list, and returns
        // false for an item that is not a TTreeInfo. Name is captured by value because the hook
        // stays on the window after this helper has returned.
        ToDos->ListPropertiesHook = [Name](TQRVLItem *Item) {
            auto *list = dynamic_cast<TTreeInfo *>(Item);
            if (!list)
                return false;
            list->SetName(Name);
            list->Store(false);
            return true;
        };
        TTreeNode *addRow = nullptr;
        // The add row is recognised as the node without data. The wait covers a pane whose nodes
        // are not there yet.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            for (TTreeNode *node : ToDos->ListsModel->allNodes())
                if (!node->hasData())
                    addRow = node;
            return addRow != nullptr;
        }));
        // Item views take mouse input on their viewport, and visualRect() gives its result in
        // viewport coordinates, so the two fit together without mapping.
        QTest::mouseClick(ToDos->ListsVT->viewport(), Qt::LeftButton, {},
                          ToDos->ListsVT->visualRect(ToDos->ListsModel->indexOf(addRow)).center());
        QMenu *addMenu = ToDos->AddNewListPM;
        ASSERT_TRUE(qrvltest::waitUntil([&] { return addMenu->isVisible(); })) << "the add row's menu";
        QTest::mouseClick(addMenu, Qt::LeftButton, {}, addMenu->actionGeometry(ToDos->AC1).center());
        // The name alone is not enough: while ShowToDosTimer is active the to-do view has still to
        // follow the new choice, and a title typed then could meet the wrong state.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TTreeInfo *focused = ToDos->FocusedList();
            return focused && focused->Name() == Name && !ToDos->ShowToDosTimer->isActive();
        })) << "the new list is chosen";
    }

    // A to-do typed into the quick-add row and ended with Enter.
    void quickAdd(TToDosForm *ToDos, const QString &Title)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return ToDos->ToDosAddNewVT->isVisible(); }));
        // The lists pane's menu and the editor windows took the activation on their way.
        QApplication::setActiveWindow(ToDos->window());
        TTreeNode *row = ToDos->AddNewModel->root()->child(0);
        const QPoint at =
            ToDos->ToDosAddNewVT
                ->visualRect(ToDos->AddNewModel->indexOf(row, ToDos->AddNewModel->checkColumn()))
                .center();
        // The pointer is moved onto the cell first, so that the view sees it arrive before the
        // button goes down.
        QTest::mouseMove(ToDos->ToDosAddNewVT->viewport(), at);
        QTest::mouseClick(ToDos->ToDosAddNewVT->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return ToDos->ToDosAddNewVT->IsEditing(); }))
            << "the quick-add row's editor opens";
        // The editing control (the innermost one that takes keys).
        QWidget *editor = nullptr;
        // findChildren() lists a parent before its descendants, so overwriting the result at each
        // match leaves the deepest one. With a container and a text field inside it, both
        // matching, the field is kept and gets the keys.
        for (QWidget *w : ToDos->ToDosAddNewVT->viewport()->findChildren<QWidget *>())
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus &&
                ToDos->ToDosAddNewVT->EditLink()->OwnsWidget(w))
                editor = w;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, Title);
        QTest::keyClick(editor, Qt::Key_Return);
        // The new row in the to-do tree shows that Enter was taken, so the next title can be typed
        // after this.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rowTitled(ToDos, Title) != nullptr; }))
            << Title.toStdString();
    }

    static TTreeNode *rowTitled(TToDosForm *ToDos, const QString &Title)
    {
        // Takes the first match in the model's node order and skips nodes that carry no to-do.
        // Callers that wait ask again on each round instead of keeping a node, since a rebuilt
        // tree may have replaced it.
        for (TTreeNode *node : ToDos->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosForm::NodeToDo(node); toDo && toDo->Title() == Title)
                return node;
        return nullptr;
    }
    static void clickRow(TToDosForm *ToDos, TTreeNode *Row)
    {
        const QModelIndex title = ToDos->ToDosModel->indexOf(Row, ToDos->ToDosModel->checkColumn());
        const QRect cell = ToDos->ToDosVT->visualRect(title);
        ToDos->ToDosVT->setFocus();
        // Clicks near the right end of the cell, away from the check box, so that the row is
        // focused and not ticked. A cell ending at x = 400 is clicked at x = 392.
        QTest::mouseClick(ToDos->ToDosVT->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 8, cell.center().y()));
    }

    // Add as child on the focused to-do: the editor opens with it as parent; a title and OK store it.
    void addChild(TToDosForm *ToDos, const QString &ParentTitle, const QString &Title)
    {
        TTreeNode *parent = rowTitled(ToDos, ParentTitle);
        ASSERT_NE(parent, nullptr);
        clickRow(ToDos, parent);
        // Add as child works on the focused to-do, so the focus has to arrive before the command
        // is triggered.
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return ToDos->FocusedToDo() && ToDos->FocusedToDo()->Title() == ParentTitle; }));
        QAction *addAsChild = ToDos->CommandAction("AddAsChild");
        ASSERT_NE(addAsChild, nullptr);
        // Brings the enabled state up to date at once. Triggering a disabled action does nothing,
        // and the test would then wait in vain for an editor.
        ToDos->UpdateCommands();
        ASSERT_TRUE(addAsChild->isEnabled()) << "Add as child on a focused to-do";
        addAsChild->trigger();
        TToDoDialog *editor = nullptr;
        // A visible window is not enough: the editor must also hold its to-do before a title is
        // typed into it.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *e = qobject_cast<TToDoDialog *>(window); e && e->isVisible() && e->ToDo())
                    editor = e;
            return editor != nullptr;
        })) << "the to-do editor opens";
        QApplication::setActiveWindow(editor);
        editor->TitleEd->RichViewEdit->setFocus();
        QTest::keyClicks(editor->TitleEd->RichViewEdit, Title);
        // The editor may be destroyed by its own closing. The QPointer turns null in that case, so
        // the wait accepts both a hidden and a deleted window.
        QPointer<TToDoDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull() || !guard->isVisible(); }));
        // Both nodes are looked up anew in each round and compared by address, so the wait ends
        // only when the child hangs directly under the parent in the tree as it is now.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TTreeNode *row = rowTitled(ToDos, Title);
            return row && row->parent == rowTitled(ToDos, ParentTitle);
        })) << Title.toStdString()
            << " shows under " << ParentTitle.toStdString();
    }

    void tickOff(TToDosForm *ToDos, const QString &Title)
    {
        TTreeNode *row = rowTitled(ToDos, Title);
        ASSERT_NE(row, nullptr);
        const QModelIndex index = ToDos->ToDosModel->indexOf(row, ToDos->ToDosModel->checkColumn());
        // The style works out where the box lies from the option: the cell's rectangle, the view's
        // state and the flag that there is a check indicator. Without that flag the layout has no
        // place for a box.
        QStyleOptionViewItem opt;
        opt.initFrom(ToDos->ToDosVT);
        opt.rect = ToDos->ToDosVT->visualRect(index);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint box = ToDos->ToDosVT->style()
                               ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, ToDos->ToDosVT)
                               .center();
        // Checks the computed point against the program's own hit test, so a wrong point fails
        // here and not later as a missing tick. The helper does not wait for the store; the test
        // body polls the database for it.
        ASSERT_TRUE(IsPointOnCheckbox(ToDos->ToDosVT, box));
        QTest::mouseClick(ToDos->ToDosVT->viewport(), Qt::LeftButton, {}, box);
    }

    // The view-mode button's entry of the board.
    static void chooseBoard(TToDosForm *ToDos)
    {
        QMenu *modes = ToDos->ViewModeMI->menu();
        ASSERT_NE(modes, nullptr);
        QAction *board = nullptr;
        // The entry is found by its data value, not by its text, so the display language does not
        // matter.
        for (QAction *entry : modes->actions())
            if (entry->data().toInt() == 3)
                board = entry;
        ASSERT_NE(board, nullptr) << "the view modes offer the board";
        ASSERT_TRUE(board->isEnabled());
        board->trigger();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return ToDos->KanbanFrame1->isVisible(); }))
            << "the board shows";
    }

    // The titles of a board column, top to bottom.
    static QStringList columnTitles(TToDosForm *ToDos, int Column)
    {
        // Reads the root's direct children, as the cards lie flat in a column: a sub-to-do counts
        // as a card of its own.
        QStringList titles;
        TTreeNode *root = ToDos->KanbanFrame1->ColumnModel(Column)->root();
        for (int i = 0; i < root->childCount(); ++i)
            if (TToDo *toDo = TKanbanFrame::CardToDo(root->child(i)))
                titles << toDo->Title();
        return titles;
    }

    // Drags the card from its column onto empty space of another one, as the mouse does: a press
    // and a move past the drag distance start the board's drag with the card's id. An offscreen
    // drag ends at once, so the column below is handed the drop as its drop event would hand it.
    static void dragCard(TToDosForm *ToDos, int From, const QString &Title, int To)
    {
        TListTreeView *source = ToDos->KanbanFrame1->Columns()[size_t(From)];
        TListTreeView *target = ToDos->KanbanFrame1->Columns()[size_t(To)];
        TTreeModel *model = ToDos->KanbanFrame1->ColumnModel(From);
        TTreeNode *card = nullptr;
        for (int i = 0; i < model->root()->childCount(); ++i)
            if (TToDo *toDo = TKanbanFrame::CardToDo(model->root()->child(i)); toDo && toDo->Title() == Title)
                card = model->root()->child(i);
        ASSERT_NE(card, nullptr) << Title.toStdString();
        const qint64 id = TKanbanFrame::CardToDo(card)->idItem();
        const QPoint at = source->visualRect(model->indexOf(card)).center();
        // Selects the card first and waits until it is the only one selected, because the drag is
        // expected to carry exactly one id.
        QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return ToDos->KanbanFrame1->SelectedCount() == 1; }));
        QTest::mousePress(source->viewport(), Qt::LeftButton, {}, at);
        // The press alone starts nothing; the pointer must travel the start distance. With a
        // distance of 10 it moves 15 to the right and 8 down.
        QTest::mouseMove(source->viewport(), at + QPoint(QApplication::startDragDistance() + 5, 8));
        // The drag object is a child of the source column. It is looked up right after the move,
        // since Qt disposes of a finished QDrag by itself.
        auto *drag = source->findChild<QDrag *>();
        ASSERT_NE(drag, nullptr) << "the move starts a drag";
        EXPECT_EQ(drag->mimeData()->data(QStringLiteral("application/x-qrvl-todo-cards")),
                  QByteArray::number(id));
        QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, at);

        // Aims at the middle of the column, 10 pixels above its lower edge, to land below the
        // cards. A viewport of 300 by 500 gives the point (150, 490).
        const QPoint drop(target->viewport()->width() / 2, target->viewport()->height() - 10);
        // The real drag is over by now, so the board is put into its dragging state again by hand.
        // The order is that of a real one: start, hover with acceptance, drop, end.
        ToDos->BoardStartDrag();
        ASSERT_TRUE(ToDos->BoardDragOver(target, source, drop)) << "the column takes the card";
        ToDos->BoardDrop(target, drop, false);
        ToDos->BoardEndDrag();
    }

    int rebuilds = 0;
    QStringList windowQuestions;
};

TEST_F(ToDosBoardRoadTest, AListItsToDosAndSubToDosATickAndADragOnTheBoardAreStoredAndKept)
{
    ASSERT_NO_FATAL_FAILURE(startMainWindow());
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    ASSERT_NO_FATAL_FAILURE(makeListInPane(toDos, QStringLiteral("Moving")));
    const qint64 list = toDos->FocusedListID();

    for (const char *title : {"Book the van", "Pack the kitchen", "Change the address"})
        ASSERT_NO_FATAL_FAILURE(quickAdd(toDos, QString::fromLatin1(title)));
    ASSERT_NO_FATAL_FAILURE(
        addChild(toDos, QStringLiteral("Pack the kitchen"), QStringLiteral("Wrap the glasses")));
    ASSERT_NO_FATAL_FAILURE(
        addChild(toDos, QStringLiteral("Pack the kitchen"), QStringLiteral("Empty the fridge")));
    ASSERT_NO_FATAL_FAILURE(tickOff(toDos, QStringLiteral("Book the van")));

    // Loads a new list on each call, so the checks see what the database holds and not the objects
    // the window is working with.
    const auto stored = [&] {
        auto loaded = std::make_unique<TToDoList>(&form->Database(), false);
        loaded->LoadList(qint32(list));
        return loaded;
    };
    // The pointer returned belongs to the list passed in, so the caller keeps that list in a
    // variable for as long as it uses the to-do.
    const auto storedTitled = [](TToDoList &List, const QString &Title) -> TToDo * {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->Title() == Title)
                return List.Get(i);
        return nullptr;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        auto loaded = stored();
        TToDo *van = storedTitled(*loaded, QStringLiteral("Book the van"));
        return van && van->Completion() == 100;
    })) << "the tick is stored";

    ASSERT_NO_FATAL_FAILURE(chooseBoard(toDos));
    // Five to-dos exist: the ticked one stands in column 2, and the other two typed ones plus the
    // two sub-to-dos make the 4 in column 0.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return columnTitles(toDos, 2) == QStringList{"Book the van"} && columnTitles(toDos, 0).size() == 4;
    })) << columnTitles(toDos, 0).join(u',').toStdString()
        << " | " << columnTitles(toDos, 2).join(u',').toStdString();
    EXPECT_TRUE(columnTitles(toDos, 1).isEmpty());

    ASSERT_NO_FATAL_FAILURE(dragCard(toDos, 0, QStringLiteral("Change the address"), 1));
    EXPECT_EQ(columnTitles(toDos, 1), QStringList{"Change the address"});
    EXPECT_FALSE(columnTitles(toDos, 0).contains(QStringLiteral("Change the address")));

    // What the database holds now.
    QStringList boardOrder = columnTitles(toDos, 0) + columnTitles(toDos, 1) + columnTitles(toDos, 2);
    // Completion tells the columns apart for unfinished to-dos: an untouched one has -1, one
    // dropped into In progress has 0. Waiting for 0 therefore proves that the drop was stored.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        auto loaded = stored();
        TToDo *address = storedTitled(*loaded, QStringLiteral("Change the address"));
        return address && address->Completion() == 0;
    })) << "the drop into In progress stores completion 0";
    {
        auto loaded = stored();
        // Three typed to-dos and two children. After the drag three cards are left in column 0
        // with the indexes 0 to 2, Change the address follows with 3 and Book the van with 4.
        ASSERT_EQ(loaded->Count(), 5);
        TToDo *kitchen = storedTitled(*loaded, QStringLiteral("Pack the kitchen"));
        ASSERT_NE(kitchen, nullptr);
        for (const char *child : {"Wrap the glasses", "Empty the fridge"}) {
            TToDo *toDo = storedTitled(*loaded, QString::fromLatin1(child));
            ASSERT_NE(toDo, nullptr) << child;
            EXPECT_EQ(toDo->idParent(), kitchen->idItem()) << child;
            EXPECT_EQ(toDo->Completion(), -1) << child;
        }
        EXPECT_EQ(kitchen->idParent(), 0);
        EXPECT_EQ(storedTitled(*loaded, QStringLiteral("Book the van"))->Completion(), 100);
        // A date of 0.0 means that none is set, so the ticked to-do must differ from it while the
        // dragged one must equal it.
        EXPECT_NE(storedTitled(*loaded, QStringLiteral("Book the van"))->Completed(), 0.0)
            << "the completion date is kept";
        TToDo *address = storedTitled(*loaded, QStringLiteral("Change the address"));
        EXPECT_EQ(address->Completed(), 0.0);
        EXPECT_EQ(address->StartTime(), 0.0) << "a move into In progress sets no dates";
        EXPECT_EQ(address->EndTime(), 0.0);
        // The cards' order is the stored order, counted through the columns.
        for (int i = 0; i < boardOrder.size(); ++i)
            EXPECT_EQ(storedTitled(*loaded, boardOrder[i])->Index(), i) << boardOrder[i].toStdString();
    }

    // A restart of the main window on the same database shows the board as it was left.
    StopViewLoadThreads();
    // The loading threads must be idle before the main window is destroyed, as they may still be
    // using its data. The limit is 60 seconds.
    ASSERT_TRUE(WaitViewLoadThreadsIdle(60000));
    form.reset();
    // The undo stack is reached through the class and not through a window, so destroying the main
    // window does not empty it. A restarted program would begin without it.
    TToDosForm::FreeToDoUndoStack();
    form = std::make_unique<TMainForm>();
    ASSERT_NO_FATAL_FAILURE(startMainWindow());
    // The earlier pointer died with the old main window and must be replaced before anything uses
    // it.
    toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    // chooseBoard() is not called again, so the board has to come up by itself from what was kept.
    // Column 1 is compared separately because the joined titles do not show the borders: the same
    // order would result if Change the address stood last in column 0.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return toDos->KanbanFrame1->isVisible() &&
               columnTitles(toDos, 0) + columnTitles(toDos, 1) + columnTitles(toDos, 2) == boardOrder &&
               columnTitles(toDos, 1) == QStringList{"Change the address"};
    })) << columnTitles(toDos, 0).join(u',').toStdString()
        << " | " << columnTitles(toDos, 1).join(u',').toStdString() << " | "
        << columnTitles(toDos, 2).join(u',').toStdString();
}

} // namespace
