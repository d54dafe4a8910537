/*
 * Shows a run of days as columns of time rows, with a band above them for items that cover whole
 * days. Most setters store a value and call UpdateDays, which fixes the row count, day count and
 * first date, requests that range and goes on to UpdateView. That sizes the columns and display
 * lists and ends in FillItemLists, which spreads the source's items over the lists through
 * AddItemToLists. Rectangles and hit tests read those lists, so they are valid only after a fill.
 * FUpdating stops a change notice that arrives during a request from starting another one.
 */
#include "controls/planner/day_planner.h"

#include "app/core/datetime.h"
#include "app/utils/date_texts.h"
#include "app/utils/visible_days.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One day is 1.0 in a TDateTime, and a day has 86400000 milliseconds.
constexpr TDateTime OneMs = 1.0 / 86400000.0;
// Times that are meant to be equal may differ in the last bits after date arithmetic.
constexpr TDateTime HalfMs = OneMs / 2;

TDateTime Trunc(TDateTime Value)
{
    return std::trunc(Value);
}

// The result keeps the sign, so -1.25 gives -0.25. The helpers below take the absolute value for
// that reason.
TDateTime Frac(TDateTime Value)
{
    return Value - std::trunc(Value);
}

int HourOf(TDateTime Value)
{
    const TDateTime f = std::fabs(Frac(Value));
    // Half a millisecond is added before rounding down, so an 8:00 stored a few bits too low still
    // gives 8 and not 7. A value just short of midnight could then reach 24, hence the cap at 23.
    return std::min(23, int(std::floor(f * 24 + HalfMs * 24)));
}

int MinuteOfDay(TDateTime Value)
{
    return int(std::floor(std::fabs(Frac(Value)) * 1440 + 1e-6));
}

bool IsZeroFrac(TDateTime Value)
{
    const TDateTime f = std::fabs(Frac(Value));
    // Accepts a value just before midnight as well as one just after it.
    return f < HalfMs || f > 1 - HalfMs;
}

// Sunday 1 .. Saturday 7.
int DayOfWeek(TDateTime Value)
{
    const long long d = (long long)std::floor(Value);
    // The remainder of a negative number is negative in C++, so 7 is added before the second
    // remainder. Day 1 gives 1, a Sunday, and day 0 gives 7, a Saturday.
    return int(((d - 1) % 7 + 7) % 7) + 1;
}

// Days from Monday to the first day of the week.
int WeekStartOffset(TSPWeekStart Value)
{
    switch (Value) {
    case wsSaturday:
        return 5;
    case wsSunday:
        return 6;
    default:
        return 0;
    }
}

TDateTime Round6(TDateTime Value)
{
    // A millionth of a day is 86.4 milliseconds; smaller differences mostly vanish when two
    // rounded times are compared.
    return std::nearbyint(Value * 1e6) / 1e6;
}

} // namespace

int RowsPerHour(TSPTimeScale Scale)
{
    // Indexed by the enum value, so the entries must stay in the order of TSPTimeScale.
    static const int rows[] = {12, 6, 4, 3, 2, 1};
    return rows[Scale];
}

int MinutesPerRow(TSPTimeScale Scale)
{
    // Each count in the table divides 60 exactly: 12 rows give 5 minutes, 4 give 15, 1 gives 60.
    return 60 / RowsPerHour(Scale);
}

// ---- construction and properties

TSPDayPlanner::TSPDayPlanner(QWidget *AOwner, std::function<TDateTime()> Clock)
    : TSPBasePlanner(AOwner), FClock(Clock ? std::move(Clock) : std::function<TDateTime()>(PlannerNow))
{
    resize(160, 120);
    setFocusPolicy(Qt::StrongFocus);
    SetHeaderRows(1);
    SetSubHeaderRows(0);
    SetFooterRows(0);
    SetAutoSizeRows(false);
    // These are written straight to the fields because the setters would scroll. They must be set
    // before SetTimeScale, which scrolls to the active start when it changes the scale.
    FActiveDayStart = qrvl::EncodeTime(8, 0);
    FActiveDayEnd = qrvl::EncodeTime(17, 0);
    SetViewMode(vmOneDay);
    SetTimeScale(ts30Minutes);
    // FClock can be called here even if no clock was passed, since PlannerNow then takes its
    // place.
    SetDate(Trunc(FClock()));
}

TSPDayPlanner::~TSPDayPlanner() = default;

