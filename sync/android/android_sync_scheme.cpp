/*
 * Keeps the work list of a sync pass and supplies its run rules, date window and id lookups. The
 * list pairs records in fixed positions with a hash from key to the last live position; adding and
 * dropping must both update that hash, or lookups would return dropped records.
 */
#include "sync/android/android_sync_scheme.h"

#include "app/core/log_files_history.h"
#include "app/start/settings.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"

TPhoneItemInfo *TPhoneItemList::Add(qint64 Key, TAnSQRVLBaseItem *PhoneItem, quint8 State)
{
    auto info = std::make_unique<TPhoneItemInfo>();
    info->Key = Key;
    info->PhoneItem = PhoneItem;
    info->State = State;
    // Read before the append, so it equals the index the record gets; a repeated Key then
    // overwrites the older hash entry.
    info->Position = FItems.Count();
    FLast.insert(Key, info->Position);
    return FItems.Add(std::move(info));
}

void TPhoneItemList::Drop(TPhoneItemInfo *Item)
{
    if (Item->Dropped)
        return;
    Item->Dropped = true;
    ++FDropped;
    // An earlier duplicate leaves the hash alone. With key 7 at positions 0 and 2, dropping 0
    // keeps 2, while dropping 2 falls back to 0.
    if (FLast.value(Item->Key, -1) != Item->Position)
        return;
    FLast.remove(Item->Key);
    for (int i = Item->Position - 1; i >= 0; --i) {
        const TPhoneItemInfo *before = FItems.Get(i);
        if (!before->Dropped && before->Key == Item->Key) {
            FLast.insert(Item->Key, i);
            break;
        }
    }
}

namespace {

int rangeDays(const TStringList_ &Params, const QString &Name)
{
    bool ok = false;
    const int days = Params.Value(Name).trimmed().toInt(&ok);
    // Zero and negative numbers are kept; only text that fails to parse gets the default.
    return ok ? days : 9125;
}

} // namespace

void AnSDateRange(const TStringList_ &Params, TDateTime Today, TDateTime &From, TDateTime &To)
{
    From = Today - rangeDays(Params, QStringLiteral("DateRangeFrom"));
    To = Today + rangeDays(Params, QStringLiteral("DateRangeTo"));
}

bool AnSInDateRange(TDateTime Start, TDateTime End, TDateTime From, TDateTime To)
{
    // With From at 10, an event from 9 to 10 is out, but a moment at 10 is in.
    return (End > From || (End == From && Start == From)) && Start < To;
}

TAnSRules AnSRunRules(TAndroidSync &Sync)
{
    TAnSRules rules;
    rules.Direction = Sync.Direction;
    rules.DeleteItems = Sync.DeleteItems;
    rules.ConflictReplace = Settings::Sync.ConflictReplace;
    TAndroidServerExt *server = &Sync.Server();
    // The callbacks refer to the run and its server, so the rules must not outlive Sync.
    rules.Log = [server](const QString &Text) { server->Log(Text); };
    rules.LogFile = [](const QString &Text) { AddLogLine(Text); };
    rules.Stopped = [&Sync] { return Sync.Stopped(); };
    return rules;
}

bool AnSMappedLocal(const TSyncInfoList *Map, qint64 PhoneId, qint64 &LocalId)
{
    const int m = Map ? Map->IndexOfSyncInfo(PhoneId, false) : -1;
    if (m < 0)
        return false;
    LocalId = Map->Get(m)->idLocalRecord();
    return true;
}

bool AnSMappedPhone(const TSyncInfoList *Map, qint64 LocalId, qint64 &PhoneId)
{
    const int m = Map ? Map->IndexOfSyncInfo(LocalId, true) : -1;
    if (m < 0)
        return false;
    PhoneId = Map->Get(m)->idRecord();
    return true;
}
