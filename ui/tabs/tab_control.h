#pragma once

// The program's tab strip control: tabs on any side of a card, in one scrolled row or several
// rows, drawn in the classic or the flat look (NewLook) through one off-screen image. The layout
// and every property live in TabStripLayout (tab_layout.h); this class owns the font, the
// scroller and the row scroll bar, fires the events and paints. Selection by mouse and keys,
// dragging and the page and collection controls build on it.

#include "ui/tabs/tab_layout.h"
#include "ui/tabs/tab_timer.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <functional>

class QPainter;
class TQRVLCustomTabControl;
class TTabEdit;

// The in-process data type of a tab dragged out of its strip: the tab's index as text. Windows
// that take a strip's tabs (the notes window moves note pages) read it.
inline constexpr char TabDragMimeType[] = "application/x-qrvl-tab";
class TChangeMaxLineControl;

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

    bool FMouseOverButton = false;
    // Repeat timing of a held button: the first repeat after 400 ms, then every 100 ms.
    int FInitialDelay = 400;
    int FDelay = 100;

    // The client rectangle of one half, before the flat look inflates it.
    QRect ButtonRect(TQRVLTabScrollerBtn button) const;
    bool ButtonEnabled(TQRVLTabScrollerBtn button) const;
    // The half under a client point: the press test of the two halves.
    TQRVLTabScrollerBtn ButtonAt(QPoint p) const;
    // The press, move and release handling, also called by the Qt mouse events.
    void MouseDown(QPoint p);
    void MouseMove(QPoint p, bool buttonHeld);
    void MouseUp();
    void Click(TQRVLTabScrollerBtn button);
    // Made on the first press.
    TabTimer *RepeatTimer() const { return FRepeatTimer.get(); }
    bool Captured() const { return m_captured; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintButton(QPainter &painter, TQRVLTabScrollerBtn button);
    void repeatTick();

    std::unique_ptr<TabTimer> FRepeatTimer;
    bool m_captured = false;

    TQRVLCustomTabControl *m_tabControl;
    TOrientation m_orientation = orHorizontal;
    TColor m_frameColor = clBtnShadow;
};

// The row scroll bar of a strip limited to MaxLines rows.
class TQRVLTabsScrollBar : public QScrollBar
{
public:
    explicit TQRVLTabsScrollBar(QWidget *parent);

protected:
    // The wheel belongs to the strip, which moves the rows one at a time.
    void wheelEvent(QWheelEvent *event) override;
};

// The overlay dragged to change the row limit: it covers its parent while the edge of the tab
// area is dragged and turns the pointer height into MaxLines.
class TChangeMaxLineControl : public QWidget
{
public:
    TChangeMaxLineControl(TQRVLCustomTabControl *owner, QWidget *parent);
    // The row count for a pointer at y (overlay coordinates) while dragged.
    void DragOverAt(int y);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TQRVLCustomTabControl *m_owner;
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

    // --- interaction --------------------------------------------------------------------------
    // Home, End and the arrow keys (Qt key codes); true when the key was one of them.
    bool NavigateKey(int key);
    // An accelerator typed while the form has the focus; true when a tab carries it.
    bool DialogChar(QChar ch);
    // A mouse press at a client point with any button.
    void MouseDown(Qt::MouseButton button, QPoint p);
    // Pointer movement without a drag: hot tracking, tab hints and the row-limit zone.
    void MouseMoveAt(QPoint p);
    void EndHotTrack();
    void ScrollerUpRightClick();
    void ScrollerDownLeftClick();
    // A wheel step towards the user (+1) or away (-1) moves the rows while the row scroll bar is in use.
    void WheelStep(int step);
    // The hot-track check timer (60 ms), alive from the first hot tab until the pointer leaves.
    TabTimer *HotTrackTimer() const { return FTimerHandle.get(); }

    // Reordering tabs by dragging them within the strip.
    int RawDragTabIndex() const { return FRawDragTabIndex; }
    // A drag of our own tab over client point p; true when a drop there is accepted.
    bool TabDragOver(QPoint p);
    void TabDragLeave();
    void TabDrop(QPoint p);
    // The drop indicator for target tab i, in client coordinates.
    QRect MoveIndicatorRect(int i);
    bool MoveTabIndicatorVisible() const { return FMoveTabIndicatorVisible; }
    int LastMoveTabIndex() const { return FLastMoveTabIndex; }
    // -1, 0 or +1: which way a drag held at client point p scrolls the strip.
    int DragScrollDirection(QPoint p) const;
    void DragScrollTimer();
    TabTimer *ScrollTimer() const { return FScrollTimer.get(); }
    bool Dragging() const { return m_dragging; }

    // Changing the row limit by dragging the top edge of the tab area.
    bool InChangeMaxLineZone(QPoint p) const;
    bool ChangeMaxLineArea() const { return FChangeMaxLineArea; }
    TChangeMaxLineControl *ChangeMaxLineControl() const { return FChangeMaxLineControl; }
    QWidget *ParentForDragMax = nullptr;
    void ChangeMaxLineDragOver(int clientHeight, int y);
    void FreeChangeMaxLineControl();

    // For owners of the tab records (a collection deleting items under the selection).
    void SetTabIndexWithoutProtocol(int value)
    {
        StoreTabIndex(value);
        InvalidateTabs();
    }
    // The running rename box, or none.
    TTabEdit *TabEditControl() const { return FTabEditControl; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Where the pointer is now, in client coordinates (the timers ask; tests override it).
    virtual QPoint CursorClientPos() const;
    // Starts the drag of tab FRawDragTabIndex; blocks until the drop like any drag.
    virtual void StartTabDrag();
    // The rename box as the painter places it; hidden over a disabled tab.
    void PlaceTabEdit(const QRect &box, TColor faceColor, TColor textColor);
    void HideTabEdit();

    TTabEdit *FTabEditControl = nullptr;
    QString FTabEditOriginalValue;
    // True while one of our own tabs is being dragged.
    bool m_dragging = false;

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
    void hotTrackTick();
    void removeMoveIndicator();
    bool hintsWanted() const;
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
    std::unique_ptr<TabTimer> FTimerHandle;
    std::unique_ptr<TabTimer> FScrollTimer;
    int FRawDragTabIndex = -1;
    int FLastMoveTabIndex = -1;
    bool FMoveTabIndicatorVisible = false;
    QRect FLastDragOverRect;
    QPoint m_pressPos;
    bool FChangeMaxLineArea = false;
    QCursor FOriginalCursor;
    TChangeMaxLineControl *FChangeMaxLineControl = nullptr;
};
