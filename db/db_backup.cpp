/*
 * Runs the engine's backup, restore and validation services and builds three larger jobs from
 * them: the scheduled backup, the rebuild, and the check with repair. The repair goes from
 * validation to mending to a rebuild, and the rebuild chains a backup, a restore, a sealing step
 * and the swap of the file. RunBackup reports failure through the shared Settings::Backup.Error
 * and BackupErrorText, which its callers read straight after the call, before another run resets
 * them. The rebuild and the repair work on a detached connection and use local guard objects to
 * attach it again on their way out.
 */
#include "db/db_backup.h"

#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/utils/log_files.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

bool BackupErrorNotice = false;
QString BackupErrorText;

namespace {

const QString BackupExt = QStringLiteral(".qrvl");

QString Stamp(const QDateTime &When)
{
    // The stamp ends at the minute, so two backups within one minute get the same name. Its fixed
    // width and falling order of units make text order equal time order, which pruning relies on.
    return When.toString(QStringLiteral("yyyyMMdd_hhmm"));
}

QString WithSlash(const QString &Folder)
{
    // An empty folder stays empty: adding a slash would turn a relative name into one at the file
    // system's root.
    return Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

QString DatabaseFolder(const QString &DatabaseFile)
{
    return WithSlash(QFileInfo(DatabaseFile).path());
}

void Breathe(const TMaintCallbacks &Callbacks)
{
    if (Callbacks.ProcessMessages)
        Callbacks.ProcessMessages();
}

bool IsCancelled(const TMaintCallbacks &Callbacks)
{
    return Callbacks.Cancelled && Callbacks.Cancelled();
}

template <class Service> void PrepareService(Service &S, const QString &ServerName, const QStringList &Params)
{
    // The login has to come from Params; without a prompt, the service can also run on a thread
    // that must not open a dialog.
    S.LoginPrompt = false;
    S.SetParams(Params);
    S.SetServerName(ServerName);
}

// The engine's task has ended once its output is read; the handle answers "still running" until
// the task has let go of the files.
void WaitForTaskEnd(TIBControlService &S)
{
    while (S.Active() && S.IsServiceRunning())
        QThread::msleep(10);
}

// Flushes what the system holds of a file (or of a folder's entries) to the disk.
bool SyncToDisk(const QString &Name, int Flags)
{
    // fsync works on the file, not on this descriptor, so it also flushes what the engine wrote
    // through its own handles. Flags let the same routine open a folder.
    const int fd = ::open(QFile::encodeName(Name).constData(), Flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool IsEngineErrorLine(const QString &Line)
{
    // Matches the start of the line, so the ordinary progress lines of a verbose run do not count
    // as errors. Backup and restore use this test; validation has a rule of its own.
    return Line.startsWith(QLatin1String("gbak: ERROR:"));
}

} // namespace

QString BackupBaseName(const QString &DatabaseFile)
{
    // Cuts off the last extension and keeps earlier dots: "/data/Mail.old.qrvl" gives "Mail.old".
    return QFileInfo(DatabaseFile).completeBaseName();
}

QString ScheduledBackupName(const QString &DatabaseFile, const QString &BackupFolder, const QDateTime &When)
{
    return WithSlash(BackupFolder) + BackupBaseName(DatabaseFile) + QStringLiteral(".backup_") + Stamp(When) +
           BackupExt;
}

QString RebuildBackupName(const QString &DatabaseFile, const QString &BackupFolder)
{
    // Carries no time, so each rebuild of a database uses the same name. "optimization" has 12
    // characters where a stamp has 13, so pruning does not take the file for a scheduled backup.
    return WithSlash(BackupFolder) + BackupBaseName(DatabaseFile) + QStringLiteral(".backup_optimization") +
           BackupExt;
}

QString RebuiltFileName(const QString &DatabaseFile)
{
    // Lies beside the database on purpose: the later swap is a rename, which works only within one
    // file system.
    return DatabaseFolder(DatabaseFile) + BackupBaseName(DatabaseFile) + QStringLiteral("_restored") +
           BackupExt;
}

QString RepairCopyName(const QString &DatabaseFile, const QString &BackupFolder, const QDateTime &When)
{
    return WithSlash(BackupFolder) + BackupBaseName(DatabaseFile) + QStringLiteral(".backup_repair_") +
           Stamp(When) + BackupExt + QStringLiteral(".bak");
}

qint64 BackupMinutes(const QDateTime &When)
{
    // The origin takes the time spec of When, so local time is measured from local midnight. The
    // division drops started minutes: 2 January 2020 01:30:59 gives 1440 + 90 = 1530.
    const QDateTime origin(QDate(2020, 1, 1), QTime(0, 0), When.timeSpec());
    return origin.secsTo(When) / 60;
}

bool BackupDue(bool Force, const QString &BackupLast, int IntervalHours, const QDateTime &Now)
{
    bool ok = false;
    const qint64 last = BackupLast.trimmed().toLongLong(&ok);
    // Text that is not a number, the empty string included, counts as no earlier backup and makes
    // one due.
    return Force || !ok || BackupDue(false, last, IntervalHours, Now);
}

bool BackupDue(bool Force, qint64 LastMinutes, int IntervalHours, const QDateTime &Now)
{
    // The comparison is strict: with 24 hours and a last backup at minute 1000, minute 2440 is not
    // yet due and 2441 is. The cast comes before the multiplication so that a large interval
    // cannot overflow an int.
    return Force || BackupMinutes(Now) - LastMinutes > static_cast<qint64>(IntervalHours) * 60;
}

bool IsScheduledBackupOf(const QString &DatabaseFile, const QString &FileName)
{
    // The base name is the user's file name: match it as plain text, never as a pattern.
    const QString prefix = BackupBaseName(DatabaseFile) + QStringLiteral(".backup_");
    constexpr int StampLength = 13; // yyyymmdd_hhnn
    // The exact length is tested first, so prefix, stamp and extension cannot overlap and the
    // indexes below stay in range. For "Mail.qrvl" a match has 12 + 13 + 5 = 30 characters;
    // "Mail.backup_optimization.qrvl" has 29 and is refused.
    if (FileName.size() != prefix.size() + StampLength + BackupExt.size() || !FileName.startsWith(prefix) ||
        !FileName.endsWith(BackupExt))
        return false;
    const QString stamp = FileName.mid(prefix.size(), StampLength);
    // Checks the shape, not the calendar: position 8 holds the underscore and the other twelve
    // hold ASCII digits.
    for (int i = 0; i < StampLength; ++i)
        if (i == 8 ? stamp[i] != QLatin1Char('_')
                   : stamp[i] < QLatin1Char('0') || stamp[i] > QLatin1Char('9'))
            return false;
    return true;
}

void PruneScheduledBackups(const QString &DatabaseFile, const QString &BackupFolder, int Copies)
{
    const QString folder = WithSlash(BackupFolder);
    QStringList files;
    // Hidden files are listed too, because a database whose name starts with a dot has backups
    // that do as well.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden))
        if (IsScheduledBackupOf(DatabaseFile, name))
            files << name;
    // The name carries the time, so name order is age order.
    files.sort();
    // With 5 files and Copies 3 the bound is 2, so the two oldest go. Fewer files than Copies give
    // a negative bound and nothing is deleted; Copies of zero or below deletes them all, the
    // newest included.
    for (int i = 0; i < files.size() - qMax(Copies, 0); ++i)
        QFile::remove(folder + files[i]);
}

qint64 RunBackup(const TServiceTarget &Target, const QString &FileName, unsigned Options,
                 const TMaintCallbacks &Callbacks)
{
    // Cleared at the start because callers judge the run by this flag; the -1 alone does not tell
    // a failure from a cancel.
    Settings::Backup.Error = false;
    BackupErrorText.clear();
    std::unique_ptr<TLog> log;
    qint64 result = -1;
    try {
        if (Settings::Sync.FullLogs)
            log = std::make_unique<TLog>(QStringLiteral("Backup"));
        TIBBackupService service;
        PrepareService(service, Target.ServerName, Target.Params);
        service.DatabaseName = Target.FilePart;
        service.Options = Options;
        service.Verbose = true;
        service.Attach();
        service.BackupFile = QStringList{FileName};
        service.ServiceStart();
        while (!service.Eof()) {
            const QString line = service.GetNextLine();
            if (log && !line.isEmpty())
                log->Add(line);
            // Keeps the first error line, and reads on to the end of the output rather than
            // stopping here.
            if (IsEngineErrorLine(line)) {
                if (!Settings::Backup.Error)
                    BackupErrorText = line;
                Settings::Backup.Error = true;
            }
            Breathe(Callbacks);
            // A cancel leaves the loop without waiting for the engine's task, which may still hold
            // the file. That is why the file is not deleted here.
            if (IsCancelled(Callbacks)) {
                service.Detach();
                BackupErrorNotice = Settings::Backup.Error;
                return -1;
            }
        }
        WaitForTaskEnd(service);
        if (service.Active())
            service.Detach();
        // Measured after the task has let go of the file; earlier the size could still be growing.
        result = QueryFileSize(FileName);
    } catch (const Exception &e) {
        Settings::Backup.Error = true;
        // An error line already read from the engine takes precedence over the message of the
        // exception that follows it.
        if (BackupErrorText.isEmpty())
            BackupErrorText = e.message();
        if (log)
            log->Add(QStringLiteral("Error: ") + e.message());
    }
    log.reset();
    BackupErrorNotice = Settings::Backup.Error;
    if (Settings::Backup.Error) {
        QFile::remove(FileName);
        return -1;
    }
    return result;
}

bool RunRestore(const QString &BackupFile, const QString &TargetServer, const QString &TargetFile,
                const QStringList &Params, const TMaintCallbacks &Callbacks)
{
    TIBRestoreService service;
    PrepareService(service, TargetServer, Params);
    // Replace lets the restore overwrite a file left under the target name by an earlier attempt.
    // UseAllSpace fills the pages without keeping room for later record versions.
    service.Options = Replace | UseAllSpace;
    service.PageBuffers = 100;
    // Must equal DatabasePageSize in SealRebuiltFile, or every rebuilt file would be refused
    // there.
    service.PageSize = 4096;
    service.DatabaseName = QStringList{TargetFile};
    service.Verbose = true;
    service.Attach();
    service.BackupFile = QStringList{BackupFile};
    try {
        service.ServiceStart();
        while (!service.Eof()) {
            // Unlike the backup, the restore gives up at the first error line. The partly written
            // target stays behind, and RebuildDatabase removes it for a local database.
            if (IsEngineErrorLine(service.GetNextLine())) {
                service.Detach();
                return false;
            }
            Breathe(Callbacks);
            if (IsCancelled(Callbacks)) {
                service.Detach();
                return false;
            }
        }
        WaitForTaskEnd(service);
    } catch (const EIBInterBaseError &) {
        // The engine ends a task that failed with an error of the task itself.
        return false;
    }
    if (service.Active())
        service.Detach();
    return true;
}

bool Validate(const TServiceTarget &Target, unsigned Options, const TMaintCallbacks &Callbacks)
{
    try {
        TIBValidationService service;
        PrepareService(service, Target.ServerName, Target.Params);
        service.Attach();
        service.DatabaseName = Target.FilePart;
        service.Options = Options;
        service.ServiceStart();
        QStringList lines;
        while (!service.Eof()) {
            // The lines are gathered and judged together at the end. Cancelled is not asked here,
            // so a validation runs to its end.
            lines << service.GetNextLine();
            Breathe(Callbacks);
        }
        WaitForTaskEnd(service);
        if (service.Active())
            service.Detach();
        // The engine writes each finding as a line with ": ".
        return !lines.join(QLatin1Char('\n')).contains(QLatin1String(": "));
    } catch (const Exception &) {
        // Damage found by the task ends it with an engine error; a task that could not run proved
        // nothing either. Neither is a healthy file.
        return false;
    }
}

bool ValidateInBackground(const TServiceTarget &Target, unsigned Options, const TMaintCallbacks &Callbacks)
{
    std::atomic<bool> done{false};
    bool result = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // Validate gets empty callbacks, since ProcessMessages belongs to the calling thread,
        // which calls it in the loop below. The captures by reference hold because this function
        // does not return before the thread has ended.
        result = Validate(Target, Options, {});
        // Set after result, so whoever sees done also sees the finished result.
        done = true;
    }));
    thread->start(QThread::LowPriority);
    do {
        Breathe(Callbacks);
        if (!done)
            QThread::msleep(10);
    } while (!done);
    thread->wait();
    return result;
}

