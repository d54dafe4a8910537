/*
 * Loads lists of events by account, calendar, contact field or series, and stores them in one
 * write transaction. Each loader supplies a condition and its parameters to LoadWhere. The list
 * also remembers a default calendar, a to-do calendar and calendar read access, so repeated
 * questions need no query. Ids are looked up on first use, with 0 meaning not yet known. To-dos
 * can share the list with events, which is why some loops go through the base class's Get.
 */
#include "items/modules/event_list.h"

#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/core/id_lists.h"
#include "items/modules/todo.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <set>

TTaskList::TTaskList(TDB *DB, bool Deleted) : TBaseTaskList(DB, itTask)
{
    // These are the Status values that event_delete.cpp writes: 0 for live rows, 1 for trashed
    // ones.
    FSelectStr = Deleted ? QStringLiteral("Status=1") : QStringLiteral("Status=0");
}

// Returns null for an item that is not an event, such as a to-do, so callers working on a mixed
// list must test the result.
TTask *TTaskList::Get(int Index) const
{
    return dynamic_cast<TTask *>(TBaseTaskList::Get(Index));
}

TBaseTask *TTaskList::AddNew(TItemType ItemType)
{
    if (ItemType != itToDo)
        return AddNew();
    auto *item = static_cast<TToDo *>(TBaseTaskList::AddNew(itToDo));
    item->SetidCalendar(ToDosidCalendar());
    return item;
}

TTask *TTaskList::AddNew()
{
    return static_cast<TTask *>(TBaseTaskList::AddNew(itTask));
}

void TTaskList::SetDefaultidAccount(qint32 Value)
{
    if (Value == FDefaultidAccount)
        return;
    // The remembered calendar belongs to the old account, so it is dropped and the next
    // DefaultidCalendar call asks for the new account's one.
    FDefaultidAccount = Value;
    FDefaultidCalendar = 0;
    FDefaultCalendarAccess = 0;
}

qint32 TTaskList::DefaultidCalendar()
{
    // The lookup is told whether write transaction 1 is already open, since this can be reached in
    // the middle of a store or delete. If it returns 0, nothing is remembered and the next call
    // asks again.
    if (FDefaultidCalendar == 0)
        SetDefaultidCalendar(EnsureDefaultCalendar(*DB(), FDefaultidAccount, DB()->InTransaction(1)));
    return FDefaultidCalendar;
}

namespace {

quint64 readCalendarAccess(TDB &DB, qint32 idCalendar)
{
    // Cast to quint64, -1 has all 64 bits set.
    const qint64 access = DB.ReadFieldAsInt64(
        QStringLiteral("select ReadAccess from CalendarEditView where idCalendar=:P0"), idCalendar);
    // No row reads as -1, which is everybody.
    return quint64(access);
}

} // namespace

void TTaskList::SetDefaultidCalendar(qint32 Value)
{
    if (Value == FDefaultidCalendar)
        return;
    FDefaultidCalendar = Value;
    FDefaultCalendarAccess = readCalendarAccess(*DB(), Value);
}

qint32 TTaskList::ToDosidCalendar()
{
    if (FToDosidCalendar == 0)
        FToDosidCalendar = EnsureToDosCalendar(*DB(), DB()->InTransaction(1));
    return FToDosidCalendar;
}

// Two answers are kept: the default calendar's and that of the last other calendar asked for. With
// default 3, asking for 5, 5, 7, 5 queries three times. An access change in the database is not
// noticed while the id stays the same.
quint64 TTaskList::CalendarAccess(qint32 idCalendar)
{
    if (FDefaultidCalendar != 0 && idCalendar == FDefaultidCalendar)
        return FDefaultCalendarAccess;
    if (idCalendar != FLastidCalendar) {
        FLastidCalendar = idCalendar;
        FLastCalendarAccess = readCalendarAccess(*DB(), idCalendar);
    }
    return FLastCalendarAccess;
}

