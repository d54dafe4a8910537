/*
 * Lays out and paints timed items as boxes in day columns, and all-day items as bars in the
 * sub-header band. A source or layout change refills one display list per column from the source;
 * GetDisplayItemRect then turns an entry's cells, markers and lanes into pixels. Painting, hit
 * testing and editor placement use that same rectangle, so a click lands on what was drawn.
 * All-day items stay out of the lists and get their place from allDayRect. Columns and lists are
 * created in pairs, and a column number indexes both.
 */
#include "tests/controls/planner/hour_grid_planner.h"

#include "app/core/datetime.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_text_draw.h"

#include <QPainter>

#include <cmath>

HourGridPlanner::HourGridPlanner(TDateTime firstDay, int days, int cellMinutes, QWidget *parent)
    : TSPBasePlanner(parent), m_firstDay(firstDay), m_cellMinutes(cellMinutes)
{
    SetHeaderRows(1);
    SetSubHeaderRows(1);
    SetBarCols(6);
    Columns().BeginUpdate();
    for (int day = 0; day < days; ++day) {
        Columns().Add()->SetHeader(qrvl::DateOf(firstDay + day).toString(QStringLiteral("ddd d MMM")));
        m_lists.push_back(std::make_unique<TSPDisplayItems>());
    }
    Columns().EndUpdate();
    // The division drops a remainder, so cellMinutes must be above zero and should divide 1440: 30
    // gives 48 rows, 60 gives 24.
    SetRowCount(1440 / cellMinutes);
}

void HourGridPlanner::LayoutChanged()
{
    fillItemLists();
}

void HourGridPlanner::SourceChanged()
{
    TSPBasePlanner::SourceChanged();
    fillItemLists();
    viewport()->update();
}

void HourGridPlanner::fillItemLists()
{
    ++Fills;
    for (size_t day = 0; day < m_lists.size(); ++day) {
        TSPDisplayItems &list = *m_lists[day];
        list.BeginUpdate();
        list.Clear();
        const TDateTime dayStart = m_firstDay + TDateTime(day);
        list.SetCellStart(dayStart);
        list.SetCellDuration(CellDuration());
        if (Source())
            for (int i = 0; i < Source()->Count(); ++i) {
                TSPPlanItem *item = Source()->Items(i);
                // Half-open overlap with the day. An item from 22:00 to 02:00 passes for both days
                // and gets a display item in each list, while one that ends exactly at midnight
                // stays out of the next day.
                if (!item->AllDayEvent() && item->StartTime() < dayStart + 1 && item->EndTime() > dayStart &&
                    AcceptItem(item, 0))
                    list.Add(item, 0);
            }
        list.EndUpdate();
    }
}

QPoint HourGridPlanner::CellPoint(int col, int row, double fraction) const
{
    const TSPPlannerColumn *column = const_cast<HourGridPlanner *>(this)->Columns().Items(col);
    const int x = (column->Left + column->Right) / 2;
    if (row < 0)
        return QPoint(x, SubHeaderRect.top() + SubHeaderRect.height() / 2);
    const int h = GetRowHeights(0);
    // The extra pixel moves fraction 0 off the cell's top edge. With 20-pixel rows, TopRow 1, row
    // 3 and fraction 0.5 the point lies 40 + 1 + 10 = 51 pixels below the content top.
    return QPoint(x, ContentRect.top() + (row - TopRow()) * h + 1 + int(fraction * h));
}

void HourGridPlanner::GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime)
{
    if (ACol < 0 || ACol >= Columns().Count() || ARow < -1 || ARow >= RowCount()) {
        StartTime = EndTime = -1;
        return;
    }
    const TDateTime day = m_firstDay + ACol;
    if (ARow == -1) {
        StartTime = day;
        EndTime = day + 1;
        return;
    }
    // Times are fractions of a day: row 18 with 30-minute cells gives 18 * 30 / 1440 = 0.375,
    // which is 09:00, and ends at 09:30.
    StartTime = day + ARow * CellDuration();
    EndTime = StartTime + CellDuration();
}

