// The IMAP worker: connection handling, UID sets and the folder-list synchronisation. The folder
// synchronisation and the new-message intake are in imap_folder_sync.cpp.
#include "mail/engine/imap_thread.h"

#include "app/core/language.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/sync_info.h"
#include "mail/engine/imap4_commands.h"
#include "mail/engine/mail_log.h"
#include "mail/mime/sasl.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <map>

void RegisterIMAPWorker()
{
    IMAPWorkerFactory = [](TIMAPThreadManager &Manager, const TDB &DB, int) -> std::unique_ptr<TSyncThread> {
        return std::make_unique<TIMAPThread>(Manager, DB, Manager.idAccount());
    };
}

QString BuildUIDSet(QStringList &List, int Maximum)
{
    int count = int(List.size());
    if (Maximum > 0 && Maximum < count)
        count = Maximum;
    std::vector<qint64> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(List.takeLast().trimmed().toLongLong());
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList pieces;
    size_t start = 0;
    for (size_t i = 1; i <= numbers.size(); ++i) {
        if (i < numbers.size() && numbers[i] == numbers[i - 1] + 1)
            continue;
        const size_t length = i - start;
        if (length >= 3)
            pieces.append(QString::number(numbers[start]) + u':' + QString::number(numbers[i - 1]));
        else
            for (size_t k = start; k < i; ++k)
                pieces.append(QString::number(numbers[k]));
        start = i;
    }
    return pieces.join(u',');
}

int IMAPRetryPause(int Attempt)
{
    return std::min(Attempt * 5000, 15000);
}

bool IMAPNeedsNewClient(bool HasUsableClient, int FailedAttempts, TDateTime Built, TDateTime Now)
{
    constexpr TDateTime ClientLife = 20.0 / (24 * 60);
    return !HasUsableClient || FailedAttempts > 20 || Now - Built > ClientLife;
}

int IndexOfMailBoxHash(qint64 Hash, const QStringList &Names)
{
    for (int i = int(Names.size()) - 1; i >= 0; --i)
        if (TextHashID(Names[i]) == Hash)
            return i;
    return -1;
}

TIMAPThread::TIMAPThread(TIMAPThreadManager &Manager, const TDB &DB, qint32 AccountId)
    : TSyncThread(Manager, DB, AccountId, stIMAP)
{
    setCaption(QStringLiteral("Stream ") + QString::number(Manager.WorkerCount()));
}

TIMAPThread::~TIMAPThread()
{
    MailLog(QStringLiteral("Destroy begin"));
    requestInterruption();
    Cancel(true);
    TerminateAndWake();
    wait();
    logout();
    MailLog(QStringLiteral("Destroy end"));
}

void TIMAPThread::Cancel(bool Disconnect)
{
    TSyncThread::Cancel(false);
    if (!Disconnect && CurCode() != iaIdle)
        return;
    MailLog(QStringLiteral("Cancel begin"));
    // A running action gets a moment to see the flag; then its blocked call is cut (the connection's
    // cancel is the one call another thread may make on it).
    QDeadlineTimer deadline(200);
    while (CurCode() != iaNone && CurCode() != iaIdle && !deadline.hasExpired())
        QThread::msleep(5);
    if (CurCode() != iaNone) {
        std::lock_guard<std::mutex> lock(FClientLock);
        if (FClient)
            FClient->Connection().Cancel();
    }
    MailLog(QStringLiteral("Cancel end"));
}

bool TIMAPThread::isConnected() const
{
    if (!FClient || FClient->Connection().Cancelled())
        return false;
    try {
        if (!FClient->Connected())
            return false;
    } catch (...) {
        return false;
    }
    const TIMAPClientState state = FClient->ConnectionState();
    return state != icsNonAuthenticated && state != icsDisconnected;
}

void TIMAPThread::logout()
{
    std::unique_ptr<TIMAP4> client;
    {
        std::lock_guard<std::mutex> lock(FClientLock);
        client = std::move(FClient);
    }
    if (!client)
        return;
    try {
        if (client->Connected()) {
            client->WriteLine(QStringLiteral("L1 LOGOUT"));
            client->Disconnect(false);
        }
    } catch (...) {
        // The server may already be gone; nothing is waiting for its answer.
    }
}

