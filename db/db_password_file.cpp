#include "db/db_password_file.h"

#include "app/core/ansi.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/db_maint_hooks.h"
#include "db/db_password.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStorageInfo>

#include <unistd.h>

namespace {

enum : int {
    txtNotChanged = 19530,
    txtBackupFailed = 19531,
    txtRestoreFailed = 19532,
    txtCheckFailed = 19533,
    txtWrittenMeanwhile = 19534,
    txtReplaceFailed = 19535,
    txtCopyFailed = 19536,
};

// Two backups and two restores, one progress step each.
constexpr int EngineSteps = 4;

[[noreturn]] void Fail(int Reason, const QString &Detail = QString())
{
    QString reason = LangText(Reason);
    if (!Detail.isEmpty())
        reason += QStringLiteral(" (") + Detail + QLatin1Char(')');
    throw Exception(LangText(txtNotChanged).replace(QStringLiteral("%s"), reason));
}

// Overwrites an open file's bytes with zeros, on the disk.
void ZeroFile(QFile &File)
{
    const QByteArray zeros(1 << 20, '\0');
    const qint64 size = File.size();
    File.seek(0);
    for (qint64 done = 0; done < size;) {
        const qint64 n = qMin<qint64>(zeros.size(), size - done);
        if (File.write(zeros.constData(), n) != n)
            break;
        done += n;
    }
    File.flush();
    ::fsync(File.handle());
}

// The work copy and the first backup hold the old form of the data: overwritten before deleted.
void WipeFile(const QString &Name)
{
    QFile file(Name);
    if (file.open(QIODevice::ReadWrite)) {
        ZeroFile(file);
        file.close();
    }
    QFile::remove(Name);
}

// The rename leaves the old database file without a name, its pages still on the disk: held open
// across the rename, it is overwritten once the new file has taken its place.
bool ReplaceAndWipeOld(const QString &DatabaseFile, const QString &NewFile)
{
    QFile old(DatabaseFile);
    const bool held = old.open(QIODevice::ReadWrite);
    if (!ReplaceWithRebuiltFile(DatabaseFile, NewFile))
        return false;
    if (held)
        ZeroFile(old);
    return true;
}

QString EngineName(const TServiceTarget &Target, const QString &File)
{
    return Target.ServerName.isEmpty() ? File : Target.ServerName + QLatin1Char(':') + File;
}

// A copy of the database that must not stay: overwritten and deleted here, deleted by its server
// there.
void RemoveCopy(const TServiceTarget &Target, const QString &File)
{
    if (Target.ServerName.isEmpty()) {
        WipeFile(File);
        return;
    }
    try {
        TIBDatabase copy;
        copy.LoginPrompt = false;
        copy.SetDatabaseName(EngineName(Target, File));
        copy.SetParams(Target.Params);
        copy.Open();
        copy.DropDatabase();
    } catch (const Exception &) {
        // Not there (the step that makes it failed), or already gone.
    }
}

// What tells that someone wrote to the file after the first backup.
struct TFileStamp
{
    qint64 Size = -1;
    QDateTime Modified;
    bool operator==(const TFileStamp &) const = default;
};

TFileStamp StampOf(const QString &Name)
{
    const QFileInfo info(Name);
    return {info.exists() ? info.size() : -1, info.lastModified()};
}

bool EnoughSpace(const QString &DatabaseFile, const QString &BackupFile)
{
    // The backup, the work copy and the new file stand beside the database at the same time.
    const qint64 size = QueryFileSize(DatabaseFile);
    const bool sameDrive = QStorageInfo(QFileInfo(BackupFile).absolutePath()).rootPath() ==
                           QStorageInfo(QFileInfo(DatabaseFile).absolutePath()).rootPath();
    if (sameDrive)
        return EnsureFreeSpace(DatabaseFile, 3 * size);
    return EnsureFreeSpace(BackupFile, size) && EnsureFreeSpace(DatabaseFile, 2 * size);
}

QMap<QString, qint64> RowCounts(TDB &Db)
{
    QMap<QString, qint64> counts;
    for (const TReencryptTable &t : ReencryptTables())
        counts.insert(QLatin1String(t.Table),
                      Db.ReadFieldAsInt64(
                          QStringLiteral("select count(*) from %1 /*$NoCr*/").arg(QLatin1String(t.Table))));
    return counts;
}

qint64 InactiveTriggerCount(TDB &Db)
{
    return Db.ReadFieldAsInt64(
        QStringLiteral("select count(*) from RDB$TRIGGERS where "
                       "coalesce(RDB$SYSTEM_FLAG,0)=0 and RDB$TRIGGER_INACTIVE=1 /*$NoCr*/"));
}

// What the new file must be before it may take the database's place: sealed as a database of ours,
// with the new digest and cipher, every row of the work copy and the same triggers switched off.
bool NewFileIsSound(const TServiceTarget &Target, const QString &Name, const QString &NewPassword,
                    int NewCryptoAlg, const QMap<QString, qint64> &Counts, qint64 InactiveTriggers)
{
    if (!SealRebuiltFile(Target.Params, Name))
        return false;
    TDB check;
    check.SetDBParams(Target.Params);
    check.Open(Name);
    TSQL *q = check.ExecReadSQL(QStringLiteral("select PasswordHash,CryptoAlg from DBParams"));
    const bool stored = !q->Eof() && q->Fields(0).AsInt64() == PasswordHash(NewPassword) &&
                        (NewPassword.isEmpty() || q->Fields(1).AsInteger() == NewCryptoAlg);
    q->Close();
    const bool sound =
        stored && RowCounts(check) == Counts && InactiveTriggerCount(check) == InactiveTriggers;
    check.Close();
    return sound;
}

} // namespace

