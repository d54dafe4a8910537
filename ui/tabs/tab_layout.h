#pragma once

// The tab strip without its window: the tab records, every property with its default and its
// setter's effect, and the layout arithmetic (rows, placing, justification, the four sides, tab
// and card rectangles, scroll position, row limit, hit testing). TQRVLCustomTabControl derives
// from it and adds painting; tests drive this class alone with a fixed text measure, so the
// geometry runs as tables without a display. Figures are pixels at 96 dots per inch.
//
// Not thread-safe: it lives on the UI thread with its control.

#include "ui/tabs/tab_types.h"

#include <QPolygon>

#include <functional>

class TImageList;
class TabStripLayout;

// The tab face colours; setting one repaints the owner.
class TQRVLTabColors
{
public:
    explicit TQRVLTabColors(TabStripLayout *owner) : FTabControl(owner) {}
    virtual ~TQRVLTabColors() = default;
    TColor HighlightBar() const { return m_highlightBar; }
    TColor Shadow() const { return m_shadow; }
    TColor Unselected() const { return m_unselected; }
    virtual void SetHighlightBar(TColor value);
    virtual void SetShadow(TColor value);
    virtual void SetUnselected(TColor value);

private:
    TabStripLayout *FTabControl;
    TColor m_highlightBar = clHighlight;
    TColor m_shadow = clBtnFace;
    TColor m_unselected = clWindow;
};

class TQRVLTextColors
{
public:
    explicit TQRVLTextColors(TabStripLayout *owner) : FTabControl(owner) {}
    virtual ~TQRVLTextColors() = default;
    TColor Disabled() const { return m_disabled; }
    TColor Selected() const { return m_selected; }
    TColor Unselected() const { return m_unselected; }
    virtual void SetDisabled(TColor value);
    virtual void SetSelected(TColor value);
    virtual void SetUnselected(TColor value);

private:
    TabStripLayout *FTabControl;
    TColor m_disabled = clGrayText;
    TColor m_selected = clBtnText;
    TColor m_unselected = clBtnText;
};

// How the strip measures text: the size of one caption line (no line breaks, accelerator already
// removed) in the tab font, bold or not, and the font's pixel height (|Font.Height|). The control
// installs one over its font; tests install fixed figures.
struct TabTextMetrics
{
    std::function<QSize(const QString &line, bool bold)> lineSize;
    std::function<int()> fontHeight;
};

// Where the row scroll bar goes and what it shows (client coordinates).
struct RowScrollBarState
{
    bool exists = false;
    bool visible = false;
    QRect geometry;
    int maximum = 0;
};

class TabStripLayout
{
public:
    TabStripLayout();
    virtual ~TabStripLayout();
    TabStripLayout(const TabStripLayout &) = delete;
    TabStripLayout &operator=(const TabStripLayout &) = delete;

    // --- tab records --------------------------------------------------------------------------
    TQRVLTabDataList &Tabs() { return *FTabDataList; }
    const TQRVLTabDataList &Tabs() const { return *FTabDataList; }
    int Count() const { return FTabDataList->Count(); }
    // Appends a tab and asks for a layout; returns its index.
    int AddTab(const QString &caption, TColor color = clBtnFace, int imageIndex = -1);

    // --- size and measuring -------------------------------------------------------------------
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ClientWidth() const { return m_width; }
    int ClientHeight() const { return m_height; }
    // A size change asks for a layout and reapplies a non-zero MaxLines.
    void SetSize(int width, int height);
    void SetTextMetrics(TabTextMetrics metrics);
    // The system's vertical scroll bar width, for the row scroll bar.
    virtual int SystemScrollBarWidth() const { return m_systemScrollBarWidth; }
    void SetSystemScrollBarWidth(int width) { m_systemScrollBarWidth = width; }

