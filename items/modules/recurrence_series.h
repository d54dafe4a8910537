#pragma once

// The series side of an event's rule that needs no database: where each occurrence of a series
// lies, and which rule dates a loaded series has changed or deleted. The event rule stores and
// loads the rows; these routines decide what the rows mean.

#include "app/core/datetime.h"

#include <QString>

#include <vector>

class TRepeatInfo;

// Start and end of the occurrence on Date: the head's time of day and duration.
struct TOccurrencePeriod
{
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
};
TOccurrencePeriod OccurrencePeriod(TDateTime Date, TDateTime HeadStart, TDateTime HeadEnd);

// One stored row of a series (head, generated or changed occurrence), as loaded.
struct TSeriesRow
{
    TDateTime StartTime = 0;
    int Repeating = 1; // 2: changed occurrence
};

// One exception of a series: the rule date it stands for ("yyyymmdd") and the changed row that
// replaces it, or -1 when the occurrence was deleted.
struct TSeriesException
{
    QString Key;
    int Row = -1;
};

// Rule dates without a row of their own are exceptions. Nothing stored links a changed occurrence
// to the date it replaced (it may have moved): a changed row standing exactly at the series' time
// of day on a missing date keeps that date (only its texts changed); the other changed rows, in the
// order given (ascending start), take the remaining missing dates in ascending order; the missing
// dates left are deleted occurrences. Changed rows whose date still has its own row, and extra
// generated rows, are not exceptions. Changed exceptions come first, deleted ones after, each
// ascending.
std::vector<TSeriesException> MatchSeriesExceptions(const TRepeatInfo &Rule,
                                                    const std::vector<TSeriesRow> &Rows);
