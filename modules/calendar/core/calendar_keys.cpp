/*
 * Turns a key press and a snapshot of the planners' state into a set of wanted changes, and works
 * out where the planners stand for a given current date. KeyDown picks a helper by key and mode;
 * the helpers read the input and write only the result, so nothing moves until the caller applies
 * it. The one state kept between calls is the flag for the two passes of Shift+Del. Dates are day
 * numbers with the time as fraction, so adding 7 moves a week. The navigation kind links the two
 * halves: sideways steps set 1, paging sets 3, and DayPlannerDate scrolls differently for each.
 */
#include "modules/calendar/core/calendar_keys.h"

#include "app/utils/visible_days.h"
#include "modules/calendar/core/calendar_dates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace CalendarView {

namespace {

// 1 ms: a time a hair before a row border still lands in that row.
const TDateTime keysOneMs = 1.1574074074074074e-8;

// Floor instead of truncation keeps the result at 0 or above for negative values too: -0.25 gives
// 0.75.
TDateTime keysTimePart(TDateTime D)
{
    return D - std::floor(D);
}

// The tolerance is added after scaling to hours, so an 8:00 stored as slightly less than a third
// of a day still counts as hour 8.
int keysHourOf(TDateTime D)
{
    return int(std::floor(keysTimePart(D) * 24 + keysOneMs));
}

// Mode 4, the table, is not among them, so there KeyDown answers nothing but Shift+Del.
bool keysPlannerMode(int Mode)
{
    return Mode == 0 || Mode == 1 || Mode == 2 || Mode == 3 || Mode == 10;
}

// The year view's first month when the date T leaves the months shown.
void keysFollowYear(TCalendarKeyResult &R, const TCalendarKeyInput &In, TDateTime T)
{
    const TDateTime first = qrvl::EncodeDate(In.Year, In.StartMonth, 1);
    const int months = In.Settings.YearViewMonths;
    if (first > T) {
        R.Year = YearOf(T);
        R.StartMonth = MonthOf(T);
    } else if (IncMonth(first, months) <= T) {
        // Going back months - 1 from T's month makes it the last one shown. With 12 months from
        // January 2024 and T in January 2025, the view starts in February 2024.
        const TDateTime m = IncMonth(StartOfTheMonth(T), 1 - months);
        R.Year = YearOf(m);
        R.StartMonth = MonthOf(m);
    }
}

void keysMoveByPage(TCalendarKeyResult &R, const TCalendarKeyInput &In, int s)
{
    const TCalendarViewSettings &st = In.Settings;
    const TDateTime cur = In.Current;
    switch (In.Mode) {
    case 0:
        // The step counts visible days from the planner's first date; VisibleToReal turns it into
        // calendar days, so hidden days are skipped.
        R.NewDate = cur + VisibleToReal(st.VisibleDays, In.PlannerDate, s);
        break;
    case 1:
        R.NewDate = cur + VisibleToReal(st.VisibleDays, In.PlannerDate, s * st.WeekViewDays);
        break;
    case 2:
        if (st.WholeMonth) {
            R.NewDate = IncMonth(cur, s);
        } else {
            // Both dates move by the same whole weeks, so the current date keeps its cell. Six
            // weeks forward adds 42 days to each.
            R.PendingPlannerDate = In.PlannerStartDate + 7 * s * st.MonthViewWeeks;
            R.NewDate = cur + 7 * s * st.MonthViewWeeks;
            R.DateSetDirectly = true;
        }
        break;
    case 3:
        // Year and StartMonth stay unset when paging; YearPlannerPlace picks the first month if
        // the new date lies outside the months shown.
        R.NewDate = IncMonth(cur, s * st.YearViewMonths);
        break;
    case 10:
        // The kind is already a page step here, so the week agenda steps from its first date.
        R.NewDate = In.NavigationKind == 3 ? In.PlannerStartDate + 7 * s : cur + 7 * s;
        break;
    }
}

void keysMoveByRow(TCalendarKeyResult &R, const TCalendarKeyInput &In, int s)
{
    const TCalendarViewSettings &st = In.Settings;
    switch (In.Mode) {
    case 0:
    case 1: {
        // Leaving the grid moves the planner by as many days as it shows, so the selected column
        // need not change. With 48 rows, Up from row 0 gives row 47 of the previous day or week.
        const int dayStep = In.Mode == 0 ? 1 : st.WeekViewDays;
        int top = In.SelectionTop + s;
        TDateTime date = In.PlannerDate;
        if (top < 0) {
            top = In.RowCount - 1;
            date += VisibleToReal(st.VisibleDays, In.PlannerDate, -dayStep);
        } else if (top >= In.RowCount) {
            top = 0;
            date += VisibleToReal(st.VisibleDays, In.PlannerDate, dayStep);
        }
        R.SelectionTop = top;
        if (date != In.PlannerDate)
            R.DayPlannerDate = date;
        // NewDate stays empty here. The date comes from the selection, so SelectionTop and
        // DayPlannerDate have to be applied before it is read.
        R.DateFromSelection = true;
        break;
    }
    case 2:
        R.NavigateType = TNavigate::Vert;
        R.NewDate = In.Current + 7 * s;
        break;
    case 3: {
        R.NavigateType = TNavigate::Vert;
        const TDateTime t = IncMonth(In.Current, s);
        keysFollowYear(R, In, t);
        R.NewDate = t;
        break;
    }
    case 10:
        R.NavigateType = TNavigate::Vert;
        R.NewDate = In.Current + s;
        break;
    }
    R.ClearSelected = true;
}

void keysLeftRight(TCalendarKeyResult &R, const TCalendarKeyInput &In, int d)
{
    const TDateTime cur = In.Current;
    const int mask = In.Settings.VisibleDays;
    if (In.Mode == 2) {
        R.NavigateType = TNavigate::Horiz;
        R.NewDate = cur + VisibleToReal(mask, cur, d);
    } else if (In.Mode == 3) {
        const TDateTime t = cur + VisibleToReal(mask, cur, d);
        keysFollowYear(R, In, t);
        R.NewDate = t;
    } else {
        // Kind 1 makes DayPlannerDate scroll by a single visible day when the date steps just over
        // an edge, instead of turning a whole page.
        R.NavigationKind = 1;
        if (In.Mode == 10) {
            const int rows = In.RowCount;
            const int sel = In.SelectionTop;
            const int half = rows / 2;
            R.NavigateType = TNavigate::Horiz;
            // The agenda's days run down two columns. With 7 rows half is 3: days 0 to 2 stand
            // left, 3 to 6 right. Right from day 0 adds 3 and Left from day 6 takes off 4, landing
            // on day 2. Day 2 is the exception for Left: it takes off 3 and reaches day 6 of the
            // previous week, as 4 would give day 5.
            if ((sel == rows - 1 || sel < half) && !(sel == half - 1 && d < 0))
                R.NewDate = d < 0 ? cur - rows + half : cur + half;
            else
                R.NewDate = d < 0 ? cur - half : cur + rows - half;
        } else {
            R.NewDate = cur + VisibleToReal(mask, cur, d);
        }
    }
    R.ClearSelected = true;
}

// The left-to-right week agenda: two days a row, so Up and Down step two days.
void keysAgendaArrows(TCalendarKeyResult &R, const TCalendarKeyInput &In, int Key)
{
    // With 7 rows the days stand as 0 1, 2 3, then 4 beside 5 with 6 below it; the rows % 2 terms
    // handle that odd last day.
    const int rows = In.RowCount;
    const int sel = In.SelectionTop;
    const TDateTime cur = In.Current;
    switch (Key) {
    case Qt::Key_Left:
        keysMoveByRow(R, In, -1);
        break;
    case Qt::Key_Right:
        keysMoveByRow(R, In, 1);
        break;
    case Qt::Key_Up:
        if (sel == 0 || sel == 1) {
            R.NavigateType = TNavigate::Horiz;
            // From day 0 of 7 this goes back 3 days to day 4 of the previous week, and from day 1
            // back 2 days to day 6, so the column is kept.
            R.NewDate = sel == 0 ? cur - rows % 2 - 2 : cur - 2;
        } else {
            keysMoveByRow(R, In, rows % 2 == 1 && sel == rows - 1 ? -1 : -2);
        }
        break;
    case Qt::Key_Down:
        if (sel == rows - rows % 2 - 2 || sel == rows - 1) {
            R.NavigateType = TNavigate::Horiz;
            // The reverse of Up: day 4 of 7 goes on 3 days to the next week's day 0, and day 6
            // goes on 2 days to its day 1.
            R.NewDate = sel == rows - 1 ? cur + 2 : cur + rows % 2 + 2;
        } else {
            keysMoveByRow(R, In, rows % 2 == 1 && sel >= rows - 2 ? 1 : 2);
        }
        break;
    }
    // KeyDown returns straight after this call, so the key is marked consumed here.
    R.Consumed = true;
}

} // namespace

