// Painting of the tab strip: background, scroller, add button, tabs and cards into the back
// buffer, in an order that keeps the cards of farther rows behind the tabs of nearer rows.

#include "app/widgets/image_list.h"
#include "ui/tabs/tab_painter.h"

#include <QPaintEvent>
#include <QStringList>

using namespace tabpaint;

// The handler runs first, even in transparent mode, and can claim the whole background. When it
// doesn't and the strip is transparent, nothing is filled here, and the clear pixels PaintBuffer
// put in the buffer show through.
void TabPainter::paintBackground()
{
    const QRect all(0, 0, c.ClientWidth(), c.ClientHeight());
    bool handled = false;
    c.DoPaintBackground(m_painter, all, handled);
    if (!handled && !c.Transparent())
        m_painter.fillRect(all, qc(c.BackgroundColor()));
}

// Works on the part of the button inside the repaint clip, so a partial repaint hands the handler
// a smaller rectangle than the whole button.
void TabPainter::paintAddButton()
{
    const EdgeRect button = c.AddButtonClientRect();
    const QRect clipped = button.ToQRect().intersected(m_clip);
    if (clipped.isEmpty())
        return;
    // In row 0 a one-pixel line, one pixel below the top, runs from the button to the strip's end
    // but leaves the last column free: with left 200 and a client width of 300 it covers x 200 to
    // 298.
    if (c.AddButtonRow() == 0) {
        m_painter.fillRect(QRect(clipped.left(), clipped.top() + 1, c.ClientWidth() - 1 - clipped.left(), 1),
                           qc(m_penColor));
    }
    // The handler gets -1 when the last visible tab is wholly in view, and 0 when it is cut off or
    // when there is no such tab.
    const int last = c.LastVisibleTabIndex();
    const int code = last >= 0 && c.IsTabInView(last, true) ? -1 : 0;
    bool handled = false;
    if (c.m_onPaintAddButton)
        c.m_onPaintAddButton(&c, m_painter, code, clipped, handled);
    // Also reached when no handler is set, since handled then stays false. A one-pixel pen draws
    // one pixel past the rectangle's size, hence the -1 on the right and bottom.
    if (!handled) {
        const QColor grey(128, 128, 128);
        m_painter.fillRect(clipped, grey);
        m_painter.setPen(grey);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(clipped.adjusted(0, 0, -1, -1));
    }
}

// The range test comes first so that IsTabInView gets a real index; TabIndex is -1 by default. A
// partly visible tab counts, but one scrolled off before FirstInView does not.
bool TabPainter::selectedInView()
{
    const int selected = c.TabIndex();
    return selected >= 0 && selected < c.Count() && c.IsTabInView(selected, false) &&
           selected >= c.FirstInView();
}

// Paints far to near, so each later item covers the earlier ones: outer rows with their cards,
// then row 0. The selected tab is left out of the walk and painted separately, next to the row 0
// card, because their order depends on the side.
void TabPainter::paintTabsAndCards()
{
    const int count = c.Count();
    if (count > 0 && c.TabHeight() != -1) {
        // Start just before the first visible tab of row 0 and walk down once around, so that the
        // farthest row is painted first.
        int first = -1;
        // With no visible tab in row 0, first stays -1 and the walk starts at the last tab, just
        // as it does when first is 0.
        for (int i = 0; i < count && first < 0; ++i)
            if (c.Tabs().Items(i)->Visible && c.Tabs().Items(i)->Row == 0)
                first = i;
        int start = first <= 0 ? count - 1 : first - 1;
        int currentRow = -1;
        int i = start;
        // Adding count before the modulo keeps the index from going negative. With tabs 3 to 5 in
        // row 0 and 0 to 2 in row 1, start is 2 and the order is 2, 1, 0, 5, 4, 3, so row 1 is
        // done before row 0 begins.
        for (int n = 0; n < count; ++n, i = (i - 1 + count) % count) {
            const TQRVLTabData &tab = *c.Tabs().Items(i);
            if (!tab.Visible || i == c.TabIndex() || i < c.FirstInView() || !c.IsTabInView(i, false))
                continue;
            // Dropping to a nearer row means the farther one is complete, so its card goes over
            // its tabs now, before the nearer tabs. The test above 0 skips the initial -1 and row
            // 0, whose card is painted after the loop.
            if (currentRow > 0 && tab.Row < currentRow)
                paintCard(currentRow);
            currentRow = tab.Row;
            paintTab(i);
        }
        // Needed when the walk ends in a farther row, for example when the only row 0 tab is the
        // selected one and was skipped.
        if (currentRow > 0)
            paintCard(currentRow);
    }
    // At the bottom the card goes under the selected tab; on the other three sides it goes over
    // it. Exactly one of the two calls runs.
    if (side() == toBottom)
        paintCard(0);
    if (selectedInView())
        paintTab(c.TabIndex());
    if (side() != toBottom)
        paintCard(0);
}