TDateTime TSPDayPlanner::Today() const
{
    return Trunc(FClock());
}

void TSPDayPlanner::SetDate(TDateTime Value)
{
    if (FDate == Value)
        return;
    FDate = Value;
    UpdateDays();
}

void TSPDayPlanner::SetDayCount(int Value)
{
    Value = std::max(1, Value);
    if (FDayCount == Value)
        return;
    FDayCount = Value;
    // The mode has to change too, because UpdateDays would otherwise overwrite the count with that
    // of the week modes. Setting the count already in use returns above and leaves the mode alone.
    FViewMode = vmDays;
    UpdateDays();
}

void TSPDayPlanner::SetViewMode(TSPDayViewMode Value)
{
    if (FViewMode == Value)
        return;
    FViewMode = Value;
    UpdateDays();
}

void TSPDayPlanner::SetTimeScale(TSPTimeScale Value)
{
    if (FTimeScale == Value)
        return;
    FTimeScale = Value;
    // The rows must be rebuilt first: the scroll position is a row number in the new scale.
    UpdateDays();
    ScrollToActiveStart();
}

void TSPDayPlanner::SetShowActiveTimeOnly(bool Value)
{
    if (FShowActiveTimeOnly == Value)
        return;
    FShowActiveTimeOnly = Value;
    UpdateDays();
}

void TSPDayPlanner::SetActiveDayStart(TDateTime Value)
{
    if (FActiveDayStart == Value)
        return;
    FActiveDayStart = Value;
    // Only the times of day are compared. A start after the end pulls the end along, so the period
    // never runs backwards within the day.
    if (Frac(Value) > Frac(FActiveDayEnd))
        FActiveDayEnd = Value;
    ScrollToActiveStart();
    viewport()->update();
}

void TSPDayPlanner::SetActiveDayEnd(TDateTime Value)
{
    if (FActiveDayEnd == Value)
        return;
    FActiveDayEnd = Value;
    // Moving the end to 6:00 with a start of 8:00 sets both to 6:00. FActiveDayEnd is already
    // stored, so the setter finds the two equal and does not change it again.
    if (Frac(FActiveDayStart) > Frac(Value))
        SetActiveDayStart(Value);
    viewport()->update();
}

void TSPDayPlanner::SetNewLook(bool Value)
{
    TSPBasePlanner::SetNewLook(Value);
    UpdateBarAndHeader();
}

void TSPDayPlanner::SetVisibleDays(int Value)
{
    TSPBasePlanner::SetVisibleDays(Value);
    UpdateDays();
}

void TSPDayPlanner::WeekStartChanged()
{
    UpdateDays();
    TSPBasePlanner::WeekStartChanged();
}

// ---- the time grid

int TSPDayPlanner::FirstCell() const
{
    // Display cells are counted from midnight, and this is the cell of the first row shown. A
    // start in hour 8 with two rows per hour gives 16; subtracting it turns a cell into a row.
    return FShowActiveTimeOnly ? HourOf(FActiveDayStart) * RowsPerHour() : 0;
}

int TSPDayPlanner::FirstHour() const
{
    return FShowActiveTimeOnly ? HourOf(FActiveDayStart) : 0;
}

int TSPDayPlanner::LastHour() const
{
    // The millisecond makes the end exclusive: 17:00 gives 16 as the last hour, while 17:30 still
    // gives 17.
    return FShowActiveTimeOnly ? HourOf(FActiveDayEnd - OneMs) : 23;
}

// Gives the top of a row relative to the top of the content at the current scroll position. Rows
// outside the grid are extrapolated with the height of the first or last row. With 48 rows of 20
// pixels and TopRow at 16, row 18 gives 360 - 320 = 40 and row 50 gives 1000 - 320 = 680.
int TSPDayPlanner::RowY(int Row) const
{
    const int count = RowCount();
    if (count <= 0)
        return 0;
    auto bottomOf = [this, count](int r) {
        r = std::clamp(r, 0, count - 1);
        return GetRowTops(r) + GetRowHeights(r);
    };
    const int top = Row <= 0       ? GetRowTops(0) + (Row < 0 ? Row * GetRowHeights(0) : 0)
                    : Row <= count ? bottomOf(Row - 1)
                                   : bottomOf(count - 1) + (Row - count) * GetRowHeights(count - 1);
    return top - GetRowTops(std::clamp(TopRow(), 0, count - 1));
}

