#include "modules/calendar/tasks_form.h"

void TTasksForm::DateMIClick()
{
}
