/*
 * Works out where the tabs, the add button and the cards of a strip lie. UpdateLayout does nothing
 * unless FCalcNeeded is set; then LayOutTabs measures the faces, breaks them into rows and
 * stretches the rows, after which scroll position and selection are adjusted to the result.
 * Placement uses raw rectangles, where x runs along the strip and y towards the card whatever the
 * side. The RawToClient functions turn these into widget coordinates by orientation, sequence and
 * scroll offset. Rectangles asked for while a layout is pending are those of the previous pass.
 */
#include "ui/tabs/tab_layout.h"

#include "app/widgets/image_list.h"

#include <QStringList>

#include <algorithm>

namespace {

// A caption line as it is measured and drawn: the first ampersand marks the accelerator and is
// dropped ("&&" keeps one "&"); a lone "&" at the very end stays.
QString withoutAccelerator(const QString &line)
{
    const qsizetype amp = line.indexOf(u'&');
    if (amp < 0 || amp == line.size() - 1)
        return line;
    QString result = line;
    result.remove(amp, 1);
    return result;
}

} // namespace

TabStripLayout::TabStripLayout()
    : FTabDataList(std::make_unique<TQRVLTabDataList>()), FTabColors(std::make_unique<TQRVLTabColors>(this)),
      FTextColors(std::make_unique<TQRVLTextColors>(this))
{
    // Until the control installs its font: a plain 7-pixel-per-character figure.
    m_metrics.lineSize = [](const QString &line, bool bold) {
        return QSize(int(line.size()) * (bold ? 8 : 7), 15);
    };
    m_metrics.fontHeight = [] { return 12; };
    SetCalcNeeded(true);
}

TabStripLayout::~TabStripLayout() = default;

int TabStripLayout::AddTab(const QString &caption, TColor color, int imageIndex)
{
    auto tab = std::make_unique<TQRVLTabData>();
    tab->Caption = caption;
    tab->Color = color;
    tab->ImageIndex = imageIndex;
    // The list takes over the tab. Its rectangle and row stay unset until the next layout pass.
    const int index = FTabDataList->Add(std::move(tab));
    RequestLayout();
    return index;
}

void TabStripLayout::SetSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    if (FMaxLines != 0) {
        const int lines = FMaxLines;
        // Zeroed first so that the limit passed to SetMaxLines differs from the current one and is
        // applied again under the new size.
        FMaxLines = 0;
        SetMaxLines(lines);
    }
    RequestLayout();
}

void TabStripLayout::SetTextMetrics(TabTextMetrics metrics)
{
    m_metrics = std::move(metrics);
    // MeasureTabFace hands back a stored extent as it is, so without this the tabs would keep the
    // sizes of the previous font.
    for (int i = 0; i < Count(); ++i)
        FTabDataList->Items(i)->TabFaceExtent = QSize();
    RequestLayout();
}

// --- measuring ----------------------------------------------------------------------------------

QSize TabStripLayout::MeasureText(const QString &text, bool horizontal, bool bold) const
{
    int width = 0, height = 0;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        QSize size = m_metrics.lineSize ? m_metrics.lineSize(withoutAccelerator(line), bold) : QSize();
        if (!size.isValid())
            size = QSize(0, 0);
        // The 6 is added per line, before a vertical text is turned. With the initial metrics "ab"
        // over "abcd" gives widths of 20 and 34, so 34 by 30 when horizontal. Vertical lines stand
        // side by side and give 30 by 34.
        size.rwidth() += 6;
        if (!horizontal)
            size.transpose();
        if (horizontal) {
            width = std::max(width, size.width());
            height += size.height();
        } else {
            width += size.width();
            height = std::max(height, size.height());
        }
    }
    return QSize(width, height);
}

QSize TabStripLayout::MinimumFaceSize() const
{
    const int w = MeasureText(QStringLiteral("AAA"), true, FBoldCurrentTab).width();
    // The absolute value allows for a font height given as a negative number.
    const int h = std::abs(m_metrics.fontHeight ? m_metrics.fontHeight() : 0);
    return IsHorizontalText() ? QSize(w, h) : QSize(h, w);
}

