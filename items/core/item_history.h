#pragma once

// Earlier versions of an item. The database's update triggers copy the replaced content of a row
// into the kind's history table; THistoryList lists the versions of one item, newest first, and
// THistoryItem::Restore writes one back into the live row (which in turn keeps the replaced state
// as a new version). Kinds without a history view have no versions.
//
// The list belongs to the thread of its connection.

#include "app/core/datetime.h"
#include "items/core/item_types.h"

#include <QString>

#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class THistoryList;

// The columns a restore writes back, per kind; empty where the kind keeps no history. A note
// version writes back its pages with the note-page columns.
extern const char *const ItemHistStoreFields[ItemTypeCount];

// The assignments of the restore statement for a comma list of columns: ",C.x=H.x" for each.
QString MergeSetList(const QString &Fields);

class THistoryItem
{
public:
    explicit THistoryItem(THistoryList *List) : FList(List) {}

    THistoryList *List() const { return FList; }
    const QString &Name() const { return FName; }

    qint32 idHistory = 0;
    TDateTime LastChanged = 0;
    // The user who replaced this version.
    qint32 idEditor = 0;

    // Writes this version back into the live item idItem and removes the version, in write
    // transaction 1. A note version rewrites the pages it saved (pages that still exist) and leaves
    // the note row alone. Database errors pass to the caller with the transaction left open.
    void Restore(qint64 idItem);

private:
    friend class THistoryList;
    THistoryList *FList;
    QString FName;
};

class THistoryList
{
public:
    explicit THistoryList(TDB *DB) : FDB(DB) {}

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    THistoryItem *Get(int Index) const { return m_items[size_t(Index)].get(); }
    THistoryItem *AddNew();
    void Clear() { m_items.clear(); }

    // The versions of the item, newest first. A note version that saved several pages gives one
    // entry per page: "note title - page name".
    void Load(qint64 idItem);
    // Replaces the entries by the rows of an executed query (id, time, editor, caption as tag text,
    // page name or null) and closes it.
    void LoadRows(TIBSQL &Query);

private:
    TDB *FDB;
    std::vector<std::unique_ptr<THistoryItem>> m_items;
};
