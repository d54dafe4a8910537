#pragma once

// The to-do window on a real database of its own, shown and active as the main window opens it:
// lists and to-dos stored through the item model, the window opened on one list, its questions
// answered by the test, what the database holds read back through a fresh load.

#include "modules/todos/todos_form.h"

#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/event_undo.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

class ToDosWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("todos.fdb"), db));
        // Undo copies to-dos as start-up teaches it.
        RegisterToDoUndoKind();
        // Parents keep their own completion unless a test says otherwise; the question is not asked.
        Settings::ToDos.CalcParentCompletion = 0;
        ToDoSettings().CalcParentCompletion = Settings::ToDos.CalcParentCompletion;
        ToDoSettings().DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
        // The preview below the tree is folded: the tree keeps the window's height.
        Settings::MainForm.ToDosHeight = 1;
    }
    void TearDown() override
    {
        form.reset();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(20000));
        StopViewLoadThreads();
        TToDosForm::FreeToDoUndoStack();
        db.reset();
        ResetSettings();
        Settings::Sync.FullLogs = false;
        ToDoSettings().CalcParentCompletion = -1;
        ToDoSettings().DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
    }

    qint64 makeList(const QString &Name)
    {
        TToDoListInfoList lists(db.get());
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->SetidAccount(1);
        list->Store(false);
        return list->idTree();
    }
    // A to-do stored in List; Setup changes it before it is stored.
    qint64 storeToDo(qint64 List, const QString &Title, int Completion = -1, qint64 Parent = 0,
                     const std::function<void(TToDo &)> &Setup = {})
    {
        return storeToDoOn(*db, List, Title, Completion, Parent, Setup);
    }
    // The same through another connection On.
    qint64 storeToDoOn(TDB &On, qint64 List, const QString &Title, int Completion = -1, qint64 Parent = 0,
                       const std::function<void(TToDo &)> &Setup = {})
    {
        TToDoList list(&On, false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(qint32(List));
        if (Parent != 0)
            toDo->LoadidParent(Parent);
        if (Setup)
            Setup(*toDo);
        toDo->Store(false);
        if (Completion != -1) {
            // Set after the parent link, so the sub-to-dos' rule does not touch it.
            toDo->SetCompletion(Completion);
            toDo->Store(false);
        }
        return toDo->idItem();
    }
    // The parent rule as a fresh start leaves it: not chosen yet, so ticking a sub-to-do asks.
    static void leaveParentRuleUnchosen()
    {
        Settings::ToDos.CalcParentCompletion = -1;
        ToDoSettings().CalcParentCompletion = -1;
    }

    // The window made and shown as the main window makes it: not yet active, no list chosen by
    // the test, its questions answered by the test.
    void showWindow()
    {
        form = std::make_unique<TToDosForm>(db.get());
        QObject::connect(form.get(), &TToDosForm::dataMerged, [this] { ++merges; });
        QObject::connect(form.get(), &TToDosForm::treeRebuilt, [this] { ++rebuilds; });
        form->ToDosMessageHook = [this](const QString &Text, const QString &Caption, unsigned Flags) {
            if (askedFlags != 0) {
                EXPECT_EQ(Flags & askedFlags, askedFlags) << qPrintable(Text);
            }
            asked << Text + QStringLiteral(" / ") + Caption;
            return answer;
        };
        form->resize(windowSize);
        form->UpdateData();
        form->show();
    }
    // The window as the main window opens it, active for the keyboard, showing the list, its first
    // load merged.
    void open(qint64 List)
    {
        showWindow();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FocusedListID() > 0; }));
        ASSERT_NO_FATAL_FAILURE(chooseList(List));
        const bool anyToDo = db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView")) > 0;
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !ToDosDirty || !anyToDo; }));
    }
    TTreeNode *listNode(qint64 ID) const
    {
        for (TTreeNode *node : form->ListsModel->allNodes())
            if (node->kind == 0 && node->item && node->item->idItem() == ID)
                return node;
        return nullptr;
    }
    // Focuses the list in the lists pane and waits for the tree it shows; nothing happens when it
    // is already the one chosen.
    void chooseList(qint64 List)
    {
        TTreeNode *node = listNode(List);
        ASSERT_NE(node, nullptr);
        const QModelIndex index = form->ListsModel->indexOf(node);
        const bool chosen = form->ListsVT->currentIndex() == index &&
                            form->ListsVT->selectionModel()->selectedRows().size() == 1 &&
                            !form->ShowToDosTimer->isActive();
        if (!chosen) {
            const int before = rebuilds;
            form->ListsVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
        }
        ASSERT_EQ(form->FocusedListID(), List);
    }
    // The titles of the to-do rows, top to bottom.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const TTreeNode *node : form->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosForm::NodeToDo(node))
                titles << toDo->Title();
        return titles;
    }

    TTreeNode *rowOf(qint64 ID) const { return FindNodeByID(form->ToDosVT, ID); }
    // Focuses and selects the rows of the ids (the first one focused).
    void selectRows(const QList<qint64> &IDs)
    {
        QStringList ids;
        for (qint64 id : IDs)
            ids << QString::number(id);
        form->ToDosVT->setFocus();
        SelectNodesByIDs(form->ToDosVT, ids);
        ASSERT_NE(rowOf(IDs.first()), nullptr);
        form->ToDosVT->selectionModel()->setCurrentIndex(form->ToDosModel->indexOf(rowOf(IDs.first())),
                                                         QItemSelectionModel::Current);
        ASSERT_EQ(SelectedIDsText(form->ToDosVT, false, true), ids.join(u','));
    }
    // The middle of a to-do row's check box, in the tree's viewport.
    QPoint checkBoxOf(TTreeNode *Node) const
    {
        const QModelIndex index = form->ToDosModel->indexOf(Node, form->ToDosModel->checkColumn());
        QStyleOptionViewItem opt;
        opt.initFrom(form->ToDosVT);
        opt.rect = form->ToDosVT->visualRect(index);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        return form->ToDosVT->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, form->ToDosVT)
            .center();
    }

    // A category of the database with its colour; its id.
    qint32 storeCategory(const QString &Name, TColor Color)
    {
        TCategoryList categories(db.get());
        categories.Load();
        TCategory *made = categories.AddNew();
        made->SetName(Name);
        made->SetColor(qint32(Color));
        categories.Store(false);
        return made->idCategory();
    }

    // What a fresh load of the list reads from the database.
    std::unique_ptr<TToDoList> reload(qint64 List)
    {
        auto list = std::make_unique<TToDoList>(db.get(), false);
        list->LoadList(qint32(List));
        return list;
    }
    // The stored to-do as a fresh load of its list reads it; null when gone.
    std::unique_ptr<TToDoList> stored;
    TToDo *storedToDo(qint64 List, qint64 ID)
    {
        stored = reload(List);
        return dynamic_cast<TToDo *>(stored->FindItem(ID));
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TToDosForm> form;
    // How large showWindow() makes the window.
    QSize windowSize{1280, 480};
    int merges = 0;
    int rebuilds = 0;
    QStringList asked;
    int answer = IDYES;
    // When not 0, the buttons every question must offer.
    unsigned askedFlags = 0;
};
