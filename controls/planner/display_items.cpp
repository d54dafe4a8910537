#include "controls/planner/display_items.h"

#include "controls/planner/plan_source.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr double OneMillisecond = 1.0 / 86400000.0;
constexpr double OneMinute = 1.0 / 1440.0;

int nearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

// ---- display item

TSPDisplayItem::TSPDisplayItem(TSPDisplayItems *AOwner, TSPPlanItem *AItem, TDateTime AOffset)
    : FOwner(AOwner), FItem(AItem), FOffset(AOffset)
{
    if (FOwner)
        FOwner->FItems.append(this);
    NotifyOwner();
}

TSPDisplayItem::~TSPDisplayItem()
{
    if (FOwner)
        FOwner->FItems.removeOne(this);
    NotifyOwner();
}

void TSPDisplayItem::NotifyOwner()
{
    if (FOwner)
        FOwner->Rearrange();
}

void TSPDisplayItem::CalcCells()
{
    const TDateTime cellStart = FOwner->CellStart();
    const TDateTime cellDuration = FOwner->CellDuration();
    const TDateTime S = FItem->StartTime() + FOffset;
    const TDateTime E = FItem->EndTime() + FOffset;

    FStartCell = static_cast<int>(std::floor((S - cellStart + OneMillisecond) / cellDuration));
    FStartTimeMarker = std::max(0.0, (S - cellStart) / cellDuration - FStartCell);
    FEndCell = static_cast<int>(std::floor((E - cellStart + OneMillisecond) / cellDuration));
    FEndTimeMarker = (E - cellStart) / cellDuration - FEndCell;
    if (FEndTimeMarker < OneMinute / cellDuration)
        FEndTimeMarker = 0;
    if (FEndCell < FStartCell)
        FEndCell = FStartCell;
    if (cellDuration < 1) {
        // Shorter than a cell: drawn one cell tall from its start.
        if (cellDuration > FItem->EndTime() - FItem->StartTime()) {
            FEndCell = FStartCell + 1;
            FEndTimeMarker = FStartTimeMarker - 0.00001;
        }
    } else if (cellDuration == 1 && FEndTimeMarker == 0 && FEndCell > FStartCell) {
        --FEndCell; // ending at midnight does not occupy the next day
    }
}

// ---- list

TSPDisplayItems::~TSPDisplayItems()
{
    Clear();
}

TSPDisplayItem *TSPDisplayItems::Add(TSPPlanItem *Item, TDateTime Offset)
{
    return new TSPDisplayItem(this, Item, Offset); // owned through FItems
}

void TSPDisplayItems::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0)
        Rearrange();
}

void TSPDisplayItems::Clear()
{
    if (FItems.isEmpty())
        return;
    BeginUpdate();
    while (!FItems.isEmpty())
        delete FItems.first();
    EndUpdate();
}

void TSPDisplayItems::SetVisibleDays(int Value)
{
    if (FVisibleDays == Value)
        return;
    FVisibleDays = Value;
    Rearrange();
}

void TSPDisplayItems::SetCellStart(TDateTime Value)
{
    if (FCellStart == Value)
        return;
    FCellStart = Value;
    Rearrange();
}

void TSPDisplayItems::SetCellDuration(TDateTime Value)
{
    if (FCellDuration == Value)
        return;
    FCellDuration = Value;
    Rearrange();
}

void TSPDisplayItems::Rearrange()
{
    if (FUpdateCount != 0)
        return;
    // A merge sort: the order is not a strict weak ordering for items of zero length at one
    // moment (each sorts before the other), which a quicksort may answer by reading past the end.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TSPDisplayItem *a, const TSPDisplayItem *b) {
        return CompareDisplayItems(a, b) < 0;
    });
    LayoutSpans();
}

