/*
 * Turns counts, font metrics and the viewport size into the planner's geometry, and routes
 * property and source changes to the narrowest refresh they need. UpdateSizes computes area sizes
 * and calls UpdateLayout, which places the rectangles and columns; UpdateRows then divides
 * ContentRect into rows and ends in SetTopRow, which clamps the scroll position and sets the
 * scroll bar. Rows depend on ContentRect, so the layout must be current before they are computed.
 * FWindowExists holds back layout and scrolling until resizeEvent sets it.
 */
#include "controls/planner/base_planner.h"

#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/utils/visible_days.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <numeric>

namespace {

// Stores a property's new value; false when it was already set (setters then do nothing).
template <typename T, typename U> bool changeField(T &field, const U &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TSPBasePlanner::TSPBasePlanner(QWidget *AOwner) : QAbstractScrollArea(AOwner), FEditTimer(new QTimer(this))
{
    // A bar that is always shown keeps the viewport width constant, so columns do not shift when
    // the rows start or stop fitting.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Qt no longer erases the viewport before a paint event, so painting has to cover every pixel
    // of the exposed area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held, and the item under the
    // mouse could not follow a plain hover.
    viewport()->setMouseTracking(true);
    FEditTimer->setSingleShot(true);
    connect(FEditTimer, &QTimer::timeout, this, [this] { editTimer(); });
    FLink.OnChange = [this](TSPCustomSource *) { SourceChanged(); };
    FColumns.OnUpdate = [this] {
        UpdateLayout();
        viewport()->update();
    };
    // Unlike a column change, a resource change goes through UpdateView, which also closes an open
    // editor without saving.
    FResources.OnUpdate = [this] { UpdateView(); };
    verticalScrollBar()->setEnabled(false);
    // Virtual calls made in a constructor reach the base versions, so a derived planner's
    // overrides of these two do not run here. UpdateSizes only fills in the metrics and area sizes
    // at this point, because UpdateLayout returns until the first resize.
    UpdateView();
    UpdateSizes();
}

TSPBasePlanner::~TSPBasePlanner()
{
    FSelectedItems.clear();
    // The editor would report its focus loss to a planner that is half gone: close it first,
    // without writing into an item whose owner may be going away too.
    FEditItem = nullptr;
    if (FEditor) {
        FEditor->FPlanner = nullptr;
        delete FEditor.data();
    }
    // Both lists are members and outlive this body, so their callbacks are cut before they could
    // call into a planner that is being destroyed.
    FColumns.OnUpdate = nullptr;
    FResources.OnUpdate = nullptr;
    if (FSource)
        FSource->UnregisterLink(&FLink);
}

// ---- source

void TSPBasePlanner::SetSource(TSPCustomSource *Value)
{
    if (FSource == Value)
        return;
    if (FSource) {
        FSource->UnregisterLink(&FLink);
        // If the old connection stayed, the later destruction of the old source would reset
        // FSource while it already points to the new one.
        disconnect(FSource, &QObject::destroyed, this, nullptr);
    }
    FSource = Value;
    if (Value) {
        Value->RegisterLink(&FLink);
        // The source unregisters the link itself when it goes; the planner then has none.
        connect(Value, &QObject::destroyed, this, [this] {
            FSource = nullptr;
            SourceChanged();
        });
    }
    // Runs for a null source too: the selection and the remembered item pointers are then all
    // dropped.
    SourceChanged();
}

void TSPBasePlanner::RequestRange(TDateTime StartTime, TDateTime EndTime)
{
    if (!FSource)
        return;
    FSource->BeginUpdate();
    FSource->RequestItems(StartTime, EndTime);
    FSource->EndUpdate();
}

void TSPBasePlanner::SourceChanged()
{
    if (!FSource) {
        FSelectedItems.clear();
    } else {
        FSelectedItems.removeIf([this](TSPPlanItem *item) { return FSource->IndexOf(item) < 0; });
    }
    // Pointers to items the source let go of must not be used again: an open editor on such an
    // item is closed without writing into it.
    auto gone = [this](TSPPlanItem *item) { return item && (!FSource || FSource->IndexOf(item) < 0); };
    if (gone(FItemUnderMouse)) {
        // The resize state describes the hovered item, so the two are reset together.
        FItemUnderMouse = nullptr;
        FItemResize = irNone;
    }
    if (gone(FLastClicked))
        FLastClicked = nullptr;
    if (gone(FItemToEdit))
        FItemToEdit = nullptr;
    if (gone(FDragItem))
        FDragItem = nullptr;
    if (gone(FEditItem)) {
        // Cleared before EndEdit, so that closing the editor finds no item pointer to follow.
        FEditItem = nullptr;
        FEditItemTyped = false;
        EndEdit(false);
    }
}

// ---- properties

void TSPBasePlanner::SetRowCount(int Value)
{
    if (FRowCount == Value || Value < 0)
        return;
    FRowCount = Value;
    // UpdateRows is virtual, so the arrays get one zero entry per row first; an index below
    // FRowCount stays valid even if an override sets nothing.
    FRowHeights.assign(Value, 0);
    FRowTops.assign(Value, 0);
    UpdateRows();
    viewport()->update();
}

void TSPBasePlanner::SetAutoSizeRows(bool Value)
{
    if (FAutoSizeRows == Value)
        return;
    FAutoSizeRows = Value;
    UpdateRows();
    viewport()->update();
}

void TSPBasePlanner::SetWeekStart(TSPWeekStart Value)
{
    if (changeField(FWeekStart, Value))
        WeekStartChanged();
}

// The value is a mask whose low seven bits stand for days, 127 being all of them. A mask with none
// of these bits is refused, so at least one day stays visible: 128 & 127 is 0 and changes nothing,
// while 31 shows five days.
void TSPBasePlanner::SetVisibleDays(int Value)
{
    if ((Value & 127) == 0 || Value == FVisibleDays)
        return;
    FVisibleDays = Value;
    UpdateView();
}

void TSPBasePlanner::SetShowTimesMode(TSPShowTimesMode Value)
{
    if (changeField(FShowTimesMode, Value))
        UpdateView();
}

void TSPBasePlanner::SetNewLook(bool Value)
{
    FNewLook = Value;
    viewport()->update();
}

void TSPBasePlanner::SetFindText(const QString &Value)
{
    if (FFindText == Value)
        return;
    FFindText = Value;
    viewport()->update();
}

void TSPBasePlanner::SetBarOnBothSides(bool Value)
{
    if (changeField(FBarOnBothSides, Value))
        viewport()->update();
}

void TSPBasePlanner::SetItemRightSpace(int Value)
{
    if (changeField(FItemRightSpace, Value))
        viewport()->update();
}

void TSPBasePlanner::SetItemBottomSpace(int Value)
{
    if (changeField(FItemBottomSpace, Value))
        viewport()->update();
}

void TSPBasePlanner::SetCornerButtonImages(TImageList *Value)
{
    if (FCornerButtonImages == Value)
        return;
    // The pointer is a QPointer: the planner does not own the list, and a deleted list reads as
    // null.
    FCornerButtonImages = Value;
    viewport()->update();
}

void TSPBasePlanner::SetGroupBy(TSPGroupBy Value)
{
    if (changeField(FGroupBy, Value))
        UpdateView();
}

void TSPBasePlanner::SetFilter(TSPFilter Value)
{
    if (changeField(FFilter, Value))
        FilterChanged();
}

void TSPBasePlanner::SetBackgroundColor(TColor Value)
{
    if (changeField(FBackgroundColor, Value))
        viewport()->update();
}

void TSPBasePlanner::SetOnGetAlternativeCalendarDate(TSPGetAlternativeDateEvent Value)
{
    // Function objects cannot be compared with each other, so this setter has no unchanged check
    // and repaints on every call.
    FOnGetAlternativeCalendarDate = std::move(Value);
    viewport()->update();
}

TSPMoreRect *TSPBasePlanner::AddMoreRect(const QRect &CellRect, TDateTime Date, TSPDisplayItem *DisplayItem)
{
    return FMoreRects.AddMoreRect(CellRect, Date, DisplayItem, RightToLeft());
}

// Returns the date of the first icon rectangle containing the point, or 0 when there is none.
TDateTime TSPBasePlanner::DateOfWeatherIcon(const QPoint &Pt) const
{
    // The two public vectors are paired by index but can differ in length. Three rectangles with
    // two dates means only the first two are tested.
    const size_t n = std::min(WeatherIconRects.size(), WeatherIconDates.size());
    for (size_t i = 0; i < n; ++i)
        if (WeatherIconRects[i].contains(Pt))
            return WeatherIconDates[i];
    return 0;
}

// ---- geometry

void TSPBasePlanner::SetHeaderRows(int Value)
{
    if (changeField(FHeaderRows, Value))
        UpdateSizes();
}

void TSPBasePlanner::SetSubHeaderRows(int Value)
{
    if (changeField(FSubHeaderRows, Value))
        UpdateSizes();
}

void TSPBasePlanner::SetBarCols(int Value)
{
    if (changeField(FBarCols, Value))
        UpdateSizes();
}

void TSPBasePlanner::SetFooterRows(int Value)
{
    if (changeField(FFooterRows, Value))
        UpdateSizes();
}

void TSPBasePlanner::UpdateFontMetrics()
{
    const QFontMetrics metrics(font());
    // A font height of 16 with a bottom space of 2 gives 16 + 4 - 1 = 19.
    FLineHeight = metrics.height() + static_cast<int>(std::nearbyint(FItemBottomSpace * 2.0)) - 1;
    FCharWidth = metrics.averageCharWidth();
}

void TSPBasePlanner::UpdateSizes()
{
    UpdateFontMetrics();
    FSizes = AreaSizes(FHeaderRows, FSubHeaderRows, FBarCols, FFooterRows, FLineHeight, FCharWidth);
    UpdateLayout();
}

void TSPBasePlanner::UpdateLayout()
{
    if (!FWindowExists)
        return;
    const bool rtl = RightToLeft();
    const int barWidth = FSizes.BarWidth;
    const int cl = 0, ct = 0, cr = viewport()->width(), cb = viewport()->height();

    // The header and content share these horizontal limits. With a width of 700 and a bar of 50
    // they are 50 to 700 left to right, 0 to 650 right to left, and 50 to 650 with bars on both
    // sides.
    int hl = cl, hr = cr;
    if (rtl || FBarOnBothSides)
        hr -= barWidth;
    if (!rtl || FBarOnBothSides)
        hl += barWidth;
    const int headerBottom = ct + FSizes.HeaderHeight;
    const int subBottom = headerBottom + FSizes.SubHeaderHeight;
    HeaderRect = RectLTRB(hl, ct, hr, headerBottom);
    SubHeaderRect = RectLTRB(hl, headerBottom, hr, subBottom);

    int c1l, c1r, c2l, c2r;
    // The first bar and corner sit on the side where reading starts, the second pair on the
    // opposite side.
    if (rtl) {
        c1l = cr - barWidth, c1r = cr;
        c2l = cl, c2r = cl + barWidth;
    } else {
        c1l = cl, c1r = cl + barWidth;
        c2l = cr - barWidth, c2r = cr;
    }
    HeaderCornerRect = RectLTRB(c1l, ct, c1r, subBottom);
    // Without a second bar this rectangle and BarRect2 are empty, so hit tests on them fail.
    HeaderCornerRect2 = FBarOnBothSides ? RectLTRB(c2l, ct, c2r, subBottom) : QRect();

    const int contentBottom = cb - FSizes.FooterHeight;
    FooterRect = RectLTRB(cl, contentBottom, cr, cb);
    ContentRect = RectLTRB(hl, subBottom, hr, contentBottom);
    BarRect = RectLTRB(c1l, subBottom, c1r, contentBottom);
    BarRect2 = FBarOnBothSides ? RectLTRB(c2l, subBottom, c2r, contentBottom) : QRect();

    const auto bounds = SplitColumns(ContentRect.left(), ContentRect.width(), FColumns.Count(), rtl);
    for (int i = 0; i < FColumns.Count(); ++i) {
        FColumns.Items(i)->Left = bounds[i].first;
        FColumns.Items(i)->Right = bounds[i].second;
    }
    // Called last, so an override sees finished rectangles and column bounds.
    LayoutChanged();
}

// Gives the rows equal shares of the content height when auto-sizing, or else a fixed height from
// the font. The metrics are refreshed first because both branches use FLineHeight.
void TSPBasePlanner::UpdateRows()
{
    UpdateFontMetrics();
    FScaleFactor = 1;
    if (FAutoSizeRows && FRowCount > 0) {
        const int H = ContentRect.height();
        FRowHeights = SplitRows(H, FRowCount);
        // The factor compares the available height with what the rows need at line height plus 4.
        // A content height of 480 with 10 rows and a line height of 20 gives 480 / 240 = 2.
        FScaleFactor = double(H) / ((FLineHeight + 4) * FRowCount);
    } else {
        FRowHeights.assign(FRowCount, FLineHeight + 6);
    }
    // Tops are running sums from row 0 and ignore scrolling: heights of 26, 26 and 26 give 0, 26
    // and 52.
    FRowTops.assign(FRowCount, 0);
    for (int i = 1; i < FRowCount; ++i)
        FRowTops[i] = FRowTops[i - 1] + FRowHeights[i - 1];
    // Passing the current value is deliberate: new heights can make the old top row too large, and
    // this call also refreshes the scroll bar.
    SetTopRow(FTopRow);
}

void TSPBasePlanner::SetRowGeometry(std::vector<int> Heights, std::vector<int> Tops)
{
    // Short vectors are padded with zeros and long ones cut, which keeps the one-entry-per-row
    // rule that unchecked indexing elsewhere relies on.
    Heights.resize(FRowCount, 0);
    Tops.resize(FRowCount, 0);
    FRowHeights = std::move(Heights);
    FRowTops = std::move(Tops);
}

int TSPBasePlanner::TotalRowsHeight() const
{
    return std::accumulate(FRowHeights.begin(), FRowHeights.end(), 0);
}

int TSPBasePlanner::PageRows() const
{
    // Guards the division below against missing rows and against heights that are still zero.
    if (FRowCount == 0 || FRowHeights[0] <= 0)
        return 0;
    return ContentRect.height() / FRowHeights[0];
}

void TSPBasePlanner::SetTopRow(int Value)
{
    if (!FWindowExists) {
        // Before the first size there is nothing to clamp against, so only negatives are
        // corrected. The first resizeEvent reaches this method again through UpdateRows and
        // applies the upper limit.
        FTopRow = std::max(0, Value);
        return;
    }
    FTopRow = FRowCount > 0
                  ? ClampTopRow(Value, FRowCount, TotalRowsHeight(), ContentRect.height(), FRowHeights[0])
                  : 0;
    UpdateScrollBar();
    viewport()->update(ContentRect);
    viewport()->update(BarRect);
    if (FBarOnBothSides)
        viewport()->update(BarRect2);
}

void TSPBasePlanner::UpdateScrollBar()
{
    if (!FWindowExists)
        return;
    QScrollBar *bar = verticalScrollBar();
    // Changing the bar makes Qt call scrollContentsBy, which would end the edit and re-enter
    // SetTopRow; the flag makes it return at once.
    FSettingBar = true;
    if (FRowCount > 0 && ContentRect.height() < TotalRowsHeight()) {
        const int page = PageRows();
        // The range is set before the value, which the bar would otherwise clamp to its old range.
        // With 48 rows and a page of 19 the last top row is 29.
        bar->setRange(0, std::max(0, FRowCount - page));
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(1);
        bar->setValue(FTopRow);
        bar->setEnabled(true);
    } else {
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setValue(0);
        bar->setEnabled(false);
    }
    FSettingBar = false;
}

// The pixel offsets are ignored because the bar counts rows. An open edit is saved first, as its
// cell is about to move.
void TSPBasePlanner::scrollContentsBy(int, int)
{
    if (FSettingBar)
        return;
    EndEdit(true);
    SetTopRow(verticalScrollBar()->value());
}

void TSPBasePlanner::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Must be set before the calls below, since UpdateLayout and SetTopRow do no geometry without
    // it.
    FWindowExists = true;
    EndEdit(true);
    UpdateLayout();
    UpdateRows();
    viewport()->update();
}

void TSPBasePlanner::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes the header and footer heights and with them ContentRect, so the rows
        // are recomputed afterwards.
        UpdateSizes();
        UpdateRows();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        // Changing direction only swaps sides; heights stay the same, so the rows need no update.
        UpdateLayout();
        viewport()->update();
    }
}

