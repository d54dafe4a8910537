/*
 * Lays out, hit-tests and paints one week as seven day cells in two halves of a single column.
 * SetDate stores the date and calls UpdateDays, which moves the start of the week, prepares the
 * column and the day lists and has them filled. UpdateRows computes the height and top of each
 * row, and hit testing, item rectangles and painting all read these. The row, the day's offset
 * from FStartDate and the list index are the same number throughout.
 */
#include "controls/planner/week_planner.h"

#include "app/widgets/colors.h"

#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

QColor qc(TColor C)
{
    return ToQColor(ColorToRGB(C));
}

} // namespace

TSPWeekPlanner::TSPWeekPlanner(QWidget *AOwner) : TSPBarPlanner(AOwner)
{
    resize(160, 120);
    SetHeaderRows(0);
    SetSubHeaderRows(0);
    SetFooterRows(0);
    SetBarCols(0);
    SetRowCount(7);
    SetAutoSizeRows(true);
    SetSelectionFlow(sfVertical);
    // UpdateDays returns at once until this is set, so the setters above cannot trigger it too
    // early.
    FCreated = true;
    // Differs from the current date, so the SetDate call below does not stop at its equality test
    // and the first week is built.
    FDate = -1;
    SetDate(PlannerNow());
}

void TSPWeekPlanner::SetDate(TDateTime Value)
{
    if (Value == FDate)
        return;
    FDate = std::floor(Value);
    UpdateDays();
    // Comes after UpdateDays, because both ends of the range depend on the new FStartDate.
    RequestRange(FStartDate, RangeEnd());
}

void TSPWeekPlanner::SetLToROrientation(bool Value)
{
    if (Value == FLToROrientation)
        return;
    FLToROrientation = Value;
    SourceChanged();
    UpdateRows();
    viewport()->repaint();
}

// NavigateType decides how the week follows the new date. It counts for one call only and is reset
// once the start is known.
void TSPWeekPlanner::UpdateDays()
{
    if (!FCreated)
        return;
    // Vertical navigation shifts the week just far enough to show the date: one day past the end
    // moves the start by one day, so the week may begin on any weekday.
    if (NavigateType == sntVert) {
        if (FDate >= FStartDate + 7)
            FStartDate = FDate - 6;
        else if (FDate <= FStartDate - 1)
            FStartDate = FDate;
    } else if (NavigateType == sntHoriz) {
        // Horizontal navigation moves by whole weeks and keeps the first weekday. A date 10 days
        // after the start moves it by 7 * floor(10 / 7) = 7 days, and one 3 days before it by 7 *
        // floor(9 / 7) = 7 days back.
        if (FDate >= FStartDate + 7)
            FStartDate += 7 * std::floor(std::trunc(FDate - FStartDate) / 7);
        else if (FDate <= FStartDate - 1)
            FStartDate -= 7 * std::floor(std::trunc(FStartDate - FDate + 6) / 7);
    } else {
        FStartDate = WeekStartOn(FDate, WeekStart());
    }
    NavigateType = sntNone;
    // Batches the column changes, so that they cause at most one update.
    Columns().BeginUpdate();
    while (Columns().Count() > 1)
        Columns().Delete(Columns().Count() - 1);
    if (Columns().Count() == 0)
        Columns().Add();
    PrepareLists(7, 1);
    Columns().EndUpdate();
    FillItemLists();
}

void TSPWeekPlanner::AddItemToLists(TSPPlanItem *Item, TDateTime Offset)
{
    if (!AcceptItem(Item, Offset))
        return;
    for (int i = 0; i < 7; ++i) {
        TSPDisplayItems *L = FItemLists[i].get();
        L->SetVisibleDays(VisibleDays());
        // Both comparisons are strict, so an item that ends at midnight does not reach the day
        // beginning then: Monday 22:00 to Wednesday 00:00 is added to Monday and Tuesday only.
        if (L->CellStart() < Item->EndTime() + Offset && L->CellStart() + 1 > Item->StartTime() + Offset)
            L->Add(Item, Offset);
    }
}