TPasswordFileSteps EnginePasswordFileSteps()
{
    TPasswordFileSteps steps;
    steps.Backup = [](const TServiceTarget &Source, const QString &BackupFile,
                      const TMaintCallbacks &Callbacks) {
        RunBackup(Source, BackupFile, 0, Callbacks);
        return !Settings::Backup.Error;
    };
    steps.Restore = [](const QString &BackupFile, const TServiceTarget &Target, const QString &TargetFile,
                       const TMaintCallbacks &Callbacks) {
        return RunRestore(BackupFile, Target.ServerName, TargetFile, Target.Params, Callbacks);
    };
    steps.Replace = ReplaceAndWipeOld;
    return steps;
}

int PasswordFileStepCount()
{
    return int(ReencryptTables().size()) + EngineSteps;
}

QString PasswordWorkFileName(const QString &DatabaseFile)
{
    const QFileInfo info(DatabaseFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_reenciphering.qrvl");
}

bool ChangeDatabasePassword(TDB &Db, const QString &NewPassword, int NewCryptoAlg,
                            const TPasswordChangeHooks &Hooks, const TMaintConnection &Connection,
                            const TPasswordFileSteps &Steps)
{
    const TServiceTarget target = ServiceTargetOf(Db);
    const bool local = target.ServerName.isEmpty();
    const QString databaseFile = target.FilePart;
    const QString backup =
        RebuildBackupName(databaseFile, ResolveBackupFolder(databaseFile, Settings::Backup.FolderType,
                                                            Settings::Backup.Folder));
    const QString work = PasswordWorkFileName(databaseFile);
    const QString rebuilt = RebuiltFileName(databaseFile);
    if (local && !EnoughSpace(databaseFile, backup))
        return false;

    const QByteArray oldPassword = Db.Password();
    const int oldCryptoAlg = Db.CryptoAlg();
    const QStringList params = Db.DBParams();
    const qint64 inactiveTriggers = InactiveTriggerCount(Db);
    const TMaintCallbacks callbacks{{}, Hooks.Cancelled, {}};
    const auto setLocked = [&](bool Locked) {
        if (Hooks.SetLocked)
            Hooks.SetLocked(Locked);
    };

    setLocked(true);
    Connection.Detach();
    bool replaced = false;
    const auto finish = [&] {
        if (local)
            WipeFile(backup);
        RemoveCopy(target, work);
        if (!replaced)
            RemoveCopy(target, rebuilt);
        if (replaced)
            Db.SetPassword(ToAnsi(NewPassword), NewCryptoAlg);
        else
            Db.SetPassword(oldPassword, oldCryptoAlg);
        try {
            Connection.Attach();
        } catch (...) {
            setLocked(false);
            throw;
        }
        setLocked(false);
    };
    // A cancel ends the change quietly, also one that the engine's task reported as a failure.
    struct TCancelled
    {
    };
    const auto stepDone = [&](bool Done, int Reason, const QString &Detail) {
        if (Hooks.IsCancelled())
            throw TCancelled();
        if (!Done)
            Fail(Reason, Detail);
        Hooks.NextStep();
    };
    try {
        bool done = Steps.Backup(target, backup, callbacks);
        stepDone(done, txtBackupFailed, BackupErrorText);
        const TFileStamp stamp = StampOf(databaseFile);
        done = Steps.Restore(backup, target, work, callbacks);
        if (local)
            WipeFile(backup);
        stepDone(done, txtRestoreFailed, QString());

        QMap<QString, qint64> counts;
        {
            TDB copy;
            copy.SetDBParams(params);
            copy.Open(EngineName(target, work));
            copy.SetPassword(oldPassword, oldCryptoAlg);
            try {
                ChangePassword(copy, NewPassword, NewCryptoAlg, {{}, Hooks.Cancelled, Hooks.Step, {}});
            } catch (const Exception &e) {
                copy.Close();
                Fail(txtCopyFailed, e.message());
            }
            if (Hooks.IsCancelled())
                throw TCancelled();
            counts = RowCounts(copy);
            copy.Close();
        }

        const TServiceTarget workTarget{target.ServerName, work, target.Params};
        done = Steps.Backup(workTarget, backup, callbacks);
        stepDone(done, txtBackupFailed, BackupErrorText);
        done = Steps.Restore(backup, target, rebuilt, callbacks);
        RemoveCopy(target, work);
        stepDone(done, txtRestoreFailed, QString());
        if (!NewFileIsSound(target, EngineName(target, rebuilt), NewPassword, NewCryptoAlg, counts,
                            inactiveTriggers))
            Fail(txtCheckFailed);

        if (local) {
            // Whatever was written to the file since the first backup would be lost with it.
            if (!(StampOf(databaseFile) == stamp))
                Fail(txtWrittenMeanwhile);
            if (!Steps.Replace(databaseFile, rebuilt))
                Fail(txtReplaceFailed);
        } else {
            if (!Connection.Rename)
                Fail(txtReplaceFailed);
            Connection.Rename(EngineName(target, rebuilt));
        }
        replaced = true;
    } catch (const TCancelled &) {
        finish();
        return false;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}
