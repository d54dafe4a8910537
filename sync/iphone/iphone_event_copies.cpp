// The copies between phone event records and local events, and the change list's decisions.

#include "sync/iphone/iphone_events.h"

#include "sync/iphone/iphone_decisions.h"

#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event.h"
#include "items/modules/event_series.h"

#include "app/core/exception.h"
#include "app/utils/digests.h"

#include <algorithm>
#include <cmath>

namespace {

// The phone numbers weekdays 1 Sunday ... 7 Saturday; the local rule numbers them 1 Monday ...
// 7 Sunday and keeps its week mask with Monday in bit 0.
int localWeekDay(int PhoneDay)
{
    // Sunday 1 gives (6 % 7) + 1 = 7, Monday 2 gives (7 % 7) + 1 = 1 and Saturday 7 gives (12 % 7)
    // + 1 = 6.
    return ((PhoneDay + 5) % 7) + 1;
}
int phoneWeekDay(int LocalDay)
{
    // The inverse of localWeekDay: Sunday 7 gives 1, Monday 1 gives 2.
    return (LocalDay % 7) + 1;
}

// A rule entry as a whole number; anything else stops the copy.
int entryNumber(const QString &Entry, const QString &What)
{
    // Blanks around the number are accepted, but an entry in the form d=n is not a number and
    // raises.
    bool ok = false;
    const int value = Entry.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(
            QStringLiteral("\"%1\" is not a whole number in the rule's \"%2\"").arg(Entry.left(40), What));
    return value;
}

// A digit of a d=n entry; 0 when it is none.
int digitAt(const QString &Entry, int Index)
{
    // Index must lie inside the entry; the caller makes sure of that by checking for a length of
    // 3.
    const QChar c = Entry.at(Index);
    return c.isDigit() ? c.digitValue() : 0;
}

// Fills the event's repeat info from the phone's rule and stores it in the database. Where the
// rule holds a list of months, month days or, for monthly and yearly rules, weekdays, only the
// first entry counts.
void copyRuleToEvent(const TiPSRecurrenceRule &Rule, TTask &Event)
{
    TTaskRepeatInfo &info = Event.RepeatInfo();
    // The start date goes in before the rule's own parts, so that those are set over what it gives
    // and not the other way round.
    info.SetStartDate(Event.StartTime());
    switch (Rule.Frequency) {
    case 0:
        info.SetRepeatType(rtDaily);
        break;
    case 1:
        info.SetRepeatType(rtWeekly);
        if (!Rule.Weekdays.isEmpty()) {
            // Entry d sets bit d - 1, which puts Sunday in bit 0; the & 31 keeps the shift count
            // within the 32 bits. Moving to Monday in bit 0 shifts everything down by one and
            // brings Sunday up to bit 6: entries 2 and 4 (Monday, Wednesday) give 0x0A and then
            // 0x05, entry 1 gives 0x01 and then 0x40.
            quint32 mask = 0;
            for (const QString &entry : Rule.Weekdays)
                mask |= 1u << ((entryNumber(entry, QStringLiteral("weekday")) - 1) & 31);
            info.SetWeekMask(quint8(((mask >> 1) | ((mask & 1) << 6)) & 0x7F));
        }
        break;
    case 2:
        // Weekdays in the rule choose the form "n-th weekday"; without them the rule repeats on a
        // day of the month. Yearly rules are split the same way.
        info.SetRepeatType(Rule.Weekdays.isEmpty() ? rtMonthly1 : rtMonthly2);
        break;
    case 3:
        info.SetRepeatType(Rule.Weekdays.isEmpty() ? rtYearly1 : rtYearly2);
        if (!Rule.Months.isEmpty())
            info.SetMonth(quint8(entryNumber(Rule.Months.first(), QStringLiteral("month"))));
        break;
    default:
        break;
    }
    // The phone's yearly rules always say interval 0 or 1; the local yearly rule has no interval.
    if (Rule.Frequency != 3)
        info.SetNumber(quint8(Rule.Interval));
    if ((Rule.Frequency == 2 || Rule.Frequency == 3) && !Rule.MonthDays.isEmpty())
        info.SetDay(quint8(entryNumber(Rule.MonthDays.first(), QStringLiteral("monthday"))));
    const TRepeatType type = info.RepeatType();
    if ((type == rtMonthly2 || type == rtYearly2) && !Rule.Weekdays.isEmpty() &&
        Rule.Weekdays.first().size() == 3) {
        // Only the one-digit form d=n: a last-week entry such as 3=-1 keeps what the start date gave.
        const QString &entry = Rule.Weekdays.first();
        // Entry 3=2 is the second Tuesday: phone day 3 becomes local day 2, and the week number is
        // 2.
        if (const int d = digitAt(entry, 0); d > 0)
            info.SetWeekDay(quint8(localWeekDay(d)));
        if (const int n = digitAt(entry, 2); n > 0)
            info.SetWeekNumber(quint8(n));
    }
    // The setters leave the end type alone when the value is already the rule's, so it is set too.
    if (Rule.EndDate != 0) {
        // An end date takes precedence over a count, and a count below 2 is treated as no end.
        info.SetEndDate(Rule.EndDate);
        info.SetRepeatEndType(retDate);
    } else if (Rule.EndCount >= 2) {
        info.SetOccurCount(Rule.EndCount);
        info.SetRepeatEndType(retOccurrence);
    } else {
        info.SetRepeatEndType(retNoEnd);
    }
    // The repeat info is written here at once; copyEventToRule loads it from the same database.
    info.Store(*Event.TaskList()->DB(), true);
}

// Appends to the rule's lists, so it needs a new, empty rule such as EventToRecord hands it.
void copyEventToRule(TTask &Event, TiPSRecurrenceRule &Rule)
{
    TTaskRepeatInfo &info = Event.RepeatInfo();
    info.Load(*Event.TaskList()->DB());
    const TRepeatType type = info.RepeatType();
    switch (type) {
    case rtDaily:
        Rule.Frequency = 0;
        break;
    case rtWeekly: {
        Rule.Frequency = 1;
        // The reverse of the shift in copyRuleToEvent: local mask 0x05 becomes 0x0A, giving
        // entries 2 and 4, and Sunday's bit 6 returns to bit 0, giving entry 1.
        const quint32 mask = ((quint32(info.WeekMask()) << 1) & 0x7F) | (quint32(info.WeekMask()) >> 6);
        for (int i = 0; i <= 6; ++i)
            if (mask & (1u << i))
                Rule.Weekdays << QString::number(i + 1);
        break;
    }
    case rtMonthly1:
    case rtMonthly2:
        Rule.Frequency = 2;
        break;
    case rtWorkDays:
        // The phone's rule has no work-day kind here, so it goes out as weekly on Monday to
        // Friday. Copied back, it becomes an rtWeekly rule with mask 0x1F, not rtWorkDays.
        Rule.Frequency = 1;
        Rule.Weekdays = QStringLiteral("2,3,4,5,6").split(u',');
        break;
    case rtYearly1:
    case rtYearly2:
        Rule.Frequency = 3;
        Rule.Months << QString::number(info.Month());
        break;
    }
    if (Rule.Frequency != 3)
        Rule.Interval = info.Number();
    if (type == rtMonthly1 || type == rtYearly1)
        Rule.MonthDays << QString::number(info.Day());
    // Local weekday 2 in week 2 gives "3=2", the form copyRuleToEvent reads.
    if (type == rtMonthly2 || type == rtYearly2)
        Rule.Weekdays << QStringLiteral("%1=%2").arg(phoneWeekDay(info.WeekDay())).arg(info.WeekNumber());
    if (info.RepeatEndType() == retDate)
        Rule.EndDate = info.EndDate();
    else if (info.RepeatEndType() == retOccurrence)
        Rule.EndCount = info.OccurCount();
}

// The partner of Id in Map, in either column; false when the map is absent or has none.
bool partner(const TSyncInfoList *Map, qint64 Id, qint64 &Partner)
{
    return Map && Map->FindID(Id, Partner, false);
}

} // namespace

