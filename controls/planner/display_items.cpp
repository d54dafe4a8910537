#include "controls/planner/display_items.h"

#include "controls/planner/plan_source.h"

#include <QString>

#include <typeinfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

TSPDisplayItems::TSPDisplayItems() = default;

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
    // Taken out of the list first: each item would otherwise search the list for itself.
    const QList<TSPDisplayItem *> items = std::exchange(FItems, {});
    for (TSPDisplayItem *d : items)
        delete d;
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

namespace {

// What the display order reads of one display item, taken once per sort instead of at every
// comparison.
struct SortKey
{
    double startDay = 0;       // calendar day of the unshifted start
    double daySpan = 0;        // whole days from the start day to the day of (end - 60 s)
    double start = 0, end = 0; // shifted
    double duration = 0;       // unshifted
    bool allDay = false;
    int forcedOrder = 0;
    const QString *title = nullptr;
};

SortKey sortKey(const TSPDisplayItem *D)
{
    const TSPPlanItem *I = D->Item();
    SortKey k;
    k.startDay = std::trunc(I->StartTime());
    k.daySpan = std::trunc(I->EndTime() - 60.0 / 86400.0) - k.startDay;
    k.start = I->StartTime() + D->Offset();
    k.end = I->EndTime() + D->Offset();
    k.duration = I->Duration();
    k.allDay = I->AllDayEvent();
    k.forcedOrder = I->ForcedOrder;
    k.title = &I->Title();
    return k;
}

int compareKeys(const SortKey &A, const SortKey &B, bool DayList)
{
    if (DayList && A.startDay == B.startDay && A.daySpan != B.daySpan)
        return A.daySpan > B.daySpan ? -1 : 1;
    if (B.start >= A.end)
        return -1;
    if (A.start >= B.end)
        return 1;
    if (A.allDay && A.duration != B.duration)
        return A.duration > B.duration ? -1 : 1;
    if (A.start != B.start)
        return sign(A.start - B.start);
    if (A.end != B.end)
        return sign(A.end - B.end);
    if (A.forcedOrder == 0 && B.forcedOrder == 0)
        return sign(QString::localeAwareCompare(*A.title, *B.title));
    return sign(A.forcedOrder - B.forcedOrder);
}

// Items already given a lane: below every start.
constexpr double Unplaced = -std::numeric_limits<double>::infinity();

// The largest start among the unplaced items over stretches of the display order (a max segment
// tree over positions 0 .. n - 1; placed items count as Unplaced).
class TStartTree
{
public:
    void Reset(const std::vector<double> &Starts)
    {
        FSize = 1;
        while (FSize < static_cast<int>(Starts.size()))
            FSize *= 2;
        FMax.assign(2 * FSize, Unplaced);
        std::copy(Starts.begin(), Starts.end(), FMax.begin() + FSize);
        for (int k = FSize - 1; k >= 1; --k)
            FMax[k] = std::max(FMax[2 * k], FMax[2 * k + 1]);
        FLeft = static_cast<int>(Starts.size());
    }
    bool Empty() const { return FLeft == 0; }
    void Remove(int Pos)
    {
        int k = Pos + FSize;
        FMax[k] = Unplaced;
        for (k /= 2; k >= 1; k /= 2)
            FMax[k] = std::max(FMax[2 * k], FMax[2 * k + 1]);
        --FLeft;
    }
    // The first unplaced position at or after From whose start is above Bound, -1 when none.
    int FirstAbove(int From, double Bound) const
    {
        return find(1, 0, FSize, From, [Bound](double v) { return v > Bound; });
    }
    // The same for a start at or above Bound.
    int FirstAtLeast(int From, double Bound) const
    {
        return find(1, 0, FSize, From, [Bound](double v) { return v >= Bound && v != Unplaced; });
    }

private:
    template <typename Pred> int find(int Node, int Lo, int Hi, int From, const Pred &Ok) const
    {
        if (Hi <= From || !Ok(FMax[Node]))
            return -1;
        if (Hi - Lo == 1)
            return Lo;
        const int mid = (Lo + Hi) / 2;
        const int left = find(2 * Node, Lo, mid, From, Ok);
        return left >= 0 ? left : find(2 * Node + 1, mid, Hi, From, Ok);
    }

