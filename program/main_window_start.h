#pragma once

// The main window's part of start-up: it becomes the window CreateMainObjects makes, the item
// model hears the open database's change events after every open, and the first pass of the event
// loop opens the database of the command line (else the last one, or on a first start the sample).

#include <QStringList>

class QWidget;

void InstallMainWindow();
void OpenDatabaseAtFirstIdle(QWidget *mainForm, const QStringList &arguments);
