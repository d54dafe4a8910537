#include "sync/framework/sync_registry.h"

#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_thread.h"

#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "items/core/sync_captions.h"

#include <algorithm>

namespace {

std::unique_ptr<TSyncThreadList> threadList;
std::unique_ptr<std::recursive_mutex> threadLock;
std::unique_ptr<ISyncStatusView> statusWindow;
// Guards the window's coming and going against a phone's thread telling it about its session. Not
// the registry's lock: the user-interface thread holds that while it waits for a thread to end,
// and an ending phone thread still closes its session.
std::mutex statusWindowMutex;
// Phone sessions open now, under statusWindowMutex: two phones may be in a run at once, and the
// first to finish must not let the window close while the other still runs.
int openPhoneSessions = 0;

// The key of the registry's stop-threads handler.
const int stopThreadsKey = 0;

// Takes entry Index out of the list: its row first, then the thread object, which waits for a
// thread that still runs (cancelled first).
void removeEntry(size_t Index)
{
    TBaseSynchrThread *thread = (*threadList)[Index].get();
    if (statusWindow)
        statusWindow->ThreadRemoved(thread);
    std::unique_ptr<TBaseSynchrThread> owned = std::move((*threadList)[Index]);
    threadList->erase(threadList->begin() + std::ptrdiff_t(Index));
    owned.reset();
}

bool endedWell(TBaseSynchrThread &Thread)
{
    // Finished first: its failure text is final once it is set.
    return Thread.Finished() && Thread.StatusText().isEmpty();
}

void ensureRegistry()
{
    if (!threadList) {
        threadList = std::make_unique<TSyncThreadList>();
        TDBEvents::RegisterEvent(dbeStopThreads, &stopThreadsKey, [] { CancelWaitingSyncThreads(); });
    }
    if (!threadLock)
        threadLock = std::make_unique<std::recursive_mutex>();
    if (!statusWindow && SyncFrameworkHooks().CreateStatusWindow) {
        std::unique_ptr<ISyncStatusView> window = SyncFrameworkHooks().CreateStatusWindow();
        std::lock_guard<std::mutex> guard(statusWindowMutex);
        statusWindow = std::move(window);
        if (statusWindow && openPhoneSessions > 0)
            statusWindow->SetWaitingHidden(false);
    }
}

std::unique_ptr<TBaseSynchrThread> newThread(qint32 ProfileID, TSyncType Kind, const TDB &Connection)
{
    const TSyncEngineHooks &engines = SyncEngineHooks();
    std::unique_ptr<TBaseSynchrThread> thread;
    if ((Kind == stOwnCloud || Kind == stQRVLCloud) && engines.NewCloudSyncThread)
        thread = engines.NewCloudSyncThread(ProfileID, Connection, true);
    else if (Kind == stAndroid && engines.NewAndroidSyncThread)
        thread = engines.NewAndroidSyncThread(ProfileID, Connection, true);
    if (!thread)
        thread = std::make_unique<TSynchrThread>(ProfileID, Connection, true);
    thread->SetSyncKind(Kind);
    return thread;
}

// Work on the list under the lock; Otherwise while there is no registry.
template <class Result, class Work> Result underLock(Result Otherwise, Work &&Doing)
{
    if (!threadLock)
        return Otherwise;
    std::lock_guard<std::recursive_mutex> guard(*threadLock);
    if (!threadList)
        return Otherwise;
    return Doing(*threadList);
}

} // namespace

TSyncThreadList *SyncThreadList()
{
    return threadList.get();
}

std::recursive_mutex *SyncThreadLock()
{
    return threadLock.get();
}

ISyncStatusView *SyncStatusWindow()
{
    return statusWindow.get();
}

void SetSyncStatusWaitingHidden(bool Hidden)
{
    std::lock_guard<std::mutex> guard(statusWindowMutex);
    if (Hidden)
        openPhoneSessions = std::max(0, openPhoneSessions - 1);
    else
        ++openPhoneSessions;
    if (statusWindow)
        statusWindow->SetWaitingHidden(openPhoneSessions == 0);
}

ISyncStatusView *OpenSyncRegistry()
{
    ensureRegistry();
    return statusWindow.get();
}

void StartSyncThread(qint32 ProfileID, bool ShowWindow)
{
    Q_UNUSED(ShowWindow);
    const TSyncType kind = ProfileSyncKind(ProfileID);
    if (SyncFrameworkHooks().PostUsageEvent)
        SyncFrameworkHooks().PostUsageEvent(SyncKindName(kind));
    TDB *main = SyncFrameworkHooks().MainDatabase ? SyncFrameworkHooks().MainDatabase() : nullptr;
    if (!main)
        return;
    ensureRegistry();
    std::lock_guard<std::recursive_mutex> guard(*threadLock);
    for (size_t i = threadList->size(); i-- > 0;)
        if (endedWell(*(*threadList)[i]))
            removeEntry(i);
    bool running = false;
    for (size_t i = threadList->size(); i-- > 0;) {
        TBaseSynchrThread *thread = (*threadList)[i].get();
        if (thread->FidThread() != ProfileID)
            continue;
        if (thread->Finished() || thread->Terminated()) {
            removeEntry(i);
        } else {
            running = true;
            if (statusWindow)
                statusWindow->ThreadToTop(thread);
        }
        break;
    }
    if (!running) {
        std::unique_ptr<TBaseSynchrThread> thread = newThread(ProfileID, kind, *main);
        TBaseSynchrThread *started = thread.get();
        threadList->push_back(std::move(thread));
        if (statusWindow)
            statusWindow->ThreadAdded(started);
        started->Start();
    }
    if (statusWindow)
        statusWindow->ClearClosedAfterError();
}

