// Outlines of tabs and cards: drawing commands built per tab or card and then executed, with
// the shadow blended against the buffer and the selected bottom tab's highlight bar.

#include "ui/tabs/tab_painter.h"

using namespace tabpaint;

// Queues the tab's four outline points as one pen walk and runs it. The new look closes the walk
// back to p0; otherwise the side from p3 to p0 stays open. The highlight bar comes after
// executeCommands() so that it lies over the finished outline.
void TabPainter::paintTabOutline(int index)
{
    const QPolygon outline = c.TabClientOutline(index);
    if (outline.size() != 4)
        throw EQRVLTabControlError(QString::fromLatin1(SPointCountError));
    m_commands.clear();
    command(cmdResetColor);
    QPoint p0 = outline[0], p1 = outline[1], p2 = outline[2], p3 = outline[3];
    // Keeps the outer edge of a sticky note's bottom tab inside the client area: with a client
    // height of 30, a p1 at y 34 is pulled up to 29, the last visible row.
    if (c.NewLook() && c.ForSticky && side() == toBottom) {
        p1.setY(std::min(p1.y(), c.ClientHeight() - 1));
        p2.setY(std::min(p2.y(), c.ClientHeight() - 1));
    }
    command(cmdSetPen);
    command(cmdMoveTo, p0);
    const bool firstWithoutLine = c.NewLook() && c.NoLeftSideTabsLine && index == c.FirstVisibleTabIndex() &&
                                  (index == c.TabIndex() || c.TabOverlap() == 0);
    command(firstWithoutLine ? cmdMoveTo : cmdLineTo, p1);
    command(cmdLineTo, p2);
    command(cmdLineTo, p3);
    if (c.NewLook())
        command(cmdLineTo, p0);
    executeCommands();
    if (c.NewLook() && c.HighlightSelectedTab && side() == toBottom && index == c.TabIndex())
        paintHighlightBar(index, c.TabClientRect(index));
}

// Derives the bar's colour from the tab's own colour if it has one, pushing light colours towards
// black and dark ones towards white so that the bar stands out. A system colour gets a fixed blue
// instead or, on a sticky note, a shade of FlatColor().
void TabPainter::paintHighlightBar(int index, const EdgeRect &r)
{
    const TColor tabColor = c.Tabs().Items(index)->Color;
    const bool darkTheme = Luminance(clWindow) <= 0.5;
    TColor color;
    if (!c.ForSticky || !IsSystemColor(tabColor)) {
        if (IsSystemColor(tabColor)) {
            color = darkTheme ? ColorFromRGB(70, 160, 225) : ColorFromRGB(30, 139, 205);
        } else {
            const bool light = Luminance(tabColor) >= 0.5;
            if (darkTheme)
                color = light ? ScaleColor(HalfwayColor(tabColor, clBlack), 120)
                              : HalfwayColor(tabColor, clWhite);
            else
                color = light ? HalfwayColor(tabColor, clBlack) : HalfwayColor(tabColor, clWhite);
        }
    } else {
        color = Luminance(c.FlatColor()) >= 0.5 ? HalfwayColor(c.FlatColor(), clBlack)
                                                : HalfwayColor(c.FlatColor(), clWhite);
    }
    // A tab may reach below the client area, so the bar hangs from the higher of the two edges:
    // with r.Bottom 40 and a client height of 36 its lower edge is 36, not 40.
    const int bottom = std::min(r.Bottom, c.ClientHeight());
    fillEdgeRect(m_painter, {r.Left + 1, bottom - ScaleToDPI(2), r.Right, bottom}, color);
}