int TSPWeekPlanner::Middle() const
{
    // Half the content width stands in while there is no column.
    return ShownColumns().Count() ? ShownColumns().Items(0)->Right / 2 : ContentRect.width() / 2;
}

// With seven rows, the left-to-right layout has days 0, 2 and 4 on the left and 1, 3, 5 and 6 on
// the right; the last day is even but sits below day 5. The other layout has 0 to 2 on the left
// and 3 to 6 on the right.
bool TSPWeekPlanner::IsLeftHalf(int Day) const
{
    if (IsLToROrientation())
        return Day % 2 == 0 && Day != RowCount() - 1;
    return Day < RowCount() / 2;
}

// True for the bottom day of either half: with seven rows days 4 and 6 in the left-to-right
// layout, days 2 and 6 otherwise. Painting leaves out the separator below these.
bool TSPWeekPlanner::lastOfColumn(int Day) const
{
    const int n = RowCount();
    if (IsLToROrientation())
        return Day == n - n % 2 - 2 || Day == n - 1;
    return Day == n / 2 - 1 || Day == n - 1;
}

bool TSPWeekPlanner::topOfHalf(int Day) const
{
    return IsLToROrientation() ? Day <= 1 : (Day == 0 || Day == RowCount() / 2);
}

// Heights are handed out by band, a band being one day of each half side by side. Seven rows make
// three bands, and the seventh day then takes its height from the day before it.
void TSPWeekPlanner::UpdateRows()
{
    UpdateFontMetrics();
    const int n = RowCount();
    const int LH = LineHeight();
    const int half = n / 2;
    const bool ltr = IsLToROrientation();
    std::vector<int> heights(n, 0), tops(n, 0);
    // Gives both days of band b the same height. With seven rows, band 1 is days 2 and 3 in the
    // left-to-right layout and days 1 and 4 otherwise.
    auto assign = [&](int b, int h) {
        const int r1 = ltr ? 2 * b : b, r2 = ltr ? 2 * b + 1 : b + half;
        if (r1 < n)
            heights[r1] = h;
        if (r2 < n)
            heights[r2] = h;
    };
    if (AutoSizeRows()) {
        // Each day is granted at least a text line plus 4 pixels, even in a lower control; the
        // rows then run past its bottom edge.
        int avail = std::max(ContentRect.height(), (LH + 4) * half * 2);
        // The last band takes what is left, so nothing is lost to rounding: 301 pixels give 100,
        // 100 and 101.
        for (int b = 0; b < half; ++b) {
            // Halves go to the even neighbour.
            int h = static_cast<int>(std::nearbyint(double(avail) / (half - b)));
            if (h <= 2 * (LH + 4))
                h = 2 * (LH + 4);
            avail -= h;
            assign(b, h);
        }
    } else {
        for (int b = 0; b < half; ++b)
            assign(b, 2 * (LH + 6));
    }
    // A single row has no neighbour to share with. In a band of 101 pixels the last day gets 50
    // and the day before it 51, so both halves end at the same height.
    if (n > 1 && n % 2 == 1) {
        // The last two days share one band.
        if (ltr) {
            heights[n - 1] = heights[n - 3] / 2;
            heights[n - 2] = heights[n - 3] - heights[n - 1];
        } else {
            heights[n - 1] = heights[n - 2] / 2;
            heights[n - 2] -= heights[n - 1];
        }
    }
    // Tops are relative to the content area. In the left-to-right layout a day lies below the one
    // two before it, except the odd last day, which lies below its direct predecessor. In the
    // other layout the tops start again at 0 where the right half begins.
    for (int r = 0; r < n; ++r) {
        if (ltr) {
            if (r <= 1)
                tops[r] = 0;
            else if (r == n - 1 && n % 2 == 1)
                tops[r] = tops[r - 1] + heights[r - 1];
            else
                tops[r] = tops[r - 2] + heights[r - 2];
        } else {
            tops[r] = (r == 0 || r == half) ? 0 : tops[r - 1] + heights[r - 1];
        }
    }
    SetRowGeometry(std::move(heights), std::move(tops));
    SetTopRow(0);
}

void TSPWeekPlanner::UpdateScrollBar()
{
    if (!WindowExists())
        return;
    // The week never scrolls its rows: the bar stays, disabled.
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, 0);
    bar->setPageStep(0);
    bar->setValue(0);
    bar->setEnabled(false);
}

