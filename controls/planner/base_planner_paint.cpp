/*
 * Draws the planner into an off-screen image and then copies that image to the viewport in one
 * step. paintEvent keeps the image in FBuffer between paints and hands a painter on it to
 * paintAll, which walks a fixed table of parts and calls one paint method for each part that has
 * an area. The rectangles, columns and selection are only read here, so the layout has to be up to
 * date before a paint. FNewLook picks flat fills over the classic 3-D edges, and RightToLeft moves
 * the classic edges to the other side.
 */
#include "controls/planner/base_planner.h"

#include "app/widgets/colors.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

// Bit flags, so one call can draw several sides: sideLeft | sideTop is 3.
enum EdgeSide { sideLeft = 1, sideTop = 2, sideRight = 4, sideBottom = 8 };
enum EdgeKind { edgeRaisedInner, edgeSunkenOuter, edgeEtched };

// A one-pixel 3-D edge on the given sides: raised lights top and left, sunken the other way round;
// etched is a shadow line with a light line inside it.
void drawEdge(QPainter &canvas, const QRect &r, EdgeKind kind, int sides, const QPalette &palette)
{
    const QColor light = palette.color(QPalette::Light), shadow = palette.color(QPalette::Mid);
    // R and B are the last pixels inside the rectangle: drawLine includes both end points, while
    // RightOf and BottomOf are used as exclusive edges.
    const int L = r.left(), T = r.top(), R = RightOf(r) - 1, B = BottomOf(r) - 1;
    auto line = [&](int x1, int y1, int x2, int y2, const QColor &c) {
        canvas.setPen(c);
        canvas.drawLine(x1, y1, x2, y2);
    };
    const bool raised = kind == edgeRaisedInner;
    // A raised right edge and a sunken left edge both come out in the shadow colour. The corner
    // and bar painters rely on that to mirror a line without changing its look.
    const QColor topLeft = raised ? light : shadow, bottomRight = raised ? shadow : light;
    // An etched edge takes two pixels. At the right and bottom the light line is the outermost
    // one: with R = 99 the shadow is at x 98 and the light at 99. At the left and top the shadow
    // is outermost.
    if (kind == edgeEtched) {
        if (sides & sideBottom) {
            line(L, B - 1, R, B - 1, shadow);
            line(L, B, R, B, light);
        }
        if (sides & sideRight) {
            line(R - 1, T, R - 1, B, shadow);
            line(R, T, R, B, light);
        }
        if (sides & sideLeft) {
            line(L, T, L, B, shadow);
            line(L + 1, T, L + 1, B, light);
        }
        if (sides & sideTop) {
            line(L, T, R, T, shadow);
            line(L, T + 1, R, T + 1, light);
        }
        return;
    }
    if (sides & sideLeft)
        line(L, T, L, B, topLeft);
    if (sides & sideTop)
        line(L, T, R, T, topLeft);
    if (sides & sideRight)
        line(R, T, R, B, bottomRight);
    if (sides & sideBottom)
        line(L, B, R, B, bottomRight);
}

} // namespace

void TSPBasePlanner::FillArea(QPainter &Canvas, const QRect &Rect, TColor Color)
{
    Canvas.fillRect(Rect, ToQColor(ColorToRGB(Color)));
}

void TSPBasePlanner::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The buffer is sized in device pixels: a viewport of 400 by 300 at ratio 1.5 needs 600 by
    // 450.
    const QSize size = viewport()->size() * ratio;
    if (FBuffer.size() != size) {
        FBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, painters on the image keep using the viewport's logical coordinates,
        // and drawImage shows it at logical size.
        FBuffer.setDevicePixelRatio(ratio);
    }
    {
        // The inner scope ends this painter before the image is read as the source for the screen.
        QPainter canvas(&FBuffer);
        paintAll(canvas);
    }
    QPainter screen(viewport());
    screen.drawImage(0, 0, FBuffer);
}

