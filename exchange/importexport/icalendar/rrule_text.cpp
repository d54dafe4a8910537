/*
 * Translates recurrence settings to RRULE text and back, and reads the older vCalendar form as
 * well. Writing collects NAME=VALUE parts in the order they are first set and joins them with
 * semicolons. Reading settles the repeat type first, returns without touching the settings when it
 * finds none, and then fills in interval, end, month, days and weeks. Both directions share one
 * day table, where the position is the bit in a week mask and the position plus one is the day
 * number.
 */
#include "exchange/importexport/icalendar/rrule_text.h"

#include "exchange/importexport/icalendar/ical_lines.h"

#include "items/modules/base_task.h"
#include "items/modules/recurrence.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const char *const DayNames[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// The interval field is one byte: larger intervals are held at its top instead of wrapping
// (256 would become 0, an interval that never advances).
quint8 intervalValue(int Value)
{
    return quint8(std::clamp(Value, 1, 255));
}

// Thursday is day 4 and so bit 3, value 8. An unknown name gives 0, which adds nothing to a mask.
quint8 dayBit(const QString &Name)
{
    const int day = RRuleDayNumber(Name);
    return day > 0 ? quint8(1u << (day - 1)) : 0;
}

int intOr(const QString &Text, int Default)
{
    bool ok = false;
    const int value = Text.toInt(&ok);
    return ok ? value : Default;
}

// NAME=VALUE parts in order; setting a name again replaces its value in place.
class RuleParts
{
public:
    void set(const QString &Name, const QString &Value)
    {
        // An empty value leaves no part at all: a weekly rule with no day in its mask is written
        // without BYDAY rather than with a bare name.
        if (Value.isEmpty())
            return;
        for (auto &part : m_parts)
            if (part.first == Name) {
                part.second = Value;
                return;
            }
        m_parts.append({Name, Value});
    }
    QString text() const
    {
        QStringList parts;
        for (const auto &part : m_parts)
            parts << part.first + u'=' + part.second;
        return parts.join(u';');
    }

private:
    QList<QPair<QString, QString>> m_parts;
};

} // namespace

QString FirstCommaValue(const QString &Text)
{
    const qsizetype comma = Text.indexOf(u',');
    return comma < 0 ? Text : Text.left(comma);
}

int RRuleDayNumber(const QString &Name)
{
    for (int i = 0; i < 7; ++i)
        if (Name == QLatin1String(DayNames[i]))
            return i + 1;
    return -1;
}

TDateTime RRuleDateDef(const QString &Text, TDateTime Default)
{
    if (Text.size() < 8)
        return Default;
    return ParseiCalDate(Text.left(8));
}

