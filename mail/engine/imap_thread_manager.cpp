/*
 * Runs the queued mail actions of one account on a fixed set of worker threads and keeps what
 * those workers share. AddAction queues an action and wakes the manager's thread, whose loop picks
 * the next runnable one, finds a free worker and passes it over in HandOutAction; the worker's own
 * loop runs it, goes back to iaNone and wakes the manager through WorkerIdle. With the queue
 * empty, a spare worker may be parked in iaIdle and is cancelled when an action needs it. FLock
 * guards the queue and the shared login, token, separator and mailbox list; it is recursive, so
 * methods holding it may call each other. Workers start only in the manager's run, once the
 * account is found and has a password.
 */
#include "mail/engine/imap_thread_manager.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "mail/engine/mail_log.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

// Read by the manager's constructor when it is passed no factory, so they must be set before a
// manager is made. With both sources empty the manager makes plain TSyncThread workers, whose
// RunAction does nothing.
TSyncWorkerFactory IMAPWorkerFactory;
TSyncWorkerFactory GraphWorkerFactory;

namespace {

// The codes that make their folder busy while a worker runs them. Body loads and the folder-list
// sync are not among them, so they neither block a folder nor wait for one.
bool isFolderCode(quint8 Code)
{
    switch (Code) {
    case iaSyncFolder:
    case iaChangeFlags:
    case iaMove:
    case iaSeenAndMove:
    case iaUnseenAndMove:
    case iaAppend:
    case iaExpunge:
    case iaRenameFolder:
        return true;
    default:
        return false;
    }
}

bool isMoveCode(quint8 Code)
{
    return Code == iaMove || Code == iaSeenAndMove || Code == iaUnseenAndMove;
}

bool isFlagOrMoveCode(quint8 Code)
{
    return Code == iaChangeFlags || isMoveCode(Code);
}

// Waits until every worker's body has ended, at most Ms milliseconds.
bool allFinished(const std::vector<std::unique_ptr<TSyncThread>> &Workers, int Ms)
{
    // One deadline is shared by the whole loop: with Ms = 200 and a first worker that takes 150 ms
    // to end, the rest have 50 ms left between them.
    const QDeadlineTimer deadline(Ms);
    for (const auto &worker : Workers)
        if (!worker->wait(deadline))
            return false;
    return true;
}

} // namespace

// True means only that the call was queued for the context's thread, not that it ran. Qt drops it
// if the context is destroyed first, so Call may use that object without checking that it still
// exists.
bool TIMAPActionPayload::Deliver(std::function<void()> Call) const
{
    QObject *context = Context.data();
    if (!context)
        return false;
    return QMetaObject::invokeMethod(context, std::move(Call), Qt::QueuedConnection);
}

// ---- TSyncThread

TSyncThread::TSyncThread(TIMAPThreadManager &Manager, const TDB &DB, qint32 AccountId, int SyncType)
    : TMailThread(DB, AccountId, mtkWorker), FManager(Manager), FSyncType(SyncType)
{
    SetStatus(LangText(8667));
}

// The wait keeps the members alive until the body has ended. The derived part is already destroyed
// here, so a derived class whose overrides the body calls has to stop the thread in its own
// destructor.
TSyncThread::~TSyncThread()
{
    TerminateAndWake();
    wait();
}

// -1 means there is nothing to measure. With phases, the current one adds its share to those
// before it: 5 of 10 items with FPhase 1 of 4 gives (0.5 + 1) / 4 = 0.375.
float TSyncThread::Progress() const
{
    const int total = FItemsTotal;
    if (total == 0)
        return -1;
    const float step = float(FItemsDone) / float(total);
    const int phases = FPhases;
    return phases == 0 ? step : (step + float(FPhase)) / float(phases);
}

// Only raises the flag, which stays up until run takes the next action. What Disconnect means is
// left to the overrides.
void TSyncThread::Cancel(bool Disconnect)
{
    Q_UNUSED(Disconnect);
    FCancelled = true;
}

bool TSyncThread::IsWorking() const
{
    // Read once, so both comparisons see the same code even if the action changes meanwhile. A
    // worker in iaIdle counts as not working, since it can be reclaimed.
    const quint8 code = FCurCode;
    return code != iaNone && code != iaIdle;
}

// The interruption is requested before the wake because run tests for it right after its wait. An
// action in progress is not cancelled by this; that takes Cancel.
void TSyncThread::TerminateAndWake()
{
    MailLog(QStringLiteral("Terminate"));
    requestInterruption();
    FWakeEvent.SetEvent();
}

