// The calendars, categories and events passes of a phone run.

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_events.h"
#include "sync/iphone/iphone_server_ext.h"
#include "sync/iphone/iphone_sync.h"
#include "sync/iphone/iphone_sync_pass.h"

#include <QSet>

#include <cmath>
#include <vector>

namespace {

// The colour of the phone calendar that stands for the events without a category.
constexpr quint32 NoneCalendarColor = 0xFFFFFF;
constexpr int NoCategoryText = 899;

// Both sides' times come through whole seconds; a stored time may differ below that.
bool sameTime(TDateTime A, TDateTime B)
{
    return std::fabs(A - B) < 0.5 / 86400.0;
}

TiPSPhoneItems<TiPSCalendar> writableCalendars(TiPhoneServer &Server)
{
    TiPSPhoneItems<TiPSCalendar> phone;
    for (int i = 0; i < Server.CalendarCount(); ++i) {
        TiPSCalendar *record = Server.GetCalendar(i);
        if (!record->ReadOnly)
            phone.Add(TextHashID(record->RecordId), CalendarRecordHash(*record), record);
    }
    return phone;
}

// The copies to the phone that the container rule takes: the record's hash afterwards.
qint32 categoryToRecord(TCategory &Category, TiPSCalendar &Record)
{
    CategoryToRecord(Category, Record);
    return CalendarRecordHash(Record);
}
qint32 calendarToRecord(TCalendar &Calendar, TiPSCalendar &Record)
{
    CalendarToRecord(Calendar, Record);
    return CalendarRecordHash(Record);
}

// The phone deletes a calendar's events with it, so after the send they look deleted there. The
// events of each calendar this run deletes on the phone lose their mappings here, in the pass's
// transaction: the events pass then takes the local events for new and sends them back in the
// calendar they now belong to, where it would otherwise delete them.
void forgetEventsOfDeletedCalendars(TDB *DB, qint32 idDevice, TiPhoneServer &Server)
{
    QSet<const TiPSCalendar *> deleted;
    for (int i = 0; i < Server.CalendarCount(); ++i)
        if (const TiPSCalendar *record = Server.GetCalendar(i);
            record->Deleted && !record->RecordId.isEmpty())
            deleted.insert(record);
    if (deleted.isEmpty())
        return;
    TSyncInfoList map(DB, stiPhone);
    map.Load(idDevice, iPSMapEvents);
    for (int i = 0; i < Server.EventCount(); ++i) {
        const TiPSEvent *event = Server.GetEvent(i);
        if (!deleted.contains(event->Calendar) || event->RecordId.isEmpty())
            continue;
        for (int m; (m = map.IndexOfSyncInfo(TextHashID(event->RecordId), false)) >= 0;)
            map.Delete(m, true);
    }
}

} // namespace

qint32 CalendarRecordHash(const TiPSCalendar &Record)
{
    return qint32(quint32(
        quint64(TextHashID(Record.Title + QLatin1Char('|') + QString::number(qint32(Record.Color))))));
}

bool iPhoneEventAtRangeEdge(TDateTime Start, TDateTime End, TDateTime From, TDateTime To)
{
    // The phone and this side may cut the first and the last day differently.
    return Start < From + 1 || std::max(Start, End) > To - 1;
}

bool IsSameEventRecord(const TiPSEvent &Record, TTask &Event, const TSyncInfoList *CategoryMap,
                       const TSyncInfoList *CalendarMap)
{
    // An all-day event ends here at the midnight after its last day, as RecordToEvent makes it.
    const TDateTime ends = Record.AllDay ? iPSAllDayLocalEnd(Record.Ends) : Record.Ends;
    if (!sameTime(Record.Starts, Event.StartTime()) || !sameTime(ends, Event.EndTime()) ||
        Record.Title != Event.Title())
        return false;
    if (CategoryMap)
        return true;
    if (!CalendarMap || !Record.Calendar)
        return false;
    return CalendarMap->FindIDs(Event.idCalendar(), TextHashID(Record.Calendar->RecordId));
}

