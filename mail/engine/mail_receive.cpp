// The POP3 receive run of TMailThread: list, fetch the new messages, pass them through the rules
// and the spam filter, store them, and delete from the server what the account no longer keeps
// there.
//
// Nothing is lost and nothing comes twice across cut connections: a message's UID is remembered
// as soon as the message is stored (whatever the leave-on-server setting), DELE goes out only after
// that, and a UID's row is forgotten only after the server answered QUIT with "+OK" (POP3 deletes
// only then; a connection cut before leaves every message on the server, and the remembered UIDs
// keep them from being stored again).

#include "mail/engine/mail_thread.h"

#include "app/core/ansi.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/compared_text.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/mail_tls_mode.h"
#include "mail/engine/new_mail.h"
#include "mail/mime/pop3.h"
#include "mail/mime/sasl.h"
#include "mail/mime/spooled_source.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"

#include <QSet>

#include <thread>

namespace {

// A received message with its source, its attachments kept as attachment rows.
void storeNew(TMessage &Message, bool InTransaction = false)
{
    Message.Store(InTransaction, true, true);
}

const QString MessageSavepoint = QStringLiteral("savepoint QRVL_RECEIVED");
const QString BackToMessageSavepoint = QStringLiteral("rollback to savepoint QRVL_RECEIVED");

// A message the MIME reader cannot read is stored as a readable wrapper: its own header lines (for
// the list's sender, subject and date) over one attachment that holds the source byte for byte.
// The reader's partial result would otherwise be written back in place of the source.
QByteArray unreadableWrapper(const QByteArray &Source)
{
    QByteArray headers;
    const qsizetype end = Source.indexOf("\r\n\r\n");
    bool skipping = false;
    for (const QByteArray &line : Source.left(end < 0 ? 0 : end).split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        const bool continuation = text.startsWith(' ') || text.startsWith('\t');
        if (!continuation) {
            const QByteArray name = text.left(text.indexOf(':')).trimmed().toLower();
            skipping =
                name == "content-type" || name == "content-transfer-encoding" || name == "mime-version";
        }
        if (!skipping && !text.isEmpty())
            headers += text + "\r\n";
    }
    const QByteArray boundary = "=_qrvl_unread_" + QByteArray::number(qHash(Source), 16);
    QByteArray base64;
    const QByteArray encoded = Source.toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        base64 += encoded.mid(i, 76) + "\r\n";
    return headers + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary +
           "\"\r\n\r\n--" + boundary +
           "\r\nContent-Type: application/octet-stream; name=\"original.eml\"\r\n"
           "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
           "filename=\"original.eml\"\r\n\r\n" +
           base64 + "--" + boundary + "--\r\n";
}

constexpr float SpamScore = 0.98f;

int findReceivedUID(const TRetrievedMessageList &List, const QString &UID)
{
    for (int i = int(List.size()) - 1; i >= 0; --i)
        if (List[size_t(i)].ID == UID)
            return i;
    return -1;
}

void forgetReceivedUID(TDB &DB, qint32 idAccount, const QString &UID)
{
    TWriteTransaction transaction(DB, 1);
    TSQL *sql = DB.PrepareWriteSQL(
        1, QStringLiteral("delete from ReceivedMessageView where idAccount=:P0 and idMessage=:P1"));
    sql->Params()[0].SetAsInteger(idAccount);
    SetComparedText(DB, sql->Params()[1], ToAnsi(UID.left(255)));
    sql->ExecQuery();
    transaction.Commit();
}

} // namespace

// The write transaction that plainly stored new messages share with their received-UID rows.
// Nothing leaves it for the server or the new-mail list before it commits: the DELE of its
// messages and their notices wait for the commit.
struct TReceiveBatch
{
    TDB &DB;
    int Size;
    std::function<qint64()> Clock;
    // Sends the DELE of each message the batch held (message number, UID).
    std::function<void(const std::vector<std::pair<int, QString>> &)> SendDeletes;
    bool Open = false;
    int Count = 0;
    qint64 Opened = 0;
    std::vector<TPendingNotice> Notices;
    std::vector<std::pair<int, QString>> Deletes;