void TIMAPThread::connectClient()
{
    TMailAccount *account = FAccounts ? FAccounts->FindAccount(idAccount()) : nullptr;
    if (account && isConnected()) {
        const TDateTime stored = FDB->ReadFieldAsDateTime(
            QStringLiteral("select LastChanged from MailAccountView where idAccount=:P0"), idAccount());
        if (stored <= FAccountChanged) {
            // A connection the server closed meanwhile (a restart, an administrator's kick) still
            // looks open until it is used: one NOOP tells, and a dead one is replaced before the
            // action starts instead of failing it.
            try {
                FClient->KeepAlive();
                if (isConnected())
                    return;
            } catch (const Exception &e) {
                MailLog(e.message());
            }
        }
    }
    int attempt = 0;
    for (;;) {
        if (isInterruptionRequested() || Cancelled())
            throw Exception(LangText(6053));
        SetStatus(LangText(8667));
        bool reloaded = false;
        if (!account || FDB->ReadFieldAsDateTime(
                            QStringLiteral("select LastChanged from MailAccountView where idAccount=:P0"),
                            idAccount()) > FAccountChanged) {
            FAccount = nullptr;
            FAccounts = std::make_unique<TMailAccountList>(FDB.get());
            FAccounts->Load(idAccount(), true);
            account = FAccounts->FindAccount(idAccount());
            FAccount = account;
            if (!account)
                throw Exception(QStringLiteral("Account not found"));
            reloaded = true;
        }
        const bool usable = FClient && !FClient->Connection().Cancelled();
        if (reloaded || IMAPNeedsNewClient(usable, attempt, FClientBuilt, Now())) {
            buildClient(*account);
            attempt = 0;
        } else {
            try {
                FClient->Disconnect(false);
            } catch (...) {
                // Only the socket is closed; the server may be gone already.
            }
        }
        try {
            FClient->Connect(false);
            logIn(*account);
            MailLog(FClient->GreetingBanner() + QStringLiteral("\r\n") + FClient->Capabilities().join(u','));
            Manager().SetSupportsIdle(FClient->HasCapability(QStringLiteral("IDLE")));
            setError(QString());
            return;
        } catch (const Exception &e) {
            // The first failure after a fresh client is not shown: a dropped idle connection is
            // usually back on the next try.
            if (attempt > 0)
                setError(ReadableErrorText(e.message()));
            MailLog(e.message());
            ++attempt;
        }
        // Waits on the worker's own clock, not on the manager's event, so no wake-up meant for the
        // manager is taken; a cancel or shutdown ends the wait at the next poll.
        QDeadlineTimer pause(IMAPRetryPause(attempt));
        while (!pause.hasExpired() && !Cancelled() && !isInterruptionRequested())
            QThread::msleep(20);
    }
}

void TIMAPThread::logIn(TMailAccount &Account)
{
    for (;;) {
        try {
            FClient->Login();
            return;
        } catch (const EIdReplyIMAP4Error &e) {
            // A refused password is asked for again, as for an account that stores none, and tried
            // at once on a new connection (the refusal closed this one).
            MailLog(e.message());
            QString login, password;
            if (FClient->AuthType != iatUserPass || !IMAPLoginRefused(e.message()) ||
                !Manager().RefusedLogin(
                    Account, FClient->Password, [this] { return Cancelled() || isInterruptionRequested(); },
                    login, password))
                throw;
            FClient->Username = login;
            FClient->Password = password;
        }
        FClient->Connect(false);
    }
}