// Replays the queue in order and empties it. m_penColor and m_penPos survive the call, so a batch
// without cmdSetPen draws in the colour of the batch before. A change to m_frameColor does not
// reach the lines until cmdSetPen copies it.
void TabPainter::executeCommands()
{
    m_frameColor = AdjustedColor(c.FlatColor(), c.FlatColorAdjustment());
    for (const Command &cmd : m_commands) {
        switch (cmd.code) {
        case cmdSetPen:
            m_penColor = m_frameColor;
            break;
        case cmdResetColor:
            m_frameColor = AdjustedColor(c.FlatColor(), c.FlatColorAdjustment());
            break;
        case cmdMoveTo:
            m_penPos = cmd.point;
            break;
        case cmdLineTo:
            lineTo(cmd.point);
            break;
        case cmdShadow30:
            shadowTo(cmd.point, 30);
            break;
        case cmdShadow15:
            shadowTo(cmd.point, 15);
            break;
        default:
            break;
        }
    }
    m_commands.clear();
}

// A line from the pen position up to, not including, the end point; the pen moves there.
void TabPainter::lineTo(QPoint to)
{
    const QPoint from = m_penPos;
    m_penPos = to;
    if (from == to)
        return;
    const QColor color = qc(m_penColor);
    // Leaving out the end pixel lets joined segments paint their shared corner once. From x 2 to 6
    // the fill covers 2 to 5; from 6 back to 2 it covers 3 to 6, so the start is kept in both
    // directions.
    if (from.y() == to.y()) {
        const int left = from.x() < to.x() ? from.x() : to.x() + 1;
        const int right = from.x() < to.x() ? to.x() - 1 : from.x();
        m_painter.fillRect(QRect(left, from.y(), right - left + 1, 1), color);
    } else if (from.x() == to.x()) {
        const int top = from.y() < to.y() ? from.y() : to.y() + 1;
        const int bottom = from.y() < to.y() ? to.y() - 1 : from.y();
        m_painter.fillRect(QRect(from.x(), top, 1, bottom - top + 1), color);
    } else {
        m_painter.setPen(color);
        m_painter.drawLine(from, to);
    }
}

// Darkens the pixels of a straight line against what the buffer holds there.
void TabPainter::shadowTo(QPoint to, int weight)
{
    const QPoint from = m_penPos;
    m_penPos = to;
    // Blending with black scales each channel alike: one table per weight, made by BlendOver.
    struct Table
    {
        uchar value[256];
        explicit Table(int w)
        {
            // The grey input has equal channels, so reading red alone gives the entry for all
            // three.
            for (int v = 0; v < 256; ++v)
                value[v] = uchar(GetRValue(BlendOver(clBlack, ColorFromRGB(v, v, v), w)));
        }
    };
    static const Table weight30(30), weight15(15);
    const Table &table = weight == 30 ? weight30 : weight15;
    const QRect bounds = m_buffer.rect();
    auto blend = [&](int x, int y) {
        if (!bounds.contains(x, y))
            return;
        // Writing through QRgb requires a buffer with 32-bit pixels, and the bounds test must come
        // first because scanLine() gives raw memory. Alpha is carried over unchanged.
        QRgb &pixel = reinterpret_cast<QRgb *>(m_buffer.scanLine(y))[x];
        pixel = qRgba(table.value[qRed(pixel)], table.value[qGreen(pixel)], table.value[qBlue(pixel)],
                      qAlpha(pixel));
    };
    if (from.y() == to.y()) {
        // The higher end is left out whatever the direction: 5 to 2 darkens 2, 3 and 4, where
        // lineTo would paint 3, 4 and 5. A slanted line only moves the pen.
        for (int x = std::min(from.x(), to.x()); x < std::max(from.x(), to.x()); ++x)
            blend(x, from.y());
    } else if (from.x() == to.x()) {
        for (int y = std::min(from.y(), to.y()); y < std::max(from.y(), to.y()); ++y)
            blend(from.x(), y);
    }
}

