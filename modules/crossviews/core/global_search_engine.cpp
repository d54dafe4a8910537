/*
 * Builds the two callbacks a global search needs: one tells whether the program is offline, the
 * other hands a folder search to the mail engine. Each search gets its own request object, so
 * nothing is shared between searches.
 */
#include "modules/crossviews/core/global_search_engine.h"

#include "mail/engine/imap_actions.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_services.h"

#include <QPointer>

#include <memory>

TGlobalSearchServer MailEngineSearchServer(QObject *Context, std::function<void()> Answered)
{
    TGlobalSearchServer server;
    server.Offline = [] { return bool(MailServices::OfflineMode); };
    // QPointer turns null once the object is destroyed, so the lambdas notice a closed window
    // without keeping it alive.
    QPointer<QObject> context(Context);
    server.QueueServerSearch = [context, Answered](TMailAccount &Account, qint32 Folder,
                                                   const TIdIMAP4SearchRecArray &Keys,
                                                   std::function<void(const QString &)> Done) {
        if (!context)
            return;
        auto request = std::make_shared<TIMAPSearchRequest>();
        request->Context = context.data();
        request->Criteria = Keys;
        request->Done = [context, Done, Answered](const QString &Ids) {
            // The engine drops answers whose context is gone; a window closing meanwhile is too.
            if (!context)
                return;
            Done(Ids);
            // Calling an empty std::function throws, and Answered is empty by default.
            if (Answered)
                Answered();
        };
        QueueIMAPSearch(Account, Folder, request);
    };
    return server;
}
