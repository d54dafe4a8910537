/*
 * Paints the day view in four zones, namely the header captions, the all-day band, the time bar
 * and the timed columns, and holds the free functions that choose caption pictures, hour texts and
 * the look of completed items. The header, corner, band and bar painters build on the base class
 * version, while the content is drawn column by column into FContentBitmap and then copied to the
 * target. PaintBar measures FRowHeight, which PaintContentItem reads for its visibility test, so
 * the bar has to be painted before the content. Painting also leaves results behind: DrawText,
 * DrawRect and CornerButtonRect on the items, the icon rectangles of the header, LastCaptionFormat
 * and LastLargeHourNumbers.
 */
#include "controls/planner/day_planner.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/widgets/tag_text_draw.h"
#include "controls/planner/planner_formats.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor Gray = 0x808080;
constexpr TColor PlainTodayFrame = 0x1193EE;
constexpr int CompletedIcon = 22;
// One millisecond as a fraction of a day. It is taken off an end time so that an item ending
// exactly at midnight counts for the day before.
constexpr TDateTime OneMs = 1.0 / 86400000.0;

// Monday 0 .. Sunday 6, the bit of the day in a weekday mask.
int DayOfWeekIndex(TDateTime d)
{
    const long long n = (long long)std::floor(d);
    // Day 0 of TDateTime is a Saturday, hence the shift by 5: day 0 gives 5, and day 2, a Monday,
    // gives 7 % 7 = 0. The second modulo is for negative days, where % yields a negative
    // remainder: day -6 gives -1, then 6, a Sunday.
    return int(((n + 5) % 7 + 7) % 7);
}

QColor qc(TColor c)
{
    return ToQColor(ColorToRGB(c));
}

// The one source of the line colour for header, band, bar and content, so that lines meeting at
// the zone borders match.
TColor GridColor()
{
    return PlainSystemStyle() ? TColor(0xC8C8C8) : DarkStyleColor(scGrid);
}

void Line(QPainter &canvas, int x1, int y1, int x2, int y2)
{
    canvas.drawLine(x1, y1, x2, y2);
}