// Fills the card first and outlines it second, because shadowTo blends with what is already in the
// buffer.
void TabPainter::paintCard(int row)
{
    EdgeRect r = c.CardRect(row);
    if (r.IsEmpty())
        return;
    const EdgeRect frame = r;
    if (c.ShowCard()) {
        r.Right += 1;
        r.Bottom += 1;
    }
    bool handled = false;
    c.DoPaintCardBackground(m_painter, row, r.ToQRect(), handled);
    if (!handled)
        fillEdgeRect(m_painter, r, c.Color());
    if (!c.ShowCardFrame())
        return;
    const bool inView = selectedInView();
    if (!(c.NewLook() && side() == toLeft)) {
        buildCardOutline(row, frame);
        executeCommands();
        if (inView)
            return;
        // No cmdSetPen is needed here, since buildCardOutline always queues one and the pen colour
        // outlasts executeCommands().
        if (c.NewLook() && c.ShowVScrollbar()) {
            command(cmdMoveTo, {frame.Left, frame.Bottom});
            command(cmdLineTo, {frame.Right, frame.Bottom});
        } else {
            command(cmdMoveTo, {frame.Left, frame.Bottom});
            command(cmdLineTo, {frame.Right, frame.Bottom});
            command(cmdLineTo, {frame.Right, frame.Top});
            command(c.NoOppSideCardLine ? cmdMoveTo : cmdLineTo, {frame.Left, frame.Top});
            command(cmdLineTo, {frame.Left, frame.Bottom});
        }
        executeCommands();
    } else if (inView) {
        buildCardOutline(row, frame);
        executeCommands();
    } else {
        // This branch runs without buildCardOutline, so it has to set the pen itself. Its frame
        // lies one pixel further left and up than the card rectangle.
        command(cmdSetPen);
        command(cmdMoveTo, {frame.Left - 1, frame.Top - 1});
        command(cmdLineTo, {frame.Right, frame.Top - 1});
        command(cmdLineTo, {frame.Right, frame.Bottom});
        command(cmdLineTo, {frame.Left - 1, frame.Bottom});
        command(cmdLineTo, {frame.Left - 1, frame.Top - 1});
        executeCommands();
    }
}

// Decides between a border with a gap for the selected tab, a closed border and none. In the last
// case just the two colour commands stay queued, so executing them paints nothing.
void TabPainter::buildCardOutline(int row, const EdgeRect &card)
{
    m_commands.clear();
    command(cmdResetColor);
    command(cmdSetPen);
    const int selected = c.TabIndex();
    if (selected < 0 || selected >= c.Count()) {
        addBorder(card, false, 0, 0);
        return;
    }
    const bool inView = selectedInView();
    const bool selectedRow0 = c.Tabs().Items(selected)->Row == 0;
    if (row == 0 && (inView || c.ShowVScrollbar()) && (!c.NewLook() || selectedRow0)) {
        const QPolygon outline = c.TabClientOutline(selected);
        const bool along = horizontal();
        // The first and last outline points are the tab's base. They may come in either order
        // along the strip, so min and max sort them for addBorder.
        const int a = along ? outline[0].x() : outline[0].y();
        const int b = along ? outline[3].x() : outline[3].y();
        addBorder(card, true, std::min(a, b), std::max(a, b));
        return;
    }
    if ((row == 0 && inView) || c.ShowCardFrameWhenTabNotInView)
        addBorder(card, false, 0, 0);
}

