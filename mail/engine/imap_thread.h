#pragma once

// TIMAPThread: one worker of an IMAP account's thread manager. It keeps one IMAP connection and one
// database connection for as long as it lives, and runs the actions the manager hands it: the
// folder-list synchronisation (server mailboxes <-> local folders, linked by sync rows whose remote
// id is the TextHashID of the mailbox's full name) and the folder synchronisation (deletions both
// ways, the server's flags, new server messages through rules and the spam filter, LastUID).
// The message and folder actions (flags, moves, append, body loads, search, expunge, rename,
// quota) are in imap_actions.cpp.
//
// Threads: the body runs on the worker's thread and is the only user of the client; Cancel may be
// called from any thread and only cancels the connection's blocked call (thread-safe).

#include "mail/engine/imap_thread_manager.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

class TIMAP4;
class TMailFolder;
class TMyOAuth2SASL;
class TSpooledSource;
class TSyncInfoList;
struct TMessageInfo;

// Takes up to Maximum (all for 0 or less) numbers from the end of List and writes them as a UID set:
// runs of three or more as "first:last", two as "a,b". 3 4 5 9 10 12 give "3:5,9,10,12".
QString BuildUIDSet(QStringList &List, int Maximum);
// The index of the last name whose TextHashID is Hash; -1 when none.
int IndexOfMailBoxHash(qint64 Hash, const QStringList &Names);
// The pause before connection attempt Attempt + 1 after Attempt failures: 5, 10, then 15 s.
int IMAPRetryPause(int Attempt);
// Whether a reconnection builds a new client: none yet, its connection was cancelled, more than 20
// attempts failed with it, or it was built more than 20 minutes before Now.
bool IMAPNeedsNewClient(bool HasUsableClient, int FailedAttempts, TDateTime Built, TDateTime Now);
// Registers TIMAPThread as the maker of IMAP accounts' workers.
void RegisterIMAPWorker();

class TIMAPThread : public TSyncThread
{
    Q_OBJECT
public:
    TIMAPThread(TIMAPThreadManager &Manager, const TDB &DB, qint32 AccountId);
    ~TIMAPThread() override;

    void Cancel(bool Disconnect) override;

    // The server name of a local folder: the names of the folder and its parents joined by the
    // manager's separator; empty for an unknown folder.
    QString MailBoxPath(qint64 idFolder);
    // Local message ids (comma list) to their UID set, through the loaded rows; ids without a row
    // are dropped.
    QString UIDSetOf(const QString &Ids) const;
    // A server connection is kept (it may have died unseen since its last use).
    bool HasClient() const
    {
        std::lock_guard<std::mutex> lock(FClientLock);
        return FClient != nullptr;
    }
    // In IDLE on the Inbox (selected; anything new from now on is reported).
    bool InIdle() const { return FInIdle; }
    // UIDs to the comma list of their local message ids; UIDs without a row are dropped.
    QString UIDListOf(const QStringList &UIDs) const;

    // After a copy, move or append: the response code of the client's last reply links the row
    // of the one message to its new UID. False when the reply has no usable code.
    bool ApplyCopyUID(qint32 idTargetFolder);
    bool ApplyAppendUID(qint64 idMessage);
    // Finds the UIDs of messages just placed into a folder by their headers (UIDs above the
    // folder's LastUID without a row) and links them.
    void MatchNewUIDs(qint32 idFolder, const QString &Ids);
    // Fetches the bodies of header-only messages among Ids (rows of the selected folder loaded).
    void LoadMissingBodies(const QString &Ids);

protected:
    void run() override;
    void RunAction(const TIMAPActionData &Action) override;
    // IDLE on the Inbox until the manager reclaims the worker; news queues an Inbox sync.
    void RunIdle() override;
    // NOOP on a free worker's connection; a failure drops the connection.
    void KeepAlive() override;

private:
    void connectClient();
    // Builds a new client for the loaded account (the shared token for OAuth accounts).
    // Logs the connected client in, asking for a refused password again.
    void logIn(TMailAccount &Account);
    void buildClient(TMailAccount &Account);
    // The account's token through the sign-in service, or the manager's seam.
    bool fetchToken(TMailAccount &Account, QString &User, QString &AccessToken);
    // Opens the database and makes sure the connection is up; false when the attempt was given up
    // because the worker was cancelled (other failures raise).
    bool connected();
    bool isConnected() const;
    void logout();
    void SyncFolders();
    // Creates the folder's mailbox (and its parents') on the server and adds its row to Rows.
    bool CreateServerFolder(TMailFolder &Folder, bool &Changed, TSyncInfoList &Rows);
    void SyncFolder();
    int FindLocalMessage(const QByteArray &Header);
    // ServerDate: the message's INTERNALDATE (0 for none), its date where its headers give none.
    // Spooled: a source too big to hold, stored from its file (Source unused); during a range
    // fetch the spam filter leaves it unscored, since it cannot be held back for a move.
    // Made: the message newServerMessage made of this source ahead of its turn (its parse done on
    // a helper), which the store takes over; null to make it here.
    void StoreServerMessage(const QString &UID, const QByteArray &Source, const QString &Flags, bool &Cancel,
                            qint32 Size, TDateTime ServerDate, const TSpooledSource *Spooled = nullptr,
                            TMessage *Made = nullptr);
    // A new message of the folder from the server's copy, with a new id, in FMessages.
    TMessage &newServerMessage(const QByteArray &Source, const QString &Flags, qint32 Size,
                               TDateTime ServerDate, const TSpooledSource *Spooled);
    // Takes a message of the intake out of FMessages again.
    void dropNewMessage(TMessage &Message);
    void storeServerSource(const QString &UID, const TSpooledSource &Source, const QString &Flags,
                           bool &Cancel);
    // A server command on one UID after a rule or the spam filter; a refusal is logged and kept as
    // the worker's error.
    bool checked(bool Ok, const QString &What);
    // The intake's write transaction: opened by the first plain new message, committed after
    // FBatchSize of them, at the end of each header batch and before LastUID is stored. The new-mail
    // notices of its messages wait for the commit; nothing on the server is touched while it is open.
    void openBatch();
    void commitBatch();
    void rollbackBatch();
    // The commit and the rollback themselves, on whichever thread holds the connection.
    void commitOpenBatch();
    void rollbackOpenBatch();
    // Commits the open batch on a thread of its own (FCommitting).
    void startCommit();
    // Waits for the commit a range's intake left running and passes on its failure; every use of
    // the connection on the worker comes after it.
    void finishCommit();
    bool committing() const;
    void installRuleCallbacks();

