/*
 * Deletes, trashes and restores event rows through TaskEditView, keeping each series headed by one
 * of its own rows. The deleting calls end in DeleteTaskByMode, which tells the list's listeners,
 * hands the series on if only its head goes, then changes the rows. A row belongs to a series when
 * idParent is not 0, and the head is the row whose idParent equals its own id. Work runs in write
 * transaction 1, either the caller's or one opened here, so a batch succeeds or fails as a whole.
 */
#include "items/modules/event_delete.h"

#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/core/id_lists.h"

#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// The name of the event's calendar, kept with trashed rows so the trash can show where they were.
QString calendarName(TTask &Event)
{
    if (TCalendar *calendar = Event.Calendar())
        return calendar->Name();
    // Reading the id is not a pure read: for an event without a calendar it can first assign the
    // list's default calendar. The result is 0 only if that yields none.
    const qint32 id = Event.idCalendar();
    if (id == 0 || !Event.List())
        return QString();
    TCalendarList calendars(Event.List()->DB());
    calendars.Load(QString::number(id));
    return calendars.Count() > 0 ? calendars.Get(0)->Name() : QString();
}

// The list's listeners hear of the item first: cancel (the views drop their editors) and delete.
void tellCancel(TQRVLItem &Item)
{
    if (Item.List() && Item.List()->OnCancel)
        Item.List()->OnCancel(&Item);
}

void tellDelete(TQRVLItem &Item)
{
    if (Item.List() && Item.List()->OnDelete)
        Item.List()->OnDelete(&Item);
}

// The branches mirror the rows deleteRows will change, as far as they are held in memory. If
// Parent() gives no head, only the event itself is announced, although the SQL may still cover the
// whole series.
void notifyListeners(TTask &Event, int Mode)
{
    TQRVLItem *head = Event.Parent();
    if (Mode == tdmWholeSeries && head) {
        tellCancel(*head);
        tellDelete(*head);
    } else if (Mode == tdmThisAndFollowing && head && Event.List()) {
        TQRVLItemList &list = *Event.List();
        // Counting down keeps the remaining indexes valid if a listener removes the item it is
        // told about. Only items starting at the same moment as the event get a cancel; the later
        // ones get the delete alone.
        for (int i = list.Count() - 1; i >= 0; --i) {
            auto *other = static_cast<TBaseTask *>(list.Get(i));
            if (other->idParent() != Event.idParent() || other->StartTime() < Event.StartTime())
                continue;
            if (other->StartTime() == Event.StartTime())
                tellCancel(*other);
            tellDelete(*other);
        }
    } else {
        tellCancel(Event);
        tellDelete(Event);
    }
}

// The head row goes alone: the earliest live other row of the series becomes the head and takes
// the rule. The lookup runs in the write transaction, which already sees rows of this series
// trashed or deleted earlier in it, so the caller's transaction stays open.
void handOverHead(TDB &DB, qint64 idHead)
{
    // Status=0 passes over trashed rows and idTask<>idParent passes over the old head, which is
    // still live at this point. With no row left the function returns and the rule stays with the
    // old head.
    TSQL *find =
        DB.PrepareWriteSQL(1, QStringLiteral("select first 1 idTask from TaskEditView where idParent=:P0 "
                                             "and Status=0 and idTask<>idParent order by StartTime"));
    find->Params()[0].SetAsInt64(idHead);
    find->ExecQuery();
    const qint64 newHead = find->Eof() ? 0 : find->Fields(0).AsInt64();
    find->Close();
    if (newHead == 0)
        return;
    // The old head's row is moved too, because its idParent is its own id; it becomes an ordinary
    // member until deleteRows removes it by idTask. Trashed members follow as well, so the series
    // stays together under the new id.
    TSQL *sql = DB.PrepareWriteSQL(
        1, QStringLiteral(
               "update TaskEditView set idParent=:P0,LastChanged=current_timestamp where idParent=:P1"));
    sql->Params()[0].SetAsInt64(newHead);
    sql->Params()[1].SetAsInt64(idHead);
    sql->ExecQuery();
    // A rule the new head may already have must go before the old head's rule is moved to its id;
    // otherwise two RepeatInfo rows would claim the same idTask, or a unique key would reject the
    // update.
    DB.ExecWriteSQL(1, QStringLiteral("delete from RepeatInfo where idTask=:P0"), newHead, true);
    sql = DB.PrepareWriteSQL(1, QStringLiteral("update RepeatInfo set idTask=:P0 where idTask=:P1"));
    sql->Params()[0].SetAsInt64(newHead);
    sql->Params()[1].SetAsInt64(idHead);
    sql->ExecQuery();
}

