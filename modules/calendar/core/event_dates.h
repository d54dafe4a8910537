#pragma once

// The event editor's period without the editor: start, end, all-day and keep-duration as one value,
// what each change of a date, time, the duration list or the all-day box does to it, and the
// duration list itself. The window keeps a TEventPeriod, shows it in its pickers and time combos
// (with their change handlers held off), calls the function of the control the user changed and
// shows the answer; the answer's flags say which other parts of the editor must follow. QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace CalendarView {

// The start and end as the controls hold them.
// Timed: Start and End are date-times in whole minutes (the time combos keep hours and minutes
// only); the start date picker shows Start's date, the end date picker End's date.
// All-day: Start is the first day and End the last day, both whole days; the time combos are
// cleared. End is never before Start.
struct TEventPeriod
{
    TDateTime Start = 0;
    TDateTime End = 0;
    bool AllDay = false;
    // A moved start always takes the end along. [Tasks] "KeepDuration": a moved end takes the start
    // along too; without it a moved end changes the length.
    bool KeepDuration = false;
    bool operator==(const TEventPeriod &) const = default;
};

// What the window does besides showing the new period.
struct TEventPeriodChange
{
    TEventPeriod Period;
    // The start was set: the rule's StartDate takes the start and the recurrence panel is updated.
    bool StartDateSet = false;
    // A single event or a series head re-derives its rule from the start; an occurrence keeps it.
    bool RederiveRule = false;
    // Reminders set to an exact date and time keep their lead on the new start.
    bool MoveExactReminders = false;
    bool RebuildReminders = false;
    // The period changed: the editor asks before closing without storing.
    bool Modified = false;
};

// The start date picker's range; the end date picker starts at EndDateMinimum.
TDateTime FirstEventStartDate(); // 1 January 1900
TDateTime LastEventStartDate();  // 31 December 2099

// The period shown for a loaded or new event (stored start and end; an all-day event ends at
// midnight after its last day). A start of 0 begins at the next multiple of ten minutes after
// Now and lasts an hour.
TEventPeriod LoadedEventPeriod(TDateTime StartTime, TDateTime EndTime, bool AllDay, bool KeepDuration,
                               TDateTime Now);

TDateTime StartDateTime(const TEventPeriod &Period);
// The end the store writes: midnight after the last day for an all-day event.
TDateTime StoredEndDateTime(const TEventPeriod &Period);
// Timed: end minus start; all-day: the number of days.
TDateTime PeriodDuration(const TEventPeriod &Period);
// Without keep-duration the end date cannot precede the start date; with it the start follows.
TDateTime EndDateMinimum(const TEventPeriod &Period);

// The presets offered in the duration list, in days: the timed row or the all-day row. The timed
// row starts with a value that is not 0 but shows, and ends up, as no duration at all.
QList<TDateTime> DurationPresets(bool AllDay);

struct TDurationList
{
    QStringList Entries;
    int Selected = -1;
    TDateTime Duration = 0;
};
// The presets' texts, with the current duration appended when no preset shows it, selected.
TDurationList FillDurationList(const TEventPeriod &Period);

// The change handlers, one per control. A date is the picker's date; a time is the time combo's
// value, of which only the time of day counts.
TEventPeriodChange PeriodStartDateChanged(const TEventPeriod &Period, TDateTime NewDate);
TEventPeriodChange PeriodStartTimeChanged(const TEventPeriod &Period, TDateTime NewTime);
TEventPeriodChange PeriodEndDateChanged(const TEventPeriod &Period, TDateTime NewDate);
TEventPeriodChange PeriodEndTimeChanged(const TEventPeriod &Period, TDateTime NewTime);
// An entry of the duration list; the appended entry (the current duration) changes nothing.
TEventPeriodChange PeriodDurationChosen(const TEventPeriod &Period, int Index);
TEventPeriodChange PeriodAllDaySwitched(const TEventPeriod &Period, bool AllDay);
TEventPeriodChange PeriodKeepDurationToggled(const TEventPeriod &Period);

// The keep-duration button's hint for its state (pieces of text 847).
QString KeepDurationHint(bool KeepDuration);

} // namespace CalendarView
