#pragma once

// TSPBasePlanner, the common base of the day, week, month and year planners: a custom-drawn
// scroll area (the vertical bar always shown, disabled when every row fits) that paints through
// a back buffer, divides its viewport into header, sub-header, side bars, corners, footer and
// content, lays a grid of cells over the content (row -1 is the sub-header band), listens to a
// plan-item source and keeps the selection, the in-place editor and the drag state. Derived
// planners say what a cell means in time and where items are drawn through the virtual
// operations; the base decides geometry, painting order and interaction.
//
// Geometry exists once the viewport has had its first size; before that (a planner never shown)
// every property is accepted and no geometry is computed, while the visible-day arithmetic works.
// Rectangles: "right" and "bottom" in the layout mean left + width and top + height (RightOf,
// BottomOf). UI thread only.

#include "controls/planner/display_items.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/planner_draw.h"
#include "controls/planner/planner_types.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>

class QTimer;
class TSPBasePlanner;

// Today's date-time as the planners and the calendar window see it (a day planner given no clock
// of its own too); tests, the benchmark and the program's journeys set their own clock (an empty
// function restores the system clock).
TDateTime PlannerNow();
void SetPlannerClock(std::function<TDateTime()> Clock);

// The in-place title editor: Enter saves, Escape discards, losing the focus saves. Only ever
// released from the event loop, since it may be closed from inside its own key handling.
class TSPInplaceEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TSPInplaceEdit(TSPBasePlanner *Planner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TSPBasePlanner;
    TSPBasePlanner *FPlanner;
};

// The in-process drag payload: the planners' items travel as the source planner itself.
inline constexpr const char *PlannerItemsMimeType = "application/x-qrvl-planner-items";

using TSPDrawItemEvent = std::function<void(
    TSPBasePlanner *Sender, TSPPlanItem *Item, QPainter &ACanvas, const QRect &ItemRect, bool ExtendsBefore,
    bool ExtendsAfter, bool Selected, bool Highlighted, const QRect &ClipRect, bool &Drawn)>;
using TSPGetAlternativeDateEvent =
    std::function<void(TSPBasePlanner *Sender, TDateTime GregorianDate, QString &AlternativeDateText)>;
using TSPDrawDayCaptionEvent = std::function<void(TSPBasePlanner *Sender, TDateTime ADate, QPainter &ACanvas,
                                                  QRect &ARect, QRect &IconRect)>;
using TSPPlannerItemEvent = std::function<void(TSPBasePlanner *Sender, TSPPlanItem *Item)>;
// The free space of an item box below its text, offered while D's box is painted. The planner
// empties D->TagsIconRect before it paints the box; the handler may set it to the tags icon it
// draws there (where the owner's hint shows the item's tags).
using TSPRestSpaceEvent = std::function<void(TSPBasePlanner *Sender, TSPDisplayItem *D, QPainter &ACanvas,
                                             int ALeft, int ATop, int AWidth, int AHeight)>;
using TSPDragOverEvent =
    std::function<void(TSPBasePlanner *Sender, QObject *Source, int X, int Y, bool &Accept)>;
enum TSPDragState { dsDragEnter, dsDragMove, dsDragLeave };

