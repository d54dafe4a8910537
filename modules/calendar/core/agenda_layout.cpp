#include "modules/calendar/core/agenda_layout.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <algorithm>

namespace Agenda {

namespace {

constexpr int CategoryBoxRoom = 16;
constexpr int TagLineExtra = 7; // a tags line is the text height and this much
constexpr int txtSampleAllDayShort = 887, txtSampleAllDay = 2203;

QString measuredTitle(const QString &TitleHTML)
{
    return TitleHTML.trimmed().isEmpty() ? QStringLiteral("0") : TitleHTML;
}

int titleInsetRight(const TAgendaMetrics &M)
{
    return M.SideBar ? 6 : M.ListRightMargin + 8;
}

int titleInsetLeft(const TAgendaMetrics &M)
{
    return M.SideBar ? 0 : 19;
}

} // namespace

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

int AgendaTitleWidth(int Column1Width, const TAgendaTitleFacts &Item, const TAgendaMetrics &M)
{
    return AgendaTitleRect(QRect(0, 0, Column1Width, M.DefaultRowHeight), Item, M).width();
}

int AgendaDayRowHeight(const TAgendaMetrics &M, int DayOffset, bool DayHasItems)
{
    if (M.SideBar)
        return DayHasItems ? M.TextHeight + 8 : 0;
    const int height = M.CaptionTextHeight + (DayHasItems ? 16 : 12);
    return DayOffset == 0 ? height - M.ListTopMargin : height;
}

int AgendaSpacerRowHeight(const TAgendaMetrics &M, bool DayHasItems, bool LastTopLevel)
{
    if (M.SideBar)
        return DayHasItems && !LastTopLevel ? 4 : 0;
    return LastTopLevel && M.FillsParent ? 12 + M.ListBottomMargin : 12;
}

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

int TAgendaHeightCache::ItemRowHeight(const TAgendaTitleFacts &Item, int TitleWidth, const TAgendaMetrics &M,
                                      const TAgendaTextMeasurer &Measurer)
{
    if (!(M == m_metrics)) {
        Clear();
        m_metrics = M;
    }
    if (const qsizetype at = m_widths.indexOf(TitleWidth); at != m_widths.size() - 1) {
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
            const bool hasItems = dayRow >= 0 && dayRow + 1 < i;
            heights[i] = AgendaSpacerRowHeight(M, hasItems, i == lastTopLevel);
            break;
        }
        case arkItem: {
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

TAgendaTextStyle AgendaTextStyle(const TAgendaTextInput &In)
{
    TAgendaTextStyle S;
    const bool endedHere = In.Ended && !In.SideBar;
    if (In.Completed) {
        S.StruckOut = !(In.ToDo ? In.ToDosDontStrike : In.TasksDontStrike);
        S.Color = AgendaColor(endedHere ? acEnded : acCompleted, In.DarkTheme);
    } else if (endedHere) {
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

QRect AgendaDropFrame(const QRect &DayRow, int SpacerTop, bool DragDateIsToday, const TAgendaMetrics &M)
{
    const QRect r(DayRow.left(), DayRow.top(), DayRow.width(), SpacerTop - DayRow.top());
    if (M.SideBar)
        return r;
    return r.adjusted(M.ListLeftMargin, DragDateIsToday ? 0 : M.ListTopMargin, -M.ListRightMargin, 12);
}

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

} // namespace Agenda
