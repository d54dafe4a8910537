#include "ui/main/add_button_paint.h"

#include "app/widgets/colors.h"
#include "ui/tabs/tab_control.h"

#include <QPainter>

namespace {

// 0xD59D31 with blue in the high byte.
const QColor ShadowColor(0x31, 0x9D, 0xD5);

void drawPlus(QPainter &painter, const QPointF &centre, double half, const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(centre.x() - half, centre.y()), QPointF(centre.x() + half, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - half), QPointF(centre.x(), centre.y() + half));
}

} // namespace

void PaintAddButton(QPainter &painter, int row, const QRect &rect, const QColor &fill, bool hot)
{
    painter.save();
    const QRect r = rect.adjusted(1, 2, 1, 0);
    painter.fillRect(r, fill);
    const QColor ink = fill.lightness() < 128 ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x50, 0x50, 0x50);
    if (row == 0) {
        painter.setPen(ink);
        painter.drawLine(r.left() - 1, r.top(), r.left() - 1, r.bottom());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The 16-px sign sits centred, 7 px from its own middle.
    const QPointF centre(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
    if (hot) {
        drawPlus(painter, centre + QPointF(1, 1), 5, ShadowColor, 3);
        drawPlus(painter, centre, 5, ink, 1.6);
    } else {
        drawPlus(painter, centre, 5, ink, 1.6);
    }
    painter.restore();
}

void TCPaintAddButton(TQRVLCustomTabControl *Sender, QPainter &Canvas, int Row, const QRect &Rect,
                      bool &Handled)
{
    Handled = true;
    // The pointer is over the add button when the hot index is one past the last tab.
    PaintAddButton(Canvas, Row, Rect, ToQColor(Sender->Color()), Sender->HotTrackIndex() == Sender->Count());
}
