// How the month view paints: weekday captions, corners, week numbers, day cells, then the bars.

#include "controls/planner/month_planner.h"

#include "app/widgets/colors.h"

#include <QPainter>

#include <cmath>

namespace {

QColor qc(TColor C)
{
    return ToQColor(ColorToRGB(C));
}

TColor gridColor()
{
    return PlainSystemStyle() ? TColor(0xC8C8C8) : DarkStyleColor(scGrid);
}

// Changes the painter's current font and does not restore it, so callers set the widget font again
// before drawing in the normal size.
void setPixelHeight(QPainter &Canvas, int Pixels)
{
    QFont f = Canvas.font();
    f.setPixelSize(Scale(Pixels));
    Canvas.setFont(f);
}

// Bit 0 of WorkDays is Monday and bit 6 Sunday, as QDate counts Monday as 1. A mask of 31 is
// Monday to Friday; Saturday tests bit 5 (32) and is not a work day.
bool isWorkDay(int WorkDays, TDateTime Date)
{
    return WorkDays & (1 << (qrvl::DateOf(Date).dayOfWeek() - 1));
}

void line(QPainter &Canvas, int x1, int y1, int x2, int y2)
{
    Canvas.drawLine(x1, y1, x2, y2);
}

} // namespace

void TSPMonthPlanner::PaintHeader(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintHeader(Canvas, Rect);
    Canvas.setFont(font());
    if (NewLook()) {
        setPixelHeight(Canvas, 13);
        Canvas.setPen(qc(gridColor()));
        line(Canvas, Rect.left(), Rect.top(), RightOf(Rect), Rect.top());
    }
    Canvas.setBrush(Qt::NoBrush);
    if (Columns().Count() == 0)
        return;
    const bool shortNames = ShortDayNamesInHeader(Rect.width());
    QRect band = Rect;
    // The old look puts the names into the lowest text line of the header only.
    if (!NewLook())
        band.setTop(BottomOf(Rect) - (LineHeight() + 6));
    const TDateTime now = PlannerNow();
    // A column stands for a weekday and not for one date, so today's name is emphasised only while
    // one of the shown weeks holds today.
    const bool nowShown = now >= FStartDate && now < FStartDate + 7.0 * RowCount();
    const int todayWeekday = qrvl::DateOf(now).dayOfWeek() % 7; // 0 = Sunday
    for (int c = 0; c < Columns().Count(); ++c) {
        const TSPPlannerColumn *col = Columns().Items(c);
        // Set afresh for each column, otherwise the bold font of today's name would carry over to
        // the columns after it.
        Canvas.setFont(font());
        if (NewLook())
            setPixelHeight(Canvas, 13);
        // VisibleToReal skips hidden days, so the name matches the column. With a week start
        // offset of 0, real day 0 gives 1 (Monday) and real day 6 gives 7 % 7 = 0 (Sunday).
        const int weekday = (VisibleToReal(c) + WeekStartOffset(WeekStart()) + 1) % 7; // 0 = Sunday
        // QLocale counts Sunday as 7, not 0.
        QString name = QLocale().dayName(weekday == 0 ? 7 : weekday,
                                         shortNames ? QLocale::ShortFormat : QLocale::LongFormat);
        QRect text = RectLTRB(col->Left, band.top() + 2, col->Right, BottomOf(band) - 2);
        if (NewLook()) {
            Canvas.setPen(qc(gridColor()));
            line(Canvas, col->Left - 1, Rect.top(), col->Left - 1, BottomOf(Rect));
            // Turns the Sunday-based number into the bit order of WorkDays: Monday 1 becomes (1 +
            // 6) % 7 = bit 0, Sunday 0 becomes bit 6.
            Canvas.setPen(DayCaptionColor(WorkDays & (1 << ((weekday + 6) % 7))));
            if (nowShown && weekday == todayWeekday) {
                QFont f = Canvas.font();
                if (f.family().contains(QStringLiteral("Segoe UI")))
                    f.setFamily(QStringLiteral("Segoe UI Semibold"));
                else
                    f.setBold(true);
                Canvas.setFont(f);
            }
            name = UpCaseEveryFirst(name);
            text.translate(0, Scale(2));
        } else {
            Canvas.setPen(qc(clWindowText));
        }
        Canvas.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, name);
    }
}