void TSPDisplayItems::LayoutSpans()
{
    const int n = Count();
    if (n == 0)
        return;
    const bool timeGrid = FCellDuration < 1;
    int slotCount = timeGrid ? nearest(FCellDuration * 1440.0) : 1;
    const int endAdjust = timeGrid ? 1 : 0;

    int firstCell = 0;
    int lastCell = 0;
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        TSPDisplayItem *d = FItems[i];
        d->CalcCells();
        d->FSpanRange = 0;
        d->FSpanStart = -1;
        d->FSpanEnd = 0;
        if (i == 0 || d->FStartCell < firstCell)
            firstCell = d->FStartCell;
        if (i == 0 || d->FEndCell > lastCell)
            lastCell = d->FEndCell;
        if (timeGrid && (nearest(d->FStartTimeMarker * slotCount) != 0 ||
                         (d->FEndTimeMarker != 1 && nearest(d->FEndTimeMarker * slotCount) != 0)))
            inside = true;
    }
    if (!inside)
        slotCount = 1;
    const bool fine = timeGrid && inside;

    // The occupancy entries of each item, computed once: the repeat loop below runs over them.
    const int entryCount = (lastCell - firstCell + 1) * slotCount;
    std::vector<int> lo(n), hi(n);
    for (int i = 0; i < n; ++i) {
        const TSPDisplayItem *d = FItems[i];
        if (fine) {
            lo[i] = nearest((d->FStartCell - firstCell + d->FStartTimeMarker) * slotCount);
            hi[i] = nearest((d->FEndCell - firstCell + d->FEndTimeMarker) * slotCount);
        } else {
            lo[i] = d->FStartCell - firstCell;
            hi[i] = d->FEndCell - firstCell - endAdjust + 1;
        }
        lo[i] = std::clamp(lo[i], 0, entryCount);
        hi[i] = std::clamp(hi[i], lo[i], entryCount);
    }

    std::vector<std::vector<int>> occupancy(entryCount);
    for (int lane = 0;; ++lane) {
        const TSPDisplayItem *last = nullptr;
        bool placed = false;
        for (int i = 0; i < n; ++i) {
            TSPDisplayItem *d = FItems[i];
            if (d->FSpanStart >= 0)
                continue;
            if (last) {
                const bool overlaps =
                    fine ? d->FStartCell + d->FStartTimeMarker < last->FEndCell + last->FEndTimeMarker
                         : last->FEndCell - endAdjust >= d->FStartCell;
                if (overlaps)
                    continue;
            }
            d->FSpanStart = lane;
            last = d;
            placed = true;
            for (int e = lo[i]; e < hi[i]; ++e)
                occupancy[e].push_back(i);
        }
        if (!placed)
            break;
    }

    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            TSPDisplayItem *d = FItems[i];
            int nextLane = -1;
            for (int e = lo[i]; e < hi[i]; ++e) {
                for (int j : occupancy[e]) {
                    const TSPDisplayItem *o = FItems[j];
                    const int range = std::max(o->FSpanStart + 1, o->FSpanRange);
                    if (range > d->FSpanRange) {
                        d->FSpanRange = range;
                        changed = true;
                    }
                    if (o->FSpanStart > d->FSpanStart && (nextLane < 0 || o->FSpanStart < nextLane))
                        nextLane = o->FSpanStart;
                }
            }
            d->FSpanEnd = nextLane >= 0 ? nextLane : d->FSpanRange;
        }
    }
}

int CompareDisplayItems(const TSPDisplayItem *A, const TSPDisplayItem *B)
{
    if (A == B)
        return 0;
    const TSPPlanItem *Ai = A->Item();
    const TSPPlanItem *Bi = B->Item();
    const TSPDisplayItems *list = A->Owner();
    if (list && list->CellDuration() >= 1 && std::trunc(Ai->StartTime()) == std::trunc(Bi->StartTime())) {
        auto daySpan = [](const TSPPlanItem *item) {
            return std::trunc(item->EndTime() - 60.0 / 86400.0) - std::trunc(item->StartTime());
        };
        const double spanA = daySpan(Ai), spanB = daySpan(Bi);
        if (spanA != spanB)
            return spanA > spanB ? -1 : 1;
    }
    const TDateTime aStart = Ai->StartTime() + A->Offset(), aEnd = Ai->EndTime() + A->Offset();
    const TDateTime bStart = Bi->StartTime() + B->Offset(), bEnd = Bi->EndTime() + B->Offset();
    if (bStart >= aEnd)
        return -1;
    if (aStart >= bEnd)
        return 1;
    if (Ai->AllDayEvent()) {
        const double durA = Ai->Duration(), durB = Bi->Duration();
        if (durA != durB)
            return durA > durB ? -1 : 1;
    }
    if (aStart != bStart)
        return sign(aStart - bStart);
    if (aEnd != bEnd)
        return sign(aEnd - bEnd);
    if (Ai->ForcedOrder == 0 && Bi->ForcedOrder == 0)
        return sign(QString::localeAwareCompare(Ai->Title(), Bi->Title()));
    return sign(Ai->ForcedOrder - Bi->ForcedOrder);
}

// ---- more-items rectangles

TSPMoreRect *TSPMoreRects::AddMoreRect(const QRect &CellRect, TDateTime Date, TSPDisplayItem *DisplayItem,
                                       bool RightToLeft)
{
    TSPMoreRect *more = nullptr;
    for (const auto &r : FRects)
        if (r->CellRect.topLeft() == CellRect.topLeft()) {
            more = r.get();
            break;
        }
    if (!more) {
        auto created = std::make_unique<TSPMoreRect>();
        created->CellRect = CellRect;
        created->Date = Date;
        // Cell rectangles follow the right/bottom-exclusive convention (QRect's right() is one less).
        const int left = CellRect.left(), right = CellRect.left() + CellRect.width();
        const int bottom = CellRect.top() + CellRect.height();
        const int x = RightToLeft ? right - 15 : left;
        created->Rect = QRect(x, bottom - 9, 15, 9);
        more = created.get();
        FRects.push_back(std::move(created));
    }
    if (!more->MoreItems.contains(DisplayItem))
        more->MoreItems.append(DisplayItem);
    return more;
}

TSPMoreRect *TSPMoreRects::MoreRect(int X, int Y) const
{
    for (const auto &r : FRects)
        if (r->Rect.contains(X, Y))
            return r.get();
    return nullptr;
}
