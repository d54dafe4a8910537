#pragma once

// The action queue of an IMAP or Graph account and the manager that works it off with a small pool
// of worker threads, each with its own server and database connection.
//
// TIMAPThreadManager decides which queued action may start next (never two workers on one
// folder; body loads first, then flag changes and moves, then the sync of the folder the user looks
// at), hands it to a free worker, keeps workers free for interactive work, and puts one worker into
// IDLE when nothing is queued. The workers are made by a factory that the IMAP and Graph worker code
// registers; until it does, a worker finishes every action at once.
//
// Threads: AddAction and the queries may be called from any thread; the queue is guarded by the
// manager's lock. Objects and callbacks travel as typed payloads (TIMAPActionPayload) whose result
// is delivered only while the receiving QObject still exists.

#include "app/core/auto_reset_event.h"
#include "mail/engine/mail_thread.h"

#include <QPointer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum TIMAPAction : quint8 {
    iaSyncFolders = 0,
    iaSyncFolder = 1,
    iaChangeFlags = 2,
    iaMove = 3,
    iaSeenAndMove = 4,
    iaUnseenAndMove = 5,
    iaAppend = 6,
    iaLoadBody = 7,
    iaSearch = 8,
    iaExpunge = 9,
    iaNone = 10,
    iaRenameFolder = 11,
    iaIdle = 12,
    iaQuota = 13,
    iaLoadMessage = 14,
    iaLoadMessageSync = 15,
};

// What an action hands over besides numbers and texts (a search request, a message to fill, the
// procedure that takes the result). The worker code derives its own kinds. The result goes to
// Context's thread, and only while Context exists: a window that closed meanwhile gets nothing.
class TIMAPActionPayload
{
public:
    virtual ~TIMAPActionPayload() = default;
    QPointer<QObject> Context;

    // Runs Call on Context's thread (queued) when Context still exists; false when it is gone.
    bool Deliver(std::function<void()> Call) const;
};

struct TIMAPActionData
{
    quint8 Action = iaNone;
    qint32 FolderId = 0;
    QString Arg1, Arg2, Arg3;
    std::shared_ptr<TIMAPActionPayload> Payload;
};

class TIMAPThreadManager;

// The worker base: waits for the action the manager hands it, runs it, and reports back idle.
class TSyncThread : public TMailThread
{
    Q_OBJECT
public:
    TSyncThread(TIMAPThreadManager &Manager, const TDB &DB, qint32 AccountId, int SyncType);
    ~TSyncThread() override;

    float Progress() const override;
    // Sets the cancel flag only; a worker with a connection overrides it.
    void Cancel(bool Disconnect) override;
    bool IsWorking() const override;
    void TerminateAndWake();
    void NextPhase(int Steps);

    // The code of the current action; iaNone while free, iaIdle while in IDLE. Read without the
    // manager's lock.
    quint8 CurCode() const { return FCurCode.load(); }
    // The whole current action (under the manager's lock).
    TIMAPActionData CurAction() const;
    // Manager side: a new action (or IDLE) for a free worker, and the wake-up.
    void SetCurAction(const TIMAPActionData &Action);
    void Wake() { FWakeEvent.SetEvent(); }
    bool DoNotNotify() const { return FDoNotNotify; }
    void SetDoNotNotify(bool Value) { FDoNotNotify = Value; }
    int SyncType() const { return FSyncType; }
    TIMAPThreadManager &Manager() const { return FManager; }
    // Clears the error text (a new folder sync is queued).
    void ClearError() { setError(QString()); }
    // How long a free worker waits before it tests its connection (15 minutes).
    void SetKeepAliveInterval(int Milliseconds) { FKeepAliveInterval = Milliseconds; }

protected:
    void run() override;
    // Runs one handed-out action; the base finishes every action at once.
    virtual void RunAction(const TIMAPActionData &Action);
    // Waits in IDLE until cancelled; the base returns at once.
    virtual void RunIdle();
    // The test of a free worker's connection; the base has none.
    virtual void KeepAlive();

    std::atomic<int> FPhase{0}, FPhases{0};

private:
    TIMAPThreadManager &FManager;
    const int FSyncType;
    TAutoResetEvent FWakeEvent;
    mutable std::mutex FActionLock;
    TIMAPActionData FCurAction;
    std::atomic<quint8> FCurCode{iaNone};
    std::atomic<bool> FDoNotNotify{false};
    std::atomic<int> FKeepAliveInterval{900000};
};

// Makes worker Number of a manager (not started). Registered by the IMAP and the Graph worker code.
using TSyncWorkerFactory =
    std::function<std::unique_ptr<TSyncThread>(TIMAPThreadManager &Manager, const TDB &DB, int Number)>;
extern TSyncWorkerFactory IMAPWorkerFactory;
extern TSyncWorkerFactory GraphWorkerFactory;

class TIMAPThreadManager : public TMailThread
{
    Q_OBJECT
public:
    // Fewest workers: a folder sync needs two free ones, so fewer would never sync.
    static constexpr int MinWorkers = 2;
    // Id lists are split at the first comma from this many characters on.
    static constexpr int SplitLength = 8000;

    // Factory: the workers' maker; empty takes the registered one of the account's kind.
    TIMAPThreadManager(const TDB &DB, qint32 AccountId, bool IsExchange, const QString &Email,
                       TSyncWorkerFactory Factory = nullptr);
    ~TIMAPThreadManager() override;