// The checks run from strongest to weakest: a pending date, the single day of day mode, the
// natural week start, the range already shown, and last a scroll from the old range to one holding
// the current date.
TDateTime DayPlannerDate(const TDayPlannerPlace &Place, const TCalendarViewSettings &Settings)
{
    if (Place.Pending > 0)
        return Place.Pending;
    const TDateTime cur = Place.Current;
    if (Place.Mode == 0)
        return std::floor(cur);
    const int mask = Settings.VisibleDays;
    const int n = Settings.WeekViewDays;
    const TDateTime weekStart = StartOfTheWeek(cur, Settings.FirstDay);
    // The week start is taken only if its n visible days reach the current date. With a five-day
    // view and all days visible, a Saturday fails this and is placed by the steps below.
    if (Place.NavigationKind == 0 && weekStart + VisibleToReal(mask, weekStart, n) > cur)
        return weekStart;
    TDateTime date = Place.PlannerDate;
    const int vrN = VisibleToReal(mask, date, n);
    if (date <= std::floor(cur) && std::floor(cur) < date + vrN)
        return date;
    const int e = int(std::floor(cur) - std::floor(date));
    if (e < 0) {
        const int vrBack = VisibleToReal(mask, date, -1);
        const int vrBackN = VisibleToReal(mask, date, -n);
        // One visible day before the range: a sideways step scrolls by that day, so the date
        // becomes the first column; other kinds turn a full page.
        if (e == vrBack)
            return Place.NavigationKind == 1 ? date + vrBack : date - vrN;
        if (Place.NavigationKind == 3 && std::abs(e) <= std::abs(vrBackN))
            return date + vrBackN;
        // Rounds up to whole pages. With 7 days a page, 8 days before the start gives (8 - 1) / 7
        // + 1 = 2 pages, while exactly 7 gives 1.
        return date - vrN * ((std::abs(e) - 1) / vrN + 1);
    }
    if (e == vrN)
        return Place.NavigationKind == 1 ? date + VisibleToReal(mask, date, 1) : date + vrN;
    // Rounds down to whole pages: 9 days ahead with 7 a page moves 7, which puts the date in the
    // third column.
    return date + vrN * (e / vrN);
}

