/*
 * Hands out one shared service table, created on the first call.
 */
#include "modules/calendar/editor/calendar_services.h"

TCalendarServices &CalendarServices()
{
    static TCalendarServices services;
    return services;
}
