#include "items/modules/recurrence_series.h"

#include "items/modules/recurrence.h"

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

    std::vector<TSeriesException> result;
    size_t next = 0;
    // A multimap keeps equal keys in insertion order: changed rows in ascending start.
    for (const auto &[key, row] : keys) {
        if (next == missing.size())
            break;
        if (Rows[size_t(row)].Repeating == 2)
            result.push_back({missing[next++], row});
    }
    for (; next < missing.size(); ++next)
        result.push_back({missing[next], -1});
    return result;
}
