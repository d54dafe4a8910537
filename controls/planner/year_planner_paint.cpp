// How the year view paints: weekday letters, the year in the corner, month names in the side
// bars, day cells and empty cells, then each month's bars.

#include "controls/planner/year_planner.h"

#include "app/widgets/colors.h"
#include "app/widgets/tag_text_draw.h"
#include "controls/planner/planner_formats.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

QColor qc(TColor C)
{
    return ToQColor(ColorToRGB(C));
}

// A plain system style gets one fixed light grey; any other style supplies its own grid colour.
TColor gridColor()
{
    return PlainSystemStyle() ? TColor(0xC8C8C8) : DarkStyleColor(scGrid);
}

// Changes the size and leaves the font's other attributes alone. The lower limit of 1 matters
// because QFont refuses a pixel size of 0 or less.
void setPixelHeight(QPainter &Canvas, int Pixels)
{
    QFont f = Canvas.font();
    f.setPixelSize(std::max(1, Scale(Pixels)));
    Canvas.setFont(f);
}

bool dark(TColor C)
{
    return Brightness(C) < 0.5;
}

// Shrinks the canvas font one step at a time while Text, wrapped in Row, is taller than it.
QRect shrinkToFit(QPainter &Canvas, const QRect &Row, const QString &Text)
{
    // A font sized in points reports a pixelSize of -1, so the loop steps whichever unit the font
    // uses. It stops at size 1 even if the text is still too tall, which keeps it from running for
    // ever. The canvas keeps the reduced font on return: the caller draws with it and must set its
    // own font again afterwards.
    QFont f = Canvas.font();
    QRect measured = Canvas.boundingRect(Row, Qt::AlignHCenter | Qt::TextWordWrap, Text);
    while (measured.height() > Row.height()) {
        if (f.pixelSize() > 1)
            f.setPixelSize(f.pixelSize() - 1);
        else if (f.pixelSize() <= 0 && f.pointSize() > 1)
            f.setPointSize(f.pointSize() - 1);
        else
            break;
        Canvas.setFont(f);
        measured = Canvas.boundingRect(Row, Qt::AlignHCenter | Qt::TextWordWrap, Text);
    }
    return measured;
}

} // namespace

QString YearBarText(const TSPPlanItem *Item, TSPShowTimesMode Mode)
{
    const QString text = ItemBarTitle(Item);
    // An all-day item has no times worth showing, so the mode is not consulted at all.
    if (Item->AllDayEvent())
        return text;
    const QString dash = QStringLiteral("–");
    switch (Mode) {
    case stmStart:
        return PlannerTimeText(Item->StartTime()) + QLatin1Char(' ') + text;
    case stmEnd:
        return dash + PlannerTimeText(Item->EndTime()) + QLatin1Char(' ') + text;
    case stmStartEnd:
        return PlannerTimeText(Item->StartTime()) + dash + PlannerTimeText(Item->EndTime()) +
               QLatin1Char(' ') + text;
    // This mode still puts a space before the text, while stmDefault yields the bare text.
    case stmNone:
        return QLatin1Char(' ') + text;
    case stmDefault:
        break;
    }
    return text;
}

// With StartMonth 11 and 3 months, 11 + 3 = 14 is above 13, so the rows for November and January
// carry a year and December does not. With StartMonth 1 and 12 months the sum is 13 and no row
// carries one.
QString TSPYearPlanner::MonthLabel(int Row) const
{
    const QDate month = qrvl::DateOf(MonthStart(Row));
    QString text = UpCaseEveryFirst(QLocale().monthName(month.month(), QLocale::ShortFormat));
    if (CrossesYearEnd() && (Row == 0 || month.month() == 1))
        text += QLatin1Char('\n') + PlannerDateText(MonthStart(Row), QStringLiteral("YYYY"));
    return text;
}

QColor TSPYearPlanner::DayNumberColor(bool WorkDay, bool Selected, bool Today) const
{
    // Tested first, so today keeps the accent colour even on a non-working or selected day.
    if (Today)
        return qc(AccentColor());
    // In the new look the selection never alters the number; just a working day in the old look
    // gets as far as the highlight colour below.
    if (!WorkDay || NewLook())
        return DayCaptionColor(WorkDay);
    return qc(Selected ? clHighlightText : clWindowText);
}