TBackupPlan TBackupPlan::FromSettings()
{
    return {Settings::Backup.FolderType, Settings::Backup.Folder, Settings::Backup.Copies};
}

TScheduledBackup ScheduledBackup(const TServiceTarget &Target, const QString &DatabaseFile,
                                 const TBackupPlan &Plan, const TMaintCallbacks &Callbacks,
                                 const QDateTime &Now)
{
    TScheduledBackup result;
    result.Last = Now;
    const QString folder = ResolveBackupFolder(DatabaseFile, Plan.FolderType, Plan.Folder);
    const QString name = ScheduledBackupName(DatabaseFile, folder, Now);
    Breathe(Callbacks);
    // A task that was left on a cancel can still create or write its file for a moment, so the
    // backup runs under a working name and only a finished one takes the real name.
    const QString working = name + QStringLiteral(".part");
    const qint64 size = RunBackup(Target, working, 0, Callbacks);
    bool failed = Settings::Backup.Error;
    // Asked once and kept, so that a cancel arriving later cannot make the steps below disagree.
    const bool cancelled = IsCancelled(Callbacks);
    if (!failed && !cancelled) {
        // QFile::rename does not overwrite, so a backup made within the same minute has to go
        // first.
        QFile::remove(name);
        if (!QFile::rename(working, name)) {
            failed = Settings::Backup.Error = true;
            BackupErrorText = QStringLiteral("the finished backup could not take its name");
        }
    }
    // After a successful rename there is nothing left under this name; after a failure or a cancel
    // this clears the remains.
    QFile::remove(working);
    if (!failed && !cancelled && Plan.FolderType >= 0) {
        result.Size = size;
        // Runs after the rename, so the new backup counts as one of the Copies.
        PruneScheduledBackups(DatabaseFile, folder, Plan.Copies);
    }
    // A negative FolderType keeps no file: the backup is made, its size is reported below, and the
    // file is deleted.
    if (Plan.FolderType < 0 || cancelled)
        QFile::remove(name);
    if (Plan.FolderType < 0 && !failed && !cancelled)
        result.Size = size;
    // Comes last so that a cancel wins over a failure: -2 replaces the initial -1.
    if (cancelled)
        result.Size = -2;
    return result;
}

