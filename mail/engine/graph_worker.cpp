#include "mail/engine/graph_worker.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/sync_info.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/engine/sign_in_hand_off.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"

#include <QThread>

#include <algorithm>
#include <map>
#include <mutex>

int TExchangeThread::RetryWaitMs = 15000;

namespace {

// The access token an account's workers share, and when it was fetched.
struct TSharedToken
{
    QString AccessToken;
    TDateTime Time = 0;
};
std::mutex TokenLock;
std::map<qint32, TSharedToken> SharedTokens;
// One renewal at a time per process: the service rotates the refresh token on every renewal, so
// two workers renewing with the same stored token at once would leave one with a spent token.
// Only workers take it, never the user-interface thread, so a sign-in window behind it cannot
// deadlock.
std::mutex SignInLock;

constexpr TDateTime TokenLife = 1.0 / 24;
constexpr TDateTime SignInTrust = 1.0 / 72;

// The special-folder attribute of a well-known folder, by its index.
QString wellKnownAttribute(int Index)
{
    switch (Index) {
    case 1: return QStringLiteral("archive");
    case 5: return QStringLiteral("trash");
    case 6: return QStringLiteral("drafts");
    case 7: return QStringLiteral("inbox");
    case 8: return QStringLiteral("junk");
    case 11: return QStringLiteral("outbox");
    case 15: return QStringLiteral("sent");
    default: return QString();
    }
}

bool isSyncedMode(int SyncType)
{
    return SyncType == 1 || SyncType == 2 || SyncType == 4;
}

} // namespace

TExchangeThread::TExchangeThread(TIMAPThreadManager &Manager, const TDB &DB, qint32 AccountId)
    : TSyncThread(Manager, DB, AccountId, stExchange)
{
    setCaption(QStringLiteral("Stream ") + QString::number(Manager.WorkerCount()));
}

TExchangeThread::~TExchangeThread()
{
    MailLog(QStringLiteral("Destroy begin"));
    // The body may be waiting for a sign-in window on the user-interface thread, which may be this
    // very thread or be waiting for it: the worker gives the sign-in up (a code that comes later is
    // dropped) and its body ends.
    TerminateAndWake();
    FSignIn->Cancel();
    TSyncThread::Cancel(false);
    wait();
    // What the body made on its thread goes with it.
    FCom.reset();
    FAccounts.reset();
    FDBConn.reset();
    MailLog(QStringLiteral("Destroy end"));
}

void TExchangeThread::run()
{
    TSyncThread::run();
    // Freed on the thread that made them.
    FCom.reset();
    FAccounts.reset();
    FDBConn.reset();
}

bool TExchangeThread::loadAccount()
{
    if (!FDBConn)
        FDBConn = openDB();
    if (!FAccounts)
        FAccounts = std::make_unique<TMailAccountList>(FDBConn.get());
    FAccounts->Load(FidAccount, true);
    FAccount = FAccounts->FindAccount(FidAccount);
    if (FAccount)
        setAccountName(FAccount->Name());
    return FAccount != nullptr;
}

void TExchangeThread::signIn()
{
    if (!FCom) {
        FCom = std::make_unique<TOutlookCom>();
        // A sign-in window the worker waits for does not hold up the worker's destruction.
        InitGraphMailClient(*FCom, *FSignIn);
    }
    const TDateTime now = Now();
    {
        std::lock_guard lock(TokenLock);
        const TSharedToken &shared = SharedTokens[FidAccount];
        if (!shared.AccessToken.isEmpty() && now - shared.Time < TokenLife) {
            FLastAccessToken = shared.AccessToken;
            FCom->FAccessToken = shared.AccessToken;
        } else {
            FLastAccessToken.clear();
        }
    }
    if (FLastAccessToken.isEmpty()) {
        std::lock_guard renewal(SignInLock);
        // Another worker may have renewed (and rotated the stored token) while this one waited.
        if (!loadAccount())
            throw Exception(QStringLiteral("Account deleted"));
        FCom->SetRefreshToken(FAccount->InPass());
        FCom->FAccessToken.clear();
        // The renewal spends the stored refresh token: the one the service hands back is kept also
        // when the check after the renewal fails, or the next attempt would have none that works.
        const auto keepRotated = [this] {
            if (!FCom->FRefreshToken.isEmpty() && FCom->FRefreshToken != FAccount->InPass()) {
                FAccount->SetInPass(FCom->FRefreshToken);
                FAccount->Store(false);
            }
            FRememberedChange = FAccount->LastChanged();
        };
        try {
            FCom->LoadUserInfo();
        } catch (...) {
            keepRotated();
            throw;
        }
        keepRotated();
        std::lock_guard lock(TokenLock);
        SharedTokens[FidAccount] = TSharedToken{FCom->FAccessToken, Now()};
        FLastAccessToken = FCom->FAccessToken;
    }
    const int timeout = FAccount->Timeout() * 1000;
    FCom->SetTimeouts(timeout, timeout);
    FAttempts = 0;
    FLastSignIn = Now();
    FCom->LoadUserInfo();
}

