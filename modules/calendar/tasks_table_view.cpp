/*
 * Passes the tree's events on to optional callbacks, skipping those not set. Paint, resize, focus,
 * release, move and leave go to the base class first, so the callback acts on a tree that has
 * already handled them. Press, double click and key go to the callback first, and true keeps the
 * event from the base class. A press records its row, and the release compares against it to
 * detect a click.
 */
#include "modules/calendar/tasks_table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TTasksTableView::TTasksTableView(QWidget *parent) : TListTreeView(parent)
{
}

QRect TTasksTableView::rowRect(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return {};
    const QRect cell = visualRect(Index.siblingAtColumn(0));
    // With 900 pixels of columns scrolled by 120 in a 700 pixel viewport, the row spans -120 to
    // 780; narrower columns still give the full viewport width.
    return QRect(-horizontalScrollBar()->value(), cell.top(),
                 std::max(header()->length(), viewport()->width()), cell.height());
}

QModelIndex TTasksTableView::topRow() const
{
    return indexAt(QPoint(1, 1));
}

void TTasksTableView::paintEvent(QPaintEvent *Event)
{
    TListTreeView::paintEvent(Event);
    if (AfterPaint) {
        QPainter painter(viewport());
        AfterPaint(painter);
    }
}

void TTasksTableView::resizeEvent(QResizeEvent *Event)
{
    TListTreeView::resizeEvent(Event);
    if (OnResize)
        OnResize();
}

void TTasksTableView::focusInEvent(QFocusEvent *Event)
{
    TListTreeView::focusInEvent(Event);
    if (OnEnter)
        OnEnter();
}

void TTasksTableView::mousePressEvent(QMouseEvent *Event)
{
    // Recorded before the callback can take the press, so a taken press can still end in OnClick.
    m_pressed = indexAt(Event->position().toPoint());
    m_pressPos = Event->position().toPoint();
    if (OnMousePress && OnMousePress(Event))
        return;
    TListTreeView::mousePressEvent(Event);
}

void TTasksTableView::mouseReleaseEvent(QMouseEvent *Event)
{
    TListTreeView::mouseReleaseEvent(Event);
    const QPoint pos = Event->position().toPoint();
    const QModelIndex under = indexAt(pos);
    // A click, not the end of a drag or of a press that moved to another row.
    if (Event->button() == Qt::LeftButton && OnClick &&
        (under.isValid() ? under.row() == m_pressed.row() && under.parent() == m_pressed.parent()
                         : !m_pressed.isValid()))
        OnClick(pos);
    // Cleared so that a later release cannot match an old press.
    m_pressed = QPersistentModelIndex();
}

void TTasksTableView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (OnDblClick && Event->button() == Qt::LeftButton && OnDblClick(Event->position().toPoint()))
        return;
    TListTreeView::mouseDoubleClickEvent(Event);
}

void TTasksTableView::mouseMoveEvent(QMouseEvent *Event)
{
    TListTreeView::mouseMoveEvent(Event);
    if (OnMouseMove)
        OnMouseMove(Event->position().toPoint());
}

void TTasksTableView::leaveEvent(QEvent *Event)
{
    TListTreeView::leaveEvent(Event);
    if (OnMouseLeave)
        OnMouseLeave();
}

void TTasksTableView::keyPressEvent(QKeyEvent *Event)
{
    if (OnKeyDown && OnKeyDown(Event))
        return;
    TListTreeView::keyPressEvent(Event);
}
