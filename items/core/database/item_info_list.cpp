/*
 * Collects light records of items (id, parent, last change and, for tasks and to-dos, a reminder
 * time) from a query, a loaded item list or an attachment list. The query overloads meet in
 * LoadFromSQL, which relies on a fixed column order, while the other two copy from objects in
 * memory. Lookups by id go through a hash that is built on demand and dropped by Clear.
 */
#include "items/core/item_info_list.h"

#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_list.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {
// A static inside the function is constructed on first use, so the hook can be set even during the
// start-up of other static objects.
std::function<TDateTime(TQRVLItem *)> &reminderHook()
{
    static std::function<TDateTime(TQRVLItem *)> hook;
    return hook;
}
} // namespace

void SetItemReminderTimeHook(std::function<TDateTime(TQRVLItem *Item)> Hook)
{
    reminderHook() = std::move(Hook);
}

void TQRVLItemInfoList::Clear()
{
    // The hash maps ids to positions in the list, so it has to go together with the entries.
    clearIndex();
    TMemList<TQRVLItemInfo>::Clear();
}

// Builds the hash on the first lookup and reuses it afterwards. An unknown id gives -1; if an id
// occurs twice, the later position wins.
int TQRVLItemInfoList::IndexOfItem(qint64 ID)
{
    if (!FIDs) {
        FIDs = std::make_unique<QHash<qint64, int>>();
        FIDs->reserve(Count());
        for (int i = 0; i < Count(); ++i)
            FIDs->insert(Get(i)->idItem, i);
    }
    return FIDs->value(ID, -1);
}

// SearchStr is a bare condition without the word "where"; an empty one selects the whole view.
void TQRVLItemInfoList::Load(TDB *DB, TItemType ItemType, const QString &SearchStr, bool FullTable)
{
    Clear();
    const bool withReminder = FullTable && (ItemType == itTask || ItemType == itToDo);
    QString extra = withReminder ? QStringLiteral(",ShowTime") : QString();
    // The parent column must stay last, because LoadFromSQL finds it by counting from the end.
    if (*ItemParentFields[ItemType])
        extra += u',' + QLatin1String(ItemParentFields[ItemType]);
    const QString condition = SearchStr.isEmpty() ? QString() : QStringLiteral(" where ") + SearchStr;
    const char *view = FullTable ? ItemInfoViews[ItemType] : ItemEditViews[ItemType];
    LoadFromSQL(*DB->ExecReadSQL(
                    QStringLiteral("select %1,LastChanged%2 from %3%4")
                        .arg(QLatin1String(ItemIDFields[ItemType]), extra, QLatin1String(view), condition)),
                withReminder);
}

void TQRVLItemInfoList::Load(TDB *DB, const QString &SQL)
{
    LoadFromSQL(*DB->ExecReadSQL(SQL), false);
}

void TQRVLItemInfoList::Load(TQRVLItemList &List)
{
    Clear();
    const bool withReminder = List.ItemType() == itTask || List.ItemType() == itToDo;
    for (int i = 0; i < List.Count(); ++i) {
        TQRVLItem *item = List.Get(i);
        auto info = std::make_unique<TQRVLItemInfo>();
        info->idItem = item->idItem();
        info->idParent = item->idParent();
        info->LastChanged = item->LastChanged();
        // Here the reminder time comes from the hook instead of a ShowTime column; with no hook
        // set, the field keeps its default.
        if (withReminder && reminderHook())
            info->ReminderTime = reminderHook()(item);
        Add(std::move(info));
    }
}

void TQRVLItemInfoList::Load(TAttachmentList &List)
{
    Clear();
    for (int i = 0; i < List.Count(); ++i) {
        const TAttachment *attachment = List.Get(i);
        auto info = std::make_unique<TQRVLItemInfo>();
        info->idItem = attachment->idAttachment();
        info->idParent = attachment->idParent();
        info->LastChanged = attachment->LastChanged();
        Add(std::move(info));
    }
}

// Expects the id in column 0 and LastChanged in column 1, then the optional reminder time and the
// parent. With four columns the reminder is column 2 and the parent column 3; with three and no
// reminder, the parent is column 2.
void TQRVLItemInfoList::LoadFromSQL(TIBSQL &Query, bool WithReminderTime)
{
    const int columns = Query.FieldCount();
    while (!Query.Eof()) {
        auto info = std::make_unique<TQRVLItemInfo>();
        info->idItem = Query.Fields(0).AsInt64();
        info->LastChanged = Query.Fields(1).AsDateTime();
        // A null ShowTime leaves ReminderTime at its default.
        if (WithReminderTime && !Query.Fields(2).IsNull())
            info->ReminderTime = Query.Fields(2).AsDateTime();
        if (columns > 2)
            info->idParent = Query.Fields(columns - 1).AsInt64();
        Add(std::move(info));
        Query.Next();
    }
    Query.Close();
}
