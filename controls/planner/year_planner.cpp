/*
 * Shows each month as a row of days, shifted so that equal weekdays stand in the same column. A
 * day position counts columns as if no weekday were hidden; FMonthFirstDay holds the position of a
 * month's first day, and RealToVisible and VisibleToReal convert between positions and shown
 * columns. UpdateView fits the number of columns to the visible weekdays and then calls
 * UpdateMonths, which derives the start date, month lengths, offsets and headers. FillItemLists
 * must follow, because it compares the items with those dates.
 */
#include "controls/planner/year_planner.h"

#include "controls/planner/planner_formats.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

// addMonths carries into the next year: start month 11 and row 3 give February.
QDate monthStartDate(int Year, int StartMonth, int Row)
{
    return QDate(Year, StartMonth, 1).addMonths(Row);
}

} // namespace

TSPYearPlanner::TSPYearPlanner(QWidget *AOwner) : TSPBarPlanner(AOwner)
{
    resize(160, 120);
    // Lists are made for the largest number of months at once, so a later change of the month
    // count needs no new ones.
    PrepareLists(MaxMonths, 0);
    FYear = qrvl::DateOf(PlannerNow()).year();
    // UpdateMonths does nothing before this point; the lists and the year it needs exist by now.
    FCreated = true;
    SetSelectionFlow(sfHorizontal);
    SetRowCount(FMonthsCount);
    SetAutoSizeRows(true);
    SetHeaderRows(1);
    SetSubHeaderRows(0);
    SetFooterRows(0);
    SetGroupBy(grNone);
    SetFilter(flAllDay | flPrivate);
    UpdateView();
    FillItemLists();
    MoveFocus(6, false);
}

void TSPYearPlanner::SetYear(int Value)
{
    // The calendar has no year 0 (nor negative ones here): no month could be shown.
    if (Value == FYear || Value < 1)
        return;
    FYear = Value;
    MonthsChanged();
}

void TSPYearPlanner::SetStartMonth(int Value)
{
    if (Value < 1)
        return; // month 0 does not exist
    // Months above 12 wrap without touching the year: 14 becomes 2.
    const int month = (Value - 1) % 12 + 1;
    if (month == FStartMonth)
        return;
    FStartMonth = month;
    MonthsChanged();
}

void TSPYearPlanner::SetMonthsCount(int Value)
{
    // The upper bound keeps row loops within the lists prepared in the constructor.
    const int count = std::clamp(Value, 1, MaxMonths);
    if (count == FMonthsCount)
        return;
    FMonthsCount = count;
    SetRowCount(count);
    MonthsChanged();
}

// The order is needed: UpdateView renews FStartDate and the months' first days, the lists are
// filled by them, and the requested range is then the new one.
void TSPYearPlanner::MonthsChanged()
{
    UpdateView();
    FillItemLists();
    RequestRange(FStartDate, RangeEnd());
}

TDateTime TSPYearPlanner::MonthStart(int Row) const
{
    return qrvl::DateToDateTime(monthStartDate(FYear, FStartMonth, Row));
}

TDateTime TSPYearPlanner::RangeEnd() const
{
    // One row past the last gives the first day after the shown months, an exclusive end.
    return MonthStart(FMonthsCount);
}

// Returns 1 for Monday to 7 for Sunday. With a week start offset of 6, position 0 is weekday 7 and
// position 1 is weekday 1.
int TSPYearPlanner::PositionWeekday(int Position) const
{
    return ((Position % 7) + WeekStartOffset(WeekStart())) % 7 + 1;
}

bool TSPYearPlanner::IsPositionVisible(int Position) const
{
    return (VisibleDays() >> (PositionWeekday(Position) - 1)) & 1;
}

QString TSPYearPlanner::HeaderOfWeekday(const QStringList &ShortDayNames, int Weekday)
{
    if (ShortDayNames.size() < 7)
        return QString();
    // The names begin with Sunday, so weekday 7 wraps to entry 0.
    const QString &name = ShortDayNames.at(Weekday % 7);
    // Locales whose short names share a prefix ("Sonnt.", "Mont." style) tell the days apart
    // only after it.
    if (name.size() >= 5 && ShortDayNames.at(0).left(4) == ShortDayNames.at(1).left(4))
        return name.mid(4, 2);
    return name.left(1);
}

// ---- day positions and columns

int TSPYearPlanner::RealToVisibleCount(int Count) const
{
    int n = 0;
    for (int p = 0; p < Count; ++p)
        n += IsPositionVisible(p) ? 1 : 0;
    return n;
}