void StopSyncProfileThreads(qint32 ProfileID)
{
    underLock(false, [ProfileID](TSyncThreadList &List) {
        for (size_t i = List.size(); i-- > 0;)
            if (List[i]->FidThread() == ProfileID)
                List[i]->Cancel();
        return true;
    });
}

void StopAllSyncThreads()
{
    underLock(false, [](TSyncThreadList &List) {
        for (const auto &thread : List)
            thread->Cancel();
        return true;
    });
}

bool IsSyncThreadRunning()
{
    return underLock(false, [](TSyncThreadList &List) {
        return std::any_of(List.begin(), List.end(),
                           [](const auto &t) { return !t->Finished() && !t->Waiting(); });
    });
}

bool IsSyncThreadWaiting()
{
    return underLock(false, [](TSyncThreadList &List) {
        return std::any_of(List.begin(), List.end(),
                           [](const auto &t) { return t->Waiting() && !t->Finished(); });
    });
}

bool IsSyncThreadFinished(qint32 ProfileID)
{
    return underLock(false, [ProfileID](TSyncThreadList &List) {
        for (const auto &thread : List)
            if (thread->FidThread() == ProfileID)
                if (TStatus *status = thread->GetStatusInfo())
                    return bool(status->Finished);
        return false;
    });
}

void CancelWaitingSyncThreads()
{
    std::vector<TBaseSynchrThread *> cancelled;
    underLock(false, [&cancelled](TSyncThreadList &List) {
        for (const auto &thread : List)
            if (thread->Waiting() && (!thread->Finished() || !thread->Background())) {
                thread->Cancel();
                cancelled.push_back(thread.get());
            }
        return true;
    });
    // Blocking is safe here: a cancelled thread's calls onto this thread are dropped, so nothing
    // it does can wait for us. Only this thread frees list entries, so the pointers stay valid.
    for (TBaseSynchrThread *thread : cancelled)
        thread->WaitUntilNotWaiting();
}

TSyncType ProfileSyncKind(qint32 ProfileID)
{
    TDB *main = SyncFrameworkHooks().MainDatabase ? SyncFrameworkHooks().MainDatabase() : nullptr;
    if (!main)
        return stUnknown;
    const int kind = main->ReadFieldAsInteger(
        QStringLiteral("select SyncType from ThreadView where idThread=:P0"), ProfileID);
    return kind < 0 ? stUnknown : TSyncType(kind);
}

QString SyncKindName(TSyncType Kind)
{
    return Kind == stQRVLServer ? QStringLiteral("QRVL Server") : SyncTypeCaption(Kind);
}

void FreeEmptySyncRegistry()
{
    if (threadLock) {
        std::lock_guard<std::recursive_mutex> guard(*threadLock);
        if (threadList && threadList->empty())
            threadList.reset();
    }
    if (!threadList)
        threadLock.reset();
}

void FreeSyncRegistry()
{
    std::unique_ptr<ISyncStatusView> window;
    {
        std::lock_guard<std::mutex> guard(statusWindowMutex);
        window = std::move(statusWindow);
    }
    window.reset();
    if (!threadLock)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(*threadLock);
        std::unique_ptr<TSyncThreadList> list = std::move(threadList);
        list.reset();
    }
    threadLock.reset();
    // Every thread has ended and closed its session by now; a count left over would keep a later
    // registry's window open.
    std::lock_guard<std::mutex> guard(statusWindowMutex);
    openPhoneSessions = 0;
}

void RemoveSyncThreadsExcept(const QList<qint32> &Kept)
{
    underLock(false, [&Kept](TSyncThreadList &List) {
        for (size_t i = List.size(); i-- > 0;)
            if (!Kept.contains(List[i]->FidThread()))
                removeEntry(i);
        return true;
    });
}

TSyncStatusTick SyncStatusTick(bool WaitingHidden)
{
    return underLock(TSyncStatusTick(), [WaitingHidden](TSyncThreadList &List) {
        TSyncStatusTick tick;
        for (size_t i = List.size(); i-- > 0;) {
            TBaseSynchrThread &thread = *List[i];
            // Finished first: a failure text is set before the flag.
            const bool finished = thread.Finished();
            const bool failed = !thread.StatusText().isEmpty();
            if (finished && !failed)
                removeEntry(i);
            else if (failed)
                tick.FailedProfiles << thread.FidThread();
            else if (!(thread.Waiting() && WaitingHidden))
                ++tick.Running;
        }
        return tick;
    });
}

TSyncThreadRow ReadSyncThreadRow(TBaseSynchrThread &Thread)
{
    TSyncThreadRow row;
    row.ProfileID = Thread.FidThread();
    row.Kind = Thread.SyncKind();
    row.Finished = Thread.Finished();
    row.Failed = !Thread.StatusText().isEmpty();
    row.HasRecord = Thread.GetStatusInfo() != nullptr;
    const TStatusSnapshot status = Thread.StatusSnapshot();
    row.Title = status.Title;
    row.Status = Thread.GetStatusText();
    row.Hint = Thread.HintText();
    row.RecordFinished = status.Finished;
    if (!row.Finished && row.HasRecord && !status.Cancel && status.Progress >= 0)
        row.Progress = status.Progress;
    return row;
}
