#pragma once

// Program-wide folders and flags, chosen once at start-up (portable when "QRVL.ini" lies beside the
// executable, else the per-user data folder) and read everywhere else. Folder paths end with "/".

#include <QString>

extern QString DataFolder;      // per-user "…/Quorvantelix Mail/", or the program folder when portable
extern QString DatabaseFolder;  // DataFolder + "Database/"
extern QString TempFolder;      // DataFolder + "Temp/"
extern QString LogsFolder;      // DataFolder + "Logs/"
extern QString IniFileName;     // full path of "QRVL.ini"
extern bool PortableMode;
extern bool PackagedInstall;
extern bool SettingsLoaded;     // set only when the settings file was read completely
extern QString ProgramTitle;
extern QString ProgramVersionText;
extern int BuildNumber;

// A pre-release build (the version text holds "Beta" or "RC"): keeps more logs and its own
// last-database keys.
bool BetaBuild();

// The folder of the executable, with a trailing "/".
QString ProgramFolder();
