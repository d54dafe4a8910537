#include "items/modules/recurrence_series.h"

#include "items/modules/recurrence.h"

#include <algorithm>
#include <cmath>
#include <map>

TOccurrencePeriod OccurrencePeriod(TDateTime Date, TDateTime HeadStart, TDateTime HeadEnd)
{
    TOccurrencePeriod p;
    p.StartTime = std::floor(Date) + (HeadStart - std::floor(HeadStart));
    p.EndTime = p.StartTime + (HeadEnd - HeadStart);
    return p;
}

std::vector<TSeriesException> MatchSeriesExceptions(const TRepeatInfo &Rule,
                                                    const std::vector<TSeriesRow> &Rows)
{
    // Rows by the date they stand on; changed rows under an empty key, as they may have moved.
    std::multimap<QString, int> keys;
    for (int i = 0; i < int(Rows.size()); ++i)
        keys.emplace(Rows[size_t(i)].Repeating == 2 ? QString() : RepeatDateKey(Rows[size_t(i)].StartTime),
                     i);

    std::vector<QString> missing;
    for (int d = 0; Rule.Dates(d) != 0; ++d) {
        const QString key = RepeatDateKey(Rule.Dates(d));
        const auto found = keys.find(key);
        if (found != keys.end())
            keys.erase(found);
        else
            missing.push_back(key);
    }

    // A changed row that stands exactly where a missing date's occurrence stood (the head's time of
    // day on that date) had only its texts changed: it keeps that date. The generated rows carry
    // the head's time of day.
    double timeOfDay = -1;
    for (const TSeriesRow &row : Rows)
        if (row.Repeating != 2) {
            timeOfDay = row.StartTime - std::floor(row.StartTime);
            break;
        }
    std::vector<TSeriesException> changed;
    std::vector<int> moved;
    for (const auto &[key, row] : keys) {
        if (Rows[size_t(row)].Repeating != 2)
            continue;
        const TDateTime start = Rows[size_t(row)].StartTime;
        const auto date = std::find(missing.begin(), missing.end(), RepeatDateKey(start));
        if (timeOfDay >= 0 && std::fabs(start - std::floor(start) - timeOfDay) < 0.5 / 86400 &&
            date != missing.end()) {
            changed.push_back({*date, row});
            missing.erase(date);
        } else {
            moved.push_back(row);
        }
    }
    // The others, in the order given (a multimap keeps equal keys in insertion order: ascending
    // start), take the missing dates in ascending order; the dates left are deleted occurrences.
    size_t next = 0;
    for (const int row : moved) {
        if (next == missing.size())
            break;
        changed.push_back({missing[next++], row});
    }
    std::sort(changed.begin(), changed.end(),
              [](const TSeriesException &a, const TSeriesException &b) { return a.Key < b.Key; });
    std::vector<TSeriesException> result = std::move(changed);
    for (; next < missing.size(); ++next)
        result.push_back({missing[next], -1});
    return result;
}