    // The actions of codes 2-9, 11, 13 and 14.
    void ChangeFlags();
    void MoveMessages(quint8 Code);
    void AppendMessages();
    enum class TSentCopyStep { None, Appended, Skipped };
    // A Sent copy whose text the send run kept goes up as that text (Appended), or not at all when
    // the server holds it already or refused it (Skipped); None for any other message.
    TSentCopyStep appendSentCopy(const QString &Target, TMessage &Message);
    void LoadMessageBody();
    void Search();
    void Expunge();
    void RenameFolder();
    void Quota();
    void LoadMessage();
    // Loads the account's folders, names the worker after the folder's mailbox and selects it;
    // false when the folder is unknown, the SELECT failed or the worker was cancelled.
    bool selectFolder(qint32 idFolder, QString &MailBox);
    void loadRows(qint32 idFolder);
    // The server source of one message of the selected folder by its local id (rows loaded); an
    // unknown UID is looked for first. Empty when none.
    QByteArray fetchSourceOf(qint32 idFolder, qint64 idMessage);
    // Tells the views and an open message window that the message's body was loaded.
    static void announceBodyLoaded(qint64 idMessage);
    // The load result of action 14, delivered once when the action ends (unless cancelled).
    QByteArray FLoadSource;
    void deliverLoad();
    std::atomic<bool> FInIdle{false};
    // The words of the response code Name of the last reply's tagged line (see ResponseCodeWords);
    // empty without one or without loaded rows.
    QStringList lastResponseCode(const QString &Name, int Words) const;

    std::unique_ptr<TDB> FDB;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::unique_ptr<TIMAP4> FClient;
    // The client's XOAUTH2 mechanism (the client only points at it), holding the shared token.
    std::unique_ptr<TMyOAuth2SASL> FSASL;
    mutable std::mutex FClientLock;
    TDateTime FAccountChanged = 0;
    TDateTime FClientBuilt = 0;
    std::unique_ptr<TSyncInfoList> FSyncInfo;
    TIMAPActionData FAction;
    TMessageList *FMessages = nullptr;
    TMailRuleList *FRules = nullptr;
    int FMode = 0;
    bool FBatchOpen = false;
    int FBatched = 0;
    // IntakeClock's reading when the open batch took its first message.
    qint64 FBatchOpened = 0;
    // New messages stored in this folder sync (the AfterMessage seam counts with it).
    int FIntakeCount = 0;
    std::unique_ptr<TSyncInfoList> FBatchRows;
    // Stored messages waiting for the commit to be announced: id, no notice.
    std::vector<std::pair<qint64, bool>> FBatchNotices;
    // While a ranged fetch streams the server takes no other command: a message the spam filter
    // would move is put here and stored once the answer has ended.
    struct THeldMessage
    {
        QString UID;
        QByteArray Source;
        QString Flags;
        qint32 Size = 0;
        TDateTime ServerDate = 0;
    };
    std::vector<THeldMessage> *FHeld = nullptr;
    // Inside a range intake a full batch commits on a thread of its own while the worker reads
    // and prepares the next messages (no database needed for that); their stores wait for it.
    bool FCommitAhead = false;
    std::future<void> FCommitting;
    // New messages of the set fetched whole, in ranges that stream into the store.
    void storeWholeRanges(QStringList UIDs);
    class TParsedAhead;
};
