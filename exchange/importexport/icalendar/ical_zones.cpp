/*
 * Builds the VTIMEZONE text of a named time zone for a span of local times. The change in force at
 * the start and the changes inside the span are grouped into kinds by offsets, name and daylight
 * flag, then each kind is written as one block with its dates. Small helpers turn offsets and
 * onsets into the standard's text forms, and a zone that does not qualify gives an empty result.
 */
#include "exchange/importexport/icalendar/ical_zones.h"

#include "app/core/datetime_zone.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <algorithm>

namespace {

// The sign comes from Seconds and the digits from its absolute value, so -19800 gives -0530 and 0
// gives +0000.
QString offsetText(int Seconds)
{
    const int minutes = std::abs(Seconds) / 60;
    return QStringLiteral("%1%2%3")
        .arg(QChar(Seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// An onset is written as the clock reading just before the change, in the offset it changes from.
QString onsetText(const QDateTime &AtUtc, int OffsetFrom)
{
    return AtUtc.toUTC().addSecs(OffsetFrom).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// One kind of change: what it changes from and to, and when it happens.
struct TObservance
{
    bool Daylight = false;
    int From = 0;
    int To = 0;
    QString Name;
    QStringList Onsets;
};

} // namespace

QByteArray iCalSeriesZoneID()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QByteArray id = zone.id();
    // A slash tells region names such as Europe/Berlin from short ids such as UTC; the Etc/ zones
    // have a slash too, so they need a test of their own.
    if (!zone.isValid() || !zone.hasTransitions() || !id.contains('/') || id.startsWith("Etc/") ||
        !QTimeZone::isTimeZoneIdAvailable(id))
        return {};
    return id;
}

QStringList iCalTimeZoneLines(const QByteArray &ZoneID, TDateTime From, TDateTime To)
{
    const QTimeZone zone(ZoneID);
    if (!zone.isValid())
        return {};
    const auto utc = [](TDateTime Local) {
        const TDateTime moment = qrvl::LocalTimeToUTC(Local);
        return QDateTime(qrvl::DateOf(moment), qrvl::TimeOf(moment), Qt::UTC);
    };
    const QDateTime from = utc(From);
    // std::max keeps the span from running backwards when To lies before From; the extra day takes
    // in a change on the last day itself.
    const QDateTime to = utc(std::max(From, To)).addDays(1);

    QList<QTimeZone::OffsetData> changes;
    const QTimeZone::OffsetData before = zone.previousTransition(from);
    if (before.atUtc.isValid())
        changes << before;
    changes += zone.transitions(from, to);

    QList<TObservance> observances;
    for (const QTimeZone::OffsetData &change : std::as_const(changes)) {
        // One second before the change the old offset still holds. For Berlin's spring change at
        // 01:00 UTC it is 3600, so the onset reads 02:00.
        const int offsetFrom = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        TObservance kind{
            change.daylightTimeOffset != 0, offsetFrom, change.offsetFromUtc, change.abbreviation, {}};
        auto same = std::find_if(observances.begin(), observances.end(), [&](const TObservance &o) {
            return o.Daylight == kind.Daylight && o.From == kind.From && o.To == kind.To &&
                   o.Name == kind.Name;
        });
        if (same == observances.end()) {
            observances << kind;
            same = observances.end() - 1;
        }
        // Changes arrive in time order, so the first onset of a kind is its earliest and can serve
        // as DTSTART below.
        same->Onsets << onsetText(change.atUtc, offsetFrom);
    }
    if (observances.isEmpty()) {
        // A zone that has never changed its clocks: one observance since a date before any event.
        const int offset = zone.offsetFromUtc(from);
        observances << TObservance{
            false, offset, offset, zone.abbreviation(from), {QStringLiteral("19700101T000000")}};
    }

    QStringList lines{QStringLiteral("BEGIN:VTIMEZONE"),
                      QStringLiteral("TZID:") + QString::fromLatin1(ZoneID)};
    for (const TObservance &o : std::as_const(observances)) {
        const QString kind = o.Daylight ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
        lines << QStringLiteral("BEGIN:") + kind << QStringLiteral("DTSTART:") + o.Onsets.first();
        if (o.Onsets.size() > 1)
            lines << QStringLiteral("RDATE:") + o.Onsets.mid(1).join(u',');
        lines << QStringLiteral("TZOFFSETFROM:") + offsetText(o.From)
              << QStringLiteral("TZOFFSETTO:") + offsetText(o.To);
        // Names such as "+03" are no names: the standard's TZNAME is optional.
        if (!o.Name.isEmpty() && !o.Name.startsWith(u'+') && !o.Name.startsWith(u'-'))
            lines << QStringLiteral("TZNAME:") + o.Name;
        lines << QStringLiteral("END:") + kind;
    }
    lines << QStringLiteral("END:VTIMEZONE");
    return lines;
}
