#pragma once

// How the user's decisions of a phone pass's change list are applied, the same for every kind of
// record: skipped entries, entries without their phone record or local item, and records the
// pass's map does not know are passed over; the phone's version goes into the local item or the
// local one into the phone record; then the mapping is flagged changed so that it is stored.

#include "sync/framework/sync_items.h"

#include "items/core/sync_info.h"

#include "app/utils/digests.h"

#include <QString>

#include <variant>
#include <vector>

// The remote id a pass's map keeps for a phone record id.
inline qint64 iPSRemoteId(const QString &RecordId)
{
    return TextHashID(RecordId);
}
inline qint64 iPSRemoteId(qint32 RecordId)
{
    return RecordId;
}

// TakePhone(Record &, Local &) and KeepLocal(Local &, Record &) copy one way or the other; Phone
// names the entry's record of this kind.
template <class Local, class Record, class TakePhone, class KeepLocal>
void iPSApplyDecisions(TSyncInfoList &Map, std::vector<TSyncItems> &Entries, Record *TSyncItems::*Phone,
                       TakePhone takePhone, KeepLocal keepLocal)
{
    for (TSyncItems &entry : Entries) {
        Record *record = entry.*Phone;
        if (entry.Action == saSkip || !record)
            continue;
        TQRVLItem *const *item = std::get_if<TQRVLItem *>(&entry.Item);
        auto *local = item ? dynamic_cast<Local *>(*item) : nullptr;
        if (!local)
            continue;
        const int index = Map.IndexOfSyncInfo(iPSRemoteId(record->RecordId), false);
        if (index < 0)
            continue;
        if (entry.Action == saTakePhone)
            takePhone(*record, *local);
        else
            keepLocal(*local, *record);
        Map.Get(index)->SetChanged(true);
    }
}
