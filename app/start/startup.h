#pragma once

// The program's start-up and shut-down outside the windows: identity data, data folders, the
// first command-line argument (handed to a running instance where that is wanted), the settings,
// the single-instance lock, and at the end writing the settings back. The widget side (fonts,
// look, windows, message loop) follows in the main block. User-interface thread, once per process.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

extern QString GeoCacheFileName;  // DataFolder + "GeoCache.dat"
extern QString WeatherFileName;   // DataFolder + "Weather.dat"
extern TDateTime ProgramFileDate; // last change of the executable; 0 when unknown
// Files to delete when the program ends (temporary copies the editors hand to other programs).
extern QStringList DeleteOnExitList;

// What the first command-line argument asks of a start.
enum class TFirstArgument {
    Normal,       // a database file, "/autorun", anything else: no hand-over
    AuthRedirect, // an OAuth redirect: hand to the open sign-in window, then end
    JumpList,     // a "/jumplist" command: hand to the running instance, then end
    Document,     // a mail, calendar or contact file, "/mailto:" or an item URL: end when taken
};
TFirstArgument ClassifyFirstArgument(const QString &argument);

// The text handed to a running instance: the arguments after the program path joined by blanks,
// trimmed, and dequoted when it begins with a double quote (doubled quotes inside become single).
QString CommandLineTail(const QStringList &arguments);
// The desktop hands a "mailto:" link over as it stands; the rest of start-up knows it as the
// switch "/mailto:". Other arguments are returned unchanged.
QStringList MailtoAsSwitch(const QStringList &arguments);

// How a start ended; only Running goes on to the windows.
enum class TStartupResult {
    Running,          // SettingsLoaded is set
    HandedOver,       // the argument went to a running instance (or was an orphaned redirect)
    InstallerStarted, // a pending update installer runs instead
    SecondInstance,   // Options/SingleCopy and another instance runs: it was brought to the front
    NoLanguageFile,   // no language file could be loaded
};

// The box shown when a start ended with NoLanguageFile. No language is loaded then, so its texts
// are the program's own English.
struct TStartupMessage
{
    QString Text;
    QString Caption;
};
TStartupMessage NoLanguageFileMessage();

// The executable's identity: ProgramFileDate, BuildNumber, PackagedInstall and PortableMode.
void InitProgramIdentity();
// Sets the folder paths from PortableMode, creates the database and temporary folders and, when
// portable, empties the temporary folder beside the program.
void InitDataFolders();

// The whole start-up; arguments without the program path. Runs once: later calls repeat the
// first result. Writes nothing to the settings file.
TStartupResult ParamsStartup(const QStringList &arguments);
// Writes the settings back (only when they were loaded), deletes DeleteOnExitList, releases the
// single-instance lock. Runs once.
void ParamsShutdown();
