#include "modules/calendar/agenda/tasks_sub_form.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

qint64 TTasksSubForm::LastCheckTick = 0;

void TTasksSubForm::DropToTime(bool, TDateTime, int)
{
}
void TTasksSubForm::TasksVTChange()
{
}
bool TTasksSubForm::TasksVTKeyDown(QKeyEvent *)
{
    return false;
}
void TTasksSubForm::TasksVTClick(QMouseEvent *)
{
}
void TTasksSubForm::TasksVTDblClick(QMouseEvent *)
{
}
void TTasksSubForm::TasksVTMouseDown(QMouseEvent *)
{
}
void TTasksSubForm::TasksVTMouseMove(QMouseEvent *)
{
}
bool TTasksSubForm::TasksVTChecking(TTreeNode &, bool)
{
    return false;
}
void TTasksSubForm::TasksVTChecked(TTreeNode *)
{
}
bool TTasksSubForm::TasksVTEditing(const QModelIndex &)
{
    return false;
}
IVTEditLink *TTasksSubForm::TasksVTCreateEditor(const QModelIndex &, int)
{
    return nullptr;
}
void TTasksSubForm::TasksVTNewData(const QString &)
{
}
bool TTasksSubForm::TasksVTDragAllowed(const QModelIndex &)
{
    return false;
}
void TTasksSubForm::TasksVTStartDrag()
{
}
void TTasksSubForm::TasksVTDragOver(QDragMoveEvent *, bool)
{
}
void TTasksSubForm::TasksVTDragDrop(QDropEvent *)
{
}
void TTasksSubForm::ScrollTimerTimer()
{
}
void TTasksSubForm::WeatherPMPopup()
{
}
