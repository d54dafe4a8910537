#include "modules/calendar/core/agenda_layout.h"

#include <algorithm>

namespace Agenda {

namespace {

constexpr int CategoryBoxRoom = 16;
constexpr int TagLineExtra = 7; // a tags line is the text height and this much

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

} // namespace Agenda
