#pragma once

// Changing the data password of the database the user works with, so that nothing of the old form
// stays in the file. Re-enciphering in place is not enough: the engine keeps the old record versions
// and freed pages (old blobs above all) with their old bytes until they are overwritten, which may
// be never. So the change runs on a copy, and a second copy of that one takes the file's place:
//
//   backup and restore of the database into a work copy; the password change on the work copy;
//   backup and restore of the work copy into the new file (fresh pages, nothing but current rows);
//   a check of the new file; one rename over the database file.
//
// The database file itself is not written until that rename, so any failure or a cancel leaves it
// as it was, with the old password; the copies are overwritten before they are deleted, since the
// work copy and the first backup hold the old form. A database on a server cannot be renamed from
// here: the connection moves to the new file, as the rebuild of the file does, and the server drops
// the work copy; the old file and the backup files the server wrote stay on the server, out of
// this program's reach.
//
// Threading: the thread that owns the connection; the caller has the database to itself
// (background threads stopped, no other user connected).

#include "db/db_backup.h"
#include "db/db_password_change.h"

#include <QString>

#include <functional>

class TDB;

// The engine work of the change, one step a function, so that a test can make any of them fail.
struct TPasswordFileSteps
{
    // Engine backup of Source into BackupFile; false on failure.
    std::function<bool(const TServiceTarget &Source, const QString &BackupFile,
                       const TMaintCallbacks &Callbacks)>
        Backup;
    // Engine restore of BackupFile into the new database TargetFile on Target's server; false on failure.
    std::function<bool(const QString &BackupFile, const TServiceTarget &Target, const QString &TargetFile,
                       const TMaintCallbacks &Callbacks)>
        Restore;
    // Puts NewFile in the place of DatabaseFile; false: nothing changed.
    std::function<bool(const QString &DatabaseFile, const QString &NewFile)> Replace;
};
// The steps of the engine's service manager, and the rename after which the old file's bytes are
// overwritten.
TPasswordFileSteps EnginePasswordFileSteps();

// Progress steps of ChangeDatabasePassword: one per table and one per backup or restore.
int PasswordFileStepCount();

// The work copy and the new file beside the database file (the backup lies in the backup folder).
QString PasswordWorkFileName(const QString &DatabaseFile);

// Sets, changes or removes the data password of Db's database and may change its cipher (NewPassword
// empty: the data is stored plain). Connection detaches Db for the work and attaches it again at the
// end, whatever happens; Db then carries the password of the file in use. Hooks: Cancelled and Step
// as for ChangePassword, SetLocked around the whole change (Rebuild is not used). False when the
// user cancelled or refused to free disk space; raises an Exception with the reason when the change
// failed. In both cases the file is unchanged.
bool ChangeDatabasePassword(TDB &Db, const QString &NewPassword, int NewCryptoAlg,
                            const TPasswordChangeHooks &Hooks, const TMaintConnection &Connection,
                            const TPasswordFileSteps &Steps = EnginePasswordFileSteps());