bool TExchangeThread::signInLoop()
{
    for (;;) {
        if (isInterruptionRequested() || Cancelled())
            return false;
        SetStatus(LangText(8667));
        setError(QString());
        try {
            if (!loadAccount()) {
                // The account was deleted: this worker has nothing left to do.
                requestInterruption();
                return false;
            }
            if (FCom && FAttempts <= 10 && Now() - FLastSignIn < SignInTrust &&
                FAccount->LastChanged() <= FRememberedChange)
                return true;
            signIn();
            return true;
        } catch (const Exception &e) {
            setError(ReadableErrorText(e.message()));
            MailLog(Error());
            ++FAttempts;
            // A token that failed must not be handed to the next worker.
            std::lock_guard lock(TokenLock);
            if (SharedTokens[FidAccount].AccessToken == FLastAccessToken)
                SharedTokens.erase(FidAccount);
        }
        // Wait for the next try, ending early on a stop or a cancel.
        for (int waited = 0; waited < RetryWaitMs && !isInterruptionRequested() && !Cancelled(); waited += 50)
            QThread::msleep(50);
    }
}

void TExchangeThread::RunAction(const TIMAPActionData &Action)
{
    MailLog(QStringLiteral("Execute"));
    if (!signInLoop())
        return;
    switch (Action.Action) {
    case iaSyncFolders:
        SyncFolders(Action);
        break;
    case iaSyncFolder:
        SyncFolder(Action);
        break;
    case iaChangeFlags:
        ChangeFlags(Action);
        break;
    case iaMove:
        MoveMessages(Action, QString());
        break;
    case iaSeenAndMove:
        MoveMessages(Action, QStringLiteral("{\"isRead\":true}"));
        break;
    case iaUnseenAndMove:
        MoveMessages(Action, QStringLiteral("{\"isRead\":false}"));
        break;
    case iaAppend:
        AppendMessage(Action);
        break;
    case iaLoadBody:
        MailLog(QStringLiteral("LoadMessageBody ") + Action.Arg1);
        LoadMessageBody(Action, QString());
        break;
    case iaLoadMessageSync:
        MailLog(QStringLiteral("LoadMessageSync ") + Action.Arg1);
        if (!Action.Arg2.isEmpty())
            LoadMessageBody(Action, Action.Arg2);
        break;
    case iaRenameFolder:
        RenameFolder(Action);
        break;
    default:
        // Codes not handled by this worker end without doing anything.
        break;
    }
}

QString TExchangeThread::RemoteFolderId(qint64 FolderId)
{
    return remoteId(QStringLiteral("idDatabase=0"), FolderId);
}

QString TExchangeThread::RemoteMessageId(qint64 MessageId)
{
    return remoteId(QStringLiteral("idDatabase<>0"), MessageId);
}

QString TExchangeThread::remoteId(const QString &Condition, qint64 LocalId)
{
    const QString column = FDBConn->ReadFieldAsString(
        QStringLiteral("select IDStr from SyncInfoView where SyncType=%1 and idDevice=%2 and %3 and "
                       "idLocalRecord=:P0")
            .arg(int(stExchange))
            .arg(FidAccount)
            .arg(Condition),
        LocalId);
    QString id, second;
    SplitSyncIDs(column, id, second);
    return id;
}

