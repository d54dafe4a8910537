/*
 * Draws the pair of scroll buttons of a tab strip and decides which of them can be used. The
 * widget holds only its orientation, frame colour and mouse state; colours, look and scroll
 * position are read from the tab control at each paint, so that control must outlive its use here.
 * A paint fills the background and then draws both buttons, each taking its rectangle from
 * ButtonRect and its state from ButtonEnabled. A handler on the control may take over the drawing
 * of a button.
 */
#include "app/widgets/colors.h"
#include "ui/tabs/tab_colors.h"
#include "ui/tabs/tab_control.h"

#include <QLinearGradient>
#include <QPainter>

TQRVLTabScroller::TQRVLTabScroller(TQRVLCustomTabControl *tabControl, QWidget *parent)
    : QWidget(parent), m_tabControl(tabControl)
{
    // Qt then no longer erases the widget before painting, which is why paintEvent has to fill the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQRVLTabScroller::SetOrientation(TOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    update();
}

void TQRVLTabScroller::SetFrameColor(TColor value)
{
    if (value == m_frameColor)
        return;
    m_frameColor = value;
    update();
}

QRect TQRVLTabScroller::ButtonRect(TQRVLTabScrollerBtn button) const
{
    // The halves overlap so that neighbouring frames share a line. At width 47 the left button
    // covers columns 0 to 23 and the right one 23 to 46, each 24 wide. In a vertical scroller the
    // down button is the lower half.
    const int w = width(), h = height();
    EdgeRect r{0, 0, w, h};
    if (m_orientation == orHorizontal) {
        if (button == sbDownLeft)
            r.Right = w / 2 + 1;
        else
            r.Left = w - w / 2 - 1;
    } else {
        if (button == sbDownLeft)
            r.Top = h - h / 2 - 1;
        else
            r.Bottom = h / 2 + 1;
    }
    return r.ToQRect();
}

bool TQRVLTabScroller::ButtonEnabled(TQRVLTabScrollerBtn button) const
{
    TQRVLCustomTabControl &c = *m_tabControl;
    // Which button leads back to the start of the strip: the down/left one, except on right tabs
    // where the standard sequence runs downwards.
    const bool downLeftIsBack = (c.TabOrientation() != toRight) == c.IsStandard();
    const bool back = (button == sbDownLeft) == downLeftIsBack;
    // Going back is possible unless the first tab already leads the view; going forward, while the
    // last visible tab is not wholly shown. With no visible tab, last is -1 and the forward button
    // is disabled.
    if (back)
        return c.FirstInView() != 0;
    const int last = c.LastVisibleTabIndex();
    return last >= 0 && !c.IsTabInView(last, true);
}

void TQRVLTabScroller::paintEvent(QPaintEvent *)
{
    const PaintColorScope colours;
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_tabControl->BackgroundColor()));
    paintButton(painter, sbDownLeft);
    paintButton(painter, sbUpRight);
}

void TQRVLTabScroller::paintButton(QPainter &painter, TQRVLTabScrollerBtn button)
{
    TQRVLCustomTabControl &c = *m_tabControl;
    const TColor frame = LightenColor(m_frameColor, 30);
    QRect r = ButtonRect(button);
    if (c.NewLook())
        r.adjust(-1, -1, 1, 1);
    const bool enabled = ButtonEnabled(button);
    const bool hot = FOver[button];
    const bool pressed = FPressed && FDown && FCurrent == button;
    // The state is packed into bits: 1 for up/right, 2 enabled, 4 hot, 8 pressed. An enabled, hot
    // up/right button that is not pressed gives 7.
    const int code = (button == sbUpRight ? 1 : 0) | (enabled ? 2 : 0) | (hot ? 4 : 0) | (pressed ? 8 : 0);
    bool handled = false;
    if (c.OnPaintScrollerButton)
        c.OnPaintScrollerButton(&c, painter, code, r, handled);
    if (handled)
        return;

    TColor face;
    if (enabled) {
        // Pressed wins over hot, so a held button darkens even with the mouse over it.
        const int shade = pressed ? -30 : hot ? 30 : 0;
        if (c.UseGradients()) {
            const TColor dark = LightenColor(LightenColor(c.ButtonColor(), -20), shade);
            const TColor light = LightenColor(LightenColor(c.ButtonColor(), 20), shade);
            const QRect inner = r.adjusted(1, 1, -1, -1);
            QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
            gradient.setColorAt(0, ToQColor(dark));
            gradient.setColorAt(1, ToQColor(light));
            painter.fillRect(inner, gradient);
            // The lighter end of the gradient stands for the face when the arrow colour is chosen
            // below.
            face = light;
        } else {
            face = LightenColor(c.ButtonColor(), shade);
            painter.fillRect(r, ToQColor(face));
        }
        painter.setPen(ToQColor(frame));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the given size, hence
        // the smaller rectangle.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        face = LightenColor(clBtnShadow, 30);
        painter.fillRect(r, ToQColor(face));
    }

    // On a face close to black, a black arrow would vanish, so a system shadow colour replaces it.
    const TColor arrow = !enabled ? clBtnShadow : ColorsSimilar(face, clBlack) ? cl3DDkShadow : clBlack;
    const QColor arrowColor = ToQColor(arrow);
    int cx = r.left() + r.width() / 2;
    int cy = r.top() + r.height() / 2 - (r.height() % 2 == 0 ? 1 : 0);
    const bool vertical = m_orientation == orVertical;
    if (vertical)
        cy += 1;
    else
        cx -= 2;
    // Pixel triangles 1, 3, 5, 7 wide, pointing along the strip.
    for (int k = 0; k < 4; ++k) {
        const int half = k;
        if (vertical) {
            const bool up = button == sbUpRight;
            const int y = up ? cy - 3 + k : cy - k;
            painter.fillRect(QRect(cx - half, y, 2 * half + 1, 1), arrowColor);
        } else {
            const bool rightArrow = button == sbUpRight;
            const int x = rightArrow ? cx + 3 - k : cx + k;
            painter.fillRect(QRect(x, cy - half, 1, 2 * half + 1), arrowColor);
        }
    }
}
