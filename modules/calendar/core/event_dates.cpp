#include "modules/calendar/core/event_dates.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const int evDatesKeepHintText = 847;
const TDateTime evDatesMinute = 1.0 / qrvl::MinutesPerDay;
const TDateTime evDatesHour = 1.0 / 24;

// Half a millisecond: not 0, so the list offers it, yet it shows as no duration and the time combo
// drops it.
const TDateTime evDatesZeroPreset = 5.787037037037037e-9;

const TDateTime evDatesTimedPresets[] = {
    evDatesZeroPreset,  5 * evDatesMinute,  10 * evDatesMinute, 15 * evDatesMinute,
    30 * evDatesMinute, 45 * evDatesMinute, 1 * evDatesHour,    2 * evDatesHour,
    3 * evDatesHour,    4 * evDatesHour,    6 * evDatesHour,    8 * evDatesHour,
};
const TDateTime evDatesAllDayPresets[] = {1, 2, 3, 4, 5, 7, 10, 14, 0, 0, 0, 0};

TDateTime evDatesDay(TDateTime D)
{
    return std::floor(D);
}

// Whole minutes, rounded across midnight, so that a sum landing a hair before midnight is midnight.
TDateTime evDatesWholeMinutes(TDateTime D)
{
    return std::round(D * qrvl::MinutesPerDay) / qrvl::MinutesPerDay;
}

// The time of day a time combo holds: hours and minutes, never rolling into the next day.
TDateTime evDatesTimeOfDay(TDateTime D)
{
    const qint64 minutes = std::llround((D - std::floor(D)) * qrvl::MinutesPerDay);
    return double(std::clamp<qint64>(minutes, 0, 1439)) / qrvl::MinutesPerDay;
}

TDateTime evDatesClampStartDay(TDateTime Day)
{
    return std::clamp(evDatesDay(Day), FirstEventStartDate(), LastEventStartDate());
}

TDateTime evDatesClampStart(TDateTime Start)
{
    const TDateTime last = LastEventStartDate() + 1439 * evDatesMinute;
    return std::clamp(evDatesWholeMinutes(Start), FirstEventStartDate(), last);
}

// The start moved by keep-duration from the end: before the first date it stops there and the
// duration shrinks.
TEventPeriod evDatesStartFromEnd(TEventPeriod P, TDateTime Duration)
{
    if (P.AllDay)
        P.Start = evDatesClampStartDay(P.End - Duration + 1);
    else
        P.Start = evDatesClampStart(P.End - Duration);
    P.End = std::max(P.End, P.Start);
    return P;
}

TEventPeriod evDatesEndFromStart(TEventPeriod P, TDateTime Duration)
{
    P.End = P.AllDay ? P.Start + Duration - 1 : evDatesWholeMinutes(P.Start + Duration);
    return P;
}

// Without keep-duration a start after the end makes the event zero-length at the start.
TEventPeriod evDatesEndNotBeforeStart(TEventPeriod P)
{
    if (P.End < P.Start)
        P.End = P.Start;
    return P;
}

// After the user moved one side (of the old period). A moved start takes the end along, so the
// event keeps its length (an all-day event its number of days) whatever keep-duration says. A
// moved end changes the length, and the end is kept from preceding the start; with
// keep-duration the start follows the end instead.
TEventPeriod evDatesFollow(const TEventPeriod &Old, const TEventPeriod &P, bool StartMoved)
{
    const TDateTime duration = PeriodDuration(Old);
    if (StartMoved)
        return evDatesEndFromStart(P, duration);
    if (!P.KeepDuration)
        return evDatesEndNotBeforeStart(P);
    return evDatesStartFromEnd(P, duration);
}