void TSPDayPlanner::UpdateDays()
{
    if (FUpdating)
        return;
    FUpdating = true;
    // An active day from 8:00 to 17:00 gives 16 - 8 + 1 = 9 hours, which is 18 rows at two rows
    // per hour.
    const int hours = FShowActiveTimeOnly ? std::max(0, LastHour() - HourOf(FActiveDayStart) + 1) : 24;
    SetRowCount(RowsPerHour() * hours);
    if (FViewMode != vmDays) {
        if (FViewMode == vmOneDay)
            FDayCount = 1;
        else if (FViewMode == vmWorkWeek)
            FDayCount = 5;
        else if (FViewMode == vmLongWorkWeek)
            FDayCount = 6;
        // Moves the date back to the first day of its week. With a Monday start, a Wednesday plus
        // 6 falls on a Tuesday, which is 3, so the date goes back by 3 - 1 = 2 days; a Monday
        // stays where it is.
        if (FViewMode != vmOneDay)
            FDate = FDate - DayOfWeek(FDate - WeekStartOffset(WeekStart()) + 6) + 1;
    }
    // The end is exclusive. VisibleToReal turns a column index into a day offset, so hidden days
    // in between are part of the range.
    RequestRange(Trunc(FDate), Trunc(FDate) + VisibleToReal(FDayCount));
    FUpdating = false;
    UpdateView();
}

void TSPDayPlanner::UpdateView()
{
    // Columns are added and removed at the end, so those that remain keep their objects.
    Columns().BeginUpdate();
    while (Columns().Count() < FDayCount)
        Columns().Add();
    while (Columns().Count() > FDayCount)
        Columns().Delete(Columns().Count() - 1);

    FItemLists.resize(std::min<size_t>(FItemLists.size(), FDayCount));
    while (int(FItemLists.size()) < FDayCount)
        FItemLists.push_back(std::make_unique<TSPDisplayItems>());

    const size_t dayLists = GroupBy() != grNone && Resources().Count() >= 2 ? Resources().Count() : 1;
    FDayItemLists.resize(std::min(FDayItemLists.size(), dayLists));
    while (FDayItemLists.size() < dayLists)
        FDayItemLists.push_back(std::make_unique<TSPDisplayItems>());
    // In the band one cell is a whole day, counted from the first date. Its cell numbers are thus
    // real day offsets, with hidden days included, and not column numbers.
    for (auto &list : FDayItemLists) {
        list->SetCellStart(Trunc(FDate));
        list->SetCellDuration(1);
    }

    const int days = VisibleToReal(FDayCount);
    // Runs over real days and skips hidden ones, so each column's list starts at the midnight of
    // the day it shows. With rows of 30 minutes a cell lasts 30 / 1440 of a day.
    for (int i = 0; i < days; ++i) {
        const int col = RealToVisible(i);
        if (col < 0 || col >= FDayCount)
            continue;
        TSPPlannerColumn *column = Columns().Items(col);
        column->SetBackColor(
            GroupBy() == grResource && Resources().Count() > 0 ? Resources().Items(0)->Color() : clNone);
        column->SetHeader(QString());
        FItemLists[col]->SetCellStart(Trunc(FDate) + i);
        FItemLists[col]->SetCellDuration(MinutesPerRow() / 1440.0);
    }
    Columns().EndUpdate();
    // This refills the lists, so their starts and durations must be set by now.
    UpdateBarAndHeader();
    TSPBasePlanner::UpdateView();
}

void TSPDayPlanner::UpdateBarAndHeader()
{
    SetHeaderRows(NewLook() ? -26 : 1);
    SetBarCols(NewLook() ? -50 : (FTimeScale == ts1Hour ? 8 : 10));
    FillItemLists();
}

void TSPDayPlanner::ScrollToActiveStart()
{
    // At 8:00 with 30-minute rows this is 0.3333 * 48 = row 16. The extra millisecond keeps a
    // start stored slightly too low from ending up in row 15.
    SetTopRow(int(Trunc((Frac(FActiveDayStart) + OneMs) / (MinutesPerRow() / 1440.0))));
}

