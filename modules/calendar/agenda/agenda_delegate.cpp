#include "modules/calendar/agenda/agenda_delegate.h"

#include "modules/calendar/agenda/tasks_sub_form.h"

#include <QPainter>

TAgendaDelegate::TAgendaDelegate(TTasksSubForm *Form) : QStyledItemDelegate(Form), m_form(Form)
{
}

void TAgendaDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                            const QModelIndex &Index) const
{
    m_form->TasksVTBeforeCellPaint(*Painter, Option, Index);
    m_form->TasksVTDrawNode(*Painter, Option, Index);
}

QSize TAgendaDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &Index) const
{
    return QSize(0, m_form->RowHeight(m_form->RowOfIndex(Index)));
}