QSize TabStripLayout::MeasureTabFace(int, TQRVLTabData &tab) const
{
    // Faces are measured once and kept until the extent is emptied. The zero size of a hidden tab
    // is not stored, so the tab is measured when it is shown.
    if (!tab.TabFaceExtent.isEmpty())
        return tab.TabFaceExtent;
    if (!tab.Visible)
        return QSize(0, 0);
    const QSize picture =
        tab.ImageIndex != -1 && FImages ? QSize(FImages->Width(), FImages->Height()) : QSize(0, 0);
    const QSize text =
        tab.Caption.isEmpty() ? QSize(0, 0) : MeasureText(tab.Caption, IsHorizontalText(), FBoldCurrentTab);
    QSize face;
    switch (FImagePosition) {
    case ipLeft:
    case ipRight:
        // The margin counts even without a picture: a text 34 wide with a margin of 4 makes a face
        // of 38, and with a picture 16 wide one of 54.
        face =
            QSize(picture.width() + FImageMargin + text.width(), std::max(picture.height(), text.height()));
        break;
    case ipTop:
    case ipBottom:
        face =
            QSize(std::max(picture.width(), text.width()), picture.height() + FImageMargin + text.height());
        break;
    case ipBack:
        // The text lies over the picture, so the face has to hold the larger of the two in both
        // directions. A stretched picture adapts to the face and adds nothing.
        face = picture.expandedTo(text);
        break;
    case ipStretch:
        face = text;
        break;
    }
    const QSize minimum = MinimumFaceSize();
    // The minimum applies only to a dimension that is sized automatically, which is what 0 means
    // for the tab width and height.
    if (FTabWidth == 0)
        face.setWidth(std::max(face.width(), minimum.width()));
    if (FTabHeight == 0)
        face.setHeight(std::max(face.height(), minimum.height()));
    tab.TabFaceExtent = face;
    return face;
}

namespace {

QSize padTabSize(QSize size, bool newLook)
{
    // Room for the borders: a face of 34 by 15 becomes 49 by 21 in the new look and 40 by 21
    // otherwise.
    return QSize(size.width() + (newLook ? 15 : 6), size.height() + 6);
}

} // namespace

QSize TabStripLayout::TabSize(int index, TQRVLTabData &tab) const
{
    QSize size = MeasureTabFace(index, tab);
    // Across the strip the tabs share the depth of the largest face, while along it they keep
    // their own length. m_largestFace must therefore be complete before this is called. Fixed
    // sizes come after the padding and replace it.
    if (IsHorizontalTabs())
        size.setHeight(std::max(size.height(), m_largestFace.height()));
    else
        size.setWidth(std::max(size.width(), m_largestFace.width()));
    size = padTabSize(size, FNewLook);
    if (FTabWidth > 0)
        size.setWidth(FTabWidth);
    if (FTabHeight > 0)
        size.setHeight(FTabHeight);
    return size;
}

QSize TabStripLayout::LargestTabSize() const
{
    const QSize minimum = MinimumFaceSize();
    QSize largest(0, 0);
    for (int i = 0; i < Count(); ++i) {
        TQRVLTabData &tab = *FTabDataList->Items(i);
        if (!tab.Visible)
            continue;
        // The minimum is applied here in both directions, even where a fixed size is set, but a
        // fixed size then replaces the result.
        largest = largest.expandedTo(padTabSize(MeasureTabFace(i, tab).expandedTo(minimum), FNewLook));
    }
    if (FTabWidth > 0)
        largest.setWidth(FTabWidth);
    if (FTabHeight > 0)
        largest.setHeight(FTabHeight);
    return largest;
}

void TabStripLayout::LayOutTabs()
{
    // The order matters: the largest face feeds TabSize, FFixedDimension feeds the depth of the
    // rows, and JustifyRows needs the rectangles and row numbers that PlaceTabsInRows leaves
    // behind.
    m_largestFace = QSize(0, 0);
    for (int i = 0; i < Count(); ++i) {
        TQRVLTabData &tab = *FTabDataList->Items(i);
        if (tab.Visible)
            m_largestFace = m_largestFace.expandedTo(MeasureTabFace(i, tab));
    }
    const QSize largest = LargestTabSize();
    FFixedDimension = IsHorizontalTabs() ? largest.height() : largest.width();
    PlaceTabsInRows();
    JustifyRows();
}

// --- the tab area -------------------------------------------------------------------------------

int TabStripLayout::TabAreaDepth() const
{
    int depth;
    if (FShowCard) {
        const int rows = FShowVScrollbar ? FMaxLines : FRowExtent;
        // Rows lie FRowOverlap closer together than they are deep. Three rows of 21 with an
        // overlap of 2 take 19 * 2 + 21 + 3 = 62. With the row scroll bar only FMaxLines rows
        // count, not the rows there are.
        depth = (FFixedDimension - FRowOverlap) * (rows - 1) + FFixedDimension + 3;
        if (FNewLook)
            depth += EdgeTabOffset - 4;
    } else {
        // Without a card the tabs have the whole client to themselves, so the depth is that of the
        // widget.
        depth = IsHorizontalTabs() ? m_height - 1 : m_width - 1;
    }
    if (FNewLook && IsHorizontalTabs()) {
        if (!(FMultiLine && FRowExtent > 1))
            depth += FTabOverlap;
        if (!NoTabEdgeLine)
            depth += 1;
    }
    return depth;
}