// Returns -1 for a hidden or negative position. With a Monday start and hidden weekends, position
// 7 is the sixth visible day and so column 5.
int TSPYearPlanner::RealToVisible(int Index) const
{
    if (Index < 0 || !IsPositionVisible(Index))
        return -1;
    return RealToVisibleCount(Index + 1) - 1;
}

int TSPYearPlanner::VisibleToReal(int Index) const
{
    // The search below would not end without a visible weekday.
    if ((VisibleDays() & 127) == 0 || Index < 0)
        return 0;
    for (int p = 0, seen = 0;; ++p)
        if (IsPositionVisible(p) && seen++ == Index)
            return p;
}

int TSPYearPlanner::PositionOfColumn(int ACol) const
{
    if (ACol < 0 || ACol >= ShownColumns().Count())
        return -1;
    return VisibleToReal(ACol);
}

// A cell is valid only where the month has a day: 30 days with a first-day position of 2 fill
// positions 2 to 31, and the cells on either side are blank.
bool TSPYearPlanner::IsValidCell(int ACol, int ARow) const
{
    if (!TSPBasePlanner::IsValidCell(ACol, ARow) || ARow < 0 || ARow >= FMonthsCount)
        return false;
    const int p = PositionOfColumn(ACol);
    return p >= FMonthFirstDay[ARow] && p < FMonthFirstDay[ARow] + FMonthDays[ARow];
}

void TSPYearPlanner::GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime)
{
    TSPBasePlanner::GetCellDates(ACol, ARow, StartTime, EndTime);
    if (!IsValidCell(ACol, ARow))
        return;
    // Position 10 in a month whose first day is at position 2 lies 8 days after the first, so it
    // is the 9th.
    StartTime = MonthStart(ARow) + PositionOfColumn(ACol) - FMonthFirstDay[ARow];
    EndTime = StartTime + 1;
}

TDateTime TSPYearPlanner::SelectionStart() const
{
    TDateTime start = 0, end = 0;
    // The cast is needed because GetCellDates is not const; it is called here only for its two
    // results.
    const_cast<TSPYearPlanner *>(this)->GetCellDates(Selection().Left, Selection().Top, start, end);
    return start;
}

TDateTime TSPYearPlanner::SelectionEnd() const
{
    TDateTime start = 0, end = 0;
    const_cast<TSPYearPlanner *>(this)->GetCellDates(Selection().Right, Selection().Bottom, start, end);
    return end;
}

// ---- geometry

void TSPYearPlanner::UpdateRows()
{
    UpdateFontMetrics();
    const int n = RowCount();
    std::vector<int> heights(n, 0), tops(n, 0);
    // The height left is shared out again for each row, so the rows fill the content area exactly.
    // No minimum height applies, and with all months in view the top row stays 0.
    int left = ContentRect.height(), top = 0;
    for (int i = 0; i < n; ++i) {
        // Halves go to the even neighbour.
        heights[i] = static_cast<int>(std::nearbyint(double(left) / (n - i)));
        left -= heights[i];
        tops[i] = top;
        top += heights[i];
    }
    SetRowGeometry(std::move(heights), std::move(tops));
    SetTopRow(0);
}

void TSPYearPlanner::UpdateView()
{
    Columns().BeginUpdate();
    const int columns = RealToVisibleCount(DayPositions);
    // Columns are removed or added at the end only, so the ones that stay keep their place; their
    // headers are renewed by UpdateMonths.
    while (Columns().Count() > columns)
        Columns().Delete(Columns().Count() - 1);
    while (Columns().Count() < columns)
        Columns().Add();
    Columns().EndUpdate();
    SetGroupBy(grNone);
    TSPBasePlanner::UpdateView();
    UpdateMonths();
}

void TSPYearPlanner::UpdateDays()
{
    UpdateMonths();
}