void TSPDayPlanner::BringTimeToView(TDateTime Time)
{
    TDateTime t = Frac(Time);
    if (FShowActiveTimeOnly)
        t -= FActiveDayStart;
    // Such a time lies at or above the first row, so there is nothing to scroll down to.
    if (t <= 0)
        return;
    const int row = MinuteOfDay(t) / MinutesPerRow();
    // Before the first paint the bar has not measured the rows; the layout's own row height then
    // stands in, and without any geometry the time simply becomes the top row.
    const int rowHeight = FRowHeight > 0 ? FRowHeight : (RowCount() > 0 ? GetRowHeights(0) : 0);
    // Scrolling happens only when the row is below the page. With 400 pixels of content, rows of
    // 20 and TopRow at 0, a page has 20 rows; 13:10 in 30-minute rows is row 26 and becomes the
    // top row.
    int perPage = rowHeight > 0 ? ContentRect.height() / rowHeight : 0;
    if (FShowActiveTimeOnly)
        perPage = std::min(perPage, (LastHour() - FirstHour() + 1) * RowsPerHour());
    if (row >= TopRow() + perPage)
        SetTopRow(row);
}

int TSPDayPlanner::RealToVisibleCount(int Count) const
{
    int n = 0;
    for (int i = 0; i < Count; ++i)
        if (IsDateVisible(FDate + i))
            ++n;
    return n;
}

int TSPDayPlanner::RealToVisible(int Index) const
{
    return TSPBasePlanner::RealToVisible(FDate, Index);
}

int TSPDayPlanner::VisibleToReal(int Index) const
{
    return TSPBasePlanner::VisibleToReal(FDate, Index);
}

// A negative top row means the band is selected, and whole days are returned. Otherwise, row 19 of
// 48 starts at 19 / 48 of the day, or 9:30. With active time only, rows count from the full hour
// of the active start, so row 3 after 8:00 is 9:30 too.
TDateTime TSPDayPlanner::SelectionStart() const
{
    const TSPCellRect &s = Selection();
    const TDateTime d = Trunc(FDate) + VisibleToReal(s.Left);
    if (s.Top < 0)
        return d;
    if (FShowActiveTimeOnly)
        return d + HourOf(FActiveDayStart) / 24.0 + double(s.Top) / RowsPerHour() / 24;
    return d + double(s.Top) / RowCount();
}

// The end is exclusive, hence Bottom + 1: selecting just row 19 of 48 ends at 10:00, and a
// selection in the band ends at the next midnight.
TDateTime TSPDayPlanner::SelectionEnd() const
{
    const TSPCellRect &s = Selection();
    const TDateTime d = Trunc(FDate) + VisibleToReal(s.Right);
    if (s.Top < 0)
        return d + 1;
    if (FShowActiveTimeOnly)
        return d + HourOf(FActiveDayStart) / 24.0 + double(s.Bottom + 1) / RowsPerHour() / 24;
    return d + double(s.Bottom + 1) / RowCount();
}

void TSPDayPlanner::GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime)
{
    // Both results stay at -1 when the cell does not exist.
    StartTime = EndTime = -1;
    if (!IsValidCell(ACol, ARow) || ACol >= ItemListCount())
        return;
    const TSPDisplayItems &list = *FItemLists[ACol];
    if (ARow < 0) {
        StartTime = list.CellStart();
        EndTime = StartTime + 1;
        return;
    }
    // The row is turned into a cell counted from midnight: with FirstCell at 16, row 2 is cell 18
    // of 48, or 9:00.
    StartTime = list.CellStart() + (FirstCell() + ARow) * list.CellDuration();
    EndTime = StartTime + list.CellDuration();
}

void TSPDayPlanner::SourceChanged()
{
    TSPBasePlanner::SourceChanged();
    // Comes before the FUpdating check so that items delivered during a request still reach the
    // lists.
    FillItemLists();
    // An owner that answers the request with a change notice brings us back here; one request
    // per notice is enough.
    if (FUpdating)
        return;
    FUpdating = true;
    RequestRange(Trunc(FDate), Trunc(FDate) + VisibleToReal(FDayCount));
    FUpdating = false;
}

// ---- placement