void HourGridPlanner::GetDisplayItemRect(TSPDisplayItem *d, int ACol, int, QRect &Rect, bool &ExtendsBefore,
                                         bool &ExtendsAfter)
{
    ExtendsBefore = ExtendsAfter = false;
    if (!d || ACol < 0 || ACol >= Columns().Count() || d->SpanRange() <= 0) {
        Rect = QRect(-1, -1, 0, 0);
        return;
    }
    const TSPPlannerColumn *column = Columns().Items(ACol);
    const int width = column->Right - column->Left - 4;
    // Neighbouring lanes use the same formula for their shared edge, so they meet without a gap. A
    // column from 0 to 104 has width 100; lane 1 to 2 of 3 runs from 1 + 33 = 34 to 1 + 66 = 67.
    const int left = column->Left + 1 + width * d->SpanStart() / d->SpanRange();
    const int right = column->Left + 1 + width * d->SpanEnd() / d->SpanRange();
    const int h = GetRowHeights(0);
    // Maps a row and a fraction of that row to a y position; a negative marker counts as zero.
    // With TopRow 16 and 20-pixel rows, cell 18 with marker 0.5 lies 2.5 * 20 = 50 pixels below
    // the content top. Rows above TopRow give positions above the content.
    auto y = [&](int cell, double marker) {
        return ContentRect.top() + int(std::lround((cell - TopRow() + std::max(0.0, marker)) * h));
    };
    int top = y(d->StartCell(), d->StartTimeMarker());
    int bottom = d->EndTimeMarker() > 0 || d->EndCell() == d->StartCell()
                     ? y(d->EndCell(), d->EndTimeMarker())
                     : y(d->EndCell(), 0);
    // An item without height, such as one that ends when it starts, gets a full row so that it can
    // be seen and clicked.
    if (bottom <= top)
        bottom = top + h;
    ExtendsBefore = d->StartCell() < 0;
    ExtendsAfter = d->EndCell() >= RowCount();
    Rect = RectLTRB(left, top, right, bottom);
}

// The row is ignored, as a list covers a whole day. fillItemLists clears the lists, so the
// returned pointer must not be kept across a refill.
TSPDisplayItem *HourGridPlanner::FindDisplayItem(TSPPlanItem *Item, int ACol, int)
{
    if (ACol < 0 || ACol >= int(m_lists.size()))
        return nullptr;
    TSPDisplayItems &list = *m_lists[ACol];
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Item() == Item)
            return list.Items(i);
    return nullptr;
}

QRect HourGridPlanner::allDayRect(TSPPlanItem *item)
{
    const int first = int(std::floor(item->StartTime() - m_firstDay));
    // The end is exclusive, hence the - 1: an item from day 0 to day 1 gives ceil(1) - 1 = 0 and
    // covers one column. Clamping then cuts days outside the view, and from > to means that no day
    // is left.
    const int last = int(std::ceil(item->EndTime() - m_firstDay)) - 1;
    const int from = std::max(first, 0), to = std::min(last, Columns().Count() - 1);
    if (from > to)
        return QRect();
    return RectLTRB(Columns().Items(from)->Left + 2, SubHeaderRect.top() + 3, Columns().Items(to)->Right - 2,
                    BottomOf(SubHeaderRect) - 3);
}

QRect HourGridPlanner::ItemRect(TSPPlanItem *item)
{
    if (item->AllDayEvent())
        return allDayRect(item);
    // An item that runs over midnight has a box in more than one column; the earliest one is
    // returned, and GetItemHit and GetEditorRect work with that box.
    for (int col = 0; col < Columns().Count(); ++col)
        if (TSPDisplayItem *d = FindDisplayItem(item, col, 0)) {
            QRect r;
            bool before, after;
            GetDisplayItemRect(d, col, 0, r, before, after);
            return r;
        }
    return QRect();
}