// Face and content are clipped to the tab's region. The outline comes after the restore, so that
// clip does not cut it, and is skipped when a handler painted the background; paintTabFace sets
// that flag, so it must run before the test.
void TabPainter::paintTab(int index)
{
    const EdgeRect r = c.TabClientRect(index);
    if (!meetsClip(r))
        return;
    const QRegion &region = c.TabRegion(index, r);
    m_painter.save();
    if (region.rectCount() == 1)
        m_painter.setClipRect(region.boundingRect());
    else
        m_painter.setClipRegion(region);
    paintTabFace(index, r);
    paintTabContent(index, r);
    m_painter.restore();
    if (!m_paintTabBackgroundHandled)
        paintTabOutline(index);
}

// Builds the face in layers: a handler may take it over entirely, otherwise a base fill is painted
// and the new look may lay a second fill on top. Each fill also records its colour in
// m_brushColor, which must stay in step with what is on screen.
void TabPainter::paintTabFace(int index, const EdgeRect &r)
{
    const TQRVLTabData &tab = *c.Tabs().Items(index);
    const bool selected = index == c.TabIndex();
    const bool hot = c.HotTrack() && index == c.HotTrackIndex();
    m_paintTabBackgroundHandled = false;
    c.DoPaintTabBackground(m_painter, index, r.ToQRect(), m_paintTabBackgroundHandled);
    if (m_paintTabBackgroundHandled)
        return;

    // The selected tab uses face alone, a flat unselected tab light alone, and a gradient both
    // light and dark. When light is close to white, a fixed 192 grey replaces the dark end derived
    // from the face.
    TColor face, light, dark;
    if (!c.UseColoredTabs()) {
        face = c.Color();
        light = c.TabColors().Unselected();
        dark = c.TabColors().Shadow();
    } else if (!c.NewLook()) {
        face = tab.Color;
        light = LightenColor(face, 20);
        dark = ColorsSimilar(light, clWhite) ? ColorFromRGB(192, 192, 192) : LightenColor(face, -40);
    } else {
        face = tab.Color;
        light = c.TabColors().Unselected();
        dark = ColorsSimilar(light, clWhite) ? ColorFromRGB(192, 192, 192) : LightenColor(face, -40);
    }
    // Only light and dark change here, so this step leaves the face of a selected tab as it was.
    if (hot && c.HotTrackStyle() == htsTab) {
        if (c.HotTrackColorSource() == htcsTabColor) {
            dark = LightenColor(dark, -30);
        } else if (c.HotTrackColorType() == htctActual) {
            light = LightenColor(c.HotTrackColor(), 60);
            dark = c.HotTrackColor();
        } else {
            dark = ContrastingColor(c.HotTrackColor());
            light = LightenColor(dark, 60);
        }
    }
    if (selected) {
        fillEdgeRect(m_painter, r, face);
        m_brushColor = face;
    } else if (!c.UseGradients()) {
        fillEdgeRect(m_painter, r, light);
        m_brushColor = light;
    } else {
        // The right side swaps the two colours so that its gradient mirrors the one on the left.
        switch (side()) {
        case toTop:
        case toBottom:
            fillGradient(m_painter, r, light, dark, true);
            break;
        case toLeft:
            fillGradient(m_painter, r, light, dark, false);
            break;
        case toRight:
            fillGradient(m_painter, r, dark, light, false);
            break;
        }
        m_brushColor = light;
    }

    if (!c.NewLook())
        return;
    const bool customStyle = m_dark;
    const TColor control = c.Color();
    // In this mode only the bottom and right sides get a second fill; top and left keep the base
    // fill.
    if (!c.HighlightSelectedTab || c.ForSticky) {
        if (side() != toBottom && side() != toRight)
            return;
        TColor brush = tab.Color;
        if (selected) {
            // A system colour counts as no colour of its own. It becomes the control colour, the
            // next test then fails, and the base fill stays.
            if (IsSystemColor(brush))
                brush = control;
            if (brush != control) {
                if (!customStyle) {
                    fillGradient(m_painter, r, control, LightenColor(brush, 10), true);
                } else {
                    // The dark variant is solid, with a blend from the control colour over the top
                    // quarter only: the first 6 pixels of a tab 24 high.
                    fillEdgeRect(m_painter, r, brush);
                    fillGradient(m_painter, {r.Left, r.Top, r.Right, r.Top + r.Height() / 4}, control, brush,
                                 true);
                }
            }
            m_brushColor = brush;
        } else if (!IsSystemColor(tab.Color)) {
            // Starting one pixel lower keeps the top line of the base fill visible.
            fillEdgeRect(m_painter, {r.Left, r.Top + 1, r.Right, r.Bottom}, tab.Color);
            m_brushColor = tab.Color;
        }
    } else if (side() == toBottom) {
        if (selected) {
            const TColor color = IsSystemColor(tab.Color) ? clWindow : tab.Color;
            // The fill stops short of the client edge or, when the row scroll bar shows, one pixel
            // before it, two in the dark variant.
            int right = std::min(r.Right, c.ClientWidth() - 1);
            if (c.RowScrollBar().visible)
                right = std::min(r.Right, c.RowScrollBar().geometry.left() - 1 - (customStyle ? 1 : 0));
            // A tab may reach past the client area, so the bottom is capped first: at 96 dots per
            // inch, r.Bottom 101 in a height of 100 gives 98.
            const int bottom = std::min(r.Bottom + 1, c.ClientHeight()) - ScaleToDPI(2);
            fillEdgeRect(m_painter, {r.Left + 1, r.Top + 1, right, bottom}, color);
            m_brushColor = color;
        } else if (!IsSystemColor(tab.Color)) {
            fillEdgeRect(m_painter, {r.Left, r.Top + 1, r.Right, r.Bottom}, tab.Color);
            m_brushColor = tab.Color;
        }
    }
}

