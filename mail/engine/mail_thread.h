#pragma once

// TMailThread: one background mail job for one account on a thread of its own (kind 0 receive,
// kind 1 send, kind 2 an IMAP or Graph worker, kind 3 an account's thread manager), with its own
// database connection made from the creator's connection data, and the progress, cancel and status
// texts the activity window reads. This file also holds the connection set-up shared by every mail
// client (InitMailConnection) and the receive run's small helpers.
//
// Threads: the object is made and started on the user-interface thread (the engine calls start()
// after construction, so a derived class is complete before its body runs). The body touches no
// window; it asks the user-interface thread synchronously only for a login, an OAuth token and a
// rule's forward (RunOnUiThread). Progress, Cancel, ErrorText, IsWorking and HasError may be called
// from any thread.

#include "app/core/datetime.h"
#include "mail/engine/mail_activity.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

class TSpooledSource;
class TDB;
class TLineConnection;
class TMailAccount;
class TMailAccountList;
class TMailLineClient;
class TMailRuleList;
class TMessage;
class TMessageList;
class TIdMessage;
class TIdPOP3;
class TMailSMTPServer;
class TMailSMTPServerList;
class TOutlookCom;
class TSignInHandOff;
struct TReceiveBatch;
struct TSocksProxy;

class TMailThread : public QThread
{
    Q_OBJECT
public:
    // Copies DB's name, attach parameters, data password and cipher; does not start the thread.
    TMailThread(const TDB &DB, qint32 AccountId, quint8 Kind);
    // Cancels with disconnect when the body still runs, waits for it, releases the client.
    ~TMailThread() override;

    // Sets the cancel flag the body polls. With Disconnect, a body still running after 200 ms has
    // its network connection cut, which also ends a blocking read at once.
    virtual void Cancel(bool Disconnect);
    virtual bool IsWorking() const { return !FFinished.load(); }
    virtual bool HasError() const;
    // -1 when there is nothing to measure (no bar), else 0..1.
    virtual float Progress() const;
    // The activity window's state text.
    QString ErrorText() const;
    // Stores the status text and shows it in the main window's status bar.
    void SetStatus(const QString &Text);

    qint32 Number() const { return FNumber; }
    qint32 idAccount() const { return FidAccount; }
    quint8 Kind() const { return FKind; }
    bool Cancelled() const { return FCancelled.load(); }
    bool Finished() const { return FFinished.load(); }
    QString Caption() const;
    QString Status() const;
    QString Error() const;
    QString AccountName() const;
    int ItemsDone() const { return FItemsDone.load(); }
    int ItemsTotal() const { return FItemsTotal.load(); }

    // The run's clock (receive dates, the leave-on-server days); the local time unless a test sets
    // it before start().
    std::function<TDateTime()> Now;
    // Called on the run's thread after each message of a receive pass (its number); a seam for
    // tests that cut the connection at a chosen point.
    std::function<void(int Index)> AfterMessage;
    // New messages that are stored plainly (no rule, not spam) share one write transaction: it
    // commits once it holds this many (1: every message alone), or at the next message once it is
    // IntakeBatchAge milliseconds old, and always before anything depends on its messages. Set
    // before the run starts.
    void SetIntakeBatch(int Messages) { FBatchSize = std::max(1, Messages); }
    static constexpr qint64 IntakeBatchAge = 250;
    // The batch age's clock in milliseconds; a steady clock unless a test sets it before start().
    std::function<qint64()> IntakeClock;

    // The POP3 receive run (kind 0), with the run's connection and account.
    void Receive(TDB &DB, TMailAccount &Account);
    // The forward handler of the rule lists: hands the message to the composer on the
    // user-interface thread.
    void RuleForwardMessage(TMessage *Message, const QString &Text);

