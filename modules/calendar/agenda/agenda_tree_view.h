#pragma once

// The agenda pane's list: a TListTreeView whose rows the pane measures and paints itself and
// whose mouse, key and drag events go to the pane's handlers first. Day and spacer rows are
// painted whole by the pane; item rows cell by cell through the delegate. UI thread only.

#include "app/widgets/tree_view.h"

class TTasksSubForm;

class TAgendaTreeView : public TListTreeView
{
    Q_OBJECT
public:
    explicit TAgendaTreeView(TTasksSubForm *Form, QWidget *Parent = nullptr);

    TTasksSubForm *Form() const { return m_form; }

protected:
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option,
                 const QModelIndex &Index) const override;
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dragLeaveEvent(QDragLeaveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    void startDrag(Qt::DropActions Actions) override;
    void resizeEvent(QResizeEvent *Event) override;
    void selectionChanged(const QItemSelection &Selected, const QItemSelection &Deselected) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;

private:
    TTasksSubForm *m_form;
    QPoint m_pressPos;
    bool m_pressed = false;
};