void TExchangeThread::ChangeFlags(const TIMAPActionData &Action)
{
    FAccount->LoadFolders();
    TMailFolder *folder = FAccount->FindFolder(qint64(Action.FolderId));
    if (!folder)
        return;
    setCaption(folder->Path() + folder->Name());
    MailLog(QStringLiteral("ChangeFlags ") + Action.Arg1 + QStringLiteral(" ") + Action.Arg2);
    SetStatus(QStringLiteral("Change flags..."));
    const bool set = Action.Arg3 == QLatin1String("1");
    for (const QString &text : Action.Arg1.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        const QString remote = RemoteMessageId(id);
        if (remote.isEmpty())
            continue;
        if (Action.Arg2 == QLatin1String("\\Deleted")) {
            // Clearing the flag (an undelete) must not remove the server copy.
            if (set)
                FCom->DeleteMessageById(remote, false);
        } else if (Action.Arg2 == QLatin1String("\\Seen")) {
            FCom->PatchMessage(remote, set ? QStringLiteral("{\"isRead\":true}") : QStringLiteral("{\"isRead\":false}"));
        } else if (Action.Arg2 == QLatin1String("\\Flagged")) {
            FCom->PatchMessage(remote, set ? QStringLiteral("{\"flag\":{\"flagStatus\":\"flagged\"}}")
                                           : QStringLiteral("{\"flag\":{\"flagStatus\":\"notFlagged\"}}"));
        }
    }
    MailLog(QStringLiteral("ChangeFlags end"));
}

QString GraphFolderSyncKey(TMailFolder &Folder)
{
    const int high = Folder.HighFolderType();
    const int type = Folder.FolderType();
    return QString::number(high < 0 ? 9 : high) + QString::number(type < 0 ? 9 : type) + Folder.Path() +
           Folder.Name();
}

bool TExchangeThread::CreateServerFolder(TSyncInfoList &SyncInfo, TMailFolder *Folder, bool &Changed)
{
    if (Folder->SyncType() <= 0 || Folder->SyncType() == 3)
        return false;
    QString parentId;
    if (Folder->idParent() != 0) {
        TMailFolder *parent = FAccount->FindFolder(Folder->idParent());
        if (parent) {
            if (!SyncInfo.FindID(parent->idItem(), parentId) &&
                !CreateServerFolder(SyncInfo, parent, Changed))
                return false;
            SyncInfo.FindID(parent->idItem(), parentId);
        }
    }
    MailLog(QStringLiteral("CreateFolder ") + Folder->Name() + QStringLiteral("  ParentID ") + parentId);
    TOCMailFolder *created = FCom->CreateMailFolder(Folder->Name(), parentId);
    if (!created)
        return false;
    const int index = SyncInfo.Add(TextHashID(created->Id), Folder->idItem(), created->Id, QString());
    SyncInfo.Get(index)->Store(0);
    Changed = true;
    return true;
}

