/*
 * Draws line glyphs for the panel's buttons with vector strokes, so one description serves every
 * size. DrawNavGlyph is the core: it saves the painter, maps a 24-unit box onto the target
 * rectangle, sets a round-ended pen and no brush, and lets a switch pick one helper. The helpers
 * work purely in box units and rely on that pen, brush and scale being set first. NavGlyphIcon
 * takes the same path but paints into a pixmap of its own, for callers that need a QIcon.
 */
#include "ui/main/navigation_panel_glyphs.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

// Every glyph is drawn in a 24 x 24 box; the painter is scaled to the target rectangle.
constexpr qreal Box = 24;

void today(QPainter &p)
{
    // A sun: the day at a glance.
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
    // Eight rays, 45 degrees apart, run from radius 7.5 to 10, which leaves a gap of 3 units
    // around the disc of radius 4.5.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * std::numbers::pi / 4;
        p.drawLine(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)),
                   QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
    }
}

void calendar(QPainter &p)
{
    // A sheet with a header band; the panel writes the day of the month into the body.
    p.drawRoundedRect(QRectF(2.5, 4, 19, 18), 2, 2);
    p.drawLine(QPointF(2.5, 8.5), QPointF(21.5, 8.5));
    p.drawLine(QPointF(7.5, 2), QPointF(7.5, 6));
    p.drawLine(QPointF(16.5, 2), QPointF(16.5, 6));
}

void toDos(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
    QPainterPath tick;
    tick.moveTo(7, 12.5);
    tick.lineTo(10.5, 16);
    tick.lineTo(17, 8.5);
    p.drawPath(tick);
}

void notes(QPainter &p)
{
    // The first subpath is the outline with its top right corner cut off, and closeSubpath draws
    // the left edge. The second adds the folded corner along that cut.
    QPainterPath sheet;
    sheet.moveTo(5, 2.5);
    sheet.lineTo(14.5, 2.5);
    sheet.lineTo(19.5, 7.5);
    sheet.lineTo(19.5, 21.5);
    sheet.lineTo(5, 21.5);
    sheet.closeSubpath();
    sheet.moveTo(14.5, 2.5);
    sheet.lineTo(14.5, 7.5);
    sheet.lineTo(19.5, 7.5);
    p.drawPath(sheet);
    for (qreal y : {11.5, 14.5, 17.5})
        p.drawLine(QPointF(8, y), QPointF(16.5, y));
}

void contacts(QPainter &p)
{
    p.drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    // Both control points lie at y 14.5, so the curve peaks at 0.25 * 21 + 0.75 * 14.5 = 16.125,
    // below the head, which ends at y 12.
    body.moveTo(4, 21);
    body.cubicTo(4, 14.5, 20, 14.5, 20, 21);
    p.drawPath(body);
}

void mail(QPainter &p)
{
    p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
    QPainterPath flap;
    flap.moveTo(3, 6);
    flap.lineTo(12, 13);
    flap.lineTo(21, 6);
    p.drawPath(flap);
}

void passwords(QPainter &p)
{
    p.drawEllipse(QPointF(8, 12), 4.5, 4.5);
    QPainterPath key;
    key.moveTo(12.5, 12);
    key.lineTo(21.5, 12);
    key.lineTo(21.5, 15.5);
    key.moveTo(18, 12);
    key.lineTo(18, 15);
    p.drawPath(key);
}

void trash(QPainter &p, bool full)
{
    p.drawLine(QPointF(3.5, 6.5), QPointF(20.5, 6.5));
    // Left open at the top, since the rim line at y 6.5 already spans it.
    QPainterPath bin;
    bin.moveTo(5.5, 6.5);
    bin.lineTo(7, 21.5);
    bin.lineTo(17, 21.5);
    bin.lineTo(18.5, 6.5);
    p.drawPath(bin);
    if (full) {
        // Papers over the rim instead of the handle.
        p.drawLine(QPointF(7.5, 6.5), QPointF(10, 1.5));
        p.drawLine(QPointF(11, 6.5), QPointF(15.5, 2));
        p.drawLine(QPointF(15.5, 6.5), QPointF(18.5, 3.5));
    } else {
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 3.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(14.5, 3.5));
        p.drawLine(QPointF(14.5, 3.5), QPointF(14.5, 6.5));
    }
    p.drawLine(QPointF(10, 10.5), QPointF(10.5, 18));
    p.drawLine(QPointF(14, 10.5), QPointF(13.5, 18));
}

