/*
 * Keeps one locked list of mail threads and turns the program's calls into runs, managers or
 * actions queued at a manager. StartMailThread is where threads enter the list; the queue
 * functions reach it through AccountManager, which starts a missing manager and then looks it up.
 * Finished threads stay listed until a later StartMailThread on the user-interface thread removes
 * them, or until StopAllMailThreads takes the whole list away. The activity window sees the same
 * list through views that are rebuilt at each reading.
 */
#include "mail/engine/mail_engine.h"

#include "mail/engine/mail_activity.h"
#include "mail/engine/imap_thread.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "app/core/progress_status.h"
#include "mail/engine/graph_worker.h"
#include "mail/engine/imap_actions.h"
#include "mail/engine/mail_check.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <mutex>
#include <vector>

std::function<std::unique_ptr<TMailThread>(const TDB &DB, qint32 AccountId)> SendRunFactory;

namespace {

// The thread list. Objects are freed outside the lock: a destructor waits for its thread, which
// may itself be waiting for the lock.
std::recursive_mutex threadsLock;
// Null until the first thread starts and again after StopAllMailThreads, so code that reads it
// tests for null under the lock. StopAllMailThreads detaches all threads at once by taking this
// pointer.
std::vector<std::unique_ptr<TMailThread>> *mailThreads = nullptr;

// Without an application object the caller counts as the user-interface thread, so finished
// threads can still be removed then.
bool onUiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The lock ends with the return, so it does not protect the pointer afterwards. A caller that must
// keep the thread listed while using it takes threadsLock first, as AccountSupportsIdle does; the
// recursive mutex allows the second lock here.
template <class Pick> TMailThread *findThread(Pick &&pick)
{
    std::lock_guard lock(threadsLock);
    if (!mailThreads)
        return nullptr;
    for (const auto &thread : *mailThreads)
        if (pick(*thread))
            return thread.get();
    return nullptr;
}

// A finished run is found too while it is listed, which is why StartMailThread removes finished
// runs before it asks.
TMailThread *findAccountRun(qint32 AccountId, int Kind)
{
    return findThread([&](TMailThread &t) { return t.idAccount() == AccountId && t.Kind() == Kind; });
}

// The cast relies on mtkManager being the kind of TIMAPThreadManager objects alone.
TIMAPThreadManager *findAccountManager(qint32 AccountId)
{
    return static_cast<TIMAPThreadManager *>(
        findThread([&](TMailThread &t) { return t.idAccount() == AccountId && t.Kind() == mtkManager; }));
}

// Calls Act on every manager under the list's lock.
template <class Act> void forEachManager(Act &&act)
{
    std::lock_guard lock(threadsLock);
    if (!mailThreads)
        return;
    for (const auto &thread : *mailThreads)
        if (thread->Kind() == mtkManager)
            act(static_cast<TIMAPThreadManager &>(*thread));
}

// Finished threads leave the list (runs keep their result visible until then). A finished manager
// goes too, so that the account can have a new one.
void removeFinishedRuns()
{
    // Declared ahead of the lock's block, so the threads moved into it are destroyed after the
    // lock is released.
    std::vector<std::unique_ptr<TMailThread>> finished;
    {
        std::lock_guard lock(threadsLock);
        if (!mailThreads)
            return;
        for (auto it = mailThreads->begin(); it != mailThreads->end();)
            if ((*it)->Finished()) {
                // The pointer is moved out first, so the erase below removes an empty entry and
                // destroys no thread under the lock. The erase returns the next position, so only
                // the other branch advances.
                finished.push_back(std::move(*it));
                it = mailThreads->erase(it);
            } else {
                ++it;
            }
    }
}

// An unset hook is skipped, so the engine also works without an activity window.
void activityHook(const std::function<void()> &hook)
{
    if (hook)
        PostToUiThread(hook);
}

// The folder test comes first, so an action for a folder that is not synced does not start a
// manager. With NeedsSync false only StartMailThread's own conditions decide whether a missing
// manager can start.
TIMAPThreadManager *managerFor(TMailAccount &Account, qint32 FolderId, bool NeedsSync)
{
    if (NeedsSync && !IsFolderSynced(&Account, FolderId))
        return nullptr;
    return AccountManager(Account, false);
}

// Without a manager the action is dropped silently and its payload is released unqueued, so a
// callback carried in it is not called from here. NeedsSync false is for actions that do not
// depend on the folder's sync setting.
void queue(TMailAccount &Account, quint8 Code, qint32 FolderId, const QString &Arg1 = QString(),
           const QString &Arg2 = QString(), const QString &Arg3 = QString(),
           std::shared_ptr<TIMAPActionPayload> Payload = nullptr, bool NeedsSync = true)
{
    if (TIMAPThreadManager *manager = managerFor(Account, FolderId, NeedsSync))
        manager->AddAction(Code, FolderId, Arg1, Arg2, Arg3, std::move(Payload));
}

} // namespace

