#pragma once

// The steps a user takes to the sync runs in the main window: an entry of File > Sync (a
// profile's name, "Sync status") and the status window it opens.

#include "sync/widgets/sync_status_form.h"
#include "ui/main/main_form.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

// The entry of the main window's menu of that object name, as the menu offers it when it drops
// down: the one of that text, or of ObjectName when one is given; null when none.
inline QAction *MainMenuEntry(TMainForm &Form, const char *Menu, const QString &Text,
                              const char *ObjectName = nullptr)
{
    auto *found = Form.findChild<QMenu *>(QLatin1String(Menu));
    if (!found)
        return nullptr;
    emit found->aboutToShow();
    for (QAction *action : found->actions())
        if ((ObjectName && action->objectName() == QLatin1String(ObjectName)) ||
            (!ObjectName && action->text() == Text))
            return action;
    return nullptr;
}

// File > Sync's entry of that text (a profile's name, "Sync status").
inline QAction *FileSyncEntry(TMainForm &Form, const QString &Text)
{
    return MainMenuEntry(Form, "FileSyncMI", Text);
}

// The sync status window while one exists.
inline TThreadsStatForm *FindSyncStatusWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TThreadsStatForm *>(widget))
            return window;
    return nullptr;
}