void TiPhoneSync::SyncCategories(TSyncInfoList &Map)
{
    TiPhoneServer &server = *FServer;
    server.Log(QStringLiteral("CategoriesSync"));
    TCategoryList categories(FDB);
    categories.Load({ctCategory});
    server.Log(QStringLiteral("CategoriesCount=%1").arg(categories.Count()));
    Map.Load(FidDevice, iPSMapCategories);
    server.Log(QStringLiteral("CategSyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSCalendar> phone = writableCalendars(server);
    server.Log(QStringLiteral("CalendarsCount=%1").arg(phone.LiveCount()));
    FDB->StartTransaction(1);

    // Categories are no items of a list, so the pairs left out are only remembered.
    QSet<qint32> leftOut;
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        // The None calendar's mapping stays whatever happened to it.
        if (info->idLocalRecord() == 0)
            continue;
        const qint32 id = qint32(info->idLocalRecord());
        const int p = phone.IndexOf(info->idRecord());
        const bool local = categories.FindCategory(id) != nullptr;
        if (p < 0 && !local) {
            Map.Delete(m, true);
        } else if (p < 0) {
            if (FDirection == sdFromQRVL) {
                Map.Delete(m, true);
            } else if (FDeleteItems) {
                categories.DeleteCategory(id, true);
                Map.Delete(m, true);
            } else {
                leftOut.insert(id);
            }
        } else if (!local) {
            if (FDirection == sdToQRVL) {
                Map.Delete(m, true);
            } else {
                if (FDeleteItems) {
                    phone.At(p).PhoneRecord->Delete(true);
                    Map.Delete(m, true);
                }
                phone.Remove(p);
            }
        }
        if (cancelled())
            return;
    }

    std::vector<TCategory *> fresh;
    for (int i = 0; i < categories.Count(); ++i) {
        TCategory *category = categories.Get(i);
        if (!leftOut.contains(category->idCategory()) &&
            Map.IndexOfSyncInfo(category->idCategory(), true) < 0)
            fresh.push_back(category);
    }

    // A user who may not edit categories gets none from the phone: a mapping to a category that
    // is never stored would look deleted here at the next run and take the phone's calendar with it.
    const bool mayAdd = CanEditCategories();
    const auto newCategory = [&](qint64 PhoneID, TiPSCalendar &Record, qint32 Hash) {
        if (!mayAdd)
            return;
        TCategory *category = categories.AddNew();
        RecordToCategory(Record, *category);
        Map.Add(PhoneID, category->idCategory(), Hash, QString(), QString());
    };
    for (int i = 0; i < phone.Size(); ++i) {
        const auto &item = phone.At(i);
        if (item.Removed)
            continue;
        TiPSCalendar &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            if (TCategory *same = iPSTakeSame(
                    fresh, [&](TCategory &Category) { return Category.Name() == record.Title; })) {
                Map.Add(item.PhoneID, same->idCategory(), item.PhoneHash, QString(), QString());
            } else if (record.Title == LangText(NoCategoryText) && record.Color == NoneCalendarColor &&
                       Map.IndexOfSyncInfo(0, true) < 0) {
                server.Log(QStringLiteral("Add none cal sync info"));
                Map.Add(item.PhoneID, 0, item.PhoneHash, QString(), QString());
            } else if (FDirection != sdFromQRVL) {
                newCategory(item.PhoneID, record, item.PhoneHash);
            }
        } else {
            TSyncInfo *info = Map.Get(m);
            if (info->idLocalRecord() == 0) {
                // The None calendar changed on the phone: it now stands for a category of its own;
                // the newer mapping is found first from then on.
                if (item.PhoneHash != info->Hash() && (FDirection == sd2Way || FDirection == sdToQRVL))
                    newCategory(item.PhoneID, record, item.PhoneHash);
            } else if (TCategory *category = categories.FindCategory(qint32(info->idLocalRecord()))) {
                iPSMergeContainer(*info, *category, record, item.PhoneHash, FDirection, categoryToRecord,
                                  RecordToCategory);
            }
        }
        if (cancelled())
            return;
    }

    const bool createCalendars = FParam->Params().Value(QStringLiteral("CreateCal")) == u"1";
    for (TCategory *category : fresh) {
        if (FDirection == sdToQRVL) {
            if (FDeleteItems)
                categories.DeleteCategory(category->idCategory(), true);
        } else if (createCalendars && CountTasksOfCategory(*FDB, category->idCategory()) > 0) {
            TiPSCalendar *record = server.AddCalendar();
            CategoryToRecord(*category, *record);
            addWaitingMapping(Map, category->idCategory(), record);
        }
        if (cancelled())
            return;
    }
    if (createCalendars && FDirection != sdToQRVL && Map.IndexOfSyncInfo(0, true) < 0 &&
        CountTasksOfCategory(*FDB, 0) > 0) {
        server.Log(QStringLiteral("Add None category"));
        TiPSCalendar *record = server.AddCalendar();
        record->Title = LangText(NoCategoryText);
        record->Color = NoneCalendarColor;
        record->SetChanged(true);
        addWaitingMapping(Map, 0, record);
    }
    forgetEventsOfDeletedCalendars(FDB, FidDevice, server);
    server.Log(QStringLiteral("CategoriesStore"));
    categories.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("CategoriesSync OK"));
}