void TIMAPThread::buildClient(TMailAccount &Account)
{
    MailLog(QStringLiteral("Host: ") + Account.InServer());
    setAccountName(Account.Name());
    logout();
    FSASL.reset();
    FAccountChanged = Account.LastChanged();
    auto client = std::make_unique<TIMAP4>();
    InitMailConnection(client->Connection(), Account.InSSL() > 0);
    client->UseTLS = Account.InSSL() == 1  ? utUseExplicitTLS
                     : Account.InSSL() > 1 ? utUseImplicitTLS
                                           : utNoTLSSupport;
    client->Host = Account.InServer();
    if (Account.InPort() != 0)
        client->Port = Account.InPort();
    if (Account.InLogin() == QStringLiteral("XOAUTH2")) {
        QString user, token;
        if (!Manager().SharedOAuthToken(
                [&](QString &User, QString &AccessToken) { return fetchToken(Account, User, AccessToken); },
                [this] { return Cancelled() || isInterruptionRequested(); }, user, token))
            throw Exception(QStringLiteral("Checking OAuth credentials error"));
        FSASL = std::make_unique<TMyOAuth2SASL>(user, token);
        client->AuthType = iatSASL;
        client->SASLMechanisms().AddEntry()->SASL = FSASL.get();
    } else {
        client->AuthType = iatUserPass;
        client->Username = Account.InLogin();
        client->Password = Account.InPass();
        // A login typed after a refusal serves until the account's settings change.
        QString login, password;
        if (Manager().TypedLogin(Account, login, password)) {
            client->Username = login;
            client->Password = password;
        }
    }
    client->SetConnectTimeout(Account.Timeout() * 1000);
    client->SetReadTimeout(Account.Timeout() * 1000);
    FClientBuilt = Now();
    std::lock_guard<std::mutex> lock(FClientLock);
    FClient = std::move(client);
}

bool TIMAPThread::fetchToken(TMailAccount &Account, QString &User, QString &AccessToken)
{
    if (Manager().OAuthFetch)
        return Manager().OAuthFetch(User, AccessToken);
    const bool ok = FetchOAuthToken(Account);
    // A new refresh token stored with the account is not a change of its settings.
    FAccountChanged = Account.LastChanged();
    User = FOAuthEmail;
    AccessToken = FAccessToken;
    return ok;
}

void TIMAPThread::run()
{
    TSyncThread::run();
    // The connections end on the thread that used them.
    logout();
    FAccount = nullptr;
    FAccounts.reset();
    FDB.reset();
}

bool TIMAPThread::connected()
{
    if (!FDB)
        FDB = openDB();
    try {
        connectClient();
    } catch (const Exception &e) {
        // A cancelled attempt returns the worker to its idle wait, free for the manager.
        if (!Cancelled())
            throw;
        MailLog(e.message());
        return false;
    }
    return true;
}

void TIMAPThread::RunAction(const TIMAPActionData &Action)
{
    MailLog(QStringLiteral("Execute"));
    setError(QString());
    FAction = Action;
    FLoadSource.clear();
    // A window waiting for a message load hears back whatever happens below, unless cancelled.
    struct TLoadEnd
    {
        TIMAPThread *Thread;
        bool Active;
        ~TLoadEnd()
        {
            if (Active)
                Thread->deliverLoad();
        }
    } loadEnd{this, Action.Action == iaLoadMessage};
    if (!connected())
        return;
    if (Manager().Separator().isNull() && Action.Action != iaSyncFolders) {
        QStringList names;
        if (FClient->ListMailBoxes(names)) {
            Manager().SetMailBoxes(names);
            Manager().SetSeparator(FClient->MailBoxSeparator);
        }
    }
    struct TClear
    {
        TIMAPThread *Thread;
        ~TClear()
        {
            Thread->FSyncInfo.reset();
            Thread->FMessages = nullptr;
            Thread->FRules = nullptr;
        }
    } clear{this};
    switch (Action.Action) {
    case iaSyncFolders:
        SyncFolders();
        break;
    case iaSyncFolder:
        SyncFolder();
        break;
    case iaChangeFlags:
        ChangeFlags();
        break;
    case iaMove:
    case iaSeenAndMove:
    case iaUnseenAndMove:
        MoveMessages(Action.Action);
        break;
    case iaAppend:
        AppendMessages();
        break;
    case iaLoadBody:
        LoadMessageBody();
        break;
    case iaSearch:
        Search();
        break;
    case iaExpunge:
        Expunge();
        break;
    case iaRenameFolder:
        RenameFolder();
        break;
    case iaQuota:
        Quota();
        break;
    case iaLoadMessage:
        LoadMessage();
        break;
    default:
        break;
    }
    SetStatus(LangText(6053));
}

