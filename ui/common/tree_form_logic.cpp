/*
 * Holds the picker's rules as plain functions over ids, indexes and rectangles, without any
 * widget. PrunedCandidates narrows the loaded items, PickerRows turns the rest into rows for a
 * search, and PickerFocusRow chooses among those rows, so the indexes of one step feed the next.
 * The geometry functions share one notion of above or below the anchor, which PlacePicker decides
 * and PickerResizeEdges takes back. The reopen guard is the one part that keeps state between
 * calls.
 */
#include "ui/common/tree_form_logic.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Ids 0 down to -999 stand for "no parent" in the stored rows.
bool pickerHasParent(qint64 ParentID)
{
    return ParentID > 0;
}

} // namespace

// Drops the excluded entries first, then repeats passes until no kept entry has a missing parent.
// An entry whose parent was not among Candidates to begin with goes as well.
QList<int> PrunedCandidates(const QList<TPickCandidate> &Candidates, qint64 ItemID, bool HideCompleted)
{
    QList<bool> kept(Candidates.size(), true);
    QSet<qint64> offered;
    for (int i = 0; i < Candidates.size(); ++i) {
        const TPickCandidate &c = Candidates[i];
        // ItemID 0 excludes no entry, so an item without an id can be given any parent.
        if ((ItemID != 0 && c.ID == ItemID) || (HideCompleted && c.Completed))
            kept[i] = false;
        else
            offered.insert(c.ID);
    }
    // An entry whose parent went goes too; its own children follow in the next pass when they
    // stand before it.
    for (bool removed = true; removed;) {
        removed = false;
        for (int i = 0; i < Candidates.size(); ++i)
            if (kept[i] && pickerHasParent(Candidates[i].ParentID) &&
                !offered.contains(Candidates[i].ParentID)) {
                kept[i] = false;
                // Taking the id out at once lets children further down go in the same pass. With
                // 1, 2 under 1 and 3 under 2, and item 1 excluded, one pass drops 2 and 3; in the
                // order 3, 2, 1 it takes two.
                offered.remove(Candidates[i].ID);
                removed = true;
            }
    }
    QList<int> out;
    for (int i = 0; i < Candidates.size(); ++i)
        if (kept[i])
            out << i;
    return out;
}

// One pass is enough because parents come before children. With A and its child B, no search gives
// the rows {-1,-1}, {0,-1}, {1,1}; a search that only B matches gives {1,-1}.
QList<TPickRow> PickerRows(const QList<TPickCandidate> &Candidates, const QString &Search)
{
    QList<TPickRow> rows;
    if (Search.isEmpty())
        rows.append({-1, -1});
    QHash<qint64, int> rowOfID;
    for (int i = 0; i < Candidates.size(); ++i) {
        const TPickCandidate &c = Candidates[i];
        if (!Search.isEmpty() && !c.Text.contains(Search, Qt::CaseInsensitive))
            continue;
        const int parentRow = pickerHasParent(c.ParentID) ? rowOfID.value(c.ParentID, -1) : -1;
        // Row numbers differ from candidate indexes, by the extra first entry or by what the
        // search left out. The size before the append is the number this entry gets.
        rowOfID.insert(c.ID, int(rows.size()));
        rows.append({i, parentRow});
    }
    return rows;
}

int PickerFocusRow(const QList<TPickRow> &Rows, const QList<TPickCandidate> &Candidates, qint64 SelectedID)
{
    if (Rows.isEmpty())
        return -1;
    if (SelectedID != 0)
        for (int r = 0; r < Rows.size(); ++r)
            if (Rows[r].Candidate >= 0 && Candidates[Rows[r].Candidate].ID == SelectedID)
                return r;
    // Row 0 is the "no parent" entry without a search, but the first match with one.
    return 0;
}

