#pragma once

// Keeping the database file healthy through the engine's service manager: scheduled backups with a
// fixed number of copies kept, the rebuild by backup and restore, validation with repair, and the
// restore of a backup file into a new database.
//
// These routines work on a service target (the login and where the file lies) and leave the
// detaching and re-attaching of the program's own connection to their caller through
// TMaintConnection, so that a connection is never used by two threads.
//
// Threading: RunBackup, RunRestore and Validate may run on any thread (each uses service objects of
// its own); RebuildDatabase and CheckError run on the thread that owns the connection.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Where the engine's service manager finds a database: the server part (empty for a local file),
// the file's path there, and the attach parameters ("user_name=…", "password=…").
struct TServiceTarget
{
    QString ServerName;
    QString FilePart;
    QStringList Params;
};

// What a long engine task asks of its caller while it runs.
struct TMaintCallbacks
{
    // Lets the user interface breathe between output lines.
    std::function<void()> ProcessMessages;
    // True once the user has cancelled the task's progress window.
    std::function<bool()> Cancelled;
    // Opens (true) and closes (false) the caller's progress window of a step that cannot be
    // cancelled, around the validations and the rebuild of the repair.
    std::function<void(bool Open)> Busy;
};

// Set after every backup run to the outcome (Backup/Error); the main window tells the user.
extern bool BackupErrorNotice;
// What the engine answered when the last backup run failed (empty after a good run): for the log
// and for whoever looks into a failure. Written by the run's thread, read once it has ended.
extern QString BackupErrorText;

// The file name without folder and extension, which every backup name starts with.
QString BackupBaseName(const QString &DatabaseFile);
// BackupFolder + base + ".backup_" + yyyymmdd_hhnn + ".qrvl".
QString ScheduledBackupName(const QString &DatabaseFile, const QString &BackupFolder, const QDateTime &When);
// BackupFolder + base + ".backup_optimization.qrvl".
QString RebuildBackupName(const QString &DatabaseFile, const QString &BackupFolder);
// The database's folder + base + "_restored.qrvl".
QString RebuiltFileName(const QString &DatabaseFile);
// BackupFolder + base + ".backup_repair_" + yyyymmdd_hhnn + ".qrvl.bak".
QString RepairCopyName(const QString &DatabaseFile, const QString &BackupFolder, const QDateTime &When);

// The stored form of a backup time: whole minutes since 1 January 2020 00:00 (local time).
qint64 BackupMinutes(const QDateTime &When);
// True when a scheduled backup is due: Force, or more than IntervalHours since the stored
// BackupLast (empty or not a number: never backed up).
bool BackupDue(bool Force, const QString &BackupLast, int IntervalHours, const QDateTime &Now);
bool BackupDue(bool Force, qint64 LastMinutes, int IntervalHours, const QDateTime &Now);
// True when FileName (without folder) is a scheduled backup of the database: its base name,
// ".backup_", the time as yyyymmdd_hhnn and ".qrvl", nothing more.
bool IsScheduledBackupOf(const QString &DatabaseFile, const QString &FileName);
// Deletes the oldest scheduled backups of the database in BackupFolder so that Copies remain. No
// other file is touched: not other databases' backups, rebuild or repair copies, nor links.
void PruneScheduledBackups(const QString &DatabaseFile, const QString &BackupFolder, int Copies);

// Engine backup of Target into FileName with TBackupOption flags. The file's size, or -1. Sets
// Backup/Error when the engine reports an error and then deletes the incomplete file; a cancel
// leaves the file for the caller. Never raises.
qint64 RunBackup(const TServiceTarget &Target, const QString &FileName, unsigned Options,
                 const TMaintCallbacks &Callbacks);
// Engine restore of BackupFile into the database TargetFile (on TargetServer, empty = local),
// replacing it. False when the engine reports an error or the user cancels.
bool RunRestore(const QString &BackupFile, const QString &TargetServer, const QString &TargetFile,
                const QStringList &Params, const TMaintCallbacks &Callbacks);
// Engine validation with TValidateOption flags; true when the engine found nothing. A task that
// could not run at all, or that the engine ended with an error, counts as a failed validation.
bool Validate(const TServiceTarget &Target, unsigned Options, const TMaintCallbacks &Callbacks);
// Validate on a thread of its own while the calling thread keeps breathing (ProcessMessages): the
// engine reports nothing until it finds damage, so waiting on its output would freeze the caller.
bool ValidateInBackground(const TServiceTarget &Target, unsigned Options, const TMaintCallbacks &Callbacks);

// One scheduled backup; the caller stores Last (BackupMinutes), Size and the folder type as the
// database's "BackupLast", "BackupSize" and "BackupType". Size is -1 after a failure, -2 after a
// cancel.
struct TScheduledBackup
{
    QDateTime Last;
    qint64 Size = -1;
};
// The backup settings a run works with, taken on the user-interface thread before a backup thread
// starts (Backup/FolderType, Backup/Folder, Backup/Copies).
struct TBackupPlan
{
    int FolderType = 0;
    QString Folder;
    int Copies = 0;
    static TBackupPlan FromSettings();
};
TScheduledBackup ScheduledBackup(const TServiceTarget &Target, const QString &DatabaseFile,
                                 const TBackupPlan &Plan, const TMaintCallbacks &Callbacks,
                                 const QDateTime &Now);
// The same with the current settings.
TScheduledBackup ScheduledBackup(const TServiceTarget &Target, const QString &DatabaseFile,
                                 const TMaintCallbacks &Callbacks, const QDateTime &Now);

// The program's connection as the rebuild and the repair need it.
struct TMaintConnection
{
    std::function<void()> Detach;
    std::function<void()> Attach;
    // A database on a server moves to the rebuilt file; the connection takes the new name.
    std::function<void(const QString &FileName)> Rename;
    std::function<void(bool Locked)> SetLocked;
};

// Rebuild by backup and restore. The connection is detached for the work and attached again
// whatever happens; the old file stays in use unless the rebuilt one took its place whole. False
// when nothing changed (no space, backup or restore failed).
bool RebuildDatabase(const TServiceTarget &Target, const QString &DatabaseFile, unsigned BackupOptions,
                     const TMaintConnection &Connection, const TMaintCallbacks &Callbacks);

// Puts RebuiltFile in place of DatabaseFile in one step (a rename over the old file), so that a
// failure at any moment leaves one complete database file under the name: the new file is on the
// disk before the rename, and the rename before this returns. False: nothing changed.
bool ReplaceWithRebuiltFile(const QString &DatabaseFile, const QString &RebuiltFile);

// Makes a restored file fit to be the database (EngineName as the engine names it, attached with
// the login Params): forced writes on, since a power cut must never damage the file, and the page
// size of the program's databases. False: it must not take the database's place.
bool SealRebuiltFile(const QStringList &Params, const QString &EngineName);

// Validation with repair for a file that may be damaged. Ask shows a yes/no question by text
// number. True when the database may be used.
bool CheckError(const TServiceTarget &Target, const QString &DatabaseFile, const TMaintConnection &Connection,
                const TMaintCallbacks &Callbacks, const std::function<bool(int TextNo)> &Ask);
