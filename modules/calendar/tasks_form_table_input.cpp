#include "modules/calendar/tasks_form.h"

#include "modules/calendar/tasks_table_view.h"

#include <QKeyEvent>

void TTasksForm::wireTableInput()
{
}
void TTasksForm::TasksVTClick(TListTreeView *, QPoint)
{
}
void TTasksForm::TasksVTDblClick(TListTreeView *, QPoint)
{
}
void TTasksForm::TasksVTMouseMove(TListTreeView *, QPoint)
{
}
bool TTasksForm::TasksVTKeyDown(QKeyEvent *)
{
    return false;
}
bool TTasksForm::TasksVTKeyPress(QKeyEvent *)
{
    return false;
}
void TTasksForm::TasksVTHeaderClick(int, Qt::KeyboardModifiers)
{
}
void TTasksForm::TasksVTColumnResize(int)
{
}
void TTasksForm::TasksVTHeaderDragged()
{
}
void TTasksForm::TasksVTFocusChanged(const QModelIndex &, const QModelIndex &)
{
}
void TTasksForm::TasksVTChange()
{
}
void TTasksForm::TasksVTCollapsed(const QModelIndex &, bool)
{
}
void TTasksForm::ShowTaskTimerTimer()
{
}
void TTasksForm::FieldsPMPopup()
{
}
void TTasksForm::FieldsPMClick(QAction *)
{
}
void TTasksForm::FieldsResetMIClick()
{
}
void TTasksForm::FieldsCustMIClick()
{
}
void TTasksForm::FieldsPreventMIClick()
{
}