void TSyncThread::NextPhase(int Steps)
{
    FItemsDone = 0;
    FItemsTotal = Steps;
    FPhase += 1;
}

TIMAPActionData TSyncThread::CurAction() const
{
    std::lock_guard lock(FActionLock);
    return FCurAction;
}

void TSyncThread::SetCurAction(const TIMAPActionData &Action)
{
    std::lock_guard lock(FActionLock);
    FCurAction = Action;
    // A copy of the code for readers that do not take FActionLock, such as IsWorking.
    FCurCode = Action.Action;
}

void TSyncThread::run()
{
    while (!isInterruptionRequested()) {
        // A free worker tests its connection now and then, so a dead one is known before the next
        // action needs it.
        if (!FWakeEvent.WaitFor(FKeepAliveInterval)) {
            // An action may have been set just as the wait ran out; the connection test is then
            // skipped so that it does not delay the action.
            if (!isInterruptionRequested() && CurCode() == iaNone)
                KeepAlive();
            continue;
        }
        if (isInterruptionRequested())
            break;
        const TIMAPActionData action = CurAction();
        if (action.Action == iaNone)
            continue;
        // Clears a cancel meant for the previous action, which would otherwise stop this one too.
        FCancelled = false;
        try {
            if (action.Action == iaIdle)
                RunIdle();
            else
                RunAction(action);
        } catch (const Exception &e) {
            // A failed action ends only itself: the error is kept for HasError and the worker goes
            // on to the next action.
            setError(e.message());
            MailLog(e.message());
        }
        // A free worker has nothing to measure.
        FItemsDone = 0;
        FItemsTotal = 0;
        // Must come before WorkerIdle: the woken manager looks for workers whose code is iaNone,
        // and would otherwise find this one still busy and go back to sleep.
        SetCurAction(TIMAPActionData{});
        FManager.WorkerIdle();
    }
    FFinished = true;
}

void TSyncThread::RunAction(const TIMAPActionData &Action)
{
    Q_UNUSED(Action);
}

void TSyncThread::RunIdle()
{
}

void TSyncThread::KeepAlive()
{
}

// ---- TIMAPThreadManager

int IMAPWorkerCount(int Setting, int ServiceCode)
{
    // Service code 8 gets 3 workers whatever the setting says. MinWorkers is applied last, so it
    // also raises a setting of 0 or less.
    const int count = ServiceCode == 8 ? 3 : Setting;
    return std::max(count, TIMAPThreadManager::MinWorkers);
}

TIMAPThreadManager::TIMAPThreadManager(const TDB &DB, qint32 AccountId, bool IsExchange, const QString &Email,
                                       TSyncWorkerFactory Factory)
    : TMailThread(DB, AccountId, mtkManager), FIsExchange(IsExchange)
{
    MailLog(QStringLiteral("ManagerCreate"));
    int count = 0;
    if (IsExchange) {
        // Set at once because IsWorking counts an unfinished manager without a separator as
        // working.
        FSeparator = u'.';
        setCaption(QStringLiteral("Exchange"));
        count = IMAPWorkerCount(Settings::Mail.IMAPThreadCount, 0);
    } else {
        setCaption(QStringLiteral("IMAP"));
        const int service = MailServices::DetectMailService ? MailServices::DetectMailService(Email) : 0;
        count = IMAPWorkerCount(Settings::Mail.IMAPThreadCount, service);
    }
    if (!Factory)
        Factory = IsExchange ? GraphWorkerFactory : IMAPWorkerFactory;
    // The workers are only built here; run starts them once the login is known.
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSyncThread> worker =
            Factory ? Factory(*this, DB, i)
                    : std::make_unique<TSyncThread>(*this, DB, AccountId, IsExchange ? 30 : 7);
        worker->setCaption(QStringLiteral("Stream ") + QString::number(i));
        FWorkers.push_back(std::move(worker));
    }
}

// The order matters. FStopping first makes AddAction refuse new work, then workers and manager are
// told to end and woken. The manager's thread is waited for before FWorkers is cleared, because
// its loop walks that list. Clearing then waits, without a limit, for any worker that stopWorkers
// could not end in time.
TIMAPThreadManager::~TIMAPThreadManager()
{
    MailLog(QStringLiteral("Destroy begin"));
    FStopping = true;
    requestInterruption();
    for (const auto &worker : FWorkers)
        worker->TerminateAndWake();
    FIdleEvent.SetEvent();
    FQueueEvent.SetEvent();
    wakeManager();
    clearQueue();
    stopWorkers();
    wait();
    FWorkers.clear();
    MailLog(QStringLiteral("Destroy end"));
}

