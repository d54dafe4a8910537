// The scheduled backup of the main connection's database on a thread of its own.
//
// The thread never touches the main connection: the engine work goes through service attachments,
// and the backup's parameters are written through a connection the thread opens for itself. What
// it needs of the main connection and of the settings is copied before it starts, on the thread
// that owns them.

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_backup.h"
#include "db/db_maint_hooks.h"

#include <QDateTime>
#include <QThread>

#include <cmath>

namespace {

enum : int { txtBackingUp = 1425 };

// Everything the backup thread reads, taken on the owner's thread.
struct TBackupJob
{
    TServiceTarget Target;
    QString DatabaseFile;
    TBackupPlan Plan;
    QDateTime Now;
    // The connection the parameters are written through.
    QString DatabaseName;
    QStringList DBParams;
    QByteArray Password;
    int CryptoAlg = 0;
    std::function<void(TDB &, const QString &, const QString &, std::int64_t)> WriteParam;
};

// Whole minutes since 1 January 2020 of a stored backup time.
qint64 MinutesSinceEpoch(double Last)
{
    return std::llround((Last - qrvl::EncodeDate(2020, 1, 1)) * qrvl::MinutesPerDay);
}

void WriteBackupParams(const TBackupJob &Job, const TScheduledBackup &Result)
{
    if (!Job.WriteParam)
        return;
    TDB db;
    db.SetDBParams(Job.DBParams);
    db.Open(Job.DatabaseName);
    db.SetPassword(Job.Password, Job.CryptoAlg);
    Job.WriteParam(db, QStringLiteral("BackupLast"), QString::number(BackupMinutes(Result.Last)), 0);
    Job.WriteParam(db, QStringLiteral("BackupSize"), QString::number(Result.Size), 0);
    Job.WriteParam(db, QStringLiteral("BackupType"), QString::number(Job.Plan.FolderType), 0);
}

} // namespace

bool TDatabase::CheckStartBackup(bool Force)
{
    return CheckStartBackup(Force, QDateTime::currentDateTime());
}

bool TDatabase::CheckStartBackup(bool Force, const QDateTime &Now)
{
    if (!FBackupServiceEnabled || !Connected() || FBackupRunning)
        return false;
    if (!BackupDue(Force, MinutesSinceEpoch(FBackupLast), Settings::Backup.Interval, Now))
        return false;
    // The previous thread has ended (FBackupRunning is clear); let it go.
    WaitForBackup();

    TBackupJob job;
    job.Target = ServiceTargetOf(*this);
    job.DatabaseFile = job.Target.FilePart;
    job.Plan = TBackupPlan::FromSettings();
    job.Now = Now;
    job.DatabaseName = DatabaseName();
    job.DBParams = DBParams();
    job.Password = Password();
    job.CryptoAlg = CryptoAlg();
    job.WriteParam = DatabaseHooks.WriteDatabaseParam;

    // Set before the thread runs, so that a second call cannot start another one.
    FBackupRunning = true;
    FBackupThread.reset(QThread::create([this, job = std::move(job)] {
        FBackupThreadID = CurrentStatusThreadId();
        FBackupLast = qrvl::QDateTimeToDateTime(job.Now);
        FBackupSize = -1;
        try {
            OpenStatusWithText(LangText(txtBackingUp), QString(), true);
            const TMaintCallbacks callbacks{{}, [] { return StatusCancelled(); }};
            const TScheduledBackup result =
                ScheduledBackup(job.Target, job.DatabaseFile, job.Plan, callbacks, job.Now);
            FBackupSize = result.Size;
            WriteBackupParams(job, result);
        } catch (...) {
            // Nothing may leave the thread. Unwritten parameters leave the previous values in
            // the file, so the next backup only comes sooner.
        }
        CloseStatus();
        FBackupThreadID = 0;
        FBackupRunning = false;
    }));
    FBackupThread->start(QThread::LowPriority);
    return true;
}

void TDatabase::WaitForBackup()
{
    if (FBackupThread) {
        FBackupThread->wait();
        FBackupThread.reset();
    }
}
