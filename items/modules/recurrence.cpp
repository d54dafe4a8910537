/*
 * Computes the dates of a repeating item from its rule fields and converts the rule to and from
 * rows, stream records and text. The setters that affect the dates, the loaders and Reset end in
 * RebuildDates, which finds the first date with FirstOccurrenceFrom and steps on with
 * NextOccurrenceAfter until a count or date limit is met. RebuildDates also writes back: it may
 * move FStartDate and derives FEndDate or FOccurCount, so fields must be in place before it runs.
 * Stored numbers are loaded nearly unchecked and clamped where they are used.
 */
#include "items/modules/recurrence.h"

#include "app/core/datetime_format.h"
#include "app/core/exception.h"
#include "app/core/language.h"

#include <QByteArray>
#include <QDate>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rules never look further back than the first day the day numbers can name usefully.
constexpr TDateTime FirstRuleDay = 1;
// How far a series reaches: 130 years after its first date, 20 years after today.
constexpr int MonthsAfterFirst = 1560;
constexpr int MonthsAfterToday = 240;

// Rounds down, so 45000.75 becomes 45000 and values below zero also go to the lower whole day.
TDateTime WholeDay(TDateTime Value)
{
    return std::floor(Value);
}

// Counts as Qt does, 1 for Monday to 7 for Sunday. The weekday masks start at bit 0, hence the "-
// 1" wherever a mask is tested.
int DayOfWeek(TDateTime Day)
{
    return qrvl::DateOf(Day).dayOfWeek();
}

// QDate::addMonths shortens the day when the target month lacks it: 31 January plus one month is
// the last day of February.
TDateTime IncMonth(TDateTime Day, int Months)
{
    return qrvl::DateToDateTime(qrvl::DateOf(Day).addMonths(Months));
}

// Day Day of the month, or its last day when the month is shorter.
TDateTime ClampedDayOfMonth(int Year, int Month, int Day)
{
    // Building the date from the 1st avoids an invalid QDate. For April, day 31 gives the 30th and
    // day 0 gives the 1st.
    const QDate first(Year, Month, 1);
    return qrvl::DateToDateTime(first.addDays(std::clamp(Day, 1, first.daysInMonth()) - 1));
}

// Month numbers read from a stored row or stream may be anything; outside 1..12 they would name
// no month at all.
int ValidMonth(int Month)
{
    return std::clamp(Month, 1, 12);
}

// The first of Day ... Day + 6 whose weekday is in Mask; Day itself when none is.
TDateTime FirstInMask(TDateTime Day, int Mask)
{
    // Seven steps meet each weekday once. With mask 31 (Monday to Friday) a Saturday moves on two
    // days to Monday.
    for (int i = 0; i < 7; ++i) {
        const TDateTime d = Day + i;
        if (Mask & (1 << (DayOfWeek(d) - 1)))
            return d;
    }
    return Day;
}

// Fills the "%s"/"%d" placeholders of a language text in order.
QString FormatText(QString Text, const QStringList &Args)
{
    int from = 0;
    for (const QString &arg : Args) {
        int at = -1;
        for (int i = from; i + 1 < Text.size(); ++i) {
            if (Text[i] == u'%' && (Text[i + 1] == u's' || Text[i + 1] == u'd')) {
                at = i;
                break;
            }
        }
        if (at < 0)
            break;
        Text.replace(at, 2, arg);
        // The search goes on behind the inserted text, so a "%s" or "%d" inside an argument is not
        // filled in turn. Arguments left over when the placeholders run out are dropped.
        from = at + arg.size();
    }
    return Text;
}

QString MonthName(int Month)
{
    const QStringList &names = qrvl::GlobalFormatSettings().LongMonthNames;
    // QStringList::value gives an empty string for an index outside the list, so a stored month of
    // 0 or 13 prints no name.
    return names.value(Month - 1);
}

QString WeekDayName(int WeekDay)
{
    const QStringList &names = qrvl::GlobalFormatSettings().LongDayNames;
    return names.value(WeekDay - 1);
}