void TSPWeekPlanner::GetCellAtPos(int X, int Y, int &ACol, int &ARow, QRect &CellRect) const
{
    // These values mean no cell. Row -1 would not do, as it stands for the sub-header band.
    ACol = -1;
    ARow = -2;
    if (!ContentRect.contains(X, Y) || ShownColumns().Count() == 0)
        return;
    const int M = Middle();
    const int colLeft = ShownColumns().Items(0)->Left, colRight = ShownColumns().Items(0)->Right;
    const bool left = colLeft <= X && X < M;
    const int n = RowCount(), half = n / 2;
    const bool ltr = IsLToROrientation();
    std::vector<int> rows;
    // Collects the days of the half under the point from top to bottom, so that the heights can be
    // added up below.
    if (left) {
        for (int b = 0; b < half; ++b)
            rows.push_back(ltr ? 2 * b : b);
    } else if (ltr) {
        for (int r = 1; r < n; r += 2)
            rows.push_back(r);
        // With seven rows the odd days end at 5, so day 6 is appended as the lowest one on the
        // right.
        if (n % 2 == 1)
            rows.push_back(n - 1);
    } else {
        for (int r = half; r < n; ++r)
            rows.push_back(r);
    }
    int top = ContentRect.top();
    for (int row : rows) {
        const int bottom = top + GetRowHeights(row);
        // The first day whose bottom lies below the point is the hit. A point under the last day
        // leaves column and row at their no-cell values.
        if (bottom > Y) {
            ARow = std::min(row, n - 1);
            ACol = 0;
            CellRect = left ? RectLTRB(colLeft, top, M, bottom) : RectLTRB(M + 1, top, colRight, bottom);
            return;
        }
        top = bottom;
    }
}

int TSPWeekPlanner::ListOfCell(int ACol, int ARow) const
{
    // The sub-header row passes for a row in some calls but has no list, hence the separate test
    // for negative rows.
    if (!IsValidCell(ACol, ARow) || ARow < 0 || ARow >= 7)
        return -1;
    return ARow;
}

int TSPWeekPlanner::CellBottom(int, int ARow) const
{
    return GetRowTops(ARow) + ContentRect.top() + GetRowHeights(ARow);
}

void TSPWeekPlanner::GetDisplayItemRect(TSPDisplayItem *D, int ACol, int ARow, QRect &Rect,
                                        bool &ExtendsBefore, bool &ExtendsAfter)
{
    // Runs first, so the base's results stand when the cell has no list.
    TSPBasePlanner::GetDisplayItemRect(D, ACol, ARow, Rect, ExtendsBefore, ExtendsAfter);
    if (!D || ListOfCell(ACol, ARow) < 0)
        return;
    const int T = GetRowTops(ARow) + ContentRect.top() + 2;
    const int LH = LineHeight();
    const int C = NewLook() ? Scale(23) : LH;
    // Lanes start below the caption and are LH + 6 apart, while a bar is LH + 4 high, which leaves
    // 2 pixels between bars.
    const int top = T + C + (LH + 6) * D->SpanStart();
    // The day is cell 0 of its own list, so a negative start or a positive end means the item goes
    // on in another day.
    ExtendsBefore = D->StartCell() < 0;
    ExtendsAfter = D->EndCell() > 0;
    const int M = Middle();
    const TSPPlannerColumn *col = Columns().Items(0);
    if (IsLeftHalf(ARow))
        Rect = RectLTRB(col->Left + 4, top, M - 4, top + LH + 4);
    else
        Rect = RectLTRB(M + 3, top, col->Right - 4, top + LH + 4);
}

bool TSPWeekPlanner::BarHittable(int, int ARow, const QRect &, const QRect &R) const
{
    // A day's band, whichever half the point is in.
    const int rowTop = GetRowTops(ARow) + ContentRect.top();
    // A bar that sticks out below its day's row cannot be hit at all, not even on the part inside
    // the row.
    return R.top() >= rowTop && BottomOf(R) <= rowTop + GetRowHeights(ARow);
}