// Escalates in steps: 200 ms for the workers to end by themselves, 100 ms after a plain cancel, 50
// ms after a cancel that also disconnects. That is at most 350 ms of waiting, and it may return
// with workers still running.
void TIMAPThreadManager::stopWorkers()
{
    if (allFinished(FWorkers, 200))
        return;
    for (const auto &worker : FWorkers)
        worker->Cancel(false);
    if (allFinished(FWorkers, 100))
        return;
    for (const auto &worker : FWorkers)
        worker->Cancel(true);
    allFinished(FWorkers, 50);
}

void TIMAPThreadManager::clearQueue()
{
    std::lock_guard lock(FLock);
    FActions.clear();
}

void TIMAPThreadManager::AddAction(quint8 Code, qint32 FolderId, const QString &Arg1, const QString &Arg2,
                                   const QString &Arg3, std::shared_ptr<TIMAPActionPayload> Payload)
{
    if (FStopping || isInterruptionRequested())
        return;
    QString ids = Arg1;
    // Long id lists are cut at a comma, never inside an id. If SplitLength were 5, "11,22,33"
    // would be searched from index 4 and cut at index 5: "33" is queued first by the recursive
    // call, then "11,22". The parts share one payload.
    const qsizetype comma = ids.indexOf(u',', SplitLength - 1);
    if (comma >= 0) {
        AddAction(Code, FolderId, ids.mid(comma + 1), Arg2, Arg3, Payload);
        ids.truncate(comma);
    }
    {
        // The search for an equal action and the push happen under one lock, so two callers cannot
        // both queue the same sync. FindAction takes the lock again, which the recursive mutex
        // allows.
        std::lock_guard lock(FLock);
        if ((Code == iaSyncFolders || Code == iaSyncFolder || Code == iaLoadBody) &&
            FindAction(Code, FolderId, ids)) {
            // An Outbox sync that starts the send run when it ends (Arg3 "1") is not lost behind an
            // equal sync without that duty: a queued one takes the duty over; behind the one a
            // worker runs now, which may have passed its end already, it waits its turn.
            if (Code != iaSyncFolder || Arg3 != QLatin1String("1"))
                return;
            const auto queued = std::find_if(FActions.begin(), FActions.end(), [&](const TIMAPActionData &a) {
                return a.Action == iaSyncFolder && a.FolderId == FolderId && a.Arg1 == ids;
            });
            if (queued != FActions.end()) {
                queued->Arg3 = Arg3;
                return;
            }
        }
        FActions.push_back({Code, FolderId, ids, Arg2, Arg3, std::move(Payload)});
    }
    // A newly queued folder sync wipes the workers' old errors, so HasError then tells of failures
    // from here on. An action dropped as a duplicate has returned before this and leaves them.
    if (Code == iaSyncFolder)
        for (const auto &worker : FWorkers)
            worker->ClearError();
    FItemsTotal += 1;
    FQueueEvent.SetEvent();
    wakeManager();
}

bool TIMAPThreadManager::FindAction(quint8 Code, qint32 FolderId, const QString &Arg1) const
{
    // Folder-list syncs are equal whatever their arguments. Other codes must match in folder and
    // Arg1, while Arg2 and Arg3 are ignored.
    const auto equal = [&](const TIMAPActionData &a) {
        return a.Action == Code && (Code == iaSyncFolders || (a.FolderId == FolderId && a.Arg1 == Arg1));
    };
    std::lock_guard lock(FLock);
    for (const auto &worker : FWorkers)
        if (worker->CurCode() == Code && equal(worker->CurAction()))
            return true;
    for (const TIMAPActionData &a : FActions)
        if (equal(a))
            return true;
    return false;
}

bool TIMAPThreadManager::IsActionPending(quint8 Code) const
{
    std::lock_guard lock(FLock);
    for (const TIMAPActionData &a : FActions)
        if (a.Action == Code)
            return true;
    // A worker that runs the code but has an error recorded does not count as pending.
    for (const auto &worker : FWorkers)
        if (worker->CurCode() == Code && !worker->HasError())
            return true;
    return false;
}