// The 2 is the gap kept between both texts: a number 12 pixels wide and an alternative of 20 need
// a width of 34. Metrics must belong to the font that will draw them.
bool TSPYearPlanner::AlternativeDateFits(const QFontMetrics &Metrics, int Width, const QString &Number,
                                         const QString &Alternative)
{
    return Width >= Metrics.horizontalAdvance(Number) + Metrics.horizontalAdvance(Alternative) + 2;
}

void TSPYearPlanner::PaintHeader(QPainter &Canvas, const QRect &Rect)
{
    // The base class paints first. The old look is finished with that; the new look draws its
    // letters and lines on top.
    TSPBasePlanner::PaintHeader(Canvas, Rect);
    const int n = Columns().Count();
    if (!NewLook() || n == 0)
        return;
    Canvas.setFont(font());
    setPixelHeight(Canvas, 10);
    // The column that holds today in some month row.
    const TDateTime today = std::floor(PlannerNow());
    int todayColumn = -1;
    // The rows are different months, so the search can stop at the first hit. If the month starts
    // at position 2 and today is the 10th, the position is 2 + 9 = 11, which is then turned into a
    // column index. Without a hit todayColumn stays -1 and matches no column.
    for (int r = 0; r < FMonthsCount && todayColumn < 0; ++r) {
        const TDateTime start = MonthStart(r);
        if (today >= start && today < start + FMonthDays[r])
            todayColumn = RealToVisible(FMonthFirstDay[r] + static_cast<int>(today - start));
    }
    for (int c = 0; c < n; ++c) {
        const TSPPlannerColumn *col = Columns().Items(c);
        // Columns are counted without the hidden weekdays, so the index has to become a day
        // position before its weekday can be asked for.
        const int weekday = PositionWeekday(VisibleToReal(c));
        // Bit 0 of WorkDays is Monday: Saturday, ISO weekday 6, is tested with 1 << 5.
        const bool work = WorkDays & (1 << (weekday - 1));
        QRect text = RectLTRB(col->Left, Rect.top(), col->Right, BottomOf(Rect));
        Canvas.setPen(qc(gridColor()));
        // The last column has no separator at its side, so its text keeps the full width; the
        // others give up one pixel for the line.
        if (c < n - 1) {
            Canvas.drawLine(col->Left, Rect.top(), col->Right - 1, Rect.top());
            Canvas.drawLine(col->Right - 1, Rect.top(), col->Right - 1, BottomOf(Rect));
            if (RightToLeft())
                text.setLeft(text.left() + 1);
            else
                text.setRight(text.right() - 1);
        } else {
            Canvas.drawLine(col->Left, Rect.top(), col->Right, Rect.top());
        }
        text.setTop(text.top() + 1);
        QFont f = Canvas.font();
        // Set for every column, on or off, so the bold of today's column does not carry over to
        // the next one.
        f.setBold(c == todayColumn);
        Canvas.setFont(f);
        QColor color = DayCaptionColor(work);
        if (c == todayColumn) {
            if (IsDarkTheme())
                color = work ? qc(clWindowText) : qc(DarkStyleColor(scCategoryButtonsGradientEnd));
            else
                color = work ? QColor(Qt::black) : QColor(Qt::red);
        }
        Canvas.setPen(color);
        text.setBottom(text.bottom() - 2);
        Canvas.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, col->Header());
    }
    Canvas.setFont(font());
}

void TSPYearPlanner::PaintHeaderCorner(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintHeaderCorner(Canvas, Rect);
    PaintCornerLines(Canvas, Rect, false);
    // In the new look the corner shows no year; MonthLabel adds years to the rows when they are
    // needed.
    if (NewLook())
        return;
    Canvas.setFont(font());
    Canvas.setPen(qc(clWindowText));
    Canvas.drawText(Rect, Qt::AlignCenter | Qt::TextSingleLine, QString::number(FYear));
}

void TSPYearPlanner::PaintHeaderCorner2(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintHeaderCorner2(Canvas, Rect);
    PaintCornerLines(Canvas, Rect, true);
}

