// The Graph send run of TMailThread: hosted-mailbox accounts hand each due Outbox message to the
// service as a MIME upload and send the created draft; the service keeps the Sent copy, so the
// local message goes.

#include "mail/engine/mail_thread.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QBuffer>

void InitGraphMailClient(TOutlookCom &Com)
{
    // The client's own client id and loopback redirect (a free port per sign-in, never a fixed one
    // another program may hold) stay as the client sets them.
    Com.FScope = MicrosoftOAuthScope(false, false, false, false, true);
    Com.OnAuthorize = &TOutlookCom::AuthorizeOnUiThread;
    const Settings::TProxySection &proxy = Settings::Proxy;
    Com.SetProxyHost(proxy.Host);
    Com.SetProxyPort(quint16(proxy.Port));
    Com.SetProxyUser(proxy.Username);
    Com.SetProxyPassword(proxy.Password);
    Com.SetUseProxy(quint8(proxy.Type));
}

void TMailThread::SendGraph(TDB &DB, TMailAccount &Account)
{
    MailLog(QStringLiteral("Send begin"));
    TMessageList messages(&DB);
    TMailSMTPServerList servers(&DB);
    QSet<qint64> failedIds;
    int due = chooseToSend(Account, messages, servers, failedIds);
    if (due == 0)
        return;
    setCaption(SendCaption(due, FBytesTotal));
    int sent = 0;
    while (servers.Count() > 0) {
        TMailSMTPServer &server = *servers.Get(0);
        TOutlookCom com;
        InitGraphMailClient(com);
        com.SetRefreshToken(server.Pass());
        const TMailIdentity *identity = Account.Identities().FindIdentity(Account.idIdentity());
        if (!identity || com.AccountEmail().toLower() != identity->Email().toLower()) {
            setError(LangText(4283));
            return;
        }
        if (!com.FRefreshToken.isEmpty() && com.FRefreshToken != server.Pass()) {
            server.SetPass(com.FRefreshToken);
            server.Store(false);
        }
        com.SetTimeouts(Account.Timeout() * 1000, Account.Timeout() * 1000);
        if (FCancelled)
            return;
        setCaption(SendCaption(due, FBytesTotal));
        FBytesDone = 0;
        const qint32 passServer = server.idServer();
        while (messages.Count() > 0) {
            TMessage &message = *messages.Get(0);
            const qint64 id = message.idItem();
            if (serverOf(Account, message) == passServer) {
                TIdMessage &mime = prepareToSend(message, ++sent);
                MailLog(QStringLiteral("Sending ") + QString::number(id));
                try {
                    QBuffer stream;
                    stream.open(QIODevice::ReadWrite);
                    mime.SaveToStream(stream);
                    stream.seek(0);
                    // The client keeps the created draft among its messages.
                    TOCMailMessage *draft = com.UploadMIMEMessage(stream, false);
                    if (!draft)
                        throw Exception(QStringLiteral("The service did not take the message."));
                    draft->Send();
                    MailLog(QStringLiteral("Send ") + QString::number(message.Size()));
                    const qint32 folder = message.idFolder();
                    messages.DeleteMessage(id);
                    TMailEvents::Instance().PostFolderChanged(folder, 0);
                    TMailEvents::Instance().PostUnreadChanged();
                } catch (const Exception &e) {
                    failedIds.insert(id);
                    setError(e.message());
                    MailLog(e.message());
                }
            }
            if (messages.Count() > 0 && messages.Get(0)->idItem() == id)
                messages.Delete(0);
            QThread::yieldCurrentThread();
            if (FCancelled)
                return;
        }
        due = chooseToSend(Account, messages, servers, failedIds);
        FBytesTotal = 0;
    }
    MailLog(QStringLiteral("Send end"));
}
