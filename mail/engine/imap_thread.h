#pragma once

// TIMAPThread: one worker of an IMAP account's thread manager. It keeps one IMAP connection and one
// database connection for as long as it lives, and runs the actions the manager hands it: the
// folder-list synchronisation (server mailboxes <-> local folders, linked by sync rows whose remote
// id is the TextHashID of the mailbox's full name) and the folder synchronisation (deletions both
// ways, the server's flags, new server messages through rules and the spam filter, LastUID).
// Other action codes end at once until their code exists.
//
// Threads: the body runs on the worker's thread and is the only user of the client; Cancel may be
// called from any thread and only cancels the connection's blocked call (thread-safe).

#include "mail/engine/imap_thread_manager.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <mutex>

class TIMAP4;
class TMailFolder;
class TSyncInfoList;
struct TMessageInfo;

// Takes up to Maximum (all for 0 or less) numbers from the end of List and writes them as a UID set:
// runs of three or more as "first:last", two as "a,b". 3 4 5 9 10 12 give "3:5,9,10,12".
QString BuildUIDSet(QStringList &List, int Maximum);
// The index of the last name whose TextHashID is Hash; -1 when none.
int IndexOfMailBoxHash(qint64 Hash, const QStringList &Names);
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
    // UIDs to the comma list of their local message ids; UIDs without a row are dropped.
    QString UIDListOf(const QStringList &UIDs) const;

protected:
    void run() override;
    void RunAction(const TIMAPActionData &Action) override;

private:
    void connectClient();
    bool isConnected() const;
    void logout();
    void SyncFolders();
    // Creates the folder's mailbox (and its parents') on the server and adds its row to Rows.
    bool CreateServerFolder(TMailFolder &Folder, bool &Changed, TSyncInfoList &Rows);
    void SyncFolder();
    int FindLocalMessage(const QByteArray &Header);
    void StoreServerMessage(const QString &UID, const QByteArray &Source, const QString &Flags,
                            bool &Cancel, qint32 Size);
    // A server command on one UID after a rule or the spam filter; a refusal is logged and kept as
    // the worker's error.
    bool checked(bool Ok, const QString &What);
    void installRuleCallbacks();

    std::unique_ptr<TDB> FDB;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::unique_ptr<TIMAP4> FClient;
    mutable std::mutex FClientLock;
    TDateTime FAccountChanged = 0;
    std::unique_ptr<TSyncInfoList> FSyncInfo;
    TIMAPActionData FAction;
    TMessageList *FMessages = nullptr;
    TMailRuleList *FRules = nullptr;
    int FMode = 0;
};
