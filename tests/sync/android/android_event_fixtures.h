#pragma once

// Events and mappings of the Android sync tests: stored one-hour events, stored event mappings
// of an app, and event records as the app sends them.

#include "items/core/sync_info.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "sync/android/android_qrvl_events.h"
#include "sync/android/android_sync_scheme.h"

#include <functional>

namespace androidevents {

// A stored one-hour event of the calendar; More changes it before the store.
inline qint64 storeEvent(TDB &DB, qint32 Calendar, const QString &Title, TDateTime Start,
                         const std::function<void(TTask &)> &More = {})
{
    TTaskList list(&DB, false);
    list.SetDefaultidCalendar(Calendar);
    TTask *event = list.AddNew();
    event->SetTitle(Title);
    event->SetStartTime(Start);
    event->SetEndTime(Start + 1.0 / 24);
    if (More)
        More(*event);
    list.Store(false);
    return event->idItem();
}

// The stored mapping of an app's event to a local one.
// A stored event mapping of the device; stored a minute ago, so that a store by the run gives
// it a later time even on the same tick of the clock.
inline void storeEventMapping(TDB &DB, qint32 Device, qint64 Phone, qint64 Local)
{
    TSyncInfoList map(&DB, stAndroid);
    map.Load(Device, AnSMapEvents);
    map.Add(Phone, Local, QString(), QString());
    map.Store(true, false);
    DB.ExecWriteSQL(
        1,
        QStringLiteral(
            "update SyncInfoView set LastChanged=dateadd(-60 second to LastChanged) where SyncType=%1 "
            "and idDevice=%2 and idDatabase=%3 and idRecord=%4")
            .arg(int(stAndroid))
            .arg(Device)
            .arg(AnSMapEvents)
            .arg(Phone),
        false);
}

// A one-hour event record of the app, changed there at Changed.
inline TAnSQRVLEvent *addPhoneEvent(TAnSQRVLEventStore &Store, qint64 Id, const QString &Title,
                                    TDateTime Start, TDateTime Changed)
{
    TAnSQRVLEvent *record = Store.AddEvent();
    record->ID = Id;
    record->Title = Title;
    record->Starts = Start;
    record->Ends = Start + 1.0 / 24;
    record->LastChanged = Changed;
    record->OnPhone = true;
    Store.Reindex();
    return record;
}

} // namespace androidevents
