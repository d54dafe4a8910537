// The folder side of TMailAccount: recognising server folders as special folders, finding or
// adding folders by name and by server path, the default and the extra special folders, and the
// folder order.

#include "mail/model/mail_account.h"

#include "items/core/sync_info.h"
#include "mail/model/mail_account_list.h"

#include <algorithm>
#include <numeric>

namespace {

struct TSpecialFolderWords
{
    const char *Attribute;  // the special-use word of the server's attributes; null: none
    // Entries must be in lower case: IsSpecialFolderName lowers the server's name and then looks
    // for an exact entry.
    const char *KnownNames; // comma list of names servers and other programs use
};

// Indexed by TMailFolderType.
const TSpecialFolderWords SpecialFolderWords[MailFolderTypeCount] = {
    {"inbox", "inbox,posteingang,входящие,posta in arrivo,recibidos,boîte de réception"},
    {"outbox", "outbox,postausgang,ausgang,исходяшие,posta in uscita,salida,boîte d'envoi"},
    {"sent", "sent items,sent,sent mail,gesendete objekte,gesendet,отправленные,posta inviata,enviados,"
             "messages envoyés"},
    {"trash",
     "deleted items,trash,gelöschte objekte,papierkorb,корзина,удаленные,cestino,papelera,corbeille"},
    {"drafts", "drafts,entwürfe,черновики,borradores,brouillons"},
    {nullptr, ""},
    {"junk", "spam,junk,junk mail,junk email,спам,correo no deseado"},
    {"archive", "archive,archiv,архив,archivo,archivio"},
};

// Folders of Microsoft mailboxes that hold no mail.
const char *const ServerSystemFolderNames[] = {"Calendar", "Contacts",    "Journal",          "Notes",
                                               "Tasks",    "Sync Issues", "RSS Subscriptions"};

// The table is split once, on the first call, and the lists live until the program ends, so the
// returned reference stays valid. Blank parts are dropped so that an empty folder name cannot
// match. Type is not range-checked.
const QStringList &knownNames(int Type)
{
    static const auto lists = [] {
        std::array<QStringList, MailFolderTypeCount> result;
        for (int t = 0; t < MailFolderTypeCount; ++t)
            for (const QString &name : QString::fromUtf8(SpecialFolderWords[t].KnownNames).split(u','))
                if (!name.trimmed().isEmpty())
                    result[size_t(t)] << name.trimmed();
        return result;
    }();
    return lists[size_t(Type)];
}

bool isMicrosoftService(TMailOAuthService Service)
{
    return Service == mosOutlook || Service == mosOffice365;
}

bool sameNameIgnoringCase(const QString &A, const QString &B)
{
    return QString::localeAwareCompare(A.toLower(), B.toLower()) == 0;
}

} // namespace

bool IsSpecialFolderAttribute(const QString &Attributes, int Type)
{
    const char *word = SpecialFolderWords[Type].Attribute;
    // A substring test, so the word is found among other attributes and with its leading
    // backslash. Types without a word are recognised by name alone.
    return word && Attributes.toLower().contains(QLatin1String(word));
}

bool IsSpecialFolderName(const QString &Name, int Type)
{
    const QString lower = Name.toLower();
    const QString localized = SpecialFolderName(Type).toLower();
    // The whole name has to match: "Sent Items" becomes "sent items" and is found, "Sent Items 2"
    // is not.
    return (!localized.isEmpty() && lower == localized) || knownNames(Type).contains(lower);
}

TMailFolder *TMailAccount::FindFolder(const QString &FullName, QChar Separator, bool AllowAdd,
                                      const QString &FolderAttributes, TSyncInfoList *SyncInfo)
{
    // Works from the end of the path. With "A/B/C" and "/", the last name is C, and the call for
    // "A/B" finds its parent, which in turn asks for "A" at the root. A null separator gives -1,
    // which makes the whole text one name.
    const qsizetype split = Separator.isNull() ? -1 : FullName.lastIndexOf(Separator);
    const QString lastName = FullName.mid(split + 1);
    if (lastName.isEmpty())
        return nullptr;
    qint64 parentID = 0;
    // Not >= 0: in "/A" the separator stands at 0 with nothing before it, so A is sought at the
    // root.
    if (split > 0) {
        // The attributes and SyncInfo describe only the last level, so the parents are found
        // without them.
        TMailFolder *parent = FindFolder(FullName.left(split), Separator, AllowAdd, QString(), nullptr);
        if (!parent)
            return nullptr;
        parentID = parent->idItem();
    }
    return FindFolder(lastName, parentID, AllowAdd, FolderAttributes, true, SyncInfo);
}

