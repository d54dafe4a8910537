/*
 * Turns source items into one-line bars in day cells, paints them, and maps mouse positions back
 * to items through the same rectangles. A source change refills the display lists, and painting
 * and hit tests then read those lists, while the derived planner supplies cell geometry, the shown
 * range and the placing of items. The free functions build texts and dates without widget state.
 * Times are day numbers with the time of day as fraction, and end times are exclusive, so a
 * millisecond is taken off before an end is read as a day. FStartDate and the lists must be set up
 * before a refill, since the range tests start from them.
 */
#include "controls/planner/bar_planner.h"

#include "app/widgets/colors.h"
#include "app/widgets/tag_text_draw.h"
#include "controls/planner/planner_formats.h"

#include <QLocale>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// The function-local static is built on first use, so the clock can be set even while other
// globals are still being initialised. The reference serves both reading and replacing.
std::function<TDateTime()> &plannerClock()
{
    static std::function<TDateTime()> c;
    return c;
}

// Subtracted from an exclusive end, this makes an end at midnight fall on the day before, the last
// day the item really covers.
constexpr TDateTime OneMs = 1.0 / qrvl::MSecsPerDay;
// The calendar module adds this image to to-do entries.
constexpr int ToDoIcon = 22;

// Exactly 0.5 counts as light and so gets dark text.
bool dark(TColor C)
{
    return Brightness(C) < 0.5;
}

} // namespace

