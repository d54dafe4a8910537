/*
 * Turns each profile's interval, start and exit settings into calls of StartSyncThread. Profiles
 * with an interval share a single one-shot timer: Reschedule arms it for the earliest due time,
 * and TimerFired starts that profile, stamps its run record and arms again. Start and exit
 * profiles go through a queue instead, which a second timer, FStartGap, empties one by one. The
 * free functions at the end make, use and free the one scheduler object and accept that there may
 * be none.
 */
#include "sync/framework/sync_scheduler.h"

#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"

#include "app/core/timer_thread.h"
#include "db/db_connection.h"
#include "items/core/sync_profiles.h"

#include <QDateTime>

namespace {

// A TDateTime counts days, so a RunEvery of 90 minutes adds 90 / 1440 = 0.0625.
constexpr TDateTime OneMinute = 1.0 / 1440;

// The program's timer: a TTimerThread that calls back on the thread that made it.
class TWallClockTimer : public ISyncTimer
{
public:
    TWallClockTimer()
    {
        m_timer.OnTimer = [this] {
            if (OnTimer)
                OnTimer();
        };
    }
    void Arm(TDateTime Due) override
    {
        m_timer.SetEnabled(false);
        m_timer.SetDueTime(Due);
        m_timer.SetEnabled(true);
    }
    void Disarm() override { m_timer.SetEnabled(false); }

private:
    TTimerThread m_timer;
};

TSyncSchedulerClock &schedulerClock()
{
    static TSyncSchedulerClock clock;
    return clock;
}

std::unique_ptr<TThreadManager> scheduler;

} // namespace

void SetSyncSchedulerClock(TSyncSchedulerClock Clock)
{
    schedulerClock() = std::move(Clock);
}

TThreadManager::TThreadManager(const TDB &MainConnection)
    : FDB(CloneDBConnection(MainConnection)), FNow(schedulerClock().Now),
      FProfiles(std::make_unique<TThreadParamList>(FDB.get()))
{
    if (!FNow)
        FNow = [] { return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()); };
    FTimer = schedulerClock().NewTimer ? schedulerClock().NewTimer() : std::make_unique<TWallClockTimer>();
    FTimer->OnTimer = [this] { TimerFired(); };
    FStartGap.setSingleShot(true);
    FStartGap.setTimerType(Qt::PreciseTimer);
    FStartGap.setInterval(SyncStartGapMs);
    // FStartGap is also the context object, so the connection ends with this member and the lambda
    // cannot outlive the manager.
    QObject::connect(&FStartGap, &QTimer::timeout, &FStartGap, [this] { startNextPending(); });
}

TThreadManager::~TThreadManager()
{
    FStartGap.stop();
    // The timer first: it stops its thread and drops a call on its way to us.
    FTimer.reset();
    // The profile list was built on FDB's raw pointer, so it goes before the connection.
    FProfiles.reset();
    FDB.reset();
}

// The reference points into FRuns, and a later call that adds a record may move the vector's
// contents: use it at once, do not keep it.
TProfileRunInfo &TThreadManager::RunInfo(qint32 ProfileId)
{
    for (size_t i = FRuns.size(); i-- > 0;)
        if (FRuns[i].ProfileId == ProfileId)
            return FRuns[i];
    FRuns.push_back({ProfileId, 0});
    return FRuns.back();
}

void TThreadManager::Reschedule()
{
    FTimer->Disarm();
    FNextProfileId = 0;
    FNextDueTime = 0;
    bool found = false;
    for (int i = 0; i < FProfiles->Count(); ++i) {
        const TThreadParam *profile = FProfiles->Get(i);
        if (profile->RunEvery() <= 0)
            continue;
        // A profile without a stamp has LastRun 0, so its due time lies far in the past and it
        // comes first.
        const TDateTime due = RunInfo(profile->idThreadParam()).LastRun + profile->RunEvery() * OneMinute;
        if (!found || due < FNextDueTime) {
            found = true;
            FNextProfileId = profile->idThreadParam();
            FNextDueTime = due;
        }
    }
    if (found)
        FTimer->Arm(FNextDueTime);
}

