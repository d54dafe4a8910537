/*
 * Calendar steps go through QDate while day arithmetic stays on TDateTime, whose whole part counts
 * days and whose fraction is the time.
 */
#include "modules/calendar/core/calendar_dates.h"

#include <cmath>

namespace CalendarView {

TDateTime MaxCalendarDate()
{
    return qrvl::EncodeDate(2499, 12, 31);
}

TDateTime WholeDay(TDateTime D)
{
    return std::floor(D);
}

TDateTime IncMonth(TDateTime D, int Months)
{
    const QDate moved = qrvl::DateOf(D).addMonths(Months);
    if (!moved.isValid())
        return 0;
    // The fraction left after WholeDay is added back, since QDate carries no time.
    return qrvl::DateToDateTime(moved) + (D - WholeDay(D));
}

TDateTime StartOfTheMonth(TDateTime D)
{
    const QDate d = qrvl::DateOf(D);
    return qrvl::EncodeDate(d.year(), d.month(), 1);
}

TDateTime StartOfTheWeek(TDateTime D, int FirstDay)
{
    return WholeDay(D) - (WeekDayPosition(D, FirstDay) - 1);
}

int WeekDayPosition(TDateTime D, int FirstDay)
{
    const int mondayBased = qrvl::DateOf(D).dayOfWeek() - 1;
    // Adding 14 keeps the dividend positive: Monday with FirstDay 6 gives (0 - 6 + 14) % 7 + 1 =
    // 2.
    return (mondayBased - FirstDay + 14) % 7 + 1;
}

int YearOf(TDateTime D)
{
    return qrvl::DateOf(D).year();
}

int MonthOf(TDateTime D)
{
    return qrvl::DateOf(D).month();
}

int DayOf(TDateTime D)
{
    return qrvl::DateOf(D).day();
}

int IsoWeekOf(TDateTime D)
{
    return qrvl::DateOf(D).weekNumber();
}

} // namespace CalendarView
