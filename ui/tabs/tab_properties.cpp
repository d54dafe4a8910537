// The strip's properties: each setter with its effect (a new layout, a repaint or nothing) and
// the values it ignores.

#include "ui/tabs/tab_layout.h"

namespace {

// Every colour of the two sets only changes the picture.
void setColour(TabStripLayout *owner, TColor &field, TColor value)
{
    // The field is written before the repaint, so the next paint sees the new value. Values aren't
    // compared first: assigning the colour already held still repaints and clears the strip's hot
    // state. The owner is used unconditionally and must not be null.
    field = value;
    owner->InvalidateTabs();
}

} // namespace

void TQRVLTabColors::SetHighlightBar(TColor value)
{
    setColour(FTabControl, m_highlightBar, value);
}
void TQRVLTabColors::SetShadow(TColor value)
{
    setColour(FTabControl, m_shadow, value);
}
void TQRVLTabColors::SetUnselected(TColor value)
{
    setColour(FTabControl, m_unselected, value);
}
void TQRVLTextColors::SetDisabled(TColor value)
{
    setColour(FTabControl, m_disabled, value);
}
void TQRVLTextColors::SetSelected(TColor value)
{
    setColour(FTabControl, m_selected, value);
}
void TQRVLTextColors::SetUnselected(TColor value)
{
    setColour(FTabControl, m_unselected, value);
}

// --- setters ------------------------------------------------------------------------------------

void TabStripLayout::SetAlignTabs(bool value)
{
    if (FAlignTabs == value)
        return;
    FAlignTabs = value;
    // The value matters to the layout only with several lines. Set on a single-line strip it is
    // merely stored, and SetMultiLine requests the layout that picks it up later.
    if (FMultiLine)
        RequestLayout();
}

void TabStripLayout::SetBackgroundColor(TColor value)
{
    // The flag is cleared before the comparison, so assigning a colour equal to the current one
    // still ends the use of the parent's colour.
    FParentBackgroundColor = false;
    if (FBackgroundColor == value)
        return;
    FBackgroundColor = value;
    InvalidateTabs();
}

// For properties that affect sizes or positions. An equal value returns early, so repeated
// assignments cost no new layout. There is no range check: the int properties made this way, such
// as ImageMargin, accept negative numbers.
#define QRVL_LAYOUT_SETTER(Name, Field, Type)                                                                \
    void TabStripLayout::Set##Name(Type value)                                                               \
    {                                                                                                        \
        if (Field == value)                                                                                  \
            return;                                                                                          \
        Field = value;                                                                                       \
        RequestLayout();                                                                                     \
    }
// For properties that leave every rectangle where it is. Going through InvalidateTabs also drops
// the current hot state, which the layout variant leaves alone.
#define QRVL_REPAINT_SETTER(Name, Field, Type)                                                               \
    void TabStripLayout::Set##Name(Type value)                                                               \
    {                                                                                                        \
        if (Field == value)                                                                                  \
            return;                                                                                          \
        Field = value;                                                                                       \
        InvalidateTabs();                                                                                    \
    }