TMailActivityHooks &MailActivityHooks()
{
    // Made on first use, so the window code can fill the hooks in at any point of the start-up.
    static TMailActivityHooks hooks;
    return hooks;
}

namespace {

// One engine thread as the activity window reads it. Finished threads are freed only on the
// user-interface thread, where the window reads, so the thread outlives its view.
class TThreadView : public TMailActivityThread
{
public:
    explicit TThreadView(TMailThread &Thread) : FThread(Thread)
    {
        // Only a manager has workers to wrap; views of other threads get no children. The workers
        // are counted once, so a worker added later appears when the views are next rebuilt.
        if (auto *manager = dynamic_cast<TIMAPThreadManager *>(&Thread))
            for (int i = 0; i < manager->WorkerCount(); ++i)
                FWorkers.push_back(std::make_unique<TThreadView>(manager->Worker(i)));
    }
    TMailThreadKind Kind() const override { return TMailThreadKind(FThread.Kind()); }
    qint32 AccountId() const override { return FThread.idAccount(); }
    QString AccountName() const override
    {
        return FThread.Kind() == mtkWorker ? QString() : FThread.AccountName();
    }
    QString Caption() const override { return FThread.Caption(); }
    double Progress() const override { return double(FThread.Progress()); }
    QString StateText() const override { return FThread.ErrorText(); }
    bool HasError() const override { return FThread.HasError(); }
    bool IsWorking() const override { return FThread.IsWorking(); }
    bool Finished() const override { return FThread.Finished(); }
    bool Cancelled() const override { return FThread.Cancelled(); }
    void Cancel() override { FThread.Cancel(true); }
    std::vector<TMailActivityThread *> Workers() const override
    {
        // The returned pointers belong to FWorkers and last as long as this view.
        std::vector<TMailActivityThread *> result;
        for (const auto &worker : FWorkers)
            result.push_back(worker.get());
        return result;
    }

private:
    TMailThread &FThread;
    std::vector<std::unique_ptr<TThreadView>> FWorkers;
};

class TEngineActivitySource : public TMailActivitySource
{
public:
    std::vector<TMailActivityThread *> Threads() const override
    {
        // Finished runs stay listed (with their errors) until the engine frees them.
        std::vector<TMailActivityThread *> result;
        std::lock_guard lock(threadsLock);
        // Each call destroys the views of the call before, so a reader must drop its old pointers
        // before asking again. The lock is held until the new views are built, so the list cannot
        // change meanwhile.
        FViews.clear();
        if (mailThreads)
            for (const auto &thread : *mailThreads) {
                FViews.push_back(std::make_unique<TThreadView>(*thread));
                result.push_back(FViews.back().get());
            }
        return result;
    }
    bool Terminating() const override { return QCoreApplication::closingDown(); }

private:
    mutable std::vector<std::unique_ptr<TThreadView>> FViews;
};

} // namespace

TMailActivitySource &MailActivitySource()
{
    // One source serves all callers, so a Threads call by one of them also ends the views another
    // one holds.
    static TEngineActivitySource source;
    return source;
}

void RegisterMailEngine()
{
    // Only the address matters: it serves as the key of this registration.
    static const int key = 0;
    TDBEvents::RegisterEvent(dbeStopThreads, &key, [] { StopAllMailThreads(); });
    RegisterIMAPWorker();
    RegisterGraphWorker();
}

