#include "modules/calendar/tasks_form.h"

#include "ui/common/date_time_frame.h"
#include "items/modules/base_task.h"

#include <QKeyEvent>

void TTasksForm::createSearchControls()
{
}
bool TTasksForm::EventMatchesSearchTerm(TBaseTask *, const QString &)
{
    return true;
}
void TTasksForm::FindCBExit()
{
}
void TTasksForm::FindFieldsPMPopup()
{
}
void TTasksForm::FindPopupClick(QAction *)
{
}
void TTasksForm::FromDateDTPChange()
{
}
void TTasksForm::ToDateDTPChange()
{
}
void TTasksForm::DuraAmmCBDropDown()
{
}
void TTasksForm::DuraAmmCBExit()
{
}
bool TTasksForm::DuraAmmCBKeyDown(QKeyEvent *)
{
    return false;
}
bool TTasksForm::DuraAmmCBKeyPress(QKeyEvent *)
{
    return false;
}
void TTasksForm::DuraLbl2Click()
{
}
void TTasksForm::DuraLbl3Click()
{
}
void TTasksForm::DMI1Click(QAction *)
{
}
void TTasksForm::DurationTBMIClick()
{
}
void TTasksForm::DateRangeTBMIClick()
{
}
void TTasksForm::FilterSelCBChange()
{
}
void TTasksForm::SyncTableDatePickers()
{
}
void TTasksForm::TableDates(TDateTime &From, TDateTime &To) const
{
    From = LoadedFrom;
    To = LoadedTo > LoadedFrom ? LoadedTo - 1 : LoadedTo;
}