void more(QPainter &p)
{
    const QBrush brush = p.brush();
    // The dots are the one filled glyph, so the pen's colour serves as brush here and the former
    // brush is put back afterwards.
    p.setBrush(p.pen().color());
    for (qreal x : {5.5, 12.0, 18.5})
        p.drawEllipse(QPointF(x, 12), 1.6, 1.6);
    p.setBrush(brush);
}

void cloud(QPainter &p)
{
    QPainterPath c;
    c.moveTo(7, 19);
    c.cubicTo(2, 19, 2, 12, 7, 12);
    c.cubicTo(7.5, 5.5, 16.5, 5, 17.5, 11);
    c.cubicTo(22.5, 11, 22.5, 19, 17.5, 19);
    c.closeSubpath();
    p.drawPath(c);
}

void options(QPainter &p)
{
    p.drawEllipse(QPointF(12, 12), 3, 3);
    QPainterPath gear;
    constexpr int teeth = 8;
    // Each step draws an arc's chord of 22.5 degrees, even steps at the tooth radius 9.5 and odd
    // ones at 7. Step 0 runs from -11.25 to 11.25 degrees, so a tooth is centred on the right;
    // step 1 begins at 11.25 with the smaller radius, and the lineTo between them forms the
    // tooth's flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = i * std::numbers::pi / teeth - std::numbers::pi / (teeth * 2);
        const qreal r = i % 2 == 0 ? 9.5 : 7;
        const qreal b = a + std::numbers::pi / teeth;
        const QPointF from(12 + r * std::cos(a), 12 + r * std::sin(a));
        const QPointF to(12 + r * std::cos(b), 12 + r * std::sin(b));
        if (i == 0)
            gear.moveTo(from);
        else
            gear.lineTo(from);
        gear.lineTo(to);
    }
    gear.closeSubpath();
    p.drawPath(gear);
}

void arrow(QPainter &p, bool right)
{
    // The sign mirrors each chevron about its own centre: at x 9 the tip is at 11.5 for right and
    // at 6.5 for left.
    const qreal d = right ? 1 : -1;
    for (qreal x : {9.0, 15.0}) {
        QPainterPath chevron;
        chevron.moveTo(x - 2.5 * d, 7);
        chevron.lineTo(x + 2.5 * d, 12);
        chevron.lineTo(x - 2.5 * d, 17);
        p.drawPath(chevron);
    }
}

void pin(QPainter &p)
{
    QPainterPath head;
    head.moveTo(9, 3);
    head.lineTo(15, 3);
    head.moveTo(10, 3);
    head.lineTo(10, 10);
    head.lineTo(7, 14);
    head.lineTo(17, 14);
    head.lineTo(14, 10);
    head.lineTo(14, 3);
    p.drawPath(head);
    p.drawLine(QPointF(12, 14), QPointF(12, 21.5));
}

} // namespace

void DrawNavGlyph(QPainter &painter, const QRectF &rect, int glyph, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translation must come before scaling, or the offset would be scaled too.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / Box, rect.height() / Box);
    // The width is in box units and grows with the glyph: in a 48 pixel square the stroke is 3.2
    // pixels wide.
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case ngToday:
        today(painter);
        break;
    case ngCalendar:
        calendar(painter);
        break;
    case ngToDos:
        toDos(painter);
        break;
    case ngNotes:
        notes(painter);
        break;
    case ngContacts:
        contacts(painter);
        break;
    case ngMail:
        mail(painter);
        break;
    case ngPasswords:
        passwords(painter);
        break;
    case ngTrash:
        trash(painter, false);
        break;
    case ngTrashFull:
        trash(painter, true);
        break;
    case ngMore:
        more(painter);
        break;
    case ngCloud:
        cloud(painter);
        break;
    case ngOptions:
        options(painter);
        break;
    case ngArrowRight:
        arrow(painter, true);
        break;
    case ngArrowLeft:
        arrow(painter, false);
        break;
    case ngPin:
        pin(painter);
        break;
    // An unknown glyph number draws nothing.
    default:
        break;
    }
    painter.restore();
}

QIcon NavGlyphIcon(int glyph, const QColor &color, int size)
{
    // Twice the pixels at a ratio of 2 keep the icon sharp on dense screens: size 24 gives 48 x 48
    // pixels, still addressed as 24 x 24 by the painter.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawNavGlyph(painter, QRectF(0, 0, size, size), glyph, color);
    // Painting has to finish before the pixmap is copied into the icon, as the painter would
    // otherwise outlive that copy.
    painter.end();
    return QIcon(pixmap);
}
