#pragma once

// The program-wide registry of sync threads: every profile's run is started, stopped and asked
// about here, by the main window, the options dialog, the set-up wizards, the scheduler and the
// status window. It holds at most one thread per profile; a run that ended well leaves at the
// next start or status tick, a failed one stays (with its text on screen) until its profile is
// started again, deleted, or the scheduler stops.
//
// The list, its lock and the status window are made by the first StartSyncThread and go with
// StopSyncScheduler (or with RunExitSyncProfiles when the list is empty then). Every operation
// runs on the user-interface thread and does nothing (or answers false) while there is no
// registry. SyncThreadLock guards the list and the status window's rows; no other lock is taken
// under it but a thread's own and the status list's.

#include "items/core/sync_info.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TBaseSynchrThread;

// What the registry tells the status window (sync/widgets) about its rows; called under
// SyncThreadLock. The newest started profile shows on top.
class ISyncStatusView
{
public:
    virtual ~ISyncStatusView() = default;
    // A new thread's row, first of the list.
    virtual void ThreadAdded(TBaseSynchrThread *Thread) = 0;
    // A profile started again while its thread still runs: its row moves to the top.
    virtual void ThreadToTop(TBaseSynchrThread *Thread) = 0;
    // The thread is about to be freed: its row goes.
    virtual void ThreadRemoved(TBaseSynchrThread *Thread) = 0;
    // A fresh start: failures that follow may show the window again.
    virtual void ClearClosedAfterError() = 0;
    // Whether a thread idle in its message loop leaves the window free to close itself (see
    // SetSyncStatusWaitingHidden). Any thread, and not under SyncThreadLock.
    virtual void SetWaitingHidden(bool Hidden) = 0;
};

using TSyncThreadList = std::vector<std::unique_ptr<TBaseSynchrThread>>;

// Null while there is no registry.
TSyncThreadList *SyncThreadList();
std::recursive_mutex *SyncThreadLock();
ISyncStatusView *SyncStatusWindow();

// Makes the registry (list, lock and the status window) when there is none, as the first start
// does; the status window, null without the hook that makes it.
ISyncStatusView *OpenSyncRegistry();
// Starts the profile's thread by its kind, or keeps the one that still runs (its row moves to
// the top); a thread whose last run failed is discarded first, and so is one that was cancelled
// and is still winding down (waited for: its calls onto this thread are dropped, so it ends).
// ShowWindow has no effect: starting never opens the status window.
void StartSyncThread(qint32 ProfileID, bool ShowWindow);
// Cancels every listed thread of the profile (last to first), without waiting. The item model's
// StopSyncThread (items/core/sync_profiles.h) reaches it through the hook program/ sets.
void StopSyncProfileThreads(qint32 ProfileID);
// Cancels every listed thread (first to last), without waiting.
void StopAllSyncThreads();
// A phone sync tells the status window that a session with its device has begun (false) or
// ended (true), once each. Between the phone's answers its thread idles in its loop, which must
// not let the window close itself in the middle of a run; once every phone's run is over, a
// thread waiting for the next connection no longer keeps it open. Any thread.
void SetSyncStatusWaitingHidden(bool Hidden);
// A listed thread is busy: neither finished nor idle in its message loop.
bool IsSyncThreadRunning();
// A listed thread waits in its message loop and has not finished.
bool IsSyncThreadWaiting();
// The Finished flag of the status record of the profile's first listed thread that has one;
// false when none has.
bool IsSyncThreadFinished(qint32 ProfileID);
// The handler of the database's stop-threads moment: cancels the threads that idle in their
// message loop (not finished, or helpers of a run) and waits until each has left it. Busy
// threads run on; the close waits for them with the status window.
void CancelWaitingSyncThreads();
// The profile's kind read on the main window's connection; 0 without a row.
TSyncType ProfileSyncKind(qint32 ProfileID);
// "QRVL Server" for kind 29, else the kind's display name.
QString SyncKindName(TSyncType Kind);

// Frees the list and the lock when the list is empty: the registry is gone until the next start.
void FreeEmptySyncRegistry();
// Frees the status window, then every listed thread (waiting for each that still runs: it is
// cancelled first), then the list and the lock.
void FreeSyncRegistry();
// Removes the threads of the profiles not among Kept (deleted profiles), a running one too
// (cancelled, then waited for).
void RemoveSyncThreadsExcept(const QList<qint32> &Kept);

// One tick of the status window, under the lock: the threads that ended well leave (their rows
// first), and what is left is counted.
struct TSyncStatusTick
{
    // The profiles whose thread carries a failure text, finished or not, in list order from last
    // to first.
    QList<qint32> FailedProfiles;
    // Threads not finished and without failure; one idle in its message loop counts only while
    // WaitingHidden is false.
    int Running = 0;
};
TSyncStatusTick SyncStatusTick(bool WaitingHidden);

// What a row of the status window shows of a thread, copied at one moment.
struct TSyncThreadRow
{
    qint32 ProfileID = 0;
    TSyncType Kind = stUnknown;
    // The status record's title (the profile's name); empty without a record.
    QString Title;
    // GetStatusText: the failure, the step, or "cancelled" / "completed".
    QString Status;
    QString Hint;
    bool Failed = false;
    bool Finished = false;
    // The progress bar, 0..1, or negative for none (finished, cancelled, no record, no measure).
    double Progress = -1;
    bool HasRecord = false;
    // The record's Finished flag: an Android server waiting for its phone sets it.
    bool RecordFinished = false;
};
TSyncThreadRow ReadSyncThreadRow(TBaseSynchrThread &Thread);
