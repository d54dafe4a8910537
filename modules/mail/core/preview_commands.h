#pragma once

// What the preview's commands decide without a display: the zoom steps, which entries of the
// body's context menu a right click offers, and whether the main window counts as the one the
// user works in. User-interface thread only.

#include <QString>
#include <QStringList>

// ---- zoom

constexpr int PreviewZoomMin = 10;
constexpr int PreviewZoomMax = 1000;
// One step in (× 1.25) or out (÷ 1.25), halves rounded to the even neighbour, kept in 10..1000.
int PreviewZoomIn(int Percent);
int PreviewZoomOut(int Percent);
// The zoom for a key of the preview: Ctrl+= (or Ctrl++) in, Ctrl+- out, Ctrl+Shift+0 back to 100;
// -1 when the key is no zoom key.
int PreviewZoomForKey(int Percent, int Key, bool Ctrl, bool Shift);

// The text view at a zoom: its letters are the base font size scaled (halves to even), and no
// line is lower than the letters and a tenth of them.
struct TRichViewZoom
{
    int FontSize = 0;
    int LineSpacing = 0;
};
TRichViewZoom RichViewZoomFor(int Percent, int BaseFontSize);
// The browser's zoom factor for a percentage: 1 at 100, kept within the 0.25 to 5 that the
// browser engine takes (it ignores any other factor).
double PreviewZoomFactor(int Percent);

// ---- search hits in the text view

// The colours of a marked search hit (ARGB), from the colours of the text it marks and the
// selection colours of the look: text already in selection colours gets them swapped, the dark
// look marks pale yellow with black letters, the light one in the selection colours.
struct TSearchHitColours
{
    quint32 Background = 0;
    quint32 Text = 0;
};
TSearchHitColours SearchHitColours(bool Dark, quint32 Background, quint32 Text, quint32 Highlight,
                                   quint32 HighlightText);

// ---- pictures of the text view

// How a picture of the text view is shown: fitted to the view's width, or at its own size.
enum class TTextPictureFit { Fitted, Natural };
enum class TTextPictureCursor { None, ZoomIn, ZoomOut };
// The height that keeps the picture's proportions at Width (0 for an empty picture).
int RichViewImageHeight(int Width, int PictureWidth, int PictureHeight);
// The width of a fitted picture in a view with Room pixels for it: its own width when that fits.
int FittedPictureWidth(int PictureWidth, int Room);
// What a click on the picture would do, shown as the pointer over it: a fitted picture shown
// smaller than it is grows, a natural one wider than the room shrinks.
TTextPictureCursor TextPictureCursor(TTextPictureFit Fit, int ShownWidth, int PictureWidth, int Room);

// ---- context menu

struct TPreviewMenuInput
{
    QString HoverLink;     // the link under the click, as written ("mailto:" kept)
    QString ImageSource;   // HTML view: the src of the picture under the click
    QString TextPicture;   // text view: the picture's name under the click ("att:" + id)
    bool TextView = false; // the body shows in the text view
    bool HasHiddenImages = false;
    bool HasSelection = false;
    // Ids, content ids and file names of the message's parts.
    QStringList AttachmentKeys;
};

struct TPreviewMenuState
{
    QString MenuLink;    // the link without a leading "mailto:"
    QString MenuPicture; // "att:" + id, a part's name or content id, or a web address
    bool Copy = false;
    bool CopyLink = false;
    bool CopyAddress = false;
    bool AddAddress = false;
    bool Compose = false;
    bool CopyImage = false;
    bool SavePicture = false;
    bool ShowImage = false;
    bool ShowAllImages = false;
};

TPreviewMenuState PreviewMenuFor(const TPreviewMenuInput &Input);
// The part a picture reference names: "att:" or "cid:" and an id or content id, or a file name;
// empty when it names none of Keys.
QString PreviewPictureKey(const QString &Picture, const QStringList &Keys);

// ---- main window

// Whether the main window counts as active for marking the shown message read. A window system
// that never activates it (a screen without a window manager) is taken as the user being there;
// once it was active, only its being the active one counts.
bool PreviewMainWindowActive(bool WindowActive, bool WindowEverActive);