EdgeRect TabStripLayout::TabAreaRect() const
{
    // The sides are positions of the last pixel, hence the 1 taken off width and height. Bottom
    // and right areas are measured back from the far side.
    const int w = m_width - 1, h = m_height - 1, d = TabAreaDepth();
    EdgeRect r;
    switch (FTabOrientation) {
    case toTop:
        r = {0, 0, w, d};
        if (FShowShadow && FTabSequence == tsStandard)
            r.Right -= 2;
        break;
    case toLeft:
        r = {0, 0, d, h};
        break;
    case toBottom:
        r = {0, h - d, w, h};
        break;
    case toRight:
        r = {w - d, 0, w, h};
        break;
    }
    if (FNewLook && IsHorizontalTabs()) {
        r.Left += FTabOverlap;
        r.Right -= FTabOverlap + 1;
        // The row scroll bar takes its width from the right end. This is why CountTabRows has to
        // measure again once it has turned the bar on.
        if (FShowVScrollbar)
            r.Right += (NoRightSideCardLine ? 1 : 0) - SystemScrollBarWidth() - 1;
    }
    return r;
}

int TabStripLayout::TabAreaLength() const
{
    const EdgeRect r = TabAreaRect();
    int length = IsHorizontalTabs() ? r.Width() : r.Height();
    if (FNewLook && FShowCardFrame && FShowFullFrame && NoRightSideCardLine && !ForSticky)
        length += 1;
    return length;
}

int TabStripLayout::OverlapStep() const
{
    // The next tab starts at x + length - step + 1. In the new look that is exactly the end of the
    // previous one; otherwise it lies FTabOverlap earlier, so a tab of 40 with an overlap of 2 is
    // followed at 38.
    return FNewLook ? 1 : FTabOverlap + 1;
}

int TabStripLayout::UsableRowLength() const
{
    int length = TabAreaLength() - 2 * FMargin;
    if (FNewLook)
        length += FShowCardFrame && FShowFullFrame && NoRightSideCardLine ? 2 : 3;
    return length;
}

int TabStripLayout::ClampToRow(int length) const
{
    // A tab longer than the row is shortened: with 200 usable, a length of 250 becomes 196.
    return std::min(length, UsableRowLength() - 4);
}

int TabStripLayout::TabLength(int index) const
{
    TQRVLTabData &tab = *FTabDataList->Items(index);
    const QSize size = TabSize(index, tab);
    return ClampToRow(IsHorizontalTabs() ? size.width() : size.height());
}

// --- rows ---------------------------------------------------------------------------------------

int TabStripLayout::CountTabRows()
{
    // A tab height of -1 stands for a strip without tabs: no rows here, empty rectangles in
    // PlaceTabsInRows and the whole client for the card.
    if (FTabHeight == -1) {
        FRowCount = 0;
        return 0;
    }
    if (!FMultiLine) {
        FRowCount = 1;
        return 1;
    }
    const int step = OverlapStep();
    for (;;) {
        // The lengths along the row of everything that takes a place: the visible tabs, then the
        // add button as a last pseudo-tab. Measured per pass: the row scroll bar shortens the row.
        std::vector<int> lengths;
        for (int i = 0; i < Count(); ++i)
            if (FTabDataList->Items(i)->Visible)
                lengths.push_back(TabLength(i));
        if (FNewLook && HasAddButton())
            lengths.push_back(ClampToRow(FFixedDimension));
        const int items = int(lengths.size());
        const int usable = UsableRowLength();
        // n is the number of rows assumed and r the one being filled. The assumption matters
        // because one more row costs FRowIndent of length. Three tabs of 80 in a usable 200, with
        // no margin or indent, overflow one assumed row at 160 + 80; the second try puts two in
        // the first row and one in the next, so r ends as 2.
        int n = 1, r = 1, avail = usable, pos = FMargin;
        bool restartForScrollBar = false;
        int i = 0;
        // Every restart assumes one more row; a tab never needs more than two, so this bounds it.
        while (i < items && n <= 2 * items + 2) {
            const int len = lengths[std::size_t(i)];
            if (pos + len < avail) {
                pos += len - step + 1;
                ++i;
            } else if (r < n) {
                // There is still an assumed row left, so the same tab is tried again at the start
                // of the next one.
                ++r;
                if (pos == FMargin)
                    ++i; // the tab stays alone in the row it did not fit
                pos = FMargin;
            } else if (pos != FMargin || i < items - 1) {
                // The assumed rows are used up. As the rows already filled were measured too long
                // by an indent, the count starts again from the first tab.
                ++n;
                avail -= FRowIndent;
                i = 0;
                r = 1;
                pos = FMargin;
            } else {
                ++i; // an empty row and the last tab: accepted alone
                pos = FMargin;
            }
            // Once the flag is set this cannot be true again, so the measuring is repeated at most
            // one time for the scroll bar.
            if (!FShowVScrollbar && MaxLinesActive() && r > FMaxLines) {
                FShowVScrollbar = true; // the tab area is now narrower by the scroll bar
                restartForScrollBar = true;
                break;
            }
        }
        if (restartForScrollBar)
            continue;
        FRowCount = r;
        return r;
    }
}

