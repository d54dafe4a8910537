/*
 * Computes row heights, rectangles, colours and icon places for the agenda list from plain facts
 * and metrics, and paints nothing itself. AgendaRowHeights walks the rows; an item's height
 * follows from its title width, which is the column less the insets and the room its icons take.
 * The placement functions then split the finished rows using the same metrics, so a margin changed
 * in a height function has to change in its placement counterpart too. State survives between
 * calls in two classes: the height cache, and the weather hit areas, which have to be reset before
 * they are filled. A side bar takes a compact branch without day boxes.
 */
#include "modules/calendar/core/agenda_layout.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <algorithm>

namespace Agenda {

namespace {

constexpr int CategoryBoxRoom = 16;
constexpr int TagLineExtra = 7; // a tags line is the text height and this much
constexpr int txtSampleAllDayShort = 887, txtSampleAllDay = 2203;

// A blank title is measured as one digit, so its row still gets the height of a text line.
QString measuredTitle(const QString &TitleHTML)
{
    return TitleHTML.trimmed().isEmpty() ? QStringLiteral("0") : TitleHTML;
}

// A rectangle from its edges, right and bottom exclusive.
QRect edges(int Left, int Top, int Right, int Bottom)
{
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

// QRect::right() is x + width - 1, so the exclusive edge is computed here; mixing the two shifts a
// layout by one pixel.
int rightOf(const QRect &R)
{
    return R.x() + R.width();
}

int bottomOf(const QRect &R)
{
    return R.y() + R.height();
}

// Shared by the title rectangle, the icons and the chips, so all three keep the same distance from
// the cell's right side.
int titleInsetRight(const TAgendaMetrics &M)
{
    return M.SideBar ? 6 : M.ListRightMargin + 8;
}

int titleInsetLeft(const TAgendaMetrics &M)
{
    return M.SideBar ? 0 : 19;
}

} // namespace

// The widths added here mirror the steps AgendaTitleIcons moves left by; a step changed in one
// place only lets the title run under the icons or leaves a gap. With 16 pixel images, a to-do
// with a shown category and a priority needs 16 + 16 + 17 = 49.
int AgendaTitleIconRoom(const TAgendaTitleFacts &Item, const TAgendaMetrics &M)
{
    int room = 0;
    if (Item.ToDo)
        room += M.ImageWidth;
    if (Item.AccessImage)
        room += M.ImageWidth;
    const bool categoryShown =
        Item.idCategory != 0 && (Item.ToDo ? M.ToDosDisplCat != 0 : M.TasksDisplCat != 0);
    if (categoryShown || (!Item.ToDo && M.TasksDisplCat == 0))
        room += CategoryBoxRoom;
    if (!Item.ToDo && Item.Repeating)
        room += M.ImageWidth + 2;
    if (Item.Priority != 0)
        room += M.ImageWidth + 1;
    return room;
}

QRect AgendaTitleRect(const QRect &Column1, const TAgendaTitleFacts &Item, const TAgendaMetrics &M)
{
    return Column1.adjusted(titleInsetLeft(M), 0, -(titleInsetRight(M) + AgendaTitleIconRoom(Item, M)), 0);
}

// Goes through AgendaTitleRect so that the measured width equals the drawn one. A column of 200
// with a right margin of 8 and no icon room gives 200 - 19 - 16 = 165. Nothing is clamped, so a
// very narrow column can yield a negative width.
int AgendaTitleWidth(int Column1Width, const TAgendaTitleFacts &Item, const TAgendaMetrics &M)
{
    return AgendaTitleRect(QRect(0, 0, Column1Width, M.DefaultRowHeight), Item, M).width();
}

int AgendaDayRowHeight(const TAgendaMetrics &M, int DayOffset, bool DayHasItems)
{
    if (M.SideBar)
        return DayHasItems ? M.TextHeight + 8 : 0;
    // The height includes the gap above the box, which the row with offset 0 does not have;
    // AgendaDayRowPaint skips the same margin there. With a caption height of 20, a top margin of
    // 4 and items, the rows are 36 and 32 high, and both boxes have 32 pixels.
    const int height = M.CaptionTextHeight + (DayHasItems ? 16 : 12);
    return DayOffset == 0 ? height - M.ListTopMargin : height;
}

int AgendaSpacerRowHeight(const TAgendaMetrics &M, bool DayHasItems, bool LastTopLevel)
{
    if (M.SideBar)
        return DayHasItems && !LastTopLevel ? 4 : 0;
    // The extra bottom margin lies below the last box; AgendaDayRowPaint takes it off again under
    // the same condition.
    return LastTopLevel && M.FillsParent ? 12 + M.ListBottomMargin : 12;
}

// The title height plus both margins, but at least the default row height, and a further line when
// the tags need one. With a text height of 15, a top margin of 2 and a default of 20, a one-line
// title gives 20; tags too wide to fit beside it make that 20 + 15 + 7 = 42.
int AgendaItemRowHeight(const TAgendaTitleFacts &Item, int TitleWidth, const TAgendaMetrics &M,
                        const TAgendaTextMeasurer &Measurer)
{
    const QString text = measuredTitle(Item.TitleHTML);
    int height =
        std::max(Measurer.TextHeight(text, TitleWidth, !M.SideBar) + 2 * M.TopMargin, M.DefaultRowHeight);
    if (!Item.Tags.isEmpty()) {
        // A wrapped title leaves no room after its last line; a one-line title does while the
        // chips fit beside it.
        if (height > M.DefaultRowHeight ||
            Measurer.ChipsWidth(Item.Tags) + Measurer.LineWidth(text) > TitleWidth)
            height += M.TextHeight + TagLineExtra;
    }
    return height;
}

// Heights are kept per title width, because items with different icons have different widths in
// the same column. Changed metrics empty the cache, but the measurer is not compared: if it would
// measure differently under equal metrics, Clear has to be called first.
int TAgendaHeightCache::ItemRowHeight(const TAgendaTitleFacts &Item, int TitleWidth, const TAgendaMetrics &M,
                                      const TAgendaTextMeasurer &Measurer)
{
    if (!(M == m_metrics)) {
        Clear();
        m_metrics = M;
    }
    // m_widths is ordered by use, the latest last. A known width moves to the end; a new one
    // pushes out the least recently used width, with its heights, once MaxWidths are held.
    if (const qsizetype at = m_widths.indexOf(TitleWidth); at < 0 || at != m_widths.size() - 1) {
        if (at >= 0) {
            m_widths.move(at, m_widths.size() - 1);
        } else {
            if (m_widths.size() == MaxWidths)
                m_heights.remove(m_widths.takeFirst());
            m_widths.append(TitleWidth);
        }
    }
    // The title and the tags decide the height at a given width; the pictures are in the width.
    const QString key = Item.TitleHTML + QChar(0x1F) + Item.Tags.join(QChar(0x1E));
    // Creates the table for a new width, so m_widths must already list it; otherwise the table
    // could not be evicted later.
    QHash<QString, int> &heights = m_heights[TitleWidth];
    if (const auto found = heights.constFind(key); found != heights.cend())
        return *found;
    const int height = AgendaItemRowHeight(Item, TitleWidth, M, Measurer);
    heights.insert(key, height);
    return height;
}

void TAgendaHeightCache::Clear()
{
    m_widths.clear();
    m_heights.clear();
}

QList<int> AgendaRowHeights(const TAgendaRows &Rows, const QList<TAgendaTitleFacts> &Titles, int Column1Width,
                            const TAgendaMetrics &M, const TAgendaTextMeasurer &Measurer,
                            TAgendaHeightCache &Cache)
{
    const QList<TAgendaRow> &rows = Rows.Rows;
    QList<int> heights(rows.size(), 0);
    // The last day or spacer row, searched from the end; it stays -1 when there are only items or
    // no rows.
    int lastTopLevel = -1;
    for (int i = rows.size() - 1; i >= 0 && lastTopLevel < 0; --i)
        if (rows[i].Kind != arkItem)
            lastTopLevel = i;
    int dayRow = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const TAgendaRow &row = rows[i];
        switch (row.Kind) {
        case arkDay: {
            dayRow = i;
            const bool hasItems = i + 1 < rows.size() && rows[i + 1].Kind == arkItem;
            heights[i] = AgendaDayRowHeight(M, row.DayOffset, hasItems);
            break;
        }
        case arkSpacer: {
            // Rows between the day row and this spacer are its items: day at 3 and spacer at 4
            // means none, spacer at 6 means two. A spacer before any day row counts as empty.
            const bool hasItems = dayRow >= 0 && dayRow + 1 < i;
            heights[i] = AgendaSpacerRowHeight(M, hasItems, i == lastTopLevel);
            break;
        }
        case arkItem: {
            // An index without title facts gets the default height rather than reading past the
            // list.
            if (row.ItemIndex < 0 || row.ItemIndex >= Titles.size()) {
                heights[i] = M.DefaultRowHeight;
                break;
            }
            const TAgendaTitleFacts &title = Titles[row.ItemIndex];
            heights[i] = Cache.ItemRowHeight(title, AgendaTitleWidth(Column1Width, title, M), M, Measurer);
            break;
        }
        }
    }
    return heights;
}

TColor AgendaColor(TAgendaColor Use, bool DarkTheme)
{
    struct Entry
    {
        TColor Light, Dark;
    };
    // Indexed directly by TAgendaColor, with no bounds check, so the entries must stay in the
    // order of that enumeration.
    static constexpr Entry table[] = {
        {ColorFromRGB(241, 241, 241), ColorFromRGB(26, 26, 26)},    // acPastDay
        {ColorFromRGB(54, 156, 226), ColorFromRGB(54, 156, 226)},   // acTodayFrame
        {clAgendaScrollBar, clAgendaScrollBar},                     // acOtherFrame
        {ColorFromRGB(230, 242, 250), ColorFromRGB(56, 56, 56)},    // acHotRow
        {ColorFromRGB(102, 102, 102), ColorFromRGB(224, 224, 224)}, // acCaption
        {ColorFromRGB(160, 160, 160), ColorFromRGB(160, 160, 160)}, // acEnded
        {ColorFromRGB(128, 128, 128), ColorFromRGB(128, 128, 128)}, // acCompleted
        {ColorFromRGB(255, 0, 0), ColorFromRGB(255, 142, 142)},     // acOverdueToDo
        {ColorFromRGB(247, 192, 91), ColorFromRGB(247, 192, 91)},   // acDropFrame
    };
    const Entry &e = table[Use];
    return DarkTheme ? e.Dark : e.Light;
}

// The first matching state wins: completed, ended, highlighted, then the title column's contrast
// with its background. Completed and ended items therefore keep their own colour even when
// highlighted. If nothing matches, the style's default colour stays.
TAgendaTextStyle AgendaTextStyle(const TAgendaTextInput &In)
{
    TAgendaTextStyle S;
    // The side bar ignores the ended state, so there an ended item falls through to the later
    // cases.
    const bool endedHere = In.Ended && !In.SideBar;
    if (In.Completed) {
        S.StruckOut = !(In.ToDo ? In.ToDosDontStrike : In.TasksDontStrike);
        S.Color = AgendaColor(endedHere ? acEnded : acCompleted, In.DarkTheme);
    } else if (endedHere) {
        // For an ended to-do, clNone means the ordinary ended colour and clDefault the built-in
        // overdue colour; any other value is used as it is.
        if (!In.ToDo || In.OverdueColor == clNone)
            S.Color = AgendaColor(acEnded, In.DarkTheme);
        else if (In.OverdueColor == clDefault)
            S.Color = AgendaColor(acOverdueToDo, In.DarkTheme);
        else
            S.Color = In.OverdueColor;
    } else if (In.Highlighted) {
        S.Color = clHighlightText;
    } else if (In.TitleColumn) {
        S.Color = In.Luma < 0.5f ? clWhite : In.DarkTheme ? clBlack : clWindowText;
    }
    return S;
}

// Background and edge are set first, then at most one fill on top: selection, item colour, hot
// row, alternate line, in that order. A selected row thus hides its item colour, and a coloured
// one shows no hover.
TAgendaCellPaint AgendaCellPaint(const QRect &Cell, const TAgendaCellInput &In, const TAgendaMetrics &M,
                                 bool DarkTheme)
{
    TAgendaCellPaint P;
    QRect c = Cell;
    P.Background = !In.SideBar && In.DayOffset < 0 ? AgendaColor(acPastDay, DarkTheme) : clWindow;
    if (!In.SideBar) {
        if (!In.TitleColumn)
            c.setLeft(c.left() + M.ListLeftMargin);
        P.BackgroundRect = c;
        // The cells' outer sides close the day's box between its day row and its spacer row.
        P.EdgeColor = AgendaColor(In.DayOffset == 0 ? acTodayFrame : acOtherFrame, DarkTheme);
        P.Edge = QRect(In.TitleColumn ? c.right() : c.left(), c.top(), 1, c.height() + 1);
        // Keeps the fills 5 pixels away from the outer edge line; BackgroundRect was taken before
        // this and still reaches it.
        c = In.TitleColumn ? c.adjusted(0, 0, -5, 0) : c.adjusted(5, 0, 0, 0);
    } else {
        P.BackgroundRect = c;
        if (In.TitleColumn)
            c.adjust(0, 0, -4, 0);
    }
    if (In.Selected) {
        P.Fill = In.ListFocused ? acfHighlight : acfInactiveSelection;
        P.FillRect = c;
    } else if (In.ItemColor != clNone) {
        c.adjust(0, 1, 0, -1);
        const int stripe = In.SideBar ? 2 : 4;
        P.Fill = acfItemColor;
        // The title cell is filled whole, the time cell only gets a stripe at its right side,
        // touching the title. right() is inclusive, hence the + 1: with right() at 99 and a stripe
        // of 4, pixels 96 to 99 are covered.
        P.FillRect = In.TitleColumn ? c : QRect(c.right() + 1 - stripe, c.top(), stripe, c.height());
    } else if (In.Hot) {
        P.Fill = acfHotRow;
        P.FillRect = c;
    } else if (!In.SideBar && In.AlternateLines && In.OddRow) {
        P.Fill = acfAlternate;
        P.FillRect = c;
    }
    return P;
}

// Spans from the day row to 12 pixels into the spacer, the spacer's height without the bottom
// margin. Today's row has no top margin, so its frame starts at the row's top.
QRect AgendaDropFrame(const QRect &DayRow, int SpacerTop, bool DragDateIsToday, const TAgendaMetrics &M)
{
    const QRect r(DayRow.left(), DayRow.top(), DayRow.width(), SpacerTop - DayRow.top());
    if (M.SideBar)
        return r;
    return r.adjusted(M.ListLeftMargin, DragDateIsToday ? 0 : M.ListTopMargin, -M.ListRightMargin, 12);
}

// Returns 0 for no scrolling, 1 near the top and 2 near the bottom. Limiting the zone to a third
// of the height keeps a neutral middle in a low view: at height 30 and row height 20 the zone is
// 10, so 11 to 19 do not scroll.
int AgendaDragScroll(int Y, int ClientHeight, int DefaultRowHeight, bool Leaving)
{
    if (Leaving)
        return 0;
    const int zone = std::min(DefaultRowHeight, ClientHeight / 3);
    if (Y >= ClientHeight - zone)
        return 2;
    return Y <= zone ? 1 : 0;
}

int AgendaTimeColumnWidth(bool SideBar, int AllDayWidth, int TimeWidth, const TAgendaMetrics &M)
{
    // In the side bar the margin and the 15 pixels are added to the time text only. With widths 50
    // and 30 and a left margin of 8 this gives max(50, 53) = 53, against 50 + 8 + 40 = 98 in the
    // full view.
    if (SideBar)
        return std::max(AllDayWidth, TimeWidth + M.ListLeftMargin + 15);
    return std::max(AllDayWidth, TimeWidth) + M.ListLeftMargin + 40;
}

QStringList AgendaTimeColumnSamples(bool SideBar, const QString &ShortTimeFormat,
                                    const QString &LongTimeFormat)
{
    const TDateTime noon = qrvl::EncodeTime(12, 0);
    if (SideBar)
        return {LangText(txtSampleAllDayShort).remove(QLatin1Char('&')),
                FormatDateTimePicture(LongTimeFormat, noon)};
    // A period of one day as the time column writes it, with wide digits on both sides.
    return {LangText(txtSampleAllDay), FormatDateTimePicture(ShortTimeFormat, noon) + QChar(0x2013) +
                                           FormatDateTimePicture(ShortTimeFormat, qrvl::EncodeTime(21, 36))};
}

TAgendaDayRowPaint AgendaDayRowPaint(const QRect &Row, int DayOffset, bool Spacer, bool LastTopLevel,
                                     const TAgendaMetrics &M, bool DarkTheme)
{
    TAgendaDayRowPaint P;
    if (M.SideBar) {
        if (!Spacer)
            P.Caption = edges(Row.left() + 4, Row.top() + 5, rightOf(Row) - 4, bottomOf(Row));
        return P;
    }
    P.RowFill = clAgenda3DLight;
    P.BoxFill = DayOffset < 0 ? AgendaColor(acPastDay, DarkTheme) : clWindow;
    P.BoxFrame = AgendaColor(DayOffset == 0 ? acTodayFrame : acOtherFrame, DarkTheme);
    const int left = Row.left() + M.ListLeftMargin, right = rightOf(Row) - M.ListRightMargin;
    int top = Row.top(), bottom = bottomOf(Row);
    if (Spacer) {
        // One pixel up, over the last item's row, so the box's bottom line closes it.
        --top;
        if (LastTopLevel && M.FillsParent)
            bottom -= M.ListBottomMargin;
        P.Box = edges(left, top, right, bottom);
        return P;
    }
    if (DayOffset != 0)
        top += M.ListTopMargin;
    // Moves the box's bottom line just below this row, so that the box stays open towards the rows
    // that follow.
    ++bottom;
    P.Box = edges(left, top, right, bottom);
    P.Caption = edges(left + 14, top + 8, right - 14, bottom);
    P.Date = edges(left + 14, top + 8 + 3, right - 14, bottom);
    return P;
}

// Works leftwards from the date text at the right end. With the right edge at 300, a date width of
// 80 and an icon of 16, the icon covers 197 to 213 and the temperature ends at 195. The hit area
// hugs the temperature text instead of the whole free width.
TAgendaWeatherPlace AgendaWeatherPlace(const QRect &Date, int DateTextWidth, const QSize &IconSize,
                                       int TemperatureTextWidth)
{
    TAgendaWeatherPlace W;
    const int iconRight = rightOf(Date) - (DateTextWidth + 7);
    W.Icon = QRect(iconRight - IconSize.width(), Date.top() + 2, IconSize.width(), IconSize.height());
    const int textRight = W.Icon.left() - 2;
    W.Temperature = edges(Date.left(), Date.top(), textRight, bottomOf(Date));
    W.TemperatureHit =
        edges(textRight - TemperatureTextWidth - 4, Date.top(), textRight, Date.top() + IconSize.height());
    return W;
}

// Makes one empty rectangle for each offset from 0 to LastOffset, none for a negative one. Empty
// rectangles contain no point, so a day without an icon is never hit.
void TAgendaWeatherHits::Reset(int LastOffset)
{
    m_icons = QList<QRect>(std::max(0, LastOffset + 1));
    m_temperature = QRect();
}

void TAgendaWeatherHits::SetIcon(int DayOffset, const QRect &Icon)
{
    if (DayOffset >= 0 && DayOffset < m_icons.size())
        m_icons[DayOffset] = Icon;
}

void TAgendaWeatherHits::SetTemperature(const QRect &Hit)
{
    m_temperature = Hit;
}

// Rectangles must have been stored in the same row coordinates as InRow. The temperature belongs
// to offset 0 alone, so the same point in another day's row does not match it.
bool TAgendaWeatherHits::Hit(int DayOffset, const QPoint &InRow) const
{
    if (DayOffset < 0 || DayOffset >= m_icons.size())
        return false;
    return m_icons[DayOffset].contains(InRow) || (DayOffset == 0 && m_temperature.contains(InRow));
}

TAgendaDayLinks AgendaDayLinks(int RowTop, int ClientWidth, const QSize &CaptionSize, const QSize &DateSize,
                               const TAgendaMetrics &M)
{
    TAgendaDayLinks L;
    if (M.SideBar) {
        L.Caption = QRect(QPoint(4, RowTop + 5), CaptionSize);
        return L;
    }
    const int top = RowTop + M.ListTopMargin + 8;
    L.Caption = QRect(QPoint(M.ListLeftMargin + 14, top), CaptionSize);
    const int dateRight = ClientWidth - M.ListRightMargin - 14;
    L.Date = edges(dateRight - DateSize.width(), top, dateRight, top + DateSize.height());
    return L;
}

// Places icons from right to left, with `right` as the edge still free. The order matches
// AgendaTitleIconRoom, and the remaining edge is returned so that chips beside the title can stop
// there.
TAgendaIcons AgendaTitleIcons(const QRect &Cell, const TAgendaTitleFacts &Item, const QSize &ImageSize,
                              const TAgendaMetrics &M)
{
    TAgendaIcons I;
    int right = rightOf(Cell) - titleInsetRight(M);
    // Centred in the default row height, not the cell's, so the icons stay beside the first line
    // when the row grows.
    const int imageTop = Cell.top() + (M.DefaultRowHeight - ImageSize.height()) / 2;
    auto image = [&](TAgendaIcon icon, int step) {
        I.Places.append({icon, QRect(QPoint(right - ImageSize.width(), imageTop), ImageSize)});
        right -= step;
    };
    if (Item.ToDo)
        image(aiToDo, ImageSize.width());
    if (Item.AccessImage)
        image(aiAccess, ImageSize.width());
    if (Item.idCategory != 0 && (!Item.ToDo || M.ToDosDisplCat != 0)) {
        const int box = 13;
        // The 13 pixel box leaves one free pixel on its right and two on its left within the 16
        // pixel room.
        I.Places.append(
            {aiCategoryBox, QRect(right - 14, Cell.top() + (M.DefaultRowHeight - box) / 2, box, box)});
        I.CalendarColourBox = !Item.ToDo && M.TasksDisplCat == 0;
        right -= CategoryBoxRoom;
    }
    if (!Item.ToDo && Item.Repeating)
        image(aiRecurrence, ImageSize.width() + 2);
    if (Item.Priority != 0)
        image(aiPriority, ImageSize.width() + 1);
    I.Right = right;
    return I;
}

// A cell above the default height gives the chips the strip at its bottom that AgendaItemRowHeight
// added for them, with the full title width. Otherwise they follow the title's last line up to the
// icons. The flag tells the caller which case applied.
TAgendaChipsPlace AgendaChipsPlace(const QRect &Cell, int IconsRight, int LastLineWidth,
                                   const TAgendaMetrics &M)
{
    const int bottom = bottomOf(Cell);
    const int top = bottom - M.TextHeight - TagLineExtra;
    const int left = Cell.left() + titleInsetLeft(M);
    if (Cell.height() > M.DefaultRowHeight)
        return {edges(left, top, rightOf(Cell) - titleInsetRight(M), bottom).translated(0, -2), false};
    return {edges(left + LastLineWidth, top, IconsRight, bottom).translated(0, M.SideBar ? -2 : -1), true};
}

QRect AgendaTimeTextRect(const QRect &Cell, const TAgendaMetrics &M)
{
    const int left = M.SideBar ? Cell.left() + 4 : Cell.left() + M.ListLeftMargin + 16;
    return edges(left, Cell.top() + M.TopMargin, rightOf(Cell) - 4, bottomOf(Cell));
}

QPoint AgendaArrowPosition(const QRect &Cell, int ImageHeight, const TAgendaMetrics &M)
{
    return {Cell.left() + M.ListLeftMargin + 1,
            (Cell.top() + bottomOf(Cell) + M.DefaultRowHeight - ImageHeight) / 2};
}

QRect AgendaEditorRect(const QRect &TitleRect, int RowHeight, bool HasTags, const TAgendaMetrics &M)
{
    int bottom = bottomOf(TitleRect);
    // In a taller row the tags have their own line at the bottom, which the editor leaves
    // uncovered.
    if (RowHeight > M.DefaultRowHeight + 2 && HasTags)
        bottom -= M.TextHeight + TagLineExtra;
    return edges(TitleRect.left() - 5, TitleRect.top() - 1, rightOf(TitleRect) + 3, bottom + 1);
}

TAgendaRowDecor AgendaRowDecor(const QRect &Row, bool GridLines, bool LastOfDay, const TAgendaMetrics &M)
{
    TAgendaRowDecor D;
    if (M.SideBar) {
        D.Focus = edges(Row.left(), Row.top() + 1, rightOf(Row) - 4, bottomOf(Row) - 1);
        return D;
    }
    QRect r = edges(Row.left() + M.ListLeftMargin + 5, Row.top(), rightOf(Row) - (M.ListRightMargin + 5),
                    bottomOf(Row));
    // The line takes the row's bottom pixel and the focus frame gives it up: in a 20 pixel row the
    // line is at 19 and the focus covers 0 to 18. A day's last item has no line, as the box closes
    // there.
    if (GridLines && !LastOfDay) {
        D.GridLine = edges(r.left(), bottomOf(r) - 1, rightOf(r), bottomOf(r));
        r.setHeight(r.height() - 1);
    }
    D.Focus = r;
    return D;
}

} // namespace Agenda
