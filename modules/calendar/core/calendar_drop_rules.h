#pragma once

// What the calendars list of the calendar window accepts while something is dragged over it:
// its own rows (accounts reordered, calendars reordered or moved to another account) and events
// from the views (moved or copied to a calendar), decided from the kinds of the rows alone. The
// list's add row is never a target. QtCore only.

#include "app/core/calendar_type.h"

#include <QtGlobal>

namespace CalendarView {

enum TCalendarDropRowKind : quint8 { cdrNone, cdrAccount, cdrCalendar, cdrAdd };

// Where a drag rests relative to the row under the mouse.
enum TCalendarDropPosition : quint8 { cdpNowhere, cdpAbove, cdpOn, cdpBelow };

struct TCalendarDropRow
{
    TCalendarDropRowKind Kind = cdrNone;
    qint32 idAccount = 0;                 // an account row's own, a calendar row's calendar's
    TCalendarType CalendarType = ctTasks; // calendar rows
    bool ReadOnly = false;                // calendar rows: their events may not change
};

// Above in the top quarter of the row, below in the bottom quarter, on it in between; nowhere
// outside the row (or for a row without height).
TCalendarDropPosition CalendarDropPositionAt(int Y, int RowTop, int RowHeight);

// A row of the list itself dragged to Target. Accounts only reorder among accounts (never on
// themselves); a calendar lands on an account row or beside a calendar row, and a calendar that
// is not an ordinary one never leaves its account.
bool CalendarRowDropAccepted(const TCalendarDropRow &Dragged, const TCalendarDropRow &Target,
                             TCalendarDropPosition Position, bool TargetIsDragged);

// Events of the views dropped on Target: only right on a writable ordinary calendar.
bool CalendarEventDropAccepted(const TCalendarDropRow &Target, TCalendarDropPosition Position);

} // namespace CalendarView