    std::vector<double> FMax;
    int FSize = 1;
    int FLeft = 0;
};

// Working memory of the layout, kept between calls: lists are laid out one after another on the
// UI thread, and every planner frame lays out many of them.
struct LayoutScratch
{
    std::vector<SortKey> keys;
    std::vector<int> order;
    std::vector<TSPDisplayItem *> sorted;
    std::vector<int> lo, hi, placed, offsets, fillAt, entries, parent, groupRange;
    std::vector<double> startPos, endPos, startKey;
    TStartTree tree;
};

LayoutScratch &scratch()
{
    static LayoutScratch s;
    return s;
}

int findRoot(std::vector<int> &parent, int i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

} // namespace

struct TSPDisplayItems::TLayoutMemo
{
    struct Input
    {
        const TSPPlanItem *item;
        TDateTime offset, start, end;
        bool allDay;
        int forcedOrder;
        QString title;
    };
    struct Output
    {
        int startCell, endCell, spanStart, spanRange, spanEnd;
        double startMarker, endMarker;
    };
    TDateTime cellStart = 0, cellDuration = 0;
    std::vector<Input> input;   // the items as they stood before sorting
    std::vector<int> order;     // for each sorted place, the item's place before sorting
    std::vector<Output> output; // by sorted place
};

bool TSPDisplayItems::ReuseLastLayout()
{
    const int n = Count();
    if (!FMemo || static_cast<int>(FMemo->input.size()) != n || FMemo->cellStart != FCellStart ||
        FMemo->cellDuration != FCellDuration)
        return false;
    for (int i = 0; i < n; ++i) {
        const TSPDisplayItem *d = FItems[i];
        const TSPPlanItem *I = d->Item();
        const TLayoutMemo::Input &in = FMemo->input[i];
        if (I != in.item || d->Offset() != in.offset || I->StartTime() != in.start ||
            I->EndTime() != in.end || I->AllDayEvent() != in.allDay || I->ForcedOrder != in.forcedOrder ||
            I->Title() != in.title || typeid(*d) != typeid(TSPDisplayItem))
            return false;
    }
    LayoutScratch &w = scratch();
    w.sorted.resize(n);
    for (int k = 0; k < n; ++k)
        w.sorted[k] = FItems[FMemo->order[k]];
    for (int k = 0; k < n; ++k) {
        TSPDisplayItem *d = w.sorted[k];
        const TLayoutMemo::Output &out = FMemo->output[k];
        FItems[k] = d;
        d->FStartCell = out.startCell;
        d->FEndCell = out.endCell;
        d->FSpanStart = out.spanStart;
        d->FSpanRange = out.spanRange;
        d->FSpanEnd = out.spanEnd;
        d->FStartTimeMarker = out.startMarker;
        d->FEndTimeMarker = out.endMarker;
    }
    return true;
}

void TSPDisplayItems::RememberLayout(const std::vector<int> &Order)
{
    // Only plain display items: a derived one may place itself by other data.
    for (const TSPDisplayItem *d : std::as_const(FItems))
        if (typeid(*d) != typeid(TSPDisplayItem)) {
            FMemo.reset();
            return;
        }
    if (!FMemo)
        FMemo = std::make_unique<TLayoutMemo>();
    const int n = Count();
    FMemo->cellStart = FCellStart;
    FMemo->cellDuration = FCellDuration;
    FMemo->order = Order;
    FMemo->input.resize(n);
    FMemo->output.resize(n);
    for (int k = 0; k < n; ++k) {
        const TSPDisplayItem *d = FItems[k];
        const TSPPlanItem *I = d->Item();
        // FItems is sorted: the item at sorted place k stood at Order[k] before.
        FMemo->input[Order[k]] = {
            I, d->Offset(), I->StartTime(), I->EndTime(), I->AllDayEvent(), I->ForcedOrder, I->Title()};
        FMemo->output[k] = {d->FStartCell, d->FEndCell,         d->FSpanStart,    d->FSpanRange,
                            d->FSpanEnd,   d->FStartTimeMarker, d->FEndTimeMarker};
    }
}

void TSPDisplayItems::Rearrange()
{
    if (FUpdateCount != 0)
        return;
    const int n = Count();
    if (n > 0 && ReuseLastLayout())
        return;
    LayoutScratch &w = scratch();
    w.order.resize(n);
    for (int i = 0; i < n; ++i)
        w.order[i] = i;
    if (n > 1) {
        // A merge sort: the order is not a strict weak ordering for items of zero length at one
        // moment (each sorts before the other), which a quicksort may answer by reading past the end.
        w.keys.resize(n);
        for (int i = 0; i < n; ++i)
            w.keys[i] = sortKey(FItems[i]);
        const bool dayList = FCellDuration >= 1;
        std::stable_sort(w.order.begin(), w.order.end(), [&w, dayList](int a, int b) {
            return a != b && compareKeys(w.keys[a], w.keys[b], dayList) < 0;
        });
        w.sorted.resize(n);
        for (int i = 0; i < n; ++i)
            w.sorted[i] = FItems[w.order[i]];
        for (int i = 0; i < n; ++i)
            FItems[i] = w.sorted[i];
    }
    LayoutSpans();
    if (n > 0)
        RememberLayout(w.order);
    else
        FMemo.reset();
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

    // The occupancy entries [lo, hi) of each item and its place on the time line.
    LayoutScratch &w = scratch();
    const int entryCount = (lastCell - firstCell + 1) * slotCount;
    w.lo.resize(n);
    w.hi.resize(n);
    w.startPos.resize(n);
    w.endPos.resize(n);
    for (int i = 0; i < n; ++i) {
        const TSPDisplayItem *d = FItems[i];
        int lo, hi;
        if (fine) {
            lo = nearest((d->FStartCell - firstCell + d->FStartTimeMarker) * slotCount);
            hi = nearest((d->FEndCell - firstCell + d->FEndTimeMarker) * slotCount);
            w.startPos[i] = d->FStartCell + d->FStartTimeMarker;
            w.endPos[i] = d->FEndCell + d->FEndTimeMarker;
        } else {
            lo = d->FStartCell - firstCell;
            hi = d->FEndCell - firstCell - endAdjust + 1;
        }
        w.lo[i] = std::clamp(lo, 0, entryCount);
        w.hi[i] = std::clamp(hi, w.lo[i], entryCount);
    }

    // Lanes one after another: each pass walks the unplaced items in display order and places
    // every item that does not overlap the last one placed in this lane. A tree of the largest
    // start among the unplaced items of each stretch of the list finds the next item a pass
    // places without reading those it skips.
    w.startKey.resize(n);
    for (int i = 0; i < n; ++i)
        w.startKey[i] = fine ? w.startPos[i] : FItems[i]->FStartCell;
    TStartTree &tree = w.tree;
    tree.Reset(w.startKey);
    w.placed.clear(); // placement order: by lane, then display order
    for (int lane = 0; !tree.Empty(); ++lane) {
        int i = tree.FirstAbove(0, Unplaced);
        while (i >= 0) {
            FItems[i]->FSpanStart = lane;
            w.placed.push_back(i);
            tree.Remove(i);
            // Fine mode: no overlap when the start is at or after the last end; coarse mode: when
            // the start cell lies after the last end cell (less the end adjustment).
            const double bound = fine ? w.endPos[i] : double(FItems[i]->FEndCell - endAdjust);
            i = fine ? tree.FirstAtLeast(i + 1, bound) : tree.FirstAbove(i + 1, bound);
        }
    }

    // The occupancy table as one array: the items of entry e are entries[offsets[e] ..
    // offsets[e + 1]), in placement order, so their lanes never decrease.
    w.offsets.assign(entryCount + 1, 0);
    for (int i = 0; i < n; ++i)
        for (int e = w.lo[i]; e < w.hi[i]; ++e)
            ++w.offsets[e + 1];
    for (int e = 0; e < entryCount; ++e)
        w.offsets[e + 1] += w.offsets[e];
    w.entries.resize(w.offsets[entryCount]);
    {
        std::vector<int> &fillAt = w.fillAt;
        fillAt.assign(w.offsets.begin(), w.offsets.end() - 1);
        for (int i : w.placed)
            for (int e = w.lo[i]; e < w.hi[i]; ++e)
                w.entries[fillAt[e]++] = i;
    }

    // Items sharing an entry, directly or through a chain, form a group; each member's SpanRange
    // is the number of lanes the group uses (its highest lane + 1). This is where raising every
    // item to its neighbours' values until nothing changes ends up.
    w.parent.resize(n);
    for (int i = 0; i < n; ++i)
        w.parent[i] = i;
    for (int e = 0; e < entryCount; ++e) {
        const int b = w.offsets[e], end = w.offsets[e + 1];
        if (b == end)
            continue;
        const int root = findRoot(w.parent, w.entries[b]);
        for (int k = b + 1; k < end; ++k) {
            const int r = findRoot(w.parent, w.entries[k]);
            if (r != root)
                w.parent[r] = root;
        }
    }
    w.groupRange.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        if (w.lo[i] == w.hi[i])
            continue; // in no entry: nothing meets it, its range stays 0
        int &range = w.groupRange[findRoot(w.parent, i)];
        range = std::max(range, FItems[i]->FSpanStart + 1);
    }