void TSPDayPlanner::FillItemLists()
{
    // Both start outside the range that any shown cell can have, so the first item found replaces
    // them.
    FMinEndCell = FirstCell() + RowCount() + 1;
    FMaxStartCell = -1;
    for (auto &list : FItemLists) {
        list->BeginUpdate();
        list->Clear();
    }
    for (auto &list : FDayItemLists) {
        list->BeginUpdate();
        list->Clear();
    }
    const TDateTime D = Trunc(FDate);
    const TDateTime E = D + VisibleToReal(FDayCount);
    TSPBasePlanner *drag = DragSourcePlanner();
    if (TSPCustomSource *source = Source()) {
        if (!drag) {
            for (int i = 0; i < source->Count(); ++i) {
                TSPPlanItem *item = source->Items(i);
                // The range is half open: an item that ends exactly at the first midnight is left
                // out.
                if (item->StartTime() < E && item->EndTime() > D)
                    AddItemToLists(item, 0);
            }
        } else {
            const TDateTime O = DragOffset();
            const bool sameSource = drag->Source() == source;
            // A lone dragged all-day item of one day from this source is added in its usual place
            // in the source order, just shifted. Other dragged items are added after the rest.
            TSPPlanItem *single = nullptr;
            if (drag->SelectedCount() == 1) {
                TSPPlanItem *item = drag->GetSelectedItems(0);
                if (item->AllDayEvent() && std::fabs(item->EndTime() - item->StartTime() - 1) < HalfMs &&
                    item->Source() == source)
                    single = item;
            }
            for (int i = 0; i < source->Count(); ++i) {
                TSPPlanItem *item = source->Items(i);
                if (item == single) {
                    if (item->StartTime() + O < E && item->EndTime() + O > D)
                        AddItemToLists(item, O);
                } else if (item->EndTime() > D && (!sameSource || !drag->IsItemSelected(item))) {
                    // Selected items of the same source are skipped here because they appear at
                    // their dragged position instead. The start needs no test against E, since
                    // AddItemToLists finds no day for an item beyond the range.
                    AddItemToLists(item, 0);
                }
            }
            if (!single)
                for (TSPPlanItem *item : drag->SelectedItems())
                    if (item->StartTime() + O < E && item->EndTime() + O > D)
                        AddItemToLists(item, O);
        }
    }
    for (auto &list : FItemLists)
        list->EndUpdate();
    for (auto &list : FDayItemLists)
        list->EndUpdate();

    // Cells and spans are read only after EndUpdate. With active time only, items wholly outside
    // the rows do not count.
    const int first = FirstCell();
    for (auto &list : FItemLists)
        for (int i = 0; i < list->Count(); ++i) {
            const TSPDisplayItem *di = list->Items(i);
            if (!FShowActiveTimeOnly || (di->EndCell() >= first && di->StartCell() < first + RowCount())) {
                FMaxStartCell = std::max(FMaxStartCell, di->StartCell());
                FMinEndCell = std::min(FMinEndCell, di->EndCell());
            }
        }
    FMaxStartCell -= first;
    FMinEndCell -= first;

    // The band is as high as its deepest stack of items and keeps one row when it is empty.
    int bandRows = 1;
    for (auto &list : FDayItemLists)
        for (int i = 0; i < list->Count(); ++i)
            bandRows = std::max(bandRows, list->Items(i)->SpanRange());
    SetSubHeaderRows(bandRows);
    viewport()->update();
}

