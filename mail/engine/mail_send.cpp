// The send runs of TMailThread (kind 1): the account's due Outbox messages go out over SMTP, one
// pass per outgoing server, or through the Graph service for hosted-mailbox accounts. A sent
// message becomes the account's Sent copy (unless the provider files its own) and passes the
// outgoing rules; the server's copy is appended afterwards as the text the SMTP server got, queued
// at the account's manager. Sending never waits for the IMAP server: when it cannot be reached,
// the copy follows with the folder's next synchronisation.
//
// A refused recipient fails only its own message, which stays in the Outbox untouched; any other
// error ends the run with the messages sent so far already filed.

#include "mail/engine/mail_thread.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/engine/international_names.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/mail_tls_mode.h"
#include "mail/engine/sent_copies.h"
#include "mail/mime/message.h"
#include "mail/mime/sasl.h"
#include "mail/mime/smtp.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "items/core/sync_info.h"

#include <cmath>

namespace {

// Host name fragments of providers whose SMTP service files the sent copy in the IMAP mailbox's
// Sent folder itself: a copy of ours would show up twice.
const char *const OwnSentCopyHosts[] = {"outlook.com", "office365.com", "yahoo.com"};

bool providerFilesSentCopy(const QString &Host)
{
    const QString host = Host.toLower();
    for (const char *fragment : OwnSentCopyHosts)
        if (host.contains(QLatin1String(fragment)))
            return true;
    return false;
}

// Text with Lines added at the end of its header block: the sent text with its Bcc field, which
// the recipients never see but the sender's own copy keeps.
QByteArray withHeaderLines(const QByteArray &Text, const QStringList &Lines)
{
    if (Lines.isEmpty())
        return Text;
    const QByteArray lines = Lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    if (Text.startsWith("\r\n"))
        return lines + Text;
    const qsizetype end = Text.indexOf("\r\n\r\n");
    if (end < 0)
        return Text + (Text.endsWith("\r\n") ? QByteArray() : QByteArray("\r\n")) + lines;
    return Text.left(end + 2) + lines + Text.mid(end + 2);
}

} // namespace

QString SendCaption(int Count, qint64 Bytes)
{
    return LangText(6037)
        .replace(QStringLiteral("%d"), QString::number(Count))
        .replace(QStringLiteral("%d"),
                 QString::number(std::max<qint64>(1, std::llround(double(Bytes) / 1024))));
}

qint32 TMailThread::serverOf(TMailAccount &Account, TMessage &Message)
{
    TMailIdentityList &identities = Account.Identities();
    const int index = identities.IndexOfIdentity(Message.FromFull());
    if (index < 0)
        return -1;
    const qint32 server = identities.Get(index)->idServer();
    return server != 0 ? server : Account.idOutServer();
}

int TMailThread::chooseToSend(TMailAccount &Account, TMessageList &Messages, TMailSMTPServerList &Servers,
                              const QSet<qint64> &Failed)
{
    Messages.Clear();
    Messages.LoadFromFolder(Account.GetSpecialFolders(mftOutbox), false);
    Servers.Clear();
    FBytesTotal = 0;
    const TDateTime now = Now ? Now() : NowDateTime();
    // The Date header holds whole seconds, rounded: a message written just now may name the next
    // second, and is due all the same.
    const TDateTime due = now + 1.0 / qrvl::SecondsPerDay;
    for (int i = Messages.Count() - 1; i >= 0; --i) {
        TMessage &message = *Messages.Get(i);
        // A message scheduled for later waits for its time.
        const qint32 server =
            message.Created() > due || Failed.contains(message.idItem()) ? -1 : serverOf(Account, message);
        if (server < 0) {
            Messages.Delete(i);
            continue;
        }
        if (Servers.IndexOfServer(server) < 0) {
            // Load replaces the list, so a server that is not stored must not empty it.
            TMailSMTPServerList stored(Account.DB());
            stored.Load(server);
            if (stored.IndexOfServer(server) < 0) {
                // No pass could ever take it; the run says so instead of ending as if all went out.
                FServerMissing = true;
                Messages.Delete(i);
                continue;
            }
            Servers.Load(server);
        }
        FBytesTotal += message.Size();
    }
    if (Messages.Count() == 0)
        Servers.Clear();
    return Messages.Count();
}

TIdMessage &TMailThread::prepareToSend(TMessage &Message, int Number)
{
    SetStatus(LangText(6038).replace(QStringLiteral("%d"), QString::number(Number)));
    // The Outbox list is read without the files: they go out with the message, so they are read
    // (with their bytes) before the parts are made.
    if (Message.StoredHasAttachments() && Message.Attachments().Count() == 0)
        LoadAttachments(Message.Attachments(), true);
    Message.LoadAttachmentsToMessage();
    TIdMessage &mime = Message.Msg();
    mime.CharSet = Message.CharSet();
    return mime;
}

void TMailThread::RecipientFailed(const QString &Address, int Code, const QString &Text)
{
    Q_UNUSED(Code);
    ++FFailedCount;
    FFailedAddress = Address;
    FFailedText = Text;
}

