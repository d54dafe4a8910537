#pragma once

// What the calendars list of the calendar window decides without a display: which entries of its
// menu a row allows, when a calendar may be deleted, and the colours of a calendar's check box.
// QtCore only.

#include "app/core/calendar_type.h"
#include "app/core/colors.h"

namespace CalendarView {

// The focused row of the list as its menu sees it.
struct TCalendarsMenuRow
{
    bool IsCalendar = false; // a calendar row (else an account row or nothing)
    bool IsAccount = false;
    qint32 idAccount = 0; // account rows
    TCalendarType CalendarType = ctTasks;
    bool ReadOnly = false; // calendar rows: the calendar may not be changed
};

struct TCalendarsMenuStates
{
    bool Edit = false;
    bool Color = false;
    bool Rename = false;
};

// The to-dos calendar's name and existence are the to-do module's; account 1's name is the
// program's.
TCalendarsMenuStates CalendarsMenuStates(const TCalendarsMenuRow &Row);
// Whether the row's text may be edited in place.
bool CalendarsRowRenamable(const TCalendarsMenuRow &Row);

// The focused calendar may be deleted: nothing is being edited, another calendar would remain to
// take events (WritableCount counts the list's calendars that are neither read-only nor the to-dos
// calendar), and the user may write it.
bool CalendarDeleteAllowed(const TCalendarsMenuRow &Row, bool Editing, int WritableCount, bool MayWrite);

// The check box of a calendar row: its outline and fill (clNone: no fill) and the tick's colour.
struct TCalendarCheckColors
{
    TColor Outline = clNone;
    TColor Fill = clNone;
    TColor Tick = clNone;
};
// Color is the calendar's (clNone: none), Luma its perceived brightness 0..1, Background the
// list's. A tick on a coloured box takes the list's background unless that would vanish into
// the box: white on a very dark colour in the dark look, black on a very light one in the light.
TCalendarCheckColors CalendarCheckColors(TColor Color, float Luma, bool Dark, TColor Background);

} // namespace CalendarView