    // The send runs (kind 1): the account's due Outbox messages over SMTP, grouped by server, or
    // through the hosted mailbox's Graph service for accounts of that protocol.
    void SendSMTP(TDB &DB, TMailAccount &Account);
    void SendGraph(TDB &DB, TMailAccount &Account);
    // The SMTP client's refused-recipient event: counts the refusal and remembers the address and
    // the server's text for the run's error.
    void RecipientFailed(const QString &Address, int Code, const QString &Text);
    // The outgoing rules' copy and move events: the sent copy's folder for the server actions.
    void RuleMovedMessage(TMessage *Message, qint32 From, qint32 To);
    // The outgoing rules' delete event: the sent copy goes to Deleted Items, or away when it is
    // there already or the account has none.
    void RuleDeletedMessage(TMessage *Message);
    int FailedCount() const { return FFailedCount.load(); }

protected:
    void run() override;
    // The body of kinds 0 and 1 after the account was loaded; managers and workers override run().
    virtual void Execute(TDB &DB, TMailAccount &Account);
    // A connection of the thread's own on the creator's database.
    std::unique_ptr<TDB> openDB() const;
    // Cuts the client's connection from any thread (thread-safe).
    void cutClient();
    void setClient(TMailLineClient *Client);
    void setError(const QString &Text);
    void setCaption(const QString &Text);
    void setAccountName(const QString &Text);

    // Asks for the login when the account has no password; false when the user cancelled.
    bool AskAccountLogin(TMailAccount &Account);
    // The same prompt after the server refused the stored password: its password field empty and
    // its remember box ticked (the account kept one). Accepted, the account takes what was typed
    // and stores it when remember stays ticked; false when the user gave up, and the run then ends
    // with the server's refusal rather than as cancelled.
    bool AskAccountLoginAgain(TMailAccount &Account);
    // The prompt itself (text 6060 with the account's name) on the user-interface thread; true with
    // what the user typed and chose when accepted.
    bool PromptAccountLogin(const TMailAccount &Account, QString &Login, QString &Password, bool &Remember);
    // Section C: OAuth tokens for the account; false (with the error set) when the signed-in
    // address is not the account's own.
    bool FetchOAuthToken(TMailAccount &Account);
    void ForwardMessageInUI();

    const qint32 FNumber;
    QString FDatabaseName;
    QStringList FDBParams;
    QByteArray FPassword;
    int FCryptoAlg = 0;
    const qint32 FidAccount;
    const quint8 FKind;
    int FBatchSize = 100;
    // IntakeClock's reading.
    qint64 intakeMs() const;
    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FFinished{false};
    std::atomic<int> FBytesDone{0}, FBytesTotal{0};
    std::atomic<int> FLastWork{0};
    std::atomic<int> FItemsDone{0}, FItemsTotal{0};
    TMailAccount *FAccount = nullptr;
    QString FAccountName;
    TMessage *FForwardMessage = nullptr;
    QString FForwardTo;
    int FOAuthService = 0;
    QString FOAuthEmail;
    QString FAccessToken, FRefreshToken;
    // The interactive sign-in of the thread's hosted-mailbox client. The destructor gives it up
    // first: the thread may wait for a sign-in window on the user-interface thread, which may be
    // the destroying thread itself.
    const std::unique_ptr<TSignInHandOff> FSignIn;

private:
    // The manager sets its workers' captions and step counters.
    friend class TIMAPThreadManager;

    // One fetched message: rules, spam filter, store, training.
    // A plain message joins Batch; one that a rule took or the spam filter moved is stored alone,
    // after what Batch held was committed. A source in a file is stored from it.
    void receiveMessage(TDB &DB, TMailAccount &Account, TMessageList &Messages, TMailRuleList &Rules,
                        const TSpooledSource &Source, bool FirstReceive, TReceiveBatch &Batch);
    void storeUnreadable(TMessageList &Messages, TMailAccount &Account, const QByteArray &Source,
                         bool FirstReceive, qint32 Inbox, bool InTransaction);