void TabStripLayout::PlaceTabsInRows()
{
    // Cleared before the count, so a bar that is no longer needed goes away; CountTabRows sets it
    // again when the limit is exceeded.
    FShowVScrollbar = false;
    const int rows = CountTabRows();
    // At least one row is assumed, as the depth and indent formulas multiply by the extent less
    // one.
    FRowExtent = std::max(1, rows);
    FAddButtonRow = -1;
    FAddButtonRect = EdgeRect();
    if (FTabHeight == -1) {
        for (int i = 0; i < Count(); ++i) {
            FTabDataList->Items(i)->RawRect = EdgeRect();
            FTabDataList->Items(i)->Row = 0;
        }
        FScrollerNeeded = false;
        return;
    }
    const int fd = FFixedDimension;
    const int step = OverlapStep();
    const bool reverse = FTabSequence == tsReverse;
    const bool addButton = FNewLook && HasAddButton();
    // Row 0 lies next to the card and later rows further out. With a depth of 62, rows of 21 and
    // an overlap of 2 they start at 41, 22 and 3.
    int y = TabAreaDepth() - fd;
    int row = 0;
    int avail = UsableRowLength();
    // A single row does not wrap, so here avail serves just to place the add button in front of
    // the scroll buttons.
    if (!FMultiLine) {
        if (!(FNewLook && FTabOrientation == toLeft))
            avail -= 2 * ScrollButtonLength() + 2;
        if (addButton)
            avail -= fd;
    } else {
        avail -= (FRowExtent - 1) * FRowIndent;
    }

    // In reverse sequence the slots are placed leftwards into negative x and shifted back to
    // positive values after the loop.
    const int start = reverse ? -FMargin : FMargin;
    int x = start;
    // Places one slot (a tab or the add button) by the row rules; returns its raw rectangle.
    auto place = [&](int len, int &placedRow) {
        for (;;) {
            const bool fits = !FMultiLine || (reverse ? x - len > -avail : x + len < avail);
            // A slot at the start of a row is placed even if it does not fit. Moving it to yet
            // another row would repeat without end.
            if (fits || x == start) {
                EdgeRect r = reverse ? EdgeRect{x - len, y, x, y + fd} : EdgeRect{x, y, x + len, y + fd};
                placedRow = row;
                if (fits) {
                    x = reverse ? x - len + step - 1 : x + len - step + 1;
                } else {
                    // Alone in a row of its own; the next slot starts a new row.
                    x = start;
                    y -= fd - FRowOverlap;
                    ++row;
                }
                return r;
            }
            x = start;
            y -= fd - FRowOverlap;
            ++row;
        }
    };

    for (int i = 0; i < Count(); ++i) {
        TQRVLTabData &tab = *FTabDataList->Items(i);
        if (!tab.Visible)
            continue;
        tab.RawRect = place(TabLength(i), tab.Row);
    }
    if (addButton)
        FAddButtonRect = place(ClampToRow(fd), FAddButtonRow);

    if (reverse) {
        // A single reversed row is moved until its last slot begins at zero. Tabs of 80 and 60
        // without margin or overlap lie at -80 to 0 and -140 to -80, and a shift of 140 turns them
        // into 60 to 140 and 0 to 60.
        const int shift = FMultiLine ? m_width : std::abs(x);
        for (int i = 0; i < Count(); ++i) {
            TQRVLTabData &tab = *FTabDataList->Items(i);
            if (tab.Visible)
                tab.RawRect.Offset(shift, 0);
        }
        if (addButton)
            FAddButtonRect.Offset(shift, 0);
    }
    UpdateScrollerNeeded();
    // Known only now, because the scroller test reads the finished tab rectangles. The button
    // leaves its place behind the last tab and stands at the end of the visible length.
    if (addButton && FScrollerNeeded) {
        const int y0 = TabAreaDepth() - fd;
        FAddButtonRect = {avail, y0, avail + fd, y0 + fd};
    }
}

