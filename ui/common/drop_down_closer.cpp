#include "ui/common/drop_down_closer.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

TDropDownCloser::TDropDownCloser(QWidget *control, QWidget *dropDown, std::function<void()> close)
    : m_control(control), m_dropDown(dropDown), m_close(std::move(close))
{
    m_formGeometry = control->window()->geometry();
    qApp->installEventFilter(this);
}

TDropDownCloser::~TDropDownCloser()
{
    qApp->removeEventFilter(this);
}

bool TDropDownCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_control || !m_dropDown)
        return false;
    QWidget *form = m_control->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (!w || w == m_dropDown || m_dropDown->isAncestorOf(w) || w == m_control ||
            m_control->isAncestorOf(w))
            break;
        // Posted: closing frees the drop-down, which may be on the stack of this event.
        QMetaObject::invokeMethod(
            this, [this] { m_close(); }, Qt::QueuedConnection);
        break;
    }
    case QEvent::WindowDeactivate:
        if (watched == form && QApplication::activeWindow() == m_dropDown) {
            form->activateWindow();
            break;
        }
        if (watched == form)
            QMetaObject::invokeMethod(
                this, [this] { m_close(); }, Qt::QueuedConnection);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Late notices of the form's own placement (the geometry it had) are no move.
        if (watched == form && form->geometry() != m_formGeometry)
            QMetaObject::invokeMethod(
                this, [this] { m_close(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

TDropDownListBase::TDropDownListBase(QWidget *owner) : QListWidget(owner)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TDropDownListBase::mouseMoveEvent(QMouseEvent *event)
{
    if (QListWidgetItem *item = itemAt(event->position().toPoint()))
        setCurrentItem(item);
}