// Outside the cells the result is column -1 and row -2, and CellRect is left untouched. Row -1 is
// the sub-header, and a point below the last row yields FRowCount, which IsValidCell rejects.
void TSPBasePlanner::GetCellAtPos(int X, int Y, int &ACol, int &ARow, QRect &CellRect) const
{
    ACol = -1;
    ARow = -2;
    const bool inContent = ContentRect.contains(X, Y), inSub = SubHeaderRect.contains(X, Y);
    if (!inContent && !inSub)
        return;
    int left = 0, right = 0;
    for (int i = 0; i < FColumns.Count(); ++i) {
        const TSPPlannerColumn *column = FColumns.Items(i);
        // Both edges count as inside, so on an edge shared by two columns the lower index wins.
        if (column->Left <= X && X <= column->Right) {
            ACol = i;
            left = column->Left;
            right = column->Right;
            break;
        }
    }
    if (inSub) {
        ARow = -1;
        CellRect = RectLTRB(left, SubHeaderRect.top(), right, BottomOf(SubHeaderRect));
        return;
    }
    int top = ContentRect.top();
    // The top row starts at the content's upper edge. With TopRow 3, that edge at 40 and rows of
    // 26, Y = 70 passes row 3, which ends at 66, and lands in row 4.
    for (int row = FTopRow; row < FRowCount; ++row) {
        const int bottom = top + FRowHeights[row];
        if (bottom >= Y) {
            ARow = row;
            CellRect = RectLTRB(left, top, right, bottom);
            return;
        }
        top = bottom;
    }
    ARow = FRowCount;
    // Below the rows the caller still gets a usable rectangle, that of the last row.
    if (FRowCount > 0)
        CellRect = RectLTRB(left, top - FRowHeights[FRowCount - 1], right, top);
}

