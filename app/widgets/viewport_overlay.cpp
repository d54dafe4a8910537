#include "app/widgets/viewport_overlay.h"

#include <QEvent>

TViewportOverlay::TViewportOverlay(QWidget *Viewport, std::function<void(QWidget *)> Paint)
    : QWidget(Viewport), m_paint(std::move(Paint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(Viewport->rect());
    Viewport->installEventFilter(this);
}

bool TViewportOverlay::eventFilter(QObject *Watched, QEvent *Event)
{
    // Whatever repaints the rows repaints this too: it lies over them without a background.
    if (Watched == parent() && Event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget *>(parent())->rect());
    return false;
}

void TViewportOverlay::paintEvent(QPaintEvent *)
{
    if (m_paint)
        m_paint(this);
}