void TiPhoneSync::SyncCalendars(TSyncInfoList &Map)
{
    TiPhoneServer &server = *FServer;
    server.Log(QStringLiteral("CalendarsSync"));
    TCalendarList calendars(FDB);
    calendars.LoadAccount(1);
    server.Log(QStringLiteral("CalendarsCount=%1").arg(calendars.Count()));
    Map.Load(FidDevice, iPSMapCalendars);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSCalendar> phone = writableCalendars(server);
    server.Log(QStringLiteral("CalendarsCount=%1").arg(phone.LiveCount()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, calendars, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;

    std::vector<TCalendar *> fresh = newLocalItems<TCalendar>(calendars, Map);
    server.Log(QStringLiteral("NewItems.Count %1").arg(fresh.size()));

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
        TiPSCalendar &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems,
                [](const TiPSCalendar &Record, TCalendar &Calendar) {
                    return Calendar.Name() == Record.Title;
                },
                [&](TiPSCalendar &Record) {
                    TCalendar *calendar = calendars.AddNew();
                    RecordToCalendar(Record, *calendar);
                    return calendar->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *calendar = static_cast<TCalendar *>(calendars.FindItem(info->idLocalRecord()));
            if (calendar && calendar->CanExport())
                iPSMergeContainer(*info, *calendar, record, item.PhoneHash, FDirection, calendarToRecord,
                                  RecordToCalendar);
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("NewItems.Count %1").arg(fresh.size()));

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TCalendar &Calendar) {
                TiPSCalendar *record = server.AddCalendar();
                CalendarToRecord(Calendar, *record);
                return record;
            },
            [&](TCalendar &Calendar) { calendars.DeleteItem(Calendar.idItem(), true, true); },
            [this] { return cancelled(); }))
        return;
    forgetEventsOfDeletedCalendars(FDB, FidDevice, server);
    server.Log(QStringLiteral("CalendarsStore"));
    calendars.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("CalendarsSync OK"));
}

