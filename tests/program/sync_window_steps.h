#pragma once

// Steps of the sync roads through the main window: an entry of one of its menus as the menu
// offers it when it drops down, and the sync status window once it has been made.

#include "sync/widgets/sync_status_form.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

// The entry of the menu named Menu (an object name, "FileSyncMI") whose text is Text, or whose
// object name is ObjectName when that is given; null when there is none.
inline QAction *MainMenuEntry(QWidget *Form, const char *Menu, const QString &Text,
                              const char *ObjectName = nullptr)
{
    auto *found = Form->findChild<QMenu *>(QLatin1String(Menu));
    if (!found)
        return nullptr;
    emit found->aboutToShow();
    for (QAction *action : found->actions())
        if ((ObjectName && action->objectName() == QLatin1String(ObjectName)) ||
            (!ObjectName && action->text() == Text))
            return action;
    return nullptr;
}

// The sync status window, shown or not; null before the registry made it.
inline TThreadsStatForm *ShownSyncStatusForm()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TThreadsStatForm *>(widget))
            return window;
    return nullptr;
}
