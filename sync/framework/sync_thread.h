#pragma once

// The threads that sync profiles run in.
//
// TBaseSynchrThread: one run of one profile on a thread of its own with its own database
// connection, made from the connection data copied when the thread is created. It keeps the
// run's failure text (empty while the run is sound), its finished and waiting flags and its
// status record (app/core/progress_status.h: the engine opens it on the thread with the profile's
// name), and the cancel protocol: Cancel asks the engine to stop (Terminated, the record's Cancel
// flag that StatusCancelled reads) and sets CancelEvent, on which every wait of the run and every
// call onto the user-interface thread ends. So the user-interface thread may wait for a thread it
// has cancelled.
//
// TSynchrThread: the thread of the phone syncs. Its engine runs RunMessageLoop, which sleeps in
// poll() on the descriptors the engine watches (the phone server's sockets) and on an eventfd that
// PostThreadMessage and Cancel signal; Waiting is true while it sleeps there. Profiles of kinds
// without an engine run in a plain TSynchrThread that ends at once.
//
// Life cycle: created by the registry (sync_registry.h), then Start(); the destructor cancels a
// thread that still runs, waits for it and only then frees its status record. A thread object is
// created, started and destroyed on the user-interface thread; the flags and texts below may be
// read from any thread.

#include "app/core/manual_reset_event.h"
#include "items/core/sync_info.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TDB;
class TStatus;
class TThreadParam;
struct TStatusSnapshot;
struct TSyncItems;

class TBaseSynchrThread : public QThread
{
public:
    // Copies the connection's database name, parameters, password and cipher. ProfileID 0 is a
    // helper thread of a run (a cloud worker), not a profile's; Background is false for those.
    TBaseSynchrThread(qint32 ProfileID, const TDB &Connection, bool Background);
    ~TBaseSynchrThread() override;
    TBaseSynchrThread(const TBaseSynchrThread &) = delete;
    TBaseSynchrThread &operator=(const TBaseSynchrThread &) = delete;

    void Start()
    {
        FStarted = true;
        start();
    }

    qint32 FidThread() const { return FidThread_; }
    bool Background() const { return FBackground; }
    // The profile's kind as the registry read it when it made the thread (0 for helpers).
    TSyncType SyncKind() const { return FSyncKind; }
    void SetSyncKind(TSyncType Kind) { FSyncKind = Kind; }

    // Set once the engine has returned (also by a failure).
    bool Finished() const { return FFinished; }
    // Idle in its message loop (phone syncs).
    bool Waiting() const { return FWaiting; }
    bool Terminated() const { return FTerminated; }
    // The failure text: empty while the run is sound. Ignored once the thread was cancelled, so
    // a run cancelled before it fails stays sound.
    QString StatusText() const;
    void SetStatusText(const QString &Text);
    // The hint of the thread's row in the status window (the phone server's addresses).
    QString HintText() const;
    void SetHintText(const QString &Hint);

    // The thread's status record: kept once found, so it outlives the thread's end; null while
    // the engine has opened none.
    TStatus *GetStatusInfo();
    // The status column: the failure text; for a finished thread "cancelled" or "completed"; for a
    // running one "cancelling" after a cancel, else the record's current text.
    QString GetStatusText();
    // The record's texts and progress as they stand (an empty snapshot without a record).
    TStatusSnapshot StatusSnapshot();

    // Asks the run to stop without waiting for it. Any thread.
    virtual void Cancel();
    TManualResetEvent &CancelEvent() { return FCancelEvent; }
    // Blocks until the thread no longer waits in its message loop (it handles a message, left the
    // loop or ended). The user-interface thread calls it after Cancel.
    void WaitUntilNotWaiting();

    // A connection of the thread's own, opened from the copied data; the caller owns it.
    std::unique_ptr<TDB> OpenConnection() const;

    // Calls from the thread onto the user-interface thread, which end with false (nothing asked,
    // nothing changed) when the thread is cancelled first or the dialog is not in the program.
    bool RunOnUiThread(const std::function<void()> &Call);
    bool AskLogin(const QString &Caption, QString &Login, QString &Password, bool &Remember);
    // MaxBytes above 0: the dialog refuses an answer of more UTF-8 bytes (and remembers nothing).
    bool AskPassword(const QString &Prompt, QString &Password, const QString &Caption,
                     const QString &RememberKey = QString(), int MaxBytes = 0);
    // The box's answer; 0 when it was not asked.
    int MessageBox(const QString &Text, const QString &Caption, unsigned Flags);

protected:
    void run() final;
    // The thread body: ExecuteSync with its failure kept, then the finished flag.
    virtual void Execute();
    virtual void ExecuteSync() = 0;
    // Inside the handler of a failure of ExecuteSync: its message, or its class name when the
    // message is empty, becomes the status text.
    virtual void HandleError(const std::exception_ptr &Failure);
    void setWaiting(bool Value);
    // Cancels a thread that still runs and waits for it to end. A derived class whose thread body
    // uses members of its own calls it first thing in its destructor, before those members go.
    void StopAndWait();

private:
    void setFinished();