void TabStripLayout::UpdateScrollerNeeded()
{
    const int first = FirstVisibleTabIndex();
    if (FMultiLine || first < 0) {
        FScrollerNeeded = false;
        return;
    }
    int usable = TabAreaLength() - 2 * FMargin;
    if (FNewLook) {
        usable += 2;
        if (HasAddButton())
            usable -= FFixedDimension;
        if (FShowCardFrame && FShowFullFrame && NoRightSideCardLine)
            usable -= 1;
    }
    // The tab furthest to the right decides: in reverse sequence that is the first visible one.
    const int edgeTab = FTabSequence == tsStandard ? LastVisibleTabIndex() : first;
    FScrollerNeeded = usable < FTabDataList->Items(edgeTab)->RawRect.Right;
}

void TabStripLayout::JustifyRows()
{
    if (!(FMultiLine && (FRowExtent > 1 || FAlignTabs)))
        return;
    // A fixed size along the row rules out stretching.
    if (IsHorizontalTabs() ? FTabWidth != 0 : FTabHeight != 0)
        return;
    const bool addButton = FNewLook && HasAddButton() && FAddButtonRow >= 0;
    std::vector<int> row;
    int currentRow = -1;
    for (int i = 0; i < Count(); ++i) {
        const TQRVLTabData &tab = *FTabDataList->Items(i);
        if (!tab.Visible)
            continue;
        // Tabs are stored in the order in which they were placed, so a new row number means the
        // collected row is complete.
        if (tab.Row != currentRow && !row.empty()) {
            JustifyRow(row, false);
            row.clear();
        }
        currentRow = tab.Row;
        row.push_back(i);
    }
    // The last row ends with the add button when it shares that row; alone it stays as placed.
    const bool lastEndsWithButton = addButton && !row.empty() && FAddButtonRow == currentRow;
    if (!row.empty())
        JustifyRow(row, lastEndsWithButton);
}

void TabStripLayout::JustifyRow(const std::vector<int> &row, bool endsWithAddButton)
{
    const bool reverse = FTabSequence == tsReverse;
    const EdgeRect &first = FTabDataList->Items(row.front())->RawRect;
    const EdgeRect &last = FTabDataList->Items(row.back())->RawRect;
    int used = reverse ? first.Right - last.Left : last.Right - first.Left;
    if (endsWithAddButton)
        used += FFixedDimension;
    if (!FNewLook)
        used += 4;
    else if (FMultiLine)
        used += 2;
    const int rowLength = TabAreaLength() - 2 * FMargin + (FNewLook ? 3 : 0);
    // The indents of all rows are taken off, not just of this one, so the rows end up equally long
    // and merely shifted against each other.
    const int free = rowLength - (FRowExtent - 1) * FRowIndent - used;
    const int n = int(row.size());
    if (free < 1 || n < 1)
        return;
    int given = 0;
    for (int k = 0; k < n; ++k) {
        // The remainder goes to the first tabs, one pixel apiece: 10 free pixels over three tabs
        // are given out as 4, 3 and 3. A tab moves by what the tabs before it received and grows
        // by its own share, so the row stays closed.
        const int extra = free / n + (k < free % n ? 1 : 0);
        EdgeRect &r = FTabDataList->Items(row[std::size_t(k)])->RawRect;
        if (reverse) {
            r.Right -= given;
            r.Left -= given + extra;
        } else {
            r.Left += given;
            r.Right += given + extra;
        }
        given += extra;
    }
    if (endsWithAddButton) {
        // The button keeps its size and follows the stretched end of the last tab; its room was
        // counted in the used length above.
        const EdgeRect &end = FTabDataList->Items(row.back())->RawRect;
        if (reverse)
            FAddButtonRect = {end.Left - FFixedDimension, FAddButtonRect.Top, end.Left,
                              FAddButtonRect.Bottom};
        else
            FAddButtonRect = {end.Right, FAddButtonRect.Top, end.Right + FFixedDimension,
                              FAddButtonRect.Bottom};
    }
}

// --- raw to client ------------------------------------------------------------------------------

