#pragma once

// What the composer's paste and insert commands write into the HTML body, and where the two drop
// panels stand over it while files are dragged. No widgets: the window measures and asks, these
// decide.

#include <QRect>
#include <QString>

namespace ComposerInsert {

// Only these go inline: .bmp .dib .wmf .art .ico .jpg .jpeg .jpe .jfif .png .gif (any case).
bool IsPictureFile(const QString &FileName);

// A picture at least Floor(0.96 × the editor's width) wide is written 96 % wide; a width that could
// not be read (0) gives no width at all.
bool FillsEditor(int PictureWidth, int EditorWidth);
// The IMG of a picture; Source (a "cid:" address) is escaped.
QString PictureHTML(const QString &Source, int PictureWidth, int EditorWidth);

// A table of Rows × Cols cells, each Width / Cols wide (integer division), in percent or pixels.
QString TableHTML(int Rows, int Cols, int Width, bool Percent);

// HTML (or text, taken as it is) set off as quoted, with the left bar the quotes of replies have.
QString QuoteHTML(const QString &Inner);
// Each line of Text with ">" in front and CR LF after it; a line break at the very end makes no
// extra line.
QString QuotePlainText(const QString &Text);

// One character of a font, by its decimal code; the font name is escaped.
QString SymbolHTML(const QString &FontName, int Code);

// The 16 upper-case hexadecimal digits that name a pasted picture (its file name with ".jpg" and
// its content id "cid:" + digits).
QString PictureDigits(qint64 Random);

// The two drop panels over the body rectangle Body (ScrollBar: the scroll bar's width, left free):
// with AllPictures the inline panel over the upper half and the attach panel over the lower one;
// otherwise Inline is empty and the attach panel covers the body.
struct TDropPanels
{
    QRect Inline;
    QRect AsFile;
};
TDropPanels DropPanelRects(const QRect &Body, bool AllPictures, int ScrollBar);

// A drag of attachments of the item DraggedId (0: no attachment drag) onto the composer of
// idMessage replying to or forwarding idSource is refused when they are that message's own.
bool IsOwnAttachmentDrag(qint64 DraggedId, qint64 idMessage, qint64 idSource);

} // namespace ComposerInsert