void TSPBasePlanner::paintAll(QPainter &Canvas)
{
    // Covers the whole viewport first, because a new buffer starts with undefined pixels and the
    // parts below need not cover everything.
    FillArea(Canvas, viewport()->rect(), Color);
    using Painter = void (TSPBasePlanner::*)(QPainter &, const QRect &);
    // The table holds pointers to the rectangle members, so it sees their current values. Entries
    // with onlyBothSides set are the second bar and its corner.
    const struct
    {
        Painter paint;
        const QRect *rect;
        bool onlyBothSides;
    } order[] = {
        {&TSPBasePlanner::PaintHeader, &HeaderRect, false},
        {&TSPBasePlanner::PaintSubHeader, &SubHeaderRect, false},
        {&TSPBasePlanner::PaintHeaderCorner, &HeaderCornerRect, false},
        {&TSPBasePlanner::PaintHeaderCorner2, &HeaderCornerRect2, true},
        {&TSPBasePlanner::PaintBar, &BarRect, false},
        {&TSPBasePlanner::PaintBar2, &BarRect2, true},
        {&TSPBasePlanner::PaintFooter, &FooterRect, false},
        {&TSPBasePlanner::PaintContent, &ContentRect, false},
    };
    for (const auto &step : order) {
        if (step.onlyBothSides && !FBarOnBothSides)
            continue;
        if (step.rect->isEmpty())
            continue;
        // Each part may change pen, brush and font freely, since restore undoes it, and the clip
        // keeps it from drawing over its neighbours.
        Canvas.save();
        Canvas.setFont(font());
        Canvas.setBrush(ToQColor(ColorToRGB(Color)));
        Canvas.setClipRect(*step.rect);
        (this->*step.paint)(Canvas, *step.rect);
        Canvas.restore();
    }
}

void TSPBasePlanner::PaintHeader(QPainter &Canvas, const QRect &Rect)
{
    // The new look only fills the area here; captions and separators below belong to the classic
    // look.
    if (FNewLook) {
        FillArea(Canvas, Rect, !PlainSystemStyle() && Color == clWindow ? clBtnFace : Color);
        return;
    }
    FillArea(Canvas, Rect, clBtnFace);
    drawEdge(Canvas, Rect, edgeRaisedInner, sideBottom, palette());
    QRect captions = Rect;
    // With grouping, a separator splits off the lowest FLineHeight + 7 pixels for the column
    // captions. If the bottom is 50 and FLineHeight is 13, y is 30: the shadow is drawn at 29, the
    // light at 30, and the captions start at 31.
    if (FGroupBy != grNone && FResources.Count() > 0 && FHeaderRows > 1) {
        const int y = BottomOf(Rect) - (FLineHeight + 7);
        drawEdge(Canvas, RectLTRB(Rect.left(), y - 1, RightOf(Rect), y + 1), edgeEtched, sideBottom,
                 palette());
        captions.setTop(y + 1);
    }
    const bool rtl = RightToLeft();
    for (int i = 0; i < FColumns.Count(); ++i) {
        const TSPPlannerColumn *column = FColumns.Items(i);
        // The caption box grows by one pixel on the side where the separator is drawn, before the
        // margins of two pixels are taken off.
        int left = column->Left, right = column->Right;
        if (rtl)
            --left;
        else
            ++right;
        const QRect text = RectLTRB(left + 2, captions.top() + 3, right - 2, BottomOf(captions) - 3);
        Canvas.setPen(palette().color(QPalette::ButtonText)); // the edges leave their own pen
        Canvas.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, column->Header());
        if (i < FColumns.Count() - 1) {
            const QRect span = RectLTRB(column->Left, captions.top(), column->Right, BottomOf(captions));
            drawEdge(Canvas, span, edgeEtched, rtl ? sideLeft : sideRight, palette());
        }
    }
}

void TSPBasePlanner::PaintSubHeader(QPainter &Canvas, const QRect &Rect)
{
    if (FNewLook)
        FillArea(Canvas, Rect, !PlainSystemStyle() && Color == clWindow ? clBtnFace : Color);
    else
        DrawGradient(Canvas, Rect, clBtnFace, ColorToRGB(clSystemColor | 16), true);
    // Columns are highlighted only while no item is selected and the selection lies in row -1. The
    // range is clamped to existing columns: with 5 columns, a selection from 3 to 9 fills 3 and 4,
    // and with no columns the loop does not run.
    if (FSelectedItems.isEmpty() && FSelection.Top == -1) {
        const int first = std::max(0, FSelection.Left),
                  last = std::min(FColumns.Count() - 1, FSelection.Right);
        for (int i = first; i <= last; ++i) {
            const TSPPlannerColumn *column = FColumns.Items(i);
            if (FNewLook)
                FillArea(Canvas, RectLTRB(column->Left, Rect.top(), column->Right, BottomOf(Rect)),
                         SelectionColor());
            else
                FillArea(Canvas, RectLTRB(column->Left, Rect.top(), column->Right, BottomOf(Rect) - 1),
                         clWhite);
        }
    }
    // The separators come after the highlight, which would otherwise cover them. The last column
    // gets none.
    if (!FNewLook) {
        Canvas.setPen(QColor(0x80, 0x80, 0x80));
        for (int i = 0; i + 1 < FColumns.Count(); ++i) {
            const TSPPlannerColumn *column = FColumns.Items(i);
            const int x = RightToLeft() ? column->Left : column->Right - 1;
            Canvas.drawLine(x, Rect.top(), x, BottomOf(Rect) - 1);
        }
    }
}