// A colour the handler writes without setting handled is dropped in favour of the fallback. The
// flag goes back to the caller, which uses it to decide whether its own contrast rule may still
// apply.
TColor TabPainter::textColor(int index, TQRVLTextStyle style, TColor fallback, bool &handled)
{
    TColor color = fallback;
    handled = false;
    c.DoGetTextColor(index, style, color, handled);
    return handled ? color : fallback;
}

// Marks the edge away from the card. The rectangle is first grown by one pixel, so a top bar on a
// tab at y 10 spans 9 to 15. paintTab's clip is still active and cuts whatever falls outside the
// tab's region.
void TabPainter::paintBar(int index, TColor color)
{
    EdgeRect r = c.TabClientRect(index);
    r.Inflate(1, 1);
    switch (side()) {
    case toTop:
        r.Bottom = r.Top + 6;
        break;
    case toLeft:
        r.Right = r.Left + 6;
        break;
    case toBottom:
        r.Top = r.Bottom - 4;
        break;
    case toRight:
        r.Left = r.Right - 4;
        break;
    }
    fillEdgeRect(m_painter, r, color);
}

// f is the content box shared by picture and focus rectangle; area is what the picture leaves for
// the caption. The bar is painted while the text colour is chosen, so it lies under the caption;
// the picture and then the focus rectangle follow.
void TabPainter::paintTabContent(int index, const EdgeRect &r)
{
    const TQRVLTabData &tab = *c.Tabs().Items(index);
    const bool selected = index == c.TabIndex();
    const bool hot = c.HotTrack() && index == c.HotTrackIndex();
    const bool verticalText = c.TextOrientation() == orVertical;
    // The larger inset runs along the text. A horizontal tab of 0, 0, 80, 24 in the new look with
    // a focus rectangle ends up as 5, 4, 75, 22.
    EdgeRect f = r;
    if (verticalText)
        f.Inflate(-2, -4);
    else
        f.Inflate(-4, -2);
    if (c.NewLook())
        f.Offset(0, 1);
    if (c.ShowFocusRect())
        f.Inflate(-1, -1);

    EdgeRect area = f;
    const bool hasImage = c.Images() && tab.ImageIndex != -1;
    // The margin is scaled to the display but the image size is taken as it is: a 16 pixel image
    // with margin 2 moves the text by 18 at 96 dots per inch. The back and stretch positions leave
    // the caption the full box.
    if (hasImage) {
        const int margin = ScaleToDPI(c.ImageMargin());
        switch (c.ImagePosition()) {
        case ipLeft:
            area.Left += c.Images()->Width() + margin;
            break;
        case ipTop:
            area.Top += c.Images()->Height() + margin;
            break;
        case ipRight:
            area.Right -= c.Images()->Width() + margin;
            break;
        case ipBottom:
            area.Bottom -= c.Images()->Height() + margin;
            break;
        case ipBack:
        case ipStretch:
            break;
        }
    }

    if (tab.Enabled) {
        // Only the caption moves here; picture and focus rectangle are placed from f and stay put.
        if (c.NewLook() && c.HighlightSelectedTab && selected && side() == toBottom &&
            r.Bottom > c.ClientHeight())
            area.Offset(0, -c.TabOverlap());
        TColor color;
        bool handled = false;
        // Hot is tested before selected, so a selected tab under the mouse takes the hot colours
        // and bar. The text style looks only at HotTrackColorType, while the bar also honours
        // HotTrackColorSource.
        if (hot) {
            TColor fallback = c.TextColors().Selected();
            if (c.HotTrackStyle() == htsText)
                fallback = c.HotTrackColorType() == htctActual ? c.HotTrackColor()
                                                               : ContrastingColor(c.HotTrackColor());
            color = textColor(index, tsHotTrack, fallback, handled);
            if (c.HotTrackStyle() == htsTabBar) {
                TColor bar = c.HotTrackColorSource() == htcsTabColor ? LightenColor(tab.Color, -40)
                             : c.HotTrackColorType() == htctActual   ? c.HotTrackColor()
                                                                     : ContrastingColor(c.HotTrackColor());
                paintBar(index, bar);
            }
            // A hot colour as bright as the face would vanish: white reads on both looks' faces.
            if (std::abs(Luminance(color) - Luminance(tab.Color)) < 0.05)
                color = clWhite;
        } else if (selected) {
            color = textColor(index, tsSelected, c.TextColors().Selected(), handled);
            // While hot tracking uses the bar style, the selected tab keeps a bar of its own
            // colour even without the mouse over it.
            if (c.HotTrack() && c.HotTrackStyle() == htsTabBar)
                paintBar(index, c.TabColors().HighlightBar());
        } else {
            color = textColor(index, tsUnselected, c.TextColors().Unselected(), handled);
        }
        // Classic look only, and a handler's colour wins. A tab colour of 64, 64, 64 sums to 192
        // and switches to the highlight text colour; 70, 70, 70 sums to 210 and does not.
        if (!c.NewLook() && !handled) {
            const TColor face = ResolveTabColor(tab.Color);
            if (GetRValue(face) + GetGValue(face) + GetBValue(face) < 196)
                color = clHighlightText;
        }
        if (!tab.Caption.isEmpty())
            paintCaption(index, area, color);
    } else {
        // Disabled tabs get no bar, no contrast correction and no caption shift, but the handler
        // may still choose their colour.
        bool handled = false;
        const TColor color = textColor(index, tsDisabled, c.TextColors().Disabled(), handled);
        if (!tab.Caption.isEmpty())
            paintCaption(index, area, color);
    }

    // Gets f rather than area, because paintPicture cuts its own strip from the same box that area
    // was reduced from.
    if (hasImage)
        paintPicture(index, f);

    if (c.ShowFocusRect() && selected && c.hasFocus()) {
        EdgeRect focus = f;
        if (horizontal()) {
            focus.Inflate(1, 0);
            focus.Bottom += 1;
        } else {
            focus.Inflate(0, 1);
        }
        switch (side()) {
        case toTop:
            focus.Top += 1;
            break;
        case toLeft:
            focus.Left += 2;
            break;
        case toBottom:
            focus.Bottom -= 1;
            break;
        case toRight:
            focus.Right -= 2;
            break;
        }
        // Applied on top of the adjustments above: f of 5, 4, 75, 22 becomes 4, 1, 76, 23 for the
        // first tab, and starts at 5 for later ones.
        if (c.NewLook() && side() == toTop) {
            focus.Top -= 4;
            if (c.TabIndex() > 0)
                focus.Left += 1;
        }
        QPen pen(qc(clBtnText), 1, Qt::DotLine);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(focus.ToQRect().adjusted(0, 0, -1, -1));
    }
}