void TSPBasePlanner::GetCellAtPos(int X, int Y, int &ACol, int &ARow) const
{
    QRect cell;
    // Calls the virtual overload, so planners with their own cell shapes are respected here too.
    GetCellAtPos(X, Y, ACol, ARow, cell);
}

bool TSPBasePlanner::IsValidCell(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColumns.Count() || ARow < -1 || ARow >= FRowCount)
        return false;
    return ARow != -1 || FSubHeaderRows != 0;
}

bool TSPBasePlanner::IsDateVisible(TDateTime Date) const
{
    // The qualifier is needed: a plain name would find the member function instead of the free
    // one.
    return ::IsDateVisible(FVisibleDays, Date);
}

int TSPBasePlanner::RealToVisible(TDateTime StartDate, int Index) const
{
    return ::RealToVisible(FVisibleDays, StartDate, Index);
}

int TSPBasePlanner::VisibleToReal(TDateTime StartDate, int Index) const
{
    return ::VisibleToReal(FVisibleDays, StartDate, Index);
}

// ---- the base's answers to the derived planners' questions

void TSPBasePlanner::GetDisplayItemRect(TSPDisplayItem *, int, int, QRect &Rect, bool &ExtendsBefore,
                                        bool &ExtendsAfter)
{
    Rect = QRect(-1, -1, 0, 0);
    ExtendsBefore = ExtendsAfter = false;
}

