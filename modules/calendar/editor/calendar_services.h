#pragma once

// What the calendar's libraries (the event editor, the module window, the agenda pane) need of
// each other and of the windows above them. Declared here, in the lowest of the three, so each can
// call through it; the program fills the members at start-up. An empty member means the service
// is not there: callers then do nothing. User-interface thread only.

#include "app/core/datetime.h"

#include <functional>

struct TCalendarServices
{
    // The calendar module's current date (with time of day) and the move of its views to a date.
    std::function<TDateTime()> GetCalendarCurrentDate;
    std::function<void(TDateTime Date)> SetCalendarCurrentDate;
};
TCalendarServices &CalendarServices();