    // Opens the transaction for one more message and marks where that message's rows begin.
    void Join()
    {
        if (!Open) {
            DB.StartTransaction(1);
            Open = true;
            Count = 0;
            Opened = Clock();
        }
        ++Count;
        DB.PrepareWriteSQL(1, MessageSavepoint)->ExecQuery();
    }
    // Takes back what the last joined message wrote, the batch's earlier messages stay.
    void UndoLastMessage() { DB.PrepareWriteSQL(1, BackToMessageSavepoint)->ExecQuery(); }
    bool Due() const { return Open && (Count >= Size || Clock() - Opened >= TMailThread::IntakeBatchAge); }
    void Commit()
    {
        if (!Open)
            return;
        try {
            DB.CommitTransaction(1);
        } catch (...) {
            Rollback();
            throw;
        }
        Open = false;
        Count = 0;
        AnnounceCommittedMessages(DB, Notices);
        const std::vector<std::pair<int, QString>> deletes = std::move(Deletes);
        Deletes.clear();
        if (!deletes.empty())
            SendDeletes(deletes);
    }
    // Also runs while an exception unwinds: a database that fails here too must not end the thread.
    void Rollback()
    {
        try {
            if (Open && DB.InTransaction(1))
                DB.RollbackTransaction(1);
        } catch (const Exception &e) {
            MailLog(e.message());
        }
        Open = false;
        Count = 0;
        Notices.clear();
        Deletes.clear();
    }
};