void TSPYearPlanner::UpdateMonths()
{
    if (!FCreated || FYear == 0)
        return;
    FStartDate = MonthStart(0);
    for (int r = 0; r < FMonthsCount; ++r) {
        const QDate start = monthStartDate(FYear, FStartMonth, r);
        FMonthDays[r] = start.daysInMonth();
        // Counts the days from the start of the week to the first of the month. Adding 7 keeps the
        // remainder from going negative: a month starting on Monday with an offset of 6 gives (0 -
        // 6 + 7) % 7 = 1.
        FMonthFirstDay[r] = (start.dayOfWeek() - 1 - WeekStartOffset(WeekStart()) + 7) % 7;
        FItemLists[r]->SetCellStart(qrvl::DateToDateTime(start));
        FItemLists[r]->SetCellDuration(1);
    }
    const TSPFormatSettings names = PlannerFormatSettings();
    Columns().BeginUpdate();
    for (int c = 0; c < Columns().Count(); ++c)
        Columns().Items(c)->SetHeader(
            HeaderOfWeekday(names.ShortDayNames, PositionWeekday(VisibleToReal(c))));
    Columns().EndUpdate();
    if (NewLook()) {
        SetBarCols(-40);
    } else {
        // The classic bar fits the longest shown month name plus two characters and is never
        // narrower than 10 characters.
        int longest = 8;
        for (int r = 0; r < FMonthsCount; ++r)
            longest = std::max<int>(
                longest, names.LongMonthNames.at(monthStartDate(FYear, FStartMonth, r).month() - 1).size());
        SetBarCols(longest + 2);
    }
    // Changed months or hidden weekdays can leave the focus on a cell without a day.
    if (!IsValidCell(FocusCol(), FocusRow()))
        MoveFocus(6, false);
}

void TSPYearPlanner::SetVisibleDays(int Value)
{
    TSPBasePlanner::SetVisibleDays(Value);
    // The refill also hands the new set of visible days to every list.
    FillItemLists();
}

void TSPYearPlanner::SetNewLook(bool Value)
{
    // The look must be switched first, as UpdateMonths chooses the bar width by it.
    TSPBasePlanner::SetNewLook(Value);
    SetHeaderRows(Value ? -25 : 1);
    SetBarCols(Value ? -40 : 1); // the classic width follows from the month names
    UpdateMonths();
}

void TSPYearPlanner::WeekStartChanged()
{
    // The month offsets and headers depend on the week start, so they are renewed before the base
    // reacts.
    UpdateView();
    TSPBasePlanner::WeekStartChanged();
}

// ---- items

void TSPYearPlanner::FillItemLists()
{
    // Lists are emptied even without a source and even for months not shown, so no old items stay
    // behind.
    for (auto &list : FItemLists) {
        list->BeginUpdate();
        list->Clear();
        list->SetVisibleDays(VisibleDays());
    }
    TSPCustomSource *source = Source();
    const TDateTime rangeStart = FStartDate, rangeEnd = RangeEnd();
    TSPBasePlanner *drag = DragSourcePlanner();
    if (source) {
        // A drag from a planner with another source does not hide items here, since the dragged
        // items are not taken from this source.
        const bool otherSource = drag && drag->Source() != source;
        for (int i = 0; i < source->Count(); ++i) {
            TSPPlanItem *item = source->Items(i);
            if (!(item->StartTime() < rangeEnd && item->EndTime() > rangeStart))
                continue;
            // A dragged item shows only where it would land.
            if (!drag || otherSource || !drag->IsItemSelected(item))
                AddItemToLists(item, 0);
        }
        if (drag) {
            const TDateTime off = DragOffset();
            // Dragged items are tested again at their shifted dates, because the shift can bring
            // an item into the range or take it out.
            for (TSPPlanItem *item : drag->SelectedItems())
                if (item->StartTime() + off < rangeEnd && item->EndTime() + off > rangeStart)
                    AddItemToLists(item, off);
        }
    }
    for (auto &list : FItemLists)
        list->EndUpdate();
    InvalidateCells();
}

void TSPYearPlanner::AddItemToLists(TSPPlanItem *Item, TDateTime Offset)
{
    if (!AcceptItem(Item, Offset))
        return;
    const TDateTime start = Item->StartTime() + Offset, end = Item->EndTime() + Offset;
    for (int r = 0; r < FMonthsCount; ++r) {
        const TDateTime month = FItemLists[r]->CellStart();
        // An item is added to every month it touches: 30 January to 2 February goes into both
        // lists. The end is exclusive, so an item ending at midnight on the 1st stays out of the
        // new month.
        if (month < end && start < month + FMonthDays[r])
            FItemLists[r]->Add(Item, Offset);
    }
}

int TSPYearPlanner::ListOfCell(int ACol, int ARow) const
{
    return IsValidCell(ACol, ARow) ? ARow : -1;
}

int TSPYearPlanner::CellBottom(int, int ARow) const
{
    return GetRowTops(ARow) + ContentRect.top() + GetRowHeights(ARow);
}