void TSPMonthPlanner::PaintHeaderCorner(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintHeaderCorner(Canvas, Rect);
    PaintCornerLines(Canvas, Rect, false);
}

void TSPMonthPlanner::PaintHeaderCorner2(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintHeaderCorner2(Canvas, Rect);
    PaintCornerLines(Canvas, Rect, true);
}

void TSPMonthPlanner::PaintBar(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintBar(Canvas, Rect);
    PaintWeekNumbers(Canvas, Rect);
}

void TSPMonthPlanner::PaintBar2(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintBar2(Canvas, Rect);
    PaintWeekNumbers(Canvas, Rect);
}

// Serves both side bars. Rows are placed by adding up their heights from the top of Rect, not by
// GetRowTops, so the numbers start wherever the given bar starts.
void TSPMonthPlanner::PaintWeekNumbers(QPainter &Canvas, const QRect &Rect)
{
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setFont(font());
    if (NewLook()) {
        setPixelHeight(Canvas, 12);
        Canvas.setPen(IsDarkTheme() ? ToQColor(0xBBBBBB) : ToQColor(0x444444));
    } else {
        Canvas.setPen(qc(clWindowText));
    }
    int top = Rect.top();
    for (int r = 0; r < RowCount(); ++r) {
        const int h = GetRowHeights(r);
        const QRect row(Rect.left(), top, Rect.width(), h);
        const QString text = QString::number(RowWeekNumber(FStartDate + 7.0 * r, WeekStart()));
        if (NewLook()) {
            QFont f = Canvas.font();
            // Set to true or false for each row, because the painter's font still carries the
            // setting of the row before.
            f.setBold(WeekNumberBold(r));
            Canvas.setFont(f);
            // Narrow bars shrink the font until the number fits.
            QRect measured = Canvas.boundingRect(row, Qt::AlignHCenter | Qt::TextWordWrap, text);
            while (BottomOf(measured) > BottomOf(row) && f.pointSize() >= 2) {
                f.setPointSize(f.pointSize() - 1);
                Canvas.setFont(f);
                measured = Canvas.boundingRect(row, Qt::AlignHCenter | Qt::TextWordWrap, text);
            }
            // Centres the number by hand, since word-wrapped text is drawn from the top of its
            // rectangle. With top 100, a row height of 80 and a text height of 16, it starts at
            // 100 + 40 - 8 = 132.
            const QRect at(row.left(), top + h / 2 - measured.height() / 2, row.width(), measured.height());
            Canvas.drawText(at, Qt::AlignHCenter | Qt::TextWordWrap, text);
            // The text pen is kept and put back after the line, as the next row's number is drawn
            // with it.
            const QPen pen = Canvas.pen();
            Canvas.setPen(qc(gridColor()));
            line(Canvas, row.left(), top - 1, RightOf(row), top - 1);
            Canvas.setPen(pen);
        } else {
            Canvas.drawText(row, Qt::AlignCenter | Qt::TextSingleLine, text);
            if (r < RowCount() - 1) {
                const QPen pen = Canvas.pen();
                Canvas.setPen(qc(clBtnShadow));
                line(Canvas, row.left() + 1, BottomOf(row), RightOf(row) - 2, BottomOf(row));
                Canvas.setPen(qc(clBtnHighlight));
                line(Canvas, row.left() + 1, BottomOf(row) + 1, RightOf(row) - 2, BottomOf(row) + 1);
                Canvas.setPen(pen);
            }
        }
        top += h;
    }
}