// Lets an account have at most one listed run of each kind and one manager. When that thread
// exists nothing new starts, but the window hooks at the end still run. Accounts with an id below
// 3 get no thread: ids 1 and 2 return at once, 3 goes on.
void StartMailThread(TMailAccount &Account, int Kind, bool ShowWindow)
{
    if (MailServices::OfflineMode || Account.idAccount() < 3)
        return;
    TDB &db = *Account.DB();
    // Sending waits for no IMAP server: the SMTP server takes what the local Outbox holds, and the
    // Sent copies reach the IMAP server when it can be reached.
    if (Kind == mtkSend && IsAccountOutboxEmpty(&db, Account.idAccount()))
        return;
    // Must come before the look-up below, where a finished run of the same kind would pass for a
    // running one. It also stays outside the lock, because freeing a thread may wait for it.
    if (onUiThread())
        removeFinishedRuns();
    {
        std::lock_guard lock(threadsLock);
        // The window is asked for only together with a new list; after StopAllMailThreads the next
        // start makes both again.
        if (!mailThreads) {
            mailThreads = new std::vector<std::unique_ptr<TMailThread>>;
            activityHook(MailActivityHooks().Create);
        }
        // Look-up and insertion happen under one lock, so two callers cannot both start the same
        // run. The look-up locks again, which the recursive mutex permits.
        if (Kind == mtkReceive || Kind == mtkSend) {
            if (!findAccountRun(Account.idAccount(), Kind)) {
                std::unique_ptr<TMailThread> run =
                    Kind == mtkReceive
                        ? std::make_unique<TMailThread>(db, Account.idAccount(), Kind)
                        : (SendRunFactory ? SendRunFactory(db, Account.idAccount())
                                          : std::make_unique<TMailThread>(db, Account.idAccount(), Kind));
                // A factory may return null; then nothing is started or listed.
                if (run) {
                    // The run starts before it is listed, but its thread cannot see the list
                    // without it, since the lock is held until both are done.
                    run->start();
                    mailThreads->push_back(std::move(run));
                }
            }
        } else if (!findAccountManager(Account.idAccount())) {
            // An account without a default identity gives the manager an empty address instead of
            // failing.
            const TMailIdentity *identity = Account.DefIdentity();
            auto manager = std::make_unique<TIMAPThreadManager>(
                db, Account.idAccount(), Account.InProtocol() == 2, identity ? identity->Email() : QString());
            manager->start();
            mailThreads->push_back(std::move(manager));
        }
    }
    activityHook(MailActivityHooks().ClearClosedWithErrors);
    if (ShowWindow)
        PostToUiThread([] {
            // The hooks are read when the posted call runs, and nothing of Account is captured, so
            // the account may be gone by then. Without a MainWindowEnabled hook the window is
            // shown normally.
            const TMailActivityHooks &hooks = MailActivityHooks();
            if (hooks.Show)
                hooks.Show(!hooks.MainWindowEnabled || hooks.MainWindowEnabled());
        });
}

// Protocol 0 gets a receive run that ends by itself; the others get a folder sync queued at their
// lasting manager. The window needs both the caller's wish and the user's setting: ShowWindow true
// with ShowProgressDialog off shows nothing.
void CheckAccountMail(TMailAccount &Account, bool ShowWindow)
{
    const bool show = ShowWindow && Settings::Mail.ShowProgressDialog;
    if (Account.InProtocol() == 0) {
        StartMailThread(Account, mtkReceive, show);
        return;
    }
    if (TIMAPThreadManager *manager = AccountManager(Account, show))
        manager->AddAction(iaSyncFolders, 0);
}

TIMAPThreadManager *AccountManager(TMailAccount &Account, bool ShowWindow)
{
    // Starts nothing when a manager is already listed. The look-up then finds the old or the new
    // one, so a listed manager is returned even in offline mode, while a missing one gives null
    // there.
    StartMailThread(Account, 2, ShowWindow);
    return findAccountManager(Account.idAccount());
}

// Only cancels: the threads stay listed until they have finished and removeFinishedRuns takes them
// out.
void StopAccountThreads(qint32 AccountId)
{
    NewMail().AcknowledgeAccount(AccountId);
    // The check manager has no locks and belongs to the user-interface thread, so calls from other
    // threads leave it alone.
    if (onUiThread())
        if (TMailCheckManager *checks = MailCheckManager())
            checks->RemoveAccount(AccountId);
    std::lock_guard lock(threadsLock);
    if (!mailThreads)
        return;
    for (auto it = mailThreads->rbegin(); it != mailThreads->rend(); ++it)
        if ((*it)->idAccount() == AccountId)
            (*it)->Cancel(true);
}