TMailFolder *TMailAccount::FindFolder(const QString &FolderName, qint64 ParentID, bool AllowAdd,
                                      const QString &FolderAttributes, bool SearchInSystemFolders,
                                      TSyncInfoList *SyncInfo)
{
    // The first fitting folder under the parent wins, so list order decides between several
    // candidates.
    for (int i = 0; i < FFolders->Count(); ++i) {
        TMailFolder *folder = FFolders->Get(i);
        if (folder->idParent() != ParentID)
            continue;
        const int type = folder->FolderType();
        // Lets a special folder be found under a different name, for example a local Inbox that
        // the server calls "Posteingang".
        const bool special = type >= 0 && (IsSpecialFolderAttribute(FolderAttributes, type) ||
                                           (SearchInSystemFolders && IsSpecialFolderName(FolderName, type)));
        if (!special && !sameNameIgnoringCase(folder->Name(), FolderName))
            continue;
        // A folder already present in SyncInfo is passed over, so two server folders that both fit
        // one special folder, such as "Sent" and "Sent Mail", need not end up as the same local
        // one.
        if (SyncInfo && SyncInfo->IndexOfSyncInfo(folder->idItem(), true) >= 0)
            continue;
        // A special folder found by its attribute or a known name takes over the server's name.
        if (type >= 0 && !sameNameIgnoringCase(folder->Name(), FolderName))
            folder->SetName(FolderName);
        return folder;
    }
    if (!AllowAdd)
        return nullptr;

    // The parent and name are set before the checks below, which search the list by subject and
    // test the new folder's ancestors.
    TMailFolder *folder = FFolders->AddNew();
    folder->SetNoInferiors(FolderAttributes.toLower().contains(QLatin1String("noinferiors")));
    folder->LoadStoredParent(ParentID);
    folder->SetName(FolderName);
    const TMailOAuthService service = OAuthService();
    if (SearchInSystemFolders)
        for (int t = 0; t < MailFolderTypeCount; ++t) {
            // Only an empty slot is filled, so a second folder with a fitting name stays ordinary.
            if (GetSpecialFolders(t) != 0 ||
                !(IsSpecialFolderAttribute(FolderAttributes, t) || IsSpecialFolderName(FolderName, t)))
                continue;
            SetSpecialFolders(t, qint32(folder->idItem()));
            folder->SetInToday(t == mftInbox);
            if (t == mftOutbox && isMicrosoftService(service))
                folder->SetSyncType(3);
            else if (t == mftOutbox || t == mftDeletedItems || t == mftSpam)
                folder->SetSyncType(1);
            folder->SetAutoArchive(t != mftSpam);
            // One folder fills at most one slot, the first that fits in type order.
            break;
        }
    if (isMicrosoftService(service))
        for (const char *name : ServerSystemFolderNames) {
            TQRVLItem *system = FFolders->FindItemBySubject(QString::fromLatin1(name));
            // The new folder is itself one of the named folders and is flagged as such; a folder
            // anywhere below one gets only the sync type -1.
            if (system == folder) {
                folder->SetSystemFolder(true);
                folder->SetSyncType(-1);
            } else if (system && folder->HasParent(system->idItem()))
                folder->SetSyncType(-1);
        }
    return folder;
}

void TMailAccount::CreateDefaultFolders()
{
    // The global account itself is excluded, as it would copy its empty slots from itself.
    const bool global = FUseGlobalFolders && FidAccount != GlobalFoldersAccountID && FList;
    for (int t = mftInbox; t <= mftDrafts; ++t) {
        if (GetSpecialFolders(t) != 0)
            continue;
        if (global) {
            // Only the id is shared; no folder is added to this account's own list.
            SetSpecialFolders(t, FList->GlobalFolders()->GetSpecialFolders(t));
            continue;
        }
        TMailFolder *folder = FFolders->AddNew();
        SetSpecialFolders(t, qint32(folder->idItem()));
        if (t == mftInbox)
            folder->SetInToday(true);
    }
}

TMailAccount *TMailAccount::specialFolderTarget()
{
    if (FUseGlobalFolders && FidAccount != GlobalFoldersAccountID && FList)
        return FList->GlobalFolders();
    return this;
}

