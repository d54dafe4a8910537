#pragma once

// The main window with the calendar module's services installed as start-up installs them; after
// each test the view loads are stopped and the calendar's process-wide state is as at start.

#include "tests/ui/main/main_form_fixture.h"

#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/tasks_form.h"
#include "app/widgets/tree_model.h"
#include "program/calendar_setup.h"
#include "ui/common/view_load_threads.h"

class CalendarProgramTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallCalendarModuleServices();
    }
    // Stores a one-hour event from Start in the default calendar of the open database.
    qint64 storeEvent(const QString &Title, TDateTime Start)
    {
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        event->SetStartTime(Start);
        event->SetEndTime(Start + 1.0 / 24);
        event->Store(false);
        return event->idItem();
    }
    // Stores an event of today from 10 to 11.
    void storeEventToday(const QString &Title)
    {
        storeEvent(Title, std::floor(CalendarCurrentDate) + 10.0 / 24);
    }
    // The titles of the rows of the calendar window's table, in its order.
    QStringList tableTitles(TTasksForm *Window) const
    {
        QStringList titles;
        for (const TTreeNode *node : Window->TasksModel->allNodes())
            if (node->kind == rkItem)
                if (const TBaseTask *task = Window->NodeTask(node))
                    titles << task->Title();
        return titles;
    }
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        TTasksForm::FreeCalendarUndoStack();
        CalendarHooks() = {};
        CalendarCurrentDate = 0;
        LoadedFrom = LoadedTo = 0;
        PendingPlannerDate = 0;
        SavedPlannerTopRow = -1;
    }
};
