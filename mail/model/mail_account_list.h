#pragma once

// TMailAccountList: the owning list of mail accounts on one connection. It loads and stores
// accounts and their folders in bulk, provides the built-in accounts (1, the global folders;
// 2, the in-memory all-inboxes account), finds the default account and answers questions across
// accounts. Every user (a window, a worker thread) makes its own list on its own connection.
//
// TMailFolderView: the folder tree's view definition (view 7) with an account list of its own.
//
// The free functions at the end answer from an account list of their own on the given connection.

#include "items/views/view.h"
#include "mail/model/mail_account.h"

#include <memory>
#include <vector>

class TDB;

class TMailAccountList
{
public:
    explicit TMailAccountList(TDB *DB) : FDB(DB) {}
    ~TMailAccountList();
    TMailAccountList(const TMailAccountList &) = delete;
    TMailAccountList &operator=(const TMailAccountList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TMailAccount *Get(int Index) const { return m_items[size_t(Index)].get(); }
    void Clear() { m_items.clear(); }
    // From the last entry down; -1 when absent.
    int IndexOfAccount(qint32 idAccount) const;
    TMailAccount *FindAccount(qint32 idAccount) const;
    // A new account whose Index is the current count, appended.
    TMailAccount *AddNew();

    // Clears, then every account in display order.
    void LoadAll();
    // Appends the account with that id (after clearing the list when ClearList).
    void Load(qint32 idAccount, bool ClearList);
    // Every folder of the listed accounts in one query; rows of other accounts are skipped.
    void LoadFolders();
    // Every account, respectively every folder, in one write transaction 1.
    void Store();
    void StoreFolders();
    // Deletes the row (its own write transaction 1); the database takes its folders, messages,
    // received UIDs, identities and collected-address groups along. Then the entry goes.
    void DeleteAccount(qint32 idAccount);

    // Account 1: the listed one, else the stored one, else a new one with its default folders,
    // stored.
    TMailAccount *GlobalFolders();
    // The account named in the user's parameters, else the first real account, else the last one;
    // null for an empty list.
    TMailAccount *DefAccount();
    // The folder in the first account that has it.
    TMailFolder *FindFolder(qint64 idFolder) const;
    // Sums over the Inbox folders of every account (counters filled by UpdateUnreadCount).
    int AllInboxesTotalCount() const;
    int AllInboxesUnreadCount() const;
    // Account 2 at the top of the list; never stored.
    TMailAccount *AddAllInboxes();
    // The lower-cased addresses of every identity of every account, joined by ",".
    QString GetPartEMails();

private:
    void loadRows(TIBSQL &Query);

    TDB *FDB;
    std::vector<std::unique_ptr<TMailAccount>> m_items;
};

class TMailFolderView : public TView
{
public:
    explicit TMailFolderView(TDB *DB);
    ~TMailFolderView() override;

    TMailAccountList &Accounts() const { return *FAccounts; }
    int FavoritesCount() const;
    // Each account's folders by level, then by position.
    void Sort() override;

    QString GetFieldName(qint32 idField) override;
    // The tree is walked through Accounts: the view has no data list of its own.
    int DataCount() const override { return 0; }
    void *DataItem(int Index) const override;
    void ReorderData(const std::vector<int> &Order) override;

private:
    std::unique_ptr<TMailAccountList> FAccounts;
};

inline constexpr int MailFolderViewID = 7;

// By level, then by Index.
int CompareMailFoldersByIndex(TMailFolder *A, TMailFolder *B);

// The default account's id: the stored choice when that account exists, else the first account
// in display order (the second when the first holds the global folders), which is then stored as
// the choice. 0 without the mail module, a connection or any account.
qint32 ReadDefaultMailAccountId(TDB *DB);
// Whether the default account exists; with CanSend also whether it can send (POP3, or an Outbox).
bool HasMailAccount(TDB *DB, bool CanSend);
// Whether the account exists and none of its identities has a message waiting in the Outbox.
bool IsAccountOutboxEmpty(TDB *DB, qint32 idAccount);