// Measures every line first, then places the block and draws line by line. Horizontal lines stack
// downwards; vertical ones stand side by side as columns.
void TabPainter::paintCaption(int index, const EdgeRect &textArea, TColor color)
{
    const TQRVLTabData &tab = *c.Tabs().Items(index);
    const bool selected = index == c.TabIndex();
    const bool verticalText = c.TextOrientation() == orVertical;
    QFont font = c.FTextFont;
    bool bold = false;
    // The bold flag must match the font actually set, since it is passed to MeasureText; otherwise
    // alignment would be worked out from the wrong widths.
    if (selected) {
        if (!c.NewLook()) {
            bold = c.BoldCurrentTab();
            font.setBold(bold);
        } else if (c.ForSticky) {
            bold = true;
            font.setBold(true);
        } else {
            font = EmphasisedFont(font);
            bold = font.bold();
        }
    }
    // Only a carriage return with line feed breaks a line. Empty lines are kept, so lines and
    // sizes share the same indexes.
    const QStringList lines = tab.Caption.split(QStringLiteral("\r\n"));
    std::vector<QSize> sizes;
    int blockWidth = 0, blockHeight = 0;
    // Both sums are taken, but horizontal text uses only the height and vertical text only the
    // width.
    for (const QString &line : lines) {
        sizes.push_back(c.MeasureText(line, !verticalText, bold));
        blockWidth += sizes.back().width();
        blockHeight += sizes.back().height();
    }
    EdgeRect area = textArea;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine |
                      (c.CaptionsUsePrefix() ? Qt::TextShowMnemonic : 0);
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(qc(color));
    const bool newLookTop = c.NewLook() && side() == toTop;
    if (!verticalText) {
        // In the new look on top, the extra pixel for centring cancels the one taken off at
        // drawing. With height 18 and a block of 13, spare is 5 and the centred line starts 2
        // below the top, while top alignment starts 1 above it.
        const int spare = area.Height() - blockHeight;
        int y = area.Top;
        if (c.TextAlignmentVertical() == vaCenter)
            y += spare / 2 + (newLookTop ? 1 : 0);
        else if (c.TextAlignmentVertical() == vaBottom)
            y += spare;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const int spareWidth = area.Width() - sizes[k].width();
            const int offset = c.TextAlignment() == haLeft     ? 0
                               : c.TextAlignment() == haCenter ? spareWidth / 2
                                                               : spareWidth;
            const int x = area.Left + offset + 3;
            const int lineY = y - (newLookTop ? 1 : 0);
            drawLine(QPoint(x, lineY), sizes[k], lines[int(k)], flags);
            y += sizes[k].height();
        }
    } else {
        // TextAlignment places the block across the tab and also each line along it;
        // TextAlignmentVertical plays no part in vertical text.
        const bool right = side() == toRight;
        if (right) {
            if (c.TextAlignment() == haLeft) {
                area.Right = area.Left + blockWidth;
            } else if (c.TextAlignment() == haCenter) {
                // Left must move before Right is derived from it: 0 to 40 with a block of 24
                // becomes 8 to 32.
                area.Left += (area.Width() - blockWidth) / 2;
                area.Right = area.Left + blockWidth;
            }
        } else if (c.TextAlignment() == haCenter) {
            area.Left += (area.Width() - blockWidth) / 2;
            area.Right = area.Left + blockWidth;
        } else if (c.TextAlignment() == haRight) {
            area.Left = area.Right - blockWidth;
        }
        int before = 0;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const int along = sizes[k].height();
            const int across = sizes[k].width();
            const int spare = area.Height() - along;
            m_painter.save();
            if (right) {
                const int offset = c.TextAlignment() == haLeft     ? 0
                                   : c.TextAlignment() == haCenter ? spare / 2
                                                                   : spare;
                // Turned clockwise, text runs down and its lower side faces left, so the first
                // line starts at the right edge and later ones step left.
                m_painter.translate(area.Right - before, area.Top + offset);
                m_painter.rotate(90);
            } else {
                const int offset = c.TextAlignment() == haLeft     ? spare
                                   : c.TextAlignment() == haCenter ? spare / 2
                                                                   : 0;
                m_painter.translate(area.Left + before, area.Bottom - offset - 3);
                m_painter.rotate(-90);
            }
            // Width and height are swapped because the box is given in the rotated frame. The save
            // and restore around each line keep the rotations from adding up.
            drawLine(QPoint(0, 0), QSize(along, across), lines[int(k)], flags);
            m_painter.restore();
            before += across;
        }
    }
    m_painter.restore();
}

