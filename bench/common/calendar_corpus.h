#pragma once

// The calendar the calendar benchmarks share: 50,000 events over five years (2024 to 2028) in one
// calendar, 2,000 of them heads of series (daily, weekly, monthly, yearly), with an occurrence
// changed in some series and one deleted in others; the series' other dates are occurrence rows, as
// the program stores them. Beside it the same events as an .ics written by the program's own export,
// which writes the changed occurrences as overriding components and the deleted dates as EXDATE
// lines of their series.
//
// Made once per build folder: the finished database and .ics are kept there under the generator's
// version, and later runs copy them. The times are local readings and the .ics carries them as UTC,
// so every benchmark that uses the corpus runs on a UTC clock (UseUtcClock first thing in main).

#include "app/core/datetime.h"

#include <QString>

class TBenchDatabase;

namespace CalendarCorpus {

// Raised by each change of what the generator makes: a cache of another version is made anew.
inline constexpr int Version = 3;
inline constexpr int EventCount = 50000;
inline constexpr int SeriesCount = 2000;

// The corpus spans [FirstDay, EndDay).
TDateTime FirstDay();
TDateTime EndDay();

// The process's local clock becomes UTC; before any time is read or converted.
void UseUtcClock();
// What a benchmark that opens the calendar window does before its QApplication: the UTC clock,
// then ::PrepareWindowProcess.
void PrepareWindowProcess(const QString &Home);

struct TInfo
{
    QString ICalPath; // the .ics beside the database
    qint32 idCalendar = 0;
    qint64 Rows = 0; // live event rows: singles, heads and occurrences
    int ChangedOccurrences = 0;
    int DeletedOccurrences = 0;
    double MadeSeconds = 0; // 0 when the cache was copied
};

// Replaces the database of Bench with a copy of the corpus (made first when the build folder has
// none of this version) and reopens its connection. Ends the program with a message on failure.
TInfo Open(TBenchDatabase &Bench);

} // namespace CalendarCorpus
