#pragma once

// The main window with the Today slot as start-up installs it (the calendar's agenda and the to-do
// module's pane in the Today window), for the program's tests of the Today window and the agenda
// pane; afterwards the Today and calendar state of the process is as at start.

#include "tests/program/todos_program_fixture.h"
#include "tests/common/wait_until.h"

#include "tests/common/wait_until.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/tasks_sub_form.h"
#include "modules/calendar/tasks_form.h"
#include "modules/crossviews/today_form.h"
#include "modules/crossviews/today_services.h"
#include "modules/todos/todos_sub_form.h"
#include "program/calendar_setup.h"
#include "program/crossviews_setup.h"
#include "program/item_model_services.h"
#include "ui/main/main_form_hooks.h"

#include <QDate>

class TodayProgramTest : public ToDosProgramTest
{
protected:
    void SetUp() override
    {
        ToDosProgramTest::SetUp();
        // As start-up installs them: the event copies that undo writes back come from the item model.
        InstallItemModelServices();
        InstallCalendarModuleServices();
        InstallCrossViewsServices();
        Settings::Today.Task = Settings::Today.ToDo = Settings::Today.Mail = true;
    }
    void TearDown() override
    {
        ToDosProgramTest::TearDown();
        TTodayForm::DoneTodayUndoStack();
        TTasksForm::FreeCalendarUndoStack();
        TodayServices() = {};
        CalendarHooks() = {};
        ToDoPaneServices() = {};
        PaneDirty = {};
    }
    static TDateTime today() { return qrvl::DateToDateTime(QDate::currentDate()); }
    // An event of an hour from Start in the default calendar.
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
    // The agenda's row of the item; -1 while it has none.
    static int agendaRow(TTasksSubForm *Agenda, qint64 ID)
    {
        for (int r = 0; r < Agenda->Rows().Rows.size(); ++r)
            if (Agenda->Rows().Rows[r].Kind == Agenda::arkItem && Agenda->Rows().Rows[r].id == ID)
                return r;
        return -1;
    }
    // A click on the item's row of the agenda, as the user chooses it; false when it has no row on
    // screen or the click did not choose it.
    static bool clickAgendaRow(TTasksSubForm *Agenda, qint64 ID)
    {
        if (!qrvltest::waitUntil([&] { return agendaRow(Agenda, ID) >= 0; }))
            return false;
        QApplication::setActiveWindow(Agenda->window());
        const QModelIndex index = Agenda->IndexOfRow(agendaRow(Agenda, ID), 1);
        Agenda->TasksVT->scrollTo(index);
        const QRect cell = Agenda->TasksVT->visualRect(index);
        if (!Agenda->TasksVT->viewport()->rect().contains(cell.center()))
            return false;
        QTest::mouseClick(Agenda->TasksVT->viewport(), Qt::LeftButton, {}, cell.center());
        return qrvltest::waitUntil([&] { return Agenda->SelectedIDs(false).contains(QString::number(ID)); });
    }
};