void TSPYearPlanner::PaintBar(QPainter &Canvas, const QRect &Rect)
{
    // The base call comes first so that the names end up above whatever it paints. PaintBar2 does
    // the same for the second bar.
    TSPBasePlanner::PaintBar(Canvas, Rect);
    PaintMonthNames(Canvas, Rect);
}

void TSPYearPlanner::PaintBar2(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintBar2(Canvas, Rect);
    PaintMonthNames(Canvas, Rect);
}

// Finds each row's top by adding up the row heights, just as PaintContent does, so names and day
// cells stay level. Both limits in the loop are needed: a row must exist in the grid and also have
// a month.
void TSPYearPlanner::PaintMonthNames(QPainter &Canvas, const QRect &Rect)
{
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setFont(font());
    const QColor normal = IsDarkTheme() ? qc(clWindowText) : ToQColor(0x333333);
    const TSPFormatSettings names = PlannerFormatSettings();
    const QDate today = qrvl::DateOf(PlannerNow());
    int top = Rect.top();
    for (int r = 0; r < RowCount() && r < FMonthsCount; ++r) {
        const int h = GetRowHeights(r);
        const QRect row(Rect.left(), top, Rect.width(), h);
        const QDate month = qrvl::DateOf(MonthStart(r));
        if (NewLook()) {
            const QString text = MonthLabel(r);
            // Starts again from the full font in each row, because shrinkToFit may have left a
            // smaller one on the canvas for the row before.
            Canvas.setFont(font());
            setPixelHeight(Canvas, 10);
            QFont f = Canvas.font();
            // The year must be compared too: a view of 48 months shows the same month four times.
            const bool current = month.year() == today.year() && month.month() == today.month();
            f.setBold(current);
            Canvas.setFont(f);
            Canvas.setPen(current ? (IsDarkTheme() ? qc(clWindowText) : QColor(Qt::black)) : normal);
            const QRect measured = shrinkToFit(Canvas, row, text);
            // Centres the wrapped text by its measured height, since word wrapping cannot be
            // combined with a single-line centring: a row of 40 and a text of 26 start it at top +
            // 20 - 13 = top + 7.
            const QRect at(row.left(), top + h / 2 - measured.height() / 2, row.width(), measured.height());
            Canvas.drawText(at, Qt::AlignHCenter | Qt::TextWordWrap, text);
            Canvas.setPen(qc(gridColor()));
            // Lies one pixel above the row, at the same height as the grid line PaintContent draws
            // at T - 1, so the line runs on through the side bar.
            Canvas.drawLine(row.left(), top - 1, RightOf(row), top - 1);
        } else {
            Canvas.setPen(qc(clWindowText));
            Canvas.drawText(row, Qt::AlignCenter | Qt::TextSingleLine,
                            names.LongMonthNames.at(month.month() - 1));
            if (r < FMonthsCount - 1) {
                // An etched line along the row's bottom.
                const QRect e = row.adjusted(1, -1, -1, 1);
                // The dark line directly above the light one makes the groove.
                Canvas.setPen(qc(clBtnShadow));
                Canvas.drawLine(e.left(), BottomOf(e) - 2, RightOf(e) - 1, BottomOf(e) - 2);
                Canvas.setPen(qc(clBtnHighlight));
                Canvas.drawLine(e.left(), BottomOf(e) - 1, RightOf(e) - 1, BottomOf(e) - 1);
            }
        }
        top += h;
    }
    Canvas.setFont(font());
}

// Right means the side where the next column follows, which is the left edge in a right-to-left
// layout. PaintContent passes false for the last row and last column.
void TSPYearPlanner::DrawCellBorders(QPainter &Canvas, const QRect &Cell, bool Bottom, bool Right)
{
    if (Bottom)
        FillGridLine(Canvas, QRect(Cell.left(), BottomOf(Cell) - 1, Cell.width(), 1), 0x808080, true);
    if (Right) {
        const int x = RightToLeft() ? Cell.left() : RightOf(Cell) - 1;
        FillGridLine(Canvas, QRect(x, Cell.top(), 1, Cell.height()), 0x808080, true);
    }
}