void TIMAPThreadManager::CancelActions(quint8 Code)
{
    {
        std::lock_guard lock(FLock);
        // Goes backwards so that an erase does not shift the entries still to be looked at. The
        // queue is emptied of the code before workers are cancelled, so a freed worker is not
        // handed another action of the same kind.
        for (int i = int(FActions.size()) - 1; i >= 0; --i)
            if (FActions[size_t(i)].Action == Code)
                FActions.erase(FActions.begin() + i);
    }
    for (const auto &worker : FWorkers)
        if (worker->CurCode() == Code)
            worker->Cancel(true);
}

float TIMAPThreadManager::Progress() const
{
    const int total = FItemsTotal;
    if (total == 0)
        return -1;
    // Counts running actions as done, then p - 1 takes back the part each still has to do. With 4
    // in total, 1 queued and two running at 0.5 and 0.25: 3 - 0.5 - 0.75 = 1.75, and 1.75 / 4 =
    // 0.4375.
    float done = float(total - QueuedCount());
    for (const auto &worker : FWorkers)
        if (const float p = worker->Progress(); p >= 0)
            done += p - 1;
    return done / float(total);
}

// Ends the manager for good: AddAction ignores everything from here on. The workers' current
// actions are cancelled with a disconnect, but their threads are told to end only by the
// destructor.
void TIMAPThreadManager::Cancel(bool Disconnect)
{
    Q_UNUSED(Disconnect);
    MailLog(QStringLiteral("Cancel begin"));
    FStopping = true;
    requestInterruption();
    FCancelled = true;
    FIdleEvent.SetEvent();
    FQueueEvent.SetEvent();
    wakeManager();
    clearQueue();
    for (const auto &worker : FWorkers)
        worker->Cancel(true);
    MailLog(QStringLiteral("Cancel end"));
}

bool TIMAPThreadManager::IsWorking() const
{
    // Until the separator is known the manager counts as working, even with an empty queue, unless
    // its thread has already finished.
    if (Separator().isNull() && !Finished())
        return true;
    if (QueuedCount() > 0)
        return true;
    for (const auto &worker : FWorkers)
        if (worker->IsWorking())
            return true;
    return false;
}

bool TIMAPThreadManager::HasError() const
{
    if (TMailThread::HasError())
        return true;
    for (const auto &worker : FWorkers)
        if (worker->HasError())
            return true;
    return false;
}

// Looks at running actions only, not queued ones. A move from folder 3 with Arg2 "7" makes both 3
// and 7 busy, so neither is synchronised while messages travel between them.
bool TIMAPThreadManager::isFolderBusy(qint32 FolderId) const
{
    for (const auto &worker : FWorkers) {
        const quint8 code = worker->CurCode();
        if (!isFolderCode(code))
            continue;
        const TIMAPActionData action = worker->CurAction();
        if (action.FolderId == FolderId || (isMoveCode(code) && action.Arg2.toInt() == FolderId))
            return true;
    }
    return false;
}

// A flag change or move has to wait for an append of its messages in the same folder, since the
// append is what links a message to its server UID. Reads FActions without locking, so the caller
// must hold FLock.
bool TIMAPThreadManager::isAppendPending(const TIMAPActionData &Action) const
{
    const QStringList ids = Action.Arg1.split(u',', Qt::SkipEmptyParts);
    const auto waits = [&](const TIMAPActionData &append) {
        if (append.Action != iaAppend || append.FolderId != Action.FolderId)
            return false;
        for (const QString &id : ids)
            if (append.Arg1.contains(id))
                return true;
        return false;
    };
    for (const auto &worker : FWorkers)
        if (worker->CurCode() == iaAppend && waits(worker->CurAction()))
            return true;
    for (const TIMAPActionData &a : FActions)
        if (waits(a))
            return true;
    return false;
}