// Cancels in two steps, with pauses of at most 300 ms together, then waits for whatever still runs
// by freeing it.
void StopAllMailThreads()
{
    MailLog(QStringLiteral("begin"));
    std::unique_ptr<std::vector<std::unique_ptr<TMailThread>>> list;
    {
        std::lock_guard lock(threadsLock);
        // Once detached, the list looks empty to all other functions. The lock is released before
        // the waiting starts, because an ending thread may need it.
        list.reset(mailThreads);
        mailThreads = nullptr;
    }
    // Called directly rather than posted, so the window is told before the threads behind its
    // views are freed. Without a list there was no Create call to match, and the hook is skipped.
    if (const auto &free = MailActivityHooks().Free; free && list)
        free();
    if (list) {
        // True for an empty list, so the pauses are skipped when nothing runs.
        const auto allFinished = [&] {
            for (const auto &thread : *list)
                if (!thread->Finished())
                    return false;
            return true;
        };
        // An exception while cancelling must not prevent the freeing and the closing log line
        // below.
        try {
            if (!allFinished()) {
                for (const auto &thread : *list)
                    thread->Cancel(false);
                QThread::msleep(200);
                if (!allFinished()) {
                    for (const auto &thread : *list)
                        thread->Cancel(true);
                    QThread::msleep(100);
                }
            }
        } catch (...) {
        }
        // Freeing waits for each thread to end.
        list.reset();
    }
    MailLog(QStringLiteral("end"));
}

bool AreMailThreadsRunning()
{
    return findThread([](TMailThread &t) { return t.IsWorking(); }) != nullptr;
}

bool IsAccountSending(qint32 AccountId)
{
    // A finished run may still be listed with its result, so it is excluded explicitly.
    return findThread([&](TMailThread &t) {
               return t.Kind() == mtkSend && !t.Finished() && (AccountId == 0 || t.idAccount() == AccountId);
           }) != nullptr;
}

bool HasThreadManager(qint32 AccountId)
{
    return findAccountManager(AccountId) != nullptr;
}

bool IsIMAPActionPending(quint8 Code)
{
    bool pending = false;
    // The loop visits every manager, but after the first hit the short circuit stops further
    // IsActionPending calls.
    forEachManager([&](TIMAPThreadManager &m) { pending = pending || m.IsActionPending(Code); });
    return pending;
}

void CancelIMAPActions(quint8 Code)
{
    // Applies to the managers of all accounts, not to one.
    forEachManager([&](TIMAPThreadManager &m) { m.CancelActions(Code); });
}

bool AccountSupportsIdle(qint32 AccountId)
{
    // Held across look-up and use, so the manager cannot leave the list in between. Without a
    // manager the answer is true: support is assumed until a manager says otherwise.
    std::lock_guard lock(threadsLock);
    TIMAPThreadManager *manager = findAccountManager(AccountId);
    return !manager || manager->SupportsIdle();
}

QChar AccountMailboxSeparator(qint32 AccountId)
{
    std::lock_guard lock(threadsLock);
    TIMAPThreadManager *manager = findAccountManager(AccountId);
    return manager ? manager->Separator() : QChar();
}

void FetchMailboxList(TMailAccount &Account, QObject *Context,
                      std::function<void(const QStringList &List, bool Ok)> Done)
{
    TIMAPThreadManager *manager = AccountManager(Account, false);
    if (!manager) {
        // The one case where Done runs before this function returns.
        Done({}, false);
        return;
    }
    // A list the manager already holds is used as it is; Done then follows at the first tick,
    // about 50 ms later.
    if (manager->MailBoxes().isEmpty())
        manager->AddAction(iaSyncFolders, 0);
    // The timer keeps the id and not the account, which may be freed before the answer comes.
    const qint32 idAccount = Account.idAccount();
    // Polled from the context's own event loop: the answer comes from a worker, and the wait ends
    // also when the manager fails or stops, or the context goes.
    auto *timer = new QTimer(Context);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, idAccount, Done] {
        QStringList list;
        bool ended = false;
        {
            std::lock_guard lock(threadsLock);
            // Looked up anew at each tick, since the manager may have been freed since the last
            // one. A missing manager ends the wait.
            TIMAPThreadManager *m = findAccountManager(idAccount);
            if (m)
                list = m->MailBoxes();
            ended = !m || m->Finished() || m->Cancelled() || m->HasError();
        }
        if (list.isEmpty() && !ended)
            return;
        // Stopped before Done, so an event loop run inside Done cannot trigger this again. The
        // timer deletes itself later because its own signal is still being handled.
        timer->stop();
        timer->deleteLater();
        // Runs after the lock is released. A list that arrived counts as success even when the
        // manager has failed since.
        Done(list, !list.isEmpty());
    });
    timer->start();
}

