#pragma once

// The to-do editor's dates, reminders and recurrence without the widgets. A to-do may have a start,
// a due date-time, both or neither; the window holds each as a ticked (or not) date plus a time of
// day, where a time of day of exactly 0 is "no time". The functions say what the pickers show, what
// a change of one moves in the other, where the reminder rows stand, what the simple recurrence
// controls may edit and what the store writes. Now comes from an injectable clock. QtCore only.

#include "app/core/datetime.h"

#include <functional>
#include <vector>

namespace ToDos {

// The clock of the editor: the current local date-time. Tests replace it.
std::function<TDateTime()> &ToDoEditorClock();

// A picker with its time combo: Value is the date plus the time of day (0: no time).
struct TToDoDatePick
{
    bool Ticked = false;
    TDateTime Value = 0;
    bool operator==(const TToDoDatePick &) const = default;
};

bool HasTimeOfDay(TDateTime Value);

// What an unticked picker shows: today (NoneTimeOnCheck) or now rounded up to the next ten minutes.
TDateTime DefaultPickerValue(TDateTime Now, bool NoneTimeOnCheck);

// The due picker of a stored end: a due without time is stored as the next midnight and shows on
// its own day again.
TDateTime ShownDueValue(TDateTime EndTime);
// What the store writes: 0 unticked; the next midnight for a due without time.
TDateTime StoredStartTime(const TToDoDatePick &Start);
TDateTime StoredEndTime(const TToDoDatePick &Due);

// The interval from start to due while both are ticked; Previous otherwise (−1 before known).
TDateTime DueInterval(const TToDoDatePick &Start, const TToDoDatePick &Due, TDateTime Previous);

// The start moved: the due keeps the interval. With a whole-day interval and a start without time
// only the due date moves and the due keeps its own time of day (or none).
TToDoDatePick DueAfterStartMoved(const TToDoDatePick &Start, const TToDoDatePick &Due, TDateTime Interval);

// Due never before start: a due date before the start's takes the start's date; a due time before
// the start on the same day becomes the start. A due without time on the start's day stays.
TToDoDatePick DueNotBeforeStart(const TToDoDatePick &Start, const TToDoDatePick &Due);

// ---- reminders

// The value of a reminder's row when the reminder has no time: the start, else the due.
TDateTime ReminderRowDefault(TDateTime Time, const TToDoDatePick &Start, const TToDoDatePick &Due);

struct TReminderFollowInput
{
    bool RemindersOn = false;
    std::vector<TDateTime> Times; // the reminders' own times (0: none), in row order
    TToDoDatePick Start, Due;
    TDateTime LastStart = 0; // the start and due the reminder times were set against
    TDateTime LastDue = 0;
    TDateTime Now = 0;
};
// What each row shows after the dates changed. Reminders on: a reminder with a time moves by the
// start's shift (the due's when only the due is ticked); one without a time shows the start (or
// due). Reminders off, the rows are defaults only: the start when it lies ahead, else the due when
// it lies ahead, else now rounded up to ten minutes.
std::vector<TDateTime> FollowedReminderRows(const TReminderFollowInput &Input);

// The add button and the delete buttons for a number of reminders.
struct TToDoReminderButtons
{
    bool AddVisible = true;
    bool DeleteButtons = false;
    bool operator==(const TToDoReminderButtons &) const = default;
};
TToDoReminderButtons ReminderButtonsFor(int Reminders);

// ---- recurrence

// The rule as the simple controls see it; the kind and end numbers are the stored rule's.
struct TToDoRule
{
    int RepeatType = 0;
    int RepeatEndType = 0;
    int OccurCount = 10;
    int WeekMask = 0; // bit 0 Monday … bit 6 Sunday
    int Day = 0;
    int Month = 0;
    int Regenerate = 0;
};

// The simple controls can show the rule whole: daily; weekly on the start date's weekday alone;
// monthly on the start's day; yearly on its day and month. A rule regenerating from completion is
// left to the full editor.
bool ToDoRuleIsSimple(const TToDoRule &Rule, TDateTime StartDate);

// Entry of the end list (0 never, 1 on a date, 2 after a count): the end type and the count. An end
// given to a rule without one starts at ten occurrences, whatever count the endless rule held.
struct TToDoRuleEnd
{
    int RepeatEndType = 0;
    int OccurCount = 10;
    bool operator==(const TToDoRuleEnd &) const = default;
};
TToDoRuleEnd ToDoRuleEndChosen(const TToDoRule &Rule, int Entry);

// A monthly rule on a day some months lack (29 to 31): the day to tell about, else 0.
int ShortMonthDayToTell(int RepeatType, int Day);

// The dates of a stored series moved: the date the rule would start from, or 0 when nothing moved.
// Moved only when the dates changed while the series is ticked and the rule has a start of its own.
// The rule goes by the start, else by the due, as everywhere else in the editor: going by the due
// while there is a start would turn a weekly rule to the due's weekday.
TDateTime MovedSeriesDate(bool DatesChanged, bool Repeats, TDateTime RuleStart, const TToDoDatePick &Start,
                          const TToDoDatePick &Due);

} // namespace ToDos
