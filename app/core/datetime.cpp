#include "app/core/datetime.h"

#include "app/core/exception.h"

#include <cmath>

namespace qrvl {

namespace {

// Splits into (day, msec of day) with the stored format's sign rule: the integer part is the day
// and the fraction's magnitude is the time, also for negative values.
void splitDateTime(TDateTime value, qint64 &day, qint64 &msec)
{
    // Beyond 2^53 days a double holds no exact day number, and a cast of NaN or of a value beyond
    // the 64-bit range is undefined: such a value is no date.
    if (!std::isfinite(value) || std::fabs(value) >= 9007199254740992.0)
        throw EConvertError(QStringLiteral("%1 is not a valid date and time").arg(value));
    const double whole = std::trunc(value);
    day = static_cast<qint64>(whole);
    msec = std::llround(std::fabs(value - whole) * MSecsPerDay);
    if (msec >= MSecsPerDay) {
        msec -= MSecsPerDay;
        day += value < 0 ? -1 : 1;
    }
}

}  // namespace

QDate DateOf(TDateTime value)
{
    qint64 day, msec;
    splitDateTime(value, day, msec);
    return QDate::fromJulianDay(DateTimeEpochJulianDay + day);
}

QTime TimeOf(TDateTime value)
{
    qint64 day, msec;
    splitDateTime(value, day, msec);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msec));
}

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    return d.isValid() ? DateToDateTime(d) : 0.0;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
}

TDateTime DateToDateTime(const QDate &date)
{
    return static_cast<TDateTime>(date.toJulianDay() - DateTimeEpochJulianDay);
}

TDateTime DateTimeFromParts(const QDate &date, const QTime &time)
{
    const TDateTime d = DateToDateTime(date);
    const TDateTime t = time.isValid() ? time.msecsSinceStartOfDay() / double(MSecsPerDay) : 0.0;
    return d < 0 ? d - t : d + t;
}

QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec)
{
    return QDateTime(DateOf(value), TimeOf(value), spec);
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0.0;
    return DateTimeFromParts(value.date(), value.time());
}

qint64 DateTimeToUnix(TDateTime value)
{
    return std::llround((value - UnixEpochDateTime) * SecondsPerDay);
}

TDateTime UnixToDateTime(qint64 seconds)
{
    return UnixEpochDateTime + seconds / SecondsPerDay;
}

}  // namespace qrvl