void TSPDayPlanner::AddItemToLists(TSPPlanItem *Item, TDateTime Offset)
{
    if (!AcceptItem(Item, Offset))
        return;
    const TDateTime S = Item->StartTime() + Offset, F = Item->EndTime() + Offset;
    // A shifted item is judged by its new times: an all-day item dragged by 0.375 starts at 9:00
    // and moves into the time rows. An unshifted item goes by its flag, or during a drag also by
    // running from midnight to midnight.
    bool band;
    if (Offset != 0)
        band = IsZeroFrac(S) && IsZeroFrac(F);
    else
        band = Item->AllDayEvent() || (DragSourcePlanner() && IsZeroFrac(Item->StartTime()) &&
                                       IsZeroFrac(Item->EndTime()) && Item->StartTime() != Item->EndTime());
    // An item also goes to the band if it crosses midnight and lasts at least a day. One from
    // 22:00 to 2:00 stays in the columns, one of 26 hours does not. Taking a millisecond off the
    // end keeps an item that ends at midnight from counting as part of the next day.
    const bool multiDay = !Item->AllDayEvent() && Item->StartTime() != Item->EndTime() &&
                          Trunc(S) != Trunc(F - OneMs) && Item->EndTime() - Item->StartTime() >= 1 - HalfMs;
    const int days = VisibleToReal(FDayCount);
    if (band || multiDay) {
        if (FDayItemLists.empty())
            return;
        TSPDisplayItems &list = *FDayItemLists[0];
        list.SetVisibleDays(VisibleDays());
        // The item is added once, however many days it covers. The loop just looks for one visible
        // day that it covers; an item that covers hidden days only is not shown.
        for (int a = days - 1; a >= 0; --a) {
            const TDateTime day = FDate + a;
            const bool covered = (multiDay && Trunc(S) <= day && day <= Trunc(F - OneMs)) ||
                                 (day >= S - HalfMs && F >= day + 1 - HalfMs);
            if (covered && IsDateVisible(day)) {
                list.Add(Item, Offset);
                return;
            }
        }
        return;
    }
    if (FItemLists.empty())
        return;
    const TDateTime D = Trunc(FDate);
    // Starts at the item's first day, or at the first column if it began earlier. An item from
    // 23:00 to 1:00 enters the lists of both days.
    for (int i = std::max(0, int(Trunc(S - D))); i < days; ++i) {
        int c = GroupBy() == grDate ? i * Resources().Count() : RealToVisible(i);
        if (c < 0 && GroupBy() != grDate)
            continue;
        c = std::clamp(c, 0, ItemListCount() - 1);
        TSPDisplayItems &list = *FItemLists[c];
        const TDateTime cellStart = list.CellStart();
        bool enters;
        // Compares with the active period of the day. Rounding keeps an item that ends at the
        // active start from slipping in through a difference in the last bits.
        if (FShowActiveTimeOnly)
            enters = Round6(F) > Round6(cellStart + FActiveDayStart) &&
                     Round6(cellStart + FActiveDayEnd) > Round6(S);
        else
            enters = F > cellStart && cellStart + 1 > S;
        if (enters)
            list.Add(Item, Offset);
    }
}

// ---- rectangles and hit tests

void TSPDayPlanner::GetLaneBounds(TSPDisplayItem *DI, int ACol, int &Left, int &Right) const
{
    const TSPPlannerColumn *column = const_cast<TSPDayPlanner *>(this)->Columns().Items(ACol);
    // Overlapping items share the column in lanes. A column from 0 to 202 leaves 200 pixels; with
    // two lanes each gets 100, and the second runs from 100 to 197, the last 3 being a gap. Right
    // to left, lanes are counted from the right edge.
    int w = column->Right - column->Left - 2;
    if (DI->SpanRange() > 0 || MinCols > 1)
        w /= std::max(DI->SpanRange(), MinCols);
    const int n = DI->SpanStart() < DI->SpanEnd() ? DI->SpanEnd() - DI->SpanStart() : 1;
    if (RightToLeft()) {
        Right = column->Right - w * DI->SpanStart();
        Left = Right - w * n + 3;
    } else {
        Left = column->Left + w * DI->SpanStart();
        Right = Left + w * n - 3;
    }
}