// An outline of the Delphi kind: the right and bottom edges are exclusive.
void Frame(QPainter &canvas, const QRect &r)
{
    // With a one pixel pen drawRect covers one pixel more than the given width and height, so both
    // are reduced by one: a width of 10 at left 0 marks pixels 0 to 9. Empty rectangles draw
    // nothing.
    if (r.width() > 0 && r.height() > 0)
        canvas.drawRect(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

// An item without its own colour is painted white. The fill and the black or white choice of the
// text colour both start from this value.
TColor ItemColor(const TSPPlanItem *item)
{
    return item->Color() == clNone ? clWhite : item->Color();
}

TImageList *ItemImages(const TSPPlanItem *item)
{
    TSPCustomSource *source = item->Source();
    if (!source)
        return nullptr;
    // The inverted images are taken when the window and the item lie on opposite sides of the
    // brightness middle, for instance a dark item in a light window. Without a source the result
    // is null, and without inverted images the normal ones serve for both cases.
    const bool windowBright = Brightness(clWindow) > 0.5, itemBright = Brightness(item->Color()) > 0.5;
    if (source->InvertImages && windowBright != itemBright)
        return source->InvertImages;
    return source->Images();
}

void CategorySquare(QPainter &canvas, const QRect &r, TColor category, TColor itemColor)
{
    // The border goes from the category colour towards white on a dark item and towards black on a
    // light one. The category colour is mixed in twice, which keeps the border close to the fill
    // while still setting it off.
    const TColor toward = Brightness(itemColor) < 0.5 ? clWhite : clBlack;
    canvas.setBrush(qc(category));
    canvas.setPen(qc(MixColors(category, MixColors(category, toward))));
    Frame(canvas, r);
}

// The free space right of an item's text: scanning three pixel rows leftwards from the right
// edge, the space begins 7 pixels after the first pixel that differs from the background.
void NarrowToFreeSpace(const QImage &image, QRect &F)
{
    const int right = RightOf(F) - 1;
    if (image.isNull() || right < F.left())
        return;
    const int rows[] = {F.top(), F.top() + F.height() / 2, BottomOf(F)};
    const QRect bounds = image.rect();
    for (int y : rows) {
        if (!bounds.contains(right, y))
            continue;
        // The rightmost pixel of each row serves as that row's background, so the scan needs no
        // knowledge of the item colour.
        const QRgb first = image.pixel(right, y);
        for (int x = right - 1; x >= F.left() && x >= 0; --x)
            if (image.pixel(x, y) != first) {
                // F shrinks from row to row and each scan stops at the current left edge, so the
                // row whose text reaches furthest right decides. With a left edge of 100 and a
                // differing pixel at 150 the space begins at 157, and the next row is examined
                // only down to 157. The limit at RightOf(F) leaves an empty rectangle instead of
                // an inverted one when text reaches the right edge.
                const int newLeft = std::max(F.left(), x + 7);
                F.setLeft(std::min(newLeft, RightOf(F)));
                break;
            }
    }
}

} // namespace

QString DayPlannerPicture(const QString &Picture)
{
    // Month letters in the caption designs are "m"; the program's pictures spell months "M".
    static const struct
    {
        const char *design, *picture;
    } pictures[] = {
        {"dd dddd", "dd dddd"},
        {"dddd dd mmmm", "dddd dd MMMM"},
        {"ddd dd mmmm", "ddd dd MMMM"},
        {"ddd d", "ddd d"},
        {"d", "d"},
        {"MMM d", "MMM d"},
        {"d MMM", "d MMM"},
        {"AMPM", "AMPM"},
    };
    // The comparison takes the whole picture and is case-sensitive. Pictures not in the table come
    // back unchanged, so a new design with lower-case month letters needs its own entry, or its
    // "mm" will be read as minutes.
    for (const auto &p : pictures)
        if (Picture == QLatin1String(p.design))
            return QString::fromLatin1(p.picture);
    return Picture;
}

// The limits are average characters per column. A header of 900 pixels with 3 columns and 8 pixel
// characters gives 300 / 8 = 37 and the longest form; with 7 columns it gives 128 / 8 = 16 and
// "ddd d". The single column of the new look has a fixed picture whatever its width.
QString DayCaptionFormat(int CharsPerColumn, bool NewLook, int ColumnCount)
{
    if (NewLook && ColumnCount == 1)
        return QStringLiteral("dd dddd");
    if (CharsPerColumn >= 37)
        return QStringLiteral("dddd dd mmmm");
    if (CharsPerColumn >= 25)
        return QStringLiteral("ddd dd mmmm");
    if (CharsPerColumn >= 8)
        return QStringLiteral("ddd d");
    return QStringLiteral("d");
}

QString FormatHourCaption(int Hour, const QString &TimeFormat)
{
    // The 12-hour conversion comes before the zero is added, because the padding depends on the
    // converted number: 13 becomes 1 and, with "hh", "01". Hour 0 becomes 12, and 12 itself stays.
    if (TimeFormat.contains(QLatin1String("AM")) || TimeFormat.contains(QLatin1String("tt"))) {
        if (Hour == 0)
            Hour = 12;
        else if (Hour > 12)
            Hour -= 12;
    }
    QString text = QString::number(Hour);
    if (Hour < 10 && TimeFormat.toLower().contains(QLatin1String("hh")))
        text.prepend(QLatin1Char('0'));
    return text;
}

QString CompletedItemText(const QString &Text, const TSPPlanItem *Item, bool DontStrikeCompleted,
                          bool DontStrikeCompletedNonEvents)
{
    if (Item->Completion() != 100)
        return Text;
    // Each switch governs its own group. An item with the icon is struck through unless
    // DontStrikeCompletedNonEvents is set, and an item without it unless DontStrikeCompleted is
    // set. The grey font applies in both groups, and anything below 100 percent is returned
    // untouched.
    const bool icon = Item->Icons().HasIcon(CompletedIcon);
    const QString grey = QStringLiteral("<font color=\"#808080\">") + Text + QStringLiteral("</font>");
    if (icon || !DontStrikeCompleted) {
        if (icon && DontStrikeCompletedNonEvents)
            return grey;
        return QStringLiteral("<s>") + grey + QStringLiteral("</s>");
    }
    return grey;
}

QString TSPDayPlanner::FormatHourCaption(int Hour) const
{
    return ::FormatHourCaption(Hour, ProgramShortTimeFormat());
}

// Returns the column of today, or -1 when today is outside the shown days or has no column. The
// painters use the result as an index into Columns(), so they must test it for a negative value
// first.
int TSPDayPlanner::TodayColumn() const
{
    const int offset = int(Today() - std::trunc(FDate));
    // The bound is counted in real days, not in columns, since VisibleToReal may map a column to a
    // later day than its index suggests. RealToVisible then turns the day offset back into a
    // column, which is checked against the columns that exist.
    if (offset < 0 || offset >= VisibleToReal(FDayCount))
        return -1;
    const int col = RealToVisible(offset);
    return col < const_cast<TSPDayPlanner *>(this)->Columns().Count() ? col : -1;
}

bool TSPDayPlanner::CurrentTimeY(int Top, int &Y) const
{
    if (TodayColumn() < 0 || RowCount() <= 0)
        return false;
    const TDateTime now = FClock();
    // Minutes since the top of the grid, whose first row starts at FirstHour. At 10:20 with first
    // hour 8 and 30 minute rows this is 140, so k is 4 and the marker lies 20/30 of the way down
    // row 4: 16 pixels of a 24 pixel row, less one.
    const double minutes = (now - std::trunc(now)) * 1440 - FirstHour() * 60;
    const int mpr = MinutesPerRow();
    const int k = int(std::floor(minutes / mpr));
    if (k < 0 || k >= RowCount())
        return false;
    const double within = (minutes - k * mpr) / mpr;
    Y = Top + RowY(k) + int(std::lround(within * GetRowHeights(k))) - 1;
    // RowY counts from the first visible row, so a time in a row scrolled off the top gives a Y
    // above Top and is rejected here. Y is already written by then, so callers may use it only
    // when the result is true.
    return Top <= Y && Y < Top + RowY(RowCount());
}

// ---- header

void TSPDayPlanner::PaintHeader(QPainter &Canvas, const QRect &Rect)
{
    // Both lists are filled anew from the caption handler in the loop below. They run in parallel:
    // the date at an index belongs to the icon rectangle at the same index.
    WeatherIconRects.clear();
    WeatherIconDates.clear();
    TSPBasePlanner::PaintHeader(Canvas, Rect);
    const TColor G = GridColor();
    if (NewLook()) {
        Canvas.setPen(qc(G));
        Canvas.setBrush(qc(Color));
        Frame(Canvas, RectLTRB(Rect.left() - 1, Rect.top(), RightOf(Rect) + 1, BottomOf(Rect)));
    }
    // Leaves before the divisions by the column count and the character width. LastCaptionFormat
    // then keeps its value from the previous paint.
    const int n = Columns().Count();
    if (n == 0 || CharWidth() <= 0)
        return;
    LastCaptionFormat = DayCaptionFormat((Rect.width() / n) / CharWidth(), NewLook(), n);
    const QString picture = DayPlannerPicture(LastCaptionFormat);
    Canvas.setBrush(Qt::NoBrush);
    const int today = TodayColumn();
    const bool dark = IsDarkTheme();
    for (int i = 0; i < n; ++i) {
        const TSPPlannerColumn *column = Columns().Items(i);
        // The date goes through VisibleToReal because the column number need not equal the number
        // of days after FDate.
        const TDateTime d = FDate + VisibleToReal(i);
        QRect R = RectLTRB(column->Left - 1, Rect.top(), column->Right, BottomOf(Rect));
        const bool last = i == n - 1;
        QFont f = font();
        if (NewLook())
            f.setPixelSize(13);
        TColor text;
        if (i == today) {
            if (NewLook()) {
                DrawGradient(Canvas,
                             RectLTRB(R.left() + 1, R.top(), RightOf(R) - (last ? 0 : 1), R.top() + 4),
                             AccentColor(), AccentColor(), false);
                // With several columns today gets an accent frame around the whole column. Its
                // lower edge is set 2 pixels past the header, and PaintSubHeader and PaintContent
                // carry the sides further down. A single column has nothing to be told apart from
                // and gets just the strip on top.
                if (n > 1) {
                    Canvas.setPen(qc(AccentColor()));
                    Canvas.setBrush(Qt::NoBrush);
                    Frame(Canvas,
                          RectLTRB(R.left() + 1, R.top(), RightOf(R) - (last ? 0 : 1), BottomOf(R) + 2));
                }
            } else {
                DrawGradient(Canvas, R.adjusted(1, 1, -1, -1), 0xD5FFFF, 0x61CFFC, false);
            }
            text = AccentColor();
            f = EmphasisedFont(f);
        } else if (WorkDays & (1 << ((DayOfWeekIndex(d))))) {
            text = NewLook() ? (dark ? clWindowText : TColor(0x333333))
                             : FromQColor(palette().color(QPalette::Text));
        } else {
            text =
                NewLook() ? (dark ? DarkStyleColor(scCategoryButtonsGradientEnd) : TColor(0xFF3F3F)) : clRed;
        }
        Canvas.setFont(f);
        if (OnDrawDayCaption) {
            QRect icon;
            OnDrawDayCaption(this, d, Canvas, R, icon);
            if (icon.width() > 0) {
                WeatherIconRects.push_back(icon);
                WeatherIconDates.push_back(d);
            }
        }
        QString suffix;
        if (OnGetAlternativeCalendarDate()) {
            QString alternative;
            OnGetAlternativeCalendarDate()(this, d, alternative);
            if (!alternative.trimmed().isEmpty())
                suffix = QStringLiteral("   ") + alternative;
        }
        QString caption = FormatDateTimePicture(picture, d) + suffix;
        if (NewLook())
            caption = UpCaseEveryFirst(caption);
        Canvas.setPen(qc(text));
        Canvas.drawText(R, Qt::AlignCenter | Qt::TextSingleLine, caption);
        if (NewLook()) {
            Canvas.setPen(qc(G));
            Line(Canvas, R.left(), R.top(), R.left(), BottomOf(R));
        } else if (i == today) {
            Canvas.setPen(qc(PlainTodayFrame));
            Canvas.setBrush(Qt::NoBrush);
            Frame(Canvas, R);
        }
    }
    // The loop leaves the font of the last caption on the canvas, possibly the emphasised one, so
    // the planner's own font is put back.
    Canvas.setFont(font());
}

void TSPDayPlanner::PaintHeaderCorner(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintHeaderCorner(Canvas, Rect);
    if (NewLook()) {
        Canvas.setPen(qc(GridColor()));
        Line(Canvas, RightOf(Rect) - 1, Rect.top(), RightOf(Rect) - 1, BottomOf(Rect));
    }
}

// ---- the all-day band

void TSPDayPlanner::PaintSubHeader(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintSubHeader(Canvas, Rect);
    const int n = Columns().Count();
    if (NewLook())
        for (int i = 0; i < n; ++i) {
            const TSPPlannerColumn *column = Columns().Items(i);
            Canvas.setPen(qc(GridColor()));
            Line(Canvas, column->Left - 1, Rect.top() - 1, column->Right, Rect.top() - 1);
            Line(Canvas, column->Left - 1, Rect.top(), column->Left - 1, BottomOf(Rect));
        }
    const int today = TodayColumn();
    if (today >= 0) {
        const TSPPlannerColumn *column = Columns().Items(today);
        QRect R = RectLTRB(column->Left - 1, Rect.top() - 1, column->Right, BottomOf(Rect));
        Canvas.setBrush(Qt::NoBrush);
        if (NewLook()) {
            Canvas.setPen(qc(AccentColor()));
            // The sides line up with the frame started in the header: one pixel in from the column
            // border, and on the right also one pixel short of it except in the last column. The
            // extra 2 pixels at the bottom reach towards the content, where PaintContent continues
            // the edges.
            R = RectLTRB(R.left() + 1, R.top(), RightOf(R) - (today == n - 1 ? 0 : 1), BottomOf(R) + 2);
            if (n > 1) {
                Line(Canvas, R.left(), R.top(), R.left(), BottomOf(R));
                Line(Canvas, RightOf(R) - 1, R.top(), RightOf(R) - 1, BottomOf(R));
            }
        } else {
            Canvas.setPen(qc(PlainTodayFrame));
            Frame(Canvas, R);
        }
    }
    // The items come last so that they cover the grid lines and the today marks.
    PaintBandItems(Canvas, 0, 0, FDayCount);
}

// Draws the items of one band list that touch the days from FirstCol up to the last of ColCount
// columns. Each item is placed by GetDisplayItemRect in row -1, painted, and given its text and
// text rectangle. A list index beyond the existing lists is ignored.
void TSPDayPlanner::PaintBandItems(QPainter &Canvas, int ListIndex, int FirstCol, int ColCount)
{
    if (ListIndex >= DayItemListCount() || ColCount <= 0)
        return;
    Canvas.setFont(font());
    const int lastDay = VisibleToReal(ColCount - 1) + FirstCol;
    const QRect band = SubHeaderRect;
    const bool rtl = RightToLeft();
    TSPDisplayItems &list = *FDayItemLists[ListIndex];
    for (int i = 0; i < list.Count(); ++i) {
        TSPDisplayItem *di = list.Items(i);
        if (di->EndCell() < FirstCol || di->StartCell() > lastDay)
            continue;
        QRect R;
        bool before, after;
        GetDisplayItemRect(di, FirstCol, -1, R, before, after);
        // An item whose lane does not fit completely into the band is left out instead of being
        // cut off.
        if (R.width() <= 0 || BottomOf(R) > BottomOf(band))
            continue;
        TSPPlanItem *item = di->Item();
        const bool selected = IsItemSelected(item), hot = item == ItemUnderMouse();
        di->TagsIconRect = QRect();
        Canvas.save();
        // A true result means the item has been drawn elsewhere, so the standard drawing is
        // skipped. The painter state saved above must be restored on this exit too, or the save
        // stack would grow with each such item.
        if (DoDrawItem(item, Canvas, R, before, after, selected, hot, band)) {
            Canvas.restore();
            continue;
        }
        const TColor color = ItemColor(item);
        const QColor textColor = Brightness(color) < 0.5 ? Qt::white : Qt::black;
        Canvas.fillRect(R, qc(color));
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(qc(selected ? clHighlight : Gray));
        Frame(Canvas, R);
        if (selected)
            Frame(Canvas, R.adjusted(1, 1, -1, -1));
        if (hot)
            DrawGlow(Canvas, R.adjusted(2, 2, -2, -2));
        QRect T = R.adjusted(2, 1, -2, -1);
        DrawIcons(Canvas, T, ItemImages(item), &item->Icons(), rtl, OnDrawIcon, this);
        bool centred = false;
        const TDateTime S = item->StartTime() + di->Offset(), E = item->EndTime() + di->Offset();
        // Times are written for items that touch two days and last at least a day. Monday 09:00 to
        // Tuesday 12:00 qualifies; Monday 00:00 to Tuesday 00:00 does not, because the end less
        // one millisecond is still Monday. The half millisecond of tolerance keeps rounding in the
        // day fractions from failing an item of exactly 24 hours.
        const bool multiDay = !item->AllDayEvent() && item->StartTime() != item->EndTime() &&
                              std::trunc(S) != std::trunc(E - OneMs) && E - S >= 1 - OneMs / 2;
        Canvas.setPen(textColor);
        if (multiDay) {
            const QString datePicture = DayPlannerPicture(
                ProgramShortDateFormat().startsWith(QLatin1Char('d')) ? QStringLiteral("d MMM")
                                                                      : QStringLiteral("MMM d"));
            // Dates beside the arrows help when a single day is shown or when the item is wider
            // than one column. An item within one of several columns has less room and shows the
            // arrow alone.
            const bool showDates =
                FDayCount == 1 ||
                (Columns().Count() > 0 && Columns().Items(0)->Right - Columns().Items(0)->Left < T.width());
            const QFontMetrics fm(Canvas.font());
            T.setLeft(T.left() + 2);
            QString s = ShowTimesMode() == stmNone ? QString() : PlannerTimeText(S);
            // The item began before the shown days, so an arrow and perhaps the start date replace
            // the start time. T is narrowed after each piece drawn, here and at the right end, so
            // that the title ends up between them without overlap.
            if (before) {
                const QString arrow = QStringLiteral("\u2190");
                Canvas.drawText(T, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, arrow);
                T.setLeft(T.left() + fm.horizontalAdvance(arrow) + 5);
                s = ShowTimesMode() != stmNone && showDates ? FormatDateTimePicture(datePicture, S)
                                                            : QString();
            }
            if (!s.isEmpty()) {
                Canvas.drawText(T, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
                T.setLeft(T.left() + fm.horizontalAdvance(s) + 5);
            }
            T.setRight(T.right() - 4);
            QString e = ShowTimesMode() == stmNone ? QString() : PlannerTimeText(E);
            if (after) {
                const QString arrow = QStringLiteral("\u2192");
                Canvas.drawText(T, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, arrow);
                T.setRight(T.right() - fm.horizontalAdvance(arrow) - 5);
                // The end less one millisecond names the last day the item covers: an end at
                // Wednesday 00:00 is shown with Tuesday's date.
                e = ShowTimesMode() != stmNone && showDates ? FormatDateTimePicture(datePicture, E - OneMs)
                                                            : QString();
            }
            if (!e.isEmpty()) {
                Canvas.drawText(T, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, e);
                T.setRight(T.right() - fm.horizontalAdvance(e) - 5);
            }
        }
        centred = true;
        QString text;
        if (!item->Title().isEmpty()) {
            // A closing bold tag inside the title would end the bold text too early, so such tags
            // are removed before the title is wrapped.
            text = QStringLiteral("<b>") + QString(item->Title()).remove(QStringLiteral("</b>")) +
                   QStringLiteral("</b>");
            if (!item->Location().isEmpty())
                text += QStringLiteral("; (") + item->Location() + QLatin1Char(')');
        } else {
            text = item->Notes();
            if (!item->Location().isEmpty())
                text.prepend(QLatin1Char('(') + item->Location() + QStringLiteral("); "));
        }
        item->DrawText = text;
        item->DrawRect = T;
        QFont boldItalic = Canvas.font();
        boldItalic.setBold(true);
        boldItalic.setItalic(true);
        // The text is centred only if it fits. It is measured without tags in bold italic, a
        // cautious width since the title is bold; text that is too long starts at the left so that
        // its beginning stays readable.
        if (QFontMetrics(boldItalic).horizontalAdvance(TagTextToPlainText(text)) >= T.width())
            centred = false;
        T.setTop(T.top() + 1);
        item->DrawText =
            CompletedItemText(item->DrawText, item, DontStrikeCompleted, DontStrikeCompletedNonEvents);
        Canvas.setPen(textColor);
        PaintTagText(Canvas, item->DrawText, T, (centred ? DT_CENTER : 0) | DT_NOPREFIX | DT_EXPANDTABS,
                     FindText(), NewLook());
        int leftmost = -1;
        // The last category is placed at the far right and each earlier one 6 pixels further left.
        // With the right edge of T at 200, three categories take 192 to 197, 186 to 191 and 180 to
        // 185, and leftmost ends as 180, where the rest space has to stop.
        for (int c = item->CategoriesCount() - 1, k = 0; c >= 0; --c, ++k) {
            const QRect sq =
                RectLTRB(RightOf(T) - 8 - 6 * k, T.top() + 4, RightOf(T) - 3 - 6 * k, BottomOf(T) - 3);
            CategorySquare(Canvas, sq, item->GetCategoryColor(c), color);
            leftmost = sq.left();
        }
        if (OnDrawRestSpace && T.width() > 0 && T.height() > 0) {
            QRect F = T;
            if (leftmost >= 0)
                F.setRight(leftmost - 3 - 1);
            F.setRight(F.right() - 3);
            F.setTop(BottomOf(F) - 17);
            F.setBottom(F.bottom() - 2);
            // The scan looks for pixels of the text, so it has to follow PaintTagText. The handler
            // then receives the part to the right of what was written.
            NarrowToFreeSpace(BackBuffer(), F);
            OnDrawRestSpace(this, di, Canvas, F.left(), F.top(), F.width(), F.height());
        }
        Canvas.restore();
    }
}

// ---- the time bar

void TSPDayPlanner::PaintBar(QPainter &Canvas, const QRect &Rect)
{
    TSPBasePlanner::PaintBar(Canvas, Rect);
    // The smallest row height, never below 1, even without rows. It is the divisor for the rows
    // per page below and the unit of the large hour blocks.
    FRowHeight = 1;
    if (RowCount() > 0) {
        FRowHeight = GetRowHeights(0);
        for (int i = 1; i < RowCount(); ++i)
            FRowHeight = std::min(FRowHeight, GetRowHeights(i));
        FRowHeight = std::max(1, FRowHeight);
    }
    const bool plainStyle = PlainSystemStyle();
    const TColor G = GridColor();
    const QColor brush = qc(Color);
    if (NewLook()) {
        // A short gradient at the top edge shows that rows are scrolled out of view above.
        // PaintContent draws its counterpart over the columns under the same condition.
        if (TopRow() > 0) {
            DrawGradient(Canvas, RectLTRB(Rect.left(), Rect.top() + 1, RightOf(Rect) - 1, Rect.top() + 9),
                         plainStyle ? TColor(0xF1F1F1) : DarkerColor(Color, 80), ColorToRGB(Color), false);
            Canvas.setPen(plainStyle ? qc(0xCFCFCF) : qc(DarkStyleColor(scGrid)));
        } else {
            Canvas.setPen(qc(G));
        }
        Line(Canvas, Rect.left(), Rect.top(), RightOf(Rect), Rect.top());
    }
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setFont(font());
    const QColor linePen = plainStyle ? palette().color(QPalette::Mid) : qc(DarkStyleColor(scGrid));
    Canvas.setPen(linePen);
    const bool rtl = RightToLeft();
    const int minuteCol = 8 * CharWidth();

    int nowY = 0;
    const bool nowVisible = CurrentTimeY(Rect.top(), nowY);
    const int nowHour = int(std::floor((FClock() - std::trunc(FClock())) * 24));
    if (nowVisible) {
        if (NewLook()) {
            if (IndicatorImageList && IndicatorImageIndex < IndicatorImageList->Count())
                IndicatorImageList->Draw(Canvas, Rect.left(), nowY - IndicatorImageOffset,
                                         IndicatorImageIndex);
        } else {
            const QRect M = rtl ? RectLTRB(Rect.left(), std::max(nowY - 10, Rect.top()),
                                           RightOf(Rect) - CharWidth() - 1, nowY)
                                : RectLTRB(Rect.left() + CharWidth(), std::max(nowY - 10, Rect.top()),
                                           RightOf(Rect) - 1, nowY);
            // The marker fades in from the colour already present at its upper edge, read back
            // from the buffer, so it blends with whatever background the base class painted.
            if (M.height() > 0)
                DrawGradient(Canvas, M, FromQColor(BackBuffer().pixelColor(M.left() + 1, M.top())), 0x61CFFC,
                             false);
            Canvas.setPen(qc(0x0355BB));
            Line(Canvas, M.left(), nowY, RightOf(M), nowY);
        }
        Canvas.setPen(linePen);
    }

    const QString timeFormat = ProgramShortTimeFormat();
    const bool ampm = timeFormat.contains(QLatin1String("AM")) || timeFormat.contains(QLatin1String("tt"));
    const int rph = RowsPerHour(), mpr = MinutesPerRow();
    QFont rowFont = font();
    if (NewLook()) {
        rowFont.setPixelSize(13);
        // The caption rectangle is inset by 3 pixels at top and bottom, so the font has to fit the
        // row height less 6. Shrinking stops at one pixel, which also ends the loop when there are
        // no rows.
        const int firstHeight = RowCount() > 0 ? GetRowHeights(0) - 6 : 0;
        while (rowFont.pixelSize() > 1 && QFontMetrics(rowFont).height() > firstHeight)
            rowFont.setPixelSize(rowFont.pixelSize() - 1);
    }
    // The character height without the line's leading: the font's size in pixels.
    const int fontPixels = rowFont.pixelSize() > 0
                               ? rowFont.pixelSize()
                               : int(std::lround(rowFont.pointSizeF() * logicalDpiY() / 72.0));
    // On the one-hour scale captions are dropped only when the font has shrunk to 2 pixels or
    // less. Finer scales need the full 13 pixels; below that one large number per hour replaces
    // the row captions. In the new look the font starts at 13, so a single step of shrinking
    // causes the switch.
    const bool perRowCaptions = FTimeScale == ts1Hour ? fontPixels > 2 : fontPixels >= 13;
    LastLargeHourNumbers = FTimeScale != ts1Hour && !perRowCaptions;
    for (int i = TopRow(); i < RowCount(); ++i) {
        // Minutes from the top of the grid, not from midnight. With active time only, first hour 8
        // and 15 minute rows, row 6 gives m = 90, so h is 1 + 8 = 9 and minute is 30.
        const int m = mpr * i;
        const int h = m / 60 + (FShowActiveTimeOnly ? FirstHour() : 0);
        const int minute = m % 60;
        QString caption = FormatHourCaption(h);
        caption += ampm ? QStringLiteral(" ") + FormatDateTimePicture(QStringLiteral("AMPM"), h / 24.0)
                        : QStringLiteral(":00");
        const int top = Rect.top() + RowY(i);
        if (top > BottomOf(Rect))
            break;
        const int height = GetRowHeights(i);
        QRect C = rtl ? RectLTRB(Rect.left(), top, Rect.left() + minuteCol, top + height)
                      : RectLTRB(RightOf(Rect) - minuteCol, top, RightOf(Rect), top + height);
        C.adjust(0, 3, 0, -3);
        QFont f = rowFont;
        if (minute == 0) {
            if (nowVisible && h == nowHour)
                f = EmphasisedFont(f);
            Canvas.setFont(f);
            Canvas.setPen(NewLook() ? qc(CaptionTextColor()) : palette().color(QPalette::Text));
            C.setRight(C.right() - 4);
            if (perRowCaptions)
                Canvas.drawText(C, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, caption);
            Canvas.setPen(linePen);
        }
        const int y = top + height - 1;
        if (NewLook()) {
            Canvas.setPen(qc(G));
            // The last row of an hour, the one starting at minute 45 on a 15 minute scale, carries
            // the long solid line because its lower edge is the hour boundary. Other rows get a
            // short dotted tick. On the one-hour scale each row meets the condition.
            if (minute == 60 - mpr) {
                Line(Canvas, RightOf(Rect) - 2, y, Rect.left() + 9, y);
            } else {
                QPen dotted(qc(G));
                dotted.setDashPattern({1, 2});
                Canvas.setPen(dotted);
                Line(Canvas, RightOf(Rect) - 2, y, RightOf(Rect) - 16, y);
            }
        } else {
            const int l = rtl ? Rect.left() : RightOf(Rect) - minuteCol;
            Line(Canvas, l, y, l + minuteCol - 1, y);
        }
    }

    if (LastLargeHourNumbers) {
        QFont f = font();
        int L, R, topOffset;
        TColor text;
        if (NewLook()) {
            // Here the font has to fit the height of a whole hour, not of one row, so numbers stay
            // legible on scales whose rows are too low for captions.
            f.setPixelSize(13);
            while (f.pixelSize() > 1 && QFontMetrics(f).height() > FRowHeight * rph)
                f.setPixelSize(f.pixelSize() - 1);
            text = plainStyle ? TColor(0x333333) : FromQColor(palette().color(QPalette::Text));
            L = Rect.left();
            R = RightOf(Rect) - 14 - 5;
            topOffset = 3;
        } else {
            f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 2 : 16);
            if (f.pixelSize() > 0)
                f.setPixelSize(f.pixelSize() * 2);
            const int w = QFontMetrics(f).horizontalAdvance(QStringLiteral("00"));
            if (rtl) {
                L = Rect.left() + 5 * CharWidth();
                R = L + w;
            } else {
                R = RightOf(Rect) - 5 * CharWidth();
                L = R - w;
            }
            text = FromQColor(palette().color(QPalette::Text));
            topOffset = 0;
        }
        for (int h = FirstHour(); h <= LastHour(); ++h) {
            const int blockTop = Rect.top() + RowY((h - FirstHour()) * rph) + topOffset - (NewLook() ? 3 : 0);
            const QRect block = RectLTRB(L, blockTop, R, blockTop + FRowHeight * rph);
            // Only the visible part of the hour block is used, and it is kept at least one row
            // high so the number is not squeezed while the hour scrolls out. If the top of the
            // block is above the bar, the number sits at the bottom of the visible part and leaves
            // the view last.
            QRect shown = block.intersected(Rect);
            if (shown.isEmpty())
                continue;
            if (shown.height() < FRowHeight)
                shown.setHeight(FRowHeight);
            Canvas.setFont(nowVisible && h == nowHour ? EmphasisedFont(f) : f);
            Canvas.setPen(qc(text));
            const Qt::Alignment v = block.top() < Rect.top() ? Qt::AlignBottom : Qt::AlignVCenter;
            Canvas.drawText(shown, Qt::AlignRight | v | Qt::TextSingleLine, FormatHourCaption(h));
        }
        Canvas.setFont(font());
    }
    // Counts whole rows: a content height of 500 with rows of 24 gives 20. With TopRow at 10 the
    // second arrow condition then holds for an FMaxStartCell above 30, and the first for an
    // FMinEndCell below 10.
    int perPage = ContentRect.height() / FRowHeight;
    if (FShowActiveTimeOnly)
        perPage = std::min(perPage, RowCount());
    DrawBarArrows(Canvas, Rect, FMinEndCell < TopRow(), TopRow() + perPage < FMaxStartCell, rtl);
    Canvas.setFont(font());
    Canvas.setBrush(brush);
}

// ---- the content

void TSPDayPlanner::PaintContent(QPainter &Canvas, const QRect &Rect)
{
    // The bitmap follows the client size with 32 pixels of slack, so small resizes reuse it.
    const QSize client = viewport()->size();
    // A client 800 wide gets an image of 832. Widths from 800 to 832 keep it, while 799 or 833
    // lead to a new one. Width and height are decided separately.
    QSize size = FContentBitmap.size();
    if (size.width() < client.width() || size.width() > client.width() + 32)
        size.setWidth(client.width() + 32);
    if (size.height() < client.height() || size.height() > client.height() + 32)
        size.setHeight(client.height() + 32);
    if (size != FContentBitmap.size())
        FContentBitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&FContentBitmap);
    canvas.setFont(font());
    canvas.setPen(qc(Gray));
    const bool plainStyle = PlainSystemStyle(), rtl = RightToLeft();
    // Rect is filled completely before anything else, because a newly created QImage has undefined
    // pixels and the painters below read colours back from it.
    if (plainStyle)
        DrawGradient(canvas, Rect, clWhite, MixColors(MixColors(BackgroundColor(), clWhite), clWhite), true);
    else
        canvas.fillRect(Rect, qc(Color));

    const int CT = Rect.top(), PB = BottomOf(Rect);
    const int fh = FirstHour(), mpr = MinutesPerRow(), rph = RowsPerHour();
    auto rowOf = [&](TDateTime t) {
        // Rounding to whole minutes removes the error of the day fraction; otherwise 08:30 could
        // come out as 08:29 and land one row too high. With first hour 8 and 30 minute rows, 08:30
        // gives 30 / 30, row 1.
        const int minutes = int(std::lround(std::fabs(t - std::trunc(t)) * 1440));
        return ((minutes / 60 - fh) * 60 + minutes % 60) / mpr;
    };
    const int WS = CT + RowY(rowOf(FActiveDayStart));
    const int endMinutes = int(std::lround(std::fabs(FActiveDayEnd - std::trunc(FActiveDayEnd)) * 1440));
    // An end inside a row counts that row as working time: 17:10 on a 30 minute scale from
    // midnight lies in row 34, so the edge is the top of row 35, at 17:30. These edges depend on
    // scrolling and may lie outside Rect, hence the limits against CT and PB below.
    const int WE = CT + RowY(rowOf(FActiveDayEnd) + (endMinutes % mpr != 0 ? 1 : 0));
    const int DE = CT + RowY((24 - fh) * 60 / mpr);
    // The lower end of the grid: the end of working time when nothing else is shown, otherwise
    // midnight. Background, grid lines and column borders all stop here.
    const int GE = FShowActiveTimeOnly ? WE : DE;
    const TColor G = GridColor();
    const int n = Columns().Count();
    const int today = TodayColumn();
    const TSPCellRect sel = Selection();
    QColor separatorPen = qc(NewLook() ? G : Gray);

    for (int c = 0; c < n; ++c) {
        const TSPPlannerColumn *column = Columns().Items(c);
        const int Left = column->Left, Right = column->Right;
        const TColor K = column->BackColor() == clNone ? BackgroundColor() : column->BackColor();
        const TDateTime d = FDate + VisibleToReal(c);
        const bool last = c == n - 1;
        auto fill = [&](int top, int bottom, bool working) {
            // Bands that are empty after clipping are skipped, so the calls below can pass limited
            // edges without checking their order.
            if (bottom > top)
                FillDayBackground(canvas, RectLTRB(Left, top, Right, bottom), K, working);
        };
        // A working day is filled in up to three bands, before, after and during working time,
        // each cut to the visible area. Any other day is one band in the non-working shade.
        if (WorkDays & (1 << DayOfWeekIndex(d))) {
            if (WS > CT)
                fill(CT, std::min(WS, PB), false);
            if (WE < PB && !FShowActiveTimeOnly)
                fill(WE, std::min(PB, DE), false);
            fill(std::max(CT, WS), std::min(PB, WE), true);
        } else {
            fill(CT, std::min(GE, PB), false);
        }
        if (NewLook() && TopRow() > 0) {
            // The colour is read from the background just filled, so the shadow fades into the
            // actual shade of the column, working or not. It must therefore follow the fills.
            const TColor p = FromQColor(FContentBitmap.pixelColor(std::max(0, Right - 1), CT + 2));
            DrawGradient(canvas, RectLTRB(Left, CT + 1, Right, CT + 9), DarkerColor(p, plainStyle ? 95 : 80),
                         p, false);
        }
        // The cell selection gives way to selected items. It runs in time order through the
        // columns: from column 1, row 18 to column 3, row 5 it covers column 1 from row 18 down,
        // all of column 2, and column 3 through row 5. sel.Bottom is included, hence the + 1.
        if (SelectedCount() == 0 && sel.Top >= 0 && sel.Left <= c && c <= sel.Right) {
            const int top = c > sel.Left ? CT : std::max(CT, CT + RowY(sel.Top));
            const int bottom =
                c < sel.Right ? CT + RowY(RowCount()) : std::min(PB, CT + RowY(sel.Bottom + 1));
            if (bottom > top)
                canvas.fillRect(RectLTRB(Left, top, Right, bottom), qc(SelectionColor()));
        }
        if (!NewLook()) {
            const QRect strip = rtl ? RectLTRB(Right - 5, CT, Right, std::min(GE, PB))
                                    : RectLTRB(Left, CT, Left + 5, std::min(GE, PB));
            canvas.fillRect(strip, Qt::white);
            canvas.setPen(qc(Gray));
            const int x = rtl ? strip.left() : RightOf(strip) - 1;
            Line(canvas, x, strip.top(), x, BottomOf(strip) - 1);
        }
        int spanL = Left, spanR = Right;
        // Grid lines leave out the strip with its edge line and, except in the last column, the
        // pixel of the column separator. Right to left both gaps change sides.
        if (!NewLook()) {
            (rtl ? spanR : spanL) += rtl ? -6 : 6;
            if (!last)
                (rtl ? spanL : spanR) += rtl ? 1 : -1;
        }
        canvas.setPen(separatorPen);
        for (int r = TopRow(); r < RowCount(); ++r) {
            const int y = CT + RowY(r + 1) - 1;
            if (y > std::min(GE, PB))
                break;
            const bool hour = (r + 1) % rph == 0;
            if (NewLook() && !hour) {
                TColor pen;
                if (plainStyle)
                    pen = MixColors(MixColors(MixColors(K, clWhite), clWhite), 0xC0C0C0);
                else if (IsDarkTheme())
                    pen = K == 0 ? DarkStyleColor(scGrid)
                                 : MixColors(MixColors(K, DarkStyleColor(scGrid)), clBlack);
                else
                    pen = MixColors(K, DarkStyleColor(scGrid));
                // separatorPen outlives the row loop: the column border below is drawn with the
                // last dotted line colour, which matches it to this column's background. Without
                // dotted lines, as on the one-hour scale, it keeps the colour set before the
                // columns.
                separatorPen = qc(pen);
                QPen dotted(separatorPen);
                dotted.setDashPattern({1, 2});
                canvas.setPen(dotted);
                Line(canvas, spanL, y, spanR - 1, y);
            } else {
                FillGridLine(canvas, RectLTRB(spanL, y, spanR, y + 1), K, hour);
            }
        }
        if (!last) {
            canvas.setPen(separatorPen);
            const int x = rtl ? Left : Right - 1;
            Line(canvas, x, CT, x, std::min(GE, PB));
        }
        if (NewLook() && n > 1 && c == today) {
            const int b = std::min(GE - 1, PB);
            canvas.fillRect(RectLTRB(Left, CT, Left + 1, b), qc(AccentColor()));
            const int tr = last ? RightOf(Rect) - 1 : Right - 1;
            canvas.fillRect(RectLTRB(tr, CT, tr + 1, b), qc(AccentColor()));
        }
        // Items are painted after background, selection and lines, so they cover them. A column
        // without a list yet stays empty.
        if (c < ItemListCount()) {
            TSPDisplayItems &list = *FItemLists[c];
            for (int i = 0; i < list.Count(); ++i)
                PaintContentItem(canvas, list.Items(i), c, Rect, WE);
        }
    }
    // The painter on the bitmap is closed before the bitmap is copied, so that its drawing is
    // finished.
    canvas.end();
    Canvas.drawImage(Rect.topLeft(), FContentBitmap, Rect);
    if (NewLook()) {
        Canvas.setPen(qc(G));
        Line(Canvas, Rect.left(), Rect.top(), RightOf(Rect) - 1, Rect.top());
    }
    // The plain today frame and the current time line go onto Canvas after the copy. They
    // therefore lie above the items and are not part of FContentBitmap.
    if (today >= 0) {
        const TSPPlannerColumn *column = Columns().Items(today);
        const int Left = column->Left, Right = column->Right;
        const int b = std::min(GE - 1, PB);
        if (!NewLook()) {
            Canvas.setPen(qc(PlainTodayFrame));
            Line(Canvas, Left - 1, b, Left - 1, CT - 1);
            Line(Canvas, Right - 1, CT, Right - 1, b + 1);
        } else {
            int y;
            if (CurrentTimeY(CT, y)) {
                QPen dotted(qc(AccentColor()));
                dotted.setStyle(Qt::DotLine);
                Canvas.setPen(dotted);
                const int firstLeft = Columns().Items(0)->Left;
                // The current time is dotted from the first column up to today and solid, two
                // pixels thick, across today itself.
                Line(Canvas, firstLeft - 1, y, Left, y);
                Canvas.setPen(qc(AccentColor()));
                const int end = today == n - 1 ? Right : Right - 1;
                for (int k = 0; k < 2; ++k)
                    Line(Canvas, Left, y + k, end, y + k);
            }
        }
    }
}

