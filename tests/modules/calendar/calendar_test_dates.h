#pragma once

// A calendar day with an optional time of day, as the window tests write their dates.

#include "app/core/datetime.h"

#include <QDate>

namespace calendartest {

inline TDateTime testDate(int Year, int Month, int Day, int Hour = 0, int Minute = 0)
{
    return qrvl::DateToDateTime(QDate(Year, Month, Day)) + (Hour * 60 + Minute) / qrvl::MinutesPerDay;
}

} // namespace calendartest