QString FormatICalRecurrence(const TRepeatInfo &RepeatInfo, TDateTime UntilOffset, bool DateUntil)
{
    RuleParts parts;
    QString frequency;
    switch (RepeatInfo.RepeatType()) {
    case rtDaily:
        frequency = QStringLiteral("DAILY");
        break;
    case rtWeekly: {
        QStringList days;
        for (int i = 0; i < 7; ++i)
            if (RepeatInfo.WeekMask() & (1u << i))
                days << QLatin1String(DayNames[i]);
        parts.set(QStringLiteral("BYDAY"), days.join(u','));
        frequency = QStringLiteral("WEEKLY");
        break;
    }
    case rtMonthly1:
    case rtMonthly2:
        frequency = QStringLiteral("MONTHLY");
        break;
    case rtWorkDays: {
        // The working days the user chose, as the dates follow them.
        const int mask = RepeatEnvironment().WorkDays ? RepeatEnvironment().WorkDays() & 0x7F : 0;
        QStringList days;
        // An unset callback or an empty choice leaves mask 0, and 0x1F then stands for Monday to
        // Friday; otherwise the rule would be weekly without any day.
        for (int i = 0; i < 7; ++i)
            if ((mask ? mask : 0x1F) & (1 << i))
                days << QLatin1String(DayNames[i]);
        parts.set(QStringLiteral("BYDAY"), days.join(u','));
        frequency = QStringLiteral("WEEKLY");
        break;
    }
    case rtYearly1:
    case rtYearly2:
        frequency = QStringLiteral("YEARLY");
        break;
    }
    parts.set(QStringLiteral("FREQ"), frequency);
    const TRepeatType type = RepeatInfo.RepeatType();
    if (type == rtYearly1 || type == rtYearly2)
        parts.set(QStringLiteral("BYMONTH"), QString::number(RepeatInfo.Month()));
    switch (RepeatInfo.RepeatEndType()) {
    case retOccurrence:
        parts.set(QStringLiteral("COUNT"), QString::number(RepeatInfo.OccurCount()));
        break;
    case retDate: {
        if (DateUntil) {
            parts.set(QStringLiteral("UNTIL"), RepeatDateKey(RepeatInfo.EndDate()));
            break;
        }
        // The last moment of the end date on this computer's clock, as the standard's UTC time:
        // written as a local reading with "Z", peers west of UTC would drop the last occurrence.
        const TDateTime localEnd =
            std::floor(RepeatInfo.EndDate()) + qrvl::EncodeTime(23, 59, 59) + UntilOffset;
        // TDateTime counts in days, so UntilOffset is a fraction of one. With -2/24, for a clock
        // two hours ahead of UTC, an end date of 30 June is written as 21:59:59Z on 30 June.
        parts.set(QStringLiteral("UNTIL"), formatiCalUtcDateTime(localEnd));
        break;
    }
    case retNoEnd:
        break;
    }
    if (type == rtDaily || type == rtWeekly || type == rtMonthly1 || type == rtMonthly2 ||
        ((type == rtYearly1 || type == rtYearly2) && RepeatInfo.Number() > 1))
        parts.set(QStringLiteral("INTERVAL"), QString::number(RepeatInfo.Number()));
    if (type == rtMonthly1 || type == rtYearly1) {
        // Our day 29 to 31 falls on the last day of a shorter month; the standard skips such a
        // month. The last of the days from 28 up to ours that the month has is the same date.
        const int day = RepeatInfo.Day();
        if (day > 28) {
            // Day 31 gives BYMONTHDAY=28,29,30,31 with BYSETPOS=-1: April has 28 to 30 and yields
            // the 30th, February of a common year yields the 28th.
            QStringList days;
            for (int d = 28; d <= day; ++d)
                days << QString::number(d);
            parts.set(QStringLiteral("BYMONTHDAY"), days.join(u','));
            parts.set(QStringLiteral("BYSETPOS"), QStringLiteral("-1"));
        } else {
            parts.set(QStringLiteral("BYMONTHDAY"), QString::number(day));
        }
    }
    if (type == rtMonthly2 || type == rtYearly2) {
        // Week 5 means the last such weekday of the month and is written as -1: week 5 with
        // weekday 5 gives -1FR, week 2 with weekday 3 gives 2WE.
        const int week = RepeatInfo.WeekNumber() == 5 ? -1 : RepeatInfo.WeekNumber();
        const int day = RepeatInfo.WeekDay();
        parts.set(QStringLiteral("BYDAY"),
                  QString::number(week) +
                      (day >= 1 && day <= 7 ? QLatin1String(DayNames[day - 1]) : QLatin1String("")));
    }
    return parts.text();
}

QString FormatVCalendarRecurrence(TRepeatInfo &RepeatInfo, TDB &DB, bool VCal10, TDateTime UntilOffset,
                                  bool DateUntil)
{
    Q_UNUSED(VCal10);
    RepeatInfo.Load(DB);
    return FormatICalRecurrence(RepeatInfo, UntilOffset, DateUntil);
}

