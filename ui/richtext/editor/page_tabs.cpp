/*
 * Passes clicks and drags on the tab strip to the editor frame and leaves to the base class what
 * the strip does itself, such as moving its own tab without Ctrl.
 */
#include "ui/richtext/editor/page_tabs.h"

#include "ui/richtext/editor/rich_edit_frame.h"

#include <QDropEvent>
#include <QMouseEvent>

TRichEditTabs::TRichEditTabs(TRichEditFrame *Frame, QWidget *Parent) : TQRVLTabControl(Parent), m_frame(Frame)
{
}

void TRichEditTabs::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so the frame meets the strip as it is after the release.
    TQRVLTabControl::mouseReleaseEvent(event);
    m_frame->TabsTCMouseUp(event->button(), event->position().toPoint());
}

void TRichEditTabs::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton &&
        TabAtPos(event->position().toPoint().x(), event->position().toPoint().y()) >= 0)
        m_frame->TabRenameMIClick();
    else
        TQRVLTabControl::mouseDoubleClickEvent(event);
}

void TRichEditTabs::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint p = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->source() == this && !ctrl)
        return TQRVLTabControl::dragMoveEvent(event);
    if (m_frame->TabsTCDragOver(event->source() == this, TabAtPos(p.x(), p.y()), ctrl, false)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TRichEditTabs::dragLeaveEvent(QDragLeaveEvent *event)
{
    // No tab (-1) and the last argument true tell the frame that the drag has left.
    m_frame->TabsTCDragOver(true, -1, false, true);
    TQRVLTabControl::dragLeaveEvent(event);
}

void TRichEditTabs::dropEvent(QDropEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->source() == this && !ctrl)
        TQRVLTabControl::dropEvent(event);
    else
        event->acceptProposedAction();
    // Reached after both branches: true means a Ctrl drag from this strip, while a plain move and
    // a drag from elsewhere arrive as false.
    m_frame->TabsTCDragDrop(ctrl && event->source() == this);
}
