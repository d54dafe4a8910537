#pragma once

// Paints the agenda's item cells through the pane's handlers and gives every row the height the
// pane measured for it. UI thread only.

#include <QStyledItemDelegate>

class TTasksSubForm;

class TAgendaDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TAgendaDelegate(TTasksSubForm *Form);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
    TTasksSubForm *m_form;
};