TDateTime PlannerNow()
{
    // An empty std::function throws when called, so it is tested first; empty means the system
    // clock applies.
    if (plannerClock())
        return plannerClock()();
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

void SetPlannerClock(std::function<TDateTime()> Clock)
{
    // Passing an empty function brings the system clock back.
    plannerClock() = std::move(Clock);
}

QString PlannerDateText(TDateTime Date, const QString &Pattern)
{
    QString qt = Pattern;
    // Qt reads only capital M as month and small y as year, so "d mmm YYYY" becomes "d MMM yyyy".
    // The replacement touches each such letter, so a literal m or Y in a pattern changes too.
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    qt.replace(QLatin1Char('Y'), QLatin1Char('y'));
    return QLocale().toString(qrvl::DateOf(Date), qt);
}

QString BarLabelDatePattern()
{
    // A short format such as "dd/MM/yyyy" gives "d MMM"; "M/d/yy" and "yyyy-MM-dd" both give "MMM
    // d".
    return QLocale().dateFormat(QLocale::ShortFormat).startsWith(QLatin1Char('d')) ? QStringLiteral("d MMM")
                                                                                   : QStringLiteral("MMM d");
}

int WeekStartOffset(TSPWeekStart WeekStart)
{
    switch (WeekStart) {
    case wsSaturday:
        return 5;
    case wsSunday:
        return 6;
    default:
        return 0;
    }
}

TDateTime WeekStartOn(TDateTime Date, TSPWeekStart WeekStart)
{
    const QDate d = qrvl::DateOf(Date);
    // Qt numbers Monday 1 to Sunday 7. Adding 7 keeps the dividend from going negative, as % keeps
    // the sign in C++. Wednesday with a Sunday start: (3 - 1 - 6 + 7) % 7 = 3 days back.
    const int fromStart = (d.dayOfWeek() - 1 - WeekStartOffset(WeekStart) + 7) % 7;
    return qrvl::DateToDateTime(d.addDays(-fromStart));
}

int RowWeekNumber(TDateTime RowStart, TSPWeekStart WeekStart)
{
    // The row's first Tuesday decides, so a row that starts on Sunday or Monday counts as the
    // ISO week that holds most of its days.
    QDate first = qrvl::DateOf(RowStart).addDays((8 - WeekStartOffset(WeekStart)) % 7);
    // For a row that begins on the week's first day the jump above already lands on Tuesday: 1 day
    // from Monday, 2 from Sunday, 3 from Saturday. The loop moves on only for other starts.
    while (first.dayOfWeek() != 2)
        first = first.addDays(1);
    // QDate counts ISO weeks, so a row in the last days of December can be week 1.
    return first.weekNumber();
}

bool ItemSpansDays(const TSPPlanItem *Item, TDateTime Offset)
{
    // 22:00 to midnight stays on one day, because the end less a millisecond has the same floor;
    // 22:00 to 01:00 spans. Equal start and end are ruled out first, since a zero-length item at
    // midnight would otherwise seem to end on the day before it starts.
    return !Item->AllDayEvent() && Item->StartTime() != Item->EndTime() &&
           std::floor(Item->StartTime() + Offset) != std::floor(Item->EndTime() + Offset - OneMs);
}

QString ItemBarTitle(const TSPPlanItem *Item)
{
    // Title "Call" with location "Room 2" gives "Call; (Room 2)". Notes appear only when there is
    // no title, and an item with none of the three gives an empty text.
    if (!Item->Title().isEmpty()) {
        if (Item->Location().isEmpty())
            return Item->Title();
        return Item->Title() + QStringLiteral("; (") + Item->Location() + QLatin1Char(')');
    }
    if (Item->Location().isEmpty())
        return Item->Notes();
    return QLatin1Char('(') + Item->Location() + QStringLiteral("); ") + Item->Notes();
}

TSPBarText ComposeItemText(const TSPPlanItem *Item, TDateTime Offset, int StartCell, int EndCell,
                           TSPShowTimesMode ShowTimesMode, int BarWidth, int CharWidth)
{
    TSPBarText result;
    const bool spans = ItemSpansDays(Item, Offset);
    result.Centred = Item->AllDayEvent() || spans || StartCell != EndCell;
    QString &text = result.Text;
    text = ItemBarTitle(Item);
    // The time prefix is built from back to front: the closing tag and the end time go before the
    // title first, then the opening tag and the start time go before those. The result reads
    // start–end, then the title, with the tags balanced in both branches. stmEnd shows the start
    // time as well.
    if (ShowTimesMode != stmNone && !Item->AllDayEvent() && !spans && BarWidth > 9 * CharWidth) {
        if (ShowTimesMode == stmEnd || ShowTimesMode == stmStartEnd)
            text = QStringLiteral("–") + PlannerTimeText(Item->EndTime()) + QStringLiteral("</font> ") + text;
        else
            text = QStringLiteral("</font> ") + text;
        text = (dark(Item->Color()) ? QStringLiteral("<font color=\"#CCCCCC\">")
                                    : QStringLiteral("<font color=\"#333333\">")) +
               PlannerTimeText(Item->StartTime()) + text;
    }
    return result;
}

QString CompletedItemText(const TSPPlanItem *Item, const QString &Text, bool DontStrikeCompleted,
                          bool DontStrikeCompletedNonEvents)
{
    if (Item->Completion() != 100)
        return Text;
    // The icon picks which of the two settings applies; the other one is ignored for this item.
    const bool nonEvent = Item->Icons().HasIcon(ToDoIcon);
    const bool noStrike = nonEvent ? DontStrikeCompletedNonEvents : DontStrikeCompleted;
    const QString grey = QStringLiteral("<font color=\"#808080\">") + Text + QStringLiteral("</font>");
    return noStrike ? grey : QStringLiteral("<s>") + grey + QStringLiteral("</s>");
}

// ---- the planner

TSPBarPlanner::TSPBarPlanner(QWidget *AOwner) : TSPBasePlanner(AOwner)
{
}

TSPBarPlanner::~TSPBarPlanner() = default;

TSPItemHit TSPBarPlanner::GetItemHit(TSPPlanItem *Item, const QPoint &P)
{
    if (!Item)
        return ihNone;
    int col = -1, row = -2;
    QRect cell;
    GetCellAtPos(P.x(), P.y(), col, row, cell);
    if (ListOfCell(col, row) < 0)
        return ihNone;
    QRect R;
    bool before = false, after = false;
    GetItemRect(Item, col, row, R, before, after);
    // A bar that fails BarHittable was not drawn at this place, so its rectangle must not answer
    // the mouse even when it contains the point.
    if (!BarHittable(col, row, cell, R) || !R.contains(P))
        return ihNone;
    return BarEdgeHit(Item, R, P, before, after);
}

bool TSPBarPlanner::BarHittable(int, int, const QRect &Cell, const QRect &R) const
{
    // A bar flush with the cell's bottom passes here, while BarShown requires it to end strictly
    // above.
    return R.top() >= Cell.top() && BottomOf(R) <= BottomOf(Cell);
}

TSPItemHit TSPBarPlanner::BarEdgeHit(const TSPPlanItem *, const QRect &R, const QPoint &P, bool ExtendsBefore,
                                     bool ExtendsAfter) const
{
    // Under right-to-left the left end of the bar is the item's later end, so it can be resized
    // when the item does not go on after it.
    const bool leftOpen = RightToLeft() ? !ExtendsAfter : !ExtendsBefore;
    const bool rightOpen = RightToLeft() ? !ExtendsBefore : !ExtendsAfter;
    // With R.left() at 100 the pixels 100 to 102 count as the edge. The left end is tested first,
    // so it wins on a bar too narrow for both.
    if (leftOpen && P.x() < R.left() + 3)
        return ihLeft;
    if (rightOpen && P.x() >= RightOf(R) - 3)
        return ihRight;
    return ihContent;
}

TSPPlannerResource *TSPBarPlanner::GetResourceAt(int, int)
{
    return nullptr;
}

QRect TSPBarPlanner::GetEditorRect(TSPPlanItem *Item, int ACol, int ARow)
{
    if (!Item)
        return QRect();
    QRect R;
    bool before = false, after = false;
    GetItemRect(Item, ACol, ARow, R, before, after);
    // The editor covers only the visible part of the bar. A bar wholly outside the content returns
    // here, before the shrinking below would give it a negative size.
    R = R.intersected(ContentRect);
    if (R.isEmpty())
        return R;
    return R.adjusted(1, 1, -1, -1);
}

TSPDisplayItem *TSPBarPlanner::FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow)
{
    // An item can have entries in several lists, so the cell decides which entry is returned.
    const int list = ListOfCell(ACol, ARow);
    if (list < 0)
        return nullptr;
    const TSPDisplayItems *L = FItemLists.at(list).get();
    for (int i = 0; i < L->Count(); ++i)
        if (L->Items(i)->Item() == Item)
            return L->Items(i);
    return nullptr;
}

