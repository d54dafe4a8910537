/*
 * Converts day offsets from a start date to positions among the visible weekdays and back, walking
 * day by day; days before the start count backwards from -1.
 */
#include "controls/planner/visible_days.h"

#include <cmath>

bool IsDateVisible(int VisibleDays, TDateTime Date)
{
    const int weekday = qrvl::DateOf(std::floor(Date)).dayOfWeek(); // 1 = Monday
    return (VisibleDays >> (weekday - 1)) & 1;
}

int RealToVisible(int VisibleDays, TDateTime StartDate, int Index)
{
    // A hidden day returns a value whose sign is opposite to that of its index, which no visible
    // day can give.
    if (!IsDateVisible(VisibleDays, StartDate + Index))
        return Index >= 0 ? -1 : 1;
    int count = 0;
    if (Index >= 0) {
        for (int i = 0; i <= Index; ++i)
            count += IsDateVisible(VisibleDays, StartDate + i);
        return count - 1;
    }
    for (int i = Index; i <= -1; ++i)
        count += IsDateVisible(VisibleDays, StartDate + i);
    return -count;
}

int VisibleToReal(int VisibleDays, TDateTime StartDate, int Index)
{
    // With no weekday visible, the searches below would never end.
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