void TIMAPThread::RunIdle()
{
    if (!Manager().SupportsIdle())
        return;
    MailLog(QStringLiteral("Idle"));
    if (!connected())
        return;
    SetStatus(LangText(6053));
    TMailAccount *account = FAccounts->FindAccount(idAccount());
    if (!account)
        return;
    account->LoadFolders();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const QString mailbox = MailBoxPath(inbox);
    if (inbox == 0 || mailbox.isEmpty())
        return;
    setCaption(mailbox);
    if (!FClient->SelectMailBox(mailbox) || Cancelled())
        return;
    // IDLE reports only what comes after it starts: mail that arrived since the Inbox's last sync
    // (while the connection was being rebuilt, say) is fetched by a sync now.
    const qint64 next = FClient->MailBox().UIDNext.toLongLong();
    if (next > 0 && next - 1 > ReadFolderLastUID(*FDB, inbox)) {
        MailLog(QStringLiteral("Idle new message"));
        Manager().AddAction(iaSyncFolder, inbox);
    }
    // The manager reclaims an idling worker by cancelling it, which cuts the connection's blocked
    // read (writing DONE from another thread would share the TLS stream between two threads); the
    // next action then connects again.
    bool lost = false;
    FInIdle = true;
    struct TIdleEnd
    {
        std::atomic<bool> &InIdle;
        ~TIdleEnd() { InIdle = false; }
    } idleEnd{FInIdle};
    while (!Cancelled() && !isInterruptionRequested()) {
        if (!isConnected()) {
            lost = true;
            break;
        }
        QElapsedTimer cycle;
        cycle.start();
        bool news = false;
        try {
            news = FClient->IdleOnce();
        } catch (const Exception &e) {
            MailLog(e.message());
            lost = true;
            break;
        }
        if (Cancelled())
            break;
        if (news) {
            MailLog(QStringLiteral("Idle new message"));
            Manager().AddAction(iaSyncFolder, inbox);
            continue;
        }
        // A cycle that ends at once without news: the server refused IDLE, or the connection broke.
        if (cycle.elapsed() < 1000) {
            const QString code = FClient->LastCmdResult().Code;
            if (code == QStringLiteral("NO") || code == QStringLiteral("BAD"))
                Manager().SetSupportsIdle(false);
            else
                lost = true;
            break;
        }
    }
    // Whatever came in meanwhile is fetched by a sync, which connects again first.
    if (lost && !Cancelled())
        Manager().AddAction(iaSyncFolder, inbox);
    MailLog(QStringLiteral("Idle end"));
}

void TIMAPThread::KeepAlive()
{
    if (!FClient || !isConnected())
        return;
    SetStatus(LangText(8667));
    // A dead connection is dropped; the next action connects again.
    try {
        FClient->KeepAlive();
        if (!isConnected())
            logout();
    } catch (const Exception &e) {
        MailLog(e.message());
        logout();
    }
    SetStatus(LangText(6053));
}

QString TIMAPThread::MailBoxPath(qint64 idFolder)
{
    TMailAccount *account = FAccounts ? FAccounts->FindAccount(idAccount()) : nullptr;
    if (!account)
        return QString();
    TMailFolder *folder = account->FindFolder(idFolder);
    const QChar separator = Manager().Separator().isNull() ? QChar(u'/') : Manager().Separator();
    QString path;
    int depth = 0;
    while (folder && depth++ < 100) {
        const QString name = folder->Subject().isEmpty() ? folder->Name() : folder->Subject();
        path = path.isEmpty() ? name : name + separator + path;
        folder = folder->ParentFolder();
    }
    return path;
}