void TSPDayPlanner::GetDisplayItemRect(TSPDisplayItem *DI, int ACol, int ARow, QRect &Rect,
                                       bool &ExtendsBefore, bool &ExtendsAfter)
{
    TSPBasePlanner::GetDisplayItemRect(DI, ACol, ARow, Rect, ExtendsBefore, ExtendsAfter);
    if (!DI)
        return;
    int L, T, R, B;
    // Only the sign of ARow matters here: it selects the time rows or the band. An early return
    // leaves Rect and the flags as the base call set them.
    if (ARow >= 0) {
        if (ACol < 0 || ACol >= Columns().Count() || RowCount() <= 0)
            return;
        GetLaneBounds(DI, ACol, L, R);
        const int first = FirstCell();
        // Rows are cut to the grid, and a cut end is reported as extending. EndCell is the last
        // cell the item touches, so the bottom is taken from the row after it.
        const int t = std::max(0, DI->StartCell() - first);
        const int b = std::min(RowCount(), DI->EndCell() - first);
        const int ct = ContentRect.top();
        auto height = [this](int r) { return GetRowHeights(std::clamp(r, 0, RowCount() - 1)); };
        T = ct + RowY(t);
        ExtendsBefore = DI->StartCell() - first < t;
        ExtendsAfter = b < DI->EndCell() - first;
        B = b < RowCount() ? ct + RowY(b + 1) - 1 : ct + RowY(RowCount()) - 1;
        // The markers are fractions of a row: a start marker of 0.5 in a row of 20 pixels moves
        // the top down by 10. A cut end stays on the row border.
        if (!ExtendsBefore)
            T += int(Trunc(DI->StartTimeMarker() * height(t)));
        if (b < RowCount() && !ExtendsAfter)
            B -= int(Trunc((1 - DI->EndTimeMarker()) * height(b)));
        // An item is at least about one row high. If that pushes it past the bottom of the
        // content, it is moved up instead of shortened.
        if (B - T < height(t) - 1) {
            B = T + height(t) - 1;
            const int cb = BottomOf(ContentRect) - 1;
            if (B > cb && T <= cb) {
                T = BottomOf(ContentRect) - height(t);
                B = T + height(t) - 1;
            }
        }
    } else {
        const int n = Columns().Count();
        if (n <= 0 || DI->EndCell() < VisibleToReal(0) || DI->StartCell() > VisibleToReal(n - 1))
            return;
        int first = -1;
        // Looks for the first visible day of the item. It stays -1 if the item began before the
        // first column, which the code below turns into column 0 with ExtendsBefore set.
        if (DI->StartCell() >= 0) {
            for (int d = DI->StartCell(); d <= DI->EndCell() && d <= VisibleToReal(n); ++d)
                if (IsDateVisible(FDate + d)) {
                    first = RealToVisible(d);
                    break;
                }
        }
        int last = -1;
        for (int d = std::min(DI->EndCell(), VisibleToReal(n)); d >= std::max(DI->StartCell(), 0); --d)
            if (IsDateVisible(FDate + d)) {
                last = RealToVisible(d);
                break;
            }
        if ((first > last && first >= 0) || last < 0)
            return;
        if (first < 0) {
            ExtendsBefore = true;
            first = 0;
        } else {
            // An item that starts on a hidden day counts as extending, although its bar begins at
            // the next visible column.
            ExtendsBefore = !IsDateVisible(FDate + DI->StartCell());
        }
        if (last >= n) {
            ExtendsAfter = true;
            last = n - 1;
        } else {
            ExtendsAfter = !IsDateVisible(FDate + DI->EndCell());
        }
        first = std::min(first, n - 1);
        // With a line height of 14 each lane takes 20 pixels, so lane 1 starts 22 below the top of
        // the band and is 18 high.
        T = SubHeaderRect.top() + 2 + (LineHeight() + 6) * DI->SpanStart();
        B = T + LineHeight() + 4;
        if (RightToLeft()) {
            R = Columns().Items(first)->Right - 2;
            L = Columns().Items(last)->Left + 3;
        } else {
            L = Columns().Items(first)->Left + 2;
            R = Columns().Items(last)->Right - 3;
        }
    }
    Rect = RectLTRB(L, T, R - ItemRightSpace(), B - ItemBottomSpace());
}

// An item can be in several column lists, so the column decides which display item is returned.
// The pointer belongs to a list that FillItemLists clears, so do not keep it across a refill.
TSPDisplayItem *TSPDayPlanner::FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow)
{
    TSPDisplayItems *list = nullptr;
    if (ACol >= 0 && ARow >= 0 && ACol < ItemListCount())
        list = FItemLists[ACol].get();
    else if (ACol >= 0 && ARow == -1 && !FDayItemLists.empty())
        list = FDayItemLists[0].get();
    if (!list)
        return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->Item() == Item)
            return list->Items(i);
    return nullptr;
}

TSPPlanItem *TSPDayPlanner::FindItemAtPos(int X, int Y)
{
    int col, row;
    GetCellAtPos(X, Y, col, row);
    if (!IsValidCell(col, row) || col < 0)
        return nullptr;
    const QPoint p(X, Y);
    if (row >= 0) {
        if (col >= ItemListCount())
            return nullptr;
        TSPDisplayItems &list = *FItemLists[col];
        for (int i = 0; i < list.Count(); ++i) {
            QRect r;
            bool before, after;
            GetDisplayItemRect(list.Items(i), col, row, r, before, after);
            if (r.contains(p))
                return list.Items(i)->Item();
        }
        return nullptr;
    }
    if (FDayItemLists.empty())
        return nullptr;
    // In the band just the part of the bar inside the hit column is tested. The margins apply only
    // on the item's own first and last day and match GetDisplayItemRect; on days in between the
    // bar fills the column without a gap.
    const int day = VisibleToReal(col);
    const TSPPlannerColumn *column = Columns().Items(col);
    const bool rtl = RightToLeft();
    TSPDisplayItems &list = *FDayItemLists[0];
    for (int i = 0; i < list.Count(); ++i) {
        const TSPDisplayItem *di = list.Items(i);
        if (di->StartCell() > day || day > di->EndCell())
            continue;
        const int T = SubHeaderRect.top() + 2 + (LineHeight() + 6) * di->SpanStart();
        const int B = T + LineHeight() + 4;
        int L = column->Left, R = column->Right;
        const bool ownFirst = di->StartCell() == day, ownLast = di->EndCell() == day;
        if (ownFirst)
            (rtl ? R : L) += rtl ? -2 : 2;
        if (ownLast)
            (rtl ? L : R) += rtl ? 3 : -3;
        if (RectLTRB(L, T, R - ItemRightSpace(), B - ItemBottomSpace()).contains(p))
            return di->Item();
    }
    return nullptr;
}