QString ShortDate(TDateTime Day)
{
    return qrvl::FormatDateText(qrvl::DateOf(Day), qrvl::GlobalFormatSettings());
}

} // namespace

TRepeatEnvironment &RepeatEnvironment()
{
    // Created on first use and shared by all rules. Replacing a function here affects later
    // rebuilds only; date lists already built stay as they are.
    static TRepeatEnvironment environment;
    return environment;
}

QString RepeatDateKey(TDateTime Date)
{
    return qrvl::DateOf(Date).toString(QStringLiteral("yyyyMMdd"));
}

TRepeatInfo::TRepeatInfo(TRepeatInfoOwner *Parent) : FParent(Parent)
{
    // FStartDate is 0 here, yet RebuildDates still fills the list, counting from FirstRuleDay.
    // Whether an item has a rule must therefore be read from StartDate, not from DateCount.
    Reset();
}

TDateTime TRepeatInfo::Dates(int Index) const
{
    if (Index < 0 || Index >= int(FDates.size()))
        return 0;
    return FDates[size_t(Index)];
}

void TRepeatInfo::OwnerChanged()
{
    if (FParent)
        FParent->RepeatOwnerChanged();
}

void TRepeatInfo::Assign(const TRepeatInfo &Source)
{
    FStartDate = Source.FStartDate;
    FRepeatType = Source.FRepeatType;
    FOccurCount = Source.FOccurCount;
    FEndDate = Source.FEndDate;
    FRepeatEndType = Source.FRepeatEndType;
    FNumber = Source.FNumber;
    FDay = Source.FDay;
    FWeekMask = Source.FWeekMask;
    FWeekNumber = Source.FWeekNumber;
    FWeekDay = Source.FWeekDay;
    FMonth = Source.FMonth;
    FRegenerate = Source.FRegenerate;
    // The dates are computed anew, not copied, because the target's class may answer
    // StartsOnAnyDay differently from the source's.
    RebuildDates();
}

void TRepeatInfo::Reset()
{
    const QDate start = qrvl::DateOf(FStartDate);
    FNumber = 1;
    FDay = quint8(start.day());
    FWeekMask = quint8(1 << (start.dayOfWeek() - 1));
    // Days 1 to 7 are week 1, so day 15 gives (15 - 1) / 7 + 1 = 3 and day 29 gives 5, which
    // NthWeekdayInMonth takes as the last one.
    FWeekNumber = quint8((FDay - 1) / 7 + 1);
    FWeekDay = quint8(start.dayOfWeek());
    FMonth = quint8(start.month());
    FRegenerate = 0;
    RebuildDates();
}

TDateTime TRepeatInfo::NthWeekdayInMonth(int Year, int Month) const
{
    const QDate firstDate(Year, ValidMonth(Month), 1);
    const TDateTime first = qrvl::DateToDateTime(firstDate);
    const int w = firstDate.dayOfWeek();
    // Stored junk must still name a weekday of the month: week 1..5, weekday 1..7.
    const int weekNumber = std::clamp(int(FWeekNumber), 1, 5);
    const int weekDay = std::clamp(int(FWeekDay), 1, 7);
    // Second Tuesday of June 2024: the month starts on a Saturday, so w is 6 and the offset is 2 *
    // 7 + 2 - 7 - 6 = 3, the 4th. Tuesday comes before Saturday in the week, so 7 days are added,
    // giving the 11th. Week 5 would reach 2 July and is taken back to 25 June; one step back is
    // enough, as even February has four of each weekday.
    TDateTime r = first + (weekNumber * 7 + weekDay - 7) - w;
    if (weekDay < w)
        r += 7;
    // Week 5 of a month that has only four such weekdays is its last one.
    if (r >= first + firstDate.daysInMonth())
        r -= 7;
    return r;
}

