/*
 * Draws small vector pictures with QPainter and hands them out as pixmaps or an image list. The
 * paint functions work on a 16 by 16 grid and take their colours from paintInk; paintTablePicture
 * picks one by number. TableIconPixmap and SectionGlyphPixmap go through paintCachedPicture, which
 * keeps finished pixmaps in static tables without a lock, while TablePriorityImages builds its
 * lists directly from paintTablePicture. PaintListCheckBox stands apart: it paints straight onto
 * the caller's painter and restores that painter's state.
 */
#include "ui/common/table_pictures.h"

#include "app/widgets/image_list.h"
#include "app/start/settings.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace TablePicture;

namespace {

// Both the pixmap size and the priority list's cell size. The drawing coordinates below assume 16,
// and paintPicturePixmap is the place that rescales them.
constexpr int paintIconSize = 16;

struct PaintInk
{
    // paintInk fills these by position, so a new or moved colour must change place in both of its
    // lists too.
    QColor Line, Accent, Red, Blue, Amber, Grey, Green;
};

// The dark set is lighter so that lines stand out on a dark background. Accent and Blue are the
// same there but differ slightly in the light set.
PaintInk paintInk(bool Dark)
{
    if (Dark)
        return {QColor(0xD0, 0xD0, 0xD0), QColor(0x6F, 0xA8, 0xF0), QColor(0xF0, 0x6A, 0x6A),
                QColor(0x6F, 0xA8, 0xF0), QColor(0xF0, 0xB4, 0x40), QColor(0x9A, 0x9A, 0x9A),
                QColor(0x6C, 0xC0, 0x6C)};
    return {QColor(0x50, 0x50, 0x50), QColor(0x2F, 0x6F, 0xC8), QColor(0xD9, 0x3B, 0x3B),
            QColor(0x2F, 0x7F, 0xD0), QColor(0xD0, 0x8A, 0x10), QColor(0x90, 0x90, 0x90),
            QColor(0x3A, 0x9A, 0x3A)};
}

void paintCalendarPage(QPainter &P, const PaintInk &Ink, const QColor &Band)
{
    P.setPen(QPen(Ink.Line, 1.2));
    P.setBrush(Qt::NoBrush);
    P.drawRoundedRect(QRectF(2.5, 3.5, 11, 10), 1.5, 1.5);
    P.fillRect(QRectF(2.5, 3.5, 11, 3), Band);
    P.setPen(QPen(Ink.Line, 1.4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(5.5, 2), QPointF(5.5, 4.5));
    P.drawLine(QPointF(10.5, 2), QPointF(10.5, 4.5));
    P.setPen(Qt::NoPen);
    P.setBrush(Ink.Line);
    // Six day marks of 1.5 units: columns start at 4.5, 7 and 9.5, rows at 8 and 10.5.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            P.drawRect(QRectF(4.5 + col * 2.5, 8 + row * 2.5, 1.5, 1.5));
}

void paintTickBox(QPainter &P, const PaintInk &Ink)
{
    P.setPen(QPen(Ink.Line, 1.2));
    P.setBrush(Qt::NoBrush);
    P.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    P.setPen(QPen(Ink.Accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7.2, 10.5), QPointF(11.5, 5)}));
}