TSPPlanItem *HourGridPlanner::FindItemAtPos(int X, int Y)
{
    if (!Source())
        return nullptr;
    if (SubHeaderRect.contains(X, Y)) {
        for (int i = 0; i < Source()->Count(); ++i)
            if (Source()->Items(i)->AllDayEvent() && allDayRect(Source()->Items(i)).contains(X, Y))
                return Source()->Items(i);
        return nullptr;
    }
    // Boxes are not clipped to the content, so without this test a box scrolled partly out of view
    // could be hit above it.
    if (!ContentRect.contains(X, Y))
        return nullptr;
    for (int col = 0; col < Columns().Count(); ++col) {
        TSPDisplayItems &list = *m_lists[col];
        for (int i = 0; i < list.Count(); ++i) {
            QRect r;
            bool before, after;
            GetDisplayItemRect(list.Items(i), col, 0, r, before, after);
            if (r.contains(X, Y))
                return list.Items(i)->Item();
        }
    }
    return nullptr;
}

TSPItemHit HourGridPlanner::GetItemHit(TSPPlanItem *Item, const QPoint &Point)
{
    const QRect r = ItemRect(Item);
    if (!r.contains(Point))
        return ihNone;
    if (Item->AllDayEvent())
        return ihContent;
    // The edges are tested before the select strip, so a corner counts as an edge. In a box from y
    // 100 to 140, 100 to 103 is the top and 136 to 139 the bottom; in a box lower than 8 pixels
    // the top wins where they overlap.
    if (Point.y() < r.top() + 4)
        return ihTop;
    if (Point.y() >= BottomOf(r) - 4)
        return ihBottom;
    if (Point.x() < r.left() + 6)
        return ihSelect;
    return ihContent;
}

TSPPlannerResource *HourGridPlanner::GetResourceAt(int ACol, int)
{
    if (ACol < 0 || ACol >= Resources().Count() || Resources().Count() != Columns().Count())
        return nullptr;
    return Resources().Items(ACol);
}

QRect HourGridPlanner::GetEditorRect(TSPPlanItem *Item, int, int)
{
    const QRect r = ItemRect(Item);
    if (r.isEmpty())
        return QRect();
    // Six pixels on the left keep the busy bar in view. In a low box the editor grows past the
    // bottom edge so that a line of text fits.
    return RectLTRB(r.left() + 6, r.top() + 1, RightOf(r) - 1,
                    std::max(BottomOf(r) - 1, r.top() + LineHeight() + 4));
}

void HourGridPlanner::PaintBar(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintBar(Canvas, Rect);
    const int h = GetRowHeights(0);
    Canvas.setPen(ToQColor(CaptionTextColor()));
    for (int row = TopRow(); row < RowCount(); ++row) {
        const int top = ContentRect.top() + (row - TopRow()) * h;
        if (top > BottomOf(Rect))
            break;
        const int minutes = row * m_cellMinutes;
        if (minutes % 60 == 0)
            Canvas.drawText(RectLTRB(Rect.left() + 2, top, RightOf(Rect) - 4, top + h),
                            Qt::AlignRight | Qt::AlignTop,
                            QStringLiteral("%1:00").arg(minutes / 60, 2, 10, QLatin1Char('0')));
    }
}

