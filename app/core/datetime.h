#pragma once

// Date-times as stored and exchanged throughout the program: whole days since 1899-12-30 plus the
// time of day as the fraction (one minute is 1/1440). Local time unless a caller says UTC.
// Conversions to Qt and Unix time live here so that every subsystem agrees on them.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

using TDateTime = double;

namespace qrvl {

inline constexpr TDateTime MinutesPerDay = 1440.0;
inline constexpr TDateTime SecondsPerDay = 86400.0;
inline constexpr qint64 MSecsPerDay = 86400000;

// The day number of 1899-12-30 as a Julian day, the origin of TDateTime.
inline constexpr qint64 DateTimeEpochJulianDay = 2415019;
// 1970-01-01 as a TDateTime.
inline constexpr TDateTime UnixEpochDateTime = 25569.0;

// Whole days and milliseconds of the day. Negative values count days backwards but keep the time
// of day positive, as the stored format does (-1.25 is 1899-12-29 06:00).
QDate DateOf(TDateTime value);
QTime TimeOf(TDateTime value);

TDateTime EncodeDate(int year, int month, int day);  // invalid dates give 0
TDateTime EncodeTime(int hour, int minute, int second = 0, int msec = 0);
TDateTime DateToDateTime(const QDate &date);
TDateTime DateTimeFromParts(const QDate &date, const QTime &time);

// The same clock reading, no zone conversion: a TDateTime is local by convention, so the
// QDateTime is Qt::LocalTime unless spec says otherwise.
QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec = Qt::LocalTime);
TDateTime QDateTimeToDateTime(const QDateTime &value);

// Seconds since 1970-01-01 of the same clock reading (no zone conversion).
qint64 DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(qint64 seconds);

}  // namespace qrvl
