#include "modules/calendar/agenda/tasks_sub_form.h"

#include <QPainter>
#include <QStyleOptionViewItem>

void TTasksSubForm::CreatePaintState()
{
}
void TTasksSubForm::SetTimeColumnWidth()
{
}
void TTasksSubForm::UpdateFont()
{
}
QRect TTasksSubForm::TitleRect(int) const
{
    return {};
}
int TTasksSubForm::RowHeight(int) const
{
    return FMetrics.DefaultRowHeight;
}
void TTasksSubForm::MeasureRows()
{
}
void TTasksSubForm::TasksVTBeforeItemPaint(QPainter &, const QStyleOptionViewItem &, const QModelIndex &)
{
}
void TTasksSubForm::TasksVTBeforeCellPaint(QPainter &, const QStyleOptionViewItem &, const QModelIndex &)
{
}
void TTasksSubForm::TasksVTDrawNode(QPainter &, const QStyleOptionViewItem &, const QModelIndex &)
{
}
void TTasksSubForm::TasksVTAfterItemPaint(QPainter &, const QStyleOptionViewItem &, const QModelIndex &)
{
}
void TTasksSubForm::TasksVTAfterPaint(QPainter &)
{
}
