#pragma once

// TQRVLItemList: the owning list of the stored items of one kind on one connection. It knows how the
// kind is read (view and columns), keeps an id index for lookups, fires the item events that undo
// stacks and windows follow, deletes items to the trash or for good, and writes whole lists as item
// streams. Kind lists derive from it, set their filter, order and store statements and read rows.
//
// A list and its items belong to the thread of its connection.

#include "items/core/item_types.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDB;
class TIBSQL;
class TQRVLItem;
class TQRVLItemList;
class TSQL;

using TQRVLItemEvent = std::function<void(TQRVLItem *Item)>;
using TItemListNotifyEvent = std::function<void(TQRVLItemList *Sender)>;

// Runs Select, whose "%1" stands for a list of parameters, once per batch of IDs (a short batch filled
// up with its last id, which "in" matches once all the same) and hands each row to Row: one prepared
// statement serves every batch of a read of many items' rows.
void ReadRowsByIDBatches(TDB &DB, const QString &Select, const QList<qint64> &IDs,
                         const std::function<void(TIBSQL &Row)> &Row);

class TQRVLItemList
{
public:
    TQRVLItemList(TDB *DB, TItemType ItemType);
    virtual ~TQRVLItemList();
    TQRVLItemList(const TQRVLItemList &) = delete;
    TQRVLItemList &operator=(const TQRVLItemList &) = delete;

    TItemType ItemType() const { return FItemType; }
    TDB *DB() const { return FDB; }
    bool LoadPrivate() const { return FLoadPrivate; }
    void SetLoadPrivate(bool Value) { FLoadPrivate = Value; }

    TQRVLItemEvent OnBeforeChange;
    TQRVLItemEvent OnStore;
    TQRVLItemEvent OnDelete;
    TQRVLItemEvent OnCancel;
    TQRVLItemEvent OnTagsChange;
    // Fired before a non-empty list is cleared.
    TItemListNotifyEvent OnClear;

    int Count() const { return int(m_items.size()); }
    TQRVLItem *Get(int Index) const { return m_items[size_t(Index)].get(); }
    // Takes ownership and returns the item.
    TQRVLItem *Add(std::unique_ptr<TQRVLItem> Item);
    // Removes the item at Index without freeing it.
    std::unique_ptr<TQRVLItem> Extract(int Index);
    // Removes and frees the item at Index; items whose cached parent it was forget it first.
    void Delete(int Index);
    // Removes and frees every item Done picks, in one pass over the list (Delete scans the whole
    // list for each item, which for a long walk that frees as it goes is quadratic); items whose
    // cached parent went forget it. The relative order of the others stays. The count removed.
    int DeleteWhere(const std::function<bool(TQRVLItem *Item)> &Done);
    virtual void Clear();
    // Puts the items in a new order: Order[i] is the old position of the item that goes to i, each
    // position once.
    void Reorder(const std::vector<int> &Order);
    // Moves the items of From that can change lists (TQRVLItem::MoveToList) to the end of this
    // list, in their order, instead of copying them; the others stay in From. The number moved.
    int TakeItems(TQRVLItemList &From);

    // Decimal ids of all items in list order, joined by ",".
    QString GetID() const;
    // Searched from the last item backwards; -1 when absent.
    int IndexOfItem(qint64 ID) const;
    int IndexOfItem(TQRVLItem *Item) const;
    // Through the id index; null for 0, -1 and ids not loaded.
    TQRVLItem *FindItem(qint64 ID);
    // The last item whose subject equals Subject exactly.
    int IndexOfItemBySubject(const QString &Subject) const;
    TQRVLItem *FindItemBySubject(const QString &Subject) const;
    // Removes and frees every loaded descendant of the item; the database is not touched.
    void RemoveChildren(qint64 ID);

    // The FullText of every item, separated by a line of hyphens.
    virtual QString FullText();

    // Tag changes applied to every writable item, or only to those whose id occurs in Selection.
    void AddTag(const QString &TagName, const QString &Selection);
    void RemoveTag(const QString &TagName, const QString &Selection);
    void SetTags(const QString &ATags, const QString &Selection);

    // Whether a delete of this list sends its items to the trash (the user's setting, the kind, and
    // whether the list's rows carry a trash state at all).
    bool DeletesToTrash(bool ToTrash) const;

    // Reading: all rows of the kind list (filter and order of the kind); the items of a comma list
    // of ids, added to the list (kind lists with their own statements override it); one stored
    // version from history.
    void LoadAll();
    virtual void Load(const QString &ID);
    virtual void LoadHistory(qint32 idHistory);
    void LoadNonTextLinks();
    void ClearAttNamesLoaded();
    // The attachment names of every item that has not read them, a batch of items per statement
    // instead of AttachmentNames()'s statement per item (for a background load that a window
    // merges on the user-interface thread).
    void LoadAttachmentNames();

    // The user's own order of the items under idParent (a group's id, 0 for the whole list), kept
    // per user in the order rows: each listed item takes its position from its row. Rows of items
    // not among Members (when given) are ignored: an item that left a group keeps no place in it.
    void LoadItemIndexes(qint64 idParent, const QStringList *Members = nullptr);
    // Writes the order row of every item whose position changed (only Members when given), in one
    // transaction of its own.
    void StoreItemIndexes(qint64 idParent, const QStringList *Members = nullptr);
    // The item's order row under idParent, inside the open write transaction 1.
    static void StoreItemIndex(TQRVLItem &Item, qint64 idParent);

    // Deleting loaded items, to the trash (DeletesToTrash) or for good; read-only items are skipped
    // silently. In the trash a tree kind's loaded children go first. Without InTransaction the
    // call runs in write transaction 1 of its own. ASQL: a prepared statement to reuse.
    virtual void DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL = nullptr);
    virtual void DeleteItem(qint64 idItem, bool ToTrash, bool InTransaction, TSQL *ASQL = nullptr);
    virtual void DeleteItems(const QString &ID, bool ToTrash, bool InTransaction);
    // Brings trashed rows (comma list of ids) back: Status 0.
    void UndeleteItems(const QString &ID, bool InTransaction);

    // The list record of the item stream: the count, then each item's record.
    virtual void StoreToStream(QIODevice &Stream);

    // Parents before children (and by position among equals); Desc reverses both keys.
    virtual void SortByLevel(bool Desc);

    // What a kind list reads and writes; set by kind list constructors.
    QString FLoadTable;
    QString FLoadFields;
    QString FSelectStr;
    QString FOrderBy;
    QString FStoreUpdSQL;
    QString FStoreNewSQL;
    QString FUserDataUpdSQL;
    QString FUserDataNewSQL;

protected:
    virtual void LoadFromSQL(TIBSQL &Query) = 0;
    // The location text a trashed item keeps: its note tree, its to-do list, its page's note, or
    // its path.
    virtual QString TrashLocation(TQRVLItem *Item);

private:
    friend class TQRVLItem;
    void indexAdd(TQRVLItem *Item);
    void indexRemove(TQRVLItem *Item);
    void indexRename(TQRVLItem *Item, qint64 OldID, qint64 NewID);
    void forgetParent(TQRVLItem *Removed);
    void applyToSelection(const QString &Selection, const std::function<void(TQRVLItem *)> &Apply);

    TItemType FItemType;
    TDB *FDB;
    bool FLoadPrivate = true;
    std::vector<std::unique_ptr<TQRVLItem>> m_items;
    // Built on the first lookup, dropped by Clear.
    std::unique_ptr<QHash<qint64, TQRVLItem *>> FIDs;
};