    // Each item may widen up to the nearest higher lane among the items sharing an entry with it.
    for (int i = 0; i < n; ++i) {
        TSPDisplayItem *d = FItems[i];
        if (w.lo[i] == w.hi[i]) {
            d->FSpanRange = 0;
            d->FSpanEnd = 0;
            continue;
        }
        d->FSpanRange = w.groupRange[findRoot(w.parent, i)];
        int nextLane = -1;
        for (int e = w.lo[i]; e < w.hi[i]; ++e) {
            const auto first = w.entries.begin() + w.offsets[e], last = w.entries.begin() + w.offsets[e + 1];
            const auto above = std::upper_bound(
                first, last, d->FSpanStart, [this](int lane, int j) { return lane < FItems[j]->FSpanStart; });
            if (above != last && (nextLane < 0 || FItems[*above]->FSpanStart < nextLane))
                nextLane = FItems[*above]->FSpanStart;
        }
        d->FSpanEnd = nextLane >= 0 ? nextLane : d->FSpanRange;
    }
}

int CompareDisplayItems(const TSPDisplayItem *A, const TSPDisplayItem *B)
{
    if (A == B)
        return 0;
    const TSPDisplayItems *list = A->Owner();
    return compareKeys(sortKey(A), sortKey(B), list && list->CellDuration() >= 1);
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