    // The send runs' choice: the due messages of the Outbox stay in Messages, Servers holds the
    // server of the frontmost one; the number of due messages. A message whose server is not
    // stored stays in the Outbox and marks the run (FServerMissing). Messages that failed earlier in
    // the run (Failed) are not tried again: a refused recipient stays refused, and another pass
    // for its server would hold back the other servers' messages.
    int chooseToSend(TMailAccount &Account, TMessageList &Messages, TMailSMTPServerList &Servers,
                     const QSet<qint64> &Failed);
    // The server a message goes through: its identity's, else the account's outgoing server;
    // -1 when its sender is none of the account's identities.
    static qint32 serverOf(TMailAccount &Account, TMessage &Message);
    // Shows the message's number in the status and makes its MIME form with its attachments in
    // the message's character set.
    TIdMessage &prepareToSend(TMessage &Message, int Number);
    // One server pass of a send run: readies Server's connection and hands the pass's messages to
    // sendPassMessages; false ends the run at once.
    using TSendPass =
        std::function<bool(TMailSMTPServer &Server, TMessageList &Messages, QSet<qint64> &Failed, int Due)>;
    // The frame both send runs share: "Send begin", the due messages, then one Pass per server
    // until none is due. False when nothing was due or a pass ended the run.
    bool sendInPasses(TDB &DB, TMailAccount &Account, const TSendPass &Pass);
    // The messages of one pass, first to last: Send gets each due message of Server with its MIME
    // form; those of other servers wait for their pass. Returns early when the run is cancelled.
    void sendPassMessages(TMailAccount &Account, TMessageList &Messages, qint32 Server,
                          const std::function<void(TMessage &Message, TIdMessage &Mime)> &Send);
    // A sent message becomes the account's Sent copy and passes the outgoing rules; ServerCopy is
    // its text for the server's folder.
    void fileSentCopy(TDB &DB, TMailAccount &Account, TMessage &Message, const QByteArray &ServerCopy);
    // Queues the append of ServerCopy to the synchronised folder where message Id now lies, and the
    // removal of a copy the server keeps in its Outbox.
    void queueServerCopy(TDB &DB, TMailAccount &Account, qint32 Outbox, qint64 Id,
                         const QByteArray &ServerCopy);

    std::atomic<int> FFailedCount{0};
    // The number of the message being sent in this run (shown in the status).
    int FSendNumber = 0;
    QString FFailedAddress, FFailedText;
    bool FServerMissing = false;
    qint32 FTargetFolder = 0;

    mutable QMutex FTextLock;
    QString FCaption, FStatus, FError;
    mutable QMutex FClientLock;
    TMailLineClient *FClient = nullptr;
};

// The SOCKS proxy the settings of section "Proxy" ask for: type 3 SOCKS 5, type 2 SOCKS 4, with a
// host; anything else leaves mail connections direct. User name and password only when both set.
TSocksProxy MailProxy(int Type, const QString &Host, int Port, const QString &Username,
                      const QString &Password);
// Puts the program's proxy settings on a mail connection. TLS itself is the client's choice
// (implicit or by the start-TLS command) and always goes over the proxy.
void InitMailConnection(TLineConnection &Connection, bool UseTLS);
// Readies a hosted-mailbox client for an account's mail: the mail scope, the interactive sign-in on
// the user-interface thread through SignIn and the program's proxy settings.
void InitGraphMailClient(TOutlookCom &Com, TSignInHandOff &SignIn);

// An error text that is UTF-8 read as single bytes, read as UTF-8 again; any other text as it is.
QString ReadableErrorText(const QString &Text);
// Whether a server's refusal of a user name and password login is about the credentials, worth
// asking for them again: a POP3 refusal without a response code or with [AUTH], an IMAP one unless
// its code says the server is unavailable or the mailbox in use.
bool POP3LoginRefused(const QString &EnhancedCode);
bool IMAPLoginRefused(const QString &ReplyText);
// Text 6029 + ": " + Count, and " (n KB)" when Count is not 0.
QString ReceiveCaption(int Count, qint64 Bytes);
// Text 6037 with the number of messages and their size in KB (at least 1).
QString SendCaption(int Count, qint64 Bytes);