TDateTime TRepeatInfo::FirstOccurrenceFrom(TDateTime Day) const
{
    if (StartsOnAnyDay())
        return Day;
    switch (FRepeatType) {
    case rtDaily:
        return Day;
    case rtWeekly:
        return FirstInMask(Day, FWeekMask);
    case rtWorkDays:
        return FirstInMask(Day, RepeatEnvironment().WorkDays());
    // When the rule's day has already passed, the search jumps a whole interval: day 10 with
    // interval 2, asked from 15 March, gives 10 May. The day is then set from FDay, so a short
    // month does not lower it for later ones.
    case rtMonthly1: {
        if (qrvl::DateOf(Day).day() > FDay)
            Day = IncMonth(Day, std::max(1, int(FNumber)));
        const QDate d = qrvl::DateOf(Day);
        return ClampedDayOfMonth(d.year(), d.month(), FDay);
    }
    case rtMonthly2: {
        // Only the following month is tried when this month's date has passed; the interval is
        // applied by NextOccurrenceAfter.
        QDate d = qrvl::DateOf(Day);
        TDateTime r = NthWeekdayInMonth(d.year(), d.month());
        if (Day > r) {
            d = d.addMonths(1);
            r = NthWeekdayInMonth(d.year(), d.month());
        }
        return r;
    }
    case rtYearly1: {
        const int year = qrvl::DateOf(Day).year();
        TDateTime r = ClampedDayOfMonth(year, ValidMonth(FMonth), FDay);
        if (Day > r)
            r = ClampedDayOfMonth(year + 1, ValidMonth(FMonth), FDay);
        return r;
    }
    case rtYearly2: {
        const int year = qrvl::DateOf(Day).year();
        // FMonth can be passed as stored, because NthWeekdayInMonth clamps it itself; the
        // rtYearly1 case has to call ValidMonth.
        TDateTime r = NthWeekdayInMonth(year, FMonth);
        if (Day > r)
            r = NthWeekdayInMonth(year + 1, FMonth);
        return r;
    }
    }
    // Reached by a type number outside the enum, which a row or stream can bring in. Together with
    // the last line of NextOccurrenceAfter such a rule repeats like a daily one.
    return Day;
}

TDateTime TRepeatInfo::NextOccurrenceAfter(TDateTime Day) const
{
    // An interval of 0 would repeat the same date; stored values below 1 count as 1.
    const int number = std::max(1, int(FNumber));
    switch (FRepeatType) {
    case rtDaily:
        return Day + number;
    case rtWeekly:
    case rtWorkDays: {
        // A later weekday means the date is still in the same Monday-based week, so the interval
        // does not apply yet. With Monday and Thursday at interval 2, Monday leads to Thursday of
        // that week; Thursday finds the next Monday and adds 7 * (2 - 1) days to skip a week. A
        // single weekday finds itself 7 days on and takes the second path too.
        const TDateTime f = FirstOccurrenceFrom(Day + 1);
        if (DayOfWeek(f) > DayOfWeek(Day))
            return f;
        return f + 7 * (number - 1);
    }
    case rtMonthly1:
        return FirstOccurrenceFrom(IncMonth(Day, number));
    case rtMonthly2: {
        const QDate d = qrvl::DateOf(Day);
        // Starts from the 1st because the weekday can fall earlier in the target month. After
        // Tuesday 12 March 2024 the second Tuesday of April is the 9th; a search from 12 April
        // would miss it and go on to May.
        return FirstOccurrenceFrom(qrvl::DateToDateTime(QDate(d.year(), d.month(), 1).addMonths(number)));
    }
    // The step back also serves weekday rules: the second Tuesday of March is the 12th in 2024 but
    // the 11th in 2025, and a search from 12 March 2025 would skip that year.
    case rtYearly1:
    case rtYearly2:
        // Back 31 days so that a clamped date (28 February) can still find the 29th of a leap year.
        return FirstOccurrenceFrom(IncMonth(Day, 12 * number) - 31);
    }
    return Day + number;
}