void TMailAccount::copyGlobalSlot(TMailAccount &Target, int Type)
{
    // The slot was already set and stored on this very account.
    if (&Target == this)
        return;
    SetSpecialFolders(Type, Target.GetSpecialFolders(Type));
    // Writes nothing when the slot already held the same id and no other change is pending.
    Store(false);
}

void TMailAccount::CreateTemplatesFolder()
{
    TMailAccount &target = *specialFolderTarget();
    if (target.GetSpecialFolders(mftTemplates) == 0) {
        TMailFolderList &folders = target.Folders();
        // An empty list is taken as not loaded yet. Without the load, Drafts would not be found
        // and the stored folders would keep their old positions.
        if (folders.Count() == 0)
            target.LoadFolders();
        TMailFolder *drafts = target.FindFolder(target.GetSpecialFolders(mftDrafts));
        // Makes room right after Drafts: with Drafts at 4, folders at 5 and 6 move to 6 and 7 and
        // the new one takes 5. Without Drafts d is -1, so all move up by one and the new folder
        // comes first.
        const int d = drafts ? drafts->Index() : -1;
        for (int i = 0; i < folders.Count(); ++i)
            if (folders.Get(i)->Index() > d)
                folders.Get(i)->SetIndex(folders.Get(i)->Index() + 1);
        TMailFolder *templates = folders.AddNew();
        target.SetSpecialFolders(mftTemplates, qint32(templates->idItem()));
        templates->SetSyncType(3);
        templates->SetIndex(d + 1);
        // The folders go first, so the account row is not written with the id of a folder that has
        // yet to be stored.
        target.StoreFolders(false);
        target.Store(false);
    }
    copyGlobalSlot(target, mftTemplates);
}

void TMailAccount::addSpecialFolder(TMailAccount &Target, int Type, int SyncType)
{
    if (Target.GetSpecialFolders(Type) != 0)
        return;
    if (Target.Folders().Count() == 0)
        Target.LoadFolders();
    // The null separator keeps the localized name whole and the search at the root. A folder
    // already there under a fitting name is reused instead of doubled.
    TMailFolder *folder = Target.FindFolder(SpecialFolderName(Type), QChar(), true, QString(), nullptr);
    // Null only when the localized name is empty, since adding is allowed.
    if (!folder)
        return;
    // FindFolder fills the slot only for a folder it adds, so a reused one is entered here. The
    // sync type below also replaces the one FindFolder chose: for spam 2 instead of 1.
    Target.SetSpecialFolders(Type, qint32(folder->idItem()));
    folder->SetSyncType(SyncType);
    folder->SetAutoArchive(Type != mftSpam);
    folder->Store(false);
    Target.Store(false);
}

void TMailAccount::CreateSpamFolder()
{
    TMailAccount &target = *specialFolderTarget();
    // The target's slot has to be filled before copyGlobalSlot reads it.
    addSpecialFolder(target, mftSpam, 2);
    copyGlobalSlot(target, mftSpam);
}

void TMailAccount::CreateArchiveFolder()
{
    TMailAccount &target = *specialFolderTarget();
    addSpecialFolder(target, mftArchive, 3);
    copyGlobalSlot(target, mftArchive);
}

int CompareMailFolders(TMailFolder *A, TMailFolder *B)
{
    // Shallower folders come first, so a parent always precedes its children.
    const int levels = A->Level() - B->Level();
    if (levels != 0)
        return levels;
    const int a = A->FolderType();
    const int b = B->FolderType();
    if (a == OrdinaryFolderType && b == OrdinaryFolderType)
        return QString::localeAwareCompare(A->Name().toLower(), B->Name().toLower());
    if (a == OrdinaryFolderType)
        return 1;
    if (b == OrdinaryFolderType)
        return -1;
    // Both are special here, so the smaller type number comes first.
    return a - b;
}

void TMailAccount::SortFolders()
{
    std::vector<int> order(size_t(FFolders->Count()));
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions rather than folders, because the comparison reads the list, which must not
    // change until Reorder. The sort is stable, so folders that compare equal keep their present
    // order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return CompareMailFolders(FFolders->Get(a), FFolders->Get(b)) < 0;
    });
    FFolders->Reorder(order);
    // Numbered only after Reorder, so that the stored index equals the new position.
    for (int i = 0; i < FFolders->Count(); ++i)
        FFolders->Get(i)->SetIndex(i);
    StoreFolders(false);
}