// The mode widens the statement only for series members; an event with idParent 0 is matched by
// idTask whatever the mode. The parameters must be filled in the order of the chosen text.
// Trashing this and the following gives P0 the calendar name, P1 idParent and P2 the start;
// deleting for good has no name, so idParent moves to P0 and the start to P1.
void deleteRows(TDB &DB, TTask &Event, int Mode, bool ToTrash)
{
    const qint64 idParent = Event.idParent();
    const bool series = idParent != 0;
    QString text;
    if (series && Mode == tdmWholeSeries)
        text = ToTrash ? QStringLiteral("update TaskEditView set Status=1,Deleted=current_timestamp,Path=:P0 "
                                        "where idParent=:P1")
                       : QStringLiteral("delete from TaskEditView where idParent=:P0");
    else if (series && Mode == tdmThisAndFollowing)
        text = ToTrash ? QStringLiteral("update TaskEditView set Status=1,Deleted=current_timestamp,Path=:P0 "
                                        "where idParent=:P1 and StartTime>=:P2")
                       : QStringLiteral("delete from TaskEditView where idParent=:P0 and StartTime>=:P1");
    else
        text = ToTrash ? QStringLiteral("update TaskEditView set Status=1,Deleted=current_timestamp,Path=:P0 "
                                        "where idTask=:P1")
                       : QStringLiteral("delete from TaskEditView where idTask=:P0");
    TSQL *sql = DB.PrepareWriteSQL(1, text);
    int index = 0;
    if (ToTrash)
        sql->Params()[index++].SetAsUTF8String(calendarName(Event));
    if (series && (Mode == tdmWholeSeries || Mode == tdmThisAndFollowing)) {
        sql->Params()[index++].SetAsInt64(idParent);
        if (Mode == tdmThisAndFollowing)
            sql->Params()[index++].SetAsDateTime(Event.StartTime());
    } else {
        sql->Params()[index++].SetAsInt64(Event.idItem());
    }
    sql->ExecQuery();
}

// Runs Body in write transaction 1 and commits; a failure rolls the transaction back so that the
// connection is usable again, and passes the error on.
template <class F> void inOwnTransaction(TDB &DB, F Body)
{
    DB.StartTransaction(1);
    try {
        Body();
    } catch (...) {
        // Body may fail after the transaction has already ended, so the rollback is tried only
        // while one is open.
        if (DB.InTransaction(1))
            DB.RollbackTransaction(1);
        throw;
    }
    DB.CommitTransaction(1);
}

} // namespace

void DeleteTaskByMode(TTask *Event, int Mode, bool ToTrash, bool InTransaction)
{
    if (!Event || !Event->List())
        return;
    TDB &DB = *Event->List()->DB();
    notifyListeners(*Event, Mode);
    // With the trash switched off in the settings, a request to trash becomes a permanent delete.
    const bool toTrash = ToTrash && ItemModelSettings().TrashEnabled;
    const auto body = [&] {
        // The body runs after the listeners and still reads the event, so the object has to
        // outlive their calls.
        const qint64 id = Event->idItem();
        const qint64 idParent = Event->idParent();
        // The handover must precede deleteRows: it finds the series through the old head's id and
        // moves the rule off that row while the row still exists.
        if (idParent == id && Mode == tdmThisEvent)
            handOverHead(DB, id);
        deleteRows(DB, *Event, Mode, toTrash);
        // Removing part of a series changes it, so the head is touched when it is not the event
        // itself. A head deleted alone needs no touch, since handOverHead has already set
        // LastChanged on the rows it moved.
        if (idParent != 0 && idParent != id && Mode != tdmWholeSeries)
            TouchItem(DB, idParent, true);
    };
    if (InTransaction)
        body();
    else
        inOwnTransaction(DB, body);
}

void DeleteTaskOrSeries(TTask *Event, bool WholeSeries, bool ToTrash, bool InTransaction)
{
    DeleteTaskByMode(Event, WholeSeries ? tdmWholeSeries : tdmThisEvent, ToTrash, InTransaction);
}

void DeleteTasksOfList(TDB &DB, const QString &IDs, bool ToTrash)
{
    const QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty())
        return;
    TTaskList list(&DB, false);
    list.Load(ids);
    if (list.Count() == 0)
        return;
    // Heads last: a head deleted before its occurrences would hand the series to one of them.
    for (int i = list.Count() - 2; i >= 0; --i) {
        // Moving an item to the end shifts only the items after it, so the indexes still to visit
        // stay right. Heads H1, H2 and events a, b listed as H1, a, H2, b end up as a, b, H2, H1.
        // The loop starts at the last but one because the last item is already in place.
        TTask *event = list.Get(i);
        if (event->idParent() == event->idItem())
            list.Add(list.Extract(i));
    }
    inOwnTransaction(DB, [&] {
        for (int i = 0; i < list.Count(); ++i)
            DeleteTaskOrSeries(list.Get(i), false, ToTrash, true);
    });
}

void DeleteTasksByIDs(TTaskList &List, const QString &IDs, bool ToTrash)
{
    const QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty())
        return;
    inOwnTransaction(*List.DB(), [&] {
        // An id the list does not hold gives a null item, which DeleteTaskByMode ignores, so the
        // other ids are still processed.
        for (const QString &id : ids.split(u','))
            DeleteTaskOrSeries(static_cast<TTask *>(List.FindItem(id.toLongLong())), false, ToTrash, true);
    });
}

void RestoreTasks(TDB &DB, const QString &IDs, qint32 idCalendar)
{
    const QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty())
        return;
    // The default calendar is settled before the transaction opens; the false passed here says
    // that none is running.
    if (idCalendar == 0)
        idCalendar = EnsureDefaultCalendar(DB, 0, false);
    inOwnTransaction(DB, [&] {
        // A head's id also matches its members through idParent, while an occurrence's id brings
        // back that row alone. With head 10 and occurrences 11 and 12 in the trash, id 10 restores
        // all three and id 11 just one.
        DB.ExecSQLBatch(1,
                        QStringLiteral("update TaskEditView set Status=0 where Status=1 and (idTask=:P0 or "
                                       "idParent=:P1)"),
                        ids, true);
        // This covers all live events, not just the restored ones. A null Calendar does not
        // satisfy "not in", so such rows are left alone.
        DB.ExecWriteSQL(1,
                        QStringLiteral("update TaskEditView set Calendar=:P0 where Status=0 and Calendar not "
                                       "in(select idCalendar from CalendarEditView)"),
                        idCalendar, true);
    });
}