// Order of choice: body loads, flag changes and moves not waiting for an append, the sync of the
// folder on view, a sync of another folder that is not busy, then the head of the queue. -1 means
// the queue is empty or its head must wait. The index holds only while FLock is held, so callers
// keep the lock or check it again.
int TIMAPThreadManager::GetNextActionIndex() const
{
    std::lock_guard lock(FLock);
    if (FActions.empty())
        return -1;
    const int count = int(FActions.size());
    for (int i = 0; i < count; ++i)
        if (FActions[size_t(i)].Action == iaLoadBody)
            return i;
    for (int i = 0; i < count; ++i)
        if (isFlagOrMoveCode(FActions[size_t(i)].Action) && !isAppendPending(FActions[size_t(i)]))
            return i;
    // The folder the user looks at, as the mail view publishes it.
    const qint64 selected = MailServices::SelectedFolderId;
    if (MailServices::ViewMode == 5 && selected != 0)
        for (int i = 0; i < count; ++i) {
            const TIMAPActionData &a = FActions[size_t(i)];
            if (a.Action == iaSyncFolder && a.FolderId == selected && !isFolderBusy(a.FolderId))
                return i;
        }
    for (int i = 0; i < count; ++i) {
        const TIMAPActionData &a = FActions[size_t(i)];
        if (a.Action == iaSyncFolder && !isFolderBusy(a.FolderId))
            return i;
    }
    // For the remaining codes only the head is tried, which keeps them in order: with an append
    // for busy folder 3 ahead of an expunge for free folder 5, the result is -1 and both wait.
    const TIMAPActionData &head = FActions.front();
    if (isFolderCode(head.Action) && isFolderBusy(head.FolderId))
        return -1;
    if (isFlagOrMoveCode(head.Action) && isAppendPending(head))
        return -1;
    return 0;
}

TSyncThread *TIMAPThreadManager::FindFreeWorker(quint8 Code) const
{
    TSyncThread *first = nullptr;
    int free = 0;
    for (const auto &worker : FWorkers)
        // A worker whose thread has ended looks free but would never run what it is given.
        if (worker->CurCode() == iaNone && !worker->Finished()) {
            if (!first)
                first = worker.get();
            ++free;
        }
    // A sync must leave one worker free for quick actions such as body loads, and IDLE must leave
    // two. Of three workers, at most two can therefore be given syncs, and IDLE starts only when
    // all three are free.
    if (Code == iaSyncFolder)
        return free >= 2 ? first : nullptr;
    if (Code == iaIdle)
        return free > 2 ? first : nullptr;
    return first;
}

TSyncThread *TIMAPThreadManager::FindIdlingWorker() const
{
    // A worker already told to leave IDLE is passed over, so the manager does not cancel it again
    // but waits for it to become free.
    for (const auto &worker : FWorkers)
        if (worker->CurCode() == iaIdle && !worker->Cancelled())
            return worker.get();
    return nullptr;
}

bool TIMAPThreadManager::HandOutAction(TSyncThread &Worker)
{
    {
        // The choice is made afresh, as the queue may have changed since the caller looked. The
        // action reaches the worker before it leaves the queue, all under the lock, so FindAction
        // sees it in one place or the other.
        std::lock_guard lock(FLock);
        const int index = GetNextActionIndex();
        if (index < 0)
            return false;
        Worker.SetCurAction(FActions[size_t(index)]);
        FActions.erase(FActions.begin() + index);
    }
    Worker.FItemsDone = 0;
    // 0 of 1 makes Progress return 0 rather than -1, so the manager's own progress counts this
    // action as not yet done.
    Worker.FItemsTotal = 1;
    Worker.SetDoNotNotify(FFirstSync);
    // Comes last, when the action, counters and notice setting are in place for the worker to
    // read.
    Worker.Wake();
    return true;
}

int TIMAPThreadManager::QueuedCount() const
{
    std::lock_guard lock(FLock);
    return int(FActions.size());
}

std::vector<TIMAPActionData> TIMAPThreadManager::QueuedActions() const
{
    std::lock_guard lock(FLock);
    return FActions;
}

QChar TIMAPThreadManager::Separator() const
{
    std::lock_guard lock(FLock);
    return FSeparator;
}

void TIMAPThreadManager::SetSeparator(QChar Value)
{
    std::lock_guard lock(FLock);
    FSeparator = Value;
}

QStringList TIMAPThreadManager::MailBoxes() const
{
    std::lock_guard lock(FLock);
    return FMailBoxes;
}

void TIMAPThreadManager::SetMailBoxes(const QStringList &Value)
{
    {
        std::lock_guard lock(FLock);
        FMailBoxes = Value;
    }
}

void TIMAPThreadManager::WorkerIdle()
{
    // Two waits may be pending: the short one for a worker leaving IDLE uses FIdleEvent, the
    // manager's open-ended ones use the event set by wakeManager.
    FIdleEvent.SetEvent();
    wakeManager();
}

