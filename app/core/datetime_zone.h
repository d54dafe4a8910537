#pragma once

// Local time against UTC, FILETIME-style counters and the date texts of internet and XML data.
// The zone is the system's at each call (QTimeZone, system tzdata), with the offset in force at the
// date in question, so old and future dates get their own year's daylight-saving rule.

#include "app/core/datetime.h"

#include <QString>

namespace qrvl {

// A recurring change of the clocks in day-in-month form: Day is the occurrence of DayOfWeek in
// Month (1 to 5, 5 = the last), DayOfWeek 0 = Sunday to 6 = Saturday. Year is not used by
// ZoneTransitionTime. Zone rules of stored foreign data (calendar and MAPI time-zone blocks) use it.
struct TSystemTime
{
    int Year = 0;
    int Month = 0;
    int DayOfWeek = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Milliseconds = 0;
};

// The moment in Year at which Rule changes the clocks (in the rule's own clock). 0 for a rule
// without a valid month.
TDateTime ZoneTransitionTime(const TSystemTime &rule, int year);

// Minutes to add to UTC to get local time (local = UTC + offset) for Value read as a local clock
// reading. A reading the clocks skipped gets the offset in force before the change.
int ZoneBiasForDate(TDateTime value);
// The same for Value read as a UTC moment.
int ZoneBiasForUTC(TDateTime value);

// 0 stays 0: it is the null date of stored items.
TDateTime UTCToLocalTime(TDateTime value);
// Not special for 0, which callers of the stored format rely on to tell "no date" apart.
TDateTime LocalTimeToUTC(TDateTime value);

// Counters of 100 ns since 1601-01-01, as used by foreign stored formats and MAPI properties.
// EncodeFileTime keeps the clock reading (no zone change); a value before 1601 gives 0.
quint64 EncodeFileTime(TDateTime value);
// The counter read as UTC and returned as local time; 0 when its year is after 3000, which foreign
// data uses for "never".
TDateTime DecodeFileTimeLocal(quint64 fileTime);

// Reads the fixed-position ISO 8601 forms "yyyy-mm-dd[Thh:mm:ss]" and "yyyymmdd[Thhmmss]".
// A "Z" anywhere, or a "+hh:mm", "+hhmm" or "+hh" offset after the seconds, marks the time as
// UTC (with that offset) and the result is converted to local time; without either the time is
// local already. Year 0001 is the null date of some services and gives 0; year 0000 reads as 1900.
// Throws EConvertError for non-digits where digits belong or values out of range.
TDateTime ParseISODateTime(const QString &text);

// "yyyy-mm-dd" of the date, empty for 0.
QString FormatXMLDate(TDateTime value);

} // namespace qrvl
