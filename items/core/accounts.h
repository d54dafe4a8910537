#pragma once

// Item accounts: the top level of the module trees. Every note tree, to-do list, calendar, contact
// and contact group belongs to one account; account 1 is the local account every database has,
// further ones come with sync connections. The Accounts table is shared by all users; whether an
// account node is collapsed and where it stands are per user (AccountUserDataView, IndexView rows
// with idParent 0).
//
// A list and its accounts belong to the thread of its connection.

#include "items/core/item_types.h"

#include <QString>

#include <memory>
#include <vector>

class TAccountList;
class TDB;

inline constexpr qint32 LocalAccountID = 1;

class TAccount
{
public:
    explicit TAccount(TAccountList *List) : FList(List) {}

    TAccountList *List() const { return FList; }
    qint32 idAccount() const { return FidAccount; }
    void SetidAccount(qint32 Value) { FidAccount = Value; }
    TDateTime LastChanged() const { return FLastChanged; }
    // Account 1 answers the module's default name whatever is stored for it.
    QString Name() const;
    void SetName(const QString &Value);
    const QString &StoredName() const { return FName; }
    qint32 Index() const { return FIndex; }
    void SetIndex(qint32 Value);
    bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool Value);

    bool Modified() const { return FModified; }
    bool UserDataModified() const { return FUserDataModified; }
    bool IndexModified() const { return FIndexModified; }

    // The account row and the per-user row (not the order), update else insert.
    void Store(bool InTransaction);

private:
    friend class TAccountList;
    void StoreIndexRow(TDB &DB);

    TAccountList *FList;
    qint32 FidAccount = 0;
    bool FModified = false;
    bool FUserDataModified = false;
    bool FIndexModified = false;
    TDateTime FLastChanged = 0;
    QString FName;
    qint32 FIndex = 0;
    bool FCollapsed = false;
};

class TAccountList
{
public:
    // ItemType only selects account 1's default name.
    TAccountList(TDB *DB, TItemType ItemType) : FDB(DB), FItemType(ItemType) {}

    TDB *DB() const { return FDB; }
    TItemType ItemType() const { return FItemType; }
    int Count() const { return int(FItems.size()); }
    TAccount *Get(int Index) const { return FItems.at(size_t(Index)).get(); }

    // Id 0 and nothing set; the caller gives id and name. Not stored.
    TAccount *AddNew();
    TAccount *FindAccount(qint32 ID) const;
    // Searched from the last account to the first; -1 when none.
    int IndexOfAccount(qint32 ID) const;

    // The accounts in the user's order; those without an order row first, by LastChanged.
    void Load();
    void Store(bool InTransaction);
    // Writes the order rows of the accounts whose Index changed, in write transaction 1 of its own.
    void StoreIndex();

private:
    TDB *FDB;
    TItemType FItemType;
    std::vector<std::unique_ptr<TAccount>> FItems;
};