void TTaskList::LoadAccount(qint32 idAccount, TDateTime FromTime, TDateTime ToTime)
{
    SetDefaultidAccount(idAccount);
    const QString calendars = QStringLiteral("Calendar in(select idCalendar from CalendarEditView where "
                                             "idAccount=:P%1) order by StartTime,EndTime");
    // Both bounds must be set, or the time range is ignored. An event counts if it overlaps the
    // range; the extra test keeps events of zero length lying exactly on its start. For 9:00 to
    // 10:00, events at 9:00-9:00 and 9:30-11:00 are loaded, 8:00-9:00 and 10:00-11:00 are not.
    if (FromTime != 0 && ToTime != 0) {
        LoadWhere(
            QStringLiteral("(EndTime>:P0 or EndTime=:P1 and EndTime=StartTime) and StartTime<:P2 and ") +
                calendars.arg(3),
            [&](TIBSQL &sql) {
                sql.Params()[0].SetAsDateTime(FromTime);
                sql.Params()[1].SetAsDateTime(FromTime);
                sql.Params()[2].SetAsDateTime(ToTime);
                sql.Params()[3].SetAsInteger(idAccount);
            },
            true);
    } else {
        LoadWhere(
            calendars.arg(0), [&](TIBSQL &sql) { sql.Params()[0].SetAsInteger(idAccount); }, true);
    }
}

void TTaskList::LoadCalendar(qint32 idCalendar)
{
    LoadWhere(
        QStringLiteral("Calendar=:P0 order by StartTime,EndTime"),
        [&](TIBSQL &sql) { sql.Params()[0].SetAsInteger(idCalendar); }, true);
}

void TTaskList::LoadExclusive(qint32 idCalendar)
{
    LoadWhere(
        QStringLiteral("Calendar=:P0 and Exclusive>0 order by StartTime,EndTime"),
        [&](TIBSQL &sql) { sql.Params()[0].SetAsInteger(idCalendar); }, true);
}

void TTaskList::LoadForContactField(qint64 idContact, qint32 idField)
{
    LoadWhere(
        QStringLiteral("idField=:P0 and idContact=:P1 order by StartTime,EndTime"),
        [&](TIBSQL &sql) {
            sql.Params()[0].SetAsInteger(idField);
            sql.Params()[1].SetAsInt64(idContact);
        },
        true);
}

// Fetches the heads of generated occurrences whose head is not in the list. Changed occurrences
// (Repeating 2) do not ask for theirs. The set reduces many occurrences of one series to a single
// id.
void TTaskList::LoadRepeating(bool DeleteChild)
{
    std::set<qint64> heads;
    for (int i = Count() - 1; i >= 0; --i) {
        const TTask *event = Get(i);
        if (!event)
            continue;
        const qint64 parent = event->idParent();
        if (parent != 0 && event->Repeating() != 2 && !FindItem(parent))
            heads.insert(parent);
    }
    // This has to follow the collection above, which needs the occurrences to find their heads.
    // Heads and single events stay; changed occurrences go too.
    if (DeleteChild)
        for (int i = Count() - 1; i >= 0; --i)
            if (const TBaseTask *item = TBaseTaskList::Get(i);
                item->idParent() != 0 && item->idParent() != item->idItem())
                Delete(i);
    // Without this return the condition would become "idTask in()", which is not valid SQL.
    if (heads.empty())
        return;
    QStringList ids;
    for (qint64 id : heads)
        ids << QString::number(id);
    LoadWhere(QStringLiteral("idTask in(%1)").arg(ValidatedIDList(ids.join(u','))), {}, false);
}

void TTaskList::LoadSerie(qint64 idParent)
{
    LoadWhere(
        QStringLiteral("idParent=:P0 order by StartTime,EndTime"),
        [&](TIBSQL &sql) { sql.Params()[0].SetAsInt64(idParent); }, false);
}

void TTaskList::Store(bool InTransaction, const std::function<void(int, int)> &Progress)
{
    if (Count() == 0)
        return;
    // Items are stored with true so that none commits on its own. If one raises, for example
    // EItemVanished, Commit is not reached.
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    for (int i = 0; i < Count(); ++i) {
        // The calendar's list stores its to-dos with its events.
        TBaseTaskList::Get(i)->Store(true);
        // Progress receives the index just stored and the last index, so three items report 0, 1
        // and 2 out of 2.
        if (Progress)
            Progress(i, Count() - 1);
    }
    transaction.Commit();
}
