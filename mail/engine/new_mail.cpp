#include "mail/engine/new_mail.h"

#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QCoreApplication>
#include <QHash>
#include <QFileInfo>
#include <QThread>

#include <functional>

namespace {

// The main window's redraw: at once on the user-interface thread (the caller holds no lock any
// more), queued from any other.
void updateNewMail()
{
    PostToUiThread([] {
        if (MailServices::UpdateNewMail)
            MailServices::UpdateNewMail();
    });
}

std::vector<qint64> idsOf(const QString &Ids)
{
    std::vector<qint64> ids;
    for (const QString &part : Ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

void PostToUiThread(std::function<void()> Call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(Call), Qt::QueuedConnection);
}

void AnnounceCommittedMessages(TDB &DB, std::vector<TPendingNotice> &Pending)
{
    if (Pending.empty())
        return;
    const std::vector<TPendingNotice> committed = std::move(Pending);
    Pending.clear();
    std::vector<qint64> ids;
    ids.reserve(committed.size());
    for (const auto &notice : committed)
        ids.push_back(notice.first);
    TMessageList stored(&DB);
    stored.LoadSet(ids);
    // In the order they were stored.
    for (const auto &[id, doNotNotify] : committed) {
        auto *message = static_cast<TMessage *>(stored.FindItem(id));
        if (!message)
            continue;
        message->SetDoNotNotify(doNotNotify);
        NewMail().AddMessage(*message);
    }
}

TNewMail &NewMail()
{
    static TNewMail list;
    return list;
}

bool TNewMail::folderFacts(TMessage &Message, TFolderFacts &Facts)
{
    const qint32 idFolder = Message.idFolder();
    if (auto it = FFolders.find(idFolder); it != FFolders.end()) {
        Facts = it->second;
        return true;
    }
    TMessageList *list = Message.MessageList();
    if (!list || !list->DB())
        return false;
    TMailAccountList accounts(list->DB());
    accounts.LoadAll();
    accounts.LoadFolders();
    FFolders.clear();
    for (int a = 0; a < accounts.Count(); ++a) {
        TMailAccount *account = accounts.Get(a);
        for (int f = 0; f < account->Folders().Count(); ++f) {
            TMailFolder *folder = account->Folders().Get(f);
            FFolders[qint32(folder->idItem())] = {account->idAccount(), folder->FolderType(),
                                                  folder->HighFolderType(), folder->ShowUnread(),
                                                  folder->InToday()};
        }
    }
    auto it = FFolders.find(idFolder);
    if (it == FFolders.end())
        return false;
    Facts = it->second;
    return true;
}

void TNewMail::AddMessage(TMessage &Message)
{
    TMailEvents &events = TMailEvents::Instance();
    events.PostFolderChanged(0, Message.idFolder());
    if (!Message.Unread())
        return;
    int before = 0;
    {
        QMutexLocker lock(&FLock);
        TFolderFacts facts;
        if (!folderFacts(Message, facts) || !facts.ShowUnread)
            return;
        events.PostUnreadChanged();
        if (facts.InToday)
            events.PostTodayNewMail(Message.idFolder());
        if (facts.HighFolderType == mftDeletedItems || facts.HighFolderType == mftSpam ||
            Message.DoNotNotify())
            return;
        before = int(FItems.size());
        FItems.push_back({facts.idAccount, Message.idFolder(), facts.FolderType, facts.HighFolderType,
                          Message.idItem(), false});
    }
    // Every new entry redraws the notices (the desktop keeps a notice per message).
    updateNewMail();
    const QString sound = Settings::Mail.SoundFile;
    if (before == 0 && Settings::Mail.PlaySound && !MailServices::SystemNotificationsOn && !sound.isEmpty() &&
        QFileInfo::exists(sound))
        PostToUiThread([sound] {
            if (MailServices::PlaySomeSound)
                MailServices::PlaySomeSound(sound);
        });
}

int TNewMail::Count() const
{
    QMutexLocker lock(&FLock);
    return int(FItems.size());
}

TNewMailData TNewMail::GetItem(int Index) const
{
    QMutexLocker lock(&FLock);
    return FItems.at(size_t(Index));
}

int TNewMail::UnacknowledgedCount() const
{
    QMutexLocker lock(&FLock);
    int count = 0;
    for (const TNewMailData &item : FItems)
        count += item.Acknowledged ? 0 : 1;
    return count;
}

bool TNewMail::HasFolder(qint32 idFolder) const
{
    QMutexLocker lock(&FLock);
    for (const TNewMailData &item : FItems)
        if (item.idFolder == idFolder)
            return true;
    return false;
}

bool TNewMail::HasMessage(qint64 idMessage) const
{
    QMutexLocker lock(&FLock);
    for (const TNewMailData &item : FItems)
        if (item.idMessage == idMessage)
            return true;
    return false;
}

qint32 TNewMail::FirstNewMailFolder() const
{
    QMutexLocker lock(&FLock);
    if (FItems.empty())
        return 0;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (it->FolderType == mftInbox)
            return it->idFolder;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (it->HighFolderType == mftInbox)
            return it->idFolder;
    return FItems.back().idFolder;
}

bool TNewMail::anyUnacknowledgedLocked() const
{
    for (const TNewMailData &item : FItems)
        if (!item.Acknowledged)
            return true;
    return false;
}

bool TNewMail::acknowledgeAccountLocked(qint32 idAccount)
{
    for (TNewMailData &item : FItems)
        if (item.idAccount == idAccount)
            item.Acknowledged = true;
    return anyUnacknowledgedLocked();
}

void TNewMail::AcknowledgeAccount(qint32 idAccount)
{
    {
        QMutexLocker lock(&FLock);
        if (FItems.empty() || acknowledgeAccountLocked(idAccount))
            return;
    }
    updateNewMail();
}

template <class Act> bool TNewMail::forLastEntries(const QString &Ids, Act &&act)
{
    TMailEvents::Instance().PostUnreadChanged();
    bool any = false;
    QMutexLocker lock(&FLock);
    if (Ids.isEmpty() || FItems.empty())
        return false;
    for (const qint64 id : idsOf(Ids))
        for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
            if (it->idMessage == id) {
                any = act(std::next(it).base()) || any;
                break;
            }
    return any;
}

void TNewMail::AcknowledgeMessages(const QString &Ids)
{
    // The redraw follows when an account's acknowledgement left nothing unacknowledged.
    if (forLastEntries(Ids, [this](auto entry) { return !acknowledgeAccountLocked(entry->idAccount); }))
        updateNewMail();
}

void TNewMail::RemoveMessages(const QString &Ids)
{
    if (forLastEntries(Ids, [this](auto entry) {
            FItems.erase(entry);
            return true;
        }))
        updateNewMail();
}

void TNewMail::RemoveAccountFolder(qint32 idFolder, qint32 idAccount)
{
    {
        QMutexLocker lock(&FLock);
        std::erase_if(FItems, [&](const TNewMailData &item) {
            return item.idFolder == idFolder && item.idAccount == idAccount;
        });
        if (anyUnacknowledgedLocked())
            return;
    }
    updateNewMail();
}

void TNewMail::RemoveFolder(qint32 idFolder)
{
    bool empty = false;
    {
        QMutexLocker lock(&FLock);
        const size_t before = FItems.size();
        std::erase_if(FItems, [&](const TNewMailData &item) { return item.idFolder == idFolder; });
        empty = before != 0 && FItems.empty();
    }
    if (empty)
        updateNewMail();
    TMailEvents::Instance().PostUnreadChanged();
}

void TNewMail::ClearAll()
{
    QMutexLocker lock(&FLock);
    FItems.clear();
    FFolders.clear();
}
