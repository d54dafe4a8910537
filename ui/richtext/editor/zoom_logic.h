#pragma once

// The arithmetic of the page view: zoom steps, the zoom slider's scale, the page layout, picture
// fitting and the room the PDF previews take below the text. Plain functions without widgets, so
// that every rule is tested as a table.

#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

inline constexpr int MinZoom = 10;
inline constexpr int MaxZoom = 500;
// The base left margin, the smallest right margin and the allowance added to the right margin, in
// page pixels (100 %, 96 DPI).
inline constexpr int PageBaseMargin = 15;

// Zoom buttons and commands: the next multiple of 10 above (below) the zoom, within 10 to 500.
int ZoomInStep(int Zoom);
int ZoomOutStep(int Zoom);
// Ctrl + wheel: a notch up multiplies by 1.25, down divides by it, within 10 to 500.
int WheelZoom(int Zoom, int Delta);

// The zoom slider runs from 0 to 1000: 0 is 10 %, 500 is 100 %, 1000 is 500 %, linear on each half.
inline constexpr int ZoomSliderMax = 1000;
int SliderFromZoom(int Zoom);
int ZoomFromSlider(int Position);
// The position under a mouse at X in a slider of ClientWidth pixels (ends of 11 px at 96 DPI left
// for the handle), snapped to the middle when it lies within a thirtieth of the range of it.
int SliderPositionAt(int X, int ClientWidth, double PPI, bool &Snapped);

// Everything the page layout needs to know. Widths are screen pixels (W) or page pixels.
struct TPageLayoutInput
{
    int VisibleWidth = 0; // the page view's visible client width, screen pixels
    int Zoom = 100;
    double PPI = 96;
    bool WordWrap = true;
    bool ShowRuler = false;
    int MarginLeft = 0;
    int MarginTop = 0;
    int MarginRight = 0;
    // The document's minimal width (page pixels) without wrapping; asked for only with word wrap off.
    std::function<int()> MinDocumentWidth;
};

struct TPageLayout
{
    int PageWidth = 0;
    int LeftMargin = 0;
    int TopMargin = 0;
    int RightMargin = 0;
    // Word wrap off: whether the page is wider than the view (word wrap on: no scroll bar).
    bool HScrollBar = false;
    // Ruler on, word wrap off, no column width yet: the width taken over from the text.
    std::optional<int> NewMarginRight;
};

// The visible page width in page pixels.
int VisiblePageWidth(int VisibleWidth, int Zoom, double PPI);
TPageLayout ComputePageLayout(const TPageLayoutInput &In);

// The ruler margins the user dragged, back into the settings.
struct TRulerMargins
{
    int MarginLeft = 0;
    int MarginTop = 0;
    int MarginRight = 0;
};
TRulerMargins MarginsFromRuler(double RulerLeft, double RulerTop, double RulerRight, double PageWidth,
                               int Zoom, bool WordWrap, bool ShowRuler);

// Fitting a picture into the text width with word wrap on. CurrentWidth is the picture's set width
// (0: its natural width). Answers the new size, or nothing when the picture stays as it is.
std::optional<QSize> FitPicture(int GraphicWidth, int GraphicHeight, int CurrentWidth, int MaxTextWidth);

// The ordinals of a stored comma list of resized pictures ("0,3"); entries that are no numbers
// are skipped.
QSet<int> ParseOrdinalList(const QString &List);

// A picture's tag as the key of a resized picture: a non-zero decimal number, else 0.
qint64 PictureTagNumber(const QString &Tag);

// Whether an attachment is previewed on the page PageID: a ".pdf" name, a content id empty or
// "cid:<PageID>", and for a linked file (a name with a folder) a file that exists.
bool PdfPreviewedOnPage(const QString &FileName, const QString &CID, qint64 PageID,
                        const std::function<bool(const QString &)> &FileExists);

// A page's size in points as shown: width and height swap for a rotation that is no multiple of 180.
QSizeF RotatedPageSize(QSizeF Points, int Rotation);
// A preview pane's size in screen pixels: the largest page at PPI / 72, plus 80 pixels each way
// (at least 80 × 80 without pages).
QSize PdfPaneSize(const QList<QSizeF> &ShownPagePoints, double PPI);
// The room below the text for panes of these heights: each pane plus 10, and the separator's
// 30 pixels (96 DPI) when there is any pane. Offsets receives each pane's vertical offset.
int PdfPreviewRoom(const QList<int> &PaneHeights, double PPI, QList<int> *Offsets = nullptr);