class TSPBasePlanner : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TSPBasePlanner(QWidget *AOwner = nullptr);
    ~TSPBasePlanner() override;

    // ---- source
    TSPCustomSource *Source() const { return FSource; }
    void SetSource(TSPCustomSource *Value);
    void RequestRange(TDateTime StartTime, TDateTime EndTime);

    // ---- properties
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    bool AutoSizeRows() const { return FAutoSizeRows; }
    void SetAutoSizeRows(bool Value);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int Value);
    TSPWeekStart WeekStart() const { return FWeekStart; }
    void SetWeekStart(TSPWeekStart Value);
    int WorkDays = 0;
    int VisibleDays() const { return FVisibleDays; }
    virtual void SetVisibleDays(int Value);
    TSPShowTimesMode ShowTimesMode() const { return FShowTimesMode; }
    void SetShowTimesMode(TSPShowTimesMode Value);
    bool NewLook() const { return FNewLook; }
    virtual void SetNewLook(bool Value);
    const QString &FindText() const { return FFindText; }
    void SetFindText(const QString &Value);
    TSPNavigateType NavigateType = sntNone;
    bool BarOnBothSides() const { return FBarOnBothSides; }
    void SetBarOnBothSides(bool Value);
    int ItemRightSpace() const { return FItemRightSpace; }
    void SetItemRightSpace(int Value);
    int ItemBottomSpace() const { return FItemBottomSpace; }
    void SetItemBottomSpace(int Value);
    TImageList *CornerButtonImages() const { return FCornerButtonImages; }
    void SetCornerButtonImages(TImageList *Value);
    bool DontStrikeCompleted = false;
    bool DontStrikeCompletedNonEvents = false;
    bool NoEdits = false;
    bool ReadOnly = false;
    bool CopyOnDrop = false;
    TSPGroupBy GroupBy() const { return FGroupBy; }
    void SetGroupBy(TSPGroupBy Value);
    TSPFilter Filter() const { return FFilter; }
    void SetFilter(TSPFilter Value);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);
    // The control colour that areas are filled with (the window colour unless set).
    TColor Color = clWindow;

    TSPPlannerColumns &Columns() { return FColumns; }
    TSPPlannerResources &Resources() { return FResources; }
    void SetResources(const TSPPlannerResources &Value) { FResources.Assign(Value); }
    TSPMoreRects &MoreRects() { return FMoreRects; }
    TSPMoreRect *MoreRect(int X, int Y) const { return FMoreRects.MoreRect(X, Y); }
    TSPMoreRect *AddMoreRect(const QRect &CellRect, TDateTime Date, TSPDisplayItem *DisplayItem);
    std::vector<QRect> WeatherIconRects;
    std::vector<TDateTime> WeatherIconDates;
    TDateTime DateOfWeatherIcon(const QPoint &Pt) const;

    // ---- geometry
    int HeaderRows() const { return FHeaderRows; }
    int SubHeaderRows() const { return FSubHeaderRows; }
    int BarCols() const { return FBarCols; }
    int FooterRows() const { return FFooterRows; }
    int HeaderHeight() const { return FSizes.HeaderHeight; }
    int SubHeaderHeight() const { return FSizes.SubHeaderHeight; }
    int BarWidth() const { return FSizes.BarWidth; }
    int FooterHeight() const { return FSizes.FooterHeight; }
    int LineHeight() const { return FLineHeight; }
    int CharWidth() const { return FCharWidth; }
    double ScaleFactor() const { return FScaleFactor; }
    QRect HeaderRect, SubHeaderRect, HeaderCornerRect, HeaderCornerRect2, BarRect, BarRect2, FooterRect,
        ContentRect;
    int GetRowHeights(int Index) const { return FRowHeights.at(Index); }
    int GetRowTops(int Index) const { return FRowTops.at(Index); }
    int TotalRowsHeight() const;
    // Rows of the first row's height that fit into the content (the scroll page).
    int PageRows() const;
    bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    // The last painted frame (what the viewport shows).
    const QImage &BackBuffer() const { return FBuffer; }

    // ---- virtual operations
    virtual void UpdateFontMetrics();
    virtual void UpdateRows();
    virtual void UpdateSizes();
    virtual void UpdateScrollBar();
    virtual void PaintHeader(QPainter &Canvas, const QRect &Rect);
    virtual void PaintSubHeader(QPainter &Canvas, const QRect &Rect);
    virtual void PaintHeaderCorner(QPainter &Canvas, const QRect &Rect);
    virtual void PaintHeaderCorner2(QPainter &Canvas, const QRect &Rect);
    virtual void PaintBar(QPainter &Canvas, const QRect &Rect);
    virtual void PaintBar2(QPainter &Canvas, const QRect &Rect);
    virtual void PaintContent(QPainter &Canvas, const QRect &Rect);
    virtual void PaintFooter(QPainter &Canvas, const QRect &Rect);
    virtual void LayoutChanged() {}
    virtual void FilterChanged() { SourceChanged(); }
    virtual bool IsValidCell(int ACol, int ARow) const;
    virtual QRect DefaultRect() const { return QRect(-1, -1, 0, 0); }
    virtual void GetDisplayItemRect(TSPDisplayItem *DisplayItem, int ACol, int ARow, QRect &Rect,
                                    bool &ExtendsBefore, bool &ExtendsAfter);
    virtual void GetItemRect(TSPPlanItem *Item, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                             bool &ExtendsAfter);
    virtual TSPItemHit GetItemHit(TSPPlanItem *Item, const QPoint &Point);
    // -1 for both when the cell has no time.
    virtual void GetCellDates(int ACol, int ARow, TDateTime &StartTime, TDateTime &EndTime);
    virtual bool AcceptItem(TSPPlanItem *Item, TDateTime Offset);
    virtual QRect GetEditorRect(TSPPlanItem *Item, int ACol, int ARow);
    virtual void UpdateView();
    virtual TSPPlannerResource *GetResourceAt(int ACol, int ARow);
    int RealToVisible(TDateTime StartDate, int Index) const;
    int VisibleToReal(TDateTime StartDate, int Index) const;
    // What the derived planners map between their own day indexes; the base maps nothing.
    virtual int RealToVisibleCount(int Count) const { return Count; }
    virtual int RealToVisible(int Index) const { return Index; }
    virtual int VisibleToReal(int Index) const { return Index; }
    virtual TDateTime SelectionStart() const { return 0; }
    virtual TDateTime SelectionEnd() const { return 0; }
    // Virtual for planners whose cells are not a plain grid of columns and rows.
    virtual void GetCellAtPos(int X, int Y, int &ACol, int &ARow, QRect &CellRect) const;
    void GetCellAtPos(int X, int Y, int &ACol, int &ARow) const;
    virtual bool CanModify() const;
    virtual TSPPlanItem *FindItemAtPos(int X, int Y);
    // Drops selected items the source no longer holds (all of them without a source).
    virtual void SourceChanged();
    virtual TSPDisplayItem *FindDisplayItem(TSPPlanItem *Item, int ACol, int ARow);
    bool IsDateVisible(TDateTime Date) const;

    // ---- selection and editing
    const TSPCellRect &Selection() const { return FSelection; }
    void SetSelection(const TSPCellRect &Value);
    TSPSelectionFlow SelectionFlow() const { return FSelectionFlow; }
    void SetSelectionFlow(TSPSelectionFlow Value);
    bool IsCellSelected(int ACol, int ARow) const;
    bool IsItemSelected(const TSPPlanItem *Item) const
    {
        return FSelectedItems.contains(const_cast<TSPPlanItem *>(Item));
    }
    void AddToSelected(TSPPlanItem *Item);
    void ClearSelected() { FSelectedItems.clear(); }
    int SelectedCount() const { return static_cast<int>(FSelectedItems.size()); }
    TSPPlanItem *GetSelectedItems(int Index) const { return FSelectedItems.at(Index); }
    const QList<TSPPlanItem *> &SelectedItems() const { return FSelectedItems; }
    TSPPlanItem *ItemUnderMouse() const { return FItemUnderMouse; }
    // The box of the item under the mouse at the last mouse position (an item spanning several
    // days or weeks has a box per cell group), nullptr when no item is under the mouse.
    TSPDisplayItem *DisplayItemUnderMouse();
    // The box whose item is found at the point, nullptr when none.
    TSPDisplayItem *DisplayItemAt(const QPoint &P);
    TDateTime DragOffset() const { return FDragOffset; }
    const QString &DragResourceName() const { return FDragResource; }
    TSPBasePlanner *DragSourcePlanner() const { return FDragSource; }
    TSPItemResize ItemResize() const { return FItemResize; }
    int FocusCol() const { return FFocusCol; }
    int FocusRow() const { return FFocusRow; }

    bool AllowNewItem(QString &ResourceName, TDateTime &StartTime, TDateTime &EndTime);
    bool Editing() const;
    TSPInplaceEdit *Editor() const { return FEditor; }
    TSPPlanItem *EditItem() const { return FEditItem; }
    void StartEdit(TSPPlanItem *Item);
    void EndEdit(bool Save);
    // Drops an in-place edit the last click was about to start, and ends one under way unsaved
    // (a click that opened a link must not also start editing the title).
    void CancelPendingEdit();
    void CancelEdit() { EndEdit(false); }
    void MoveFocus(int Direction, bool Extend);
    void InvalidateCells();

    // The drag steps, which the drag events call with the planner the items come from (nullptr
    // for anything else); Accept comes in as the drag system proposes and goes out as the verdict.
    void DragOver(QObject *Source, int X, int Y, TSPDragState State, bool &Accept);
    void DragDrop(QObject *Source, int X, int Y);

    // ---- events
    TSPDrawItemEvent OnDrawItem;
    TSPPlannerItemEvent OnInsertItem;
    TSPIconDrawEvent OnDrawIcon, OnDrawCornerButton;
    TSPRestSpaceEvent OnDrawRestSpace;
    std::function<void(TSPMoreRect *Sender)> OnMoreRectClicked;
    std::function<void(TSPBasePlanner *Sender)> OnScrollUp, OnScrollDown;
    void SetOnGetAlternativeCalendarDate(TSPGetAlternativeDateEvent Value);
    const TSPGetAlternativeDateEvent &OnGetAlternativeCalendarDate() const
    {
        return FOnGetAlternativeCalendarDate;
    }
    TSPDrawDayCaptionEvent OnDrawDayCaption;
    TSPPlannerItemEvent OnCornerButtonClick;
    TSPDragOverEvent OnDragOver;
    // Around a drag of the selected items out of this planner: before the drag loop runs and after
    // it ended, whether dropped or not.
    std::function<void(TSPBasePlanner *Sender)> OnStartDrag, OnEndDrag;
    // The control's own input events, fired after the planner's handling.
    std::function<void(TSPBasePlanner *Sender, QMouseEvent *Event)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void(TSPBasePlanner *Sender)> OnClick, OnDblClick;
    std::function<void(TSPBasePlanner *Sender, QKeyEvent *Event)> OnKeyDown, OnKeyPress;
    std::function<void(TSPBasePlanner *Sender, QObject *Source, int X, int Y)> OnDragDrop;