TSPPlanItem *TSPBarPlanner::FindItemAtPos(int X, int Y)
{
    int col = -1, row = -2;
    GetCellAtPos(X, Y, col, row);
    const int list = ListOfCell(col, row);
    if (list < 0)
        return nullptr;
    const TSPDisplayItems *L = FItemLists.at(list).get();
    for (int i = 0; i < L->Count(); ++i) {
        QRect R;
        bool before = false, after = false;
        GetDisplayItemRect(L->Items(i), col, row, R, before, after);
        // Where bars overlap the first in list order wins. A bar replaced by a more marker is
        // passed over, so a click on the marker finds no item.
        if (R.contains(X, Y) && BarShown(L->Items(i), col, row, R))
            return L->Items(i)->Item();
    }
    return nullptr;
}

bool TSPBarPlanner::BarShown(const TSPDisplayItem *, int ACol, int ARow, const QRect &R) const
{
    // This is the same strict test PaintListBars uses with its Bottom; if the two differ, bars are
    // drawn but not found, or found where none was drawn.
    return BottomOf(R) < CellBottom(ACol, ARow);
}

void TSPBarPlanner::SourceChanged()
{
    TSPBasePlanner::SourceChanged();
    // The refill reads FStartDate and RangeEnd(), so the shown days must be current by now.
    FillItemLists();
    RequestRange(FStartDate, RangeEnd());
}

void TSPBarPlanner::UpdateView()
{
    // The days are worked out first, so that the base class refreshes with the new range.
    UpdateDays();
    TSPBasePlanner::UpdateView();
}

void TSPBarPlanner::PrepareLists(int Count, int Step)
{
    // Lists are added but never removed. Each is held by its own pointer, so one handed out by
    // ItemLists stays valid when the vector grows.
    while (static_cast<int>(FItemLists.size()) < Count)
        FItemLists.push_back(std::make_unique<TSPDisplayItems>());
    // With a step of 7, list 2 starts 14 days after FStartDate.
    for (int i = 0; i < Count; ++i)
        FItemLists[i]->SetCellStart(FStartDate + TDateTime(i) * Step);
}