    // --- properties (default, setter effect) --------------------------------------------------
    bool AlignTabs() const { return FAlignTabs; }
    virtual void SetAlignTabs(bool value); // layout, only when MultiLine
    bool AllowTabDragging() const { return FAllowTabDragging; }
    void SetAllowTabDragging(bool value) { FAllowTabDragging = value; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    virtual void SetBackgroundColor(TColor value); // repaint; clears ParentBackgroundColor
    bool BoldCurrentTab() const { return FBoldCurrentTab; }
    virtual void SetBoldCurrentTab(bool value);
    TColor ButtonColor() const { return FButtonColor; }
    virtual void SetButtonColor(TColor value);
    // The control Color: cards and, without UseColoredTabs, the tab faces.
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    int CutCornerSize() const { return FCutCornerSize; }
    virtual void SetCutCornerSize(int value); // stored only
    TColor FlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor value);
    int FlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(int value);
    bool HotTrack() const { return FHotTrack; }
    virtual void SetHotTrack(bool value);
    TColor HotTrackColor() const { return FHotTrackColor; }
    virtual void SetHotTrackColor(TColor value);
    TQRVLTabHotTrackColorSource HotTrackColorSource() const { return FHotTrackColorSource; }
    virtual void SetHotTrackColorSource(TQRVLTabHotTrackColorSource value);
    TQRVLHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
    virtual void SetHotTrackColorType(TQRVLHotTrackColorType value);
    TQRVLTabHotTrackStyle HotTrackStyle() const { return FHotTrackStyle; }
    virtual void SetHotTrackStyle(TQRVLTabHotTrackStyle value);
    TQRVLHorizontalAlignment ImageAlignment() const { return FImageAlignment; }
    virtual void SetImageAlignment(TQRVLHorizontalAlignment value);
    TQRVLVerticalAlignment ImageAlignmentVertical() const { return FImageAlignmentVertical; }
    virtual void SetImageAlignmentVertical(TQRVLVerticalAlignment value);
    int ImageMargin() const { return FImageMargin; }
    virtual void SetImageMargin(int value);
    TQRVLImagePosition ImagePosition() const { return FImagePosition; }
    virtual void SetImagePosition(TQRVLImagePosition value);
    // Not owned; the owner of the list clears it here before freeing it.
    const TImageList *Images() const { return FImages; }
    virtual void SetImages(const TImageList *value);
    int Margin() const { return FMargin; }
    virtual void SetMargin(int value); // negative values ignored
    bool MultiLine() const { return FMultiLine; }
    virtual void SetMultiLine(bool value);
    bool ParentBackgroundColor() const { return FParentBackgroundColor; }
    virtual void SetParentBackgroundColor(bool value);
    int RowIndent() const { return FRowIndent; }
    virtual void SetRowIndent(int value);
    int RowOverlap() const { return FRowOverlap; }
    virtual void SetRowOverlap(int value);
    bool ShowCard() const { return FShowCard; }
    virtual void SetShowCard(bool value);
    bool ShowCardFrame() const { return FShowCardFrame; }
    virtual void SetShowCardFrame(bool value);
    bool ShowFullFrame() const { return FShowFullFrame; }
    virtual void SetShowFullFrame(bool value); // False also clears ShowShadow
    bool ShowFocusRect() const { return FShowFocusRect; }
    virtual void SetShowFocusRect(bool value);
    bool ShowShadow() const { return FShowShadow; }
    virtual void SetShowShadow(bool value); // True also sets ShowFullFrame
    bool SoftCorners() const { return FSoftCorners; }
    virtual void SetSoftCorners(bool value); // layout; the drawing ignores it
    TQRVLTabColors &TabColors() { return *FTabColors; }
    const TQRVLTabColors &TabColors() const { return *FTabColors; }
    TQRVLTextColors &TextColors() { return *FTextColors; }
    const TQRVLTextColors &TextColors() const { return *FTextColors; }
    int TabHeight() const { return FTabHeight; }
    virtual void SetTabHeight(int value); // 0 computed, -1 no tab strip
    int TabWidth() const { return FTabWidth; }
    virtual void SetTabWidth(int value); // 0 computed, below 0 ignored
    bool TabHints() const { return FTabHints; }
    virtual void SetTabHints(bool value);
    int TabIndex() const { return FTabIndex; }
    virtual void SetTabIndex(int value);
    int TabIndexDefault() const { return FTabIndexDefault; }
    void SetTabIndexDefault(int value) { FTabIndexDefault = value; }
    TQRVLTabOrientation TabOrientation() const { return FTabOrientation; }
    virtual void SetTabOrientation(TQRVLTabOrientation value);
    int TabOverlap() const { return FTabOverlap; }
    virtual void SetTabOverlap(int value);
    TQRVLTabSequence TabSequence() const { return FTabSequence; }
    virtual void SetTabSequence(TQRVLTabSequence value);
    TQRVLHorizontalAlignment TextAlignment() const { return FTextAlignment; }
    virtual void SetTextAlignment(TQRVLHorizontalAlignment value);
    TQRVLVerticalAlignment TextAlignmentVertical() const { return FTextAlignmentVertical; }
    virtual void SetTextAlignmentVertical(TQRVLVerticalAlignment value);
    TOrientation TextOrientation() const { return FTextOrientation; }
    virtual void SetTextOrientation(TOrientation value);
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool value);
    bool UseColoredTabs() const { return FUseColoredTabs; }
    virtual void SetUseColoredTabs(bool value);
    bool UseGradients() const { return FUseGradients; }
    virtual void SetUseGradients(bool value);
    int TabRegionCacheSize() const { return FTabRegionCacheSize; }
    virtual void SetTabRegionCacheSize(int value); // -1 or above 0

    // Public, not published.
    bool NewLook() const { return FNewLook; }
    // True: FlatColor clScrollBar, TabHeight 24 and the menu font's height for the text font
    // (see NewLookChanged). False only clears the flag.
    void SetNewLook(bool value);
    int MaxLines() const { return FMaxLines; }
    void SetMaxLines(int value);
    bool ShowCardFrameWhenTabNotInView = false;
    bool ForSticky = false;
    bool HighlightSelectedTab = false;
    bool NoTabEdgeLine = false; // also known as NoHorzLine
    bool &NoHorzLine() { return NoTabEdgeLine; }
    bool NoTabSideCardLine = false;
    bool NoOppSideCardLine = false;
    bool NoRightSideCardLine = false;
    bool NoLeftSideCardLine = false;
    bool NoLeftSideTabsLine = false;
    int EdgeTabOffset = 0;
    QString AddButtonHint;
    int HotTrackIndex() const { return FHotTrackIndex; }
    // A drop position shown while other things are dragged over the tabs; -1 for none.
    int DragIndicatorPos() const { return FDragIndicatorPos; }
    void SetDragIndicatorPos(int value);
    // True when the add button is painted (an OnPaintAddButton handler is set).
    virtual bool HasAddButton() const { return false; }

    // --- layout operations --------------------------------------------------------------------
    virtual void RequestLayout();
    virtual void InvalidateTabs();
    void SetCalcNeeded(bool value);
    bool CalcNeeded() const { return FCalcNeeded; }
    // Applies TabIndexDefault once the owner has set everything up.
    virtual void Loaded();
    void UpdateLayout();
    void LayOutTabs();
    QSize MeasureText(const QString &text, bool horizontal, bool bold = false) const;
    QSize MinimumFaceSize() const;
    QSize MeasureTabFace(int index, TQRVLTabData &tab) const;
    QSize TabSize(int index, TQRVLTabData &tab) const;
    QSize LargestTabSize() const;
    int CountTabRows();
    void PlaceTabsInRows();
    void JustifyRows();
    int TabAreaDepth() const;
    EdgeRect TabAreaRect() const;
    int TabAreaLength() const;
    int ScrollOffset() const;
    QPoint RawToClientPoint(QPoint p) const;
    EdgeRect RawToClientRect(const EdgeRect &r) const;
    EdgeRect TabRawBounds(int index) const;
    EdgeRect TabClientRect(int index) const;
    // p0 (base, start), p1 (far, start), p2 (far, end), p3 (base, end).
    QPolygon TabClientOutline(int index) const;
    // The hit area of the tab whose client rectangle is rect, through the region cache.
    const QRegion &TabRegion(int index, const EdgeRect &rect);
    EdgeRect AddButtonRawBounds() const;
    EdgeRect AddButtonClientRect() const;
    bool PointInAddButton(QPoint p) const;
    int AddButtonRow() const { return FAddButtonRow; }
    EdgeRect CardRect(int row) const;
    EdgeRect CardInteriorRect() const;
    bool IsTabInView(int tab, bool whole);
    void ScrollTabs(bool forward);
    int FirstVisibleTabIndex() const;
    int LastVisibleTabIndex() const;
    void UpdateScrollerNeeded();
    bool ScrollerNeeded() const { return FScrollerNeeded; }
    int ScrollButtonLength() const;
    int ScrollButtonBreadth() const;
    // The scroller's client rectangle while it is needed (PlaceScroller's arithmetic).
    QRect ScrollerGeometry() const;
    bool MaxLinesActive() const;
    int FirstRowInView() const;
    void UpdateRowScrollBar();
    const RowScrollBarState &RowScrollBar() const { return m_rowScrollBar; }
    // The row scroll bar moved to position (its on-scroll handler).
    void SetVScrollBarPos(int position);
    int VScrollBarPos() const { return FVScrollBarPos; }
    bool ShowVScrollbar() const { return FShowVScrollbar; }
    int TabAtPos(int x, int y);
    bool CanChange(int index);

    int FirstInView() const { return FFirstInView; }
    int FixedDimension() const { return FFixedDimension; }
    int RowExtent() const { return FRowExtent; }
    int RowCount() const { return FRowCount; }
    bool IsHorizontalTabs() const { return FTabOrientation == toTop || FTabOrientation == toBottom; }
    bool IsStandard() const { return FTabSequence == tsStandard; }
    TQRVLTabRegionCache &RegionCache() { return FTabRegionCache; }

