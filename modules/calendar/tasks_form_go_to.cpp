#include "modules/calendar/tasks_form.h"

#include "modules/calendar/go_to_dialog.h"

void TTasksForm::DateMIClick()
{
    TDateTime date = CalendarCurrentDate;
    int mode = FTasksViewMode;
    const bool confirmed = AskGoToDateHook ? AskGoToDateHook(date, mode) : AskGoToDate(this, date, mode);
    if (confirmed) {
        if (mode != FTasksViewMode)
            SwitchViewMode(mode);
        SetCalendarCurrentDate(date);
    }
    PlaceTodayInMonthView();
}