void ParseICalRecurrence(const QString &Text, TRepeatInfo &RepeatInfo)
{
    QHash<QString, QString> values;
    // Spaces separate parts as semicolons do, and SkipEmptyParts swallows the gap where both stand
    // together. The copy is needed because replace() changes its string in place.
    const QStringList parts = QString(Text).replace(u' ', u';').split(u';', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        const QString name = (eq < 0 ? part : part.left(eq)).toUpper();
        // The first of several parts with one name counts. A part without an equals sign is kept
        // with an empty value.
        if (!values.contains(name))
            values.insert(name, eq < 0 ? QString() : part.mid(eq + 1));
    }
    const QString frequency = values.value(QStringLiteral("FREQ"));
    TRepeatType type;
    if (frequency == QLatin1String("YEARLY"))
        type = rtYearly1;
    else if (frequency == QLatin1String("MONTHLY"))
        type = rtMonthly1;
    else if (frequency == QLatin1String("WEEKLY"))
        type = rtWeekly;
    else if (frequency == QLatin1String("DAILY"))
        type = rtDaily;
    else
        return;

    const bool hasByDay = values.contains(QStringLiteral("BYDAY"));
    const QString byDay = values.value(QStringLiteral("BYDAY"));
    // The length tells the forms apart: 2MO has three characters and -1FR four, whereas a single
    // MO has two and the shortest list, MO,TU, has five.
    const bool positional = byDay.size() == 3 || byDay.size() == 4;
    int ordinal = -2;
    QString positionalDay;
    if (positional) {
        positionalDay = byDay.right(2);
        ordinal = intOr(byDay.left(byDay.size() - 2), -2);
        // -2 marks an ordinal that could not be read. From -1 upwards the rule goes by weekday, so
        // yearly and monthly rules change type, while a weekly or daily rule keeps its own.
        if (ordinal >= -1)
            type = type == rtYearly1 ? rtYearly2 : type == rtMonthly1 ? rtMonthly2 : type;
    }
    RepeatInfo.SetRepeatType(type);
    RepeatInfo.SetNumber(intervalValue(intOr(values.value(QStringLiteral("INTERVAL")), 1)));
    // No end is the starting point. COUNT and UNTIL come after it, and with both present UNTIL is
    // applied last.
    RepeatInfo.SetRepeatEndType(retNoEnd);
    const int count = intOr(values.value(QStringLiteral("COUNT")), -1);
    if (count > 0)
        RepeatInfo.SetOccurCount(count);
    const QString until = values.value(QStringLiteral("UNTIL"));
    TDateTime end = RRuleDateDef(until, 0);
    // A UTC end names a moment: its date is the date on this computer's clock, the reverse of how
    // the end is written, so a rule read back keeps its end date in any time zone.
    if (end != 0 && until.contains(u'Z') && until.contains(u'T')) {
        // On a clock two hours ahead of UTC, 22:30Z on 30 June is already 1 July, while the first
        // eight characters say 30 June. std::floor drops the time; a result of 0 keeps the date
        // read from those characters.
        const TDateTime moment = ParseiCalDateTime(until, true);
        if (moment != 0)
            end = std::floor(moment);
    }
    if (end != 0)
        RepeatInfo.SetEndDate(end);
    const int month = intOr(FirstCommaValue(values.value(QStringLiteral("BYMONTH"))), 0);
    // The cap comes before the narrowing cast, which would turn 257 into 1.
    if (month > 0)
        RepeatInfo.SetMonth(quint8(std::min(month, 255)));
    // The last of several month days (BYSETPOS=-1) is how a day that shorter months lack is written.
    const QString monthDays = values.value(QStringLiteral("BYMONTHDAY"));
    // 28,29,30,31 gives 28 here, and the loop under BYSETPOS=-1 raises it to 31. A negative day
    // fails the test for a value above 0, so the stored day then stays as it was.
    int monthDay = intOr(FirstCommaValue(monthDays), 0);
    if (values.value(QStringLiteral("BYSETPOS")) == QLatin1String("-1"))
        for (const QString &day : monthDays.split(u','))
            monthDay = std::max(monthDay, intOr(day, 0));
    if (monthDay > 0)
        RepeatInfo.SetDay(quint8(std::min(monthDay, 255)));
    if (!hasByDay)
        return;
    if (positional) {
        RepeatInfo.SetWeekMask(dayBit(positionalDay));
        if (ordinal >= -1) {
            RepeatInfo.SetWeekNumber(quint8(ordinal == -1 ? 5 : ordinal));
            const int day = RRuleDayNumber(positionalDay);
            if (day > 0)
                RepeatInfo.SetWeekDay(quint8(day));
        }
        return;
    }
    quint8 mask = 0;
    // Each round reads a two-letter name and drops it with its comma: MO,WE,FR gives 1 | 4 | 16 =
    // 21. At the last name remove() takes just the two characters left.
    for (QString rest = byDay; !rest.isEmpty(); rest.remove(0, 3))
        mask |= dayBit(rest.left(2));
    RepeatInfo.SetWeekMask(mask);
}

