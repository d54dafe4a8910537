/*
 * Plain functions without shared state that derive menu states, permissions and check box colours
 * from the values passed in.
 */
#include "modules/calendar/core/calendars_list_rules.h"

namespace CalendarView {

TCalendarsMenuStates CalendarsMenuStates(const TCalendarsMenuRow &Row)
{
    TCalendarsMenuStates states;
    states.Edit = Row.IsCalendar && Row.CalendarType != ctToDos;
    states.Color = Row.IsCalendar && !Row.ReadOnly;
    // Reuses Color for the calendar part, so a read-only calendar cannot be renamed.
    // CalendarsRowRenamable applies the same conditions and has to change along with this line.
    states.Rename = (states.Color && Row.CalendarType != ctToDos) || (Row.IsAccount && Row.idAccount != 1);
    return states;
}

bool CalendarsRowRenamable(const TCalendarsMenuRow &Row)
{
    if (Row.IsAccount)
        return Row.idAccount != 1;
    return Row.IsCalendar && !Row.ReadOnly && Row.CalendarType != ctToDos;
}

bool CalendarDeleteAllowed(const TCalendarsMenuRow &Row, bool Editing, int WritableCount, bool MayWrite)
{
    return !Editing && WritableCount > 1 && Row.IsCalendar && MayWrite && Row.CalendarType != ctToDos;
}

TCalendarCheckColors CalendarCheckColors(TColor Color, float Luma, bool Dark, TColor Background)
{
    TCalendarCheckColors colors;
    // Without a calendar colour the fill stays clNone, and the tick takes the outline's grey,
    // light in the dark look and dark otherwise.
    if (Color == clNone) {
        colors.Outline = Dark ? ColorFromRGB(0xD4, 0xD4, 0xD4) : ColorFromRGB(0x38, 0x3A, 0x3A);
        colors.Tick = colors.Outline;
        return colors;
    }
    colors.Outline = Color;
    colors.Fill = Color;
    colors.Tick = Background;
    if (Dark && Luma < 0.2f)
        colors.Tick = ColorFromRGB(255, 255, 255);
    else if (!Dark && Luma > 0.9f)
        colors.Tick = clBlack;
    return colors;
}

} // namespace CalendarView
