// What of the strip is in view: selection, the scroll position of a single row, the row limit
// with its scroll bar, and hit testing.

#include "ui/tabs/tab_layout.h"

#include <algorithm>

// --- selection ----------------------------------------------------------------------------------

bool TabStripLayout::CanChange(int index)
{
    if (Count() == 0 || index < 0 || index >= Count())
        return false;
    const TQRVLTabData *tab = FTabDataList->Items(index);
    if (!tab->Visible || !tab->Enabled)
        return false;
    bool allow = true;
    // DoChanging gets a say only when the selection would really move; asking about the current
    // tab just reports whether it is visible and enabled.
    if (index != FTabIndex)
        DoChanging(index, allow);
    return allow;
}

// This body leaves the flag untouched, so the true set by CanChange stands.
void TabStripLayout::DoChanging(int, bool &)
{
}

void TabStripLayout::SetTabIndex(int value)
{
    // During loading or updating, the index is stored unchecked, as the tabs may not be there yet.
    // Loaded passes it through here again.
    if (IsLoading() || IsUpdating()) {
        FTabIndex = value;
        return;
    }
    // Any index outside the list means no selection. This path asks no permission and raises no
    // change notification.
    if (value < 0 || value >= Count()) {
        FTabIndex = -1;
        InvalidateTabs();
        return;
    }
    bool allow = true;
    // With FChangingDone set, CanChange is skipped altogether, including its test for hidden and
    // disabled tabs.
    if (value != FTabIndex && !FChangingDone)
        allow = CanChange(value);
    if (!allow)
        return;
    // This has to be taken before the assignment, which would make both sides equal.
    const bool changed = value != FTabIndex;
    FTabIndex = value;
    // Bringing the tab into view needs the current rows and scroll state: a form that selects a
    // tab before its first paint would otherwise open on a strip scrolled away from it.
    UpdateLayout();
    bool viewMoved = false;
    if (FShowVScrollbar) {
        UpdateRowScrollBar();
        if (!IsTabInView(value, false) || value == Count() - 1) {
            int pos = m_rowScrollBar.maximum;
            const int row = FTabDataList->Items(value)->Row;
            // Searches down from the last position for one whose window contains the tab's row.
            // With maximum 3 and 2 rows shown, row 4 stays at 3, while row 1 passes 3 and 2 and
            // stops at 1. The search ends at 0 in any case.
            while (pos > 0 && !(pos <= row && row < pos + FMaxLines))
                --pos;
            viewMoved = pos != FVScrollBarPos;
            FVScrollBarPos = pos;
        }
    } else if (FScrollerNeeded) {
        const int before = FFirstInView;
        if (value < FFirstInView) {
            FFirstInView = value;
        } else {
            // Moves the start forward until the tab fits completely. Stopping at the tab itself
            // ends the loop even if it is longer than the available room.
            while (FFirstInView < value && !IsTabInView(value, true))
                ++FFirstInView;
        }
        viewMoved = before != FFirstInView;
    }
    if (changed || viewMoved)
        InvalidateTabs();
    // Notifications come last, so a handler finds the new index and scroll position in place.
    // Reselecting the current tab may scroll but does not notify.
    if (changed) {
        Change();
        PageChange();
    }
}

// --- view and scrolling -------------------------------------------------------------------------

int TabStripLayout::FirstVisibleTabIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (FTabDataList->Items(i)->Visible)
            return i;
    return -1;
}

int TabStripLayout::LastVisibleTabIndex() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FTabDataList->Items(i)->Visible)
            return i;
    return -1;
}