void TSPBasePlanner::PaintHeaderCorner(QPainter &Canvas, const QRect &Rect)
{
    if (FNewLook) {
        FillArea(Canvas, Rect, Color);
        return;
    }
    FillArea(Canvas, Rect, clBtnFace);
    drawEdge(Canvas, Rect, edgeRaisedInner, sideBottom, palette());
    // Both branches draw a shadow line; just the side differs with the reading direction.
    if (RightToLeft())
        drawEdge(Canvas, Rect, edgeSunkenOuter, sideLeft, palette());
    else
        drawEdge(Canvas, Rect, edgeRaisedInner, sideRight, palette());
}

void TSPBasePlanner::PaintHeaderCorner2(QPainter &Canvas, const QRect &Rect)
{
    if (FNewLook) {
        FillArea(Canvas, Rect, Color);
        return;
    }
    FillArea(Canvas, Rect, clBtnFace);
    if (RightToLeft())
        drawEdge(Canvas, Rect, edgeRaisedInner, sideRight, palette());
    else
        drawEdge(Canvas, Rect, edgeSunkenOuter, sideLeft, palette());
}

void TSPBasePlanner::PaintBar(QPainter &Canvas, const QRect &Rect)
{
    FillArea(Canvas, Rect, FNewLook ? Color : clBtnFace);
    if (FNewLook) {
        // The grey has three equal bytes, so the order of the colour channels does not matter for
        // it.
        Canvas.setPen(ToQColor(PlainSystemStyle() ? 0xC8C8C8 : DarkStyleColor(scGrid)));
        Canvas.drawLine(RightOf(Rect) - 1, Rect.top(), RightOf(Rect) - 1, BottomOf(Rect) - 1);
    } else if (RightToLeft()) {
        drawEdge(Canvas, Rect, edgeSunkenOuter, sideLeft, palette());
    } else {
        drawEdge(Canvas, Rect, edgeRaisedInner, sideRight, palette());
    }
}

// Works like PaintBar with the dividing line on the opposite side.
void TSPBasePlanner::PaintBar2(QPainter &Canvas, const QRect &Rect)
{
    FillArea(Canvas, Rect, FNewLook ? Color : clBtnFace);
    if (FNewLook) {
        Canvas.setPen(ToQColor(PlainSystemStyle() ? 0xC8C8C8 : DarkStyleColor(scGrid)));
        Canvas.drawLine(Rect.left(), Rect.top(), Rect.left(), BottomOf(Rect) - 1);
    } else if (RightToLeft()) {
        drawEdge(Canvas, Rect, edgeRaisedInner, sideRight, palette());
    } else {
        drawEdge(Canvas, Rect, edgeSunkenOuter, sideLeft, palette());
    }
}

void TSPBasePlanner::PaintContent(QPainter &Canvas, const QRect &Rect)
{
    // Without columns the loop would paint nothing, so the area is filled as a whole.
    if (FColumns.Count() == 0) {
        FillArea(Canvas, Rect, Color);
        return;
    }
    for (int i = 0; i < FColumns.Count(); ++i) {
        const TSPPlannerColumn *column = FColumns.Items(i);
        // The fill leaves out the first pixel of the column, which keeps the background from
        // paintAll. The etched edge goes on top of the fill, so it has to be drawn second.
        const QRect span = RectLTRB(column->Left + 1, Rect.top(), column->Right, BottomOf(Rect));
        FillArea(Canvas, span, column->BackColor() == clNone ? Color : column->BackColor());
        drawEdge(Canvas, RectLTRB(column->Left, Rect.top(), column->Right, BottomOf(Rect)), edgeEtched,
                 sideRight, palette());
    }
}

void TSPBasePlanner::PaintFooter(QPainter &Canvas, const QRect &Rect)
{
    FillArea(Canvas, Rect, Color);
    drawEdge(Canvas, Rect, edgeEtched, sideTop, palette());
}