void TMailThread::Receive(TDB &DB, TMailAccount &Account)
{
    MailLog(QStringLiteral("Retrieve begin"));
    setCaption(LangText(6029));
    // The client only points at its SASL mechanism, so the mechanism outlives it.
    std::unique_ptr<TMyOAuth2SASL> sasl;
    TIdPOP3 client;
    InitMailConnection(client.IOHandler(), Account.InSSL() > 0);
    client.SetUseTLS(MailTLSMode(Account.InSSL()));
    client.Host = Account.InServer();
    if (Account.InPort() != 0)
        client.Port = Account.InPort();
    client.ConnectTimeout = Account.Timeout() * 1000;
    client.ReadTimeout = Account.Timeout() * 1000;
    setClient(&client);
    struct TClientRelease
    {
        TMailThread *Thread;
        ~TClientRelease() { Thread->setClient(nullptr); }
    } release{this};

    if (Account.InPass().isEmpty() && !AskAccountLogin(Account))
        return;
    if (Account.InLogin() == QStringLiteral("XOAUTH2")) {
        if (!FetchOAuthToken(Account))
            return;
        client.AuthType = patSASL;
        sasl = std::make_unique<TMyOAuth2SASL>(FOAuthEmail, FAccessToken);
        client.SASLMechanisms().AddEntry()->SASL = sasl.get();
    } else {
        client.Username = Account.InLogin();
        client.Password = Account.InPass();
    }

    SetStatus(LangText(8667));
    MailLog(QStringLiteral("Host: ") + client.Host);
    // Connected and logged in separately, so a refused password is told from other failures and
    // asked for again, as for an account that stores none.
    client.AutoLogin = false;
    for (;;) {
        client.Connect();
        try {
            client.Login();
            break;
        } catch (const EIdReplyPOP3Error &e) {
            MailLog(e.message());
            if (sasl || FCancelled || !POP3LoginRefused(e.EnhancedCode) || !AskAccountLoginAgain(Account))
                throw;
        }
        client.Username = Account.InLogin();
        client.Password = Account.InPass();
        try {
            client.Disconnect(client.Connected());
        } catch (const Exception &) {
            // A server may close the connection after a refused login; the next one is new.
        }
    }

    // UIDs whose DELE the server accepted; forgotten once QUIT is answered.
    QStringList deleted;
    QStringList serverUIDs;
    bool listed = false;
    TRetrievedMessageList received;
    TReceiveBatch batch{DB, FBatchSize, [this] { return intakeMs(); }, nullptr};
    batch.SendDeletes = [&](const std::vector<std::pair<int, QString>> &Deletes) {
        for (const auto &[number, uid] : Deletes) {
            MailLog(QStringLiteral("POPDelete ") + uid);
            if (client.DeleteMessage(number))
                deleted.append(uid);
        }
    };

    const auto body = [&] {
        if (FCancelled)
            return;
        SetStatus(LangText(6033));
        const int count = client.StatCount();
        MailLog(QStringLiteral("MsgCount=") + QString::number(count));
        if (count == 0) {
            setCaption(ReceiveCaption(0, 0));
            return;
        }
        TMessageList messages(&DB);
        messages.OnNewMessage = [&batch](TMessage *Message) {
            if (batch.Open)
                batch.Notices.emplace_back(Message->idItem(), Message->DoNotNotify());
            else
                NewMail().AddMessage(*Message);
        };
        TMailRuleList rules(&DB);
        rules.OnForwardMessage = [this](TMessage *Message, const QString &Text) {
            RuleForwardMessage(Message, Text);
        };
        rules.LoadEnabled();
        rules.LoadCondActions();
        LoadReceivedUIDList(DB, Account.idAccount(), received);
        TSQL *first =
            DB.PrepareReadSQL(QStringLiteral("select idMessage from MessageView where idAccount=:P0"));
        first->Params()[0].SetAsInteger(Account.idAccount());
        first->ExecQuery();
        const bool firstReceive = first->Eof();
        first->Close();

        // Matched by message number: a server may list in any order.
        QList<qint64> sizes;
        if (!client.UIDsByNumber(count, serverUIDs))
            client.LastCmdResult().RaiseReplyError();
        client.SizesByNumber(count, sizes);
        listed = true;

        int newCount = 0;
        qint64 bytes = 0;
        for (int i = 1; i <= count; ++i) {
            if (findReceivedUID(received, serverUIDs[i - 1]) < 0) {
                ++newCount;
                if (sizes.size() >= i)
                    bytes += sizes[i - 1];
            }
            if (FCancelled)
                return;
        }
        MailLog(QStringLiteral("NewMsgCount=") + QString::number(newCount));
        FBytesDone = 0;
        FBytesTotal = int(std::min<qint64>(bytes, INT_MAX));
        FItemsDone = 0;
        FItemsTotal = count;
        setCaption(ReceiveCaption(newCount, bytes));

        const TDateTime now = Now();
        const int leave = Account.LeaveMsg();
        int n = 0;
        for (int i = 1; i <= count; ++i) {
            const QString &uid = serverUIDs[i - 1];
            const int index = findReceivedUID(received, uid);
            bool stored = false;
            if (index < 0) {
                MailLog(QStringLiteral("Retrieve ") + uid);
                ++n;
                SetStatus(LangText(6034).replace(QStringLiteral("%d"), QString::number(n)));
                // A big message goes to a file on its way in; one the server lists as big from its
                // first byte, without a copy in memory first.
                const bool listedBig = sizes.size() >= i && sizes[i - 1] > SpoolThresholdBytes;
                TSpoolDevice stream(listedBig ? 0 : SpoolThresholdBytes);
                if (client.RetrieveRaw(i, stream)) {
                    const TSpooledSource source = stream.Finish();
                    MailLog(QStringLiteral("Size ") + QString::number(source.Size()));
                    FBytesDone += int(std::min<qint64>(source.Size(), INT_MAX));
                    try {
                        receiveMessage(DB, Account, messages, rules, source, firstReceive, batch);
                        StoreReceivedUID(DB, Account.idAccount(), uid, now, batch.Open);
                    } catch (...) {
                        // Its message may stand in the batch without its UID: the whole batch goes,
                        // and the next check fetches its messages again.
                        batch.Rollback();
                        throw;
                    }
                    stored = true;
                }
            }
            const bool wasReceived = index >= 0 || stored;
            bool remove = false;
            if (leave < 0)
                remove = wasReceived;
            else if (leave > 0 && index >= 0)
                remove = now > received[size_t(index)].Date + leave;
            if (remove && stored && batch.Open) {
                batch.Deletes.emplace_back(i, uid);
            } else if (remove) {
                MailLog(QStringLiteral("POPDelete ") + uid);
                if (client.DeleteMessage(i))
                    deleted.append(uid);
            }
            FItemsDone = i;
            if (AfterMessage)
                AfterMessage(i);
            if (batch.Due())
                batch.Commit();
            std::this_thread::yield();
            if (FCancelled)
                return;
        }
    };

    std::exception_ptr failure;
    try {
        body();
    } catch (...) {
        failure = std::current_exception();
    }
    // What the batch holds is complete, each message with its UID (a failed store took the batch
    // back): kept after a cut connection or a cancel too, before QUIT makes any DELE real.
    try {
        batch.Commit();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    SetStatus(LangText(8668));
    // Only a QUIT the server answered makes its deletions real; a connection that is already
    // gone (cut, cancelled) deletes nothing.
    bool quitOk = false;
    try {
        const bool connected = client.Connected();
        client.Disconnect(connected);
        quitOk = connected;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    FBytesTotal = 0;
    FItemsTotal = 0;
    if (quitOk) {
        for (const QString &uid : deleted)
            forgetReceivedUID(DB, Account.idAccount(), uid);
        // With nothing kept on the server, rows of messages it no longer has are of no use.
        if (Account.LeaveMsg() < 0 && listed && !failure) {
            const QSet<QString> onServer(serverUIDs.begin(), serverUIDs.end());
            for (const TRetrievedMessageInfo &row : received)
                if (!onServer.contains(row.ID))
                    forgetReceivedUID(DB, Account.idAccount(), row.ID);
        }
    }
    MailLog(QStringLiteral("Retrieve end"));
    if (failure)
        std::rethrow_exception(failure);
}

void TMailThread::storeUnreadable(TMessageList &Messages, TMailAccount &Account, const QByteArray &Source,
                                  bool FirstReceive, qint32 Inbox, bool InTransaction)
{
    TMessage &message = *Messages.AddNew();
    message.SetSourceText(unreadableWrapper(Source));
    message.SetidFolder(Inbox);
    message.SetidAccount(Account.idAccount());
    message.SetStatus(msNew);
    message.SetUnread(true);
    message.SetDoNotNotify(FirstReceive);
    storeNew(message, InTransaction);
    Messages.Delete(Messages.Count() - 1);
}

void TMailThread::receiveMessage(TDB &DB, TMailAccount &Account, TMessageList &Messages, TMailRuleList &Rules,
                                 const TSpooledSource &Source, bool FirstReceive, TReceiveBatch &Batch)
{
    TMessage &message = *Messages.AddNew();
    // Made here with a new id: rules ask the database nothing about whether it is stored.
    message.SetKnownNew();
    // The source first: reading it sets the derived fields, the run's own values go on top.
    message.SetSpooledSource(Source);
    const qint32 inbox = Account.GetSpecialFolders(mftInbox);
    message.SetidFolder(inbox);
    message.SetidAccount(Account.idAccount());
    message.SetStatus(msNew);
    message.SetUnread(true);
    message.SetDoNotNotify(FirstReceive);
    MailLog(QStringLiteral("Load OK"));

    bool isSpam = false;
    bool ruled = false;
    // Rules store copies and hand messages to the composer, which reads them on its own connection:
    // what the batch holds is committed first, and a message a rule took is stored alone.
    if (Rules.Count() > 0)
        Batch.Commit();
    try {
        ruled = Rules.ProcessMessage(message, false, false);
        if (!ruled && Account.SpamFilter()) {
            const bool excluded =
                Settings::SpamFilter.ExclContacts && IsAddressInContacts(DB, message.FromAddress());
            if (!excluded && SpamFilterInstance()->Score(message) >= SpamScore) {
                isSpam = true;
                MailLog(QStringLiteral("Spam ") + message.MessageID());
                // The Spam folder may have to be made, in a transaction of its own.
                Batch.Commit();
                if (Account.GetSpecialFolders(mftSpam) == 0) {
                    Account.CreateSpamFolder();
                    TMailEvents::Instance().PostListReload(0);
                }
                message.SetidFolder(Account.GetSpecialFolders(mftSpam));
                message.SetUnread(!Settings::SpamFilter.MarkRead);
                storeNew(message);
            }
        }
        if (!isSpam && !ruled)
            ruled = Rules.ProcessMessage(message, true, false);
        if (ruled) {
            MailLog(QStringLiteral("Rule ") + message.MessageID());
            if (message.Modified()) {
                message.SetidFolder(Account.GetSpecialFolders(mftDeletedItems));
                storeNew(message);
            }
        } else if (!isSpam) {
            Batch.Join();
            try {
                // Made here from the server's copy: new, so the store asks no database whether it is.
                message.StoreNew(true);
            } catch (...) {
                Batch.UndoLastMessage();
                throw;
            }
        }
        // A rule that files a message in Spam teaches the filter as much as its own verdict.
        const qint32 spamFolder = Account.GetSpecialFolders(mftSpam);
        SpamFilterInstance()->AddMessage(message, &Account,
                                         isSpam || (spamFolder != 0 && message.idFolder() == spamFolder));
    } catch (const Exception &e) {
        // A message the reader or a rule chokes on is kept, in the Inbox, and does not hold up the
        // ones after it.
        MailLog(QStringLiteral("Error ") + e.message());
        if (message.Modified()) {
            if (Batch.Open)
                Batch.Join();
            storeUnreadable(Messages, Account, Source.Bytes(), FirstReceive, inbox, Batch.Open);
        }
    }
    MailLog(QStringLiteral("OK"));
    Messages.Delete(Messages.Count() - 1);
}
