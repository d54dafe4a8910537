#pragma once

// The pictures of the HTML editors' format bars (the composer's and the small editor's), drawn so
// that the bars need no picture files. UI thread only.

#include <QIcon>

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
    Emoji
};

QIcon FormatGlyphIcon(TFormatGlyph Glyph);
