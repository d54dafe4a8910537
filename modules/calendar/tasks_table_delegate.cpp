#include "modules/calendar/tasks_table_delegate.h"

#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_form.h"

#include <QPainter>

#include <algorithm>

int TableNodeHeight(const QWidget *Tree)
{
    return std::max(Tree->fontMetrics().height() + 6, ScaleToDPI(20));
}

TTasksTableDelegate::TTasksTableDelegate(TTasksForm *Form, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), m_form(Form), m_tree(Tree)
{
}

void TTasksTableDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                const QModelIndex &Index) const
{
    TTreeRowDelegate::paint(Painter, Option, Index);
}

QSize TTasksTableDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QSize size = TTreeRowDelegate::sizeHint(Option, Index);
    const TTreeNode *node = m_form->NodeOf(m_tree, Index);
    const int height = TableNodeHeight(m_tree);
    if (node && CalendarView::SectionKindOfRow(node->kind) != CalendarView::tskNone)
        size.setHeight(CalendarView::SectionRowHeight(height, node->row() == 0));
    else
        size.setHeight(height);
    return size;
}

void TTasksForm::TasksVTAfterPaint(QPainter &Painter)
{
    Q_UNUSED(Painter);
}
