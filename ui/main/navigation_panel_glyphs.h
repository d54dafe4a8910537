#pragma once

// The line icons of the navigation panel: one per module (the module number is the glyph number),
// the full trash, and the panel's own buttons. Drawn as paths so that they stay sharp at every
// screen scale and take the colour of the text beside them.

class QColor;
class QIcon;
class QPainter;
class QRectF;

enum TNavGlyph {
    ngToday = 0,
    ngCalendar,
    ngToDos,
    ngNotes,
    ngContacts,
    ngMail,
    ngPasswords,
    ngTrash,
    ngTrashFull,
    ngMore,
    ngCloud,
    ngOptions,
    ngArrowRight,
    ngArrowLeft,
    ngPin,
};

void DrawNavGlyph(QPainter &painter, const QRectF &rect, int glyph, const QColor &color);
// The glyph as a menu icon of the given size in pixels.
QIcon NavGlyphIcon(int glyph, const QColor &color, int size = 16);