// The lock covers only the test and is released before the hook runs. Without a list no window was
// asked for, so there is nothing to show.
void ShowMailActivity(bool KeepOpen)
{
    {
        std::lock_guard lock(threadsLock);
        if (!mailThreads)
            return;
    }
    if (const auto &show = MailActivityHooks().ShowMailActivity)
        show(KeepOpen);
}

int MailThreadCount()
{
    std::lock_guard lock(threadsLock);
    // Finished threads count until they are removed.
    return mailThreads ? int(mailThreads->size()) : 0;
}

// Decides whether changes in a folder go to the server. Offline mode makes the answer false for
// every folder, so actions that need a synced folder are not queued then.
bool IsFolderSynced(TMailAccount *Account, qint32 FolderId)
{
    if (!Account || Account->InProtocol() == 0 || FolderId == 0 || MailServices::OfflineMode)
        return false;
    int mode = 0;
    // A folder loaded with the account answers from memory; the database is read only for one the
    // account does not hold.
    if (TMailFolder *folder = Account->FindFolder(FolderId)) {
        mode = folder->SyncType();
    } else {
        mode = Account->DB()->ReadFieldAsInteger(
            QStringLiteral("select SyncType from MailFolderView where idFolder=:P0"), FolderId);
    }
    // Other modes count as not synced: 2 gives true, 0 and 3 give false.
    return mode == 1 || mode == 2 || mode == 4;
}

void QueueIMAPSyncFolderList(TMailAccount &Account)
{
    // Tested here because the queue call passes NeedsSync false and so skips IsFolderSynced, which
    // makes the same two tests.
    if (Account.InProtocol() == 0 || MailServices::OfflineMode)
        return;
    queue(Account, iaSyncFolders, -1, QString(), QString(), QString(), nullptr, false);
}

void QueueIMAPSyncFolder(TMailAccount &Account, qint32 Folder)
{
    queue(Account, iaSyncFolder, Folder);
}

void QueueIMAPChangeFlags(TMailAccount &Account, qint32 Folder, const QString &Ids, const QString &Flags,
                          bool Add, bool Replace)
{
    // Replace outranks Add: with Replace true the third argument is -1 whatever Add says;
    // otherwise it is 1 to add and 0 to remove.
    queue(Account, iaChangeFlags, Folder, Ids, Flags,
          Replace ? QStringLiteral("-1") : (Add ? QStringLiteral("1") : QStringLiteral("0")));
}

// Either folder may be outside the sync, so this tests both itself instead of using queue. Code
// takes effect only when both are synced; with one synced side the move turns into a sync of that
// folder.
void QueueIMAPMoveAction(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids, quint8 Code)
{
    const bool fromSynced = IsFolderSynced(&Account, From);
    const bool toSynced = IsFolderSynced(&Account, To);
    if (!fromSynced && !toSynced)
        return;
    TIMAPThreadManager *manager = AccountManager(Account, false);
    if (!manager)
        return;
    if (!fromSynced) {
        // The server learns the messages from the sync of the target.
        manager->AddAction(iaSyncFolder, To);
    } else if (toSynced) {
        // Moving messages 5 and 6 from folder 10 to folder 20 queues Code for folder 10 with the
        // arguments "5,6" and "20".
        manager->AddAction(Code, From, Ids, QString::number(To));
    } else {
        // The target is unknown to the server, so only the source is brought up to date: first its
        // sync, then the expunge, queued in that order.
        manager->AddAction(iaSyncFolder, From);
        manager->AddAction(iaExpunge, From);
    }
}

void QueueIMAPMoveMessages(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids)
{
    QueueIMAPMoveAction(Account, From, To, Ids, iaMove);
}

void QueueIMAPSeenAndMove(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids)
{
    QueueIMAPMoveAction(Account, From, To, Ids, iaSeenAndMove);
}

void QueueIMAPUnseenAndMove(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids)
{
    QueueIMAPMoveAction(Account, From, To, Ids, iaUnseenAndMove);
}

void QueueIMAPAppendMessage(TMailAccount &Account, qint32 Folder, qint64 MessageId, bool Flag)
{
    queue(Account, iaAppend, Folder, QString::number(MessageId),
          Flag ? QStringLiteral("1") : QStringLiteral("0"));
}