TEventPeriodChange evDatesOutcome(const TEventPeriod &Old, const TEventPeriod &New, bool StartDateHandled)
{
    TEventPeriodChange c;
    c.Period = New;
    const bool startMoved = New.Start != Old.Start;
    const bool dayMoved = evDatesDay(New.Start) != evDatesDay(Old.Start);
    const bool allDayFlipped = New.AllDay != Old.AllDay;
    c.StartDateSet = StartDateHandled || startMoved;
    c.RederiveRule = StartDateHandled || dayMoved;
    c.MoveExactReminders = startMoved;
    // The reminder choices depend on the start's day and on the all-day switch.
    c.RebuildReminders = StartDateHandled || dayMoved || allDayFlipped;
    c.Modified = startMoved || New.End != Old.End || allDayFlipped;
    return c;
}

} // namespace

TDateTime FirstEventStartDate()
{
    return qrvl::EncodeDate(1900, 1, 1);
}

TDateTime LastEventStartDate()
{
    return qrvl::EncodeDate(2099, 12, 31);
}

TEventPeriod LoadedEventPeriod(TDateTime StartTime, TDateTime EndTime, bool AllDay, bool KeepDuration,
                               TDateTime Now)
{
    if (StartTime == 0) {
        // The next multiple of ten minutes; halves go to the even neighbour.
        StartTime = std::nearbyint(Now * 144 + 0.5) / 144;
        EndTime = StartTime + evDatesHour;
    }
    TEventPeriod p;
    p.AllDay = AllDay;
    p.KeepDuration = KeepDuration;
    if (AllDay) {
        p.Start = evDatesClampStartDay(StartTime);
        p.End = evDatesDay(EndTime - 1);
    } else {
        p.Start = evDatesClampStart(StartTime);
        p.End = evDatesWholeMinutes(EndTime);
    }
    // A stored end before the start (or a new all-day event given no end) would show a negative
    // span and turn keep-duration moves around.
    return evDatesEndNotBeforeStart(p);
}

TDateTime StartDateTime(const TEventPeriod &Period)
{
    return Period.Start;
}

TDateTime StoredEndDateTime(const TEventPeriod &Period)
{
    return Period.AllDay ? evDatesDay(Period.End) + 1 : Period.End;
}

TDateTime PeriodDuration(const TEventPeriod &Period)
{
    if (Period.AllDay)
        return evDatesDay(Period.End) - evDatesDay(Period.Start) + 1;
    return Period.End - Period.Start;
}

TDateTime EndDateMinimum(const TEventPeriod &Period)
{
    return Period.KeepDuration ? 1.0 : evDatesDay(Period.Start);
}

QList<TDateTime> DurationPresets(bool AllDay)
{
    QList<TDateTime> out;
    const auto add = [&out](const auto &Row) {
        for (const TDateTime v : Row)
            if (v != 0)
                out.append(v);
    };
    if (AllDay)
        add(evDatesAllDayPresets);
    else
        add(evDatesTimedPresets);
    return out;
}

TDurationList FillDurationList(const TEventPeriod &Period)
{
    TDurationList list;
    for (const TDateTime v : DurationPresets(Period.AllDay))
        list.Entries.append(DurationToText(v, true));
    list.Duration = PeriodDuration(Period);
    const QString current = DurationToText(list.Duration, true);
    list.Selected = int(list.Entries.indexOf(current));
    if (list.Selected < 0) {
        list.Entries.append(current);
        list.Selected = int(list.Entries.size()) - 1;
    }
    return list;
}

TEventPeriodChange PeriodStartDateChanged(const TEventPeriod &Period, TDateTime NewDate)
{
    TEventPeriod p = Period;
    const TDateTime day = evDatesClampStartDay(NewDate);
    p.Start = p.AllDay ? day : evDatesWholeMinutes(day + evDatesTimeOfDay(Period.Start));
    return evDatesOutcome(Period, evDatesFollow(Period, p, true), true);
}