void HourGridPlanner::PaintSubHeader(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintSubHeader(Canvas, Rect);
    if (!Source())
        return;
    for (int i = 0; i < Source()->Count(); ++i) {
        TSPPlanItem *item = Source()->Items(i);
        if (!item->AllDayEvent())
            continue;
        const QRect r = allDayRect(item);
        if (r.isEmpty())
            continue;
        item->DrawRect = r;
        Canvas.fillRect(r, ToQColor(MixColors(ColorToRGB(item->Color()), clWhite)));
        Canvas.setPen(IsItemSelected(item) ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawRect(r.adjusted(0, 0, -1, -1));
        Canvas.setPen(Qt::black);
        PaintTagText(Canvas, item->Title(), r.adjusted(4, 1, -2, 0),
                     DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, FindText());
    }
}

void HourGridPlanner::PaintContent(QPainter &Canvas, const QRect &Rect)
{
    const int h = GetRowHeights(0);
    for (int col = 0; col < Columns().Count(); ++col) {
        const TSPPlannerColumn *column = Columns().Items(col);
        const bool workDay =
            IsDateVisible(m_firstDay + col) && qrvl::DateOf(m_firstDay + col).dayOfWeek() < 6;
        for (int row = TopRow(); row < RowCount(); ++row) {
            const int top = Rect.top() + (row - TopRow()) * h;
            if (top > BottomOf(Rect))
                break;
            const QRect cell = RectLTRB(column->Left, top, column->Right, top + h);
            // Work hours are 08:00 to 17:00, which is rows 16 to 33 with 30-minute cells.
            const bool workHours = row * m_cellMinutes >= 8 * 60 && row * m_cellMinutes < 17 * 60;
            if (SelectedCount() == 0 && Selection().Top >= 0 && IsCellSelected(col, row))
                Canvas.fillRect(cell, ToQColor(SelectionColor()));
            else
                FillDayBackground(Canvas, cell, workHours ? clWhite : TColor(0xE0F4FF), workDay && workHours);
            // The line lies at the row's lower edge, so the full-hour test looks at where the next
            // row starts: row 17 with 30-minute cells ends at minute 540 and passes.
            FillGridLine(Canvas, RectLTRB(cell.left(), BottomOf(cell) - 1, RightOf(cell), BottomOf(cell)),
                         clBlack, (row + 1) * m_cellMinutes % 60 == 0);
        }
        FillGridLine(Canvas, RectLTRB(column->Right - 1, Rect.top(), column->Right, BottomOf(Rect)), clBlack,
                     true);
        TSPDisplayItems &list = *m_lists[col];
        for (int i = 0; i < list.Count(); ++i) {
            TSPDisplayItem *d = list.Items(i);
            QRect r;
            bool before, after;
            GetDisplayItemRect(d, col, 0, r, before, after);
            if (r.isEmpty())
                continue;
            TSPPlanItem *item = d->Item();
            item->DrawRect = r;
            const bool selected = IsItemSelected(item);
            // A true result means that the item has been drawn already, so the default box, frame
            // and title are skipped.
            if (DoDrawItem(item, Canvas, r, before, after, selected, item == ItemUnderMouse(), Rect))
                continue;
            DrawShadow(Canvas, r);
            Canvas.fillRect(r, ToQColor(item->Color() == clWindow || item->Color() == clNone
                                            ? TColor(0xFFF3E6)
                                            : MixColors(ColorToRGB(item->Color()), clWhite)));
            FillBusyBar(Canvas, RectLTRB(r.left(), r.top(), r.left() + 5, BottomOf(r)), item->BusyStatus(),
                        item->Color());
            Canvas.setBrush(Qt::NoBrush);
            Canvas.setPen(selected ? QPen(Qt::black, 2) : QPen(QColor(0x80, 0x80, 0x80)));
            Canvas.drawRect(r.adjusted(0, 0, -1, -1));
            // While the item is edited its box and frame are still painted, but icons and title
            // are left out, as the editor takes their place.
            if (Editing() && EditItem() == item)
                continue;
            QRect text = r.adjusted(7, 2, -2, -1);
            DrawIcons(Canvas, text, Source() ? Source()->Images() : nullptr, &item->Icons(), RightToLeft(),
                      OnDrawIcon, this);
            Canvas.setPen(Qt::black);
            item->DrawText = item->Title();
            PaintTagText(Canvas, item->Title(), text, DT_WORDBREAK | DT_END_ELLIPSIS, FindText());
        }
    }
}
