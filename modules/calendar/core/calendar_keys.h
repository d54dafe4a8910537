#pragma once

// Where the calendar's planners stand for the current date and what the planner keys do in each
// view mode (0 day, 1 week, 2 month, 3 year, 4 table, 10 week agenda). The window passes the
// planners' state as values and applies the answer: a new current date goes through
// SetCalendarCurrentDate unless the answer says it is set directly. QtCore only.

#include "app/core/datetime.h"

#include <Qt>

#include <QList>

#include <functional>
#include <optional>

namespace CalendarView {

struct TCalendarViewSettings
{
    int VisibleDays = 127; // of the day, month and year planners
    int WeekViewDays = 7;
    int MonthViewWeeks = 6;
    int YearViewMonths = 12;
    int FirstDay = 0;        // 0 Monday … 6 Sunday
    bool WholeMonth = false; // month mode with six weeks
};

// The first date of the day planner (day and week modes) for the current date.
struct TDayPlannerPlace
{
    int Mode = 0;
    TDateTime Current = 0;
    TDateTime Pending = 0; // PendingPlannerDate
    int NavigationKind = 0;
    TDateTime PlannerDate = 0;
};
TDateTime DayPlannerDate(const TDayPlannerPlace &Place, const TCalendarViewSettings &Settings);
// The selected column of the day planner, limited to the shown days.
int DayPlannerColumn(TDateTime PlannerDate, TDateTime Current, int DayCount, int VisibleDays);

struct TDayRowScale
{
    int RowCount = 48;
    bool ShowActiveTimeOnly = false;
    TDateTime ActiveDayStart = 0; // fractions of a day
    TDateTime ActiveDayEnd = 0;
    int FirstCell = 0;
    int SelectionTop = -1; // -1: nothing selected
};
// The selected row for the current date's time of day; a date without time keeps no row when
// nothing was selected, else row 0.
int DayPlannerRow(TDateTime Current, const TDayRowScale &Scale);

struct TPlannerCell
{
    int Column = 0;
    int Row = 0;
    bool operator==(const TPlannerCell &) const = default;
};
// Month view: the cell of the current date from the view's first shown date.
TPlannerCell MonthPlannerCell(TDateTime StartDate, TDateTime Current, const TCalendarViewSettings &Settings);

struct TYearPlace
{
    int Year = 0;
    int StartMonth = 1;
    TPlannerCell Cell;
    bool operator==(const TYearPlace &) const = default;
};
// Year view: the first month shown (moved only when the current date is outside) and the cell.
TYearPlace YearPlannerPlace(TDateTime Current, int Year, int StartMonth,
                            const TCalendarViewSettings &Settings);

enum class TNavigate { None, Horiz, Vert };

struct TCalendarKeyInput
{
    int Mode = 0;
    TDateTime Current = 0;
    int NavigationKind = 0;
    TCalendarViewSettings Settings;
    TDateTime PlannerDate = 0;      // the day planner's Date
    TDateTime PlannerStartDate = 0; // the month view's or week agenda's first shown date
    int RowCount = 0;               // of the day planner or week agenda
    int SelectionTop = 0;
    int Year = 0; // year view
    int StartMonth = 1;
    bool AgendaLeftToRight = false;
    bool HasSelectedItems = false;
    int CurrentItemCompletion = -1;
    bool DeleteEnabled = false;
    // False while the calendars list or the side bar has the focus or an in-place edit runs.
    bool PlannerKeysAllowed = true;
};

struct TCalendarKeyResult
{
    bool Consumed = false;
    bool RunDelete = false;
    std::optional<int> SetCompletion; // of the selected editable events
    std::optional<TDateTime> NewDate;
    bool DateSetDirectly = false; // then position the planners and sync the mini calendars
    std::optional<TDateTime> PendingPlannerDate;
    std::optional<int> NavigationKind;
    TNavigate NavigateType = TNavigate::None; // for this step only
    std::optional<int> Year;                  // the year view's new first month
    std::optional<int> StartMonth;
    std::optional<TDateTime> DayPlannerDate;
    std::optional<int> SelectionTop; // the day planner's new selected row
    bool DateFromSelection = false;  // the new date is the day planner's selection start
    bool ClearSelected = false;
};

// Tab in the table's add-new row: the next column to edit and the column to focus. Visible holds
// the visible column indexes in display order.
struct TAddNewTabStep
{
    int Column = -1;
    int FocusColumn = -1;
    bool operator==(const TAddNewTabStep &) const = default;
};
TAddNewTabStep AddNewTabStep(int Column, const QList<int> &Visible, bool Shift);
// Steps on until a column that can be edited, at the latest back at the start column; Column is
// -1 when no other column can be edited.
TAddNewTabStep AddNewTabTarget(int Start, const QList<int> &Visible, bool Shift,
                               const std::function<bool(int)> &Editable);

// A key left unconsumed by the window reaches it a second time through the main window. Shift+Del
// runs Delete without consuming the key, so the second pass must not run it again.
class TCalendarKeys
{
public:
    TCalendarKeyResult KeyDown(const TCalendarKeyInput &In, int Key, Qt::KeyboardModifiers Shift,
                               bool FromWindow);

private:
    bool m_deleteRanInFirstPass = false;
};

} // namespace CalendarView
