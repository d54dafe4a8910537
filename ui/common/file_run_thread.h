#pragma once

// Opening an attachment with the desktop's program for its type, and bringing edits back.
//
// TFileRunThread starts one file with the desktop opener (xdg-open, arguments passed as a list).
// For a temporary copy of a stored attachment it then watches the copy: each change that has
// settled (size and time unchanged over a one-second pause) is offered once, on the UI thread,
// for writing back into the attachment; a read-only frame's copy is never offered. The opener
// gives no handle of the program that shows the file, so the watch lasts until the watchers are
// stopped (the database closes, the program ends); the copy is deleted then. A linked file is
// started in place and never watched or deleted.
//
// The thread frees itself when it ends. StopAttachmentWatchers releases every running watcher at
// once; ResetAttachmentWatchers lets new ones watch again (the database's thread stop and start).

#include <QString>

#include <functional>

class TDB;

class TFileRunThread
{
public:
    // Starts the thread; returns at once. UI thread only (DB is used there only).
    static void Create(TDB *DB, const QString &FileName, qint64 idAttachment, bool Watch, bool ReadOnly);
};

// Releases every running watcher and makes new ones end at once until ResetAttachmentWatchers.
void StopAttachmentWatchers();
void ResetAttachmentWatchers();
// Registers the two with the database life-cycle events (once).
void RegisterAttachmentWatcherEvents();
// Watcher threads that have not ended yet.
int RunningAttachmentWatchers();
// Settled changes of watched copies seen so far (asked about or, for a read-only frame, passed over).
int AttachmentWatcherChecks();

// Starts a file with the desktop's program for it; true when the opener could be started.
using TShellOpenFn = std::function<bool(const QString &FileName)>;
extern TShellOpenFn ShellOpenFile;
bool XdgOpenFile(const QString &FileName);

// Writes the copy's bytes into the attachment's row, sets its change time, and touches the parent
// item, in one write transaction 1 of DB. Raises on failure (nothing is then written).
void StoreAttachmentBack(TDB &DB, qint64 idAttachment, const QString &FileName);
