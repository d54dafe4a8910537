#pragma once

// A cloud profile's run (kinds 24 and 25) and the worker threads it starts, one per item kind.
//
// TOwnCloudSyncThread reads the profile, asks for a missing login, finds or creates the run's
// server folder, starts the workers of the kinds the profile syncs (all at once, each on its own
// connection), waits for them, writes the profile back and ends. A worker that fails stops the
// whole run through the run's stop event; its text becomes the run's status text. Only a run that
// every worker finished well refreshes the stored collection ctags and logs "Sync OK", so a failed
// run leaves the next one the same work to do.
//
// TBaseOwnCloudThread is a worker: it runs its kind's merge, sets its done event when it ends, and
// waits for another kind's results (WaitEvent and the mapping waits) until they are ready or the
// run stops. A kind the run does not sync, or one without a worker yet, answers a mapping wait
// with "none" at once.
//
// Threads: the run's object is made and freed on the user-interface thread; workers are made and
// freed by the run's thread. The log and the file-password prompt may be used from any worker.

#include "sync/cloud/cloud_files.h"
#include "sync/cloud/cloud_merge.h"
#include "sync/framework/sync_thread.h"

#include "app/core/manual_reset_event.h"
#include "items/core/sync_info.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class TDB;
class TLog;
class TOwnCloudSyncThread;
class TThreadParam;
class TThreadParamList;
class TWDObject;

// The item kinds a run syncs in workers of their own, in the order they start.
enum class TCloudKind : int {
    Templates,
    Categories,
    Calendar,
    Events,
    ToDos,
    NoteIcons,
    Notes,
    Contacts,
    PassEntries,
    // Started by the to-dos and notes workers, which wait for them.
    ToDoLists,
    NoteTrees,
    // Started by the to-dos and password entries workers.
    Fields,
    PassGroups,
    // Started by the contacts worker.
    ContGroups,
};
inline constexpr int CloudKindCount = 14;

class TBaseOwnCloudThread : public TBaseSynchrThread
{
public:
    TBaseOwnCloudThread(TOwnCloudSyncThread &Owner, TCloudKind Kind);
    // Waits for the worker (ends early when the run stops), then lets it go.
    ~TBaseOwnCloudThread() override;

    TCloudKind Kind() const { return FKind; }
    // A worker of another kind that this one starts itself (made with it); null when none.
    virtual TBaseOwnCloudThread *SubWorker(TCloudKind Kind) const
    {
        Q_UNUSED(Kind);
        return nullptr;
    }
    TManualResetEvent &DoneEvent() { return FDoneEvent; }
    // The run's stop event is set, or the worker's own record was cancelled.
    bool Cancelled();
    // The progress handler of the worker's DAV clients (their transfer threads and the worker):
    // the worker's own record shows the file's bytes, the run counts the file, and a stopped run
    // cancels the transfer.
    void TransferProgress(TWDObject &Source, qint64 Done, qint64 Total, bool &Cancel);
    void Log(const QString &Text);
    // Blocks until Event or the run's stop event is set; true only when Event ended the wait and
    // neither the worker nor the run has a failure text.
    bool WaitEvent(TManualResetEvent &Event);
    qint32 ProfileID() const;
    TThreadParam &Profile() const;
    // Blocks until the kind's results are ready or its worker has ended without them (stopped on
    // its own: the kind's done event stays unset); false when the run stops or fails first. A
    // kind without a worker answers at once.
    bool WaitKindEnd(TCloudKind Kind);
    // The categories worker's mappings once its local changes are committed; false (and null)
    // when the run stops first or syncs no categories. The list is read only.
    bool WaitCategoryMappings(TSyncInfoList *&Mappings);
    // The same for the note icons' mappings (the notes and password workers translate icon ids).
    bool WaitNoteIconMappings(TSyncInfoList *&Mappings);
    TSyncInfoList *Mappings() const { return FMappings.get(); }
    // What the file calls need: the run's folder, login, proxy, log and stop.
    TServerFileAccess FileAccess();
    // The merge's settings from the profile, on db, with this worker's log and stop.
    TCloudMergeRun MergeRun(TDB &db);
    // As the destructor does first: waits for the thread's end (stopping it when the run is
    // stopped or it failed). The run ends every worker's thread before it frees any.
    void EndThread();

protected:
    void Execute() override;
    void HandleError(const std::exception_ptr &Failure) override;
    // Sets the run's done event of this worker's kind: its results may be used now.
    void SignalKindDone();
    // Blocks until the worker has ended, unless it was stopped or failed (or the run stops). A
    // worker that another one frees calls it first in its destructor, which would stop it.
    void WaitUntilDone();

private:
    bool waitMappings(TCloudKind Kind, TSyncInfoList *&Mappings);

protected:
    TOwnCloudSyncThread &FOwner;
    const TCloudKind FKind;
    std::unique_ptr<TSyncInfoList> FMappings;
    TManualResetEvent FDoneEvent;
};