    void AddAction(quint8 Code, qint32 FolderId, const QString &Arg1 = QString(),
                   const QString &Arg2 = QString(), const QString &Arg3 = QString(),
                   std::shared_ptr<TIMAPActionPayload> Payload = nullptr);
    bool FindAction(quint8 Code, qint32 FolderId, const QString &Arg1) const;
    bool IsActionPending(quint8 Code) const;
    void CancelActions(quint8 Code);

    float Progress() const override;
    void Cancel(bool Disconnect) override;
    bool IsWorking() const override;
    bool HasError() const override;

    // The choice of the next action and worker (the queue index under the lock, or -1).
    int GetNextActionIndex() const;
    TSyncThread *FindFreeWorker(quint8 Code) const;
    TSyncThread *FindIdlingWorker() const;
    // Gives the next action to Worker; false when none may start any more.
    bool HandOutAction(TSyncThread &Worker);

    int WorkerCount() const { return int(FWorkers.size()); }
    TSyncThread &Worker(int Index) const { return *FWorkers[size_t(Index)]; }
    int QueuedCount() const;
    // A copy of the queue, for the activity window and tests.
    std::vector<TIMAPActionData> QueuedActions() const;
    bool IsExchange() const { return FIsExchange; }

    // The server's hierarchy separator; 0 until the mailboxes were listed.
    QChar Separator() const;
    void SetSeparator(QChar Value);
    QStringList MailBoxes() const;
    void SetMailBoxes(const QStringList &Value);
    bool SupportsIdle() const { return FSupportsIdle; }
    void SetSupportsIdle(bool Value) { FSupportsIdle = Value; }
    bool UseIdle() const { return FUseIdle; }
    bool FirstSync() const { return FFirstSync; }
    void SetFirstSync(bool Value) { FFirstSync = Value; }

    // Worker side: the worker finished its action and is free again.
    void WorkerIdle();

    // The OAuth access token the account's workers share; it serves for TokenLife after its fetch.
    // When none is fresh, one caller runs Fetch while the others wait for its outcome: the fetch
    // runs outside the lock, since it waits for the user-interface thread, which may itself wait
    // for this lock to queue an action. A failed fetch fails its waiters too (they do not fetch
    // again). Stop ends a wait early (a cancelled or ending worker). False without a token.
    using TOAuthFetch = std::function<bool(QString &User, QString &AccessToken)>;
    static constexpr TDateTime TokenLife = 1.0 / 24;
    bool SharedOAuthToken(const TOAuthFetch &Fetch, const std::function<bool()> &Stop, QString &User,
                          QString &AccessToken);
    // How many callers wait for a running token fetch.
    int TokenWaiters() const { return FTokenWaiters.load(); }
    // Test seam: when set, workers fetch the account's token through it instead of the account's
    // sign-in service.
    TOAuthFetch OAuthFetch;

    // A worker's user name and password login that the server refused (Refused: the password it
    // tried). One prompt at a time for all workers, outside the queue's lock: a worker whose
    // refused password another worker's prompt replaced meanwhile takes the new one without
    // asking. Accepted with remember, the account is stored and the workers read it anew;
    // otherwise what was typed serves this manager's connections (TypedLogin) for as long as the
    // account stores the login it replaced. False when the user gave up: no worker asks again
    // until the account stores another login. Stop ends a wait for another worker's prompt early.
    bool RefusedLogin(TMailAccount &Account, const QString &Refused, const std::function<bool()> &Stop,
                      QString &Login, QString &Password);
    // The login typed at a prompt in place of the account's stored one; false when there is none.
    bool TypedLogin(const TMailAccount &Account, QString &Login, QString &Password) const;

protected:
    void run() override;

private:
    bool isFolderBusy(qint32 FolderId) const;
    bool isAppendPending(const TIMAPActionData &Action) const;
    void clearQueue();
    // Wakes the manager's loop (an action was queued, a worker became free, a stop).
    void wakeManager();
    // Waits until every worker's body has ended, in the graded steps of a shutdown.
    void stopWorkers();

    mutable std::recursive_mutex FLock;
    std::vector<TIMAPActionData> FActions;
    std::vector<std::unique_ptr<TSyncThread>> FWorkers;
    TAutoResetEvent FIdleEvent;
    TAutoResetEvent FQueueEvent;
    // Set together with either of the two above: the loop waits for whichever comes first.
    TAutoResetEvent FManagerEvent;
    QChar FSeparator;
    QStringList FMailBoxes;
    std::atomic<bool> FSupportsIdle{false};
    std::atomic<bool> FUseIdle{false};
    std::atomic<bool> FFirstSync{false};
    std::atomic<bool> FStopping{false};
    const bool FIsExchange;
    // The shared token (under FLock): FOAuthEmail and FAccessToken of the base, fetched at
    // FTokenTime; FTokenFetch counts finished fetches so a waiter knows when its fetch ended.
    TDateTime FTokenTime = 0;
    bool FTokenFetching = false;
    bool FTokenFailed = false;
    quint64 FTokenFetches = 0;
    std::atomic<int> FTokenWaiters{0};
    std::condition_variable_any FTokenDone;
    // The login prompt after a refusal: held while it is shown; its outcome under FLock, in place
    // of the stored login and password FLoginStored.
    std::timed_mutex FLoginPrompt;
    QStringList FLoginStored;
    bool FLoginGivenUp = false;
    QString FTypedLogin, FTypedPassword;
};

// How many workers an account gets: the setting, 3 for the Yahoo mail service (code 8), never
// fewer than MinWorkers.
int IMAPWorkerCount(int Setting, int ServiceCode);