void TSPBasePlanner::GetItemRect(TSPPlanItem *Item, int ACol, int ARow, QRect &Rect, bool &ExtendsBefore,
                                 bool &ExtendsAfter)
{
    // The base FindDisplayItem returns null, so an override of GetDisplayItemRect must cope with a
    // null item unless the lookup is overridden as well.
    GetDisplayItemRect(FindDisplayItem(Item, ACol, ARow), ACol, ARow, Rect, ExtendsBefore, ExtendsAfter);
}

TSPItemHit TSPBasePlanner::GetItemHit(TSPPlanItem *, const QPoint &)
{
    return ihNone;
}

void TSPBasePlanner::GetCellDates(int, int, TDateTime &StartTime, TDateTime &EndTime)
{
    StartTime = EndTime = -1;
}

bool TSPBasePlanner::AcceptItem(TSPPlanItem *, TDateTime)
{
    return true;
}

QRect TSPBasePlanner::GetEditorRect(TSPPlanItem *, int, int)
{
    return QRect();
}

// Discards an open edit, whereas scrolling and resizing save it.
void TSPBasePlanner::UpdateView()
{
    EndEdit(false);
    viewport()->update();
}

TSPPlannerResource *TSPBasePlanner::GetResourceAt(int, int)
{
    return nullptr;
}