class TOwnCloudSyncThread : public TBaseSynchrThread
{
public:
    TOwnCloudSyncThread(qint32 ProfileID, const TDB &Connection, bool Background);
    ~TOwnCloudSyncThread() override;

    void Cancel() override;
    void Log(const QString &Text);
    TManualResetEvent &StopEvent() { return FStopEvent; }
    // The done event a kind's worker sets when others may use its results.
    TManualResetEvent &KindDone(TCloudKind Kind) { return FKindDone[size_t(Kind)]; }
    // The run's worker of the kind; null when the kind is not synced or has no worker.
    TBaseOwnCloudThread *Worker(TCloudKind Kind) const;
    // Valid while the workers run.
    TThreadParam &Profile() const { return *FProfile; }
    const QString &Root() const { return FRoot; }
    // A profile of the maker's cloud service (kind 25).
    bool IsService() const { return FService; }
    // The run's own connection, which the workers copy.
    const TDB &Connection() const { return *FDB; }
    // A worker's failure text becomes the run's unless it has one already.
    void WorkerFailed(const QString &Text);
    // The password of enciphered files entered during this run (empty: the profile password);
    // asks the user once for all workers.
    // False when the user cancelled (now or before in this run).
    bool AskFilePassword(const QString &FailedPassword, QString &NewPassword);
    QString FilePassword() const;
    // The user cancelled the file-password prompt (or its wrong-password message) in this run.
    bool FilePasswordCancelled() const;
    // What Source has done of its total; the sum over every source becomes the run's status text.
    // A source that starts over with a smaller count keeps what its last batch did. A server file
    // counts once, however many bytes have gone. Any thread.
    void UpdateProgress(const void *Source, qint64 Done, qint64 Total);
    void UpdateProgress(const TWDObject *Source, qint64 Done, qint64 Total);
    // The sum shown so far.
    qint64 ProgressDone() const;

protected:
    void ExecuteSync() override;
    void HandleError(const std::exception_ptr &Failure) override;

private:
    void runWorkers();
    void freeWorkers();
    void findRoot();
    // False: the user gave no login; the run ends.
    bool checkFolder();
    bool askProfileLogin();
    std::unique_ptr<TWebDAV> folderClient(const QString &URL);

    std::unique_ptr<TLog> FLog;
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<TThreadParamList> FProfiles;
    TThreadParam *FProfile = nullptr;
    QString FRoot;
    std::atomic<bool> FService{false};
    TManualResetEvent FStopEvent;
    std::array<TManualResetEvent, CloudKindCount> FKindDone;
    std::array<std::unique_ptr<TBaseOwnCloudThread>, CloudKindCount> FWorkers;
    mutable std::mutex FPasswordLock;
    QString FFilePassword;
    bool FFilePasswordCancelled = false;
    std::mutex FLogLock;
    struct TProgressInfo
    {
        qint64 Done;
        qint64 Total;
    };
    mutable std::mutex FProgressLock;
    // Each source's current batch; the finished batches live on in the sum only.
    std::unordered_map<const void *, TProgressInfo> FProgress;
    qint64 FProgressSum = 0;
};

// A worker's own progress record (Title, Text and Steps steps), open while the object lives and
// finished however the worker leaves. Made and freed on the worker's thread.
class TCloudWorkerStatus
{
public:
    TCloudWorkerStatus(const QString &Title, const QString &Text, int Steps);
    ~TCloudWorkerStatus();
    TCloudWorkerStatus(const TCloudWorkerStatus &) = delete;
    TCloudWorkerStatus &operator=(const TCloudWorkerStatus &) = delete;
    // Done of Total within the current step.
    static void Progress(size_t Done, size_t Total);
};

// Makes the worker of a kind for one run.
using TCloudWorkerMaker = std::function<std::unique_ptr<TBaseOwnCloudThread>(TOwnCloudSyncThread &Run)>;
// From now on every run makes the kind's worker with Maker, in place of the run's table (tests
// stand in for a kind worker to drive one of its threads alone); an empty Maker ends that. Not
// during a run.
void SetCloudStandInWorker(TCloudKind Kind, TCloudWorkerMaker Maker);

// The run's thread of a cloud profile, not started yet: SyncEngineHooks().NewCloudSyncThread.
std::unique_ptr<TBaseSynchrThread> NewCloudSyncThread(qint32 ProfileID, const TDB &Connection,
                                                      bool Background);

// The server folder of a self-hosted server's profile URL, ending in "Quorvantelix/".
QString OwnCloudRootOfURL(const QString &URL);