void TiPhoneSync::SyncEvents(TTaskList &Events, TSyncInfoList &Map, const TSyncInfoList *CategoryMap,
                             const TSyncInfoList *CalendarMap, std::vector<TSyncItems> &Changes,
                             TDateTime DateFrom, TDateTime DateTo)
{
    TiPhoneServer &server = *FServer;
    server.Log(QStringLiteral("TasksSync"));
    Events.LoadAccount(1, DateFrom, DateTo);
    Events.LoadRepeating(true);
    server.Log(QStringLiteral("TasksCount=%1").arg(Events.Count()));
    Map.Load(FidDevice, iPSMapEvents);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    TiPSPhoneItems<TiPSEvent> phone;
    for (int i = 0; i < server.EventCount(); ++i) {
        TiPSEvent *record = server.GetEvent(i);
        if (record->Calendar && !record->Calendar->ReadOnly)
            phone.Add(TextHashID(record->RecordId), 0, record);
    }
    server.Log(QStringLiteral("EventsCount=%1").arg(phone.LiveCount()));

    // Both sides hold only the date range, and each may cut its edges differently: a mapped event
    // that one side did not bring is gone only when nothing says it merely lies outside. Here that
    // is looked up by id, in one go for the mappings whose event the range left out.
    QStringList unloaded;
    for (int m = 0; m < Map.Count(); ++m) {
        const qint64 id = Map.Get(m)->idLocalRecord();
        if (!Events.FindItem(id) && phone.IndexOf(Map.Get(m)->idRecord()) >= 0)
            unloaded << QString::number(id);
    }
    QSet<qint64> outsideRange;
    if (!unloaded.isEmpty()) {
        TTaskList stored(FDB, false);
        stored.Load(unloaded.join(u','));
        for (int i = 0; i < stored.Count(); ++i)
            outsideRange.insert(stored.TQRVLItemList::Get(i)->idItem());
    }
    const auto leftOut = [&](TSyncInfo &Info, bool PhoneGone) {
        if (!PhoneGone)
            return outsideRange.contains(Info.idLocalRecord());
        auto *event = dynamic_cast<TTask *>(Events.FindItem(Info.idLocalRecord()));
        return event && iPhoneEventAtRangeEdge(event->StartTime(), event->EndTime(), DateFrom, DateTo);
    };
    const auto deleteSeries = [](TQRVLItem &Item) {
        if (auto *event = dynamic_cast<TTask *>(&Item))
            DeleteTaskOrSeries(event, true, true, true);
    };
    FDB->StartTransaction(1);
    if (!iPSDropGoneSides(Map, phone, Events, FDirection, FDeleteItems, [this] { return cancelled(); },
                          {leftOut, deleteSeries}))
        return;

    // The events that stand for contacts' dates are the contacts' to send.
    std::vector<TTask *> fresh =
        newLocalItems<TTask>(Events, Map, [](TTask &Event) { return Event.idContact() == 0; });

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
        TiPSEvent &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems,
                [&](const TiPSEvent &Record, TTask &Event) {
                    return IsSameEventRecord(Record, Event, CategoryMap, CalendarMap);
                },
                [&](TiPSEvent &Record) {
                    TTask *event = Events.AddNew();
                    RecordToEvent(Record, *event, CategoryMap, CalendarMap);
                    return event->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *event = dynamic_cast<TTask *>(Events.FindItem(info->idLocalRecord()));
            if (event && event->CanExport()) {
                iPSMergeItem(
                    *info, *event, record, Events, FDirection, Settings::Sync.ConflictReplace, Changes,
                    &TSyncItems::PhoneEvent,
                    [&](TTask &Event, TiPSEvent &Record) {
                        EventToRecord(Event, Record, server, CategoryMap, CalendarMap);
                    },
                    [&](TiPSEvent &Record, TTask &Event) {
                        RecordToEvent(Record, Event, CategoryMap, CalendarMap);
                    },
                    [&](TiPSEvent &Record, TTask &Shown) {
                        // Its rule would be stored under an event that never is: the copy goes
                        // without it.
                        auto rules = std::move(Record.RecRules);
                        RecordToEvent(Record, Shown, CategoryMap, CalendarMap);
                        Record.RecRules = std::move(rules);
                    });
            }
        }
        if (cancelled())
            return;
    }

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TTask &Event) {
                TiPSEvent *record = server.AddEvent();
                EventToRecord(Event, *record, server, CategoryMap, CalendarMap);
                return record;
            },
            [](TTask &Event) { DeleteTaskOrSeries(&Event, true, true, true); },
            [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("TasksStore"));
    // The status window needs no more than a step a hundred events.
    Events.Store(true, [](int Index, int Last) {
        if (Index % 100 == 0 || Index == Last)
            SetStatusProgress(Index + 1, Last + 1);
    });
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("TasksSync OK"));
}