TEventPeriodChange PeriodStartTimeChanged(const TEventPeriod &Period, TDateTime NewTime)
{
    const TDateTime timeOfDay = evDatesTimeOfDay(NewTime);
    TEventPeriod p = Period;
    if (p.AllDay) {
        // Midnight is what a cleared combo holds: the event stays all-day.
        if (timeOfDay == 0)
            return evDatesOutcome(Period, p, false);
        // Choosing a time leaves all-day; with keep-duration the end stays at midnight after the
        // last day, else the event becomes zero-length at the chosen time.
        p.AllDay = false;
        p.Start = evDatesWholeMinutes(p.Start + timeOfDay);
        p.End = p.KeepDuration ? evDatesDay(p.End) + 1 : p.Start;
        return evDatesOutcome(Period, p, false);
    }
    p.Start = evDatesWholeMinutes(evDatesDay(p.Start) + timeOfDay);
    return evDatesOutcome(Period, evDatesFollow(Period, p, true), false);
}

TEventPeriodChange PeriodEndDateChanged(const TEventPeriod &Period, TDateTime NewDate)
{
    TEventPeriod p = Period;
    const TDateTime day = std::max(evDatesDay(NewDate), EndDateMinimum(Period));
    p.End = p.AllDay ? day : evDatesWholeMinutes(day + evDatesTimeOfDay(Period.End));
    return evDatesOutcome(Period, evDatesFollow(Period, p, false), false);
}

TEventPeriodChange PeriodEndTimeChanged(const TEventPeriod &Period, TDateTime NewTime)
{
    const TDateTime timeOfDay = evDatesTimeOfDay(NewTime);
    TEventPeriod p = Period;
    if (p.AllDay) {
        if (timeOfDay == 0)
            return evDatesOutcome(Period, p, false);
        // Choosing an end time leaves all-day: from midnight of the first day to that time on the
        // last day, whatever keep-duration says (an all-day span in days has no time to keep).
        p.AllDay = false;
        p.End = evDatesWholeMinutes(p.End + timeOfDay);
        return evDatesOutcome(Period, p, false);
    }
    p.End = evDatesWholeMinutes(evDatesDay(p.End) + timeOfDay);
    return evDatesOutcome(Period, evDatesFollow(Period, p, false), false);
}

TEventPeriodChange PeriodDurationChosen(const TEventPeriod &Period, int Index)
{
    const QList<TDateTime> presets = DurationPresets(Period.AllDay);
    TEventPeriod p = Period;
    if (Index >= 0 && Index < presets.size())
        p = evDatesEndFromStart(p, presets[Index]);
    return evDatesOutcome(Period, p, false);
}

TEventPeriodChange PeriodAllDaySwitched(const TEventPeriod &Period, bool AllDay)
{
    TEventPeriod p = Period;
    if (AllDay == Period.AllDay)
        return evDatesOutcome(Period, p, false);
    p.AllDay = AllDay;
    if (AllDay) {
        // With keep-duration a period ending at midnight ends the day before, but never before
        // its first day.
        const bool endsAtMidnight = evDatesTimeOfDay(Period.End) == 0;
        p.Start = evDatesDay(Period.Start);
        p.End = evDatesDay(Period.End) - (p.KeepDuration && endsAtMidnight ? 1 : 0);
        return evDatesOutcome(Period, evDatesEndNotBeforeStart(p), false);
    }
    p.Start = evDatesDay(Period.Start);
    p.End = p.KeepDuration ? evDatesDay(Period.End) + 1 : p.Start;
    return evDatesOutcome(Period, p, false);
}

TEventPeriodChange PeriodKeepDurationToggled(const TEventPeriod &Period)
{
    TEventPeriod p = Period;
    p.KeepDuration = !p.KeepDuration;
    // Handled as a change of the start date, so the rule is re-derived from it.
    return evDatesOutcome(Period, p, true);
}

QString KeepDurationHint(bool KeepDuration)
{
    return LangTextPart(evDatesKeepHintText, KeepDuration ? 1 : 0);
}

} // namespace CalendarView