// A cut-off end gives no resize hit, because the item's real start or end lies in another day.
// Each grip is 3 pixels wide, and the start wins where the two overlap.
TSPItemHit TSPWeekPlanner::BarEdgeHit(const TSPPlanItem *, const QRect &R, const QPoint &P,
                                      bool ExtendsBefore, bool ExtendsAfter) const
{
    // A day's bar: its left end is the item's start, its right end the item's end.
    if (!ExtendsBefore && P.x() < R.left() + 3)
        return ihTop;
    if (!ExtendsAfter && P.x() >= RightOf(R) - 3)
        return ihBottom;
    return ihContent;
}

void TSPWeekPlanner::GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime)
{
    TSPBasePlanner::GetCellDates(ACol, ARow, StartTime, EndTime);
    if (ListOfCell(ACol, ARow) < 0)
        return;
    StartTime = FStartDate + ARow;
    // The end is exclusive: midnight of the following day.
    EndTime = StartTime + 1;
}

QString TSPWeekPlanner::DayCaption(TDateTime Day, int CellWidth) const
{
    // Estimates how many characters fit, with a floor of 1 against division by zero. At 7 pixels a
    // character, a 200-pixel cell holds 28 and gets the short weekday with the month name.
    const int n = CellWidth / std::max(1, CharWidth());
    QString pattern = n > 36   ? QStringLiteral("dddd, mmmm d")
                      : n > 24 ? QStringLiteral("ddd, mmmm d")
                      : n > 7  ? QStringLiteral("ddd, d")
                               : QStringLiteral("d");
    const QString text = PlannerDateText(Day, pattern);
    return NewLook() ? UpCaseEveryFirst(text) : text;
}

// Column 0 must exist, since it is read without a check. The cells of the two halves meet at
// Middle() without a gap.
QRect TSPWeekPlanner::dayCell(int Day) const
{
    const TSPPlannerColumn *col = ShownColumns().Items(0);
    const int M = Middle();
    const int T = GetRowTops(Day) + ContentRect.top();
    const int B = T + GetRowHeights(Day);
    return IsLeftHalf(Day) ? RectLTRB(col->Left, T, M, B) : RectLTRB(M, T, col->Right, B);
}

