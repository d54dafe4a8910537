/*
 * Computes what the to-do editor's date pickers, reminder rows and simple recurrence controls hold
 * as the user changes them. Day and time are split by wholeDay and timeOfDay, which forgive half a
 * second of rounding, and the other functions build on that split. ShownDueValue and StoredEndTime
 * are inverses around the next-midnight form of a due without time. The one shared state is the
 * replaceable clock; the calculations take the current time as an argument.
 */
#include "modules/todos/core/todo_editor_dates.h"

#include "items/modules/recurrence.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace ToDos {

namespace {

// Half a second: date-times read back from a combo or the database differ by rounding only.
constexpr TDateTime datesEpsilon = 0.5 / qrvl::SecondsPerDay;

// Adding the tolerance before the floor lifts a value just short of midnight to the day it was
// meant to be.
TDateTime wholeDay(TDateTime Value)
{
    return std::floor(Value + datesEpsilon);
}

TDateTime timeOfDay(TDateTime Value)
{
    const TDateTime t = Value - wholeDay(Value);
    // Also catches the small negative rest left when wholeDay has rounded up to the next day.
    return t < datesEpsilon ? 0 : t;
}

TDateTime nextTenMinutes(TDateTime Now)
{
    // A day has 144 steps of ten minutes. Taking off the tolerance first keeps 10:00:00.3 at
    // 10:00, while 10:01 goes to 10:10.
    return std::ceil(Now * 144 - datesEpsilon * 144) / 144;
}

} // namespace

std::function<TDateTime()> &ToDoEditorClock()
{
    // Returned by reference, so assigning to the result replaces the clock for all later callers.
    static std::function<TDateTime()> clock = [] {
        return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    };
    return clock;
}

bool HasTimeOfDay(TDateTime Value)
{
    return timeOfDay(Value) != 0;
}

TDateTime DefaultPickerValue(TDateTime Now, bool NoneTimeOnCheck)
{
    return NoneTimeOnCheck ? wholeDay(Now) : nextTenMinutes(Now);
}

TDateTime ShownDueValue(TDateTime EndTime)
{
    // Without this test an end of 0 would count as a whole day and show as day -1.
    if (EndTime == 0)
        return 0;
    return HasTimeOfDay(EndTime) ? EndTime : wholeDay(EndTime) - 1;
}

TDateTime StoredStartTime(const TToDoDatePick &Start)
{
    return Start.Ticked ? Start.Value : 0;
}

TDateTime StoredEndTime(const TToDoDatePick &Due)
{
    if (!Due.Ticked)
        return 0;
    return HasTimeOfDay(Due.Value) ? Due.Value : wholeDay(Due.Value) + 1;
}

TDateTime DueInterval(const TToDoDatePick &Start, const TToDoDatePick &Due, TDateTime Previous)
{
    return Start.Ticked && Due.Ticked ? Due.Value - Start.Value : Previous;
}

TToDoDatePick DueAfterStartMoved(const TToDoDatePick &Start, const TToDoDatePick &Due, TDateTime Interval)
{
    // A negative interval means none is known yet, or the due lay before the start; the due then
    // stays put.
    if (!Start.Ticked || !Due.Ticked || Interval < 0)
        return Due;
    TToDoDatePick moved = Due;
    const TDateTime target = Start.Value + Interval;
    // Start 100.5 and a due of 102 without time have the interval 1.5; a start moved to 101.5
    // gives 103, again without time.
    if (HasTimeOfDay(Start.Value) || HasTimeOfDay(Interval))
        moved.Value = target;
    else
        moved.Value = wholeDay(target) + timeOfDay(Due.Value);
    return moved;
}

