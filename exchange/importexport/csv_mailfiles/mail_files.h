#pragma once

// Messages between the mail store and files: .eml files into stored messages of one folder, and
// one message written out as its raw RFC 822 text.
//
// User-interface thread, under the caller's status window (text, progress and cancel).

#include <QString>
#include <QStringList>

class TDB;
class TMailFolderView;
class TMessage;

// ".eml" or ".pdf": the type chosen at the last save, for the rest of the program's run.
QString &LastSaveExtension();

// A folder with that id belongs to one of the accounts of the view.
bool FolderExists(TMailFolderView &FolderView, qint64 idFolder);
// The subject, or the display name of the first sender when there is none.
QString MessageFileTitle(TMessage &Message);
// The file name offered when saving: the title made safe for a file name, plus Extension.
QString MessageFileName(TMessage &Message, const QString &Extension);

// Stores each file's unchanged content as a new message (status new) in folder idFolder, or with
// 0 in the mail module's selected folder; a folder that no longer exists gives way to the first
// account's Inbox, which becomes the selected folder. The number of files, -1 when the user
// cancelled, 0 when there is no folder to import into. The whole run is one write transaction,
// and every file is checked against the import size limit (EImportFileTooLarge) before anything
// is stored: a cancel or a bad file leaves nothing half-imported.
int ImportEmlFiles(TDB &DB, const QStringList &Files, qint64 idFolder);

// The message with its stored attachments rebuilt, written to FileName as RFC 822 text through a
// temporary file beside it that replaces it only when complete. Exception when it cannot be
// written; an existing file then stays as it was.
void SaveMessageToEml(TMessage &Message, const QString &FileName);
