#pragma once

// The arithmetic of the reminder lead-time box, kept apart from the widgets: a lead time in days
// shown as the largest whole unit (days, hours, minutes) and read back from a number and a unit.

// Index of the unit list (language text 869): minutes, hours, days.
enum TLeadTimeUnit : int { ltuMinutes = 0, ltuHours = 1, ltuDays = 2 };

struct TLeadTimeShown
{
    TLeadTimeUnit Unit = ltuMinutes;
    int Value = 0;
};

// Minutes are rounded to the nearest whole minute first, so 1.5 days show as 36 hours and 0.75
// hours (stored in days) as 45 minutes.
TLeadTimeShown LeadTimeToUnits(double LeadDays);
// The lead time in days of Value units.
double LeadTimeFromUnits(int Value, TLeadTimeUnit Unit);
