/*
 * Turns a date into the grid of weeks and places plan items in it. SetDate, SetWeeksCount and
 * SetShowWeekNums end in UpdateDays, which first settles FStartDate, then the columns, then one
 * display list per week row, and last has the lists filled. AddItemToLists decides which rows an
 * item enters, and GetDisplayItemRect turns a list entry's cells and lane into pixels. Dates are
 * day numbers, so row r starts at FStartDate + 7 * r. Columns leave out hidden weekdays, so real
 * day indexes and column indexes differ and must be converted.
 */
#include "controls/planner/month_planner.h"

#include <cmath>

namespace {
constexpr TDateTime OneMs = 1.0 / qrvl::MSecsPerDay;
}

TSPMonthPlanner::TSPMonthPlanner(QWidget *AOwner) : TSPBarPlanner(AOwner)
{
    resize(160, 120);
    SetHeaderRows(1);
    SetSubHeaderRows(0);
    SetFooterRows(0);
    SetBarCols(0);
    SetRowCount(FWeeksCount);
    SetAutoSizeRows(true);
    SetSelectionFlow(sfHorizontal);
    // Lets UpdateDays work from here on. The date of -1 differs from today's day number, so
    // SetDate does not return early and the first layout is built.
    FCreated = true;
    FDate = -1;
    SetDate(PlannerNow());
}

void TSPMonthPlanner::SetDate(TDateTime Value)
{
    const TDateTime day = std::floor(Value);
    if (day == FDate)
        return;
    FDate = day;
    UpdateDays();
    // Must follow UpdateDays, which moves FStartDate; RangeEnd is counted from it too.
    RequestRange(FStartDate, RangeEnd());
}

void TSPMonthPlanner::SetWeeksCount(int Value)
{
    if (Value == FWeeksCount || Value < 1)
        return;
    FWeeksCount = Value;
    SetRowCount(Value);
    UpdateDays();
    viewport()->update();
}

void TSPMonthPlanner::SetShowWeekNums(bool Value)
{
    if (Value == FShowWeekNums)
        return;
    FShowWeekNums = Value;
    UpdateDays();
    viewport()->update();
}

void TSPMonthPlanner::UpdateDays()
{
    if (!FCreated)
        return; // the base asks before the planner has a date
    SetHeaderRows(NewLook() ? -26 : 1);
    SetBarCols(FShowWeekNums ? -30 : 0);
    // With NavigateType set, the view moves by whole weeks and no further than needed. With 6
    // rows, a date 42 days after the start gives trunc(42 - 42 + 7) / 7 = 1 week forward and lands
    // in the last row; the day before the start gives trunc(1 + 6) / 7 = 1 week back and lands in
    // the first. A date already in view moves nothing.
    if (NavigateType != sntNone) {
        const TDateTime rowsEnd = FStartDate + 7.0 * RowCount();
        if (FDate >= rowsEnd)
            FStartDate += 7 * std::floor(std::trunc(FDate - FStartDate - 7.0 * RowCount() + 7) / 7);
        else if (FDate <= FStartDate - 1)
            FStartDate -= 7 * std::floor(std::trunc(FStartDate - FDate + 6) / 7);
    } else {
        FStartDate = WeekStartOn(FDate, WeekStart());
    }
    // Holds for one call: unless it is set again, the next call puts the week of FDate in the
    // first row.
    NavigateType = sntNone;

    Columns().BeginUpdate();
    // Counts visible days from FStartDate, so the start has to be settled before this.
    const int columns = RealToVisibleCount(7);
    while (Columns().Count() > columns)
        Columns().Delete(Columns().Count() - 1);
    while (Columns().Count() < columns)
        Columns().Add();
    PrepareLists(FWeeksCount, 7);
    Columns().EndUpdate();
    FillItemLists();
}

void TSPMonthPlanner::AddItemToLists(TSPPlanItem *Item, TDateTime Offset)
{
    if (!AcceptItem(Item, Offset))
        return;
    const TDateTime start = Item->StartTime() + Offset, end = Item->EndTime() + Offset;
    // Bars over several days need a visible day in the week; a one-day item is kept even on a
    // hidden day (it then has no column and shows nothing).
    const bool wholeDays = Item->AllDayEvent() || ItemSpansDays(Item, Offset);
    for (int r = 0; r < FWeeksCount; ++r) {
        TSPDisplayItems *L = FItemLists[r].get();
        L->SetVisibleDays(VisibleDays());
        const TDateTime cs = L->CellStart();
        // Both ends are exclusive: an item that ends at the midnight opening this week stays out
        // of the row, and so does one that starts at the midnight closing it.
        if (!(cs < end && cs + 7 > start))
            continue;
        bool add = !wholeDays;
        for (int a = 6; a >= 0 && !add; --a) {
            const TDateTime day = FStartDate + a + 7.0 * r;
            add = end > day && day + 1 > start && IsDateVisible(FStartDate + a);
        }
        if (add)
            L->Add(Item, Offset);
    }
}

int TSPMonthPlanner::ListOfCell(int ACol, int ARow) const
{
    if (!const_cast<TSPMonthPlanner *>(this)->IsValidCell(ACol, ARow) || ARow < 0 || ARow >= FWeeksCount)
        return -1;
    return ARow;
}

int TSPMonthPlanner::CellBottom(int, int ARow) const
{
    return GetRowTops(ARow) + ContentRect.top() + GetRowHeights(ARow);
}