// A property belongs with the layout macro as soon as it can move or resize something: a bold
// caption may be wider than a normal one, so this is not a mere repaint.
QRVL_LAYOUT_SETTER(BoldCurrentTab, FBoldCurrentTab, bool)
QRVL_REPAINT_SETTER(ButtonColor, FButtonColor, TColor)
QRVL_REPAINT_SETTER(Color, FColor, TColor)
QRVL_REPAINT_SETTER(FlatColor, FFlatColor, TColor)
QRVL_REPAINT_SETTER(FlatColorAdjustment, FFlatColorAdjustment, int)
QRVL_REPAINT_SETTER(HotTrackColor, FHotTrackColor, TColor)
QRVL_REPAINT_SETTER(HotTrackColorSource, FHotTrackColorSource, TQRVLTabHotTrackColorSource)
QRVL_REPAINT_SETTER(HotTrackColorType, FHotTrackColorType, TQRVLHotTrackColorType)
QRVL_REPAINT_SETTER(HotTrackStyle, FHotTrackStyle, TQRVLTabHotTrackStyle)
QRVL_LAYOUT_SETTER(ImageAlignment, FImageAlignment, TQRVLHorizontalAlignment)
QRVL_LAYOUT_SETTER(ImageAlignmentVertical, FImageAlignmentVertical, TQRVLVerticalAlignment)
QRVL_LAYOUT_SETTER(ImageMargin, FImageMargin, int)
QRVL_LAYOUT_SETTER(ImagePosition, FImagePosition, TQRVLImagePosition)
QRVL_LAYOUT_SETTER(MultiLine, FMultiLine, bool)
QRVL_LAYOUT_SETTER(ShowCard, FShowCard, bool)
QRVL_LAYOUT_SETTER(ShowCardFrame, FShowCardFrame, bool)
QRVL_REPAINT_SETTER(ShowFocusRect, FShowFocusRect, bool)
QRVL_LAYOUT_SETTER(SoftCorners, FSoftCorners, bool)
QRVL_LAYOUT_SETTER(TabOverlap, FTabOverlap, int)
QRVL_LAYOUT_SETTER(TabSequence, FTabSequence, TQRVLTabSequence)
QRVL_LAYOUT_SETTER(TextAlignment, FTextAlignment, TQRVLHorizontalAlignment)
QRVL_LAYOUT_SETTER(TextAlignmentVertical, FTextAlignmentVertical, TQRVLVerticalAlignment)
QRVL_REPAINT_SETTER(Transparent, FTransparent, bool)
QRVL_REPAINT_SETTER(UseColoredTabs, FUseColoredTabs, bool)
QRVL_REPAINT_SETTER(UseGradients, FUseGradients, bool)

#undef QRVL_LAYOUT_SETTER
#undef QRVL_REPAINT_SETTER

void TabStripLayout::SetCutCornerSize(int value)
{
    // A negative size is ignored and the old one stays. An accepted size is only stored; no layout
    // or repaint is requested from here.
    if (value >= 0)
        FCutCornerSize = value;
}

void TabStripLayout::SetHotTrack(bool value)
{
    FHotTrack = value;
    // Hot tracking and tab hints share one timer, so it stops only when both are off. Turning
    // either on does not start it here.
    if (!FHotTrack && !FTabHints)
        StopHotTrackTimer();
}

void TabStripLayout::SetTabHints(bool value)
{
    FTabHints = value;
    // The mirror of SetHotTrack: hints going off must leave the timer running while hot tracking
    // still depends on it.
    if (!FTabHints && !FHotTrack)
        StopHotTrackTimer();
}

void TabStripLayout::SetImages(const TImageList *value)
{
    FImages = value;
    // Measured face sizes depend on the images, so each is reset to an empty size, which means not
    // measured. Without this the new layout could reuse extents belonging to the old list.
    for (int i = 0; i < Count(); ++i)
        FTabDataList->Items(i)->TabFaceExtent = QSize();
    RequestLayout();
}

void TabStripLayout::SetMargin(int value)
{
    if (value < 0 || value == FMargin)
        return;
    FMargin = value;
    RequestLayout();
}

void TabStripLayout::SetParentBackgroundColor(bool value)
{
    // Only the flag changes; the stored background colour and the picture stay as they are until
    // something else repaints.
    FParentBackgroundColor = value;
}

void TabStripLayout::SetRowIndent(int value)
{
    if (value < 0 || value == FRowIndent)
        return;
    FRowIndent = value;
    RequestLayout();
}

void TabStripLayout::SetRowOverlap(int value)
{
    if (value < 0 || value == FRowOverlap)
        return;
    FRowOverlap = value;
    RequestLayout();
}

void TabStripLayout::SetShowFullFrame(bool value)
{
    if (value == FShowFullFrame)
        return;
    FShowFullFrame = value;
    // A shadow needs the full frame, so removing the frame removes the shadow too. The field is
    // written directly, which keeps the two setters from calling each other.
    if (!value)
        FShowShadow = false;
    RequestLayout();
}