int DayPlannerColumn(TDateTime PlannerDate, TDateTime Current, int DayCount, int VisibleDays)
{
    const int column = RealToVisible(VisibleDays, PlannerDate, int(std::floor(Current - PlannerDate)));
    // The inner max keeps the upper bound from falling below 0 when no days are shown, as
    // std::clamp requires.
    return std::clamp(column, 0, std::max(0, DayCount - 1));
}

int DayPlannerRow(TDateTime Current, const TDayRowScale &Scale)
{
    if (keysTimePart(Current) == 0)
        return Scale.SelectionTop == -1 ? -1 : 0;
    const int rows = Scale.RowCount;
    if (Scale.ShowActiveTimeOnly && Scale.ActiveDayEnd != 0) {
        // Rows divided by the end hour is the number of rows per hour. With 36 rows up to 18:00,
        // 9:00 lands in row 18; later times stay in the last row.
        if (Scale.ActiveDayStart == 0)
            return std::min(rows - 1, int(keysTimePart(Current + keysOneMs) * rows /
                                          keysHourOf(Scale.ActiveDayEnd) * 24));
        const int startHour = keysHourOf(Scale.ActiveDayStart);
        // FirstCell / startHour is the number of rows per hour, counted from the active start.
        // With a start at 8:00 and FirstCell 16, 9:00 gives row 2.
        const int row =
            int(keysTimePart(Current - startHour / 24.0 + keysOneMs) * Scale.FirstCell / startHour * 24);
        return std::clamp(row, 0, rows - 1);
    }
    return int(keysTimePart(Current + keysOneMs) * rows);
}

TPlannerCell MonthPlannerCell(TDateTime StartDate, TDateTime Current, const TCalendarViewSettings &Settings)
{
    TPlannerCell cell;
    // Expects Current on or after StartDate, because the integer division rounds toward zero. Day
    // 17 after the start lies in row 2.
    cell.Row = int(std::floor(Current) - std::floor(StartDate)) / 7;
    cell.Column =
        RealToVisible(Settings.VisibleDays, StartDate, WeekDayPosition(Current, Settings.FirstDay) - 1);
    return cell;
}

