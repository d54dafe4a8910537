#pragma once

// The widget side of the program's start: the fonts new windows take, the dark look, the
// long-lived objects and the main window, and bringing the program's windows to the front when a
// later start asks. User-interface thread only, after the application object exists.

#include <QString>

#include <functional>
#include <memory>

class QFont;
class QObject;
class QWidget;

// The objects the main block creates, in this order, registered by the subsystems that own them:
// the database module, the main window, the pick-from-list dialog and the report module. Until then
// only the main window is made: an empty frame with the program title.
extern std::function<std::unique_ptr<QObject>()> CreateDataModule;
extern std::function<std::unique_ptr<QWidget>()> CreateMainForm;
extern std::function<std::unique_ptr<QObject>()> CreateSelectDialog;
extern std::function<std::unique_ptr<QObject>()> CreateReportsModule;

// Receivers of what later starts hand over. A command line goes to the main window, which takes it
// only while a database is open (until it exists: never); an OAuth redirect goes to the open
// sign-in window (until one exists: never). True when taken. They answer at once and queue long
// work (dialogs, imports): the later start waits only a few seconds before it opens the file itself.
extern std::function<bool(const QString &tail)> MainFormCommandLine;
extern std::function<bool(const QString &url)> SignInWindowRedirect;

// The long-lived objects of one run, in the order of creation (members are freed in reverse).
struct TMainObjects
{
    std::unique_ptr<QObject> dataModule;
    std::unique_ptr<QWidget> mainForm;
    std::unique_ptr<QObject> selectDialog;
    std::unique_ptr<QObject> reportsModule;
};
TMainObjects CreateMainObjects();

// The font every new window takes, from the desktop's font: with oldFont the old small face at 8
// points; a desktop font of 10 points or more is brought down to 9; a smaller one is kept.
QFont StartupFont(const QFont &desktopFont, bool oldFont);
// Whether the desktop asks for a dark look: its colour-scheme setting, else its palette.
bool DesktopPrefersDark();
// Brings every top-level window whose caption contains the program title to the front, restoring
// minimised ones.
void ActivateProgramWindows();
