#pragma once

// The sync scheduler: starts profiles by themselves every RunEvery minutes, once when the
// database opens (trOnStart) and once when it closes (trOnExit), always through StartSyncThread,
// so a scheduled start behaves as a start by hand (a profile whose thread still runs is not
// started twice). One TThreadManager, SyncScheduler(), lives while a database is open; the main
// window calls StartSyncScheduler when the database's threads start, RunExitSyncProfiles and
// StopSyncScheduler when it closes; the options dialog and the wizards call UpdateSyncScheduler
// after they changed or deleted profiles.
//
// An interval counts from the moment the scheduler started the profile (every profile's first
// one from the opening). Several profiles started together go 100 ms apart, by a timer: the
// user-interface thread never sleeps between them. Everything here runs on the user-interface
// thread, the timer's call included.

#include "app/core/datetime.h"

#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TDB;
class TThreadParamList;

// The clock and the one-shot timer the scheduler runs on. The program's: the local wall clock and
// a TTimerThread; tests put their own.
class ISyncTimer
{
public:
    virtual ~ISyncTimer() = default;
    // Calls OnTimer once, on the user-interface thread, at the local time Due (at once when it has
    // passed); a new arming replaces the last.
    virtual void Arm(TDateTime Due) = 0;
    virtual void Disarm() = 0;
    std::function<void()> OnTimer;
};
struct TSyncSchedulerClock
{
    std::function<TDateTime()> Now;
    std::function<std::unique_ptr<ISyncTimer>()> NewTimer;
};
// For schedulers made from now on; an empty member takes the program's own.
void SetSyncSchedulerClock(TSyncSchedulerClock Clock);

struct TProfileRunInfo
{
    qint32 ProfileId = 0;
    // When the scheduler last started it (local); 0: never.
    TDateTime LastRun = 0;
};

// The gap between profiles started one after another.
inline constexpr int SyncStartGapMs = 100;

class TThreadManager
{
public:
    // Clones the main window's connection for its own.
    explicit TThreadManager(const TDB &MainConnection);
    ~TThreadManager();
    TThreadManager(const TThreadManager &) = delete;
    TThreadManager &operator=(const TThreadManager &) = delete;

    // The run record of a profile, made on first use; records of deleted profiles stay.
    TProfileRunInfo &RunInfo(qint32 ProfileId);
    // Arms the timer for the profile due first (of equal due times, the one earlier in the
    // profile list), or leaves it off when no profile has an interval.
    void Reschedule();
    void TimerFired();
    // Reloads the profiles, stamps every one as run now and starts those set to run at start.
    void RunStartProfiles();
    // Reloads the profiles and starts those set to run at exit; no new arming.
    void RunExitProfiles();
    // Reloads the profiles, drops the threads of deleted ones (a running one too), re-arms.
    void Update();

    // The profile the armed timer will start (0: the timer is off) and its due time.
    qint32 NextProfileId() const { return FNextProfileId; }
    TDateTime NextDueTime() const { return FNextDueTime; }
    // Profiles waiting for their turn after the gap.
    bool StartsPending() const { return !FPendingStarts.empty(); }
    const std::vector<TProfileRunInfo> &Runs() const { return FRuns; }

private:
    void reloadProfiles();
    void queueStart(qint32 ProfileId);
    void startNextPending();

    std::unique_ptr<TDB> FDB;
    std::function<TDateTime()> FNow;
    std::unique_ptr<ISyncTimer> FTimer;
    std::unique_ptr<TThreadParamList> FProfiles;
    qint32 FNextProfileId = 0;
    TDateTime FNextDueTime = 0;
    std::vector<TProfileRunInfo> FRuns;
    std::deque<qint32> FPendingStarts;
    QTimer FStartGap;
};

// Null while no database is open.
TThreadManager *SyncScheduler();
// Makes the scheduler when there is none (on the main window's connection), then with RunStart
// runs the start profiles and arms the timer.
void StartSyncScheduler(bool RunStart);
void UpdateSyncScheduler();
// Starts the exit profiles, then frees the registry when no thread is left in it.
void RunExitSyncProfiles();
// Frees the scheduler, the status window and every sync thread (waiting for each).
void StopSyncScheduler();
// Sync work is under way: a listed thread is busy, or profiles wait for their start.
bool SyncWorkPending();