// The phone's all-day end lies within the last day, the local one is the midnight after it: 12 May
// 23:59 becomes 13 May 00:00.
TDateTime iPSAllDayLocalEnd(TDateTime PhoneEnds)
{
    return std::floor(PhoneEnds) + 1;
}

// Takes the day off again: a local event from 10 May to 12 May, both 00:00, ends on 11 May for the
// phone. The maximum keeps the end from falling before the start day when both local values lie on
// the same day.
TDateTime iPSAllDayPhoneEnd(TDateTime LocalStart, TDateTime LocalEnd)
{
    return std::max(std::floor(LocalEnd) - 1, std::floor(LocalStart));
}

void RecordToEvent(TiPSEvent &Record, TTask &Event, const TSyncInfoList *CategoryMap,
                   const TSyncInfoList *CalendarMap, TDateTime Today)
{
    if (Record.Calendar) {
        // The maps hold numbers, so the calendar's text id is looked up by its hash. When a
        // category map is given it alone decides, and the calendar map is not asked even if no
        // partner is found; without a partner the event keeps what it has.
        const qint64 key = TextHashID(Record.Calendar->RecordId);
        qint64 local = 0;
        if (CategoryMap) {
            if (partner(CategoryMap, key, local))
                Event.Category().SetidCategory(qint32(local));
        } else if (partner(CalendarMap, key, local)) {
            Event.SetidCalendar(qint32(local));
        }
    }

    Event.SetAllDay(Record.AllDay);
    Event.SetStartTime(Record.Starts);
    Event.SetEndTime(Record.AllDay ? iPSAllDayLocalEnd(Record.Ends) : Record.Ends);
    Event.SetTitle(Record.Title);
    Event.SetText(Record.Notes);
    Event.SetLocation(Record.Location);

    // Zero stands for the current time. Only its day enters the comparison below.
    if (Today == 0)
        Today = NowDateTime();
    // A reminder of an event that has begun is the user's to keep or dismiss.
    if (std::floor(Today) < Event.StartTime()) {
        if (Record.Alarms.empty()) {
            Event.Reminder().SetTime(0);
        } else {
            // Only the first alarm counts, and its absolute date goes before its offset from the
            // start.
            const TiPSAlarm &alarm = *Record.Alarms.front();
            Event.Reminder().SetTime(alarm.AbsoluteDate != 0
                                         ? alarm.AbsoluteDate
                                         : Event.StartTime() + alarm.RelativeOffset / qrvl::SecondsPerDay);
        }
    }

    // This must follow SetStartTime, because copyRuleToEvent takes the rule's start date from the
    // event.
    if (!Record.RecRules.empty())
        copyRuleToEvent(*Record.RecRules.front(), Event);
}