// Paints row by row: first all day cells of a week, then its bars. The order matters because a bar
// may cross several columns, and the background of a later cell would cover it.
void TSPMonthPlanner::PaintContent(QPainter &Canvas, const QRect &)
{
    // The rectangles belong to one painting; without clearing, those of earlier paintings would
    // pile up and still answer to clicks.
    MoreRects().Clear();
    WeatherIconRects.clear();
    WeatherIconDates.clear();
    Canvas.setFont(font());
    // Floored so that it can equal a cell's date; with the time of day left in, no cell would
    // match.
    const TDateTime today = std::floor(PlannerNow());
    // The viewed month is that of the selection's first day, not of FDate, so moving the selection
    // into another month changes which days are set apart.
    const int viewedMonth = qrvl::DateOf(SelectionStart()).month();
    const int nCols = Columns().Count();
    const TSPBarStyle style{true, FWeeksCount};
    for (int r = 0; r < FWeeksCount && r < RowCount(); ++r) {
        const int T = GetRowTops(r) + ContentRect.top();
        const int B = T + GetRowHeights(r);
        for (int c = 0; c < nCols; ++c) {
            const TSPPlannerColumn *col = Columns().Items(c);
            const QRect cell = RectLTRB(col->Left, T, col->Right, B);
            const TDateTime D = FStartDate + 7.0 * r + VisibleToReal(c);
            const QDate date = qrvl::DateOf(D);
            const bool work = isWorkDay(WorkDays, D);
            Canvas.setPen(ToQColor(0x808080));
            Canvas.setBrush(Qt::NoBrush);
            // Background: days of other months are set apart.
            if (date.month() == viewedMonth) {
                FillDayBackground(Canvas, cell, BackgroundColor(), work);
            } else if (PlainSystemStyle()) {
                if (!work)
                    FillDayBackground(Canvas, cell, cl3DDkShadow, false);
                else
                    Canvas.fillRect(cell, NewLook() ? ToQColor(0xF0F0F0) : qc(Color));
            } else {
                const TColor mix = MixColors(0, ColorToRGB(clWindowFrame));
                Canvas.fillRect(cell, ToQColor(work ? mix : MixColors(mix, 0)));
            }
            // Caption: the month's first shown day and the very first cell carry the month name.
            QDate first(date.year(), date.month(), 1);
            // Steps over hidden days at the start of the month. If the 1st is a Saturday and
            // weekends are hidden, the 3rd carries the month name. The month test ends the loop
            // even if no day of the month is visible.
            while (!IsDateVisible(qrvl::DateToDateTime(first)) && first.month() == date.month())
                first = first.addDays(1);
            QString caption;
            if (date == first || (r == 0 && c == 0))
                caption = NewLook() ? UpCaseEveryFirst(PlannerDateText(D, QStringLiteral("mmmm, d")))
                                    : PlannerDateText(D, QStringLiteral("d mmmm"));
            else
                caption = QString::number(date.day());
            QRect cap = cell.adjusted(1, 1, -1, -1);
            cap.setHeight(NewLook() ? Scale(20) : LineHeight());
            if (NewLook()) {
                Canvas.setPen(qc(gridColor()));
                line(Canvas, col->Left - 1, T, col->Left - 1, B);
                line(Canvas, col->Left, T - 1, col->Right, T - 1);
            }
            const bool isToday = D == today;
            if (isToday) {
                if (NewLook()) {
                    PaintTodayBand(Canvas,
                                   RectLTRB(cap.left() - 1, cap.top() - 1, RightOf(cap) + 1, cap.top() + 3));
                    Canvas.setPen(qc(AccentColor()));
                    // The two adjustments together take one pixel off the right and bottom, which
                    // leaves room for the neighbours' grid lines. The last column and the last row
                    // have no such neighbour and get the pixel back.
                    QRect around = cell.adjusted(1, 1, -1, -1).adjusted(-1, -1, 0, 0);
                    if (c == nCols - 1)
                        around.setWidth(around.width() + 1);
                    if (r == FWeeksCount - 1)
                        around.setHeight(around.height() + 1);
                    // QPainter draws an outline one pixel wider and higher than its rectangle,
                    // hence the -1. A cell 100 wide gives a frame of 99 pixels, or 100 in the last
                    // column.
                    Canvas.drawRect(around.adjusted(0, 0, -1, -1));
                } else {
                    PaintTodayBand(Canvas,
                                   RectLTRB(cap.left() - 1, cap.top() - 1, RightOf(cap), BottomOf(cap) - 2));
                    // Reaches one pixel into the cell before and the cell above, onto the grid
                    // lines drawn there; the first column has nothing to its left to cover.
                    QRect around = cell.adjusted(c == 0 ? 0 : -1, -1, 0, 0);
                    Canvas.drawRect(around.adjusted(0, 0, -1, -1));
                }
                Canvas.setPen(qc(clBtnShadow));
            }
            bool selectedCell = false;
            // Cells show as selected only while no plan item is selected.
            if (SelectedCount() == 0 && IsCellSelected(c, r)) {
                QRect sel = cell;
                if (r != FWeeksCount - 1)
                    sel.setBottom(sel.bottom() - 1);
                if (c != nCols - 1)
                    sel.setRight(sel.right() - 1);
                // The fill comes after today's band and frame, so it is shrunk to stay inside
                // them; the new look leaves 3 more pixels at the top for the band.
                if (isToday)
                    sel = NewLook() ? sel.adjusted(0, 3, 0, 0).adjusted(1, 1, -1, -1)
                                    : sel.adjusted(1, 1, -1, -1);
                Canvas.fillRect(sel, qc(SelectionColor()));
                selectedCell = true;
            }
            Canvas.setFont(font());
            const QColor textColor = selectedCell ? qc(clWindowText) : DayCaptionColor(work);
            if (NewLook())
                cap.translate(0, Scale(2));
            // Gets the caption strip before the text insets below are applied. Font size, brush
            // and pen for the caption are set after this call.
            OfferDayCaption(Canvas, D, cap);
            if (NewLook()) {
                setPixelHeight(Canvas, 12);
                cap.adjust(1, 1, -3, 0);
                if (isToday) {
                    QFont f = Canvas.font();
                    f.setBold(true);
                    Canvas.setFont(f);
                }
            }
            cap.adjust(2, -1, -3, 0);
            Canvas.setBrush(Qt::NoBrush);
            // Today's accent colour wins over the text colour of a selected cell.
            Canvas.setPen(isToday ? qc(AccentColor()) : textColor);
            DrawDayCaption(Canvas, cap, D, caption);
            // The old look draws its grid lines last, over the backgrounds and the selection.
            // Under right-to-left the next day lies to the left, so the separating line moves to
            // the left edge.
            if (!NewLook()) {
                Canvas.setPen(qc(clBtnShadow));
                if (c != nCols - 1) {
                    const int x = RightToLeft() ? col->Left : col->Right - 1;
                    line(Canvas, x, T, x, B);
                }
                if (r != FWeeksCount - 1)
                    line(Canvas, col->Left, B - 1, col->Right, B - 1);
            }
        }
        // Captions may have left a smaller or bold font in the painter.
        Canvas.setFont(font());
        PaintListBars(
            Canvas, r, B, style,
            [&](TSPDisplayItem *D, QRect &R, bool &before, bool &after) {
                // Column 0 will do for every bar, since the horizontal extent comes from the days
                // the item covers and the row alone picks the list.
                GetDisplayItemRect(D, 0, r, R, before, after);
            },
            [&](const QRect &bar, TDateTime &date) {
                int col = -1, row = -2;
                // Finds the day under the left end of the bar by probing one pixel inside it, just
                // below the top of the row. The rectangle returned is as wide as the bar and as
                // high as the row.
                GetCellAtPos(bar.left() + 1, T + 1, col, row);
                TDateTime end = 0;
                GetCellDates(col, row, date, end);
                return RectLTRB(bar.left(), T, RightOf(bar), B);
            });
    }
}
