#pragma once

// Display lists: a planner shows a plan item once per cell group it falls into (a day column, a
// week row), possibly shifted by an offset. A TSPDisplayItems list keeps the display items of one
// group sorted by CompareDisplayItems and assigns each the lane it is drawn in when items overlap
// (LayoutSpans). Outside BeginUpdate/EndUpdate every Add, removal and property change sorts and
// lays out the whole list again, so planners fill lists inside such a bracket. QtCore only; one
// thread at a time (the layout's working memory is shared by all lists).

#include "app/core/datetime.h"

#include <QList>
#include <QRect>

#include <memory>
#include <vector>

class TSPDisplayItems;
class TSPPlanItem;

class TSPDisplayItem
{
public:
    // Appends itself to AOwner (when given), which lays its list out again.
    TSPDisplayItem(TSPDisplayItems *AOwner, TSPPlanItem *AItem, TDateTime AOffset);
    // Leaves the owner's list, which lays itself out again.
    virtual ~TSPDisplayItem();
    TSPDisplayItem(const TSPDisplayItem &) = delete;
    TSPDisplayItem &operator=(const TSPDisplayItem &) = delete;

    // The cells and markers of the item in its owner's grid (an owner is needed).
    virtual void CalcCells();

    TSPDisplayItems *Owner() const { return FOwner; }
    TSPPlanItem *Item() const { return FItem; }
    TDateTime Offset() const { return FOffset; }
    int SpanEnd() const { return FSpanEnd; }
    int SpanRange() const { return FSpanRange; }
    int EndCell() const { return FEndCell; }
    int StartCell() const { return FStartCell; }
    int SpanStart() const { return FSpanStart; }
    double EndTimeMarker() const { return FEndTimeMarker; }
    double StartTimeMarker() const { return FStartTimeMarker; }

    QRect TagsIconRect;

private:
    friend class TSPDisplayItems;
    void NotifyOwner();

    TSPDisplayItems *FOwner;
    int FSpanEnd = 0;
    int FSpanRange = 0;
    int FEndCell = 0;
    int FStartCell = 0;
    int FSpanStart = -1;
    TSPPlanItem *FItem;
    double FEndTimeMarker = 0;
    double FStartTimeMarker = 0;
    TDateTime FOffset;
};

class TSPDisplayItems
{
public:
    TSPDisplayItems();
    virtual ~TSPDisplayItems();
    TSPDisplayItems(const TSPDisplayItems &) = delete;
    TSPDisplayItems &operator=(const TSPDisplayItems &) = delete;

    TSPDisplayItem *Add(TSPPlanItem *Item, TDateTime Offset);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TSPDisplayItem *Items(int Index) const { return FItems.at(Index); }
    TSPDisplayItem *GetItem(int Index) const { return FItems.at(Index); }
    int UpdateCount() const { return FUpdateCount; }

    int VisibleDays() const { return FVisibleDays; }
    void SetVisibleDays(int Value);
    TDateTime CellStart() const { return FCellStart; }
    void SetCellStart(TDateTime Value);
    // Length of one cell in days: 1 = a day per cell, below 1 a time grid (1/48 = 30 minutes).
    TDateTime CellDuration() const { return FCellDuration; }
    void SetCellDuration(TDateTime Value);

    // Sorts and lays out, unless an update is open.
    void Rearrange();

private:
    friend class TSPDisplayItem;
    struct TLayoutMemo;
    void LayoutSpans();
    // A planner rebuilds its lists on every source notice, mostly with the same items: when the
    // items (in the same order, with the same times, flags and titles) and the cells are those of
    // the last layout, its order and lanes are taken over instead of sorting and laying out again.
    bool ReuseLastLayout();
    void RememberLayout(const std::vector<int> &Order);
    std::unique_ptr<TLayoutMemo> FMemo;

    QList<TSPDisplayItem *> FItems;
    int FUpdateCount = 0;
    int FVisibleDays = 127;
    TDateTime FCellStart = 0;
    TDateTime FCellDuration = 1;
};

// The display order: negative when A comes first.
int CompareDisplayItems(const TSPDisplayItem *A, const TSPDisplayItem *B);

// A cell that could not show all its items, with the clickable marker area.
struct TSPMoreRect
{
    TDateTime Date = 0;
    QRect Rect;
    QRect CellRect;
    QList<TSPDisplayItem *> MoreItems; // not owned
};

// The planner's list of more-items rectangles (owned entries; the entries own nothing).
class TSPMoreRects
{
public:
    // Records that DisplayItem did not fit in the cell; one rectangle per cell (by its top-left
    // corner), the marker area being 15 x 9 pixels at the cell's bottom left (right under
    // right-to-left).
    TSPMoreRect *AddMoreRect(const QRect &CellRect, TDateTime Date, TSPDisplayItem *DisplayItem,
                             bool RightToLeft);
    // The first rectangle whose marker area holds the point, nullptr when none.
    TSPMoreRect *MoreRect(int X, int Y) const;
    void Clear() { FRects.clear(); }
    int Count() const { return static_cast<int>(FRects.size()); }
    TSPMoreRect *Items(int Index) const { return FRects.at(Index).get(); }

private:
    std::vector<std::unique_ptr<TSPMoreRect>> FRects;
};