// Draws one timed item into the content bitmap: busy bar, body, icons, text, corner button,
// category squares and shadow. The height of the text area decides how the text is broken into
// lines. WE is the lower edge of working time and matters when only active time is shown.
void TSPDayPlanner::PaintContentItem(QPainter &canvas, TSPDisplayItem *DI, int ACol, const QRect &Content,
                                     int WE)
{
    QRect IR;
    bool before, after;
    GetDisplayItemRect(DI, ACol, 0, IR, before, after);
    // Items outside the visible area are skipped early, with one row height of margin at the top.
    // They keep the text and rectangles of an earlier paint.
    if ((FShowActiveTimeOnly && IR.top() >= WE) || BottomOf(IR) < Content.top() - FRowHeight ||
        IR.top() > BottomOf(Content) || IR.width() <= 0)
        return;
    TSPPlanItem *item = DI->Item();
    const bool selected = IsItemSelected(item), hot = item == ItemUnderMouse();
    const bool rtl = RightToLeft();
    DI->TagsIconRect = QRect();
    canvas.save();
    if (DoDrawItem(item, canvas, IR, before, after, selected, hot, Content)) {
        canvas.restore();
        return;
    }
    // Six pixels on the starting side, the right one when reading right to left, form the busy
    // bar. T takes the rest and is the area for icons and text.
    const QRect B = rtl ? RectLTRB(RightOf(IR) - 6, IR.top(), RightOf(IR), BottomOf(IR))
                        : RectLTRB(IR.left(), IR.top(), IR.left() + 6, BottomOf(IR));
    QRect T = rtl ? RectLTRB(IR.left(), IR.top(), RightOf(IR) - 6, BottomOf(IR))
                  : RectLTRB(IR.left() + 6, IR.top(), RightOf(IR), BottomOf(IR));
    canvas.setPen(qc(Gray));
    canvas.fillRect(B, Qt::white);
    FillBusyBar(canvas, B, item->BusyStatus(), item->Color());
    canvas.setBrush(Qt::NoBrush);
    Frame(canvas, B);
    const TColor color = ItemColor(item);
    canvas.fillRect(T, qc(color));
    const QColor textColor = Brightness(color) < 0.5 ? Qt::white : Qt::black;
    canvas.setPen(qc(selected ? clHighlight : Gray));
    Frame(canvas, IR);
    if (selected)
        Frame(canvas, IR.adjusted(1, 1, -1, -1));
    if (hot)
        DrawGlow(canvas, IR.adjusted(2, 2, -2, -2));
    T.adjust(2, 1, -2, -1);
    DrawIcons(canvas, T, ItemImages(item), &item->Icons(), rtl, OnDrawIcon, this);
    T.adjust(0, 1, 0, -1);
    canvas.setFont(font());
    const int h = T.height(), th = QFontMetrics(canvas.font()).height();

    QString text;
    if (!item->Title().isEmpty())
        text = QStringLiteral("<b>") + QString(item->Title()).remove(QStringLiteral("</b>")) +
               QStringLiteral("</b>");
    TDateTime S = item->StartTime(), E = item->EndTime();
    // While a drag is running, selected items show the times they would get: 09:00 to 10:00
    // dragged by an hour and a half reads 10:30 to 11:30. Only the local copies change, not the
    // item.
    if (selected && DragSourcePlanner()) {
        S += DragSourcePlanner()->DragOffset();
        E += DragSourcePlanner()->DragOffset();
    }
    QString times;
    const auto mode = ShowTimesMode();
    // A to-do whose start equals its end shows that single time in each mode, even when times are
    // switched off, since a range would repeat the same value.
    if (mode == stmStart || (item->IsToDo && S == E))
        times = PlannerTimeText(S);
    else if (mode == stmEnd)
        times = QStringLiteral("\u2013") + PlannerTimeText(E);
    else if (mode == stmStartEnd)
        times = PlannerTimeText(S) + QStringLiteral("\u2013") + PlannerTimeText(E);
    if (!times.isEmpty()) {
        if (!text.isEmpty())
            text += h < 2 * th ? QStringLiteral("  ") : QStringLiteral("\r\n");
        text += times;
    }
    if (!item->Location().isEmpty()) {
        // Title, time and place each get a line if there is room. With a line height of 15 and an
        // area of 40, the time goes on a second line, as 40 reaches 30, but the place needs 45 and
        // so follows the time after a semicolon.
        const bool oneLine = (times.isEmpty() && h < 2 * th) || (!times.isEmpty() && h < 3 * th);
        if (!text.isEmpty())
            text += oneLine ? QStringLiteral("; ") : QStringLiteral("\r\n");
        text += QLatin1Char('(') + item->Location() + QLatin1Char(')');
    }
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    // Participants need at least two lines of height. Notes are cut at 2000 characters, which
    // bounds the work of laying out text that would mostly fall outside the item.
    if (h >= 2 * th)
        text += item->Participants();
    text += item->Notes().left(2000);
    item->DrawText = CompletedItemText(text, item, DontStrikeCompleted, DontStrikeCompletedNonEvents);
    item->DrawRect = T;

    QRect textRect = T;
    if (T.height() < 2 * th)
        textRect.translate(0, 1);
    canvas.setPen(textColor);
    PaintTagText(canvas, item->DrawText, textRect, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX, FindText(),
                 NewLook());

    QRect F = IR.adjusted(0, 1, 0, -1);
    int X = RightOf(T);
    TImageList *buttons = CornerButtonImages();
    // The button is drawn only where the text area is high enough for it. Otherwise its rectangle
    // is emptied, so that the position from an earlier paint does not remain on the item.
    if (buttons && item->CornerButtonImageIndex() != -1 && T.height() >= buttons->Height()) {
        const QRect button(RightOf(T) - buttons->Width() - 3, BottomOf(T) - buttons->Height() - 3,
                           buttons->Width(), buttons->Height());
        item->CornerButtonRect = button;
        if (OnDrawCornerButton)
            OnDrawCornerButton(this, buttons, item->CornerButtonImageIndex(), canvas, button.left(),
                               button.top(), button.width(), button.height());
        else
            buttons->Draw(canvas, button.left(), button.top(), item->CornerButtonImageIndex());
        // The category squares start from X, now the left edge of the button, and the rest space
        // ends before it.
        X = button.left();
        F.setRight(X - 1);
    } else {
        item->CornerButtonRect = QRect(0, 0, 0, 0);
    }
    for (int c = item->CategoriesCount() - 1, k = 0; c >= 0; --c, ++k) {
        // Squares are 15 pixels wide but only 6 apart, so they overlap, with earlier categories on
        // top: from X = 300 they take 282 to 297, then 276 to 291. On low items the top is moved
        // down to stay inside the text area, and a square left with 2 pixels or less is omitted.
        QRect sq = RectLTRB(X - 18 - 6 * k, BottomOf(T) - 18, X - 3 - 6 * k, BottomOf(T) - 3);
        if (sq.top() < T.top() + 3)
            sq.setTop(T.top() + 3);
        if (sq.height() > 2) {
            CategorySquare(canvas, sq, item->GetCategoryColor(c), color);
            F.setRight(sq.left() - 1);
        }
    }
    if (OnDrawRestSpace && F.width() > 0 && F.height() > 0) {
        F.setRight(F.right() - 3);
        // The rest space is a low strip near the bottom edge, lifted by 4 pixels and kept from
        // rising above the text area on low items.
        F.setTop(BottomOf(F) - 16);
        F.translate(0, -4);
        if (F.top() < T.top() + 4)
            F.setTop(T.top() + 4);
        // The text has just been painted into this bitmap, so the scan can find where it ends.
        NarrowToFreeSpace(FContentBitmap, F);
        OnDrawRestSpace(this, DI, canvas, F.left(), F.top(), F.width(), F.height());
    }
    DrawShadow(canvas, IR);
    canvas.restore();
}