int TabStripLayout::ScrollOffset() const
{
    if (FFirstInView < 0 || FFirstInView >= Count())
        return 0;
    const int a = FNewLook ? (IsHorizontalTabs() ? 1 : 0) : 2;
    const EdgeRect &r = FTabDataList->Items(FFirstInView)->RawRect;
    // Reverse sequence measures from the right side of the first tab in view, since its row begins
    // there.
    return FTabSequence == tsStandard ? r.Left - a - FMargin : r.Right + a + FMargin;
}

QPoint TabStripLayout::RawToClientPoint(QPoint p) const
{
    const EdgeRect r = TabAreaRect();
    // For horizontal tabs in the new look the 1 cancels the one ScrollOffset takes off. With an
    // unscrolled standard strip the offset is FMargin - 1 - FMargin + 1 = 0.
    const int off = ScrollOffset() + (FNewLook ? 1 : 0);
    const int x = p.x(), y = p.y();
    const bool standard = FTabSequence == tsStandard;
    QPoint c;
    // Raw x becomes the direction of the strip and raw y the distance from its outer edge. Left
    // tabs in standard sequence run upwards, so x is subtracted from the bottom; for bottom and
    // right tabs the outer edge is the far side and y is subtracted.
    switch (FTabOrientation) {
    case toTop:
        c = standard ? QPoint(r.Left + x - off, r.Top + y) : QPoint(r.Right - (off - x), r.Top + y);
        break;
    case toLeft:
        c = standard ? QPoint(r.Left + y, r.Bottom - (x - off)) : QPoint(r.Left + y, r.Top + (off - x));
        break;
    case toBottom:
        c = standard ? QPoint(r.Left + x - off, r.Bottom - y) : QPoint(r.Right - (off - x), r.Bottom - y);
        if (FShowVScrollbar)
            // The rows scroll by their pitch, which RowOverlap makes shorter than a tab: a whole
            // tab per row would push the first row in view RowOverlap pixels per row into the card.
            c.ry() -= FirstRowInView() * (FFixedDimension - FRowOverlap);
        break;
    case toRight:
        c = standard ? QPoint(r.Right - y, r.Top + (x - off)) : QPoint(r.Right - y, r.Bottom - (off - x));
        break;
    }
    return c;
}