qint64 PickerStartParent(TTreeFormKind Kind, qint64 ItemParent, qint32 ItemList, qint32 ListID)
{
    if (!pickerHasParent(ItemParent))
        return 0;
    switch (Kind) {
    case TTreeFormKind::PassGroup:
        return ItemParent;
    case TTreeFormKind::ToDo:
    case TTreeFormKind::Note:
        // A parent in another list is not among the offered rows: with ItemList 4 and ListID 9 the
        // picker starts on 0.
        return ItemList == ListID ? ItemParent : 0;
    case TTreeFormKind::None:
        break;
    }
    return 0;
}

TPickerPlacement PlacePicker(const QRect &Anchor, QSize Size, const QRect &Screen)
{
    TPickerPlacement p;
    int left = Anchor.left();
    int top = Anchor.top() + Anchor.height();
    // With an anchor at 700, 25 high, a height of 285 and a screen bottom of 767, the picker would
    // end at 1010, so it goes above, with its top at 415.
    if (top + Size.height() > Screen.bottom()) {
        p.Above = true;
        // A screen too short for either side keeps the top edge, with the buttons, on it.
        top = std::max(Anchor.top() - Size.height(), Screen.top());
    }
    if (left + Size.width() > Screen.right())
        left = Screen.right() - Size.width();
    // Applied last, so on a screen narrower than the picker the left edge stays visible.
    left = std::max(left, Screen.left());
    p.TopLeft = QPoint(left, top);
    return p;
}

Qt::Edges PickerResizeEdges(QPoint Pos, QSize Size, bool ShownAbove)
{
    Qt::Edges edges;
    // A pop-up also receives presses outside itself; these must not count as an edge.
    if (Pos.x() < 0 || Pos.y() < 0 || Pos.x() >= Size.width() || Pos.y() >= Size.height())
        return edges;
    if (Pos.x() >= Size.width() - PickerResizeMargin)
        edges |= Qt::RightEdge;
    if (ShownAbove && Pos.y() < PickerResizeMargin)
        edges |= Qt::TopEdge;
    if (!ShownAbove && Pos.y() >= Size.height() - PickerResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

// Moves only the dragged edges and keeps the opposite ones fixed. QRect's right is left + width -
// 1, hence the ones: with left 100 and a minimum width of 200, right stops at 299.
QRect PickerResized(const QRect &Geometry, Qt::Edges Edges, QPoint Global, QSize Minimum)
{
    QRect r = Geometry;
    if (Edges & Qt::RightEdge)
        r.setRight(std::max(Global.x(), r.left() + Minimum.width() - 1));
    if (Edges & Qt::BottomEdge)
        r.setBottom(std::max(Global.y(), r.top() + Minimum.height() - 1));
    if (Edges & Qt::TopEdge)
        r.setTop(std::min(Global.y(), r.bottom() - Minimum.height() + 1));
    return r;
}

TPickerSizeKeys PickerSizeKeys(TTreeFormKind Kind)
{
    using S = Settings::TMainFormSection;
    struct Row
    {
        TTreeFormKind kind;
        TPickerSizeKeys keys;
    };
    static const Row rows[] = {
        {TTreeFormKind::ToDo, {&S::ToDoTreeFormWidth, &S::ToDoTreeFormHeight}},
        {TTreeFormKind::Note, {&S::NoteTreeFormWidth, &S::NoteTreeFormHeight}},
        {TTreeFormKind::PassGroup, {&S::PassTreeFormWidth, &S::PassTreeFormHeight}},
    };
    for (const Row &r : rows)
        if (r.kind == Kind)
            return r.keys;
    return {};
}

TPickerReopenGuard::TPickerReopenGuard(std::function<qint64()> NowMs) : m_now(std::move(NowMs))
{
    if (!m_now)
        m_now = [] {
            // One clock shared by the guards that were given none. It starts at its first use, so
            // only differences between readings mean anything.
            static QElapsedTimer clock = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            return clock.elapsed();
        };
}

void TPickerReopenGuard::Closed()
{
    m_closedAt = m_now();
    m_closed = true;
}

// m_closed tells "never closed" from "closed at 0"; without it a young clock would block the first
// opening. Closed at 1000, it refuses at 1499 and allows at 1500.
bool TPickerReopenGuard::MayOpen() const
{
    return !m_closed || m_now() - m_closedAt >= QuietMs;
}
