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
#include "mail/engine/sign_in_hand_off.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QBuffer>

void InitGraphMailClient(TOutlookCom &Com, TSignInHandOff &SignIn)
{
    // The client's own client id and loopback redirect (a free port per sign-in, never a fixed one
    // another program may hold) stay as the client sets them.
    Com.FScope = MicrosoftOAuthScope(false, false, false, false, true);
    Com.OnAuthorize = [&SignIn](TOutlookCom &, const QString &URL, QString &Code) { SignIn.Authorize(URL, Code); };
    const Settings::TProxySection &proxy = Settings::Proxy;
    Com.SetProxyHost(proxy.Host);
    Com.SetProxyPort(quint16(proxy.Port));
    Com.SetProxyUser(proxy.Username);
    Com.SetProxyPassword(proxy.Password);
    Com.SetUseProxy(quint8(proxy.Type));
}

void TMailThread::SendGraph(TDB &DB, TMailAccount &Account)
{
    const bool completed = sendInPasses(DB, Account, [&](TMailSMTPServer &server, TMessageList &messages,
                                                         QSet<qint64> &failedIds, int due) {
        TOutlookCom com;
        InitGraphMailClient(com, *FSignIn);
        com.SetRefreshToken(server.Pass());
        const TMailIdentity *identity = Account.Identities().FindIdentity(Account.idIdentity());
        if (!identity || com.AccountEmail().toLower() != identity->Email().toLower()) {
            setError(LangText(4283));
            return false;
        }
        if (!com.FRefreshToken.isEmpty() && com.FRefreshToken != server.Pass()) {
            server.SetPass(com.FRefreshToken);
            server.Store(false);
        }
        com.SetTimeouts(Account.Timeout() * 1000, Account.Timeout() * 1000);
        if (FCancelled)
            return false;
        setCaption(SendCaption(due, FBytesTotal));
        FBytesDone = 0;
        sendPassMessages(Account, messages, server.idServer(), [&](TMessage &message, TIdMessage &mime) {
            const qint64 id = message.idItem();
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
        });
        return !FCancelled;
    });
    if (!completed)
        return;
    if (FServerMissing && Error().isEmpty())
        setError(LangText(6310));
    MailLog(QStringLiteral("Send end"));
}
