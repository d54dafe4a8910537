#pragma once

// Item containers: notes live in note trees and to-dos in to-do lists. A container is a stored item
// with a name, a colour, an account, a per-user order and a per-user selected item. TTreeInfoList
// holds what both kinds of container share, including how deleting a container sends its contents
// to the trash; TNoteTreeInfoList is the list of note trees. Containers never go to the trash
// themselves.
//
// A container list belongs to the thread of its connection.

#include "items/core/id_lists.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/modules/module_item.h"

#include <QList>
#include <QStringList>

#include <memory>

class TTreeInfoList;

// The stored name of a container filled from a subscription starts with this.
inline constexpr char SubscriptionPrefix[] = "_$subscription$_";

class TTreeInfo : public TModuleItem
{
public:
    TTreeInfo(TTreeInfoList *List, TItemType ItemType);

    qint64 idTree() const { return FidItem; }
    qint32 idAccount() const { return FidAccount; }
    void SetidAccount(qint32 Value);
    const QString &Name() const { return FSubject; }
    void SetName(const QString &Value);
    qint32 Color() const { return FColor; }
    void SetColor(qint32 Value);
    qint64 SelectedItem() const { return FSelectedItem; }
    // Per user.
    void SetSelectedItem(qint64 Value);
    bool IsSubscription() const { return FSubs; }
    void SetIsSubscription(bool Value) { FSubs = Value; }

    bool NetworkReadOnly() const override;
    bool StatusReadOnly() const override;
    QString FullText() override { return FSubject; }
    void Assign(TQRVLItem &Item, bool FullCopy) override;
    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;

private:
    friend class TTreeInfoList;
    void BindStoreParams(TIBSQL &Query);
    void BindUserDataParams(TIBSQL &Query);

    qint32 FidAccount;
    qint32 FColor = NoColor;
    qint64 FSelectedItem = 0;
    bool FSubs = false;
};

class TTreeInfoList : public TQRVLItemList
{
public:
    TTreeInfoList(TDB *DB, TItemType ItemType);

    TTreeInfo *Items(int Index) const { return static_cast<TTreeInfo *>(Get(Index)); }
    qint32 DefaultidAccount() const { return FDefaultidAccount; }

    // A new container named after the highest numbered container name; not stored.
    TTreeInfo *AddNew();
    // All containers in their order.
    void Load();
    // The containers of a comma list of ids (entries that are not numbers are skipped).
    void Load(const QString &IDs) override;
    // The containers of one account, which new containers then go to.
    void LoadAccount(qint32 idAccount);
    void Store(bool InTransaction);

    // Deleting containers: with the trash, their live contents (and the contents' children) go to
    // the trash first; without it, the database deletes the live contents with the container.
    // Unlisted and read-only containers are skipped.
    using TQRVLItemList::DeleteItem;
    void DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL = nullptr) override;
    void DeleteItem(qint64 idItem, bool ToTrash, bool InTransaction, TSQL *ASQL = nullptr) override;
    void DeleteItems(const QString &IDs, bool ToTrash, bool InTransaction) override;

protected:
    void LoadFromSQL(TIBSQL &Query) override;
    // The list of the contents' kind, for moving them to the trash; null when the kind has none yet.
    virtual std::unique_ptr<TQRVLItemList> CreateContentList() { return nullptr; }
    // The container of one content item.
    virtual qint64 ContainerOf(TQRVLItem *) const { return 0; }

    QString FNewName;
    qint32 FDefaultidAccount = 1;

private:
    // Moves the live contents of the containers to the trash inside write transaction 1.
    void TrashContents(const QList<qint64> &Containers);
};

class TNoteTreeInfoList : public TTreeInfoList
{
public:
    explicit TNoteTreeInfoList(TDB *DB);

protected:
    std::unique_ptr<TQRVLItemList> CreateContentList() override;
    qint64 ContainerOf(TQRVLItem *Item) const override;
};

// The first writable container of the account (0: any) in List, or a new one named after the
// highest numbered name and stored here (in the caller's write transaction 1 with InTransaction).
qint32 EnsureDefaultContainer(TTreeInfoList &List, qint32 idAccount, bool InTransaction);

// The tree new notes of the account (0: any) go to: the first writable one, or a new one stored
// here (in the caller's write transaction 1 with InTransaction).
qint32 EnsureDefaultNoteTree(TDB *DB, qint32 idAccount, bool InTransaction);