void TThreadManager::TimerFired()
{
    const qint32 id = FNextProfileId;
    if (id == 0)
        return;
    StartSyncThread(id, false);
    // The stamp is the actual time, not the due time: due at 10:00 but fired at 10:03, a 15-minute
    // profile is next due at 10:18. It must come before Reschedule, or the old due time would win
    // again.
    RunInfo(id).LastRun = FNow();
    Reschedule();
}

void TThreadManager::reloadProfiles()
{
    FProfiles->LoadAll();
}

void TThreadManager::queueStart(qint32 ProfileId)
{
    // The first goes at once, each later one a gap after the one before.
    if (FPendingStarts.empty() && !FStartGap.isActive()) {
        StartSyncThread(ProfileId, false);
        // The gap runs even with nothing queued, so a request arriving within it has to wait.
        // Three profiles queued together start at about 0, 100 and 200 ms.
        FStartGap.start();
        return;
    }
    FPendingStarts.push_back(ProfileId);
}

void TThreadManager::startNextPending()
{
    if (FPendingStarts.empty())
        return;
    const qint32 id = FPendingStarts.front();
    FPendingStarts.pop_front();
    StartSyncThread(id, false);
    FStartGap.start();
}

void TThreadManager::RunStartProfiles()
{
    reloadProfiles();
    // One reading serves the whole list, so profiles with equal intervals get equal due times.
    const TDateTime now = FNow();
    for (int i = 0; i < FProfiles->Count(); ++i) {
        const TThreadParam *profile = FProfiles->Get(i);
        RunInfo(profile->idThreadParam()).LastRun = now;
        if (profile->Run() & ThreadRunBit(trOnStart))
            queueStart(profile->idThreadParam());
    }
    Reschedule();
}

// At most the first profile starts within this call. The others need the event loop to keep
// running until the gap timer has fired for each.
void TThreadManager::RunExitProfiles()
{
    reloadProfiles();
    for (int i = 0; i < FProfiles->Count(); ++i) {
        const TThreadParam *profile = FProfiles->Get(i);
        if (profile->Run() & ThreadRunBit(trOnExit))
            queueStart(profile->idThreadParam());
    }
}

void TThreadManager::Update()
{
    reloadProfiles();
    QList<qint32> kept;
    for (int i = 0; i < FProfiles->Count(); ++i)
        kept << FProfiles->Get(i)->idThreadParam();
    RemoveSyncThreadsExcept(kept);
    // A waiting start of a deleted profile would otherwise still reach StartSyncThread.
    std::erase_if(FPendingStarts, [&kept](qint32 id) { return !kept.contains(id); });
    Reschedule();
}

TThreadManager *SyncScheduler()
{
    return scheduler.get();
}

// A new scheduler has no timer armed. Without RunStart it stays so until Update or
// RunStartProfiles calls Reschedule.
void StartSyncScheduler(bool RunStart)
{
    if (!scheduler) {
        TDB *main = SyncFrameworkHooks().MainDatabase ? SyncFrameworkHooks().MainDatabase() : nullptr;
        if (!main)
            return;
        scheduler = std::make_unique<TThreadManager>(*main);
    }
    if (RunStart)
        scheduler->RunStartProfiles();
}

void UpdateSyncScheduler()
{
    if (scheduler)
        scheduler->Update();
}

void RunExitSyncProfiles()
{
    if (scheduler)
        scheduler->RunExitProfiles();
    FreeEmptySyncRegistry();
}

void StopSyncScheduler()
{
    // Moving the pointer out makes SyncScheduler() null before the destructor runs. The scheduler
    // goes before the registry, so neither of its timers can start a thread while the registry is
    // being freed.
    std::unique_ptr<TThreadManager> stopped = std::move(scheduler);
    stopped.reset();
    FreeSyncRegistry();
}

bool SyncWorkPending()
{
    return IsSyncThreadRunning() || (scheduler && scheduler->StartsPending());
}