void TabStripLayout::SetShowShadow(bool value)
{
    if (value == FShowShadow)
        return;
    FShowShadow = value;
    // The other half of the rule in SetShowFullFrame: turning the shadow on brings the frame with
    // it, while turning it off leaves the frame as it is.
    if (value)
        FShowFullFrame = true;
    RequestLayout();
    // RequestLayout already repaints; this call additionally resets the hot state.
    InvalidateTabs();
}

void TabStripLayout::SetTabHeight(int value)
{
    // -1 is a legal height here, whereas SetTabWidth accepts nothing below 0.
    if (value < -1 || value == FTabHeight)
        return;
    FTabHeight = value;
    RequestLayout();
}

void TabStripLayout::SetTabWidth(int value)
{
    if (value < 0 || value == FTabWidth)
        return;
    FTabWidth = value;
    RequestLayout();
}

void TabStripLayout::SetTabOrientation(TQRVLTabOrientation value)
{
    if (value == FTabOrientation)
        return;
    FTabOrientation = value;
    // While loading, the value is only stored, since Loaded requests a layout at its end anyway.
    if (!IsLoading())
        RequestLayout();
}

void TabStripLayout::SetTextOrientation(TOrientation value)
{
    if (value == FTextOrientation)
        return;
    FTextOrientation = value;
    // Turning the text changes the width and height of a tab face, so the cached extents are
    // discarded before the layout is requested.
    for (int i = 0; i < Count(); ++i)
        FTabDataList->Items(i)->TabFaceExtent = QSize();
    RequestLayout();
}

void TabStripLayout::SetTabRegionCacheSize(int value)
{
    // SetCapacity throws for 0 and for values below -1. Calling it first leaves the field
    // unchanged on failure, so it keeps agreeing with the cache.
    FTabRegionCache.SetCapacity(value);
    FTabRegionCacheSize = value;
}

void TabStripLayout::SetNewLook(bool value)
{
    FNewLook = value;
    // Switching off ends here: the flat colour and tab height set by an earlier switch-on remain.
    if (!value)
        return;
    FFlatColor = clScrollBar;
    // 24 design pixels; ScaleToDPI is the identity here because Qt scales for the screen.
    SetTabHeight(24);
    NewLookChanged();
    // SetTabHeight returns early if the height was already 24, so the layout has to be requested
    // explicitly.
    RequestLayout();
}

void TabStripLayout::SetMaxLines(int value)
{
    // The limit is cut to the rows that fit in the client height, less one. With a height of 100
    // and a row size of 24, 100 / 24 - 1 gives 3, so a request for 5 becomes 3. The test for 0
    // avoids a division by zero. A result of 0 or less makes MaxLinesActive false.
    if (FFixedDimension != 0)
        value = std::min(value, ClientHeight() / FFixedDimension - 1);
    if (value == FMaxLines)
        return;
    FMaxLines = value;
    RequestLayout();
}

void TabStripLayout::SetDragIndicatorPos(int value)
{
    if (value == FDragIndicatorPos)
        return;
    FDragIndicatorPos = value;
    // Repaint is called directly rather than through InvalidateTabs, so moving the indicator keeps
    // the hot state.
    Repaint();
}

void TabStripLayout::RequestLayout()
{
    SetCalcNeeded(true);
}

void TabStripLayout::InvalidateTabs()
{
    FHotTracking = false;
    Repaint();
}

void TabStripLayout::SetCalcNeeded(bool value)
{
    FCalcNeeded = value;
    // Only raising the flag repaints; clearing it leaves the picture alone.
    if (value)
        Repaint();
}

void TabStripLayout::Loaded()
{
    // This must come first: while loading, SetTabIndex just stores its value and returns. With the
    // flag down, the last call validates the index and scrolls the tab into view. The index is
    // already in the field by then, so a valid one counts as unchanged and neither CanChange nor
    // Change runs.
    m_loading = false;
    SetCalcNeeded(true);
    if (FTabIndex != FTabIndexDefault)
        FTabIndex = FTabIndexDefault;
    SetTabIndex(FTabIndex);
}