QString TIMAPThread::UIDSetOf(const QString &Ids) const
{
    QStringList uids;
    if (FSyncInfo)
        for (const QString &id : Ids.split(u',', Qt::SkipEmptyParts)) {
            qint64 uid = 0;
            if (FSyncInfo->FindID(id.trimmed().toLongLong(), uid, true))
                uids.append(QString::number(uid));
        }
    return BuildUIDSet(uids, 0);
}

QString TIMAPThread::UIDListOf(const QStringList &UIDs) const
{
    QStringList ids;
    if (FSyncInfo)
        for (const QString &uid : UIDs) {
            const int index = FSyncInfo->IndexOfSyncInfo(uid.trimmed().toLongLong(), false);
            if (index >= 0)
                ids.append(QString::number(FSyncInfo->Get(index)->idLocalRecord()));
        }
    return ids.join(u',');
}

// ---- folder list

void TIMAPThread::SyncFolders()
{
    MailLog(QStringLiteral("SyncFolders begin"));
    SetStatus(LangText(8670));
    QStringList names, attributes;
    if (!FClient->ListMailBoxes(names, &attributes) || Cancelled())
        return;
    Manager().SetMailBoxes(names);
    Manager().SetSeparator(FClient->MailBoxSeparator);
    const QChar separator = FClient->MailBoxSeparator;

    // Sorted, with the bracketed system mailboxes after all others.
    std::map<QString, QString> attributeOf;
    for (int i = 0; i < names.size(); ++i)
        attributeOf[names[i]] = i < attributes.size() ? attributes[i] : QString();
    names.sort();
    std::stable_partition(names.begin(), names.end(), [](const QString &n) { return !n.startsWith(u'['); });

    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    bool changed = false;
    FSyncInfo = std::make_unique<TSyncInfoList>(FDB.get(), stIMAP);
    FSyncInfo->Load(idAccount(), 0);
    account.LoadFolders();
    TMailFolderList &folders = account.Folders();
    const bool firstSync = folders.Count() == 0;
    FItemsDone = 0;
    FItemsTotal = int(names.size()) + FSyncInfo->Count() + folders.Count();

    for (int i = FSyncInfo->Count() - 1; i >= 0; --i) {
        TSyncInfo *row = FSyncInfo->Get(i);
        const int nameIndex = IndexOfMailBoxHash(row->idRecord(), names);
        TMailFolder *folder = folders.FindFolder(row->idLocalRecord());
        if (nameIndex < 0) {
            MailLog(QStringLiteral("DeleteFolder ") + QString::number(row->idLocalRecord()));
            if (folder && folder->FolderType() >= 0) {
                MailLog(QStringLiteral("DeleteError FolderType ") + QString::number(folder->FolderType()));
                ++FItemsDone;
                continue;
            }
            if (folder) {
                changed = true;
                folders.DeleteFolder(folder->idItem());
            }
            FSyncInfo->Delete(i, false);
        } else if (!folder) {
            MailLog(QStringLiteral("ServerDeleteFolder ") + names[nameIndex]);
            if (FClient->DeleteMailBox(names[nameIndex])) {
                names.removeAt(nameIndex);
                FSyncInfo->Delete(i, false);
            }
        }
        ++FItemsDone;
        if (Cancelled())
            return;
    }

    for (const QString &name : std::as_const(names)) {
        const qint64 hash = TextHashID(name);
        if (FSyncInfo->IndexOfSyncInfo(hash, false) >= 0)
            continue;
        TMailFolder *folder = account.FindFolder(name, separator, true, attributeOf[name], FSyncInfo.get());
        if (folder) {
            if (!firstSync) {
                if (folder->Modified())
                    MailLog(QStringLiteral("Folder.Modified ") + name + u' ' + folder->Name());
                if (folder->FolderType() >= 0)
                    account.Store(false);
                account.StoreFolders(false);
            }
            MailLog(QStringLiteral("FSyncInfo.Add ") + name + u' ' + QString::number(hash) +
                    QStringLiteral("  ") + folder->Name() + u' ' + QString::number(folder->idItem()));
            if (firstSync && folder->idItem() == 0)
                account.StoreFolders(false);
            const int index = FSyncInfo->Add(hash, folder->idItem(), 0, QString(), QString());
            FSyncInfo->Get(index)->Store(0);
            if (folder->SyncType() == 1 || folder->SyncType() == 2 || folder->SyncType() == 4)
                changed = true;
        }
        ++FItemsDone;
    }

    if (firstSync) {
        account.CreateDefaultFolders();
        account.SortFolders();
        FDB->StartTransaction(1);
        try {
            account.StoreFolders(true);
            account.Store(true);
            FDB->CommitTransaction(1);
        } catch (...) {
            FDB->RollbackTransaction(1);
            throw;
        }
    }

    // New local folders go to the server, parents before children.
    std::vector<TMailFolder *> byLevel;
    for (int i = 0; i < folders.Count(); ++i)
        byLevel.push_back(static_cast<TMailFolder *>(folders.Get(i)));
    const auto level = [](TMailFolder *f) {
        int n = 0;
        for (TMailFolder *p = f->ParentFolder(); p && n < 100; p = p->ParentFolder())
            ++n;
        return n;
    };
    std::stable_sort(byLevel.begin(), byLevel.end(),
                     [&](TMailFolder *a, TMailFolder *b) { return level(a) < level(b); });
    for (TMailFolder *folder : byLevel) {
        const int mode = folder->SyncType();
        if ((mode != 1 && mode != 2 && mode != 4) || FSyncInfo->IndexOfSyncInfo(folder->idItem(), true) >= 0)
            continue;
        if (!CreateServerFolder(*folder, changed, *FSyncInfo)) {
            const qint32 inbox = account.GetSpecialFolders(mftInbox);
            if (inbox != 0 && inbox != folder->idItem() && folder->idParent() != inbox) {
                folder->SetidParent(inbox);
                if (CreateServerFolder(*folder, changed, *FSyncInfo))
                    folder->Store(false);
            }
        }
        ++FItemsDone;
        if (Cancelled())
            return;
    }

    // Set before the syncs are queued: the manager hands them out at once, and their new messages
    // must already count as the account's first sync.
    Manager().SetFirstSync(firstSync);
    if (FAction.FolderId >= 0) {
        std::vector<std::pair<QString, qint64>> keys;
        for (int i = 0; i < folders.Count(); ++i) {
            TMailFolder *folder = static_cast<TMailFolder *>(folders.Get(i));
            const int mode = folder->SyncType();
            if ((mode != 1 && mode != 2 && mode != 4) || folder->IsGmailFolder())
                continue;
            const int high = folder->HighFolderType() < 0 ? 9 : folder->HighFolderType();
            const int type = folder->FolderType() < 0 ? 9 : folder->FolderType();
            keys.emplace_back(QString::number(high) + QString::number(type) + MailBoxPath(folder->idItem()),
                              folder->idItem());
        }
        std::sort(keys.begin(), keys.end());
        for (const auto &key : keys)
            Manager().AddAction(iaSyncFolder, qint32(key.second));
    }
    FItemsDone = FItemsTotal.load();
    MailLog(QStringLiteral("SyncFolders end"));
    if (changed)
        TMailEvents::Instance().PostListReload(idAccount());
}

bool TIMAPThread::CreateServerFolder(TMailFolder &Folder, bool &Changed, TSyncInfoList &Rows)
{
    const int mode = Folder.SyncType();
    if (mode <= 0 || mode == 3)
        return false;
    TMailFolder *parent = Folder.ParentFolder();
    if (parent && Rows.IndexOfSyncInfo(parent->idItem(), true) < 0 &&
        !CreateServerFolder(*parent, Changed, Rows))
        return false;
    const QString name = MailBoxPath(Folder.idItem());
    MailLog(QStringLiteral("CreateFolder ") + name);
    if (!FClient->CreateMailBox(name)) {
        MailLog(FClient->LastCmdResult().Text.join(u' '));
        return false;
    }
    const int index = Rows.Add(TextHashID(name), Folder.idItem(), 0, QString(), QString());
    Rows.Get(index)->Store(0);
    Changed = true;
    return true;
}
