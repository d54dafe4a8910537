#pragma once

// What start-up registers of the sync framework: the profile threads and the scheduler behind the
// main window's File > Sync commands, the database's opening and closing, the options dialog and
// the set-up wizards; the sync status window behind the status bar's sync warning; the dialogs a
// sync run asks the user through.
void InstallSyncFramework();