    const qint32 FidThread_;
    const bool FBackground;
    TSyncType FSyncKind = stUnknown;
    const QString FDatabaseName;
    const QStringList FDBParams;
    const QByteArray FPassword;
    const int FCryptoAlg;

    std::atomic<bool> FFinished{false};
    std::atomic<bool> FWaiting{false};
    std::atomic<bool> FTerminated{false};
    TManualResetEvent FCancelEvent;
    // Set as the thread body's last step: a wait on it orders everything the thread did before
    // whatever its owner does next, also for the thread checker (the platform's join it cannot see).
    TManualResetEvent FRunEnded;
    bool FStarted = false;
    std::atomic<quintptr> FThreadId{0};
    mutable std::mutex FMutex;
    // The record as found once. After the run's own last lookup (FStatusFinal) nothing is looked
    // up by the id any more: a later thread may have been given it.
    TStatus *FStatus = nullptr;
    bool FStatusFinal = false;
    std::condition_variable FWaitingChanged;
    QString FStatusText_;
    QString FHint;
};

// What a failure of a run shows: its message, or its class name when the message is empty.
QString SyncFailureText(const std::exception_ptr &Failure);

// The message numbers of a TSynchrThread's loop: WM_QUIT (posted by Cancel) only wakes the loop
// to see that it is to end; engines number their own messages from WM_USER.
enum : int { WM_QUIT = 0x0012, WM_USER = 0x0400 };

// A message for a TSynchrThread's loop: a number and two values, or (Msg 0) a call to run on the
// thread.
struct TThreadMessage
{
    int Msg = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
    std::function<void()> Call;
};

class TSynchrThread : public TBaseSynchrThread
{
public:
    TSynchrThread(qint32 ProfileID, const TDB &Connection, bool Background);
    ~TSynchrThread() override;

    void Cancel() override;

    // The running sync's profile: valid on the thread while ExecuteSync runs.
    TThreadParam *FProfile = nullptr;
    // Called on the thread when handling a message raises, with the thread as sender; the loop then
    // goes on. Without it the failure leaves the loop and becomes the run's failure.
    std::function<void(TSynchrThread *Sender)> OnMessageException;

    // Any thread: queues a message for the loop and wakes it.
    void PostThreadMessage(TThreadMessage Message);
    // The handler of a message number, run on the thread by the loop.
    void SetMessageHandler(int Msg, std::function<void(const TThreadMessage &)> Handler);
    // On the thread: the loop polls Fd for Events (poll() flags) and calls Ready with what came.
    void WatchDescriptor(int Fd, short Events, std::function<void(short Revents)> Ready);
    void UnwatchDescriptor(int Fd);

    // Waits for and handles messages until the thread is terminated.
    void RunMessageLoop();
    // Waiting while it sleeps until a message or a watched descriptor comes, then handles them.
    void WaitMessages();
    void ProcessMessages();
    // Handles the next message, if any; false when there was none.
    bool ProcessOneMessage();

    // Shows the conflicts in the change list on the user-interface thread and waits for the
    // user; true when the user confirmed the decisions written into the items. False without
    // asking when the thread is cancelled first.
    bool ShowSyncChanges(std::vector<TSyncItems> &Items, const QString &Captions, const QString &Text);

protected:
    void ExecuteSync() override;
    // A message taken from the queue; by default its number's handler, or its call.
    virtual void DispatchThreadMessage(const TThreadMessage &Message);

private:
    struct TWatch
    {
        int Fd;
        short Events;
        std::function<void(short)> Ready;
    };
    struct TReady
    {
        int Fd;
        short Revents;
    };
    void waitForWork();

    int FWakeFd = -1;
    std::mutex FQueueMutex;
    std::deque<TThreadMessage> FQueue;
    std::map<int, std::function<void(const TThreadMessage &)>> FHandlers;
    std::vector<TWatch> FWatches;
    // Descriptors the last poll found ready, handled one by one as messages.
    std::deque<TReady> FReady;
};