void TSPBarPlanner::FillItemLists()
{
    // Surplus lists are cleared too, so they hold nothing from an earlier, larger view. Each
    // BeginUpdate is matched by the EndUpdate at the end, so an early return in between would
    // leave the lists in update mode.
    for (auto &list : FItemLists) {
        list->BeginUpdate();
        list->Clear();
    }
    TSPCustomSource *source = Source();
    const TDateTime rangeEnd = RangeEnd();
    TSPBasePlanner *drag = DragSourcePlanner();
    if (source && drag) {
        // While items are dragged over the planner they show where they would land.
        const TDateTime off = DragOffset();
        // With a shared source the dragged items are also found in the loop below and must not
        // show at their old place. Items of a different source stay where they are.
        const bool sameSource = drag->Source() == source;
        const bool singleDay = drag->SelectedCount() == 1;
        for (int i = 0; i < source->Count(); ++i) {
            TSPPlanItem *item = source->Items(i);
            const bool dragged = drag->IsItemSelected(item);
            if (item->EndTime() > FStartDate && (!sameSource || !dragged)) {
                AddItemToLists(item, 0);
            } else if (dragged && singleDay && item->EndTime() - item->StartTime() == 1) {
                if (rangeEnd > item->StartTime() + off && item->EndTime() + off > FStartDate)
                    AddItemToLists(item, off);
            }
        }
        // With a shared source, the loop above has already placed a single dragged one-day all-day
        // item, keeping its position in source order; adding it from the selection as well would
        // show it twice. The singleDay test comes first so that index 0 exists.
        const bool oneAllDay = singleDay && drag->GetSelectedItems(0)->AllDayEvent() &&
                               drag->GetSelectedItems(0)->Duration() == 1;
        if (!oneAllDay) {
            for (TSPPlanItem *item : drag->SelectedItems())
                if (rangeEnd > item->StartTime() + off && item->EndTime() + off > FStartDate)
                    AddItemToLists(item, off);
        }
    } else if (source) {
        for (int i = 0; i < source->Count(); ++i) {
            TSPPlanItem *item = source->Items(i);
            // Both comparisons are strict because both ends are exclusive: an item that ends at
            // midnight on FStartDate belongs to the day before and stays out.
            if (item->StartTime() < rangeEnd && FStartDate < item->EndTime())
                AddItemToLists(item, 0);
        }
    }
    for (auto &list : FItemLists)
        list->EndUpdate();
    InvalidateCells();
}

void TSPBarPlanner::DoInsertItem(TSPPlanItem *Item)
{
    // A new item typed into a day cell is an all-day item whenever the view shows such items.
    if (Filter() & flAllDay)
        Item->SetAllDayEvent(true);
    // The flag is set before this call, so the base class already handles an all-day item.
    TSPBasePlanner::DoInsertItem(Item);
}

void TSPBarPlanner::WeekStartChanged()
{
    UpdateDays();
    TSPBasePlanner::WeekStartChanged();
}

void TSPBarPlanner::wheelEvent(QWheelEvent *event)
{
    // Accepted even without a handler, so that the wheel does not scroll a parent widget. Each
    // event gives at most one call, however large its delta, and a purely horizontal one gives
    // none.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta < 0 && OnScrollDown)
        OnScrollDown(this);
    else if (delta > 0 && OnScrollUp)
        OnScrollUp(this);
}

// ---- day cells

QColor TSPBarPlanner::DayCaptionColor(bool WorkDay) const
{
    constexpr TColor WorkCaption = 0x333333;
    // TColor keeps red in its lowest byte, so this is a light red, not a blue.
    constexpr TColor FreeCaption = 0x3F3FFF;
    TColor c;
    if (WorkDay)
        c = NewLook() && !IsDarkTheme() ? WorkCaption : clWindowText;
    else if (!NewLook())
        return QColor(Qt::red);
    else
        c = IsDarkTheme() ? DarkStyleColor(scCategoryButtonsGradientEnd) : FreeCaption;
    return ToQColor(ColorToRGB(c));
}

void TSPBarPlanner::PaintTodayBand(QPainter &Canvas, const QRect &Band) const
{
    if (NewLook()) {
        // Equal end colours make the gradient a flat strip.
        DrawGradient(Canvas, Band, AccentColor(), AccentColor(), false);
        return;
    }
    DrawGradient(Canvas, Band, 0xD5FFFF, 0x61CFFC, false); // light yellow to amber
    Canvas.setPen(ToQColor(0x1193EE));                     // orange
    Canvas.drawLine(Band.left(), BottomOf(Band), RightOf(Band), BottomOf(Band));
}

void TSPBarPlanner::OfferDayCaption(QPainter &Canvas, TDateTime Date, QRect &Caption)
{
    if (!OnDrawDayCaption)
        return;
    QRect icon;
    OnDrawDayCaption(this, Date, Canvas, Caption, icon);
    // The icon rectangle starts with width 0, so a handler that draws no icon leaves nothing
    // recorded. The two vectors grow together, and the same index must mean the same icon in both.
    if (icon.width() > 0) {
        WeatherIconRects.push_back(icon);
        WeatherIconDates.push_back(Date);
    }
}

