#pragma once

// The mail engine's interface: the rest of the program starts, queries and stops mail transfers only
// through these functions. They keep one list of the running mail threads (receive and send runs,
// the IMAP/Graph thread managers) and turn the program's wishes into a new run or an action queued
// at the account's manager. None of them reports errors: a missing account, manager or sync setting
// makes a call do nothing; failures stay in the threads and the activity window shows them.
//
// Threads: mostly the user-interface thread. StartMailThread, AccountManager and the queue
// functions may also be called from workers and runs; the thread list is locked, the activity window
// is made on the user-interface thread, and finished threads are freed only there (a worker could
// otherwise free its own manager).

#include "mail/engine/imap_thread_manager.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TDB;
class TMailAccount;
class TMessage;
class TMessageList;

// The activity window, filled in by its window code; until then nothing is shown.
struct TMailActivityHooks
{
    // Make the window (user-interface thread).
    std::function<void()> Create;
    // Free it.
    std::function<void()> Free;
    // Forget that the user closed it while errors were shown.
    std::function<void()> ClearClosedWithErrors;
    // Show it: normally, or without taking the focus when a modal dialog is open.
    std::function<void(bool Normally)> Show;
    // Show and restore it, kept open while idle with KeepOpen.
    std::function<void(bool KeepOpen)> ShowMailActivity;
    // Whether the main window takes input (no modal dialog open).
    std::function<bool()> MainWindowEnabled;
};
TMailActivityHooks &MailActivityHooks();

class TMailActivitySource;
// The engine's thread list as the activity window reads it (user-interface thread).
TMailActivitySource &MailActivitySource();

// Makes the send run (kind 1) of an account in place of the plain TMailThread of kind 1 (SMTP, or
// Graph for hosted-mailbox accounts); a seam for tests, empty in the program.
extern std::function<std::unique_ptr<TMailThread>(const TDB &DB, qint32 AccountId)> SendRunFactory;

// Registers StopAllMailThreads for the database's stop-threads event (start-up).
void RegisterMailEngine();

// Kind: 0 receive, 1 send, 2 the account's thread manager.
void StartMailThread(TMailAccount &Account, int Kind, bool ShowWindow);
void CheckAccountMail(TMailAccount &Account, bool ShowWindow);
// The account's manager, started when missing; null when none can run.
TIMAPThreadManager *AccountManager(TMailAccount &Account, bool ShowWindow);
void StopAccountThreads(qint32 AccountId);
void StopAllMailThreads();

bool AreMailThreadsRunning();
// AccountId 0: any account.
bool IsAccountSending(qint32 AccountId);
bool HasThreadManager(qint32 AccountId);
bool IsIMAPActionPending(quint8 Code);
void CancelIMAPActions(quint8 Code);
bool AccountSupportsIdle(qint32 AccountId);
// 0 without a manager or while not yet known.
QChar AccountMailboxSeparator(qint32 AccountId);
// The account's server mailboxes, without waiting inside an event loop: Done runs on Context's
// thread once the manager has listed them (Ok true), or when it failed or stopped (Ok false).
// Nothing runs once Context is gone.
void FetchMailboxList(TMailAccount &Account, QObject *Context,
                      std::function<void(const QStringList &List, bool Ok)> Done);
void ShowMailActivity(bool KeepOpen);
// How many threads the engine's list holds (runs and managers).
int MailThreadCount();

bool IsFolderSynced(TMailAccount *Account, qint32 FolderId);
// A folder sync's local deletes: the rows tagged -1 leave Messages (the others stay where they are
// in memory), the ids' rows are deleted in write transaction 1 and the folder's views are told.
void DeleteLocalMessages(TDB &DB, TMessageList &Messages, const QStringList &Ids, qint64 idFolder);

void QueueIMAPSyncFolderList(TMailAccount &Account);
void QueueIMAPSyncFolder(TMailAccount &Account, qint32 Folder);
void QueueIMAPChangeFlags(TMailAccount &Account, qint32 Folder, const QString &Ids, const QString &Flags,
                          bool Add, bool Replace);
void QueueIMAPMoveMessages(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids);
void QueueIMAPSeenAndMove(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids);
void QueueIMAPUnseenAndMove(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids);
void QueueIMAPMoveAction(TMailAccount &Account, qint32 From, qint32 To, const QString &Ids, quint8 Code);
void QueueIMAPAppendMessage(TMailAccount &Account, qint32 Folder, qint64 MessageId, bool Flag);
void QueueIMAPLoadBody(TMailAccount &Account, qint32 Folder, qint64 MessageId);
// The request and the result procedure travel in the payload.
void QueueIMAPSearch(TMailAccount &Account, qint32 Folder, std::shared_ptr<TIMAPActionPayload> Request);
void QueueIMAPExpunge(TMailAccount &Account, qint32 Folder);
void QueueIMAPRenameFolder(TMailAccount &Account, qint32 Folder, const QString &NewName);
void QueueIMAPMoveFolder(TMailAccount &Account, qint32 Folder, qint32 NewParent, qint32 OldParent);
void QueueIMAPQuota(TMailAccount &Account, qint32 Folder, std::shared_ptr<TIMAPActionPayload> Callback);
void QueueIMAPLoadMessage(TMailAccount &Account, qint32 Folder, qint64 MessageId,
                          std::shared_ptr<TIMAPActionPayload> MessageAndCallback);
// Every message of List with its full source, last message first: one already complete goes to
// Callback at once, any other is loaded by its account's IMAP worker and reaches Callback on
// Context's thread once that load ended (not at all when Context is gone first). The messages stay
// the caller's and must live as long as Context. Stops after a message when the user cancelled the
// progress window.
void LoadMessagesFully(TMessageList &List, QObject *Context,
                       const std::function<void(TMessage *Message)> &Callback);
void QueueIMAPLoadMessageSync(TMailAccount &Account, qint32 Folder, qint64 MessageId, const QString &Text);
