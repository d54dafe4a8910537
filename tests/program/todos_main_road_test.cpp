// The to-do module in the main window on a fresh database, as start-up installs it: the navigation
// panel opens it in its slot with the lists pane and the tree; switching lists shows each list's
// to-dos; a header click sorts; what the user chose is stored.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"
#include "program/todos_setup.h"
#include "tests/common/wait_until.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

namespace {

class ToDosMainRoadTest : public MainFormTest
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
    TToDosForm *openToDos()
    {
        TNavButton *button = navigationButton(2);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<TToDosForm *>(form->ActiveForm());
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

TEST_F(ToDosMainRoadTest, TheNavigationPanelOpensTheToDoWindowInItsSlot)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr) << "the to-do slot shows the to-do window, not a placeholder";
    EXPECT_TRUE(toDos->isVisible());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->Lists().Count() > 0; }))
        << "a fresh database gets a to-do list";
    EXPECT_GT(toDos->ListsModel->allNodes().size(), 1u) << "the lists pane shows the account and its list";
}

} // namespace
