/*
 * Works out the preview's zoom, hit colours, picture sizes and context menu from plain values. The
 * functions keep nothing between calls, so they can be called in any order. PreviewZoomForKey
 * hands its steps to the two zoom functions, and PreviewMenuFor asks PreviewPictureKey whether a
 * picture belongs to the message.
 */
#include "modules/mail/core/preview_commands.h"

#include "app/tagtext/url_scan.h"

#include <cmath>

namespace {

const QLatin1String BlockedPrefix("about:disabled_");

int roundHalfEven(double Value)
{
    return int(std::nearbyint(Value)); // the default rounding mode sends halves to the even side
}

} // namespace

// From 10 the step gives 12.5, which goes to the even 12; from 900 it gives 1125, which is held at
// 1000.
int PreviewZoomIn(int Percent)
{
    return qBound(PreviewZoomMin, roundHalfEven(Percent * 1.25), PreviewZoomMax);
}

// Rounding still leads back in common cases: 125 goes in to 156, and 156 / 1.25 = 124.8 comes out
// as 125.
int PreviewZoomOut(int Percent)
{
    return qBound(PreviewZoomMin, roundHalfEven(Percent / 1.25), PreviewZoomMax);
}

int PreviewZoomForKey(int Percent, int Key, bool Ctrl, bool Shift)
{
    if (!Ctrl)
        return -1;
    // Shift+0 reaches the program as ")" on most layouts, as 0 on others.
    if (Shift && (Key == Qt::Key_0 || Key == Qt::Key_ParenRight))
        return 100;
    // Shift is not looked at here, since "+" is a shifted key on many layouts.
    if (Key == Qt::Key_Equal || Key == Qt::Key_Plus)
        return PreviewZoomIn(Percent);
    if (Key == Qt::Key_Minus && !Shift)
        return PreviewZoomOut(Percent);
    return -1;
}

TSearchHitColours SearchHitColours(bool Dark, quint32 Background, quint32 Text, quint32 Highlight,
                                   quint32 HighlightText)
{
    // Has to come before the choice of look: in the light look the hit would otherwise get the
    // very colours its text already has and not stand out.
    if (Background == Highlight && Text == HighlightText)
        return {HighlightText, Highlight};
    if (Dark)
        return {0xFFFFEE80u, 0xFF000000u};
    return {Highlight, HighlightText};
}

// At 150 percent a base size of 9 gives 13.5, so 14, and a spacing of 15. The tenth is a
// whole-number division, so letters below 10 add nothing.
TRichViewZoom RichViewZoomFor(int Percent, int BaseFontSize)
{
    TRichViewZoom zoom;
    zoom.FontSize = qMax(1, roundHalfEven(double(Percent) * BaseFontSize / 100.0));
    zoom.LineSpacing = zoom.FontSize + zoom.FontSize / 10;
    return zoom;
}

// Percentages below 25 or above 500 are allowed as zoom steps but leave this factor at its end
// value.
double PreviewZoomFactor(int Percent)
{
    return qBound(0.25, Percent / 100.0, 5.0);
}

int RichViewImageHeight(int Width, int PictureWidth, int PictureHeight)
{
    if (PictureWidth <= 0)
        return 0;
    return roundHalfEven(double(Width) * PictureHeight / PictureWidth);
}

// A room of zero or less counts as not known and keeps the picture's own width.
int FittedPictureWidth(int PictureWidth, int Room)
{
    return Room > 0 && PictureWidth > Room ? Room : PictureWidth;
}

TTextPictureCursor TextPictureCursor(TTextPictureFit Fit, int ShownWidth, int PictureWidth, int Room)
{
    if (Fit == TTextPictureFit::Fitted)
        return ShownWidth < PictureWidth ? TTextPictureCursor::ZoomIn : TTextPictureCursor::None;
    return Room > 0 && PictureWidth > Room ? TTextPictureCursor::ZoomOut : TTextPictureCursor::None;
}

// Both sides lose "cid:" and angle brackets and are compared without regard to case, but the
// result is the entry as Keys spells it: "cid:<pic1>" finds "<PIC1>" and returns "<PIC1>".
QString PreviewPictureKey(const QString &Picture, const QStringList &Keys)
{
    QString key = Picture.trimmed();
    for (const QLatin1String prefix : {QLatin1String("att:"), QLatin1String("cid:")})
        if (key.startsWith(prefix, Qt::CaseInsensitive)) {
            key = key.mid(prefix.size());
            break;
        }
    if (key.startsWith(u'<') && key.endsWith(u'>'))
        key = key.mid(1, key.size() - 2);
    if (key.isEmpty())
        return {};
    for (const QString &k : Keys) {
        QString known = k;
        if (known.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
            known = known.mid(4);
        if (known.startsWith(u'<') && known.endsWith(u'>'))
            known = known.mid(1, known.size() - 2);
        if (!known.isEmpty() && known.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    }
    return {};
}

TPreviewMenuState PreviewMenuFor(const TPreviewMenuInput &Input)
{
    TPreviewMenuState state;
    state.Copy = Input.HasSelection;
    state.MenuLink = Input.HoverLink.trimmed();
    if (state.MenuLink.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        state.MenuLink = state.MenuLink.mid(7);
    // A link is either an address or a web link, so CopyLink and the three address entries exclude
    // each other; a blank link leaves all four off.
    if (!state.MenuLink.isEmpty()) {
        const bool address = LooksLikeEmail(state.MenuLink);
        state.CopyLink = !address;
        state.CopyAddress = state.AddAddress = state.Compose = address;
    }
    if (Input.TextView) {
        if (!Input.TextPicture.isEmpty()) {
            state.MenuPicture = Input.TextPicture;
            state.CopyImage = true;
        }
    } else {
        state.MenuPicture = Input.ImageSource;
        state.ShowAllImages = Input.HasHiddenImages;
        state.ShowImage = Input.ImageSource.startsWith(BlockedPrefix, Qt::CaseInsensitive);
        // A source that is neither a part of the message nor a web address cannot be copied.
        state.CopyImage = !state.MenuPicture.isEmpty() &&
                          (!PreviewPictureKey(state.MenuPicture, Input.AttachmentKeys).isEmpty() ||
                           state.MenuPicture.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           state.MenuPicture.startsWith(QLatin1String("https://"), Qt::CaseInsensitive));
    }
    // Stands after both branches, as each may set CopyImage.
    state.SavePicture = state.CopyImage;
    return state;
}

bool PreviewMainWindowActive(bool WindowActive, bool WindowEverActive)
{
    return WindowActive || !WindowEverActive;
}
