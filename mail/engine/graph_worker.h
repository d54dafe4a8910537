#pragma once

// TExchangeThread: the worker of a hosted-mailbox account (incoming protocol 2) under the account's
// TIMAPThreadManager. It signs in with the account's refresh token (stored as the account's
// password), shares the access token with the account's other workers for an hour, and runs the
// actions it is handed against the mailbox's REST interface with its own TOutlookCom and its own
// database connection.
//
// Local and server objects are paired in sync rows of kind stExchange: folder rows (idDatabase 0,
// the server folder id, and after a folder sync its delta token) and message rows (idDatabase the
// local folder).
//
// Threads: made on the user-interface thread by the manager's factory; the client, the database
// connection and the account list are made and used on the worker's own thread only. No lock is
// held while the client signs in: a sign-in may open the interactive sign-in window on the
// user-interface thread. Destroying the worker gives up such a sign-in instead of waiting for it.

#include "mail/engine/imap_thread_manager.h"

#include <memory>

class TDB;
class TMailAccountList;
class TMailFolder;
class TMailRuleList;
class TMessageList;
class TOCMailMessage;
class TOutlookCom;
class TSyncInfoList;

class TExchangeThread : public TSyncThread
{
    Q_OBJECT
public:
    TExchangeThread(TIMAPThreadManager &Manager, const TDB &DB, qint32 AccountId);
    ~TExchangeThread() override;

    // The server id of a local folder or message (from its sync row); empty when there is none.
    QString RemoteFolderId(qint64 FolderId);
    QString RemoteMessageId(qint64 MessageId);

    // Sign-in attempts wait this long (ms) before the next try; tests shorten it.
    static int RetryWaitMs;

protected:
    void run() override;
    void RunAction(const TIMAPActionData &Action) override;

private:
    // Loads the account alone into the worker's list; false when it no longer exists.
    bool loadAccount();
    // Signs in until it succeeds; false when the thread is stopped, cancelled or the account gone.
    bool signInLoop();
    void signIn();
    void SyncFolders(const TIMAPActionData &Action);
    bool CreateServerFolder(TSyncInfoList &SyncInfo, TMailFolder *Folder, bool &Changed);
    void ChangeFlags(const TIMAPActionData &Action);
    QString remoteId(const QString &Condition, qint64 LocalId);

    // One folder in step with its server folder (graph_folder_sync.cpp).
    void SyncFolder(const TIMAPActionData &Action);
    // Stores a listed server message as a new local message of the folder being synchronised,
    // through the rules and the spam filter when the folder is the Inbox.
    void StoreNewMessage(TOCMailMessage *Record, bool LoadFull, bool LoadLater);
    // Stores each message of the first listing of an empty folder as the listing pages arrive.
    void GraphMessageLoaded(TOCMailMessage *Record);
    // The index in FMessages of a stored message that is the same mail as Record, or -1.
    int FindLocalMessage(TOCMailMessage *Record);
    void installRuleCallbacks();
    // Moves the listed messages' server copies (codes 3, 4, 5); Patch, when not empty, is sent
    // first (the read state of codes 4 and 5).
    void MoveMessages(const TIMAPActionData &Action, const QString &Patch);
    // Loads a message's source from the server into the stored message (codes 7 and 15; RemoteId
    // empty: from the message's row).
    void LoadMessageBody(const TIMAPActionData &Action, const QString &RemoteId);
    // Uploads stored messages into the folder's server folder (code 6), replacing the server copy
    // a message had there.
    void AppendMessage(const TIMAPActionData &Action);
    // Renames or moves a folder on the server (code 11).
    void RenameFolder(const TIMAPActionData &Action);
    // Moves the server copy of a message stored just now into the server folder of a local folder
    // and files the message's row there; the row stays in this folder when the move fails.
    void moveServerCopy(TOCMailMessage *Record, qint32 LocalFolder, qint64 MessageId);

    // The state of one folder sync.
    TIMAPActionData FAction;
    TMessageList *FMessages = nullptr;
    std::unique_ptr<TSyncInfoList> FSyncInfo;
    TMailRuleList *FRules = nullptr;
    int FFolderSyncType = 0;
    // Rows added for stored new messages (they are stored at once and do not count as rows the
    // folder had when its delta token is settled).
    int FNewRows = 0;

    std::unique_ptr<TDB> FDBConn;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::unique_ptr<TOutlookCom> FCom;
    QString FLastAccessToken;
    TDateTime FLastSignIn = 0;
    TDateTime FRememberedChange = 0;
    int FAttempts = 0;
};

// Registers the worker maker for accounts with incoming protocol 2 (GraphWorkerFactory).
void RegisterGraphWorker();

// The read and flagged bits (mfSeen, mfFlagged) of a server message's state; "complete" is no flag.
unsigned GraphMessageFlags(const TOCMailMessage &Message);
// The date of a server message: its "Date: " header line, else its creation time.
TDateTime GraphMessageDate(const TOCMailMessage &Message);

// Where the sync of the folder list queues folder syncs: special folders and their subfolders
// first in special-folder order (Inbox first), then the others by path. The sort key of a folder.
QString GraphFolderSyncKey(TMailFolder &Folder);
