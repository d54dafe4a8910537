#include "modules/calendar/core/move_dates.h"

#include <cfenv>
#include <cmath>

namespace CalendarView {

namespace {

bool moveOnlyToDos(quint32 Kinds)
{
    return Kinds == MoveKindToDos;
}

TDateTime moveTimeOfDay(TDateTime Value)
{
    return Value - std::floor(Value);
}

bool moveWholeDate(TDateTime Value)
{
    return Value != 0 && Value == std::floor(Value);
}

// An end stored as the midnight after the day shown: a to-do's due without time, an all-day
// event's end.
bool moveEndIsDayAfter(TDateTime End, bool ToDo, bool AllDay)
{
    return moveWholeDate(End) && (ToDo || AllDay);
}

// Reminders are set before the start, or before the due of an item without start: they move with
// that one only. Moving them by the end's change too would put a reminder of a meeting whose end
// alone changed past its unchanged start.
TDateTime moveReminderDelta(const TMoveItemDates &Old, const TMovedDates &New)
{
    if (Old.Start != 0 && New.Start != 0)
        return New.Start - Old.Start;
    if (Old.End != 0 && New.End != 0)
        return New.End - Old.End;
    return 0;
}

} // namespace

TMoveLayout MoveDatesLayout(quint32 Kinds)
{
    TMoveLayout layout;
    layout.NoneVisible = moveOnlyToDos(Kinds);
    layout.AllDayVisible = !layout.NoneVisible;
    layout.AllDayUnticked = Kinds != MoveKindEvents;
    layout.EmptyTimes = layout.NoneVisible;
    return layout;
}

TMoveEnabled MoveDatesEnabled(const TMoveChecks &Checks, quint32 Kinds)
{
    TMoveEnabled e;
    const bool set = Checks.SetMode;
    e.AllDay = Kinds == MoveKindEvents && set;
    e.KeepDuration = set && !(Checks.Start && Checks.End);
    if (Checks.KeepDuration && (Checks.Start || Checks.End)) {
        // With a kept duration only one side is chosen; the other follows.
        e.Start = Checks.Start && set;
        e.End = !Checks.Start && set;
    } else {
        e.Start = set;
        e.End = set;
    }
    // The none boxes are shown for to-dos only; a tick remembered from such a selection must not
    // remove the dates of events.
    const bool noneShown = moveOnlyToDos(Kinds);
    const bool allDayOn = e.AllDay && Checks.AllDay;
    e.StartNone = noneShown && e.Start && Checks.Start;
    e.StartDate = e.Start && Checks.Start && !(e.StartNone && Checks.StartNone);
    e.StartTime = e.StartDate && !allDayOn;
    e.EndNone = noneShown && e.End && Checks.End;
    e.EndDate = e.End && Checks.End && !(e.EndNone && Checks.EndNone);
    e.EndTime = e.EndDate && !allDayOn;
    e.StartDatePicker = e.StartDate && Checks.StartDate;
    e.StartTimePicker = e.StartTime && Checks.StartTime;
    e.EndDatePicker = e.EndDate && Checks.EndDate;
    e.EndTimePicker = e.EndTime && Checks.EndTime;
    e.Amount = !set;
    return e;
}

TMoveChecks MoveChecksFromOptions(int Options, TMoveChecks Form)
{
    if (Options < 0)
        return Form;
    if (Options == 0) {
        Form.SetMode = false;
        return Form;
    }
    Form.SetMode = true;
    Form.Start = (Options & 1) != 0;
    Form.End = (Options & 2) != 0;
    Form.KeepDuration = (Options & 4) != 0;
    Form.AllDay = (Options & 8) != 0;
    // Both sides chosen leave no duration to keep; the dialog never stores that, a hand-edited
    // setting would leave the end disabled and ignored.
    if (Form.Start && Form.End)
        Form.KeepDuration = false;
    return Form;
}

int MoveOptionsOf(const TMoveChecks &Checks)
{
    if (!Checks.SetMode)
        return 0;
    const int bits = (Checks.Start ? 1 : 0) + (Checks.End ? 2 : 0) + (Checks.KeepDuration ? 4 : 0) +
                     (Checks.AllDay ? 8 : 0);
    return bits == 0 ? 3 : bits;
}

int MoveAmountOf(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok && value >= MoveMinAmount && value <= MoveMaxAmount ? value : 1;
}

TDateTime MoveProposedTime(TDateTime Now)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double steps = std::nearbyint(Now * 144 + 0.5);
    std::fesetround(saved);
    // Counted in whole ten-minute steps of the day: a fraction taken from the division could come
    // out a hair below the next midnight, which a time field shows as that midnight on the next day.
    const qint64 step = qint64(steps) % 144;
    return TDateTime(step) / 144;
}

