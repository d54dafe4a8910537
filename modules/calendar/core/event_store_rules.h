#pragma once

// What the event editor's OK decides before and while it stores, without the window or the
// database: the busy-time check from the overlap answers of the window's queries, which store an
// edit of a series takes (rebuild from the rule, or the unchanged occurrences renamed in place),
// what an unchanged occurrence takes from the edited event, and the completion slider's value.
// QtCore only.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace CalendarView {

// The busy-time check's result, as the store reads it.
enum TTimeSlotResult {
    tsFree = 0,
    // A busy event lies in the period.
    tsBusyTaken = -1,
    // The edited event is busy and another event lies in the period.
    tsBusyOverlaps = -2,
};

// Single event: the answers of the two counting queries over the event's own calendar, the event
// itself excluded (busy events overlapping or starting at the start; events of the same kind
// overlapping).
TTimeSlotResult CheckTimeSlotSingle(int BusyOverlapCount, int OverlapCount, bool Exclusive);

// An event of the series check: a loaded one, or the edited one.
struct TSlotEvent
{
    qint64 idItem = 0;
    qint64 idParent = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    bool AllDay = false;
    bool Exclusive = false;
};

// The edited event with its rule's occurrence dates (whole days, in order).
struct TSlotSeries
{
    TSlotEvent Event;
    std::vector<TDateTime> OccurrenceDates;
};

// The period the window loads the events of (all calendars, events only): from the first
// occurrence's date to the last occurrence's end. Empty (From == To == 0) without occurrences.
struct TSlotRange
{
    TDateTime From = 0;
    TDateTime To = 0;
};
TSlotRange CheckTimeSlotRange(const TSlotSeries &Series);

// Series: every occurrence against the loaded events of the same kind in list order; the first
// hit decides. Only the edited event's own row and the rows of its own series are skipped: an
// event not yet in a series (parent 0) is still checked against the single events.
TTimeSlotResult CheckTimeSlotSeries(const TSlotSeries &Series, const std::vector<TSlotEvent> &Loaded);

// The refusal's message and caption texts (error icon); 0 for a free slot.
int TimeSlotMessageText(TTimeSlotResult Result);
int TimeSlotCaptionText(TTimeSlotResult Result);
QString TimeSlotMessage(TTimeSlotResult Result);

// The edited event's times and its series state as OK finds them.
struct TStoreTimes
{
    bool EditSeries = false;
    bool RepeatModified = false;
    bool AllDayBefore = false;
    bool AllDay = false;
    TDateTime StartBefore = 0;
    TDateTime Start = 0;
    TDateTime EndBefore = 0;
    TDateTime End = 0;
};
// Editing the series with a new rule, all-day flag, start or end; never for one occurrence.
bool StoreTimesChanged(const TStoreTimes &Times);

// The editor showed an unchanged occurrence at its head's date: with the series' times left as
// they were, the occurrence keeps its own (LoadedStart is 0 when nothing was moved on load).
bool StoreKeepsOccurrenceTimes(bool EditSeries, int Repeating, qint64 idItem, qint64 idParent,
                               bool TimesChanged, TDateTime LoadedStart);

// How OK stores the edited event.
enum TStoreRoute {
    // The event (and nothing else of its series) is stored.
    srStoreEvent,
    // The rule is stored, which rebuilds the series' unchanged occurrences from the event.
    srStoreRule,
    // The rule and the unchanged occurrences are deleted; the event leaves the series.
    srDeleteRule,
    // The unchanged occurrences take the edits in place, stored with the event in one list store.
    srUpdateOccurrences,
    // The series was opened and nothing of it changed: nothing is stored.
    srNothing,
};

struct TStoreRouteInput
{
    bool IsStored = false;
    // Repeating before the store: 0 single, 1 unchanged occurrence, 2 changed occurrence.
    int RepeatingBefore = 0;
    bool TimesChanged = false;
    bool RepeatTicked = false;
    bool EditSeries = false;
    // The event, its category, participants or links, or the editor hold a change.
    bool ItemModified = false;
    bool EditorModified = false;
};
TStoreRoute StoreRouteOf(const TStoreRouteInput &In);

// The information shown before a rule repeating monthly on a day of the month above 28 is stored
// (text 1821 with the day, caption 83); empty otherwise. The store goes on either way.
QString StoreRuleDayNotice(bool MonthlyOnDay, int Day);

// Storing the rule from an occurrence that is not the head stores it under the head's id.
qint64 StoreRuleItemID(qint64 idItem, qint64 idParent);

// A reminder row's lead-time entry: 0 removes the reminder, otherwise its time is the start less
// the lead in seconds. Returns false for a removal.
bool StoreReminderTime(TDateTime Start, int Entry, qint64 LeadSeconds, TDateTime &Time);

// The edited event's reminders copied to an occurrence: each shifted by the occurrence's distance
// from the edited event, those before Now dropped. The index into Times and the shifted time.
struct TCopiedReminder
{
    int Source = 0;
    TDateTime Time = 0;
    bool operator==(const TCopiedReminder &) const = default;
};
std::vector<TCopiedReminder> OccurrenceReminders(const std::vector<TDateTime> &Times, TDateTime EditedStart,
                                                 TDateTime OccurrenceStart, TDateTime Now);

// An unchanged occurrence's participants after the edit: the edited event's addresses it lacks are
// added (indices into Edited), the removed addresses it holds are deleted (indices into Occurrence)
// unless the edited event still has them. Addresses compare without case.
struct TParticipantChanges
{
    std::vector<int> Add;
    std::vector<int> Remove;
};
TParticipantChanges OccurrenceParticipants(const QStringList &Edited, const QStringList &Occurrence,
                                           const QStringList &Removed);

// The completion slider: positions 1 to 5 are 0, 25, 50, 75 and 100 percent, position 0 none (-1).
// Any negative stored value (-1, or the -25 of older stores) reads as none.
inline constexpr int CompletionNone = -1;
inline constexpr int CompletionPositions = 6;
int CompletionOfPosition(int Position);
int CompletionPosition(int Completion);
// A real change of completion (none compared as none) is reported as a usage event.
bool CompletionChanged(int Completion, int Position);

// Priority combo: index 0 is the highest (3).
int PriorityOfIndex(int Index);
int PriorityIndex(int Priority);
// Status combo: only its first two entries (public, private) are stored; the others act at once.
bool StatusIndexStored(int Index);

} // namespace CalendarView