void TSPMonthPlanner::GetDisplayItemRect(TSPDisplayItem *D, int ACol, int ARow, QRect &Rect,
                                         bool &ExtendsBefore, bool &ExtendsAfter)
{
    TSPBasePlanner::GetDisplayItemRect(D, ACol, ARow, Rect, ExtendsBefore, ExtendsAfter);
    if (!D || ListOfCell(ACol, ARow) < 0)
        return;
    const int T = GetRowTops(ARow) + ContentRect.top();
    const int H = LineHeight();
    const int C = NewLook() ? Scale(22) : H;
    // Lanes are H + 6 apart and bars H + 4 high, which leaves 2 pixels between them. With T = 100,
    // C = H = 14 and lane 2, the bar runs from 100 + 14 + 40 = 154 to 172.
    const int top = T + C + (H + 6) * D->SpanStart();
    const int bottom = top + H + 4;
    int s = D->StartCell(), e = D->EndCell();
    if (s < 0) {
        s = 0;
        ExtendsBefore = true;
    }
    if (e > 6) {
        e = 6;
        ExtendsAfter = true;
    }
    const TDateTime rowStart = FStartDate + 7.0 * ARow;
    // Asks for the unclamped cells, so a bar whose real first or last day is hidden also counts as
    // continuing.
    if (!IsDateVisible(rowStart + D->StartCell()))
        ExtendsBefore = true;
    if (!IsDateVisible(rowStart + D->EndCell()))
        ExtendsAfter = true;
    // Finds the outermost visible days of the bar. With days 5 and 6 hidden, cells 4 to 7 are
    // clamped to 4 to 6 and both searches stop at day 4, so the bar fills one column. When no day
    // is visible, the horizontal extent from the base stays.
    int c1 = -1, c2 = -1;
    for (int d = s; d <= e && c1 < 0; ++d)
        if (IsDateVisible(rowStart + d))
            c1 = RealToVisible(d);
    for (int d = e; d >= s && c2 < 0; --d)
        if (IsDateVisible(rowStart + d))
            c2 = RealToVisible(d);
    int left = Rect.left(), right = RightOf(Rect);
    if (c1 >= 0 && c2 >= 0 && c1 <= c2) {
        c1 = std::min(c1, Columns().Count() - 1);
        c2 = std::min(c2, Columns().Count() - 1);
        // A true end is set in from the column edge; a continuing end runs up to it.
        const int li = ExtendsBefore ? 0 : Scale(3), ri = ExtendsAfter ? 0 : Scale(3);
        if (RightToLeft()) {
            right = Columns().Items(c1)->Right - li;
            left = Columns().Items(c2)->Left + ri + 1;
        } else {
            left = Columns().Items(c1)->Left + li;
            right = Columns().Items(c2)->Right - ri - 1;
        }
    }
    Rect = RectLTRB(left, top, right, bottom);
}

// One millisecond is taken off the end so that an item from 9:00 to midnight counts as lying
// within its day and offers no edges to drag.
TSPItemHit TSPMonthPlanner::BarEdgeHit(const TSPPlanItem *Item, const QRect &R, const QPoint &P,
                                       bool ExtendsBefore, bool ExtendsAfter) const
{
    // A timed item within one day has no days to add or take away.
    if (!Item->AllDayEvent() && std::floor(Item->StartTime()) == std::floor(Item->EndTime() - OneMs))
        return ihContent;
    return TSPBarPlanner::BarEdgeHit(Item, R, P, ExtendsBefore, ExtendsAfter);
}

void TSPMonthPlanner::GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime)
{
    TSPBasePlanner::GetCellDates(ACol, ARow, StartTime, EndTime);
    if (!IsValidCell(ACol, ARow) || ARow < 0)
        return;
    StartTime = FStartDate + 7.0 * (ARow % FWeeksCount) + (VisibleToReal(ACol) % 7);
    EndTime = StartTime + 1;
}

int TSPMonthPlanner::RealToVisibleCount(int Count) const
{
    int n = 0;
    for (int i = 0; i < Count; ++i)
        n += IsDateVisible(FStartDate + i) ? 1 : 0;
    return n;
}

int TSPMonthPlanner::RealToVisible(int Index) const
{
    return TSPBasePlanner::RealToVisible(FStartDate, Index);
}

int TSPMonthPlanner::VisibleToReal(int Index) const
{
    return TSPBasePlanner::VisibleToReal(FStartDate, Index);
}

TDateTime TSPMonthPlanner::SelectionStart() const
{
    return FStartDate + 7.0 * Selection().Top + VisibleToReal(Selection().Left);
}

TDateTime TSPMonthPlanner::SelectionEnd() const
{
    // The end is exclusive, the midnight after the last selected day: a selection of just row 1,
    // real day 2 runs from FStartDate + 9 to FStartDate + 10.
    return FStartDate + 7.0 * Selection().Bottom + VisibleToReal(Selection().Right) + 1;
}

bool TSPMonthPlanner::ShortDayNamesInHeader(int HeaderWidth) const
{
    // Compares the width per column, measured in characters. A 700 pixel header with 7 columns and
    // 7 pixel characters gives 700 / 49 = 14, which means short names in the new look and long
    // ones in the old. The check for no columns keeps the division from meeting a zero.
    const int n = ShownColumns().Count() * std::max(1, CharWidth());
    if (ShownColumns().Count() == 0)
        return true;
    return HeaderWidth / n <= (NewLook() ? 16 : 10);
}

bool TSPMonthPlanner::WeekNumberBold(int Row) const
{
    // The row whose seven days hold today, not the row of the week after today's last day.
    const TDateTime today = std::floor(PlannerNow());
    const TDateTime rowStart = FStartDate + 7.0 * Row;
    return today >= rowStart && today < rowStart + 7;
}