protected:
    // Services for the derived planners.
    void UpdateLayout();
    void SetHeaderRows(int Value);
    void SetSubHeaderRows(int Value);
    void SetBarCols(int Value);
    void SetFooterRows(int Value);
    // Row heights and tops computed by a planner's own UpdateRows (one entry per row).
    void SetRowGeometry(std::vector<int> Heights, std::vector<int> Tops);
    bool WindowExists() const { return FWindowExists; }
    virtual bool DoDrawItem(TSPPlanItem *Item, QPainter &ACanvas, const QRect &ItemRect, bool ExtendsBefore,
                            bool ExtendsAfter, bool Selected, bool Highlighted, const QRect &ClipRect);
    virtual void DoInsertItem(TSPPlanItem *Item);
    virtual void WeekStartChanged() { viewport()->update(); }
    // Runs the drag (the default starts a real drag of the selected items).
    virtual void ExecDrag();
    // Fills the area with the control colour's brush.
    void FillArea(QPainter &Canvas, const QRect &Rect, TColor Color);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class TSPInplaceEdit;
    void mouseDown(QMouseEvent *event, bool doubleClick);
    void mouseMoveResize(int ACol, int ARow, const QRect &CellRect, int Y);
    void click();
    void keyPress(QKeyEvent *event);
    void editTimer();
    TSPPlanItem *itemAt(int X, int Y);
    TDateTime dropShift(int ACol, int ARow, TSPPlanItem *Grabbed) const;
    void paintAll(QPainter &Canvas);
    void editorClosed();

    QPointer<TSPCustomSource> FSource;
    TSPPlannerLink FLink;
    int FHeaderRows = 0, FSubHeaderRows = 0, FBarCols = 0, FFooterRows = 0;
    TSPAreaSizes FSizes{};
    int FLineHeight = 0, FCharWidth = 0;
    int FRowCount = 1;
    std::vector<int> FRowHeights = {0}, FRowTops = {0};
    bool FAutoSizeRows = false;
    int FTopRow = 0;
    double FScaleFactor = 1;
    TSPWeekStart FWeekStart = wsMonday;
    int FVisibleDays = 127;
    TSPShowTimesMode FShowTimesMode = stmDefault;
    bool FNewLook = false;
    QString FFindText;
    bool FBarOnBothSides = false;
    int FItemRightSpace = 0, FItemBottomSpace = 0;
    QPointer<TImageList> FCornerButtonImages;
    TSPGroupBy FGroupBy = grResource;
    TSPFilter FFilter = flNormal | flAllDay | flPrivate;
    TColor FBackgroundColor = 0x00FFFF;
    TSPPlannerColumns FColumns;
    TSPPlannerResources FResources;
    TSPMoreRects FMoreRects;
    TSPGetAlternativeDateEvent FOnGetAlternativeCalendarDate;
    bool FWindowExists = false;
    bool FSettingBar = false;
    QImage FBuffer;

    // Selection, editing, dragging.
    TSPCellRect FSelection;
    TSPSelectionFlow FSelectionFlow = sfVertical;
    int FStartSelectCol = 0, FStartSelectRow = 0, FFocusCol = 0, FFocusRow = 0;
    QList<TSPPlanItem *> FSelectedItems;
    TSPPlanItem *FItemUnderMouse = nullptr;
    TSPPlanItem *FLastClicked = nullptr;
    TSPItemResize FItemResize = irNone;
    TSPItemHit FItemHit = ihNone;
    TSPPlanItem *FItemToEdit = nullptr;
    int FItemToEditCol = 0, FItemToEditRow = 0;
    QPointer<TSPInplaceEdit> FEditor;
    TSPPlanItem *FEditItem = nullptr;
    bool FEditItemTyped = false;
    bool FEnding = false;
    QPoint FMouseDownPos;
    QPoint FMousePos;
    bool FCornerButtonPressed = false;
    bool FDoubleClickRelease = false;
    QTimer *FEditTimer;
    TDateTime FDragOffset = 0;
    bool FDragAccept = false;
    QString FDragResource;
    QPointer<TSPBasePlanner> FDragSource;
    // The item the drag was started on; the planners a drag comes from report it.
    TSPPlanItem *FDragItem = nullptr;
    bool FDragging = false;
};