void TSPYearPlanner::PaintContent(QPainter &Canvas, const QRect &)
{
    // These lists describe what the current paint shows, so entries of the previous one have to go
    // first. The marker test further down also relies on MoreRects starting empty.
    MoreRects().Clear();
    WeatherIconRects.clear();
    WeatherIconDates.clear();
    const int nCols = Columns().Count();
    const TDateTime today = std::floor(PlannerNow());
    int T = ContentRect.top();
    for (int r = 0; r < FMonthsCount && r < RowCount(); ++r) {
        const int B = T + GetRowHeights(r);
        const bool lastRow = r == FMonthsCount - 1;
        Canvas.setFont(font());
        setPixelHeight(Canvas, 9);
        const QFont dayFont = Canvas.font();
        const TDateTime monthStart = MonthStart(r);
        for (int c = 0; c < nCols; ++c) {
            const TSPPlannerColumn *col = Columns().Items(c);
            const QRect cell = RectLTRB(col->Left, T, col->Right, B);
            const bool lastCol = c == nCols - 1;
            const int p = VisibleToReal(c);
            // With the first day at position 3 and 30 days, positions 3 to 32 belong to the month;
            // the rest of the row is empty cells.
            const bool valid = p >= FMonthFirstDay[r] && p < FMonthFirstDay[r] + FMonthDays[r];
            // Position 10 in a month starting at position 3 is the start plus 7, the 8th. For an
            // empty cell the value falls outside the month and is not used.
            const TDateTime D = monthStart + p - FMonthFirstDay[r];
            const bool work = WorkDays & (1 << (PositionWeekday(p) - 1));
            const bool isToday = valid && D == today;
            if (valid) {
                FillDayBackground(Canvas, cell, BackgroundColor(), work);
                Canvas.setBrush(Qt::NoBrush);
                bool selected = false;
                if (isToday)
                    PaintTodayBand(Canvas, NewLook() ? RectLTRB(cell.left(), T, RightOf(cell), T + 3)
                                                     : RectLTRB(cell.left(), T, RightOf(cell), T + 11));
                // A selected item takes precedence: cells are shown as selected just while no item
                // is.
                if (SelectedCount() == 0 && IsCellSelected(c, r)) {
                    QRect sel = cell;
                    // Leaves the 3-pixel band of today uncovered by the selection.
                    if (NewLook() && isToday)
                        sel.setTop(T + 3);
                    Canvas.fillRect(sel, qc(SelectionColor()));
                    selected = true;
                }
                if (!NewLook())
                    DrawCellBorders(Canvas, cell, !lastRow, !lastCol);
                QRect text = cell.translated(0, 3);
                OfferDayCaption(Canvas, D, text);
                QFont f = dayFont;
                f.setBold(isToday && NewLook());
                Canvas.setFont(f);
                text = RectLTRB(text.left() + 1, text.top() - 1, RightOf(text) - 3, BottomOf(text));
                Canvas.setBrush(Qt::NoBrush);
                Canvas.setPen(DayNumberColor(work, selected, isToday));
                const QString number = QString::number(qrvl::DateOf(D).day());
                Canvas.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, number);
                // The handler receives the day number in alt and may replace it. A blank result
                // draws nothing, and one too wide to stand beside the number is dropped rather
                // than drawn over it.
                if (OnGetAlternativeCalendarDate()) {
                    QString alt = number;
                    OnGetAlternativeCalendarDate()(this, D, alt);
                    if (!alt.trimmed().isEmpty() &&
                        AlternativeDateFits(QFontMetrics(Canvas.font()), text.width(), number, alt))
                        Canvas.drawText(text, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, alt);
                }
                // Undoes the bold of today before the next cell.
                Canvas.setFont(dayFont);
            } else {
                if (PlainSystemStyle()) {
                    if (work)
                        Canvas.fillRect(cell, NewLook() ? ToQColor(0xF0F0F0) : qc(Color));
                    else
                        FillDayBackground(Canvas, cell, cl3DDkShadow, false);
                } else {
                    Canvas.fillRect(cell, ToQColor(MixColors(0, ColorToRGB(clWindowFrame))));
                }
                DrawCellBorders(Canvas, cell, !lastRow, !lastCol);
            }
            // Drawn for day cells and empty cells alike. The line at T - 1 falls on the row above,
            // which is already filled because the rows are painted from the top down.
            if (NewLook()) {
                Canvas.setPen(qc(gridColor()));
                if (!lastCol) {
                    Canvas.drawLine(cell.left(), T - 1, RightOf(cell) - 1, T - 1);
                    Canvas.drawLine(RightOf(cell) - 1, T - 1, RightOf(cell) - 1, B);
                } else {
                    Canvas.drawLine(cell.left(), T - 1, RightOf(cell), T - 1);
                }
            }
            if (isToday) {
                Canvas.setBrush(Qt::NoBrush);
                Canvas.setPen(qc(AccentColor()));
                // Stays clear of the grid pixel at the right and bottom, except in the last column
                // and row, where no such line is drawn. The extra -1 in drawRect is there because
                // a one-pixel pen covers one pixel more than the rectangle's width and height.
                const QRect around =
                    RectLTRB(cell.left(), T, RightOf(cell) - (lastCol ? 0 : 1), B - (lastRow ? 0 : 1));
                Canvas.drawRect(around.adjusted(0, 0, -1, -1));
            }
        }

        Canvas.setFont(font());
        // The bars come after all cells of the row, since a bar crosses several cells and their
        // backgrounds would otherwise cover it.
        const TSPDisplayItems *L = FItemLists[r].get();
        for (int i = 0; i < L->Count(); ++i) {
            TSPDisplayItem *Dsp = L->Items(i);
            QRect R;
            bool before = false, after = false;
            GetDisplayItemRect(Dsp, 0, r, R, before, after);
            // A bar without width gets neither a drawing nor a more marker.
            if (R.width() <= 0)
                continue;
            // Must be asked before the shift below, as BarFits expects the rectangle as laid out.
            if (BarFits(R, Dsp->SpanStart() == 0, B)) {
                R.translate(0, 2);
                // Keeps 3 pixels free above the row's end. With B at 100, a bar ending at 99 would
                // move to 101, so its last pixel row is set to 96.
                if (BottomOf(R) > B - 3)
                    R.setBottom(B - 4);
                PaintYearBar(Canvas, Dsp, R, before, after);
            } else {
                const QRect more = RectLTRB(R.left(), T, RightOf(R), B);
                // One marker per place: a busy month has many bars there, all under one marker.
                const int known = MoreRects().Count();
                AddMoreRect(more, std::floor(Dsp->Item()->StartTime()), Dsp);
                if (MoreRects().Count() != known)
                    DrawMoreMarker(Canvas, more, RightToLeft());
            }
        }
        T = B;
    }
    Canvas.setFont(font());
}

