#include "app/widgets/cursors.h"

#include <QCursor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QHash<int, QCursor> &cursorTable()
{
    static QHash<int, QCursor> table;
    return table;
}

constexpr int CursorSize = 32;

// Black shapes with a white rim, so the cursor shows on light and dark backgrounds alike.
QPixmap drawn(const QPainterPath &shape)
{
    QPixmap pixmap(CursorSize, CursorSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawPath(shape);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPath(shape);
    return pixmap;
}

// A magnifying glass whose lens holds a minus, and a plus when ZoomIn; the hot spot is the
// lens's centre.
QCursor magnifier(bool ZoomIn)
{
    QPainterPath shape;
    shape.addEllipse(QPointF(12, 12), 8, 8);
    shape.moveTo(18, 18);
    shape.lineTo(28, 28);
    shape.moveTo(8, 12);
    shape.lineTo(16, 12);
    if (ZoomIn) {
        shape.moveTo(12, 8);
        shape.lineTo(12, 16);
    }
    return QCursor(drawn(shape), 12, 12);
}

// An arrow with a brush below it: the format painter; the hot spot is the arrow's tip.
QCursor formatPainter()
{
    QPainterPath shape;
    shape.moveTo(2, 2);
    shape.lineTo(2, 16);
    shape.lineTo(6, 12);
    shape.lineTo(11, 12);
    shape.closeSubpath();
    shape.addRect(QRectF(14, 16, 14, 6));
    shape.moveTo(21, 22);
    shape.lineTo(21, 30);
    return QCursor(drawn(shape), 2, 2);
}

} // namespace

void RegisterCursors()
{
    QHash<int, QCursor> &table = cursorTable();
    if (!table.isEmpty())
        return;
    table.insert(crCopyFormat, formatPainter());
    table.insert(crDrag, QCursor(Qt::DragMoveCursor));
    table.insert(crDragCopy, QCursor(Qt::DragCopyCursor));
    table.insert(crZoomIn, magnifier(true));
    table.insert(crZoomOut, magnifier(false));
    table.insert(crJump, QCursor(Qt::PointingHandCursor));
}

const QCursor &ProgramCursor(int Index)
{
    static const QCursor arrow(Qt::ArrowCursor);
    const QHash<int, QCursor> &table = cursorTable();
    const auto found = table.constFind(Index);
    return found == table.cend() ? arrow : *found;
}
