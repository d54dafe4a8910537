#pragma once

// The trash and the all-items lists: light records of trashed items (TrashView, the current user's
// trash across the kinds) and of items of any kind (read from the kinds' edit views), and the
// database-wide operations that remove trashed rows for good, count items, and count and prune the
// stored earlier versions.
//
// Removing a row for good deletes the item row only; the database's delete triggers take the
// item's dependent rows (attachments, reminders, links, history ...) with it.
//
// Lists belong to the thread of their connection.

#include "app/core/datetime.h"
#include "items/core/item.h"
#include "items/core/item_types.h"

#include <QString>

#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TDeletedItemList;

class TDeletedItem
{
public:
    explicit TDeletedItem(TDeletedItemList *List) : FList(List) {}

    TItemType ItemType() const { return FItemType; }
    qint64 idItem() const { return FidItem; }
    // The note tree, calendar or to-do list of a trashed row; the parent of an all-items row.
    qint64 idParent() const { return FidParent; }
    TDateTime Created() const { return FCreated; }
    TDateTime LastChanged() const { return FLastChanged; }
    TDateTime Deleted() const { return FDeleted; }
    const QString &Subject() const { return FSubject; }
    const QString &Path() const { return FPath; }
    TItemStatus Status() const;
    bool StatusReadOnly() const { return FWriteAccess == 0; }
    // Display names of the item's files joined by ", " (inline parts of messages left out); read
    // once, on first use.
    const QString &AttachmentNames();

private:
    friend class TDeletedItemList;
    void LoadFromSQL(TIBSQL &Query);
    void LoadAttachmentNames();

    TItemType FItemType = itContact;
    qint64 FidItem = 0;
    qint64 FidParent = 0;
    TDateTime FCreated = 0;
    TDateTime FLastChanged = 0;
    TDateTime FDeleted = 0;
    QString FSubject;
    QString FPath;
    // 0 for rows without access columns (the trash view).
    quint64 FReadAccess = 0;
    quint64 FWriteAccess = 0;
    bool FAttNamesLoaded = false;
    QString FAttachmentNames;
    TDeletedItemList *FList;
};

class TDeletedItemList
{
public:
    explicit TDeletedItemList(TDB *DB) : FDB(DB) {}
    virtual ~TDeletedItemList();
    TDeletedItemList(const TDeletedItemList &) = delete;
    TDeletedItemList &operator=(const TDeletedItemList &) = delete;

    TDB *DB() const { return FDB; }
    bool LoadPrivate() const { return FLoadPrivate; }
    void SetLoadPrivate(bool Value) { FLoadPrivate = Value; }
    int Count() const { return int(m_items.size()); }
    TDeletedItem *Get(int Index) const { return m_items[size_t(Index)].get(); }
    void Clear() { m_items.clear(); }
    // Puts the rows in a new order: Order[i] is the old position of the row that goes to i, each
    // position once.
    void Reorder(const std::vector<int> &Order);

    // The current user's trash, replacing the list.
    void LoadAll();
    // Appends the trash rows of one item.
    void Load(qint64 idItem);
    // Appends the rows of an executed query and closes it. Rows with access columns (all-items
    // selects) skip private items unless LoadPrivate.
    void LoadFromSQL(TIBSQL &Query);

private:
    TDB *FDB;
    bool FLoadPrivate = false;
    std::vector<std::unique_ptr<TDeletedItem>> m_items;
};

class TAllItemList : public TDeletedItemList
{
public:
    using TDeletedItemList::TDeletedItemList;

    // Replaces the list by the items of the chosen kinds (of enabled modules). Without
    // IncludeOccurrences a recurring event is listed once, by its series head.
    void Load(TItemTypes ItemTypes, bool IncludeDeleted, bool IncludeOccurrences);
    // Appends the item with that id, whatever its kind; nothing for kinds outside the list.
    void LoadByID(qint64 ID, bool IncludeDeleted);
};

// Items of the chosen kinds counted as TAllItemList::Load selects them, private ones included.
qint64 CountAllItems(TDB *DB, TItemTypes ItemTypes, bool IncludeDeleted, bool IncludeOccurrences);
// Deletes the rows with those ids (comma list) from the edit view of every chosen kind, whatever
// their trash state. Entries that are not ids are passed over. Without InTransaction each kind's
// batch runs in a transaction of its own.
void DeleteTrashedRows(TDB *DB, const QString &IDs, TItemTypes ItemTypes, bool InTransaction);
// As DeleteTrashedRows, but a row goes only while it is still in the trash: a selection read
// earlier may name an item restored since (by another window or another user), which must survive.
void DeleteRowsStillInTrash(TDB *DB, const QString &IDs, TItemTypes ItemTypes, bool InTransaction);
// Trashed rows moved to the trash more than Days days ago; nothing for Days <= 0.
void PurgeTrashOlderThan(TDB *DB, int Days);
// Every trashed row the user may delete. A user with full access may delete every user's trash,
// so emptying one user's trash goes through EmptyUserTrash instead.
void PurgeAllDeletedItems(TDB *DB);
// The trashed rows this login moved to the trash (it is their editor), listed in its trash or not
// (filtered out, pages of trashed notes); other users' trash stays whatever the login's rights.
// One transaction: the first failure raises with nothing committed.
void EmptyUserTrash(TDB *DB);
// Stored earlier versions over all history views.
qint64 CountHistoryVersions(TDB *DB);
// Days and Count both 0: every version goes. Otherwise versions older than Days days (Days > 0)
// and, per item, all but its newest Count versions (Count > 0). Negative values set no limit.
void PruneItemHistory(TDB *DB, int Days, int Count);
