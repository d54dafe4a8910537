#pragma once

// The calendar window's event table with rows of chosen colours, priorities, completion and tags,
// for the tests that look at how the table paints them.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "items/core/categories.h"
#include "items/modules/schedule_settings.h"

namespace calendartest {

class TablePaintWindowTest : public CalendarWindowTest
{
protected:
    void TearDown() override
    {
        CalendarWindowTest::TearDown();
        ScheduleSettings() = TScheduleSettings();
    }

    // Rows take their category's colour instead of their calendar's.
    static void colourRowsByCategory()
    {
        Settings::Tasks.DisplCat = 0;
        ScheduleSettings().TasksDisplCat = 0;
    }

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

    struct Row
    {
        const char *Title;
        double Day, Hour; // from today
        qint32 Category = 0;
        int Priority = 0;
        int Completion = -1;
        const char *Tags = "";
        int ReminderMinutes = 0; // before the start; 0 none
        bool ReadOnly = false;
    };
    // A one-hour event.
    qint64 storeRow(const Row &R)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QString::fromUtf8(R.Title));
        event->SetidCalendar(calendar);
        const TDateTime start = today() + R.Day + R.Hour / 24;
        event->SetStartTime(start);
        event->SetEndTime(start + 1.0 / 24);
        event->Category().SetidCategory(R.Category);
        event->SetPriority(R.Priority);
        event->SetCompletion(R.Completion);
        event->SetTags(QString::fromUtf8(R.Tags));
        if (R.ReminderMinutes > 0)
            event->Reminders().AddNew()->SetTime(start - R.ReminderMinutes / (24.0 * 60));
        event->SetStatusReadOnly(R.ReadOnly);
        event->Store(false);
        return event->idItem();
    }

    // The table of the window shown at 11:00 today, all dates loaded so rows of any day show.
    void openTable(int Width = 900, int Height = 500)
    {
        Settings::Tasks.FilterType = 0;
        open(today() + 11.0 / 24, Width, Height);
        QApplication::setActiveWindow(form.get());
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
    }
};

} // namespace calendartest
