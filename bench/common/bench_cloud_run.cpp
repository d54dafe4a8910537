/*
 * Stores a sync profile in a database, then runs it on a sync thread while the caller blocks until
 * that thread ends. The profile's id links the two steps, so a caller can run one profile again to
 * time a sync with nothing changed.
 */
#include "bench/common/bench_cloud_run.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "items/core/sync_profiles.h"
#include "sync/cloud/cloud_sync_thread.h"
#include "sync/framework/sync_thread.h"

#include <QElapsedTimer>

#include <memory>

qint32 BenchCloudProfile(TDB &DB, const QString &Name, const QString &URL, const QString &User,
                         const QString &Password, TItemTypes Types)
{
    TThreadParamList list(&DB);
    TThreadParam *p = list.AddNew();
    p->SetSyncType(stOwnCloud);
    p->SetName(Name);
    p->SetURL(URL);
    p->SetLogin(User);
    p->SetPassword(Password);
    p->SetItemTypes(Types);
    p->SetDirection(sd2Way);
    p->Store(false);
    return p->idThreadParam();
}

double BenchCloudRun(TDB &DB, qint32 Profile, const char *What)
{
    std::unique_ptr<TBaseSynchrThread> thread = NewCloudSyncThread(Profile, DB, false);
    QElapsedTimer timer;
    timer.start();
    thread->Start();
    thread->wait();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Looked at only once wait() has returned and the thread has ended; any text counts as
    // failure, and then no time is returned.
    if (!thread->StatusText().isEmpty())
        throw Exception(QStringLiteral("the %1 failed: %2").arg(QLatin1String(What), thread->StatusText()));
    return seconds;
}
