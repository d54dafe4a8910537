#pragma once

// The calendar module window on a database of its own (a copy of the schema's new file opened as a
// TDatabase, so database alerts reach it), with the default calendar made and the settings reset.
// The window counts as the main window's active module, so alerts start loads.

#include "modules/calendar/tasks_form.h"
#include "modules/calendar/tasks_table_view.h"
#include "tests/modules/calendar/calendar_database.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"

#include "app/start/settings.h"
#include "controls/planner/plan_source.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace calendartest {

class CalendarWindowTest : public ::testing::Test, public CalendarDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openDatabase(QStringLiteral("calendar.qrvl")));
        MainWindowServices() = {};
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
        resetModuleState();
    }
    void TearDown() override
    {
        form.reset();
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        QCoreApplication::processEvents();
        TTasksForm::FreeCalendarUndoStack();
        MainWindowServices() = {};
        ResetSettings();
        resetModuleState();
        db.reset();
    }
    // The module's process-wide state as at program start.
    static void resetModuleState()
    {
        CalendarCurrentDate = 0;
        LoadedFrom = 0;
        LoadedTo = 0;
        TasksChanged = false;
        CategoriesChanged = false;
        PendingPlannerDate = 0;
        SavedPlannerTopRow = -1;
        SavedTableOffset = QPoint();
    }

    // The window shown at the current date D, its first load merged.
    void open(TDateTime D, int Width = 1100, int Height = 700)
    {
        CalendarCurrentDate = D;
        form = std::make_unique<TTasksForm>(db.get(), nullptr);
        QObject::connect(form.get(), &TTasksForm::viewRebuilt, [this] { ++rebuilds; });
        QObject::connect(form.get(), &TTasksForm::dataMerged, [this] { ++merges; });
        form->resize(Width, Height);
        form->show();
        form->UpdateData();
        waitIdle();
    }
    // Waits until no load runs and every posted event was handled.
    void waitIdle()
    {
        EXPECT_TRUE(qrvltest::waitUntil([] { return ViewLoadThreadCount() == 0; }));
        QCoreApplication::processEvents();
    }

    // Today's midnight: a new window's day view starts there.
    static TDateTime today() { return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())); }

    // A second connection to the same database, as another program would have.
    std::unique_ptr<TDB> otherConnection() { return CloneDBConnection(*db); }

    // Waits until N merges happened in all, then until no load runs; false when they did not come.
    bool waitMerges(int N)
    {
        const bool came = qrvltest::waitUntil([&] { return merges >= N; });
        waitIdle();
        return came;
    }

    // Loads the event through Connection, lets Change edit it and stores it there.
    void editEvent(qint64 ID, TDB *Connection, const std::function<void(TTask &)> &Change)
    {
        TTaskList list(Connection ? Connection : db.get(), false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        Change(*list.Get(0));
        list.Get(0)->Store(false);
    }

    // The window's plan item of an event or to-do, null when none shows it.
    TSPPlanItem *planItemOf(qint64 ID) const
    {
        for (int i = 0; i < form->TasksSource->Count(); ++i) {
            TSPPlanItem *item = form->TasksSource->Items(i);
            const TBaseTask *event = form->PlanItemEvent(item);
            if (event && event->idItem() == ID)
                return item;
        }
        return nullptr;
    }
    // The titles of the plan items in source order.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (int i = 0; i < form->TasksSource->Count(); ++i)
            titles << form->TasksSource->Items(i)->Title();
        return titles;
    }

    std::unique_ptr<TTasksForm> form;
    int rebuilds = 0;
    int merges = 0;
};

} // namespace calendartest
