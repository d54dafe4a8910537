#pragma once

// The settings the calendar and to-do kinds read. The start-up code fills them from the settings
// file on the user-interface thread before worker threads run; afterwards they are only read.

struct TScheduleSettings
{
    // Default reminder offset of new calendars in minutes, -1 none ("Tasks", "DefaultReminderMinutesBefore").
    int DefaultReminderMinutesBefore = -1;
    // Colour of events and of to-dos: 0 by category, anything else by calendar ("Tasks"/"ToDos", "DisplCat").
    int TasksDisplCat = 1;
    int ToDosDisplCat = 1;
};
TScheduleSettings &ScheduleSettings();
