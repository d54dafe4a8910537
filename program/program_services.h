#pragma once

// Everything start-up registers between the layers: each lower layer's hooks filled with the
// windows, engines and routines above it that are built. main calls InstallProgramServices once,
// before the main window exists, and InstallMainWindowServices once it does; the program test
// calls them too. What stays empty is listed in hook_table.h.

class QString;
class TDB;
class QWidget;
struct TUsageStatsSettings;

void InstallProgramServices();
// What lives in or talks to the main window itself: the File menu's import and export commands and
// the mail engine's notices of changed unread counts.
void InstallMainWindowServices(QWidget *mainForm);

// The usage statistics' settings as they stand now: the user's choice, the main window's offline
// switch and the proxy.
TUsageStatsSettings ProgramUsageSettings();

// The database's messages while it opens a file, with their choice (flags and answers of
// TOpenMessageFlags and TOpenMessageAnswer).
int ShowDatabaseMessage(const QString &Text, const QString &Caption, int Flags);

// The database the main window has open, null while none is.
TDB *ProgramDatabase();