TScheduledBackup ScheduledBackup(const TServiceTarget &Target, const QString &DatabaseFile,
                                 const TMaintCallbacks &Callbacks, const QDateTime &Now)
{
    return ScheduledBackup(Target, DatabaseFile, TBackupPlan::FromSettings(), Callbacks, Now);
}

bool ReplaceWithRebuiltFile(const QString &DatabaseFile, const QString &RebuiltFile)
{
    // The contents must reach the disk before the name moves; otherwise a power cut could leave
    // the database's name on a file with missing data.
    if (!SyncToDisk(RebuiltFile, O_RDWR))
        return false;
    // rename(2) swaps the name over in one step: there is never a moment without a whole file.
    if (std::rename(QFile::encodeName(RebuiltFile).constData(),
                    QFile::encodeName(DatabaseFile).constData()) != 0)
        return false;
    // The rename is a change to the folder, which syncing the file itself does not cover.
    SyncToDisk(QFileInfo(DatabaseFile).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool SealRebuiltFile(const QStringList &Params, const QString &EngineName)
{
    constexpr int DatabasePageSize = 4096;
    try {
        TIBDatabase db;
        db.LoginPrompt = false;
        db.SetDatabaseName(EngineName);
        // Appended to a copy of the login parameters. Attaching with it switches forced writes on,
        // and the query below reads back what the engine then reports.
        db.SetParams(QStringList(Params) << QStringLiteral("force_write=1"));
        db.Open();
        TIBDatabaseInfo info;
        info.SetDatabase(&db);
        const bool sound = info.PageSize() == DatabasePageSize && info.ForcedWrites() == 1;
        db.Close();
        return sound;
    } catch (const Exception &) {
        return false;
    }
}

bool RebuildDatabase(const TServiceTarget &Target, const QString &DatabaseFile, unsigned BackupOptions,
                     const TMaintConnection &Connection, const TMaintCallbacks &Callbacks)
{
    const bool local = Target.ServerName.isEmpty();
    const QString folder =
        ResolveBackupFolder(DatabaseFile, Settings::Backup.FolderType, Settings::Backup.Folder);
    const QString backupName = RebuildBackupName(DatabaseFile, folder);
    const QString rebuiltName = RebuiltFileName(DatabaseFile);
    if (local) {
        const qint64 size = QueryFileSize(DatabaseFile);
        const bool sameDrive = QStorageInfo(QFileInfo(backupName).absolutePath()).rootPath() ==
                               QStorageInfo(QFileInfo(DatabaseFile).absolutePath()).rootPath();
        if (sameDrive) {
            // On one drive the backup and the rebuilt file exist together, each counted as large
            // as the database: 3 GB needs 6 GB free. On two drives each needs 3 GB. The test comes
            // before Detach, so a refusal leaves the connection as it was.
            if (!EnsureFreeSpace(backupName, 2 * size))
                return false;
        } else if (!EnsureFreeSpace(backupName, size) || !EnsureFreeSpace(DatabaseFile, size)) {
            return false;
        }
    }
    Connection.Detach();
    bool replaced = false;
    // Runs on every exit from here on, exceptions included. The backup is only an intermediate
    // file and goes before the connection attaches to whichever file is then in place.
    struct Reattach
    {
        const TMaintConnection &C;
        const QString &Backup;
        ~Reattach()
        {
            QFile::remove(Backup);
            C.Attach();
        }
    } reattach{Connection, backupName};

    RunBackup(Target, backupName, BackupOptions, Callbacks);
    if (Settings::Backup.Error || IsCancelled(Callbacks))
        return false;
    // The engine on a server needs a path as the server sees it: "/srv/Mail.qrvl" there becomes
    // "/srv/Mail_restored.qrvl".
    const QString rebuiltPart =
        local ? rebuiltName
              : QFileInfo(Target.FilePart).path() + QLatin1Char('/') + QFileInfo(rebuiltName).fileName();
    if (!RunRestore(backupName, Target.ServerName, rebuiltPart, Target.Params, Callbacks)) {
        if (local)
            QFile::remove(rebuiltName);
        return false;
    }
    // Must come before the swap, while the old database is still untouched and a refusal costs
    // nothing but the rebuilt file.
    if (!SealRebuiltFile(Target.Params,
                         local ? rebuiltName : Target.ServerName + QLatin1Char(':') + rebuiltPart)) {
        if (local)
            QFile::remove(rebuiltName);
        return false;
    }
    if (Connection.SetLocked)
        Connection.SetLocked(true);
    if (local) {
        replaced = ReplaceWithRebuiltFile(DatabaseFile, rebuiltName);
        if (!replaced)
            QFile::remove(rebuiltName);
    } else {
        // On a server no file is swapped: the connection takes the rebuilt file's name, and the
        // guard then attaches to that.
        if (Connection.Rename)
            Connection.Rename(Target.ServerName + QLatin1Char(':') + rebuiltPart);
        replaced = true;
    }
    if (Connection.SetLocked)
        Connection.SetLocked(false);
    return replaced;
}

bool CheckError(const TServiceTarget &Target, const QString &DatabaseFile, const TMaintConnection &Connection,
                const TMaintCallbacks &Callbacks, const std::function<bool(int TextNo)> &Ask)
{
    constexpr unsigned FullCheck = CheckDB | IgnoreChecksum | ValidateDB | ValidateFull;
    const auto busy = [&](bool Open) {
        if (Callbacks.Busy)
            Callbacks.Busy(Open);
    };
    Connection.Detach();
    struct Reattach
    {
        const TMaintConnection &C;
        bool Attached = false;
        ~Reattach()
        {
            if (!Attached)
                C.Attach();
        }
    } reattach{Connection};

    busy(true);
    const bool healthy = ValidateInBackground(Target, FullCheck, Callbacks);
    busy(false);
    if (healthy)
        return true;
    // Without an Ask the answer counts as no, and the file has not been changed up to here.
    if (!Ask || !Ask(2608))
        return false;
    const QString folder =
        ResolveBackupFolder(DatabaseFile, Settings::Backup.FolderType, Settings::Backup.Folder);
    const QString copy = RepairCopyName(DatabaseFile, folder, QDateTime::currentDateTime());
    // QFile::copy does not overwrite, so a copy from the same minute is removed first. The copy
    // must precede the mending, which writes to the damaged file.
    QFile::remove(copy);
    QFile::copy(DatabaseFile, copy);
    busy(true);
    // The result is not used; the full check that follows decides whether mending was enough.
    ValidateInBackground(Target, IgnoreChecksum | MendDB, Callbacks);
    const bool mended = ValidateInBackground(Target, FullCheck, Callbacks);
    busy(false);
    if (mended)
        return true;
    // The rebuild attaches on its way out; detach again for the last check.
    reattach.Attached = true;
    // Detach is empty because the connection has been detached since the start. Attach is the real
    // one and is called by the rebuild's own guard.
    const TMaintConnection rebuildConnection{[] {}, Connection.Attach, Connection.Rename,
                                             Connection.SetLocked};
    busy(true);
    try {
        // The rebuild's answer is not used either; the validation below decides.
        // NoGarbageCollection keeps the backup from clearing old record versions in a damaged
        // file.
        RebuildDatabase(Target, DatabaseFile, IgnoreChecksums | NoGarbageCollection, rebuildConnection,
                        Callbacks);
    } catch (...) {
        busy(false);
        throw;
    }
    // The rebuild can return for lack of space before it has attached anything, so Detach must
    // cope with a connection that is already detached.
    Connection.Detach();
    reattach.Attached = false;
    const bool rebuilt = ValidateInBackground(Target, FullCheck, Callbacks);
    busy(false);
    if (rebuilt)
        return true;
    // The file still fails the check here, so true means the user's answer was yes, not that the
    // file is healthy.
    return Ask(2609);
}