void TSPBarPlanner::PaintCornerLines(QPainter &Canvas, const QRect &Rect, bool Second) const
{
    // Set before the look is tested, so the canvas is left without a brush in the classic look as
    // well.
    Canvas.setBrush(Qt::NoBrush);
    if (!NewLook())
        return;
    Canvas.setPen(ToQColor(ColorToRGB(PlainSystemStyle() ? TColor(0xC8C8C8) : DarkStyleColor(scGrid))));
    const int L = Rect.left(), T = Rect.top(), R = RightOf(Rect), B = BottomOf(Rect);
    if (Second) {
        Canvas.drawLine(R, T, L, T);
        Canvas.drawLine(L, T, L, B - 1);
    } else {
        Canvas.drawLine(L, T, R - 1, T);
        Canvas.drawLine(R - 1, T, R - 1, B);
    }
}

void TSPBarPlanner::DrawDayCaption(QPainter &Canvas, const QRect &R, TDateTime Date, const QString &Caption)
{
    Canvas.drawText(R, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, Caption);
    if (!OnGetAlternativeCalendarDate())
        return;
    // The handler starts from the normal caption. Left unchanged, that text is drawn a second time
    // at the left; a blank result draws nothing there.
    QString alt = Caption;
    OnGetAlternativeCalendarDate()(this, Date, alt);
    if (!alt.trimmed().isEmpty())
        Canvas.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, alt);
}

// ---- bars

TSPBarPlanner::TSPBarLabels TSPBarPlanner::ItemBarLabels(const TSPDisplayItem *D, bool ExtendsBefore,
                                                         bool ExtendsAfter, int Row, const TSPBarStyle &Style,
                                                         bool WideBar) const
{
    TSPBarLabels labels;
    const TSPPlanItem *Item = D->Item();
    const TDateTime Off = D->Offset();
    // Month bars of all-day items get no arrows or labels. PaintItemBar repeats this condition
    // before it makes room for the pieces, so the two must change together.
    if (!ItemSpansDays(Item, Off) && !(!Style.Month && Item->AllDayEvent()))
        return labels;
    const bool times = ShowTimesMode() != stmNone;
    const bool timeLabels = times && !Item->AllDayEvent();
    if (timeLabels && !ExtendsBefore)
        labels.StartLabel = PlannerTimeText(Item->StartTime() + Off);
    if (ExtendsBefore) {
        labels.ArrowBefore = Style.Month ? QStringLiteral("←") : QStringLiteral("↑");
        labels.StartLabel.clear();
        // The start date replaces the time only where the start day itself is out of sight: in a
        // month the first row, or a row whose start cell is not a visible date, and only on a wide
        // bar; in a week the first day.
        const bool showDate =
            Style.Month ? (Row == 0 || (D->StartCell() >= 0 &&
                                        !IsDateVisible(D->Owner()->CellStart() + D->StartCell()))) &&
                              WideBar
                        : Row == 0;
        if (times && showDate)
            labels.StartLabel = PlannerDateText(Item->StartTime() + Off, BarLabelDatePattern());
    }
    if (timeLabels && !ExtendsAfter)
        labels.EndLabel = PlannerTimeText(Item->EndTime() + Off);
    if (ExtendsAfter) {
        labels.ArrowAfter = Style.Month ? QStringLiteral("→") : QStringLiteral("↓");
        labels.EndLabel.clear();
        const bool showDate =
            Style.Month ? (Row == Style.WeekCount - 1 ||
                           (D->EndCell() < 7 && !IsDateVisible(D->Owner()->CellStart() + D->EndCell()))) &&
                              WideBar
                        : Row == 6;
        // An item that ends at midnight on the 5th is labelled with the 4th, its last covered day.
        if (times && showDate)
            labels.EndLabel = PlannerDateText(Item->EndTime() + Off - OneMs, BarLabelDatePattern());
    }
    return labels;
}