void TIMAPThreadManager::run()
{
    MailLog(QStringLiteral("Execute begin"));
    try {
        {
            // The connection and the account list live only in this block and are closed before
            // the workers start.
            std::unique_ptr<TDB> db = openDB();
            TMailAccountList accounts(db.get());
            accounts.Load(FidAccount, true);
            TMailAccount *account = accounts.FindAccount(FidAccount);
            if (!account) {
                FFinished = true;
                return;
            }
            setAccountName(account->Name());
            FUseIdle = account->UseIdle();
            // Without a stored password the user is asked before any worker starts; if that fails
            // or the manager was cancelled meanwhile, it finishes with no worker started.
            if (account->InPass().isEmpty() && (!AskAccountLogin(*account) || FCancelled)) {
                FFinished = true;
                return;
            }
        }
        for (const auto &worker : FWorkers)
            worker->start();
        while (!isInterruptionRequested()) {
            // Reset before the queue is looked at: an action added or a worker freed after this
            // sets the event again, and the wait below returns at once. Resetting later could lose
            // that wake.
            FQueueEvent.ResetEvent();
            FManagerEvent.ResetEvent();
            const int index = GetNextActionIndex();
            quint8 code = iaNone;
            if (index >= 0) {
                std::lock_guard lock(FLock);
                // The lock was released since the index was taken, so CancelActions may have
                // shortened the queue. The code then stays iaNone.
                if (index < int(FActions.size()))
                    code = FActions[size_t(index)].Action;
            }
            if (code == iaNone) {
                // A queue with entries but no code is blocked by busy folders or appends; the loop
                // just sleeps until something changes.
                if (QueuedCount() == 0) {
                    // The first sync lasts until the queue first runs empty; up to then
                    // HandOutAction tells the workers not to notify.
                    FFirstSync = false;
                    if (FUseIdle && FSupportsIdle && !FindIdlingWorker())
                        if (TSyncThread *worker = FindFreeWorker(iaIdle)) {
                            TIMAPActionData idle;
                            idle.Action = iaIdle;
                            worker->SetCurAction(idle);
                            worker->Wake();
                            continue;
                        }
                }
                FManagerEvent.WaitFor(-1);
                continue;
            }
            // Reset before the search, so a worker freed after this point still ends the wait on
            // this event below.
            FIdleEvent.ResetEvent();
            if (TSyncThread *worker = FindFreeWorker(code)) {
                HandOutAction(*worker);
            } else if (TSyncThread *idling = FindIdlingWorker()) {
                // Also reached while a worker is free but FindFreeWorker keeps it in reserve: with
                // one free, one busy and one in IDLE, a folder sync needs the idling one back to
                // have two free.
                idling->Cancel(false);
                MailLog(QStringLiteral("Wait ") + QString::number(idling->Number()) + QStringLiteral("  ") +
                        QString::number(idling->CurCode()));
                // Waits at most 500 ms. If the worker is not free by then, the action stays queued
                // and the loop goes round again.
                FIdleEvent.WaitFor(500);
                if (isInterruptionRequested())
                    break;
                if (TSyncThread *freed = FindFreeWorker(code))
                    HandOutAction(*freed);
                MailLog(QStringLiteral("EndFind"));
            } else {
                FManagerEvent.WaitFor(-1);
            }
        }
    } catch (const Exception &e) {
        setError(e.message());
        MailLog(e.message());
    }
    FFinished = true;
    MailLog(QStringLiteral("Execute end"));
}