TToDoDatePick DueNotBeforeStart(const TToDoDatePick &Start, const TToDoDatePick &Due)
{
    if (!Start.Ticked || !Due.Ticked)
        return Due;
    TToDoDatePick due = Due;
    if (wholeDay(due.Value) < wholeDay(Start.Value))
        due.Value = wholeDay(Start.Value) + timeOfDay(due.Value);
    // Runs after the day was raised, since the time may still be too early: start 10.75 and due
    // 9.5 give first 10.5, then 10.75.
    if (HasTimeOfDay(due.Value) && Start.Value > due.Value + datesEpsilon)
        due.Value = Start.Value;
    return due;
}

TDateTime ReminderRowDefault(TDateTime Time, const TToDoDatePick &Start, const TToDoDatePick &Due)
{
    if (Time != 0)
        return Time;
    return Start.Ticked ? Start.Value : Due.Value;
}

std::vector<TDateTime> FollowedReminderRows(const TReminderFollowInput &Input)
{
    std::vector<TDateTime> rows;
    rows.reserve(Input.Times.size());
    const bool anyDate = Input.Start.Ticked || Input.Due.Ticked;
    // With neither date ticked this value goes unused, as anyDate keeps it from being added below.
    const TDateTime shift =
        Input.Start.Ticked ? Input.Start.Value - Input.LastStart : Input.Due.Value - Input.LastDue;
    for (const TDateTime time : Input.Times) {
        if (Input.RemindersOn) {
            // With a last start of 100.5 and a new one of 102.5, a reminder at 100.25 moves to
            // 102.25.
            if (time != 0 && anyDate)
                rows.push_back(time + shift);
            else
                rows.push_back(ReminderRowDefault(time, Input.Start, Input.Due));
        } else if (Input.Start.Ticked && Input.Start.Value > Input.Now) {
            rows.push_back(Input.Start.Value);
        } else if (Input.Due.Ticked && Input.Due.Value > Input.Now) {
            rows.push_back(Input.Due.Value);
        } else {
            rows.push_back(nextTenMinutes(Input.Now));
        }
    }
    return rows;
}

TToDoReminderButtons ReminderButtonsFor(int Reminders)
{
    constexpr int remindersMax = 5;
    return {Reminders<remindersMax, Reminders> 1};
}

bool ToDoRuleIsSimple(const TToDoRule &Rule, TDateTime StartDate)
{
    if (Rule.Regenerate >= 1)
        return false;
    const QDate start = qrvl::DateOf(wholeDay(StartDate));
    switch (Rule.RepeatType) {
    case rtDaily:
        return true;
    case rtWeekly:
        // The mask must equal the one bit of the start's weekday: a Wednesday start needs 4, so
        // Monday with Wednesday (5) is not simple.
        return Rule.WeekMask == 1 << (start.dayOfWeek() - 1);
    case rtMonthly1:
        return Rule.Day == start.day();
    case rtYearly1:
        return Rule.Month == start.month() && Rule.Day == start.day();
    default:
        return false; // by weekday of the month, or on work days
    }
}

TToDoRuleEnd ToDoRuleEndChosen(const TToDoRule &Rule, int Entry)
{
    Entry = std::clamp(Entry, 0, 2);
    // The end types run opposite to the list entries: entry 0 gives 2, 1 gives 1 and 2 gives 0.
    TToDoRuleEnd end{2 - Entry, Rule.OccurCount};
    if (Entry != 0 && Rule.RepeatEndType == retNoEnd)
        end.OccurCount = 10;
    return end;
}

int ShortMonthDayToTell(int RepeatType, int Day)
{
    return RepeatType == rtMonthly1 && Day > 28 ? Day : 0;
}

TDateTime MovedSeriesDate(bool DatesChanged, bool Repeats, TDateTime RuleStart, const TToDoDatePick &Start,
                          const TToDoDatePick &Due)
{
    if (!DatesChanged || !Repeats || RuleStart == 0)
        return 0;
    const TDateTime date = wholeDay(Start.Ticked ? Start.Value : Due.Value);
    // Whole days are compared, so a change of time alone returns 0 and leaves the series where it
    // is.
    return date != wholeDay(RuleStart) ? date : 0;
}

} // namespace ToDos