TMovedDates MoveDatesSet(const TMoveItemDates &Item, const TMoveSet &Set)
{
    const TMoveChecks &c = Set.Checks;
    const TMoveEnabled &e = Set.Enabled;
    TMovedDates r{Item.Start, Item.End, Item.AllDay, 0};
    TDateTime duration = Item.Start != 0 && Item.End != 0 ? Item.End - Item.Start : -1;
    if (e.AllDay)
        r.AllDay = c.AllDay;
    // A kept duration needs its box to count: a tick it keeps while disabled (both sides chosen)
    // would throw the chosen start away.
    const bool keep = e.KeepDuration && c.KeepDuration;

    if (e.Start && c.Start) {
        const TDateTime old = r.Start;
        if (e.StartNone && c.StartNone) {
            r.Start = 0;
        } else {
            const bool date = e.StartDate && c.StartDate;
            const bool time = e.StartTime && c.StartTime;
            // An item without start has no date to keep: a time alone does not make one.
            if (date || old != 0) {
                const TDateTime day = date ? qrvl::DateToDateTime(Set.StartDate) : std::floor(old);
                const TDateTime tod = time ? moveTimeOfDay(Set.StartTime) : moveTimeOfDay(old);
                if (date || time)
                    r.Start = day + tod;
            }
            if (keep && duration != -1 && r.Start != 0) {
                if (Item.ToDo && moveWholeDate(Item.End)) {
                    // A due without time stays one: it moves by the days the start moved, where
                    // the length in hours would give it the start's old time of day.
                    r.End = Item.End + (std::floor(r.Start) - std::floor(old));
                } else {
                    r.End = r.Start + duration;
                    if (Item.ToDo && moveWholeDate(r.End) && moveTimeOfDay(old) != 0)
                        r.End += 1;
                }
            }
        }
    }

    if (e.End && c.End) {
        const TDateTime old = r.End;
        if (e.EndNone && c.EndNone) {
            r.End = 0;
        } else {
            const bool date = e.EndDate && c.EndDate;
            const bool time = e.EndTime && c.EndTime;
            if ((date || old != 0) && (date || time)) {
                // The day the user sees, not the stored midnight after it.
                TDateTime oldDay = std::floor(old);
                if (moveEndIsDayAfter(old, Item.ToDo, Item.AllDay))
                    oldDay -= 1;
                const TDateTime day = date ? qrvl::DateToDateTime(Set.EndDate) : oldDay;
                const TDateTime tod = time ? moveTimeOfDay(Set.EndTime) : moveTimeOfDay(old);
                if ((Item.ToDo && tod == 0) || (!Item.ToDo && r.AllDay)) {
                    r.End = day + 1;
                    if (Item.ToDo && moveTimeOfDay(old) != 0 && duration != -1)
                        duration += 1;
                } else {
                    r.End = day + tod;
                }
            }
            if (keep && duration != -1 && r.End != 0)
                r.Start = r.End - duration;
        }
    }
    r.ReminderDelta = moveReminderDelta(Item, r);
    return r;
}

TDateTime MoveDateValue(TDateTime Value, const TMoveShift &Shift)
{
    if (Value == 0)
        return 0;
    const int n = Shift.Backward ? -Shift.Amount : Shift.Amount;
    switch (Shift.Unit) {
    case muMinutes:
        return Value + n / qrvl::MinutesPerDay;
    case muHours:
        return Value + n / 24.0;
    case muDays:
        return Value + n;
    case muMonths:
    case muYears: {
        const int months = Shift.Unit == muYears ? 12 * n : n;
        const QDate day = qrvl::DateOf(Value).addMonths(months);
        return qrvl::DateToDateTime(day) + moveTimeOfDay(Value);
    }
    default:
        return Value;
    }
}

TMovedDates MoveDatesShift(const TMoveItemDates &Item, const TMoveShift &Shift)
{
    TMovedDates r{MoveDateValue(Item.Start, Shift), 0, Item.AllDay, 0};
    // The day shown moves, so that the 30th stays the 30th and does not become the 31st.
    if (moveEndIsDayAfter(Item.End, Item.ToDo, Item.AllDay))
        r.End = MoveDateValue(Item.End - 1, Shift) + 1;
    else
        r.End = MoveDateValue(Item.End, Shift);
    r.ReminderDelta = moveReminderDelta(Item, r);
    return r;
}

} // namespace CalendarView