bool TIMAPThreadManager::RefusedLogin(TMailAccount &Account, const QString &Refused,
                                      const std::function<bool()> &Stop, QString &Login, QString &Password)
{
    // Polled, so a worker that is told to stop does not wait for a prompt that may stay open long.
    std::unique_lock<std::timed_mutex> prompt(FLoginPrompt, std::defer_lock);
    while (!prompt.try_lock_for(std::chrono::milliseconds(50)))
        if (Stop && Stop())
            return false;
    // The stored login and password identify which account details an answer belongs to. Once they
    // differ, an earlier answer or refusal no longer applies.
    const QStringList stored{Account.InLogin(), Account.InPass()};
    {
        std::lock_guard lock(FLock);
        if (FLoginStored == stored) {
            // A dialog given up by one worker answers for the others too, so the user is not asked
            // once per worker.
            if (FLoginGivenUp)
                return false;
            // Another worker got a newer password while this one waited for the prompt, so it is
            // tried without asking. If the typed password is the very one just refused, the user
            // is asked again.
            if (FTypedPassword != Refused) {
                Login = FTypedLogin;
                Password = FTypedPassword;
                return true;
            }
        }
    }
    MailLog(QStringLiteral("Login refused; asking again"));
    QString login = Account.InLogin(), password;
    bool remember = true;
    // FLock is not held during the dialog, so the queue and the other workers go on. FLoginPrompt
    // alone keeps a second dialog from opening.
    const bool accepted = PromptAccountLogin(Account, login, password, remember);
    {
        std::lock_guard lock(FLock);
        // Keeps the details from before the change below, so workers that loaded the old ones
        // still match and find the typed login.
        FLoginStored = stored;
        FLoginGivenUp = !accepted;
        FTypedLogin = accepted ? login : QString();
        FTypedPassword = accepted ? password : QString();
    }
    if (!accepted)
        return false;
    if (remember) {
        Account.SetInLogin(login);
        Account.SetInPass(password);
        Account.Store(false);
    }
    Login = login;
    Password = password;
    return true;
}

bool TIMAPThreadManager::TypedLogin(const TMailAccount &Account, QString &Login, QString &Password) const
{
    std::lock_guard lock(FLock);
    // Once a new password was remembered and the account is loaded again, its details no longer
    // match; this returns false and the caller has the stored login to use.
    if (FLoginStored != QStringList{Account.InLogin(), Account.InPass()} || FLoginGivenUp ||
        FTypedPassword.isEmpty())
        return false;
    Login = FTypedLogin;
    Password = FTypedPassword;
    return true;
}

void TIMAPThreadManager::wakeManager()
{
    FManagerEvent.SetEvent();
}

bool TIMAPThreadManager::SharedOAuthToken(const TOAuthFetch &Fetch, const std::function<bool()> &Stop,
                                          QString &User, QString &AccessToken)
{
    // Must be entered without FLock held: the mutex is recursive, and the wait and the unlock
    // below give up only one level of it.
    std::unique_lock lock(FLock);
    const auto fresh = [&] {
        return !FOAuthEmail.isEmpty() && !FAccessToken.isEmpty() && Now() - FTokenTime <= TokenLife;
    };
    while (FTokenFetching) {
        // The counter tells a waiter that the fetch it waited for has ended, even if another has
        // begun since. It then shares the result: a failure returns false at once instead of each
        // waiter trying again.
        const quint64 fetches = FTokenFetches;
        ++FTokenWaiters;
        struct TWaiting
        {
            std::atomic<int> &Count;
            ~TWaiting() { --Count; }
        } waiting{FTokenWaiters};
        // Polled, so a worker that is told to stop does not wait for a sign-in that may take long.
        while (FTokenFetching && FTokenFetches == fetches) {
            if (Stop && Stop())
                return false;
            FTokenDone.wait_for(lock, std::chrono::milliseconds(50));
        }
        if (FTokenFetches != fetches) {
            if (FTokenFailed)
                return false;
            break;
        }
    }
    if (fresh()) {
        User = FOAuthEmail;
        AccessToken = FAccessToken;
        return true;
    }
    // Set before the lock is released, so callers arriving during the fetch wait for it rather
    // than start their own.
    FTokenFetching = true;
    lock.unlock();
    MailLog(QStringLiteral("RefreshToken"));
    QString user, token;
    bool ok = false;
    // Publishes from a destructor, so a Fetch that throws still clears FTokenFetching and wakes
    // the waiters, with Ok false telling them it failed. The old token stays untouched in that
    // case.
    struct TPublish
    {
        TIMAPThreadManager &Manager;
        std::unique_lock<std::recursive_mutex> &Lock;
        bool &Ok;
        QString &User, &Token;
        ~TPublish()
        {
            Lock.lock();
            Manager.FTokenFetching = false;
            Manager.FTokenFailed = !Ok;
            ++Manager.FTokenFetches;
            if (Ok) {
                Manager.FOAuthEmail = User;
                Manager.FAccessToken = Token;
                Manager.FTokenTime = Manager.Now();
            }
            Manager.FTokenDone.notify_all();
        }
    };
    {
        TPublish publish{*this, lock, ok, user, token};
        ok = Fetch(user, token) && !user.isEmpty() && !token.isEmpty();
    }
    if (ok) {
        User = user;
        AccessToken = token;
    }
    return ok;
}
