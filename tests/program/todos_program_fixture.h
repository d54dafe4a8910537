#pragma once

// The main window on a fresh database with the to-do module as start-up installs it, for the
// program's tests of the to-do window. Ends every background load before the window goes, and
// leaves the to-do services empty.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/tree_model.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"
#include "program/todos_setup.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

#include <QTest>

class ToDosProgramTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallToDoModuleServices();
    }
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        TToDosForm::FreeToDoUndoStack();
        ToDosServices() = {};
    }

    // The To-dos button of the navigation bar: the to-do window, null when it did not come.
    TToDosForm *openToDos()
    {
        TNavButton *button = navigationButton(2);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<TToDosForm *>(form->ActiveForm());
    }
    // A to-do list of the first account, stored through the main window's connection.
    qint64 makeList(const QString &Name)
    {
        TToDoListInfoList lists(&form->Database());
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->SetidAccount(1);
        list->Store(false);
        return list->idTree();
    }
    // The titles the tree shows, top to bottom.
    static QStringList shownTitles(TToDosForm *ToDos)
    {
        QStringList titles;
        for (const TTreeNode *node : ToDos->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosForm::NodeToDo(node))
                titles << toDo->Title();
        return titles;
    }
};
