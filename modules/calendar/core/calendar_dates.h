#pragma once

// Date steps shared by the calendar's decisions: whole days, months with the day clamped to the
// target month, weeks by the first day of the week (0 Monday … 6 Sunday). QtCore only.

#include "app/core/datetime.h"

namespace CalendarView {

// 31 December 2499, the last date the calendar's pickers offer.
TDateTime MaxCalendarDate();
TDateTime WholeDay(TDateTime D);
// The date moved by months, the day kept or clamped to the month's length, the time kept; 0 when
// the result cannot be formed.
TDateTime IncMonth(TDateTime D, int Months);
TDateTime StartOfTheMonth(TDateTime D);
TDateTime StartOfTheWeek(TDateTime D, int FirstDay);
// 1-based position of D's weekday in a week starting on FirstDay.
int WeekDayPosition(TDateTime D, int FirstDay);
int YearOf(TDateTime D);
int MonthOf(TDateTime D);
int DayOf(TDateTime D);
int IsoWeekOf(TDateTime D);

} // namespace CalendarView
