#pragma once

// What the print dialogs decide, without a window: the events dialog's date range by printed
// style, its hour pickers' rounding, the organiser layout a dialog asks for and the settings of
// the organiser templates.

#include "app/core/datetime.h"

#include <QTime>

// The styles of the events dialog in the order of its radio buttons.
enum class TEventsStyle { Daily, Weekly, WeeklyAgenda, Monthly, Yearly, Table };

// The style the calendar's view mode opens the dialog in (0 day, 1 week, 2 month, 3 year, 10 week
// agenda; any other the table), and the view mode a style prints in (the table: 4, the list).
TEventsStyle EventsStyleForViewMode(int ViewMode);
int EventsViewModeForStyle(TEventsStyle Style);

// The range a style click shows. OpenFrom and OpenTo are the dates the dialog was opened with; a
// date the user edited since the last click (FromEdited, ToEdited) stays as Current shows it.
struct TEventsRange
{
    TDateTime From = 0;
    TDateTime To = 0;
    bool operator==(const TEventsRange &) const = default;
};
TEventsRange EventsStyleRange(TEventsStyle Style, TDateTime OpenFrom, TDateTime OpenTo,
                              const TEventsRange &Current, bool FromEdited, bool ToEdited, int MonthViewWeeks,
                              int YearViewMonths);

// The hour pickers: the first printed hour shows as its full hour, the last one as the end of it.
QTime FirstHourTime(int PrnFirstHour);
QTime LastHourTime(int PrnLastHour);
// And back, to the nearest hour. Midnight in the last-hour picker is the end of the day, so 23
// stays 23 instead of turning into -1.
int PrnFirstHourOf(QTime Time);
int PrnLastHourOf(QTime Time);

// 0 without the organiser box, else 1 for the first organiser style and 2 for the second.
quint8 OrganiserLayout(bool PrintOrg, int StyleIndex);

// The contacts dialog can print only while contacts or groups are chosen.
inline bool ContactsPrintable(bool Contacts, bool Groups)
{
    return Contacts || Groups;
}
