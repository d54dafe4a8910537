/*
 * Converts a reminder lead between fractional days and a whole number of the largest unit that
 * fits exactly.
 */
#include "ui/common/rem_before_logic.h"

#include <cmath>

namespace {
constexpr long long MinutesPerHour = 60;
constexpr long long MinutesPerDay = 1440;
constexpr double HoursPerDay = 24.0;
} // namespace

TLeadTimeShown LeadTimeToUnits(double LeadDays)
{
    const long long minutes = std::llround(LeadDays * double(MinutesPerDay));
    // Days come before hours because a multiple of 1440 also divides by 60: 2880 gives 2 days, 0
    // gives 0 days.
    if (minutes % MinutesPerDay == 0)
        return {ltuDays, int(minutes / MinutesPerDay)};
    if (minutes % MinutesPerHour == 0)
        return {ltuHours, int(minutes / MinutesPerHour)};
    return {ltuMinutes, int(minutes)};
}

double LeadTimeFromUnits(int Value, TLeadTimeUnit Unit)
{
    switch (Unit) {
    case ltuMinutes:
        return Value / double(MinutesPerDay);
    case ltuHours:
        return Value / HoursPerDay;
    case ltuDays:
        break;
    }
    return Value;
}