bool TabStripLayout::IsTabInView(int index, bool whole)
{
    if (index < 0 || index >= Count() || !FTabDataList->Items(index)->Visible)
        return false;
    if (FShowVScrollbar) {
        UpdateLayout();
        // With a row scroll bar only the row decides, and whole has no influence: from first row 1
        // with 2 rows shown, rows 1 and 2 are in view.
        const int row = FTabDataList->Items(index)->Row;
        const int first = FirstRowInView();
        return first <= row && row < first + FMaxLines;
    }
    if (!FScrollerNeeded)
        return true;
    // The room for tabs is what remains after margins, scroll buttons and the add button. In the
    // new look, a length of 300, margin 2 and buttons of 24 leave 300 - 4 - 48 = 248, plus 1 or 2
    // for the frame, minus FFixedDimension if there is an add button.
    int v = TabAreaLength() - 2 * FMargin;
    if (!(FNewLook && FTabOrientation == toLeft))
        v -= 2 * ScrollButtonLength();
    if (FNewLook) {
        v += FShowCardFrame && FShowFullFrame && NoRightSideCardLine ? 1 : 2;
        if (HasAddButton())
            v -= FFixedDimension;
    }
    const int off = ScrollOffset();
    const EdgeRect &r = FTabDataList->Items(index)->RawRect;
    const bool standard = FTabSequence == tsStandard;
    // Here a tab counts as in view once its leading edge is within the room. This is the one case
    // where whole changes the answer.
    if (FNewLook && HasAddButton() && !whole)
        return standard ? off <= r.Left && r.Left - off <= v : r.Right <= off && off - r.Right <= v;
    // The standard sequence measures rightwards from the offset, the reverse one leftwards. With
    // offset 100 and room 200, a standard tab ending at 300 fits and one ending at 301 does not.
    return standard ? off <= r.Left && r.Right - off <= v : r.Right <= off && off - r.Left <= v;
}

void TabStripLayout::ScrollTabs(bool forward)
{
    const int old = FFirstInView;
    if (forward) {
        if (FFirstInView < Count() - 1 && !IsTabInView(LastVisibleTabIndex(), true)) {
            // Hidden tabs are stepped over, so a click always moves by a visible one. If none is
            // left in that direction, the old start is kept.
            int next = FFirstInView + 1;
            while (next < Count() && !FTabDataList->Items(next)->Visible)
                ++next;
            FFirstInView = next < Count() ? next : old;
        }
    } else if (FFirstInView > 0 && !IsTabInView(FirstVisibleTabIndex(), false)) {
        int previous = FFirstInView - 1;
        while (previous >= 0 && !FTabDataList->Items(previous)->Visible)
            --previous;
        FFirstInView = previous >= 0 ? previous : old;
    }
    if (FFirstInView != old)
        InvalidateTabs();
    // This runs even when the view did not move, unlike the repaint.
    DoScrolledTabs();
}

int TabStripLayout::ScrollButtonLength() const
{
    if (FNewLook)
        return IsHorizontalTabs() ? 24 : ScrollButtonBreadth();
    int length = m_metrics.lineSize(QStringLiteral("A"), false).height() + (IsHorizontalText() ? 4 : 2);
    const int fd = FFixedDimension;
    if ((IsHorizontalTabs() && IsHorizontalText() && FTabHeight > 0) ||
        (!IsHorizontalTabs() && !IsHorizontalText() && FTabWidth > 0))
        length = std::max(length, fd - 2);
    // Side tabs with horizontal text replace the value computed above: a first tab 40 wide gives
    // 40 / 2 + 1 = 21.
    if (!IsHorizontalTabs() && IsHorizontalText() && Count() > 0)
        length = FTabDataList->Items(0)->RawRect.Width() / 2 + 1;
    return length;
}

int TabStripLayout::ScrollButtonBreadth() const
{
    const int b = m_metrics.lineSize(QStringLiteral("A"), false).height() + (IsHorizontalText() ? 4 : 2);
    const int fd = FFixedDimension;
    // A fixed tab size that has room for the text lets the button grow to the tab; otherwise it is
    // kept within the tab. With b 17 and fd 24, the result is 22 in the first case and 17 in the
    // second.
    if ((IsHorizontalTabs() && IsHorizontalText() && FTabHeight >= b) ||
        (!IsHorizontalTabs() && !IsHorizontalText() && FTabWidth >= b))
        return std::max(b, fd - 2);
    return std::min(b, fd - 2);
}