void TExchangeThread::SyncFolders(const TIMAPActionData &Action)
{
    MailLog(QStringLiteral("SyncFolders begin"));
    SetStatus(LangText(8670));
    FCom->LoadFolderTree(QString(), true, true);
    const int serverCount = FCom->MailFolderCount();
    MailLog(QStringLiteral("MailFoldersCount ") + QString::number(serverCount));
    if (Cancelled() || serverCount == 0)
        return;

    bool changed = false;
    TSyncInfoList rows(FDBConn.get(), stExchange);
    rows.Load(FidAccount, 0);
    MailLog(QStringLiteral("FSyncInfo.Count ") + QString::number(rows.Count()));
    FAccount->LoadFolders();
    TMailFolderList &folders = FAccount->Folders();
    const bool noLocalFolders = folders.Count() == 0;
    FItemsDone = 0;
    FItemsTotal = serverCount + rows.Count() + folders.Count();

    // Deletions on either side.
    for (int i = rows.Count() - 1; i >= 0; --i) {
        TSyncInfo *row = rows.Get(i);
        TOCMailFolder *remote = FCom->FindMailFolder(row->IDStr());
        TMailFolder *local = FAccount->FindFolder(row->idLocalRecord());
        if (remote && !local) {
            MailLog(QStringLiteral("ServerDeleteFolder ") + remote->DisplayName);
            try {
                FCom->DeleteMailFolder(remote, false);
                rows.Delete(i, false);
            } catch (const Exception &) {
                // Tried again next run; the row stays.
            }
        } else if (!remote) {
            MailLog(QStringLiteral("DeleteFolder ") + QString::number(row->idLocalRecord()) + QStringLiteral("  ") +
                    row->IDStr());
            if (local && local->FolderType() >= 0) {
                MailLog(QStringLiteral("DeleteError FolderType ") + QString::number(local->FolderType()));
            } else {
                if (local) {
                    folders.DeleteFolder(local->idItem());
                    changed = true;
                }
                rows.Delete(i, false);
            }
        }
        ++FItemsDone;
        if (Cancelled())
            return;
    }

    // Server folders: new ones made or found locally, names and tree position from the server.
    for (int i = 0; i < serverCount; ++i) {
        TOCMailFolder *remote = FCom->GetMailFolder(i);
        const int index = rows.IndexOfSyncInfo(remote->Id);
        qint64 localParent = 0;
        const QString remoteParent = remote->ParentFolderId();
        if (!remoteParent.isEmpty() && !rows.FindID(TextHashID(remoteParent), localParent, false))
            localParent = 0;
        TMailFolder *local = nullptr;
        if (index < 0) {
            local = FAccount->FindFolder(remote->DisplayName, localParent, true,
                                         wellKnownAttribute(remote->WellKnownIndex), true, &rows);
            local->SetSystemFolder(local->FolderType() < 0 && remote->WellKnownIndex > 0);
            if (local->SystemFolder())
                local->SetSyncType(-1);
        } else {
            local = FAccount->FindFolder(rows.Get(index)->idLocalRecord());
            if (!local)
                continue;
        }
        local->SetidParent(localParent);
        local->SetName(remote->DisplayName);
        if (local->Modified() && !noLocalFolders) {
            MailLog(QStringLiteral("Folder.Modified ") + local->Name());
            if (local->FolderType() >= 0)
                FAccount->Store(false);
            folders.Store(false);
            changed = true;
        }
        if (index < 0) {
            MailLog(QStringLiteral("FSyncInfo.Add ") + remote->Id + QStringLiteral("  ") + remote->DisplayName +
                    QStringLiteral(" ") + QString::number(local->idItem()));
            const int added = rows.Add(TextHashID(remote->Id), local->idItem(), remote->Id, QString());
            rows.Get(added)->Store(0);
            if (isSyncedMode(local->SyncType()))
                changed = true;
        }
        ++FItemsDone;
    }

    if (noLocalFolders) {
        FAccount->CreateDefaultFolders();
        FAccount->SortFolders();
        FDBConn->StartTransaction(1);
        try {
            folders.Store(true);
            FAccount->Store(true);
        } catch (...) {
            FDBConn->RollbackTransaction(1);
            throw;
        }
        FDBConn->CommitTransaction(1);
        changed = true;
    }

    // Local folders the server does not have yet, parents first.
    std::vector<TMailFolder *> ordered;
    for (int i = 0; i < folders.Count(); ++i)
        ordered.push_back(folders.Get(i));
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](TMailFolder *a, TMailFolder *b) { return a->Level() < b->Level(); });
    for (TMailFolder *folder : ordered) {
        if (isSyncedMode(folder->SyncType()) && rows.IndexOfSyncInfo(folder->idItem(), true) < 0) {
            bool created = false;
            try {
                created = CreateServerFolder(rows, folder, changed);
            } catch (const Exception &e) {
                MailLog(e.message());
            }
            if (!created && FAccount->GetSpecialFolders(mftInbox) != 0 &&
                folder->idItem() != FAccount->GetSpecialFolders(mftInbox)) {
                // The server refused it where it is: under the Inbox it may be accepted.
                folder->SetidParent(FAccount->GetSpecialFolders(mftInbox));
                try {
                    if (CreateServerFolder(rows, folder, changed))
                        folder->Store(false);
                } catch (const Exception &e) {
                    MailLog(e.message());
                }
            }
        }
        ++FItemsDone;
        if (Cancelled())
            return;
    }

    std::vector<std::pair<QString, qint32>> toSync;
    if (Action.FolderId >= 0)
        for (int i = 0; i < folders.Count(); ++i) {
            TMailFolder *folder = folders.Get(i);
            if (isSyncedMode(folder->SyncType()))
                toSync.emplace_back(GraphFolderSyncKey(*folder), qint32(folder->idItem()));
        }
    std::sort(toSync.begin(), toSync.end());
    // Before any folder sync is queued, so that the first import raises no new-mail notices.
    Manager().SetFirstSync(noLocalFolders);
    for (const auto &entry : toSync)
        Manager().AddAction(iaSyncFolder, entry.second);

    FItemsDone = FItemsTotal.load();
    MailLog(QStringLiteral("SyncFolders end"));
    if (changed)
        TMailEvents::Instance().PostListReload(FidAccount);
}

void RegisterGraphWorker()
{
    GraphWorkerFactory = [](TIMAPThreadManager &Manager, const TDB &DB, int) {
        return std::make_unique<TExchangeThread>(Manager, DB, Manager.idAccount());
    };
}
