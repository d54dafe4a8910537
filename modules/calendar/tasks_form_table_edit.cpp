#include "modules/calendar/tasks_form.h"

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "modules/calendar/tasks_table_view.h"

#include <QKeyEvent>

void TTasksForm::wireTableEditing()
{
}
bool TTasksForm::TasksVTEditing(TListTreeView *, const QModelIndex &)
{
    return false;
}
IVTEditLink *TTasksForm::TasksVTCreateEditor(TListTreeView *, const QModelIndex &, int)
{
    return nullptr;
}
void TTasksForm::TasksVTEnter()
{
}
void TTasksForm::TasksVTResize()
{
}
bool TTasksForm::TasksAddNewVTKeyDown(QKeyEvent *)
{
    return false;
}
void TTasksForm::TasksAddNewVTChecked(TTreeNode *)
{
}
void TTasksForm::TasksAddNewVTEdited()
{
}
void TTasksForm::AddNewEditCancelled()
{
}
void TTasksForm::CommitAddNewRow(bool)
{
}
void TTasksForm::ActivateAddNewRow(bool)
{
}
void TTasksForm::EditAddNewTimerTimer()
{
}
bool TTasksForm::TasksVTChecking(TTreeNode &, bool)
{
    return true;
}
void TTasksForm::TasksVTChecked(TTreeNode *)
{
}

void TTasksForm::ResetAddNewEvent()
{
    FAddNewList->Clear();
    TTask *event = FAddNewList->AddNew();
    event->SetPriority(0);
    event->SetCompletion(-1);
    event->SetModified(false);
    FAddNewTemplated = false;
}

TTask *TTasksForm::AddNewEvent() const
{
    return FAddNewList->Count() > 0 ? FAddNewList->Get(0) : nullptr;
}