protected:
    // Hooks for the window side; the base keeps only the state.
    virtual void Repaint() {}
    virtual void DoChanging(int newIndex, bool &allowChange);
    virtual void Change() {}
    virtual void PageChange() {}
    virtual void DoScrolledTabs() {}
    virtual void RowScrollBarChanged() {}
    // The card interior moved: child controls follow it.
    virtual void AlignChildren(const EdgeRect &) {}
    virtual void NewLookChanged() {}
    virtual void StopHotTrackTimer() {}
    virtual bool IsUpdating() const { return false; }
    virtual bool IsLoading() const { return m_loading; }

    int OverlapStep() const;
    int UsableRowLength() const;
    int ClampToRow(int length) const;
    int TabLength(int index) const;
    bool IsHorizontalText() const { return FTextOrientation == orHorizontal; }
    void JustifyRow(const std::vector<int> &row, bool endsWithAddButton);
    void ApplyScrollPosition();
    void ApplySelectionAfterLayout();

    bool m_loading = false;
    bool FHotTracking = false;
    int FHotTrackIndex = -1;
    bool FChangingDone = false;
    bool FDoneTabIndexDefault = false;

private:
    std::unique_ptr<TQRVLTabDataList> FTabDataList;
    std::unique_ptr<TQRVLTabColors> FTabColors;
    std::unique_ptr<TQRVLTextColors> FTextColors;
    TQRVLTabRegionCache FTabRegionCache;
    TabTextMetrics m_metrics;
    int m_width = 300;
    int m_height = 100;
    int m_systemScrollBarWidth = 17;

    bool FCalcNeeded = false;
    int FFirstInView = -1;
    int FFixedDimension = 0;
    EdgeRect FPrevDisplayRect;
    int FRowExtent = 1;
    int FRowCount = 0;
    bool FScrollerNeeded = false;
    int FTabRegionCacheSize = 1;
    bool FShowVScrollbar = false;
    int FDragIndicatorPos = -1;
    EdgeRect FAddButtonRect;
    int FAddButtonRow = -1;
    int FMaxLines = 0;
    int FVScrollBarPos = 0;
    QSize m_largestFace;
    RowScrollBarState m_rowScrollBar;

    bool FAlignTabs = false;
    bool FAllowTabDragging = false;
    TColor FBackgroundColor = clBtnFace;
    bool FBoldCurrentTab = false;
    TColor FButtonColor = clBtnFace;
    TColor FColor = clBtnFace;
    int FCutCornerSize = 6;
    TColor FFlatColor = clBtnShadow;
    int FFlatColorAdjustment = 0;
    bool FHotTrack = true;
    TColor FHotTrackColor = ColorFromRGB(240, 155, 20);
    TQRVLTabHotTrackColorSource FHotTrackColorSource = htcsTabColor;
    TQRVLHotTrackColorType FHotTrackColorType = htctActual;
    TQRVLTabHotTrackStyle FHotTrackStyle = htsTab;
    TQRVLHorizontalAlignment FImageAlignment = haCenter;
    TQRVLVerticalAlignment FImageAlignmentVertical = vaCenter;
    int FImageMargin = 2;
    TQRVLImagePosition FImagePosition = ipLeft;
    const TImageList *FImages = nullptr;
    int FMargin = 0;
    bool FMultiLine = false;
    bool FParentBackgroundColor = true;
    int FRowIndent = 5;
    int FRowOverlap = 5;
    bool FShowCard = true;
    bool FShowCardFrame = true;
    bool FShowFullFrame = true;
    bool FShowFocusRect = true;
    bool FShowShadow = true;
    bool FSoftCorners = false;
    int FTabHeight = 0;
    int FTabWidth = 0;
    bool FTabHints = false;
    int FTabIndex = -1;
    int FTabIndexDefault = 0;
    TQRVLTabOrientation FTabOrientation = toTop;
    int FTabOverlap = -1;
    TQRVLTabSequence FTabSequence = tsStandard;
    TQRVLHorizontalAlignment FTextAlignment = haCenter;
    TQRVLVerticalAlignment FTextAlignmentVertical = vaCenter;
    TOrientation FTextOrientation = orHorizontal;
    bool FTransparent = false;
    bool FUseColoredTabs = false;
    bool FUseGradients = true;
    bool FNewLook = false;
};