TYearPlace YearPlannerPlace(TDateTime Current, int Year, int StartMonth,
                            const TCalendarViewSettings &Settings)
{
    TYearPlace place{Year, StartMonth, {}};
    const TDateTime first = qrvl::EncodeDate(Year, StartMonth, 1);
    const int months = Settings.YearViewMonths;
    if (first == 0 || first > Current || Current >= IncMonth(first, months)) {
        place.Year = YearOf(Current);
        // A full-year view starts in January; shorter ones start at the current month.
        place.StartMonth = months != 12 ? MonthOf(Current) : 1;
    }
    const TDateTime monthStart = StartOfTheMonth(Current);
    // The 37 day positions of a month row start on the first day of the week.
    const TDateTime rowStart = StartOfTheWeek(monthStart, Settings.FirstDay);
    // Day and weekday position both count from 1, hence the - 2. The 10th of a month starting on
    // Wednesday, in weeks from Monday, is 10 + 3 - 2 = 11 days after rowStart.
    place.Cell.Column = RealToVisible(Settings.VisibleDays, rowStart,
                                      DayOf(Current) + WeekDayPosition(monthStart, Settings.FirstDay) - 2);
    place.Cell.Row = (YearOf(Current) - place.Year) * 12 + MonthOf(Current) - place.StartMonth;
    return place;
}

// FocusColumn lies one index beyond the target in the direction of travel, except at the ends.
// With columns 0 to 3, Tab from 1 gives target 2 and focus 3; Tab from 3 gives 0 for both. A
// column not in Visible goes to the first one, or with Shift to the last.
TAddNewTabStep AddNewTabStep(int Column, const QList<int> &Visible, bool Shift)
{
    if (Visible.isEmpty())
        return {};
    const int at = Visible.indexOf(Column);
    const int last = Visible.last();
    TAddNewTabStep step;
    if (Shift) {
        if (Column == 0) {
            step.Column = last;
            step.FocusColumn = last;
        } else {
            step.Column = at > 0 ? Visible[at - 1] : last;
            step.FocusColumn = step.Column > 0 ? step.Column - 1 : step.Column;
        }
    } else if (Column == last) {
        step.Column = 0;
        step.FocusColumn = 0;
    } else {
        step.Column = at >= 0 && at + 1 < Visible.size() ? Visible[at + 1] : Visible.first();
        step.FocusColumn = step.Column != last ? step.Column + 1 : step.Column;
    }
    return step;
}

TAddNewTabStep AddNewTabTarget(int Start, const QList<int> &Visible, bool Shift,
                               const std::function<bool(int)> &Editable)
{
    TAddNewTabStep step{Start, Start};
    // One round over the columns at most, also when the start column is not among them.
    for (qsizetype n = 0; n <= Visible.size(); ++n) {
        step = AddNewTabStep(step.Column, Visible, Shift);
        if (step.Column < 0)
            return {};
        // Tested before the check for Start, so a start column that is the only editable one is
        // returned after a full round.
        if (Editable(step.Column))
            return step;
        if (step.Column == Start)
            break;
    }
    return {-1, step.FocusColumn};
}

TCalendarKeyResult TCalendarKeys::KeyDown(const TCalendarKeyInput &In, int Key, Qt::KeyboardModifiers Shift,
                                          bool FromWindow)
{
    TCalendarKeyResult r;
    if (FromWindow)
        m_deleteRanInFirstPass = false;
    // Handled before the mode check, so it also works in the table and while planner keys are not
    // allowed. A second pass runs the command only if no first pass just did, and then clears the
    // flag.
    if (Key == Qt::Key_Delete && (Shift & Qt::ShiftModifier) && In.DeleteEnabled) {
        if (FromWindow || !m_deleteRanInFirstPass)
            r.RunDelete = true;
        m_deleteRanInFirstPass = FromWindow;
    }
    if (!keysPlannerMode(In.Mode) || !In.PlannerKeysAllowed)
        return r;
    const bool arrow =
        Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down;
    if (In.Mode == 10 && In.AgendaLeftToRight && arrow) {
        keysAgendaArrows(r, In, Key);
        return r;
    }
    switch (Key) {
    case Qt::Key_Space:
        // Any completion other than 100, including -1, becomes 100. Without a selection the key is
        // still consumed.
        if (In.HasSelectedItems)
            r.SetCompletion = In.CurrentItemCompletion == 100 ? 0 : 100;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The copy carries the paging kind, because keysMoveByPage reads it from the input to
        // choose the agenda's base date.
        TCalendarKeyInput paged = In;
        paged.NavigationKind = 3;
        r.NavigationKind = 3;
        keysMoveByPage(r, paged, Key == Qt::Key_PageUp ? -1 : 1);
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        keysLeftRight(r, In, Key == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        keysMoveByRow(r, In, Key == Qt::Key_Up ? -1 : 1);
        break;
    default:
        return r;
    }
    r.Consumed = true;
    return r;
}

} // namespace CalendarView
