#include "modules/calendar/agenda/tasks_sub_form.h"

#include <QMenu>

void TTasksSubForm::CreateActions()
{
}
void TTasksSubForm::AddTag(const QString &)
{
}
void TTasksSubForm::CutExecute()
{
}
void TTasksSubForm::CopyExecute()
{
}
void TTasksSubForm::CopyLinkExecute()
{
}
void TTasksSubForm::PasteExecute()
{
}
void TTasksSubForm::SelectAllExecute()
{
}
void TTasksSubForm::DeleteExecute()
{
}
void TTasksSubForm::SendMailExecute()
{
}
void TTasksSubForm::HideComplExecute()
{
}
void TTasksSubForm::ShowInSchExecute()
{
}
void TTasksSubForm::PrintExecute()
{
}
void TTasksSubForm::ReadOnlyMIClick()
{
}
void TTasksSubForm::SaveNoteExecute()
{
}
void TTasksSubForm::SaveToDoExecute()
{
}
void TTasksSubForm::AccessToggleExecute()
{
}
void TTasksSubForm::AdjustDatesExecute()
{
}
bool TTasksSubForm::DeleteUpdate()
{
    return false;
}
bool TTasksSubForm::CopyUpdate()
{
    return false;
}
bool TTasksSubForm::PasteUpdate()
{
    return false;
}
bool TTasksSubForm::SelectAllUpdate()
{
    return false;
}
void TTasksSubForm::ReadOnlyUpdate()
{
}
void TTasksSubForm::UpdateActions()
{
}
void TTasksSubForm::TaskPMPopup()
{
}
void TTasksSubForm::EditMIClick()
{
}
void TTasksSubForm::AddMIClick()
{
}
void TTasksSubForm::AddToDoMIClick()
{
}
void TTasksSubForm::GoToItemMIClick()
{
}
void TTasksSubForm::PropMIClick()
{
}
void TTasksSubForm::CalendarMIPopup(QMenu *)
{
}
void TTasksSubForm::PriorityMIPopup(QMenu *)
{
}
void TTasksSubForm::CompletionMIPopup(QMenu *)
{
}
void TTasksSubForm::CompletionMIClick(int)
{
}
void TTasksSubForm::CategoryMIPopup(QMenu *)
{
}
void TTasksSubForm::EditCategoryMIClick()
{
}
void TTasksSubForm::StatusMIPopup(QMenu *)
{
}
void TTasksSubForm::StatusMIClick(int)
{
}
void TTasksSubForm::TagsMIPopup(QMenu *)
{
}
void TTasksSubForm::TagMenuItemClick(const QString &, bool)
{
}
void TTasksSubForm::TagsAddMIClick()
{
}
void TTasksSubForm::TagsEditMIClick()
{
}
void TTasksSubForm::TagsRemoveAllMIClick()
{
}