// One caption line with its top-left corner at p. Lines without an ampersand take the direct
// path; the others let Qt underline the accelerator.
void TabPainter::drawLine(QPoint p, QSize box, const QString &line, int flags)
{
    // Drawing at a point places the baseline there, so the ascent is added to make p the top-left
    // corner. This path does not use box or flags.
    if (!line.contains(u'&')) {
        m_painter.drawText(QPoint(p.x(), p.y() + m_painter.fontMetrics().ascent()), line);
        return;
    }
    m_painter.drawText(QRect(p, box), flags, line);
}

void TabPainter::paintPicture(int index, const EdgeRect &f)
{
    const TQRVLTabData &tab = *c.Tabs().Items(index);
    const TImageList &images = *c.Images();
    int imageIndex = tab.ImageIndex;
    bool greyed = false;
    // A disabled tab shows its own disabled image in full colour if it has one, and otherwise the
    // normal image in grey. The caller requires ImageIndex to be set, so a disabled image alone is
    // not shown.
    if (tab.DisabledIndex != -1) {
        if (!tab.Enabled)
            imageIndex = tab.DisabledIndex;
    } else if (!tab.Enabled) {
        greyed = true;
    }
    if (imageIndex < 0 || imageIndex >= images.Count())
        return;
    const int w = images.Width(), h = images.Height();
    // The box shrinks to the strip the image occupies, so alignment matters mainly across it: a
    // picture on top has no vertical play. In the new look a left strip also includes the margin,
    // so centring with margin 2 shifts the image by 1.
    EdgeRect box = f;
    switch (c.ImagePosition()) {
    case ipLeft:
        box.Right = box.Left + w + (c.NewLook() ? ScaleToDPI(c.ImageMargin()) : 0);
        break;
    case ipTop:
        box.Bottom = box.Top + h;
        break;
    case ipRight:
        box.Left = box.Right - w;
        break;
    case ipBottom:
        box.Top = box.Bottom - h;
        break;
    case ipBack:
    case ipStretch:
        break;
    }
    QImage picture = images.Image(imageIndex);
    if (greyed)
        picture = picture.convertToFormat(QImage::Format_Grayscale8)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Fills the whole box without keeping proportions; the alignment settings are not used.
    if (c.ImagePosition() == ipStretch) {
        m_painter.drawImage(box.ToQRect(), picture);
        return;
    }
    int x = box.Left, y = box.Top;
    if (c.ImageAlignment() == haCenter)
        x += (box.Width() - w) / 2;
    else if (c.ImageAlignment() == haRight)
        x = box.Right - w;
    if (c.ImageAlignmentVertical() == vaCenter)
        y += (box.Height() - h) / 2;
    else if (c.ImageAlignmentVertical() == vaBottom)
        y = box.Bottom - h;
    if (greyed)
        m_painter.drawImage(QPoint(x, y), picture);
    else
        images.Draw(m_painter, x, y, imageIndex);
}

// Brings layout and scroller up to date before painting, as the painter reads its rectangles from
// them. The returned reference is to the control's own buffer, which the next call paints over.
const QImage &TQRVLCustomTabControl::PaintBuffer(const QRect &clip)
{
    FDoneTabIndexDefault = true;
    UpdateLayout();
    // An image with a zero side is null and cannot be painted on, so each side is at least 1.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (FBuffer.size() != size)
        FBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // paintBackground fills nothing in this mode, so without this the previous frame would show
    // through.
    if (Transparent())
        FBuffer.fill(Qt::transparent);
    placeScroller();
    {
        // The inner block ends painting before the buffer is returned, and the colour scope,
        // declared first, outlives the painter. An empty clip means the whole buffer.
        const PaintColorScope colours;
        TabPainter painter(*this, FBuffer, clip.isEmpty() ? FBuffer.rect() : clip);
        painter.paintBackground();
        if (NewLook() && HasAddButton())
            painter.paintAddButton();
        painter.paintTabsAndCards();
    }
    return FBuffer;
}