void TMailThread::RuleMovedMessage(TMessage *Message, qint32 From, qint32 To)
{
    Q_UNUSED(Message);
    Q_UNUSED(From);
    FTargetFolder = To;
}

void TMailThread::RuleDeletedMessage(TMessage *Message)
{
    if (!Message || !Message->MessageList() || !FAccount)
        return;
    TDB &db = *Message->MessageList()->DB();
    FTargetFolder = FAccount->GetSpecialFolders(mftDeletedItems);
    if (FTargetFolder > 0 && FTargetFolder != Message->idFolder())
        db.ExecWriteSQL(1,
                        QStringLiteral("update MessageView set LastChanged=current_timestamp,idFolder=%1,"
                                       "Unread=0,idParent=-1 where idMessage=:P0")
                            .arg(FTargetFolder),
                        Message->idItem(), false);
    else
        db.ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"), Message->idItem(),
                        false);
}

void TMailThread::fileSentCopy(TDB &DB, TMailAccount &Account, TMessage &Message,
                               const QByteArray &ServerCopy)
{
    const qint32 oldFolder = Message.idFolder();
    const qint32 sentItems = Account.GetSpecialFolders(mftSentItems);
    Message.SetidFolder(sentItems);
    Message.SetidAccount(Account.idAccount());
    Message.SetMDNSent(true);
    Message.SetUnread(false);
    Message.SetStatus(msNew);
    Message.SetSent(Now ? Now() : NowDateTime());
    FTargetFolder = sentItems;
    TMailRuleList rules(&DB);
    rules.OnCopyMessage = [this](TMessage *m, qint32 from, qint32 to) { RuleMovedMessage(m, from, to); };
    rules.OnMoveMessage = rules.OnCopyMessage;
    rules.OnDeleteMessage = [this](TMessage *m) { RuleDeletedMessage(m); };
    rules.OnForwardMessage = [this](TMessage *m, const QString &text) { RuleForwardMessage(m, text); };
    rules.LoadEnabled();
    rules.LoadCondActions();
    const qint64 id = Message.idItem();
    // A rule that took the message has stored, moved or deleted it itself.
    if (!rules.ProcessOutMessage(Message))
        Message.Store(false);
    TMailEvents::Instance().PostFolderChanged(oldFolder, FTargetFolder);
    queueServerCopy(DB, Account, oldFolder, id, ServerCopy);
    TMailEvents::Instance().PostUnreadChanged();
}

void TMailThread::queueServerCopy(TDB &DB, TMailAccount &Account, qint32 Outbox, qint64 Id,
                                  const QByteArray &ServerCopy)
{
    // Where the outgoing rules left it (none when one deleted it for good).
    const qint32 folder =
        DB.ReadFieldAsInteger(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), Id);
    if (folder > 0 && IsFolderSynced(&Account, folder)) {
        SentCopies::Keep(Id, ServerCopy);
        QueueIMAPAppendMessage(Account, folder, Id, false);
    }
    // A copy that a synchronisation put into the server's Outbox goes with the Outbox's expunge.
    TSyncInfoList outboxRows(&DB, stIMAP);
    outboxRows.Load(Account.idAccount(), Outbox);
    if (outboxRows.IndexOfSyncInfo(Id, true) >= 0)
        QueueIMAPChangeFlags(Account, Outbox, QString::number(Id), QStringLiteral("\\Deleted"), true, false);
}

bool TMailThread::sendInPasses(TDB &DB, TMailAccount &Account, const TSendPass &Pass)
{
    MailLog(QStringLiteral("Send begin"));
    TMessageList messages(&DB);
    TMailSMTPServerList servers(&DB);
    QSet<qint64> failedIds;
    int due = chooseToSend(Account, messages, servers, failedIds);
    if (due == 0) {
        if (FServerMissing)
            setError(LangText(6310));
        return false;
    }
    setCaption(SendCaption(due, FBytesTotal));
    FSendNumber = 0;
    while (servers.Count() > 0) {
        if (!Pass(*servers.Get(0), messages, failedIds, due))
            return false;
        due = chooseToSend(Account, messages, servers, failedIds);
        FBytesTotal = 0;
    }
    return true;
}

void TMailThread::sendPassMessages(TMailAccount &Account, TMessageList &Messages, qint32 Server,
                                   const std::function<void(TMessage &Message, TIdMessage &Mime)> &Send)
{
    while (Messages.Count() > 0) {
        TMessage &message = *Messages.Get(0);
        const qint64 id = message.idItem();
        if (serverOf(Account, message) == Server)
            Send(message, prepareToSend(message, ++FSendNumber));
        // Send may have taken the message out of the list already.
        if (Messages.Count() > 0 && Messages.Get(0)->idItem() == id)
            Messages.Delete(0);
        QThread::yieldCurrentThread();
        if (FCancelled)
            return;
    }
}

