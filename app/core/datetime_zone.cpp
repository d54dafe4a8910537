#include "app/core/datetime_zone.h"

#include "app/core/exception.h"

#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <limits>

namespace qrvl {

namespace {

// 1601-01-01, the origin of the 100-ns counters, as a Julian day.
constexpr qint64 FileTimeEpochJulianDay = 2305814;
constexpr quint64 FileTimeTicksPerMSec = 10000;
constexpr quint64 FileTimeTicksPerDay = FileTimeTicksPerMSec * MSecsPerDay;

// Asking for the system zone looks its name and rules up afresh each time, which is a large share of
// reading a message's dates. Each thread keeps the zone it was last told, and asks again when TZ
// changes or, since the zone configured for the machine can change while we run, after a second.
const QTimeZone &systemZone()
{
    struct Cached
    {
        bool valid = false;
        QByteArray tz;
        std::chrono::steady_clock::time_point checkedAt;
        QTimeZone zone;
    };
    thread_local Cached cached;
    const auto now = std::chrono::steady_clock::now();
    QByteArray tz = qgetenv("TZ");
    if (!cached.valid || tz != cached.tz || now - cached.checkedAt >= std::chrono::seconds(1)) {
        cached.zone = QTimeZone::systemTimeZone();
        cached.tz = std::move(tz);
        cached.checkedAt = now;
        cached.valid = true;
    }
    return cached.zone;
}

TDateTime utcToLocal(TDateTime value)
{
    return value + ZoneBiasForUTC(value) / MinutesPerDay;
}

// The digits at 1-based position pos, len characters long; anything else is a conversion error.
int fixedNumber(const QString &text, int pos, int len)
{
    const QStringView part = QStringView(text).mid(std::min<qsizetype>(pos - 1, text.size()), len);
    const bool digits = !part.isEmpty() &&
                        std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        throw EConvertError(QStringLiteral("'%1' is not a valid number in the date-time text '%2'")
                                .arg(part.toString(), text));
    return part.toInt();
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads "+hh:mm", "+hhmm" or "+hh" (or with "-") starting at index i; returns the offset in
// minutes east of UTC. A sign that is not followed by a well-formed offset is a conversion error.
int readZoneOffset(const QString &text, qsizetype i)
{
    const int sign = text.at(i) == u'-' ? -1 : 1;
    const QStringView rest = QStringView(text).mid(i + 1);
    auto twoDigits = [&](qsizetype at) {
        return at + 2 <= rest.size() && isAsciiDigit(rest[at]) && isAsciiDigit(rest[at + 1]);
    };
    int hours = 0, minutes = 0;
    bool ok = twoDigits(0);
    if (ok) {
        hours = rest.mid(0, 2).toInt();
        if (rest.size() == 2) {
        } else if (rest.size() == 4 && twoDigits(2)) {
            minutes = rest.mid(2, 2).toInt();
        } else if (rest.size() == 5 && rest[2] == u':' && twoDigits(3)) {
            minutes = rest.mid(3, 2).toInt();
        } else {
            ok = false;
        }
    }
    if (!ok || hours > 23 || minutes > 59)
        throw EConvertError(QStringLiteral("'%1' is not a valid time-zone offset in the date-time text '%2'")
                                .arg(text.mid(i), text));
    return sign * (hours * 60 + minutes);
}

} // namespace

TDateTime ZoneTransitionTime(const TSystemTime &rule, int year)
{
    const QDate first(year, rule.Month, 1);
    if (rule.Month < 1 || rule.Month > 12 || !first.isValid())
        return 0.0;
    const int w = first.dayOfWeek(); // 1 = Monday .. 7 = Sunday
    const int weekday = ((rule.DayOfWeek % 7) + 7) % 7;
    int day = 1;
    for (int n = std::clamp(rule.Day, 1, 5); n >= 1; --n) {
        day = w <= weekday ? (weekday - w + 1) + 7 * (n - 1) : (8 - w) + weekday + 7 * (n - 1);
        if (day <= first.daysInMonth())
            break;
    }
    return EncodeDate(year, rule.Month, day) +
           EncodeTime(rule.Hour, rule.Minute, rule.Second, rule.Milliseconds);
}

int ZoneBiasForDate(TDateTime value)
{
    const QDate date = DateOf(value);
    if (!date.isValid())
        return 0;
    const QTimeZone &zone = systemZone();
    const QDateTime local(date, TimeOf(value), zone);
    if (local.isValid())
        return local.offsetFromUtc() / 60;
    // A reading the clocks skipped (spring forward): the offset in force before the change, which
    // is what the clock still showed a day earlier.
    return zone.offsetFromUtc(QDateTime(date, TimeOf(value), Qt::UTC).addDays(-1)) / 60;
}

int ZoneBiasForUTC(TDateTime value)
{
    const QDateTime utc(DateOf(value), TimeOf(value), Qt::UTC);
    return utc.isValid() ? systemZone().offsetFromUtc(utc) / 60 : 0;
}

TDateTime UTCToLocalTime(TDateTime value)
{
    return value == 0.0 ? 0.0 : utcToLocal(value);
}

TDateTime LocalTimeToUTC(TDateTime value)
{
    return value - ZoneBiasForDate(value) / MinutesPerDay;
}

quint64 EncodeFileTime(TDateTime value)
{
    const QDate date = DateOf(value);
    const qint64 days = date.toJulianDay() - FileTimeEpochJulianDay;
    if (!date.isValid() || days < 0)
        return 0;
    if (quint64(days) >= std::numeric_limits<quint64>::max() / FileTimeTicksPerDay)
        throw EConvertError(QStringLiteral("%1 is beyond the range of a file time").arg(value));
    return quint64(days) * FileTimeTicksPerDay +
           quint64(TimeOf(value).msecsSinceStartOfDay()) * FileTimeTicksPerMSec;
}

TDateTime DecodeFileTimeLocal(quint64 fileTime)
{
    const QDate date = QDate::fromJulianDay(FileTimeEpochJulianDay + qint64(fileTime / FileTimeTicksPerDay));
    if (date.year() > 3000)
        return 0.0;
    const auto msec = int((fileTime % FileTimeTicksPerDay) / FileTimeTicksPerMSec);
    return UTCToLocalTime(DateTimeFromParts(date, QTime::fromMSecsSinceStartOfDay(msec)));
}

TDateTime ParseISODateTime(const QString &text)
{
    int year = fixedNumber(text, 1, 4);
    if (year == 1)
        return 0.0;
    if (year == 0)
        year = 1900;
    const bool extendedDate = text.size() >= 5 && text.at(4) == u'-';
    const int month = fixedNumber(text, extendedDate ? 6 : 5, 2);
    const int day = fixedNumber(text, extendedDate ? 9 : 7, 2);
    const QDate date(year, month, day);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Invalid date in the date-time text '%1'").arg(text));

    QTime time(0, 0);
    bool utc = text.contains(u'Z');
    int offsetMinutes = 0;
    const qsizetype t = text.indexOf(u'T');
    if (t >= 0) {
        // The time's own form is judged before any offset, so "-05:00" after a basic time does
        // not move the fields to the extended positions.
        qsizetype zone = t + 1;
        while (zone < text.size() && text.at(zone) != u'+' && text.at(zone) != u'-')
            ++zone;
        const bool extendedTime = QStringView(text).mid(t, zone - t).contains(u':');
        const int first = extendedTime ? 12 : 10;
        const int step = extendedTime ? 3 : 2;
        const int h = fixedNumber(text, first, 2);
        const int m = fixedNumber(text, first + step, 2);
        const int s = fixedNumber(text, first + 2 * step, 2);
        if (!QTime::isValid(h, m, s))
            throw EConvertError(QStringLiteral("Invalid time in the date-time text '%1'").arg(text));
        time = QTime(h, m, s);
        // An offset counts only right after the seconds and their optional fraction.
        qsizetype i = first + 2 * step + 1;
        if (i < text.size() && text.at(i) == u'.') {
            ++i;
            while (i < text.size() && isAsciiDigit(text.at(i)))
                ++i;
        }
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
            offsetMinutes = readZoneOffset(text, i);
            utc = true;
        }
    }
    const TDateTime value = DateTimeFromParts(date, time);
    return utc ? utcToLocal(value - offsetMinutes / MinutesPerDay) : value;
}

QString FormatXMLDate(TDateTime value)
{
    if (value == 0.0)
        return QString();
    return DateOf(value).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace qrvl
