#pragma once

// The side bar's to-do pane on a real database of its own, shown as the main window shows it:
// lists and to-dos stored through the item model, the pane opened on one list with its first
// load merged, its questions answered by the test.

#include "modules/todos/todos_sub_form.h"

#include "tests/modules/todos/todos_window_fixture.h"

#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"

class ToDosPaneTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ToDosWindowTest::SetUp();
        PaneDirty = {};
        PaneTreeOffset = 0;
        Settings::ToDos.SubViewMode = ToDos::tpvTree;
        Settings::ToDos.SubShowDateTime = false;
        Settings::MainForm.SubFormToDosShowSearch = false;
        Settings::MainForm.SubFormSmallFont = false;
        ToDoPaneServices() = {};
        resetPaneDateModes();
        // The order the rows were stored in, unless a test arranges them.
        ToDoPaneServices().ArrangeSetting = [this](ToDos::TToDoPaneKind) { return &arrange; };
    }
    void TearDown() override
    {
        pane.reset();
        ToDoPaneServices() = {};
        PaneDirty = {};
        resetPaneDateModes();
        ToDosWindowTest::TearDown();
    }
    // The panes' date modes are options of the program, which outlive a test.
    static void resetPaneDateModes()
    {
        *ToDoViewOptions().CalendarToDosDateMode = ToDos::dmNone;
        *ToDoViewOptions().TodayToDosDateMode = ToDos::dmNone;
    }

    // The pane made and shown on List (0: the first list), its first load merged.
    void openPane(qint64 List = 0)
    {
        pane = std::make_unique<TToDosSubForm>(db.get());
        QObject::connect(pane.get(), &TToDosSubForm::dataMerged, [this] { ++paneMerges; });
        QObject::connect(pane.get(), &TToDosSubForm::treeRebuilt, [this] { ++paneRebuilds; });
        pane->MessageHook = [this](const QString &Text, const QString &Caption, unsigned) {
            asked << Text + QStringLiteral(" / ") + Caption;
            return answer;
        };
        if (List != 0) {
            pane->View().Load(0);
            pane->View().SetSelectedID(List);
            pane->View().Store();
        }
        pane->resize(paneSize);
        pane->UpdateData();
        const int merged = paneMerges;
        pane->show();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return paneMerges > merged; }));
        if (List != 0)
            ASSERT_EQ(pane->CurrentListID(), List);
    }
    // The titles of the to-do rows, top to bottom; a sub-to-do indented by two blanks per level.
    QStringList paneTitles() const
    {
        QStringList titles;
        for (const TTreeNode *node : pane->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosSubForm::NodeToDo(node)) {
                int level = 0;
                for (const TTreeNode *p = node->parent; p && p->parent; p = p->parent)
                    if (TToDosSubForm::NodeToDo(p))
                        ++level;
                titles << QString(level * 2, u' ') + toDo->Title();
            }
        return titles;
    }
    TTreeNode *paneRow(qint64 ID) const { return FindNodeByID(pane->ToDosVT, ID); }
    // Waits for the pane's next merge after Change ran.
    void afterMerge(const std::function<void()> &Change)
    {
        const int merged = paneMerges;
        Change();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return paneMerges > merged; }));
    }

    std::unique_ptr<TToDosSubForm> pane;
    int paneMerges = 0;
    int paneRebuilds = 0;
    int arrange = ToDos::PaneArrangeManual;
    QSize paneSize{280, 480};
};
