/*
 * Sorts a mouse height into a position within a row, then decides from that position and the row
 * kinds whether a drop is accepted. The functions keep no state, so the caller passes the position
 * from the first step into either acceptance test.
 */
#include "modules/calendar/core/calendar_drop_rules.h"

namespace CalendarView {

TCalendarDropPosition CalendarDropPositionAt(int Y, int RowTop, int RowHeight)
{
    if (RowHeight <= 0 || Y < RowTop || Y >= RowTop + RowHeight)
        return cdpNowhere;
    // Quarters: a plain calendar row offers only its edges, which must still be easy to hit.
    const int band = qMax(1, RowHeight / 4);
    // With RowTop 100 and RowHeight 20 the band is 5: 100 to 104 is above, 105 to 114 on, 115 to
    // 119 below.
    if (Y < RowTop + band)
        return cdpAbove;
    if (Y >= RowTop + RowHeight - band)
        return cdpBelow;
    return cdpOn;
}

bool CalendarRowDropAccepted(const TCalendarDropRow &Dragged, const TCalendarDropRow &Target,
                             TCalendarDropPosition Position, bool TargetIsDragged)
{
    if (Target.Kind == cdrAdd || Target.Kind == cdrNone || Position == cdpNowhere)
        return false;
    const bool beside = Position == cdpAbove || Position == cdpBelow;
    switch (Dragged.Kind) {
    case cdrAccount:
        return Target.Kind == cdrAccount && beside && !TargetIsDragged;
    case cdrCalendar: {
        const bool placeOk =
            (Target.Kind == cdrAccount && Position == cdpOn) || (Target.Kind == cdrCalendar && beside);
        if (!placeOk)
            return false;
        // For an account target idAccount is its own, for a calendar target its calendar's, so one
        // comparison covers both.
        return Dragged.CalendarType == ctTasks || Target.idAccount == Dragged.idAccount;
    }
    default:
        return false;
    }
}

bool CalendarEventDropAccepted(const TCalendarDropRow &Target, TCalendarDropPosition Position)
{
    return Position == cdpOn && Target.Kind == cdrCalendar && !Target.ReadOnly &&
           Target.CalendarType == ctTasks;
}

} // namespace CalendarView
