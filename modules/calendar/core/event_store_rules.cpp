/*
 * Decides, from passed values alone and with no state kept between calls, whether an edited event
 * may take its time, how it is stored and what its unchanged occurrences take from it. For a
 * series, CheckTimeSlotRange gives the period to load, CheckTimeSlotSeries tests the loaded
 * events, and its result picks the message and caption. StoreTimesChanged comes first of the store
 * decisions, since StoreKeepsOccurrenceTimes and StoreRouteOf take its answer as TimesChanged. The
 * completion and priority functions map control positions to stored values and back.
 */
#include "modules/calendar/core/event_store_rules.h"

#include "app/core/language.h"
#include "modules/calendar/core/calendar_dates.h"

#include <algorithm>

namespace CalendarView {

namespace {

const int storeTxtBusyTaken = 890;
const int storeTxtBusyOverlaps = 891;
const int storeTxtErrorCaption = 80;
const int storeTxtRuleDay = 1821;
const int storeHighestPriority = 3;
const int storeCompletionStep = 25;
const int storeStatusStoredEntries = 2;

// A row of the edited event's own series, or the edited event itself. Parent 0 names no series:
// the single events that share it are other events and are checked.
bool storeSlotOwnRow(const TSlotSeries &Series, const TSlotEvent &Row)
{
    if (Series.Event.idItem != 0 && Row.idItem == Series.Event.idItem)
        return true;
    return Series.Event.idParent != 0 && Row.idParent == Series.Event.idParent;
}

bool storeSameAddress(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool storeHasAddress(const QStringList &List, const QString &Address)
{
    return std::any_of(List.cbegin(), List.cend(),
                       [&Address](const QString &Item) { return storeSameAddress(Item, Address); });
}

} // namespace

TTimeSlotResult CheckTimeSlotSingle(int BusyOverlapCount, int OverlapCount, bool Exclusive)
{
    // Tested first, so a busy event wins when both counts are above 0.
    if (BusyOverlapCount >= 1)
        return tsBusyTaken;
    if (Exclusive && OverlapCount > 0)
        return tsBusyOverlaps;
    return tsFree;
}

TSlotRange CheckTimeSlotRange(const TSlotSeries &Series)
{
    // front() and back() below need at least one date.
    if (Series.OccurrenceDates.empty())
        return {};
    const TDateTime timeOfDay = Series.Event.StartTime - WholeDay(Series.Event.StartTime);
    const TDateTime duration = Series.Event.EndTime - Series.Event.StartTime;
    // Relies on the dates being in order. An event from 22:00 to 01:00 whose last date is day 10
    // gives a To of 01:00 on day 11.
    return {Series.OccurrenceDates.front(), Series.OccurrenceDates.back() + timeOfDay + duration};
}

TTimeSlotResult CheckTimeSlotSeries(const TSlotSeries &Series, const std::vector<TSlotEvent> &Loaded)
{
    const TDateTime timeOfDay = Series.Event.StartTime - WholeDay(Series.Event.StartTime);
    const TDateTime duration = Series.Event.EndTime - Series.Event.StartTime;
    for (const TDateTime date : Series.OccurrenceDates) {
        const TDateTime s = date + timeOfDay;
        const TDateTime e = s + duration;
        for (const TSlotEvent &t : Loaded) {
            if (storeSlotOwnRow(Series, t) || t.AllDay != Series.Event.AllDay)
                continue;
            // Both comparisons are strict, so an event ending at 10:00 does not collide with one
            // starting at 10:00.
            if (!(t.EndTime > s && e > t.StartTime))
                continue;
            if (t.Exclusive)
                return tsBusyTaken;
            // Reached only for a row that is not busy. If the edited event is not busy either, the
            // search goes on to later rows and dates.
            if (Series.Event.Exclusive)
                return tsBusyOverlaps;
        }
    }
    return tsFree;
}

int TimeSlotMessageText(TTimeSlotResult Result)
{
    switch (Result) {
    case tsBusyTaken:
        return storeTxtBusyTaken;
    case tsBusyOverlaps:
        return storeTxtBusyOverlaps;
    default:
        return 0;
    }
}

int TimeSlotCaptionText(TTimeSlotResult Result)
{
    return Result == tsFree ? 0 : storeTxtErrorCaption;
}

QString TimeSlotMessage(TTimeSlotResult Result)
{
    const int text = TimeSlotMessageText(Result);
    return text == 0 ? QString() : LangText(text);
}

bool StoreTimesChanged(const TStoreTimes &Times)
{
    if (!Times.EditSeries)
        return false;
    return Times.RepeatModified || Times.AllDayBefore != Times.AllDay || Times.StartBefore != Times.Start ||
           Times.EndBefore != Times.End;
}

bool StoreKeepsOccurrenceTimes(bool EditSeries, int Repeating, qint64 idItem, qint64 idParent,
                               bool TimesChanged, TDateTime LoadedStart)
{
    return EditSeries && Repeating == 1 && idParent != idItem && !TimesChanged && LoadedStart != 0;
}

TStoreRoute StoreRouteOf(const TStoreRouteInput &In)
{
    // Must precede the next test, which an edit of only the item's other data would also pass,
    // rebuilding the occurrences instead of updating them in place.
    if (In.IsStored && In.RepeatingBefore == 1 && !In.TimesChanged && In.RepeatTicked && In.EditSeries)
        return In.ItemModified ? srUpdateOccurrences : srNothing;
    // A changed occurrence (2) leaves the rule alone and falls through to storing the event. A
    // modified series whose repeat tick was cleared ends in srDeleteRule.
    if (In.EditSeries && (In.ItemModified || In.EditorModified) && In.RepeatingBefore != 2)
        return In.RepeatTicked ? srStoreRule : srDeleteRule;
    return srStoreEvent;
}

QString StoreRuleDayNotice(bool MonthlyOnDay, int Day)
{
    // Every month has a day 28; from 29 on, some months lack the day.
    if (!MonthlyOnDay || Day <= 28)
        return {};
    return LangText(storeTxtRuleDay).replace(QLatin1String("%d"), QString::number(Day));
}

qint64 StoreRuleItemID(qint64 idItem, qint64 idParent)
{
    // Item 12 with parent 7 gives 7; with parent 0 or 12 it gives 12.
    return idParent != 0 && idParent != idItem ? idParent : idItem;
}

bool StoreReminderTime(TDateTime Start, int Entry, qint64 LeadSeconds, TDateTime &Time)
{
    if (Entry <= 0)
        return false;
    // Divided as double, so a lead below one day keeps its fraction: 900 seconds are 15 minutes.
    // On a removal Time is left untouched.
    Time = Start - double(LeadSeconds) / qrvl::SecondsPerDay;
    return true;
}

std::vector<TCopiedReminder> OccurrenceReminders(const std::vector<TDateTime> &Times, TDateTime EditedStart,
                                                 TDateTime OccurrenceStart, TDateTime Now)
{
    std::vector<TCopiedReminder> copied;
    const TDateTime shift = OccurrenceStart - EditedStart;
    for (int i = 0; i < int(Times.size()); ++i) {
        // An occurrence 7 days after the edited event gets each reminder 7 days later; one falling
        // exactly on Now is kept.
        const TDateTime time = Times[size_t(i)] + shift;
        if (time >= Now)
            copied.push_back({i, time});
    }
    return copied;
}

// Both index lists ascend and refer to the lists as passed. Edited A, B against Occurrence B, C, D
// with C removed gives Add 0 and Remove 1; D, in neither other list, stays.
TParticipantChanges OccurrenceParticipants(const QStringList &Edited, const QStringList &Occurrence,
                                           const QStringList &Removed)
{
    TParticipantChanges changes;
    for (int i = 0; i < Edited.size(); ++i)
        if (!storeHasAddress(Occurrence, Edited[i]))
            changes.Add.push_back(i);
    // A participant removed and added again in the editor stays.
    for (int i = 0; i < Occurrence.size(); ++i)
        if (storeHasAddress(Removed, Occurrence[i]) && !storeHasAddress(Edited, Occurrence[i]))
            changes.Remove.push_back(i);
    return changes;
}

int CompletionOfPosition(int Position)
{
    if (Position <= 0)
        return CompletionNone;
    // Position 3 gives (3 - 1) * 25 = 50; positions above 5 count as 5, so the result never
    // exceeds 100.
    return (std::min(Position, CompletionPositions - 1) - 1) * storeCompletionStep;
}

int CompletionPosition(int Completion)
{
    if (Completion < 0)
        return 0;
    // Integer division rounds down to a step: 60 gives 60 / 25 + 1 = 3, the position of 50
    // percent.
    return std::min(Completion / storeCompletionStep + 1, CompletionPositions - 1);
}

bool CompletionChanged(int Completion, int Position)
{
    // Makes a stored -25 equal to position 0, so leaving the slider at none is no change.
    const int before = Completion < 0 ? CompletionNone : Completion;
    return before != CompletionOfPosition(Position);
}

int PriorityOfIndex(int Index)
{
    return storeHighestPriority - std::max(Index, 0);
}

int PriorityIndex(int Priority)
{
    // The inverse of PriorityOfIndex for 0 to 3: priority 3 is index 0, priority 0 is index 3.
    // Higher priorities also show as index 0.
    return std::max(storeHighestPriority - Priority, 0);
}

bool StatusIndexStored(int Index)
{
    return Index >= 0 && Index < storeStatusStoredEntries;
}

} // namespace CalendarView