// A circle of arrows; Gap leaves its end open (the series goes on) or closes it with a bar.
void paintLoop(QPainter &P, const QColor &Color, const QRectF &Box, bool LastOne)
{
    P.setPen(QPen(Color, 1.5, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // arc starts at 60 and ends at 340 degrees, which leaves an 80 degree gap.
    P.drawArc(Box, 60 * 16, 280 * 16);
    const QPointF c = Box.center();
    const double r = Box.width() / 2;
    // The point on the circle at 60 degrees, from cosine 0.5 and sine 0.866; y is subtracted
    // because it grows downwards. The bar or arrowhead sits here. With the box (3, 3, 10, 10) this
    // is (10.5, 3.67).
    const QPointF end(c.x() + r * 0.5, c.y() - r * 0.866);
    if (LastOne) {
        P.drawLine(end + QPointF(-1.5, -1.5), end + QPointF(1.5, 1.5));
        return;
    }
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    P.drawPolygon(QPolygonF({end + QPointF(-2.6, -1.2), end + QPointF(1.8, -2.6), end + QPointF(0.6, 1.8)}));
}

// The sign of Level gives direction and colour, its size the number of chevrons; 0 would draw
// none.
void paintPriority(QPainter &P, const PaintInk &Ink, int Level)
{
    // Chevrons, one per priority step, up in red or down in blue.
    const bool up = Level > 0;
    const int count = std::abs(Level);
    P.setPen(QPen(up ? Ink.Red : Ink.Blue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    const double step = 3.5;
    // Centres the stack on y = 8: three chevrons lie at 4.5, 8 and 11.5, two at 6.25 and 9.75, one
    // at 8.
    const double first = 8 - (count - 1) * step / 2;
    for (int i = 0; i < count; ++i) {
        const double y = first + i * step;
        if (up)
            P.drawPolyline(QPolygonF({QPointF(4, y + 2), QPointF(8, y - 2), QPointF(12, y + 2)}));
        else
            P.drawPolyline(QPolygonF({QPointF(4, y - 2), QPointF(8, y + 2), QPointF(12, y - 2)}));
    }
}

void paintPadlock(QPainter &P, const QColor &Body, const QColor &Line)
{
    P.setPen(QPen(Line, 1.5));
    P.setBrush(Qt::NoBrush);
    // The shackle is the upper half of an ellipse, ending at y = 6; the two legs carry it down to
    // 7.5, half a unit into the body, so no gap shows.
    P.drawArc(QRectF(5, 2.5, 6, 7), 0, 180 * 16);
    P.drawLine(QPointF(5, 6), QPointF(5, 7.5));
    P.drawLine(QPointF(11, 6), QPointF(11, 7.5));
    P.setPen(Qt::NoPen);
    P.setBrush(Body);
    P.drawRoundedRect(QRectF(3.5, 7, 9, 7), 1.2, 1.2);
}

void paintPencil(QPainter &P, const QColor &Color, bool Crossed, const QColor &Cross)
{
    P.setPen(QPen(Color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPolygon(QPolygonF(
        {QPointF(3, 13), QPointF(3.5, 10.5), QPointF(10.5, 3.5), QPointF(12.5, 5.5), QPointF(5.5, 12.5)}));
    if (Crossed) {
        P.setPen(QPen(Cross, 1.8, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
    }
}

void paintPaperclip(QPainter &P, const QColor &Color)
{
    QPainterPath clip;
    clip.moveTo(10.5, 5);
    clip.lineTo(10.5, 11);
    // A negative sweep runs clockwise: from the right side through the bottom to the left. arcTo
    // first draws a line to the arc's start, here from (10.5, 11) to (10.5, 11.25).
    clip.arcTo(QRectF(6, 9, 4.5, 4.5), 0, -180);
    clip.lineTo(6, 3.5);
    // The upper bend, from the left over the top to x = 9.5, one unit inside the outer wire at
    // 10.5, so the last line becomes the inner wire.
    clip.arcTo(QRectF(6, 1.5, 3.5, 4), 180, -180);
    clip.lineTo(9.5, 10.5);
    P.setPen(QPen(Color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPath(clip);
}

void paintBell(QPainter &P, const QColor &Color)
{
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.lineTo(13, 12);
    bell.cubicTo(11.5, 10.5, 12, 9, 12, 7);
    bell.cubicTo(12, 4, 10, 2.8, 8, 2.8);
    bell.cubicTo(6, 2.8, 4, 4, 4, 7);
    bell.cubicTo(4, 9, 4.5, 10.5, 3, 12);
    bell.closeSubpath();
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    P.drawPath(bell);
    P.drawEllipse(QRectF(6.6, 12.2, 2.8, 2.6));
}

// A flag on its pole; a follow-up done is grey with a tick.
void paintFlag(QPainter &P, const PaintInk &Ink, bool Done)
{
    P.setPen(QPen(Ink.Line, 1.4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(4, 2.5), QPointF(4, 14));
    P.setPen(Qt::NoPen);
    P.setBrush(Done ? Ink.Grey : Ink.Red);
    P.drawPolygon(
        QPolygonF({QPointF(4.5, 3), QPointF(13, 3), QPointF(11, 6), QPointF(13, 9), QPointF(4.5, 9)}));
    if (Done) {
        P.setPen(QPen(Ink.Green, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QPolygonF({QPointF(7, 11.5), QPointF(9, 13.5), QPointF(14, 8.5)}));
    }
}

// A page with its corner folded and a few lines of text.
void paintNotePage(QPainter &P, const PaintInk &Ink)
{
    QPainterPath page;
    page.moveTo(3.5, 2.5);
    page.lineTo(9.5, 2.5);
    page.lineTo(12.5, 5.5);
    page.lineTo(12.5, 13.5);
    page.lineTo(3.5, 13.5);
    page.closeSubpath();
    P.setPen(QPen(Ink.Line, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPath(page);
    P.drawPolyline(QPolygonF({QPointF(9.5, 2.5), QPointF(9.5, 5.5), QPointF(12.5, 5.5)}));
    P.setPen(QPen(Ink.Accent, 1.1, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {7.5, 9.5, 11.5})
        P.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

// A head over shoulders, at a position and scale so that two make a group.
void paintPerson(QPainter &P, const QColor &Color, QPointF At, qreal Scale)
{
    // At Scale 1 the figure takes 10 by 12 units from At. At 0.8 and (7, 3) it spans x 7 to 15 and
    // y 3 to 12.6.
    P.setPen(Qt::NoPen);
    P.setBrush(Color);
    P.drawEllipse(QRectF(At.x() + 2.5 * Scale, At.y(), 5 * Scale, 5 * Scale));
    QPainterPath body;
    body.moveTo(At.x(), At.y() + 12 * Scale);
    body.cubicTo(At.x(), At.y() + 7 * Scale, At.x() + 10 * Scale, At.y() + 7 * Scale, At.x() + 10 * Scale,
                 At.y() + 12 * Scale);
    body.closeSubpath();
    P.drawPath(body);
}

void paintEnvelope(QPainter &P, const PaintInk &Ink)
{
    P.setPen(QPen(Ink.Line, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawRoundedRect(QRectF(2, 4, 12, 8.5), 1, 1);
    P.setPen(QPen(Ink.Accent, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawPolyline(QPolygonF({QPointF(2.8, 4.8), QPointF(8, 9), QPointF(13.2, 4.8)}));
}

void paintKey(QPainter &P, const PaintInk &Ink)
{
    P.setPen(QPen(Ink.Amber, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRectF(2, 5, 6, 6));
    P.drawLine(QPointF(8, 8), QPointF(14, 8));
    P.drawLine(QPointF(12, 8), QPointF(12, 10.5));
    P.drawLine(QPointF(14, 8), QPointF(14, 10));
}

// A place inside a note: a pin with its round head.
void paintAnchor(QPainter &P, const PaintInk &Ink)
{
    P.setPen(QPen(Ink.Line, 1.4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(8, 7), QPointF(8, 14));
    P.setPen(Qt::NoPen);
    P.setBrush(Ink.Red);
    P.drawEllipse(QRectF(5, 2, 6, 6));
}

// Draws the picture of Index into a 16 × 16 area; false when the number has none.
bool paintTablePicture(QPainter &P, int Index, bool Dark)
{
    const PaintInk ink = paintInk(Dark);
    // The two ranges come before the switch because the numbers 9 and 12 have no name of their
    // own. High runs downwards: 8 gives Level 3 and 10 gives 1.
    if (Index >= picPriorityHigh3 && Index <= picPriorityHigh1) {
        paintPriority(P, ink, picPriorityHigh1 + 1 - Index);
        return true;
    }
    if (Index >= picPriorityLow1 && Index <= picPriorityLow3) {
        // Low runs the other way: 11 gives -1 and 13 gives -3.
        paintPriority(P, ink, -(Index - picPriorityLow1 + 1));
        return true;
    }
    switch (Index) {
    case picEvent:
        paintCalendarPage(P, ink, ink.Accent);
        return true;
    case picEventSeries:
        paintCalendarPage(P, ink, ink.Accent);
        P.fillRect(QRectF(8, 8, 8, 8), Qt::transparent);
        // Clear mode wipes the corner to transparent whatever was drawn there, so the small loop
        // does not run into the page's lines. This needs a target with an alpha channel.
        // Source-over must come back before paintLoop, whose strokes would otherwise erase as
        // well.
        P.setCompositionMode(QPainter::CompositionMode_Clear);
        P.fillRect(QRectF(8.5, 8.5, 7.5, 7.5), Qt::transparent);
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintLoop(P, ink.Accent, QRectF(9.5, 9.5, 5.5, 5.5), false);
        return true;
    case picSubscription:
        paintCalendarPage(P, ink, ink.Amber);
        return true;
    case picToDo:
        paintTickBox(P, ink);
        return true;
    case picToDoSeries:
        paintTickBox(P, ink);
        P.setCompositionMode(QPainter::CompositionMode_Clear);
        P.fillRect(QRectF(8.5, 8.5, 7.5, 7.5), Qt::transparent);
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintLoop(P, ink.Accent, QRectF(9.5, 9.5, 5.5, 5.5), false);
        return true;
    case picNote:
        paintNotePage(P, ink);
        return true;
    case picContact:
        paintPerson(P, ink.Accent, QPointF(3, 2), 1);
        return true;
    case picContactGroup:
        paintPerson(P, ink.Grey, QPointF(7, 3), 0.8);
        paintPerson(P, ink.Accent, QPointF(1, 4), 0.8);
        return true;
    case picMessage:
        paintEnvelope(P, ink);
        return true;
    case picPassEntry:
        paintKey(P, ink);
        return true;
    case picAnchor:
        paintAnchor(P, ink);
        return true;
    case picAttachment:
        paintPaperclip(P, ink.Line);
        return true;
    case picPrivate:
        paintPadlock(P, ink.Amber, ink.Line);
        return true;
    case picPrivateReadOnly:
        paintPadlock(P, ink.Grey, ink.Grey);
        return true;
    case picReadOnly:
        paintPencil(P, ink.Grey, true, ink.Red);
        return true;
    case picStatusReadOnly:
        paintPencil(P, ink.Line, false, ink.Red);
        return true;
    case picReadOnlyChild:
        paintPencil(P, ink.Grey, true, ink.Grey);
        return true;
    case picReminder:
        paintBell(P, ink.Amber);
        return true;
    case picRepeating:
        paintLoop(P, ink.Accent, QRectF(3, 3, 10, 10), false);
        return true;
    case picLastOccurrence:
        paintLoop(P, ink.Accent, QRectF(3, 3, 10, 10), true);
        return true;
    case picFollowUp:
    case picFollowUpDone:
        paintFlag(P, ink, Index == picFollowUpDone);
        return true;
    case picMovedOccurrence: {
        QPen dashed(ink.Accent, 1.5, Qt::DashLine, Qt::RoundCap);
        P.setPen(dashed);
        P.setBrush(Qt::NoBrush);
        P.drawArc(QRectF(3, 3, 10, 10), 0, 360 * 16);
        P.setPen(Qt::NoPen);
        P.setBrush(ink.Accent);
        P.drawEllipse(QRectF(6.5, 6.5, 3, 3));
        return true;
    }
    default:
        // Makes paintPicturePixmap give back a null pixmap. TablePriorityImages can ignore the
        // result, since it asks for 8 to 13, which the ranges above cover.
        return false;
    }
}

// Size is in logical units: 16 gives a 32 by 32 pixel map with ratio 2, on which the painter still
// sees 16 by 16.
QPixmap paintPicturePixmap(int Size, const std::function<bool(QPainter &)> &Draw)
{
    // Drawn at twice the size so that a scaled screen still gets sharp lines.
    constexpr qreal ratio = 2;
    QPixmap pixmap(int(Size * ratio), int(Size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Size / 16.0, Size / 16.0);
    if (!Draw(painter))
        return {};
    return pixmap;
}

// Each picture is drawn once per look.
QPixmap paintCachedPicture(QHash<int, QPixmap> &Made, int Number, bool Dark,
                           const std::function<bool(QPainter &)> &Draw)
{
    // Keeps the light and dark versions apart: picture 21 has key 42 in light and 43 in dark.
    const int key = Number * 2 + (Dark ? 1 : 0);
    const auto found = Made.constFind(key);
    if (found != Made.constEnd())
        return *found;
    // A null pixmap is stored too, so a number without a picture is tried once per look. Draw runs
    // before this call returns, so it may capture the caller's locals by reference.
    return *Made.insert(key, paintPicturePixmap(paintIconSize, Draw));
}

bool paintSectionArrow(QPainter &P, int Image, bool Dark)
{
    // Image carries two facts: 2 and above means expanded, an odd number means lit. So 3 is a lit
    // arrow pointing down.
    const bool expanded = Image >= 2;
    const bool hot = Image % 2 == 1;
    const PaintInk ink = paintInk(Dark);
    P.setPen(QPen(hot ? ink.Accent : ink.Grey, hot ? 2.2 : 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    if (expanded)
        P.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(8, 10), QPointF(12, 6)}));
    else
        P.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(10, 8), QPointF(6, 12)}));
    return true;
}

} // namespace

QPixmap TableIconPixmap(int Index, bool Dark)
{
    // Separate from the table in SectionGlyphPixmap, because the two number ranges overlap: in a
    // shared table, arrow 2 would collide with picture 2.
    static QHash<int, QPixmap> made;
    return paintCachedPicture(made, Index, Dark,
                              [&](QPainter &P) { return paintTablePicture(P, Index, Dark); });
}

const TImageList *TablePriorityImages()
{
    // One list per look, kept for the run: an open priority editor holds on to the one it got.
    static std::unique_ptr<TImageList> lists[2];
    const bool dark = UseDarkTheme();
    std::unique_ptr<TImageList> &list = lists[dark ? 1 : 0];
    if (list)
        return list.get();
    // The static pointer owns the list; callers get a borrowed pointer that they must not delete.
    list = std::make_unique<TImageList>(paintIconSize, paintIconSize);
    // A position in the list must equal the picture number, so 0 to 7 are added as blank images
    // and 8 to 13 as pictures.
    for (int i = 0; i <= picPriorityLow3; ++i) {
        QImage image(paintIconSize, paintIconSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (i >= picPriorityHigh3) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintTablePicture(painter, i, dark);
        }
        list->Add(image);
    }
    return list.get();
}

QPixmap SectionGlyphPixmap(int Image, bool Dark)
{
    static QHash<int, QPixmap> made;
    return paintCachedPicture(made, Image, Dark,
                              [&](QPainter &P) { return paintSectionArrow(P, Image, Dark); });
}

// The check box: the style's own one vanishes on dark and coloured rows, so the tree draws one
// that reads on any of them; a mixed box shows a bar, a greyed one its state without colour.
void PaintListCheckBox(QPainter &P, const QRect &Box, Qt::CheckState State, bool Enabled,
                       const QPalette &Palette, bool DarkBackground)
{
    // The box is at most 14 units and centred. In a 20 by 16 Box it starts 3.5 from the left and
    // 1.5 from the top and is 13 wide; the half unit puts a one unit line on whole pixels.
    const int side = std::min({Box.width(), Box.height(), 14});
    const QRectF square(Box.left() + (Box.width() - side) / 2.0 + 0.5,
                        Box.top() + (Box.height() - side) / 2.0 + 0.5, side - 1, side - 1);
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    const bool checked = State == Qt::Checked;
    // The active group is asked for by name, so ticks keep their colour when the window loses
    // focus.
    QColor accent = Palette.color(QPalette::Active, QPalette::Highlight);
    QColor border = DarkBackground ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x80, 0x80, 0x80);
    QColor fill = checked ? accent : DarkBackground ? QColor(0, 0, 0, 70) : QColor(Qt::white);
    // Accent is replaced too, so the mixed mark turns grey along with the frame.
    if (!Enabled) {
        border = DarkBackground ? QColor(0x70, 0x70, 0x70) : QColor(0xC0, 0xC0, 0xC0);
        accent = border;
        fill = checked ? border : DarkBackground ? QColor(0, 0, 0, 40) : QColor(0xF0, 0xF0, 0xF0);
    }
    P.setPen(QPen(checked ? fill : border, 1));
    P.setBrush(fill);
    P.drawRoundedRect(square, 2, 2);
    const double x = square.left(), y = square.top(), w = square.width();
    if (checked) {
        P.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.drawPolyline(QPolygonF({QPointF(x + w * 0.22, y + w * 0.52), QPointF(x + w * 0.42, y + w * 0.72),
                                  QPointF(x + w * 0.78, y + w * 0.3)}));
    } else if (State == Qt::PartiallyChecked) {
        // The mixed mark is a centred square of half the width: 6.5 units in a 13 unit box.
        P.setPen(Qt::NoPen);
        P.setBrush(accent);
        P.drawRoundedRect(QRectF(x + w * 0.25, y + w * 0.25, w * 0.5, w * 0.5), 1, 1);
    }
    P.restore();
}