namespace {

const QString &word(const QStringList &Words, qsizetype Index)
{
    if (Index >= Words.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return Words[Index];
}

// Day of the year in a common year: leap days do not shift the dates of a vCalendar YD rule.
void setYearDay(TRepeatInfo &RepeatInfo, int DayOfYear)
{
    if (DayOfYear < 1 || DayOfYear > 365)
        return;
    // 2001 is a common year: day 60 gives 1 March and day 365 gives 31 December.
    const QDate date = QDate(2001, 1, 1).addDays(DayOfYear - 1);
    RepeatInfo.SetMonth(quint8(date.month()));
    RepeatInfo.SetDay(quint8(date.day()));
}

} // namespace

void ParseVCalendarRecurrence(const QString &Text, TRepeatInfo &RepeatInfo)
{
    if (Text.contains(QLatin1String("FREQ"))) {
        ParseICalRecurrence(Text, RepeatInfo);
        return;
    }
    const QStringList words = Text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words[0].size() < 2)
        return;
    const QString &first = words[0];
    const QChar second = first[1];
    // D, M or P in second place belongs to the code: MD2 splits into MD and interval 2, W2 into W
    // and 2. A missing or unreadable number means 1.
    const int codeLength = second == u'D' || second == u'M' || second == u'P' ? 2 : 1;
    const QString code = first.left(codeLength);
    const int interval = intOr(first.mid(codeLength), 1);
    TRepeatType type;
    switch (first[0].unicode()) {
    case u'D':
        type = rtDaily;
        break;
    case u'W':
        type = rtWeekly;
        break;
    case u'M':
        type = code == QLatin1String("MD") ? rtMonthly1 : rtMonthly2;
        break;
    case u'Y':
        type = rtYearly1;
        break;
    default:
        return;
    }
    RepeatInfo.SetRepeatType(type);
    RepeatInfo.SetNumber(intervalValue(interval));

    if (code == QLatin1String("W")) {
        if (words.size() > 2) {
            quint8 mask = 0;
            // The first word is the code and the last one the end, so only the words between them
            // are days. W2 MO WE #10 gives 1 | 4 = 5; with no word between them the old mask
            // stays.
            for (qsizetype i = 1; i + 1 < words.size(); ++i)
                mask |= dayBit(words[i]);
            RepeatInfo.SetWeekMask(mask);
        }
    } else if (code == QLatin1String("MD")) {
        // LD becomes 31, which our rules move to the end of a shorter month. Days counted from the
        // end are taken against a 31-day month: 1- gives 31 and 3- gives 29.
        const QString &day = word(words, 1);
        if (day == QLatin1String("LD"))
            RepeatInfo.SetDay(31);
        else if (day.endsWith(u'-'))
            RepeatInfo.SetDay(quint8(std::clamp(32 - intOr(day.chopped(1), 1), 1, 31)));
        else
            RepeatInfo.SetDay(quint8(std::clamp(intOr(day, 1), 1, 31)));
    } else if (first[0] == u'M') {
        const QString &week = word(words, 1);
        // The last character is the sign: 2+ gives week 2, while 1- gives 6 - 1 = 5, the last
        // week, and 2- gives 4.
        const int n = intOr(week.chopped(week.isEmpty() ? 0 : 1), 1);
        RepeatInfo.SetWeekNumber(quint8(std::clamp(week.endsWith(u'-') ? 6 - n : n, 1, 5)));
        const int day = RRuleDayNumber(word(words, 2));
        if (day > 0)
            RepeatInfo.SetWeekDay(quint8(day));
    } else if (code == QLatin1String("YM")) {
        // The month has no default, unlike the other numbers here: a word that is not a number
        // throws, and a number out of range is held to 1 to 12.
        bool ok = false;
        const int month = word(words, 1).toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(words[1]));
        RepeatInfo.SetMonth(quint8(std::clamp(month, 1, 12)));
    } else if (first[0] == u'Y') {
        setYearDay(RepeatInfo, intOr(word(words, 1), 0));
    }

    // The last word ends the rule: #0 repeats without end, #5 stops after five, and a word of
    // eight or more characters without # is read as a date. Otherwise the end stays as it was.
    const QString &last = words.last();
    if (last.startsWith(u'#')) {
        const int count = intOr(last.mid(1), -1);
        if (count == 0)
            RepeatInfo.SetRepeatEndType(retNoEnd);
        else if (count > 0)
            RepeatInfo.SetOccurCount(count);
    } else {
        const TDateTime end = RRuleDateDef(last, 0);
        if (end != 0)
            RepeatInfo.SetEndDate(end);
    }
}
