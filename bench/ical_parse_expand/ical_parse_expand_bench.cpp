// Loads a generated calendar of 10,000 events and lists the dates of one year of every rule, with
// our document model and rule codec and with libical on the same text, and prints both rates and
// their ratio. The two must agree on the number of dates.

#include "exchange/importexport/icalendar/ical_lines.h"
#include "exchange/importexport/icalendar/ical_objects.h"
#include "exchange/importexport/icalendar/rrule_text.h"

#include "items/modules/recurrence.h"

#include <libical/ical.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int EventCount = 10000;
const TDateTime YearStart = qrvl::EncodeDate(2027, 1, 1);
const TDateTime YearEnd = qrvl::EncodeDate(2028, 1, 1);

const char *const Zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Australia/Sydney"};

// Rules both sides expand alike (no month-end or leap-day cases, where this program deliberately
// keeps a date in every period), each with an end.
QString ruleOf(int i, const QDate &start)
{
    switch (i % 5) {
    case 0:
        return QStringLiteral("FREQ=DAILY;INTERVAL=%1;COUNT=%2").arg(1 + i % 3).arg(100 + i % 200);
    case 1:
        return QStringLiteral("BYDAY=MO,WE,FR;FREQ=WEEKLY;UNTIL=20281231T235959Z;INTERVAL=1");
    case 2:
        return QStringLiteral("FREQ=MONTHLY;COUNT=36;INTERVAL=1;BYMONTHDAY=%1")
            .arg(std::min(start.day(), 28));
    case 3:
        return QStringLiteral("FREQ=MONTHLY;COUNT=24;INTERVAL=1;BYDAY=2TU");
    default:
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYMONTHDAY=%2;COUNT=5")
            .arg(start.month())
            .arg(std::min(start.day(), 28));
    }
}

QByteArray generate()
{
    QStringList lines{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                      QStringLiteral("PRODID:-//Bench//EN")};
    const QString text =
        QStringLiteral("Agenda item with enough words to need folding at seventy-five octets, "
                       "äöü and more text, line %1; ");
    for (int i = 0; i < EventCount; ++i) {
        const QDate day = QDate(2026, 6, 1).addDays(i % 400);
        // Series start on one of their own dates: whether a start off the rule counts differs
        // between implementations, and the standard leaves it undefined.
        const int kind = i % 3 == 0 ? (i / 3) % 5 : -1;
        QDate start = day;
        if (kind == 1)
            start = day.addDays((8 - day.dayOfWeek()) % 7);
        if (kind == 3) {
            const QDate first(day.year(), day.month(), 1);
            start = first.addDays((7 + 2 - first.dayOfWeek()) % 7 + 7);
        }
        const QString date = start.toString(QStringLiteral("yyyyMMdd"));
        lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:bench-%1@example.org").arg(i)
              << QStringLiteral("DTSTAMP:20260101T000000Z")
              << QStringLiteral("DTSTART;TZID=%1:%2T%3")
                     .arg(QLatin1String(Zones[i % 4]), date)
                     .arg(80000 + (i % 8) * 10000, 6, 10, QLatin1Char('0'))
              << QStringLiteral("DTEND;TZID=%1:%2T%3")
                     .arg(QLatin1String(Zones[i % 4]), date)
                     .arg(90000 + (i % 8) * 10000, 6, 10, QLatin1Char('0'))
              << QStringLiteral("SUMMARY:Event %1").arg(i)
              << FormatiCalTextLine(QStringLiteral("DESCRIPTION"), text.arg(i).repeated(3));
        if (i % 3 == 0)
            lines << QStringLiteral("RRULE:") + ruleOf(i / 3, start);
        lines << QStringLiteral("END:VEVENT");
    }
    lines << QStringLiteral("END:VCALENDAR");
    iCalObj::foldiCalLines(lines);
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Dates in the year: the rule's dates for events with a rule, else the event's own day.
long ours(const QByteArray &text)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    iCalObj::TCalendar calendar;
    calendar.Load(buffer);
    long dates = 0;
    for (const auto &event : calendar.Events()) {
        // Rules are dates in the series' own zone; the zone of the start decides the day.
        const TDateTime start = ParseiCalDateTime(iCalLineValue(event->Strings().at(2)), false);
        if (event->RepeatRule().isEmpty()) {
            dates += start >= YearStart && start < YearEnd;
            continue;
        }
        TRepeatInfo rule(nullptr);
        rule.SetStartDate(std::floor(start));
        ParseVCalendarRecurrence(event->RepeatRule(), rule);
        for (int i = 0; rule.Dates(i) != 0 && rule.Dates(i) < YearEnd; ++i)
            dates += rule.Dates(i) >= YearStart;
    }
    return dates;
}

long theirs(const QByteArray &text)
{
    icalcomponent *calendar = icalparser_parse_string(text.constData());
    long dates = 0;
    const icaltimetype yearStart = icaltime_from_string("20270101");
    const icaltimetype yearEnd = icaltime_from_string("20280101");
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        icaltimetype start = icalcomponent_get_dtstart(event);
        start.zone = nullptr; // the day as written, as ours reads it
        icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!rrule) {
            const icaltimetype day = icaltime_from_day_of_year(icaltime_day_of_year(start), start.year);
            dates += icaltime_compare_date_only(day, yearStart) >= 0 &&
                     icaltime_compare_date_only(day, yearEnd) < 0;
            continue;
        }
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            if (icaltime_compare_date_only(t, yearEnd) >= 0)
                break;
            dates += icaltime_compare_date_only(t, yearStart) >= 0;
        }
        icalrecur_iterator_free(it);
    }
    icalcomponent_free(calendar);
    return dates;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    RepeatEnvironment().Today = [] { return qrvl::EncodeDate(2026, 6, 1); };
    const QByteArray text = generate();
    std::printf("calendar: %d events, %lld bytes\n", EventCount, static_cast<long long>(text.size()));

    double bestOurs = 1e300, bestTheirs = 1e300;
    long oursDates = 0, theirDates = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        oursDates = ours(text);
        bestOurs = std::min(bestOurs, timer.nsecsElapsed() / 1e9);
        timer.restart();
        theirDates = theirs(text);
        bestTheirs = std::min(bestTheirs, timer.nsecsElapsed() / 1e9);
    }
    std::printf("dates in 2027: ours %ld, libical %ld\n", oursDates, theirDates);
    if (oursDates != theirDates) {
        std::fprintf(stderr, "the two sides disagree on the dates\n");
        return 1;
    }
    const double oursRate = EventCount / bestOurs;
    const double theirRate = EventCount / bestTheirs;
    std::printf("ical_parse_expand: ours %.0f events/s, libical %.0f events/s, ratio %.2f\n", oursRate,
                theirRate, oursRate / theirRate);
    return 0;
}