// The column is ignored, because the search covers the whole month's list.
TSPDisplayItem *TSPYearPlanner::FindDisplayItem(TSPPlanItem *Item, int, int ARow)
{
    if (ARow < 0 || ARow >= FMonthsCount)
        return nullptr;
    const TSPDisplayItems *L = FItemLists[ARow].get();
    for (int i = 0; i < L->Count(); ++i)
        if (L->Items(i)->Item() == Item)
            return L->Items(i);
    return nullptr;
}

void TSPYearPlanner::GetDisplayItemRect(TSPDisplayItem *D, int, int ARow, QRect &Rect, bool &ExtendsBefore,
                                        bool &ExtendsAfter)
{
    TSPBasePlanner::GetDisplayItemRect(D, 0, ARow, Rect, ExtendsBefore, ExtendsAfter);
    if (!D || ARow < 0 || ARow >= FMonthsCount)
        return;
    // Cells count days from the first of the month, so a start below 0 or an end past its length
    // means the item goes on in another month and is cut to this one.
    int F = D->StartCell(), L = D->EndCell();
    bool before = false, after = false;
    if (F < 0) {
        before = true;
        F = 0;
    }
    if (L >= FMonthDays[ARow]) {
        after = true;
        L = FMonthDays[ARow] - 1;
    }
    const int first = FMonthFirstDay[ARow];
    int c1 = -1, c2 = -1;
    // Hidden days at the ends are skipped inwards: with weekends hidden, an item from Saturday to
    // Tuesday begins in Monday's column.
    for (int d = F; d <= L && c1 < 0; ++d)
        if (IsPositionVisible(d + first))
            c1 = RealToVisible(d + first);
    for (int d = L; d >= F && c2 < 0; --d)
        if (IsPositionVisible(d + first))
            c2 = RealToVisible(d + first);
    if (c1 < 0 || c2 < 0 || c2 < c1 || c2 >= Columns().Count())
        return; // every day of the item is hidden
    ExtendsBefore = before;
    ExtendsAfter = after;
    const TSPPlannerColumn *col1 = Columns().Items(c1), *col2 = Columns().Items(c2);
    int left, right;
    // Right to left, the earlier day has the right-hand column, so the first column supplies the
    // right edge.
    if (RightToLeft()) {
        right = col1->Right;
        left = col2->Left + 1;
    } else {
        left = col1->Left;
        right = col2->Right - 1;
    }
    const int LH = LineHeight();
    // The first lane starts one text line below the row's top. Lanes are LH + 5 apart and bars LH
    // + 4 high, leaving one pixel between them.
    const int top = ContentRect.top() + GetRowTops(ARow) + LH + (LH + 5) * D->SpanStart();
    Rect = RectLTRB(left, top, right, top + LH + 4);
}

QRect TSPYearPlanner::GetEditorRect(TSPPlanItem *Item, int ACol, int ARow)
{
    if (!Item)
        return QRect();
    QRect R;
    bool before = false, after = false;
    GetItemRect(Item, ACol, ARow, R, before, after);
    // An item without a visible bar in this cell yields an empty rectangle, as does a null item.
    if (R.width() <= 0 || R.height() <= 0)
        return QRect();
    return R.adjusted(2, 2, -2, -2);
}

bool TSPYearPlanner::BarFits(const QRect &R, bool FirstLane, int Bottom)
{
    // Bars are painted 2 pixels below their layout place and keep 3 pixels above the row's end;
    // the first lane is cut off rather than dropped while more than 3 pixels of it show.
    const int top = R.top() + 2, bottom = BottomOf(R) + 2;
    // With Bottom at 100, a bar fits if its layout place ends at 95 or higher up; a first-lane bar
    // is also shown when it starts above 92.
    return bottom <= Bottom - 3 || (FirstLane && Bottom - top - 3 > 3);
}

bool TSPYearPlanner::BarShown(const TSPDisplayItem *D, int, int ARow, const QRect &R) const
{
    return BarFits(R, D->SpanStart() == 0, CellBottom(0, ARow));
}

bool TSPYearPlanner::BarHittable(int, int ARow, const QRect &, const QRect &R) const
{
    // A bar drawn as a more marker is not there to be hit.
    const bool firstLane = R.top() == ContentRect.top() + GetRowTops(ARow) + LineHeight();
    return BarFits(R, firstLane, CellBottom(0, ARow));
}

void TSPYearPlanner::DoInsertItem(TSPPlanItem *Item)
{
    // A day of the year view holds whole days only.
    Item->SetAllDayEvent(true);
    Item->AcceptChanges();
    TSPBasePlanner::DoInsertItem(Item);
}
