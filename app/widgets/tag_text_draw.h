#pragma once

// Laying out and painting tag text in a rectangle: paragraphs at line breaks, bullets and numbers
// of lists, word wrap, a line limit with an ellipsis, alignment, per-character styles and colours
// with contrast rules against the background, and links. After drawing, TagAt tells which
// character lies under a point, which is how links in list cells and labels are found.
// Characters carry their pixel widths from one measuring pass per style run, so wrapping,
// alignment and hit-testing measure nothing again. UI thread only.
//
// A QPainter cannot be read back, so the background a character is drawn on is the colour the
// caller passes (the cell's or label's background), else the palette's base colour.

#include "app/core/colors.h"
#include "app/tagtext/text_tags.h"

#include <QFont>
#include <QRect>
#include <QStringList>

class QPainter;

// Format flags (the values follow the usual text-format bits; other bits are ignored).
inline constexpr int DT_CENTER = 0x1;
inline constexpr int DT_RIGHT = 0x2;
inline constexpr int DT_VCENTER = 0x4;
inline constexpr int DT_BOTTOM = 0x8;
inline constexpr int DT_WORDBREAK = 0x10;
inline constexpr int DT_SINGLELINE = 0x20;
inline constexpr int DT_EXPANDTABS = 0x40;
inline constexpr int DT_NOPREFIX = 0x800;
inline constexpr int DT_CALCRECT = 0x400; // lay out and measure, paint nothing
inline constexpr int DT_END_ELLIPSIS = 0x8000;

class TDrawText
{
public:
    TDrawText();

    // Lays Text out in Rect and paints it (nothing with DT_CALCRECT) with the painter's font and
    // pen colour as the default format. Background is what the text lies on (clNone: the
    // palette's base colour). Returns the number of display lines times the line height.
    int DrawText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, bool UseSemibold,
                 TColor Background = clNone);
    // The character under a point of the last drawing, or nullptr.
    const TTag *TagAt(int X, int Y) const;

    // The display lines of the last layout as plain text.
    const QStringList &Lines() const { return FText; }
    const TTagsList &Tags() const { return FTags; }

    int FLineSpacing = 2;
    TColor FURLColor = clBlue;
    TColor FMissedURLColor = clRed;
    int FLastWidth = 0;
    int FMaxLines = 0;

private:
    void layout(QPainter &canvas, const QString &text, int width);
    void layoutParagraph(QPainter &canvas, const QString &paragraph, int width);
    int measureLastLine(QPainter &canvas);
    void drawLine(QPainter &canvas, int index, int x, int y, int width);
    void applyFormat(QPainter &canvas, const TTag &tag);

    TTagsList FTags;
    QStringList FText;
    int FFormat = 0;
    TColor m_fill = clNone;
    QFont m_baseFont;
    TFontStyles m_fontStyle;
    bool m_fontSet = false;
    struct
    {
        TColor background, highlight, highlightText, windowText;
        float linkBrightness;
    } m_system{};
    int m_ascent = 0;
    int m_cellHeight = 0;
};

// Draws a tag text; an empty one draws nothing and returns one line height (2 plus the font's
// height). MaxLines 0 means no limit.
int RenderTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, bool UseSemibold = false,
                  int MaxLines = 0, TColor Background = clNone);
// Draws the text of a label: its own link colour and line spacing, no semibold.
int RenderLabelTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, TColor URLColor,
                       int LineSpacing, TColor Background = clNone);
// The width of the last display line (callers add DT_CALCRECT to measure only); 0 for an empty text.
int MeasureTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format);
// The link target of the character at (X, Y) of the text laid out in Rect; empty when none.
QString FindTagTextLink(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, int X, int Y,
                        int LineSpacing = 2);
// RenderTagText with the words of SearchText highlighted.
int PaintTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format,
                 const QString &SearchText = QString(), bool UseSemibold = false, int MaxLines = 0,
                 TColor Background = clNone);
// A plain text (its "<" and ">" kept as characters) drawn with the search words highlighted.
int PaintPlainText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format,
                   const QString &SearchText = QString(), TColor Background = clNone);
// The tag text with each search word marked "<m>…</m>" (the text PaintTagText draws).
QString HighlightSearchWords(const QString &Text, const QString &SearchText);
// True when the red, green and blue values of the two RGB colours differ by less than 4 in sum.
bool ColorsAlike(TColor Color1, TColor Color2);