void TRepeatInfo::RebuildDates()
{
    FDates.clear();
    const TDateTime s = FStartDate > FirstRuleDay ? FStartDate : FirstRuleDay;
    const TDateTime first = FirstOccurrenceFrom(s);
    const auto &today = RepeatEnvironment().Today;
    const TDateTime now = today ? today() : qrvl::DateToDateTime(QDate::currentDate());
    // The nearer of the two limits wins. A first date more than 240 months after today lies beyond
    // it and leaves the list empty.
    TDateTime limit = std::min(IncMonth(first, MonthsAfterFirst), IncMonth(now, MonthsAfterToday));

    if (FRepeatEndType == retOccurrence && FOccurCount < 0)
        FOccurCount = 0;
    // An end before the start is replaced by start + 9, which gives a daily rule with interval 1
    // ten dates.
    if (FRepeatEndType == retDate && FEndDate < FStartDate)
        FEndDate = FStartDate + 9;

    int max = RepeatMaxDates;
    if (FRepeatEndType == retOccurrence)
        max = std::min(FOccurCount, RepeatMaxDates);
    if (FRepeatEndType == retDate)
        limit = std::min(limit, FEndDate);

    // The first date is checked here because the loop below adds a date before it tests the
    // limits. A count of 0 thus gives no dates, and a date equal to limit is still included.
    if (first != 0 && max != 0 && first <= limit) {
        TDateTime d = first;
        do {
            FDates.push_back(d);
            d = NextOccurrenceAfter(d);
        } while (int(FDates.size()) < max && d <= limit);
    }

    // The start moves to the first real date: a Monday rule started on a Wednesday starts the
    // Monday after. A start of 0 is kept, since it marks an item without rule.
    if (!FDates.empty() && FStartDate > 0)
        FStartDate = FDates.front();
    // The end value that does not rule is derived from the list. Daily from 45000 with 10 dates
    // sets FEndDate to 45009, so changing the end type to retDate keeps the same dates.
    if (FRepeatEndType != retDate)
        FEndDate = FDates.empty() ? FStartDate : FDates.back();
    if (FRepeatEndType != retOccurrence)
        FOccurCount = qint32(FDates.size());
}

void TRepeatInfo::SetStartDate(TDateTime Value)
{
    Value = WholeDay(Value);
    if (Value == FStartDate)
        return;
    // A first start has no earlier rule to shift, so all rule fields are derived from it.
    if (FStartDate == 0) {
        FStartDate = Value;
        Reset();
        return;
    }
    // The weekdays move with the start: a Monday rule moved by one day repeats on Tuesdays.
    int shift = int(std::lround(Value - FStartDate)) % 7;
    // The remainder of a negative number is negative in C++: one day back gives -1, which becomes
    // 6 days forward in the week.
    if (shift < 0)
        shift += 7;
    const int mask = FWeekMask & 0x7F;
    // Rotates within seven bits. Sunday (64) moved by one day leaves the low seven bits on the
    // left and comes back as 64 >> 6 = 1, Monday.
    const int rotated = ((mask << shift) | (mask >> (7 - shift))) & 0x7F;
    // The start is set before SetWeekMask, which rebuilds from it. For a move by whole weeks the
    // mask is unchanged and SetWeekMask returns at once, so the rebuild and the report to the
    // owner are still needed below.
    FStartDate = Value;
    SetWeekMask(quint8(rotated));
    RebuildDates();
    OwnerChanged();
}

void TRepeatInfo::SetRepeatType(TRepeatType Value)
{
    if (Value == FRepeatType)
        return;
    FRepeatType = Value;
    // The old type's interval, days and regeneration are replaced by values from the start date;
    // the end type is kept.
    Reset();
}

// Rebuilds before telling the owner, so the owner sees dates that fit the new value. An equal
// value does neither.
#define QRVL_RULE_SETTER(Name, Type, Field)                                                                  \
    void TRepeatInfo::Set##Name(Type Value)                                                                  \
    {                                                                                                        \
        if (Value == Field)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        RebuildDates();                                                                                      \
        OwnerChanged();                                                                                      \
    }

