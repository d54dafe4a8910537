#pragma once

// Steps every import and export command shares: the open database, storing the active module's
// pending edits, the file and folder questions with the remembered folders, and the summary box.

#include <QString>
#include <QStringList>

class QWidget;
class TDB;
class TQRVLItemList;
class TSyncForm;

namespace impexp {

// The open database, null when none is connected.
TDB *OpenDatabase();
TSyncForm *ActiveForm();
int ActiveViewMode();
// Stores the pending edits of the active module window.
void SaveActive();
// Switches to the module and reloads its window.
void ShowModule(int ViewMode);
bool UnlockModule(int ViewMode);
// The private-items question when the list holds private items.
bool UnlockPrivate(int ItemType, TQRVLItemList &List);
// The calendar the active calendar module offers new items, else the default calendar.
qint64 CalendarForNewItem(TDB &DB);
// The to-do list the active to-do module offers new items, else the default list.
qint64 ToDoListForNewItem(TDB &DB);
// The selection of a module window ("" when the window was never made).
QString ModuleSelection(int ViewMode);
QString ModuleDisplayed(int ViewMode);

// Open dialog in LastImportDir; on OK LastImportDir becomes the folder of the first file.
QStringList AskImportFiles(QWidget *Owner, const QString &Filter, const QString &Suffix, bool Multi);
// Save dialog in LastExportDir; on OK LastExportDir becomes the file's folder. A name typed
// without extension gets Suffix.
QString AskExportFile(QWidget *Owner, const QString &Name, const QString &Filter, const QString &Suffix);
// Folder dialog in LastExportDir (text 1716); on OK LastExportDir becomes it, ending with "/".
QString AskExportFolder(QWidget *Owner);

void ImportSummary(QWidget *Owner, const QString &CountText);
void ExportSummary(QWidget *Owner, const QString &CountText);
void ImportFailed(QWidget *Owner);
void ExportFailed(QWidget *Owner);
// Text 1733 with the number.
QString MessageCountText(int Count);

// Opens a progress status for the lifetime of the object.
class TStatusScope
{
public:
    TStatusScope(const QString &Title, int Steps);
    ~TStatusScope();
};

} // namespace impexp
