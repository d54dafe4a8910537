#include "modules/calendar/tasks_form.h"

#include <QMenu>

void TTasksForm::wireCalendarDrops()
{
}
void TTasksForm::CalendarMIPopup(QMenu *)
{
}
void TTasksForm::CalendarMIClick(QAction *)
{
}