void TSPBarPlanner::PaintItemBar(QPainter &Canvas, TSPDisplayItem *D, QRect R, bool ExtendsBefore,
                                 bool ExtendsAfter, int Row, const TSPBarStyle &Style)
{
    TSPPlanItem *Item = D->Item();
    const TDateTime Off = D->Offset();
    const bool Selected = IsItemSelected(Item);
    const bool Hot = Item == ItemUnderMouse();
    // Cleared before anything is drawn, so a bar painted by the owner does not keep the rectangle
    // of an earlier painting.
    D->TagsIconRect = QRect();
    Canvas.save();
    const bool ownerDrawn =
        DoDrawItem(Item, Canvas, R, ExtendsBefore, ExtendsAfter, Selected, Hot, ContentRect);
    bool squares = false;
    QRect textRect = R;
    if (!ownerDrawn) {
        Canvas.setFont(font());
        const TColor itemColor = Item->Color() == clNone ? TColor(0xFFFFFF) : Item->Color();
        const QRect box = R.adjusted(0, 0, -1, -1); // outline on the last pixels inside R
        Canvas.setPen(ToQColor(0x808080));
        Canvas.fillRect(R, ToQColor(ColorToRGB(itemColor)));
        QColor textColor = dark(itemColor) ? QColor(Qt::white) : QColor(Qt::black);
        Canvas.setBrush(Qt::NoBrush);
        if (Selected)
            Canvas.setPen(ToQColor(ColorToRGB(clHighlight)));
        Canvas.drawRect(box);
        // The inset follows the outline, one pixel or two when selected, so that the glow does not
        // paint over it.
        int inset = 1;
        if (Selected) {
            Canvas.drawRect(box.adjusted(1, 1, -1, -1));
            inset = 2;
        }
        if (Hot)
            DrawGlow(Canvas, R.adjusted(inset, inset, -inset, -inset));
        QRect T = R.adjusted(2, 1, -2, -1);

        TImageList *images = Source() ? Source()->Images() : nullptr;
        // The inverted images are used when the bar and the window background differ in darkness,
        // such as a dark bar in a light window.
        if (Source() && Source()->InvertImages && dark(clWindow) != dark(itemColor))
            images = Source()->InvertImages;
        DrawIcons(Canvas, T, images, &Item->Icons(), Style.Month && RightToLeft(), OnDrawIcon, this);
        T.adjust(0, 1, 0, -1);

        TSPBarText composed =
            ComposeItemText(Item, Off, D->StartCell(), D->EndCell(), ShowTimesMode(), T.width(), CharWidth());
        QString text = composed.Text;
        Canvas.setPen(textColor);

        // The column count is tested before Items(0) is read; with no columns the bar counts as
        // wide.
        const bool wide = !Style.Month || Columns().Count() == 0 ||
                          T.width() > Columns().Items(0)->Right - Columns().Items(0)->Left;
        const TSPBarLabels labels = ItemBarLabels(D, ExtendsBefore, ExtendsAfter, Row, Style, wide);
        if (ItemSpansDays(Item, Off) || (!Style.Month && Item->AllDayEvent())) {
            const QFontMetrics fm(Canvas.font());
            const QColor labelColor =
                NewLook() ? (dark(itemColor) ? QColor(Qt::white) : ToQColor(0x333333)) : textColor;
            // Each piece is drawn at its end of the bar and takes its room from the text.
            const auto piece = [&](const QString &part, bool atLeft, const QColor &color) {
                if (part.isEmpty())
                    return;
                Canvas.setPen(color);
                Canvas.drawText(
                    T, (atLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine,
                    part);
                // The 5 pixels separate the piece from what follows: a 20 pixel label moves the
                // edge of T by 25. Arrows are placed before labels and so end up outermost.
                const int used = fm.horizontalAdvance(part) + 5;
                if (atLeft)
                    T.setLeft(T.left() + used);
                else
                    T.setRight(T.right() - used);
            };
            T.setLeft(T.left() + 2);
            piece(labels.ArrowBefore, true, textColor);
            piece(labels.StartLabel, true, labelColor);
            T.setRight(T.right() - 4);
            piece(labels.ArrowAfter, false, textColor);
            piece(labels.EndLabel, false, labelColor);
            Canvas.setPen(textColor);
        }

        // The width decides only whether a centred text fits; measured bold and italic so that
        // markup never makes it overflow.
        int W = 0;
        if (composed.Centred) {
            QFont measure = Canvas.font();
            measure.setBold(true);
            measure.setItalic(true);
            Canvas.save();
            Canvas.setFont(measure);
            W = MeasureTagText(Canvas, text, T, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            Canvas.restore();
        }

        Item->DrawRect = T;
        // Stored before the completion markup is added, so DrawText holds the text as it was
        // measured.
        Item->DrawText = text;
        T.setTop(T.top() - 1);
        text = CompletedItemText(Item, text, DontStrikeCompleted, DontStrikeCompletedNonEvents);
        int format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
        // A centred text that does not fit is aligned to its reading start, so that its beginning
        // stays visible instead of being cut at both ends.
        if (composed.Centred && T.width() >= W)
            format |= DT_CENTER;
        else if (RightToLeft())
            format |= DT_RIGHT;
        PaintTagText(Canvas, text, T, format, FindText(), false, 0, itemColor);

        const int n = Item->CategoriesCount();
        for (int i = n - 1, k = 0; i >= 0; --i, ++k) {
            const TColor c = Item->GetCategoryColor(i);
            // The outline leans towards white on a dark bar and black on a light one, so a square
            // in the bar's own colour can still be seen.
            const TColor edge = MixColors(c, MixColors(c, dark(itemColor) ? TColor(0xFFFFFF) : TColor(0)));
            // Squares are laid from the right, last category first, so they read in order from
            // left to right. With RightOf(T) at 200 the last spans 185 to 198 and the one before
            // it 170 to 183.
            const QRect sq =
                RectLTRB(RightOf(T) - 15 - 15 * k, T.top() + 3, RightOf(T) - 2 - 15 * k, BottomOf(T) - 1);
            Canvas.setBrush(ToQColor(ColorToRGB(c)));
            Canvas.setPen(ToQColor(ColorToRGB(edge)));
            Canvas.drawRect(sq.adjusted(0, 0, -1, -1));
            squares = true;
        }
        if (squares)
            T.setRight(RightOf(T) - 15 * n - 1 - 3);
        textRect = T;
    }
    // Restored before the rest space is offered, so the owner does not inherit the bar's font, pen
    // or brush.
    Canvas.restore();

    if (OnDrawRestSpace && textRect.width() > 0) {
        QRect S = textRect;
        S.setRight(S.right() - 3);
        S.setTop(BottomOf(S) - 15);
        // The free space starts a little right of the last pixel the text changed.
        const QImage &img = BackBuffer();
        // Three rows are sampled instead of the whole strip, and the one whose content reaches
        // furthest right decides. This relies on the bar having been painted into the back buffer.
        const int ys[] = {S.top(), S.top() + S.height() / 2, S.bottom()};
        int left = S.left();
        for (int y : ys) {
            if (y < 0 || y >= img.height())
                continue;
            // The scan starts no further right than width - 2, because the pixel at x + 1 is read
            // too. A change found at x = 120 makes the free space start at 127 or later.
            for (int x = std::min(S.right(), img.width() - 2); x >= S.left() && x >= 0; --x) {
                if (img.pixel(x, y) != img.pixel(x + 1, y)) {
                    left = std::max(left, x + 7);
                    break;
                }
            }
        }
        S.setLeft(left);
        if (S.width() > 0)
            OnDrawRestSpace(this, D, Canvas, S.left(), S.top(), S.width(), S.height());
    }
}

void TSPBarPlanner::PaintListBars(
    QPainter &Canvas, int List, int Bottom, const TSPBarStyle &Style,
    const std::function<void(TSPDisplayItem *, QRect &, bool &, bool &)> &BarRect,
    const std::function<QRect(const QRect &Bar, TDateTime &Date)> &MoreCell)
{
    const TSPDisplayItems *L = FItemLists.at(List).get();
    for (int i = 0; i < L->Count(); ++i) {
        TSPDisplayItem *D = L->Items(i);
        QRect R;
        bool before = false, after = false;
        BarRect(D, R, before, after);
        // An empty rectangle from BarRect means there is nothing to draw for this entry, neither a
        // bar nor a marker.
        if (R.width() <= 0)
            continue;
        if (BottomOf(R) < Bottom) {
            PaintItemBar(Canvas, D, R, before, after, List, Style);
        } else {
            TDateTime date = 0;
            const QRect more = MoreCell(R, date);
            // One marker per cell: a busy day has many bars that do not fit, all under one marker.
            const int before = MoreRects().Count();
            // Each hidden item is handed over, even when its cell already has a marker. The count
            // then stays the same, and the marker is not drawn again.
            AddMoreRect(more, date, D);
            if (MoreRects().Count() != before)
                DrawMoreMarker(Canvas, more, RightToLeft());
        }
    }
}
