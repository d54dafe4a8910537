#pragma once

// Compact records of items (id, parent, change time, first reminder) for background refresh and
// sync threads: one list loaded from the database and one from the items held in memory are
// compared by id to find what was added, removed or changed without loading whole items.
//
// A list belongs to the thread that loads it.

#include "app/core/datetime.h"
#include "items/core/item_types.h"
#include "items/core/mem_list.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TAttachmentList;
class TDB;
class TIBSQL;
class TQRVLItem;
class TQRVLItemList;

struct TQRVLItemInfo
{
    qint64 idItem = 0;
    qint64 idParent = 0;
    TDateTime LastChanged = 0;
    // The first reminder of an event or to-do; 0 otherwise.
    TDateTime ReminderTime = 0;
};
using PQRVLItemInfo = TQRVLItemInfo *;

// The time of an event's or to-do's single reminder, answered by the module kinds that own
// reminders; until they install it, items have none.
void SetItemReminderTimeHook(std::function<TDateTime(TQRVLItem *Item)> Hook);

class TQRVLItemInfoList : public TMemList<TQRVLItemInfo>
{
public:
    // Drops the id index with the records.
    void Clear();

    // Position of the record with that id, or -1. The index is built on the first call after a
    // load; records appended after that are not in it until the list is cleared.
    int IndexOfItem(qint64 ID);

    // The rows of the kind's edit view (or with FullTable its full view, which for events and
    // to-dos carries the first reminder), filtered by SearchStr, a condition the caller builds
    // from its own fixed text. Replaces the list.
    void Load(TDB *DB, TItemType ItemType, const QString &SearchStr, bool FullTable);
    // Appends the rows of a select: id, LastChanged, and the parent as the last of more columns.
    void Load(TDB *DB, const QString &SQL);
    void Load(TQRVLItemList &List);
    void Load(TAttachmentList &List);
    // Appends the rows of an executed query and closes it.
    void LoadFromSQL(TIBSQL &Query, bool WithReminderTime);

private:
    void clearIndex() { FIDs.reset(); }
    std::unique_ptr<QHash<qint64, int>> FIDs;
};
