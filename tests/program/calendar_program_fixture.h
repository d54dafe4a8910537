#pragma once

// The main window with the calendar module's services installed as start-up installs them; after
// each test the view loads are stopped and the calendar's process-wide state is as at start.

#include "tests/ui/main/main_form_fixture.h"

#include "modules/calendar/tasks_form.h"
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