EdgeRect TabStripLayout::RawToClientRect(const EdgeRect &raw) const
{
    const QPoint a = RawToClientPoint(QPoint(raw.Left, raw.Top));
    const QPoint b = RawToClientPoint(QPoint(raw.Right, raw.Bottom));
    // The mapping mirrors an axis on some sides, so the mapped corners are sorted again to keep
    // Left and Top the smaller values.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

EdgeRect TabStripLayout::TabRawBounds(int index) const
{
    const TQRVLTabData &tab = *FTabDataList->Items(index);
    EdgeRect r = tab.RawRect;
    const int indent = tab.Row * FRowIndent;
    r.Offset(FTabSequence == tsStandard ? indent : -indent, 0);
    // The selected tab grows over its neighbours and outwards but not at its raw bottom, which
    // faces the card.
    if (index == FTabIndex) {
        const int grow = FNewLook ? (IsHorizontalTabs() ? FTabOverlap : 0) : 2;
        r.Left -= grow;
        r.Right += grow;
        r.Top -= grow;
    }
    if (FNewLook && IsHorizontalTabs() && !NoRightSideCardLine)
        r.Right = std::min(r.Right, TabAreaRect().Right + 1);
    return r;
}

EdgeRect TabStripLayout::TabClientRect(int index) const
{
    return RawToClientRect(TabRawBounds(index));
}

QPolygon TabStripLayout::TabClientOutline(int index) const
{
    const EdgeRect r = TabRawBounds(index);
    QPolygon outline;
    // The points run from the card side outwards, across and back, so the first and last one lie
    // on the edge next to the card.
    outline << RawToClientPoint(QPoint(r.Left, r.Bottom)) << RawToClientPoint(QPoint(r.Left, r.Top))
            << RawToClientPoint(QPoint(r.Right, r.Top)) << RawToClientPoint(QPoint(r.Right, r.Bottom));
    return outline;
}

const QRegion &TabStripLayout::TabRegion(int index, const EdgeRect &rect)
{
    const QRect key = rect.ToQRect();
    // The rectangle alone is the key, which holds only as long as the layout does. UpdateLayout
    // empties the cache, so the reference returned here should not be kept across a layout.
    if (const QRegion *found = FTabRegionCache.Find(key))
        return *found;
    const QPolygon outline = TabClientOutline(index);
    // The outlines are axis-aligned rectangles: their region is the rectangle itself, which is far
    // cheaper to make and to clip with than a scan-converted polygon.
    const QRect box = outline.boundingRect();
    const bool rectangular = outline.size() == 4 && outline[0].x() == outline[1].x() &&
                             outline[1].y() == outline[2].y() && outline[2].x() == outline[3].x() &&
                             outline[3].y() == outline[0].y();
    // The bounding box includes its last points. An outline from 10 to 50 has a box 41 wide, and
    // taking one off leaves the right and bottom edges outside the region, as filling the polygon
    // would.
    if (rectangular)
        return FTabRegionCache.Add(key, QRegion(box.x(), box.y(), box.width() - 1, box.height() - 1));
    return FTabRegionCache.Add(key, QRegion(outline, Qt::OddEvenFill));
}

EdgeRect TabStripLayout::AddButtonRawBounds() const
{
    EdgeRect r = FAddButtonRect;
    const int indent = std::max(0, FAddButtonRow) * FRowIndent;
    r.Offset(FTabSequence == tsStandard ? indent : -indent, 0);
    return r;
}

EdgeRect TabStripLayout::AddButtonClientRect() const
{
    if (!(FNewLook && HasAddButton()) || FAddButtonRow < 0)
        return EdgeRect();
    EdgeRect client = RawToClientRect(AddButtonRawBounds());
    if (FScrollerNeeded) {
        // Next to the scroller the button does not scroll: take the scroll offset out again. Every
        // side maps x - off along the row, toLeft the other way round.
        const int shift = ScrollOffset();
        if (IsHorizontalTabs())
            client.Offset(shift, 0);
        else
            client.Offset(0, FTabOrientation == toLeft ? -shift : shift);
    }
    return client;
}

bool TabStripLayout::PointInAddButton(QPoint p) const
{
    return FNewLook && HasAddButton() && AddButtonClientRect().Contains(p.x(), p.y());
}

// --- cards --------------------------------------------------------------------------------------

EdgeRect TabStripLayout::CardRect(int k) const
{
    EdgeRect r{0, 0, m_width - 1, m_height - 1};
    // With the tabs hidden or none present, the card takes the whole client.
    if (FTabHeight == -1 || (Count() == 0 && FShowCard))
        return r;
    const int d = TabAreaDepth();
    // With the row limit the rows scroll: a card stacks behind its row where the row is shown,
    // or it would cover the rows in view; the cards of rows scrolled away lie at the front.
    const int shownRow = FShowVScrollbar ? std::max(0, k - FirstRowInView()) : k;
    const int s = shownRow * (FFixedDimension - FRowOverlap);
    // Cards of an indented strip are shifted along with their rows. With three rows and an indent
    // of 5, row 0 is inset by 0 and 10, row 1 by 5 and 5, row 2 by 10 and 0. Reverse sequence
    // swaps the two ends.
    int e = k * FRowIndent;
    int t = (FRowExtent - k - 1) * FRowIndent;
    if (FTabSequence == tsReverse)
        std::swap(e, t);
    switch (FTabOrientation) {
    case toTop:
        // The card of a further row is the first one moved outwards by the row pitch: with a depth
        // of 62 and a pitch of 19, row 1 begins at 43 and ends 19 above the bottom.
        r = {r.Left + e, r.Top + (d - s), r.Right - t, r.Bottom - s};
        break;
    case toLeft:
        r = {r.Left + (d - s), r.Top + t, r.Right - s, r.Bottom - e};
        break;
    case toBottom:
        r = {r.Left + e, r.Top + s, r.Right - t, r.Bottom - (d - s)};
        break;
    case toRight:
        r = {r.Left + s, r.Top + e, r.Right - (d - s), r.Bottom - t};
        break;
    }
    if (!FShowCard) {
        // The sides away from the tabs lie outside the client so that their frame is not seen.
        if (FTabOrientation != toRight)
            r.Right = m_width + 2;
        if (FTabOrientation != toBottom)
            r.Bottom = m_height + 2;
        if (FTabOrientation != toLeft)
            r.Left = -3;
        if (FTabOrientation != toTop)
            r.Top = -3;
    }
    // A widget too small for its tabs turns the sides round; the result is then an empty
    // rectangle, not an inverted one.
    if (r.Right < r.Left || r.Bottom < r.Top)
        return EdgeRect();
    return r;
}

EdgeRect TabStripLayout::CardInteriorRect() const
{
    // There is no room for children without a card, so the rectangle lies wholly outside the
    // client.
    if (!FShowCard)
        return {-2, -2, -1, -1};
    EdgeRect r = CardRect(0);
    if (!FShowCardFrame) {
        if (!FShowFullFrame) {
            if (FTabOrientation == toLeft)
                r.Left -= 1;
            else if (FTabOrientation == toBottom)
                r.Bottom += 1;
            else if (FTabOrientation == toRight)
                r.Right += 1;
        }
        r.Right += 1;
        r.Bottom += 1;
    } else if (FShowFullFrame) {
        r.Left += 1;
        r.Top += 1;
        if (FNewLook) {
            if (NoTabSideCardLine && FTabOrientation == toBottom)
                r.Bottom += 1;
            if (NoOppSideCardLine) {
                if (FTabOrientation == toTop)
                    r.Bottom += 1;
                else if (FTabOrientation == toBottom)
                    r.Top -= 1;
            }
            if (NoRightSideCardLine)
                r.Right += 1;
            if (NoLeftSideCardLine)
                r.Left -= 1;
        }
        // The shadow takes two pixels at the right and bottom, and only with top tabs in standard
        // sequence.
        if (FTabOrientation == toTop && FTabSequence == tsStandard && FShowShadow) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else {
        if (FTabOrientation == toTop)
            r.Top += 1;
        r.Right += 1;
        r.Bottom += 1;
    }
    return r;
}

// --- layout pass --------------------------------------------------------------------------------

void TabStripLayout::UpdateLayout()
{
    if (!FCalcNeeded)
        return;
    // Cleared before the work, so a request raised during the pass stays pending for the next one
    // and is not wiped out at the end.
    FCalcNeeded = false;
    LayOutTabs();
    FTabRegionCache.Clear();
    ApplyScrollPosition();
    ApplySelectionAfterLayout();
    const EdgeRect interior = CardInteriorRect();
    if (!(interior == FPrevDisplayRect)) {
        // Stored before the children are aligned: if that leads back here with the same interior,
        // they are not aligned a second time.
        FPrevDisplayRect = interior;
        AlignChildren(interior);
    }
}

void TabStripLayout::ApplyScrollPosition()
{
    if (!FScrollerNeeded) {
        FFirstInView = FirstVisibleTabIndex();
        return;
    }
    const int old = FFirstInView;
    FFirstInView = std::max(FFirstInView, 0);
    while (FFirstInView < Count() && !IsTabInView(FFirstInView, false))
        ++FFirstInView;
    // Nothing from the old position onwards is in view, so the search goes back from the tab
    // before it. It may run down to -1, which the last step of this method replaces by the first
    // visible tab.
    if (FFirstInView >= Count()) {
        FFirstInView = old - 1;
        while (FFirstInView >= 0 && !IsTabInView(FFirstInView, false))
            --FFirstInView;
    }
    const int firstVisible = FirstVisibleTabIndex();
    if (FTabIndex >= 0 && FTabIndex < Count()) {
        // Scroll back as far as the selected tab stays wholly in view.
        while (FFirstInView > firstVisible) {
            // Each step back is a trial: if it would push the selected tab out of view, the last
            // good position is restored. This fills the room that appears when the strip grows or
            // tabs are removed.
            const int keep = FFirstInView;
            int previous = FFirstInView - 1;
            while (previous > firstVisible && !FTabDataList->Items(previous)->Visible)
                --previous;
            FFirstInView = previous;
            if (!IsTabInView(FTabIndex, true)) {
                FFirstInView = keep;
                break;
            }
        }
    }
    if (FFirstInView < 0)
        FFirstInView = firstVisible;
}

void TabStripLayout::ApplySelectionAfterLayout()
{
    int index = FirstVisibleTabIndex() < 0 || FTabIndex < 0 ? -1 : FTabIndex;
    if (index >= 0) {
        // Looks upwards from the selected tab first and then downwards. With five tabs, 3 selected
        // and both 3 and 4 refused, it settles on 2. An index beyond the end starts the downward
        // search at the last tab.
        int i = index;
        while (i < Count() && !CanChange(i))
            ++i;
        if (i >= Count()) {
            i = FTabIndex >= Count() ? Count() - 1 : FTabIndex;
            while (i >= 0 && !CanChange(i))
                --i;
        }
        index = i;
    }
    if (index != FTabIndex) {
        // CanChange has been asked for this tab during the search, so the flag is set around the
        // one SetTabIndex call, as NavigateKey does.
        FChangingDone = true;
        if (index != -1)
            SetTabIndex(index);
        FChangingDone = false;
    }
}
