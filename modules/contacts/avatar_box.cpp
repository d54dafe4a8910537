/*
 * Leaves both drawing and click handling to two callbacks that the owner sets. Enter and leave
 * events flip one hover flag and ask for a repaint, and paintEvent hands that flag to Paint.
 * Without callbacks the box stays blank and ignores clicks.
 */
#include "modules/contacts/avatar_box.h"

#include "app/widgets/colors.h"

#include <QMouseEvent>
#include <QPainter>

TAvatarBox::TAvatarBox(QWidget *Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(ScaleToDPI(64), ScaleToDPI(64));
}

void TAvatarBox::paintEvent(QPaintEvent *)
{
    if (!Paint)
        return;
    QPainter painter(this);
    Paint(painter, m_hovered);
}

void TAvatarBox::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void TAvatarBox::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void TAvatarBox::mouseReleaseEvent(QMouseEvent *Event)
{
    // Qt sends the release to the widget that took the press, so a click dragged off the box is
    // dropped here.
    if (Released && rect().contains(Event->position().toPoint()))
        Released(Event->button(), Event->globalPosition().toPoint());
}