// The order within a day matters, as each step paints over the ones before: background, band for
// today, selection, caption, then item bars.
void TSPWeekPlanner::PaintContent(QPainter &Canvas, const QRect &)
{
    // Gathered anew by each paint and emptied before the early return, so no rectangles of an
    // earlier paint remain.
    MoreRects().Clear();
    WeatherIconRects.clear();
    WeatherIconDates.clear();
    if (Columns().Count() == 0)
        return;
    const TDateTime today = std::floor(PlannerNow());
    const TColor grid = PlainSystemStyle() ? TColor(0xC8C8C8) : DarkStyleColor(scGrid);
    const TSPBarStyle style{false, 0};
    int todayDay = -1;
    for (int i = 0; i < 7 && i < RowCount(); ++i) {
        const TDateTime D = FStartDate + i;
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Monday is bit 0 and Sunday bit 6.
        const bool work = WorkDays & (1 << (qrvl::DateOf(D).dayOfWeek() - 1));
        const QRect cell = dayCell(i);
        const bool left = IsLeftHalf(i);
        const bool isToday = D == today;
        if (isToday)
            todayDay = i;
        Canvas.setPen(ToQColor(0x808080));
        Canvas.setBrush(Qt::NoBrush);
        FillDayBackground(Canvas, cell, BackgroundColor(), work);
        const QString caption = DayCaption(D, cell.width());
        QRect cap = cell.adjusted(1, 1, -1, -1);
        cap.setHeight(NewLook() ? Scale(25) : LineHeight());
        if (!NewLook()) {
            Canvas.setPen(qc(clBtnShadow));
            if (!lastOfColumn(i))
                Canvas.drawLine(cell.left(), BottomOf(cell) - 1, RightOf(cell), BottomOf(cell) - 1);
            if (left)
                Canvas.drawLine(RightOf(cell) - 1, cell.top(), RightOf(cell) - 1, BottomOf(cell));
        }
        if (isToday)
            PaintTodayBand(
                Canvas, NewLook() ? RectLTRB(cap.left() - 1, cap.top(), RightOf(cap) + 1, cap.top() + 4)
                                  : RectLTRB(cap.left() - 1, cap.top() - 1, RightOf(cap), BottomOf(cap) - 2));
        Canvas.setFont(font());
        if (NewLook()) {
            QFont f = Canvas.font();
            f.setPixelSize(Scale(13));
            if (isToday && f.family() == QStringLiteral("Segoe UI"))
                f.setFamily(QStringLiteral("Segoe UI Semibold"));
            Canvas.setFont(f);
        }
        // The cell highlight gives way to selected items: with one or more of them no cell is
        // filled.
        if (SelectedCount() == 0 && IsCellSelected(0, i)) {
            QRect sel = cell;
            // The fill is trimmed by a pixel on the sides where a separator or today's frame runs,
            // as it would otherwise cover lines already drawn.
            if (!lastOfColumn(i))
                sel.setBottom(sel.bottom() - 1);
            if (isToday && topOfHalf(i))
                sel.setTop(sel.top() + 1);
            if (left) {
                sel.setRight(sel.right() - 1);
                if (isToday)
                    sel.setLeft(sel.left() + 1);
            }
            // For today the top moves down past the 4-pixel band, which starts one pixel below the
            // cell's top.
            if (NewLook()) {
                sel.setBottom(sel.bottom() + 1);
                if (isToday)
                    sel.setTop(sel.top() + 5);
            }
            Canvas.fillRect(sel, qc(SelectionColor()));
        }
        const QColor textColor = DayCaptionColor(work);
        if (NewLook()) {
            // In this look the lines follow the selection fill, so it cannot hide them.
            Canvas.setPen(qc(grid));
            Canvas.drawLine(cell.left(), cell.top(), RightOf(cell), cell.top());
            if (left)
                Canvas.drawLine(RightOf(cell) - 1, cell.top(), RightOf(cell) - 1, BottomOf(cell));
        }
        OfferDayCaption(Canvas, D, cap);
        cap = NewLook() ? cap.adjusted(12, 3, -11, 0) : cap.adjusted(2, -1, -3, 0);
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(isToday ? qc(AccentColor()) : textColor);
        DrawDayCaption(Canvas, cap, D, caption);
        if (isToday && !NewLook()) {
            Canvas.setPen(ToQColor(0x1193EE)); // orange
            // Grown by a pixel to the left in the right half and upwards below the first day, so
            // the frame replaces the neighbour's separator instead of running beside it.
            QRect around = cell.adjusted(left ? 0 : -1, topOfHalf(i) ? 0 : -1, 0, 0);
            // A one-pixel pen makes drawRect cover one pixel more than the rectangle in each
            // direction, hence the reduction.
            Canvas.drawRect(around.adjusted(0, 0, -1, -1));
            Canvas.setPen(qc(clBtnShadow));
        }
        // Undoes the caption's font before the bars are painted.
        Canvas.setFont(font());
        PaintListBars(
            Canvas, i, BottomOf(cell), style,
            [&](TSPDisplayItem *Dsp, QRect &R, bool &before, bool &after) {
                GetDisplayItemRect(Dsp, 0, i, R, before, after);
            },
            [&](const QRect &bar, TDateTime &date) {
                date = D;
                return RectLTRB(bar.left(), cell.top(), RightOf(bar), BottomOf(cell));
            });
    }
    if (NewLook() && todayDay >= 0) {
        const QRect cell = dayCell(todayDay);
        const TSPPlannerColumn *col = Columns().Items(0);
        const int M = Middle();
        const bool left = IsLeftHalf(todayDay);
        // After the insets the frame lies inside the cell: its top line runs one pixel below the
        // grid line, and in the left half its right side stays clear of the separator.
        QRect around =
            RectLTRB(left ? col->Left - 1 : M - 1, cell.top(), left ? M : col->Right + 1, BottomOf(cell) + 1)
                .adjusted(1, 1, -1, -1);
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(qc(AccentColor()));
        Canvas.drawRect(around.adjusted(0, 0, -1, -1));
    }
}