bool TSPBasePlanner::CanModify() const
{
    return FSource && FSource->CanModify() && !ReadOnly;
}

TSPPlanItem *TSPBasePlanner::FindItemAtPos(int, int)
{
    return nullptr;
}

TSPDisplayItem *TSPBasePlanner::FindDisplayItem(TSPPlanItem *, int, int)
{
    return nullptr;
}

bool TSPBasePlanner::DoDrawItem(TSPPlanItem *Item, QPainter &ACanvas, const QRect &ItemRect,
                                bool ExtendsBefore, bool ExtendsAfter, bool Selected, bool Highlighted,
                                const QRect &ClipRect)
{
    if (!OnDrawItem)
        return false;
    // Starts as true, so a handler that leaves it alone counts as having painted the item. To have
    // the item reported as not drawn it must set the flag to false.
    bool drawn = true;
    OnDrawItem(this, Item, ACanvas, ItemRect, ExtendsBefore, ExtendsAfter, Selected, Highlighted, ClipRect,
               drawn);
    return drawn;
}

void TSPBasePlanner::DoInsertItem(TSPPlanItem *Item)
{
    if (OnInsertItem)
        OnInsertItem(this, Item);
}

void TSPBasePlanner::InvalidateCells()
{
    if (!FWindowExists)
        return;
    viewport()->update(ContentRect);
    viewport()->update(SubHeaderRect);
}
