#include "modules/calendar/tasks_form.h"

void TTasksForm::UpdateNavigationTexts()
{
}

void TTasksForm::PlannerScrollDown(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TTasksForm::PlannerScrollUp(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TTasksForm::TodayBtnClick()
{
}

void TTasksForm::NavLeftBtnClick()
{
}

void TTasksForm::NavRightBtnClick()
{
}