void TMailThread::SendSMTP(TDB &DB, TMailAccount &Account)
{
    const qint32 outbox = Account.GetSpecialFolders(mftOutbox);
    const bool completed = sendInPasses(
        DB, Account, [&](TMailSMTPServer &server, TMessageList &messages, QSet<qint64> &failedIds, int due) {
            // The client only points at its SASL mechanism, so the mechanism outlives it.
            std::unique_ptr<TMyOAuth2SASL> sasl;
            TIdSMTP client;
            InitMailConnection(client.IOHandler(), server.SSL() > 0);
            client.SetUseTLS(MailTLSMode(server.SSL()));
            client.Host = server.Server();
            if (server.Port() != 0)
                client.Port = server.Port();
            client.ConnectTimeout = Account.Timeout() * 1000;
            client.ReadTimeout = Account.Timeout() * 1000;
            client.OnFailedRecipient = [this](const QString &address, int code, const QString &text,
                                              bool &goOn) {
                RecipientFailed(address, code, text);
                goOn = false;
            };
            setClient(&client);
            struct TClientRelease
            {
                TMailThread *Thread;
                ~TClientRelease() { Thread->setClient(nullptr); }
            } release{this};
            if (server.Login() == QStringLiteral("XOAUTH2")) {
                if (!FetchOAuthToken(Account))
                    return false;
                client.AuthType = satSASL;
                sasl = std::make_unique<TMyOAuth2SASL>(FOAuthEmail, FAccessToken);
                client.SASLMechanisms().AddEntry()->SASL = sasl.get();
            } else {
                client.Username = server.Login();
                client.Password = server.Pass();
            }
            client.MailAgent = QStringLiteral("Quorvantelix Mail  v. ") + ProgramVersionText;
            // The address literal of this end of the connection: a host name lookup gives a loopback
            // address on many systems, which servers reject or distrust.
            client.HeloAddressLiteral = true;

            SetStatus(LangText(8667));
            MailLog(QStringLiteral("Host: ") + client.Host);
            client.Connect();
            const auto disconnect = [&] {
                try {
                    client.Disconnect(true);
                } catch (const std::exception &) {
                }
            };
            if (FCancelled) {
                disconnect();
                return false;
            }
            setCaption(SendCaption(due, FBytesTotal));
            FBytesDone = 0;
            try {
                sendPassMessages(
                    Account, messages, server.idServer(), [&](TMessage &message, TIdMessage &mime) {
                        const qint64 id = message.idItem();
                        TIdEMailAddressList envelope;
                        envelope.AddItems(&mime.Recipients());
                        envelope.AddItems(&mime.CCList());
                        envelope.AddItems(&mime.BccList());
                        bool failed = false;
                        try {
                            for (qsizetype i = 0; i < envelope.Count(); ++i)
                                envelope[i]->Address =
                                    QString::fromLatin1(EncodeInternationalAddress(envelope[i]->Address));
                        } catch (const EInternationalMailbox &e) {
                            ++FFailedCount;
                            FFailedAddress = e.message();
                            FFailedText.clear();
                            failed = true;
                            MailLog(e.message());
                        }
                        // The recipients do not see the Bcc field; the sender's own copy keeps it.
                        const QStringList bccLines = mime.BccHeaderLines();
                        mime.BccList().Clear();
                        if (!failed) {
                            MailLog(QStringLiteral("Sending ") + QString::number(id));
                            const int refusedBefore = FFailedCount;
                            try {
                                client.SendMail(mime, envelope);
                            } catch (const Exception &e) {
                                // A refusal this message's recipients caused fails only this message.
                                if (FFailedCount == refusedBefore)
                                    throw;
                                MailLog(e.message());
                                failed = true;
                            }
                        }
                        if (failed) {
                            failedIds.insert(id);
                            return;
                        }
                        MailLog(QStringLiteral("Send ") + QString::number(message.Size()));
                        FBytesDone += message.Size();
                        if (Account.InProtocol() == 1 && providerFilesSentCopy(server.Server())) {
                            messages.DeleteMessage(id);
                            TMailEvents::Instance().PostFolderChanged(outbox, 0);
                            TMailEvents::Instance().PostUnreadChanged();
                            QThread::msleep(1000);
                            QueueIMAPSyncFolder(Account, Account.GetSpecialFolders(mftSentItems));
                            return;
                        }
                        fileSentCopy(DB, Account, message,
                                     withHeaderLines(client.LastMessageText(), bccLines));
                    });
            } catch (...) {
                client.Disconnect(false);
                throw;
            }
            if (FCancelled) {
                disconnect();
                return false;
            }
            SetStatus(LangText(8668));
            disconnect();
            return true;
        });
    if (!completed)
        return;
    if (FFailedCount == 1)
        setError(FFailedText.isEmpty() ? FFailedAddress
                                       : FFailedAddress + QStringLiteral(": ") + FFailedText);
    else if (FFailedCount > 1)
        setError(LangText(6308));
    else if (FServerMissing)
        setError(LangText(6310));
    QueueIMAPExpunge(Account, outbox);
    MailLog(QStringLiteral("Send end"));
}