QRVL_RULE_SETTER(RepeatEndType, TRepeatEndType, FRepeatEndType)
QRVL_RULE_SETTER(Number, quint8, FNumber)
QRVL_RULE_SETTER(Day, quint8, FDay)
QRVL_RULE_SETTER(WeekMask, quint8, FWeekMask)
QRVL_RULE_SETTER(WeekNumber, quint8, FWeekNumber)
QRVL_RULE_SETTER(WeekDay, quint8, FWeekDay)
QRVL_RULE_SETTER(Month, quint8, FMonth)
#undef QRVL_RULE_SETTER

void TRepeatInfo::SetOccurCount(qint32 Value)
{
    if (Value == FOccurCount)
        return;
    FOccurCount = Value;
    // The end type must change before the rebuild, which would otherwise overwrite the new count
    // with the number of dates. SetEndDate does the same for its date.
    FRepeatEndType = retOccurrence;
    RebuildDates();
    OwnerChanged();
}

void TRepeatInfo::SetEndDate(TDateTime Value)
{
    Value = WholeDay(Value);
    if (Value == FEndDate)
        return;
    FEndDate = Value;
    FRepeatEndType = retDate;
    RebuildDates();
    OwnerChanged();
}

void TRepeatInfo::LoadFromRow(const TRow &Row)
{
    FStartDate = Row.StartDate;
    FRepeatType = TRepeatType(Row.RepeatType);
    FRepeatEndType = TRepeatEndType(Row.RepeatEndType);
    FOccurCount = Row.OccurCount;
    FEndDate = Row.EndDate;
    // The limit applies before the cast to eight bits, so a stored 256 still becomes 0;
    // NextOccurrenceAfter therefore raises the interval to 1 once more.
    FNumber = quint8(std::max(1, Row.Number));
    FDay = quint8(Row.Day);
    FWeekMask = quint8(Row.WeekMask);
    FWeekNumber = quint8(Row.WeekNumber);
    FWeekDay = quint8(Row.WeekDay);
    FMonth = quint8(Row.Month);
    FRegenerate = Row.Regenerate;
    RebuildDates();
}

TRepeatInfo::TRow TRepeatInfo::ToRow() const
{
    // Filled by position, so the order must follow the member order of TRow.
    return {FStartDate, FRepeatType, FRepeatEndType, FOccurCount, FEndDate, FNumber,
            FDay,       FWeekMask,   FWeekNumber,    FWeekDay,    FMonth,   FRegenerate};
}

void TRepeatInfo::PrepareStore()
{
    if (FStartDate != 0 || !FParent)
        return;
    const TDateTime start = FParent->RepeatOwnerStartTime();
    // If the owner has neither time, the value is 0 and SetStartDate returns without a change.
    SetStartDate(start != 0 ? start : FParent->RepeatOwnerEndTime());
}

QByteArray TRepeatInfo::StreamRecord() const
{
    QByteArray r(RepeatStreamRecordSize, '\0');
    char *p = r.data();
    const auto putDouble = [](char *at, double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian(bits, at);
    };
    // Layout: types at 0 and 1, count at 2 to 5, end date at 6 to 13, six single bytes at 14 to
    // 19, regeneration at 20 to 23, start at 24 to 31. LoadStreamRecord uses the same offsets, so
    // both have to change together.
    p[0] = char(FRepeatType);
    p[1] = char(FRepeatEndType);
    qToLittleEndian(FOccurCount, p + 2);
    putDouble(p + 6, FEndDate);
    p[14] = char(FNumber);
    p[15] = char(FDay);
    p[16] = char(FWeekMask);
    p[17] = char(FWeekNumber);
    p[18] = char(FWeekDay);
    p[19] = char(FMonth);
    qToLittleEndian(FRegenerate, p + 20);
    putDouble(p + 24, FStartDate);
    return r;
}

