/*
 * Restores a window's normal rectangle first and its maximised state last, so that leaving that
 * state brings back the old size; remembering skips the rectangle of a maximised window and so
 * keeps the last normal one.
 */
#include "modules/mailrules/window_rect.h"

#include "app/widgets/window_look.h"

#include <QRect>
#include <QWidget>

void RestoreWindowRect(QWidget *Window, const QRect &Rect, bool Maximized)
{
    if (Rect.width() > 0 && Rect.height() > 0) {
        const QRect fitted = FitRectToDesktop(Rect);
        Window->resize(fitted.size().expandedTo(Window->minimumSize()));
        if (!Rect.topLeft().isNull())
            Window->move(fitted.topLeft());
    }
    if (Maximized)
        Window->setWindowState(Window->windowState() | Qt::WindowMaximized);
}

void RememberWindowRect(const QWidget *Window, QRect &Rect, bool &Maximized)
{
    Maximized = Window->isMaximized();
    if (!Maximized)
        Rect = Window->geometry();
}