void EventToRecord(TTask &Event, TiPSEvent &Record, TiPSEventStore &Server, const TSyncInfoList *CategoryMap,
                   const TSyncInfoList *CalendarMap)
{
    // The category's partner is tried first, the calendar's only when there is none.
    qint64 p = 0;
    bool found = partner(CategoryMap, Event.Category().idCategory(), p);
    if (!found)
        found = partner(CalendarMap, Event.idCalendar(), p);
    // The hash cannot be turned back into an id, so the store's calendars are searched for a
    // match. If none matches, the record keeps its calendar.
    if (found && (!Record.Calendar || TextHashID(Record.Calendar->RecordId) != p)) {
        for (int i = 0; i < Server.CalendarCount(); ++i)
            if (TextHashID(Server.GetCalendar(i)->RecordId) == p) {
                Record.Calendar = Server.GetCalendar(i);
                break;
            }
    }

    Record.AllDay = Event.AllDay();
    Record.Starts = Event.StartTime();
    Record.Ends = Event.AllDay() ? iPSAllDayPhoneEnd(Event.StartTime(), Event.EndTime()) : Event.EndTime();
    Record.Title = Event.Title();
    Record.Notes = Event.Text();
    Record.Location = Event.Location();

    const TDateTime reminder = Event.Reminder().Time();
    if (reminder != 0) {
        // An existing first alarm is reused and any further ones stay as they are.
        if (Record.Alarms.empty())
            Record.AddAlarm();
        TiPSAlarm &alarm = *Record.Alarms.front();
        // Day fractions are not exact, so the seconds are rounded: a reminder 15 minutes before
        // the start gives -900.
        alarm.RelativeOffset = qint32(std::lround((reminder - Event.StartTime()) * qrvl::SecondsPerDay));
        // An absolute date would win on the phone over the reminder the user set here.
        alarm.AbsoluteDate = 0;
    } else {
        Record.ClearAlarms();
    }

    // The rules are rebuilt from nothing, so an event without a parent leaves the record with
    // none.
    Record.ClearRecRules();
    if (Event.idParent() != 0)
        copyEventToRule(Event, *Record.AddRecRule());

    Record.SetChanged(true);
}

void ApplyEventDecisions(TSyncInfoList &EventMap, const TSyncInfoList *CategoryMap,
                         const TSyncInfoList *CalendarMap, std::vector<TSyncItems> &Entries,
                         TiPSEventStore &Server)
{
    // The lambdas add the maps and the store, which iPSApplyDecisions does not pass on. Any action
    // other than saSkip and saTakePhone ends in EventToRecord.
    iPSApplyDecisions<TTask>(
        EventMap, Entries, &TSyncItems::PhoneEvent,
        [&](TiPSEvent &Record, TTask &Event) { RecordToEvent(Record, Event, CategoryMap, CalendarMap); },
        [&](TTask &Event, TiPSEvent &Record) {
            EventToRecord(Event, Record, Server, CategoryMap, CalendarMap);
        });
}
