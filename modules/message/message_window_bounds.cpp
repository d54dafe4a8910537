/*
 * Carries one rectangle and one maximised flag between the settings and whichever window is passed
 * in. Restoring reads both; keeping writes just the rectangle.
 */
#include "modules/message/message_window_bounds.h"

#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "modules/message/core/message_window_logic.h"

#include <QScreen>
#include <QWidget>

void RestoreMessageWindowBounds(QWidget &Window)
{
    QRect bounds = Settings::MainForm.MsgEdit;
    if (!bounds.isValid() || bounds.isEmpty())
        bounds = QRect(Window.geometry().topLeft(), QSize(760, 570));
    // The normal rectangle goes in first, so that leaving the maximised state returns to it.
    Window.setGeometry(FitRectToDesktop(bounds));
    if (Settings::MainForm.MsgEditMaximized)
        Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
}

void KeepMessageWindowBounds(QWidget &Window)
{
    if (Window.windowState() != Qt::WindowNoState)
        return;
    const QSize desktop = Window.screen() ? Window.screen()->availableGeometry().size() : QSize();
    const QRect bounds = MessageWindowLogic::MessageWindowBoundsToKeep(
        Window.isVisible(), Window.geometry().topLeft(), Window.geometry().size(), desktop);
    // Null means the size is not to be kept.
    if (!bounds.isNull())
        Settings::MainForm.MsgEdit = bounds;
}
