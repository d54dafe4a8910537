/*
 * Looks the window up through the main window's FindItemWindow hook; id 0 or an unset hook counts
 * as none open.
 */
#include "ui/common/item_windows.h"

#include "ui/common/main_window_services.h"

#include <QWidget>

bool RaiseItemWindow(qint64 idItem)
{
    if (idItem == 0 || !MainWindowServices().FindItemWindow)
        return false;
    QWidget *open = MainWindowServices().FindItemWindow(idItem);
    if (!open)
        return false;
    // raise() alone would leave a minimised window minimised.
    if (open->isMinimized())
        open->showNormal();
    open->raise();
    open->activateWindow();
    return true;
}
