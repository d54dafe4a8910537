#pragma once

// The pictures of the format bars (the composer's, the small HTML editor's and the tag-text
// editors'), drawn so that the bars need no picture files. UI thread only.

#include <QColor>
#include <QIcon>

class QPainter;

enum class TFormatGlyph {
    Bold,
    Italic,
    Underline,
    Strike,
    SizeUp,
    SizeDown,
    Left,
    Center,
    Right,
    Justify,
    Numbering,
    Bullets,
    DecIndent,
    IncIndent,
    Paste,
    Table,
    Picture,
    Link,
    DateTime,
    Symbol,
    Find,
    Emoji,
    TextColor,
    BackColor,
    Tags,
    Attach,
    Person,
    More
};

// The picture on a 16 x 16 square at the painter's origin, lines in Ink.
void DrawFormatGlyph(QPainter &p, TFormatGlyph Glyph, const QColor &ink);
QIcon FormatGlyphIcon(TFormatGlyph Glyph, const QColor &ink = QColor(0x30, 0x30, 0x30));