// The card's border as a loop that starts on the tab side, so a broken border only has to leave
// out the stretch between the selected tab's base points.
void TabPainter::addBorder(EdgeRect card, bool broken, int gapStart, int gapEnd)
{
    const bool newLook = c.NewLook();
    const bool classicShadow = !newLook && side() == toTop && c.IsStandard() && c.ShowShadow();
    // Makes room for the two shadow lines: a card with Right 100 gets its border at 98 and its
    // shadows at 99 and 100. card is a copy, so the caller's frame stays as it was.
    if (classicShadow) {
        card.Right -= 2;
        card.Bottom -= 2;
    }
    int tabSideShift = 0;
    if (newLook && side() == toTop)
        tabSideShift = -1;
    if (newLook && side() == toBottom && c.ShowCardFrame() && c.ShowFullFrame() && c.NoTabSideCardLine)
        tabSideShift = 1;
    const int L = card.Left, T = card.Top, R = card.Right, B = card.Bottom;
    QPoint corner[4];
    // The corners run clockwise on screen in each case, with corner[0] to corner[1] as the side
    // facing the tabs. The draw flags and the gap depend on this order.
    switch (side()) {
    case toTop:
        corner[0] = {L, T + tabSideShift}, corner[1] = {R, T + tabSideShift}, corner[2] = {R, B},
        corner[3] = {L, B};
        break;
    case toBottom:
        corner[0] = {R, B + tabSideShift}, corner[1] = {L, B + tabSideShift}, corner[2] = {L, T},
        corner[3] = {R, T};
        break;
    case toLeft:
        corner[0] = {L, B}, corner[1] = {L, T}, corner[2] = {R, T}, corner[3] = {R, B};
        break;
    case toRight:
        corner[0] = {R, T}, corner[1] = {R, B}, corner[2] = {L, B}, corner[3] = {L, T};
        break;
    }
    // Which of the three other sides are drawn: corner[1]→[2], [2]→[3] (opposite), [3]→[0].
    bool draw[3] = {true, true, true};
    if (!c.ShowFullFrame())
        draw[0] = draw[1] = draw[2] = false;
    if (newLook && side() == toBottom && c.ShowFullFrame()) {
        // corner[1]→[2] is the left side, [3]→[0] the right side.
        draw[1] = !c.NoOppSideCardLine;
        draw[0] = !c.NoLeftSideCardLine;
        draw[2] = !c.NoRightSideCardLine;
    }
    const bool alongX = horizontal();
    auto onTabSide = [&](int v) {
        QPoint p = corner[0];
        (alongX ? p.rx() : p.ry()) = v;
        return p;
    };
    // Broken: from the gap's far end round the card back to its near end.
    const int c0 = alongX ? corner[0].x() : corner[0].y();
    const int c1 = alongX ? corner[1].x() : corner[1].y();
    const bool ascending = c0 < c1;
    // With bottom tabs the walk along the tab side goes from right to left. On a card from 0 to
    // 200 with a gap of 40 to 90, gapFar is then 40 and gapNear 90: the pen draws 40 down to 1
    // first and, at the end, 200 down to 91.
    const QPoint gapNear = onTabSide(ascending ? gapStart : gapEnd);
    const QPoint gapFar = onTabSide(ascending ? gapEnd : gapStart);
    if (broken) {
        command(cmdMoveTo, gapFar);
        command(cmdLineTo, corner[1]);
    } else {
        command(cmdMoveTo, corner[0]);
        command(cmdLineTo, corner[1]);
    }
    command(draw[0] ? cmdLineTo : cmdMoveTo, corner[2]);
    if (!draw[0] && c.ForSticky && side() == toBottom) {
        // One pixel of the left side stays so the sticky note's frame closes.
        command(cmdMoveTo, corner[1]);
        command(cmdLineTo, corner[1] + QPoint(0, -1));
        // Puts the pen back where the skipped side ends, or the next line would start at the wrong
        // corner.
        command(cmdMoveTo, corner[2]);
    }
    command(draw[1] ? cmdLineTo : cmdMoveTo, corner[3]);
    command(draw[2] ? cmdLineTo : cmdMoveTo, corner[0]);
    if (broken) {
        const bool moveIntoGap = newLook && c.NoLeftSideTabsLine && c.TabIndex() == c.FirstVisibleTabIndex();
        command(moveIntoGap ? cmdMoveTo : cmdLineTo, gapNear);
    }
    if (classicShadow && !c.FHotTracking) {
        // The lines start two and three pixels in, which offsets the shadow from the card. The two
        // lines of one weight cross at the bottom right, so that pixel is blended twice.
        command(cmdMoveTo, {R + 1, T + 2});
        command(cmdShadow30, {R + 1, B + 2});
        command(cmdMoveTo, {L + 2, B + 1});
        command(cmdShadow30, {R + 2, B + 1});
        command(cmdMoveTo, {R + 2, T + 3});
        command(cmdShadow15, {R + 2, B + 3});
        command(cmdMoveTo, {L + 3, B + 2});
        command(cmdShadow15, {R + 3, B + 2});
    }
}