TSPItemHit TSPDayPlanner::GetItemHit(TSPPlanItem *Item, const QPoint &P)
{
    int col, row;
    GetCellAtPos(P.x(), P.y(), col, row);
    if (col < 0 || !IsValidCell(col, row))
        return TSPBasePlanner::GetItemHit(Item, P);
    QRect r;
    bool before, after;
    GetItemRect(Item, col, row, r, before, after);
    if (!r.contains(P))
        return TSPBasePlanner::GetItemHit(Item, P);
    const bool rtl = RightToLeft();
    if (row >= 0) {
        // The top and bottom strips of 4 pixels come before the select strip of 6, so they win in
        // the corners. A side where the item continues has no edge to grab and falls through to
        // the other tests.
        if (P.y() < r.top() + 4 && !before)
            return ihTop;
        if (P.y() >= BottomOf(r) - 4 && !after)
            return ihBottom;
        if (rtl ? P.x() >= RightOf(r) - 6 : P.x() < r.left() + 6)
            return ihSelect;
        return ihContent;
    }
    // Right to left, the earlier days are on the right, so the two flags change places.
    const bool continuesLeft = rtl ? after : before, continuesRight = rtl ? before : after;
    if (P.x() < r.left() + 3 && !continuesLeft)
        return ihLeft;
    if (P.x() >= RightOf(r) - 3)
        return continuesRight ? ihContent : ihRight;
    return ihContent;
}

QRect TSPDayPlanner::GetEditorRect(TSPPlanItem *Item, int ACol, int ARow)
{
    if (!Item)
        return QRect();
    QRect r;
    bool before, after;
    GetItemRect(Item, ACol, ARow, r, before, after);
    const QRect area = ARow >= 0 ? ContentRect : SubHeaderRect;
    // The editor covers just the part of the item inside its own area; an item scrolled out of
    // view gives an empty rectangle.
    QRect both = r.intersected(area);
    if (r.width() <= 0 || r.height() <= 0 || both.isEmpty())
        return QRect();
    both.adjust(2, 2, -2, -2);
    // In the time rows 5 more pixels stay free on the side where GetItemHit reports the select
    // strip.
    if (ARow >= 0) {
        if (RightToLeft())
            both.setRight(both.right() - 5);
        else
            both.setLeft(both.left() + 5);
    }
    return both;
}

// ---- clicks

bool TSPDayPlanner::ClickRow(const QPoint &Pos) const
{
    int col, row;
    GetCellAtPos(Pos.x(), Pos.y(), col, row);
    // Row -1 is the band and counts as a row; anything above it or below the last time row does
    // not.
    return row >= -1 && row < RowCount();
}

void TSPDayPlanner::mouseReleaseEvent(QMouseEvent *event)
{
    if (ClickRow(event->position().toPoint())) {
        TSPBasePlanner::mouseReleaseEvent(event);
        return;
    }
    // The base fires OnClick on every release inside the view; outside the rows it must not.
    auto onClick = std::exchange(OnClick, nullptr);
    // The base still handles the release itself; only the callback is left out, and it is put back
    // afterwards.
    TSPBasePlanner::mouseReleaseEvent(event);
    OnClick = std::move(onClick);
}

void TSPDayPlanner::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (ClickRow(event->position().toPoint())) {
        TSPBasePlanner::mouseDoubleClickEvent(event);
        return;
    }
    // As with the release, the handler is set aside for this one call.
    auto onDblClick = std::exchange(OnDblClick, nullptr);
    TSPBasePlanner::mouseDoubleClickEvent(event);
    OnDblClick = std::move(onDblClick);
}