void QueueIMAPLoadBody(TMailAccount &Account, qint32 Folder, qint64 MessageId)
{
    queue(Account, iaLoadBody, Folder, QString::number(MessageId));
}

void QueueIMAPSearch(TMailAccount &Account, qint32 Folder, std::shared_ptr<TIMAPActionPayload> Request)
{
    // The request is released without an answer when the account does not qualify, so the caller
    // must not wait for a result.
    if (!Account.InReceivingAll())
        return;
    queue(Account, iaSearch, Folder, QString(), QString(), QString(), std::move(Request));
}

void QueueIMAPExpunge(TMailAccount &Account, qint32 Folder)
{
    queue(Account, iaExpunge, Folder);
}

void QueueIMAPRenameFolder(TMailAccount &Account, qint32 Folder, const QString &NewName)
{
    queue(Account, iaRenameFolder, Folder, QString(), NewName);
}

void QueueIMAPMoveFolder(TMailAccount &Account, qint32 Folder, qint32 NewParent, qint32 OldParent)
{
    // Shares its action code with QueueIMAPRenameFolder but fills other places: the parents go
    // first and third with the second left empty, while a rename fills only the second.
    queue(Account, iaRenameFolder, Folder, QString::number(NewParent), QString(), QString::number(OldParent));
}

void QueueIMAPQuota(TMailAccount &Account, qint32 Folder, std::shared_ptr<TIMAPActionPayload> Callback)
{
    // The folder need not be synced, since NeedsSync is false.
    queue(Account, iaQuota, Folder, QString(), QString(), QString(), std::move(Callback), false);
}

void QueueIMAPLoadMessage(TMailAccount &Account, qint32 Folder, qint64 MessageId,
                          std::shared_ptr<TIMAPActionPayload> MessageAndCallback)
{
    // Queued for folders that are not synced as well, which LoadMessagesFully relies on.
    queue(Account, iaLoadMessage, Folder, QString::number(MessageId), QString(), QString(),
          std::move(MessageAndCallback), false);
}

void LoadMessagesFully(TMessageList &List, QObject *Context,
                       const std::function<void(TMessage *Message)> &Callback)
{
    // Read only when a message needs its server: a list of complete messages touches no account.
    std::unique_ptr<TMailAccountList> accounts;
    for (int i = List.Count() - 1; i >= 0; --i) {
        TMessage *message = List.Get(i);
        if (message->FullLoaded()) {
            Callback(message);
        } else {
            // Loaded at the first incomplete message and shared by the rest of the loop.
            if (!accounts) {
                accounts = std::make_unique<TMailAccountList>(List.DB());
                accounts->LoadAll();
                accounts->LoadFolders();
            }
            // A message whose folder or account is not found is passed over, and Callback does not
            // run for it.
            TMailFolder *folder = accounts->FindFolder(message->idFolder());
            if (TMailAccount *account = folder ? folder->Account() : nullptr) {
                auto request = std::make_shared<TIMAPLoadRequest>();
                request->Context = Context;
                request->Target = message;
                request->Done = Callback;
                QueueIMAPLoadMessage(*account, message->idFolder(), message->idItem(), std::move(request));
            }
        }
        // Tested after each message, so at least one is handled even when the user had cancelled
        // before. Loads already queued are not withdrawn here.
        if (StatusCancelled())
            break;
    }
}

void QueueIMAPLoadMessageSync(TMailAccount &Account, qint32 Folder, qint64 MessageId, const QString &Text)
{
    queue(Account, iaLoadMessageSync, Folder, QString::number(MessageId), Text, QString(), nullptr, false);
}

// Rows in memory are chosen by tag and rows in the database by Ids, so the caller must keep the
// two in step. With empty Ids nothing happens, and rows tagged -1 stay too.
void DeleteLocalMessages(TDB &DB, TMessageList &Messages, const QStringList &Ids, qint64 idFolder)
{
    if (Ids.isEmpty())
        return;
    MailLog(QStringLiteral("Delete local ") + Ids.join(u','));
    // Runs backwards so that a deletion does not shift the rows still to be tested.
    for (int i = Messages.Count() - 1; i >= 0; --i)
        if (Messages.Get(i)->Tag() == -1)
            Messages.Delete(i);
    DB.ExecSQLBatch(1, QStringLiteral("delete from MessageView where idMessage=:P0"), Ids.join(u','), false);
    // Sent after the delete, so the views are not told before the rows are deleted.
    TMailEvents::Instance().PostFolderChanged(0, idFolder);
}