void TRepeatInfo::LoadStreamRecord(const QByteArray &Record)
{
    // Checked before any field is set, so a record of the wrong size leaves the rule as it was.
    if (Record.size() != RepeatStreamRecordSize)
        throw EConvertError(QStringLiteral("Recurrence record of %1 bytes").arg(Record.size()));
    const char *p = Record.constData();
    const auto getDouble = [](const char *at) {
        const quint64 bits = qFromLittleEndian<quint64>(at);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    FRepeatType = TRepeatType(quint8(p[0]));
    FRepeatEndType = TRepeatEndType(quint8(p[1]));
    FOccurCount = qFromLittleEndian<qint32>(p + 2);
    FEndDate = getDouble(p + 6);
    FNumber = quint8(p[14]);
    FDay = quint8(p[15]);
    FWeekMask = quint8(p[16]);
    FWeekNumber = quint8(p[17]);
    FWeekDay = quint8(p[18]);
    FMonth = quint8(p[19]);
    FRegenerate = qFromLittleEndian<qint32>(p + 20);
    FStartDate = getDouble(p + 24);
    // A damaged stream must not yield NaN, fractional or out-of-calendar rule dates (years 1 to
    // 9999): the dates are computed from them.
    const auto ruleDay = [](TDateTime Value) {
        return std::isfinite(Value) && Value >= -693593 && Value < 2958466 ? WholeDay(Value) : TDateTime(0);
    };
    // A start that becomes 0 means no rule. An end date that becomes 0 under retDate is replaced
    // by start + 9 in RebuildDates when the start is later than 0.
    FStartDate = ruleDay(FStartDate);
    FEndDate = ruleDay(FEndDate);
    RebuildDates();
}

QString TRepeatInfo::ToString() const
{
    const QString blank = QStringLiteral(" ");
    // Regeneration takes precedence: the text then names only its number and unit, without days or
    // end.
    if (FRegenerate >= 1)
        return FormatText(LangText(918),
                          {QString::number(FRegenerate) + blank + LangTextPart(911, FRepeatType)});

    QString interval;
    switch (FRepeatType) {
    case rtYearly1:
        interval = MonthName(FMonth) + blank + QString::number(FDay);
        break;
    case rtYearly2:
        interval = LangTextPart(1814, FWeekNumber - 1) + blank + WeekDayName(FWeekDay) + blank +
                   FormatText(LangText(915), {MonthName(FMonth)});
        break;
    case rtWorkDays:
        // 6 is the value of rtWorkDays itself; unlike the default case, the text leaves the
        // interval out.
        interval = LangTextPart(911, 6);
        break;
    default:
        interval = QString::number(FNumber) + blank + LangTextPart(911, FRepeatType);
        break;
    }
    QString result = FormatText(LangText(910), {interval});

    QString detail;
    if (FRepeatType == rtWeekly) {
        QStringList days;
        for (int i = 0; i < 7; ++i)
            if (FWeekMask & (1 << i))
                days << LangTextPart(912, i);
        detail = days.join(QStringLiteral(", "));
    } else if (FRepeatType == rtMonthly1) {
        detail = FormatText(LangText(914), {QString::number(FDay)});
    } else if (FRepeatType == rtMonthly2) {
        detail = LangTextPart(1814, FWeekNumber - 1) + blank + WeekDayName(FWeekDay);
    }
    // Daily, yearly and work day rules have no detail, nor does a weekly rule with an empty mask;
    // the phrase is then left out.
    if (!detail.isEmpty())
        result += blank + FormatText(LangText(913), {detail});
    result += QStringLiteral(". ");

    // A rule ending by count also shows an end date here, the last date that RebuildDates put into
    // FEndDate.
    if (FRepeatEndType == retNoEnd)
        result += LangText(917);
    else
        result += FormatText(LangText(916), {ShortDate(FStartDate), ShortDate(FEndDate)});
    return result;
}
