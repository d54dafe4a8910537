/*
 * Converts day offsets from a start date into positions among the visible days and back, by
 * walking day by day and asking IsDateVisible about each, so the cost grows with the offset.
 */
#include "app/utils/visible_days.h"

#include <cmath>

bool IsDateVisible(int VisibleDays, TDateTime Date)
{
    const double day = std::floor(Date);
    int weekday; // 1 = Monday
    // The bound keeps the cast to long long defined; NaN and infinity also fail it and go through
    // qrvl::DateOf.
    if (std::fabs(day) < 1e8) {
        if ((VisibleDays & 127) == 127)
            return true;
        // Day 0 (30 December 1899) was a Saturday; planners ask this for every bar they place.
        const long long d = static_cast<long long>(day);
        weekday = static_cast<int>(((d % 7 + 7) % 7 + 5) % 7) + 1;
    } else {
        weekday = qrvl::DateOf(day).dayOfWeek();
    }
    return (VisibleDays >> (weekday - 1)) & 1;
}

int RealToVisible(int VisibleDays, TDateTime StartDate, int Index)
{
    if (!IsDateVisible(VisibleDays, StartDate + Index))
        return Index >= 0 ? -1 : 1;
    int count = 0;
    if (Index >= 0) {
        for (int i = 0; i <= Index; ++i)
            count += IsDateVisible(VisibleDays, StartDate + i);
        // With Monday to Friday visible (mask 31) and a Friday start, offset 3 is Monday: two
        // visible days, index 1.
        return count - 1;
    }
    for (int i = Index; i <= -1; ++i)
        count += IsDateVisible(VisibleDays, StartDate + i);
    return -count;
}

int VisibleToReal(int VisibleDays, TDateTime StartDate, int Index)
{
    if ((VisibleDays & 127) == 0)
        return 0;
    if (Index >= 0) {
        int offset = 0;
        for (int seen = 0;; ++offset)
            if (IsDateVisible(VisibleDays, StartDate + offset) && seen++ == Index)
                return offset;
    }
    int offset = -1;
    for (int seen = 0;; --offset)
        if (IsDateVisible(VisibleDays, StartDate + offset) && ++seen == -Index)
            return offset;
}