QRect TabStripLayout::ScrollerGeometry() const
{
    // The two buttons share one line of pixels, so lengths of 24 make 47, not 48.
    const int length = 2 * ScrollButtonLength() - 1;
    const int breadth = ScrollButtonBreadth();
    const int a = IsHorizontalTabs() ? length : breadth;
    const int b = IsHorizontalTabs() ? breadth : length;
    const EdgeRect r = TabAreaRect();
    const bool standard = FTabSequence == tsStandard;
    QPoint p;
    // The scroller sits where the sequence ends: at the right for standard horizontal tabs, at the
    // top for toLeft and at the bottom for toRight. Reverse puts it at the opposite end.
    switch (FTabOrientation) {
    case toTop:
        p = standard ? QPoint(r.Right - a + (FShowShadow ? -1 : 1) - FMargin, r.Bottom - b - 2)
                     : QPoint(r.Left + FMargin, r.Bottom - b - 2);
        break;
    case toLeft:
        p = standard ? QPoint(r.Right - a - 2, r.Top + FMargin)
                     : QPoint(r.Right - a - (FNewLook ? 1 : 2), r.Bottom - b - FMargin + 1);
        break;
    case toBottom:
        p = standard ? QPoint(r.Right - a - FMargin + 1, r.Top + 2) : QPoint(r.Left + FMargin, r.Top + 2);
        break;
    case toRight:
        p = standard ? QPoint(r.Left + 2, r.Bottom - b - FMargin + 1) : QPoint(r.Left + 2, r.Top + FMargin);
        break;
    }
    return QRect(p, QSize(a, b));
}

bool TabStripLayout::MaxLinesActive() const
{
    return FMaxLines > 0 && FNewLook && FShowCard && FTabOrientation == toBottom;
}

int TabStripLayout::FirstRowInView() const
{
    // A stored position counts only while the bar is shown; otherwise rows start at 0.
    return m_rowScrollBar.exists && m_rowScrollBar.visible ? FVScrollBarPos : 0;
}

void TabStripLayout::UpdateRowScrollBar()
{
    if (FShowVScrollbar)
        m_rowScrollBar.exists = true;
    // Once needed, the bar continues to exist and is only hidden later. Before that there is
    // nothing to update.
    if (!m_rowScrollBar.exists)
        return;
    m_rowScrollBar.visible = FShowVScrollbar;
    if (m_rowScrollBar.visible) {
        const int width = SystemScrollBarWidth();
        const int depth = TabAreaDepth();
        m_rowScrollBar.geometry = QRect(ClientWidth() + (NoRightSideCardLine ? 1 : 0) - width - 1,
                                        ClientHeight() - depth + 1, width, depth - 1);
        // Five rows with two shown give maximum 3, whose window holds rows 3 and 4. The position
        // is limited afterwards because rows may have disappeared.
        m_rowScrollBar.maximum = FRowExtent - FMaxLines;
        FVScrollBarPos = std::min(FVScrollBarPos, m_rowScrollBar.maximum);
    }
    RowScrollBarChanged();
}

void TabStripLayout::SetVScrollBarPos(int position)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not permit.
    FVScrollBarPos = std::clamp(position, 0, std::max(0, m_rowScrollBar.maximum));
    Repaint();
}

// --- hit testing --------------------------------------------------------------------------------

int TabStripLayout::TabAtPos(int x, int y)
{
    UpdateLayout();
    if (Count() == 0 || FFirstInView < 0)
        return -1;
    auto hit = [&](int i) {
        if (!IsTabInView(i, false))
            return false;
        EdgeRect r = TabClientRect(i);
        // In this mode the bottom pixel line of the outermost row does not count as a hit. Only
        // the rectangle is shortened; the region is still requested for the full one.
        if (ForSticky && FTabOrientation == toBottom && FTabDataList->Items(i)->Row == FRowExtent - 1)
            r.Bottom -= 1;
        // The cheap rectangle test comes first, so a region is needed only for tabs whose
        // rectangle contains the point.
        return r.Contains(x, y) && TabRegion(i, TabClientRect(i)).contains(QPoint(x, y));
    };
    // Rectangles of neighbouring tabs can overlap, so the selected tab is tried first and wins in
    // the shared area.
    if (FTabIndex >= 0 && FTabIndex < Count() && hit(FTabIndex))
        return FTabIndex;
    int i = FFirstInView;
    do {
        if (i != FTabIndex && hit(i))
            return i;
        // The search wraps past the last tab to 0 and ends on returning to its start, so each tab
        // is tried at most once.
        i = (i + 1) % Count();
    } while (i != FFirstInView);
    return -1;
}
