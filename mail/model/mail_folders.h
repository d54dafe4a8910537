#pragma once

// Mail folders: stored items of kind 8, each belonging to one account, forming a tree per account.
// Which folder is the account's Inbox, Outbox and so on is recorded in the account, not in the
// folder; a folder asks its account for its type. The list of an account's folders is owned by the
// account (TMailAccount::Folders).
//
// Several flags share a stored column ("packed"): InToday holds InToday, NOT ShowUnread and
// Favorite in bits 0 to 2; NoInferiors holds NoInferiors and SystemFolder in bits 0 and 1;
// DeleteDays is negative when old mail goes to the Archive (AutoArchive), so 0 always reads back
// with AutoArchive on.
//
// Setters follow the mail model's change rule. A folder list belongs to the thread of its
// connection.

#include "items/core/item.h"
#include "items/core/item_list.h"

class TMailAccount;
class TMailFolderList;

enum TMailFolderType {
    mftInbox,
    mftOutbox,
    mftSentItems,
    mftDeletedItems,
    mftDrafts,
    mftTemplates,
    mftSpam,
    mftArchive
};
inline constexpr int MailFolderTypeCount = 8;
// Folder-type results outside the enumeration.
inline constexpr int OrdinaryFolderType = -1;
inline constexpr int GmailFolderType = -2;

// The localized name of a special folder (part Type of text 6000).
QString SpecialFolderName(int Type);
// A folder name as the folder tree shows it: "INBOX" as "Inbox", every other name as it is.
QString ShownFolderName(const QString &Name);

class TMailFolder : public TQRVLItem
{
public:
    // Expanded, ShowUnread and AutoArchive on, sync mode 4.
    explicit TMailFolder(TMailFolderList *List);

    TMailFolderList *FolderList() const;
    TMailAccount *Account() const;

    // A special folder shows its localized name, any other its stored Subject.
    QString Name();
    // Nothing when Value is the shown name or already the Subject.
    void SetName(const QString &Value);

    // 0..7 the first special slot of the account that holds this folder; -2 a Gmail container;
    // else -1.
    int FolderType();
    // The type of the folder or of its nearest special ancestor; else the topmost folder's type.
    int HighFolderType();
    // "[Gmail]", "[Google Mail]", and "INBOX" directly below one of them (exact spelling).
    bool IsGmailFolder();
    // The parent, except below a Gmail container: the account's Inbox below its "INBOX", else none.
    TMailFolder *ParentFolder();
    int Level() override;
    // "\" for a top folder; the parent's path and shown name and "\"; empty when the parent is
    // not in the list.
    QString Path() override;
    // The folder as the folder tree shows it, after the shown names of its ancestors, each
    // followed by "/" ("Work/Projects"); the Gmail containers the tree leaves out are left out.
    QString ShownPath();
    QString FullText() override { return Subject(); }

    int UnreadCount() const { return FUnreadCount; }
    void SetUnreadCount(int Value) { FUnreadCount = Value; }
    int TotalCount() const { return FTotalCount; }
    void SetTotalCount(int Value) { FTotalCount = Value; }
    qint64 QuotaUsage = 0;
    qint64 QuotaLimit = 0;

    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    // -1 not synchronised, 0..4 a sync mode (names: lines of text 6453).
    int SyncType() const { return FSyncType; }
    // Turning a folder on turns its unsynchronised ancestors on with mode 0; turning it off turns
    // its subtree off.
    void SetSyncType(int Value);
    bool InToday() const { return FInToday; }
    void SetInToday(bool Value);
    bool NoInferios() const { return FNoInferiors; }
    void SetNoInferiors(bool Value);
    // The account's spam retention for its Spam folder, else the folder's own.
    int DeleteDays();
    void SetDeleteDays(int Value);
    int OwnDeleteDays() const { return FDeleteDays; }
    bool ShowUnread() const { return FShowUnread; }
    // The whole subtree follows.
    void SetShowUnread(bool Value);
    bool AutoArchive() const { return FAutoArchive; }
    void SetAutoArchive(bool Value);
    bool Favorite() const { return FFavorite; }
    void SetFavorite(bool Value);
    bool SystemFolder() const { return FSystemFolder; }
    void SetSystemFolder(bool Value);
    bool HasFavSubFolder();

    // Columns idFolder,idParent,LastChanged,Name,FolderIndex,Expanded,SyncType,InToday,
    // NoInferiors,DeleteDays.
    void LoadFromSQL(TIBSQL &Query) override;
    // Update by id, else insert; nothing unless Modified or UserDataModified. Write transaction 1
    // of its own unless InTransaction.
    void Store(bool InTransaction) override;

    // The folders whose parent is this one, in list order.
    std::vector<TMailFolder *> Children();
    // Field writes for the folder's own bookkeeping (no change stamp).
    void LoadStoredParent(qint64 idParent) { FidParent = idParent; }
    void LoadStoredSubject(const QString &Value) { FSubject = Value; }

private:
    template <class T> void change(T &Field, const T &Value);
    TMailFolder *parentFolder();

    int FUnreadCount = 0;
    int FTotalCount = 0;
    bool FExpanded = true;
    int FSyncType = 4;
    bool FInToday = false;
    bool FNoInferiors = false;
    int FDeleteDays = 0;
    bool FShowUnread = true;
    bool FAutoArchive = true;
    bool FFavorite = false;
    bool FSystemFolder = false;
};

class TMailFolderList : public TQRVLItemList
{
public:
    TMailFolderList(TDB *DB, TMailAccount *Account);

    TMailAccount *Account() const { return FAccount; }
    TMailFolder *Get(int Index) const { return static_cast<TMailFolder *>(TQRVLItemList::Get(Index)); }
    TMailFolder *FindFolder(qint64 idFolder) { return static_cast<TMailFolder *>(FindItem(idFolder)); }
    // A new folder whose Index is the current count, appended.
    TMailFolder *AddNew();

    using TQRVLItemList::Load;
    // Clears, then the account's folders.
    void Load(qint32 idAccount);
    // Every folder, in one write transaction 1 unless InTransaction.
    void Store(bool InTransaction);
    // A folder inside Deleted Items (or of an account without one) is deleted for good and leaves
    // the list at once with its subtree; any other moves into Deleted Items. A Templates or Archive
    // folder also gives up its slot in the account and takes its localized name. Nothing for an id
    // that is not in the list.
    void DeleteFolder(qint64 idFolder);

    // The load list of MailFolderView.
    static const QString &LoadFieldList();
    // Adds one folder from the current row of a query over the load list.
    TMailFolder *AddFromSQL(TIBSQL &Query);

protected:
    void LoadFromSQL(TIBSQL &Query) override;

private:
    TMailAccount *FAccount;
};
