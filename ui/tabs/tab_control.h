#pragma once

// The program's tab strip control: tabs on any side of a card, in one scrolled row or several
// rows, drawn in the classic or the flat look (NewLook) through one off-screen image. The layout
// and every property live in TabStripLayout (tab_layout.h); this class owns the font, the
// scroller and the row scroll bar, fires the events and paints. Selection by mouse and keys,
// dragging and the page and collection controls build on it.

#include "ui/tabs/tab_layout.h"

#include <QFont>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <functional>

class QPainter;
class TQRVLCustomTabControl;

// The two scroll buttons of a single-line strip.
class TQRVLTabScroller : public QWidget
{
public:
    TQRVLTabScroller(TQRVLCustomTabControl *tabControl, QWidget *parent);

    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation value);
    // The frame colour before it is lightened by 30 for painting.
    TColor FrameColor() const { return m_frameColor; }
    void SetFrameColor(TColor value);
    // Interaction state, kept so that the hover, press and repeat handling can drive the paint.
    bool FOver[2] = {false, false};
    bool FPressed = false;
    bool FDown = false;
    TQRVLTabScrollerBtn FCurrent = sbDownLeft;
    std::function<void()> OnDownLeftClick;
    std::function<void()> OnUpRightClick;

    // The client rectangle of one half, before the flat look inflates it.
    QRect ButtonRect(TQRVLTabScrollerBtn button) const;
    bool ButtonEnabled(TQRVLTabScrollerBtn button) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintButton(QPainter &painter, TQRVLTabScrollerBtn button);

    TQRVLCustomTabControl *m_tabControl;
    TOrientation m_orientation = orHorizontal;
    TColor m_frameColor = clBtnShadow;
};

// The row scroll bar of a strip limited to MaxLines rows.
class TQRVLTabsScrollBar : public QScrollBar
{
public:
    explicit TQRVLTabsScrollBar(QWidget *parent);
};

class TQRVLCustomTabControl : public QWidget, public TabStripLayout
{
public:
    explicit TQRVLCustomTabControl(QWidget *parent = nullptr);
    ~TQRVLCustomTabControl() override;

    using Sender = TQRVLCustomTabControl *;
    std::function<void(Sender)> OnChange;
    std::function<void(Sender, int newIndex, bool &allowChange)> OnChanging;
    std::function<void(Sender, int tabIndex, TQRVLTextStyle style, TColor &color, bool &handled)>
        OnGetTextColor;
    std::function<void(Sender, QPainter &canvas, const QRect &rect, bool &handled)> OnPaintBackground;
    std::function<void(Sender, QPainter &canvas, int row, const QRect &rect, bool &handled)>
        OnPaintCardBackground;
    std::function<void(Sender, QPainter &canvas, int tabIndex, const QRect &rect, bool &handled)>
        OnPaintTabBackground;
    std::function<void(Sender)> OnTabClick;
    std::function<void(Sender, int oldIndex, int newIndex)> OnTabOrderChange;
    std::function<void(Sender)> OnScrolledTabs;
    std::function<void(Sender)> OnPageChange;
    std::function<void(Sender)> OnAddButtonClick;
    std::function<void(Sender)> OnMaxLinesChanged;
    // code -1 when the last visible tab lies wholly in view, else 0.
    void SetOnPaintAddButton(
        std::function<void(Sender, QPainter &, int code, const QRect &, bool &handled)> handler);
    // code bits: 1 up/right button (0 down/left), 2 enabled, 4 under the mouse, 8 pressed.
    std::function<void(Sender, QPainter &, int code, const QRect &, bool &handled)> OnPaintScrollerButton;

    bool HasAddButton() const override { return bool(m_onPaintAddButton); }
    void RequestLayout() override;
    void Loaded() override;
    void SetParentBackgroundColor(bool value) override;
    void SetTextOrientation(TOrientation value) override;
    void SetTransparent(bool value) override;
    // Follows the list: freeing it clears Images.
    void SetImages(const TImageList *value) override;

    // The copy of Font used for tab text (the menu font's size with NewLook).
    const QFont &TextFont() const { return FTextFont; }
    // Lays out if needed and paints the whole strip into the back buffer, as a paint does before it
    // copies the buffer to the screen. clip limits the tabs painted (empty: everything).
    const QImage &PaintBuffer(const QRect &clip = QRect());
    TQRVLTabScroller *Scroller() const { return FScroller; }
    TQRVLTabsScrollBar *VScrollbar() const { return FVScrollbar; }
    // Whether ampersands mark accelerators in captions (not in the collection tab control).
    virtual bool CaptionsUsePrefix() const { return true; }
    virtual void DrawDragIndicator(QPainter &screen, const QRect &rect);
    // The rectangle of the drop indicator for DragIndicatorPos, empty when there is none.
    QRect DragIndicatorRect();

    virtual void DoGetTextColor(int tabIndex, TQRVLTextStyle style, TColor &color, bool &handled);
    virtual void DoPaintBackground(QPainter &canvas, const QRect &rect, bool &handled);
    virtual void DoPaintCardBackground(QPainter &canvas, int row, const QRect &rect, bool &handled);
    virtual void DoPaintTabBackground(QPainter &canvas, int tabIndex, const QRect &rect, bool &handled);
    virtual void DoTabClick();
    virtual void DeleteSelectedTab() {}
    virtual void MoveSelectedTab(int) {}
    virtual void HideAllTabs() {}
    virtual void ShowAllTabs() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    void Repaint() override;
    void DoChanging(int newIndex, bool &allowChange) override;
    void Change() override;
    void PageChange() override;
    void DoScrolledTabs() override;
    void RowScrollBarChanged() override;
    void NewLookChanged() override;

private:
    friend class TQRVLTabScroller;
    friend class TabPainter;

    void fontChanged();
    void takeParentColor();
    void placeScroller();
    void installFontMetrics();
    void useOutlineFontForVerticalText();

    QImage FBuffer;
    QFont FTextFont;
    TQRVLTabScroller *FScroller = nullptr;
    TQRVLTabsScrollBar *FVScrollbar = nullptr;
    std::function<void(Sender, QPainter &, int, const QRect &, bool &)> m_onPaintAddButton;
    QString FOriginalHint;
    QMetaObject::Connection m_imagesFreed;
};