// A side is left open where the item goes on beyond this bar: a bar with ExtendsAfter has no right
// edge, or no left edge in a right-to-left layout. The selected frame is 2 pixels thick and grows
// inwards, so the bar keeps its size.
void TSPYearPlanner::DrawItemFrame(QPainter &Canvas, const QRect &R, bool Selected, bool ExtendsBefore,
                                   bool ExtendsAfter)
{
    const int w = Selected ? 2 : 1;
    const QColor color = Selected ? qc(clHighlight) : QColor(0x80, 0x80, 0x80);
    const bool leftOpen = RightToLeft() ? ExtendsAfter : ExtendsBefore;
    const bool rightOpen = RightToLeft() ? ExtendsBefore : ExtendsAfter;
    Canvas.fillRect(QRect(R.left(), R.top(), R.width(), w), color);
    Canvas.fillRect(QRect(R.left(), BottomOf(R) - w, R.width(), w), color);
    if (!leftOpen)
        Canvas.fillRect(QRect(R.left(), R.top(), w, R.height()), color);
    if (!rightOpen)
        Canvas.fillRect(QRect(RightOf(R) - w, R.top(), w, R.height()), color);
}

void TSPYearPlanner::PaintYearBar(QPainter &Canvas, TSPDisplayItem *D, QRect R, bool ExtendsBefore,
                                  bool ExtendsAfter)
{
    TSPPlanItem *Item = D->Item();
    const bool Selected = IsItemSelected(Item);
    const bool Hot = Item == ItemUnderMouse();
    // Cleared before painting so that no rectangle from an earlier paint survives.
    D->TagsIconRect = QRect();
    Canvas.save();
    Canvas.setBrush(Qt::NoBrush);
    QRect rest = R;
    // A true result means the item has been drawn elsewhere: the standard look is skipped,
    // DrawRect and DrawText keep their old values, and the rest space below is measured from the
    // whole bar.
    if (!DoDrawItem(Item, Canvas, R, ExtendsBefore, ExtendsAfter, Selected, Hot, ContentRect)) {
        const TColor itemColor = Item->Color() == clNone ? TColor(0xFFFFFF) : Item->Color();
        DrawGradient(Canvas, R, itemColor, itemColor, false);
        const QColor textColor = dark(itemColor) ? QColor(Qt::white) : QColor(Qt::black);
        // When hot and selected, the glow goes under the frame and is left out during a resize;
        // when just hot, it goes over the thin frame.
        if (Hot && Selected) {
            if (ItemResize() == irNone)
                DrawGlow(Canvas, R.adjusted(0, 2, 0, -2));
            DrawItemFrame(Canvas, R, true, ExtendsBefore, ExtendsAfter);
        } else if (Hot) {
            DrawItemFrame(Canvas, R, false, ExtendsBefore, ExtendsAfter);
            DrawGlow(Canvas, R);
        } else {
            DrawItemFrame(Canvas, R, Selected, ExtendsBefore, ExtendsAfter);
        }
        QRect T = R.adjusted(2, 1, -2, -1);
        TImageList *images = Source() ? Source()->Images() : nullptr;
        // The inverted images are chosen when bar and window differ in darkness, such as a dark
        // bar in a light window.
        if (Source() && Source()->InvertImages && dark(clWindow) != dark(itemColor))
            images = Source()->InvertImages;
        DrawIcons(Canvas, T, images, &Item->Icons(), RightToLeft(), OnDrawIcon, this);
        T.adjust(0, 1, 0, -1);
        const QString text = YearBarText(Item, ShowTimesMode());

        QFont f = font();
        // The font may be sized in points, where its own pixelSize is -1, so QFontInfo supplies
        // the real pixel size to count down from.
        int px = QFontInfo(f).pixelSize();
        if (NewLook()) {
            // The text shrinks with a low row until its characters would be 5 pixels high.
            f.setPixelSize(px);
            // The font may be up to 2 pixels taller than the space: with a height of 9, a font
            // height of 11 is still accepted.
            while (px > 5 && QFontMetrics(f).height() > T.height() + 2)
                f.setPixelSize(--px);
        }
        Canvas.setFont(f);
        T.setTop(T.top() - 1);
        // At 5 pixels or less no text is painted, though the item's DrawRect and DrawText are
        // still set below.
        if (px > 5) {
            Canvas.setPen(textColor);
            // DT_NOPREFIX makes an ampersand in a title appear as itself instead of underlining
            // the next letter.
            int format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
            if (RightToLeft())
                format |= DT_RIGHT;
            PaintTagText(Canvas,
                         CompletedItemText(Item, text, DontStrikeCompleted, DontStrikeCompletedNonEvents), T,
                         format, FindText(), false, 0, itemColor);
        }
        // An item covering several months is painted once per row, so these hold the values of the
        // row painted last.
        Item->DrawRect = T;
        Item->DrawText = text;
        rest = T;
    }
    // Comes before the handler below, which therefore gets the canvas without this bar's font, pen
    // and brush.
    Canvas.restore();
    if (OnDrawRestSpace && rest.left() < RightOf(rest)) {
        // Offers just the lowest 15 scaled pixels, and none of it if the strip is narrower than it
        // is high: at a scale of 1, a rest ending at 60 gives a strip from 45 and needs a width of
        // at least 15.
        rest.setTop(BottomOf(rest) - Scale(15));
        if (rest.width() >= rest.height())
            OnDrawRestSpace(this, D, Canvas, rest.left(), rest.top(), rest.width(), rest.height());
    }
}
