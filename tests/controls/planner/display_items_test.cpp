/*
 * Checks how display items are placed in a planner: which cells an item covers, in what order
 * items sort, and how overlapping ones share the width as lanes. A plan source makes the plan
 * items, a display list wraps them through Add, and the tests read cells, markers and spans back
 * from the display items. Between BeginUpdate and EndUpdate the layout waits for EndUpdate;
 * outside such a pair a change takes effect at once. Hand-worked tables cover single rules, then
 * random lists are held against a slow reference layout and refilled lists against newly built
 * ones.
 */
#include "controls/planner/display_items.h"
#include "controls/planner/plan_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// 2024-01-01 is a Monday.
const TDateTime Monday = qrvl::EncodeDate(2024, 1, 1);

// Days count from Monday and may be negative; the clock time is added as a fraction of a day, so
// at(1, 12) is Monday + 1.5, Tuesday noon.
TDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return Monday + day + qrvl::EncodeTime(hour, minute, second);
}

struct Lists : ::testing::Test
{
    // The plan item stays with the source, so tests delete display items but not these. Two calls
    // with equal times give two separate items.
    TSPPlanItem *item(TDateTime start, TDateTime end, const QString &title = QString(), bool allDay = false)
    {
        return source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false, clNone,
                              bsBusy, -1, QString());
    }
    // Members are destroyed in reverse order, so the list goes before the source whose plan items
    // its entries refer to. Keep the source declared first.
    TSPPlannerSource source;
    TSPDisplayItems list;
};

} // namespace

TEST_F(Lists, CalcCellsTable)
{
    const struct
    {
        const char *name;
        TDateTime cellDuration, start, end;
        // In a time grid the end cell plus its marker is the end position: 09:00-09:30 in
        // half-hour cells runs from 18 to 19. In a day list the end cell is the last day covered,
        // so Monday 10:00 to Wednesday 00:00 gives cells 0 and 1, the closing midnight counting
        // for the day before.
        int startCell, endCell;
        double startMarker, endMarker; // NAN: checked separately
    } cases[] = {
        {"short item is one cell tall", 1.0 / 48, at(0, 9), at(0, 9, 10), 18, 19, 0, -0.00001},
        {"half-hour item", 1.0 / 48, at(0, 9), at(0, 9, 30), 18, 19, 0, 0},
        {"ends 30 s after a boundary", 1.0 / 48, at(0, 9), at(0, 10, 0, 30), 18, 20, 0, 0},
        {"starts inside a cell", 1.0 / 48, at(0, 9, 15), at(0, 10), 18, 20, 0.5, 0},
        {"midnight to midnight", 1, at(0, 0), at(1, 0), 0, 0, 0, 0},
        {"two days in a day list", 1, at(0, 10), at(2, 0), 0, 1, 10.0 / 24, 0},
        {"ends at noon", 1, at(0, 10), at(1, 12), 0, 1, 10.0 / 24, 0.5},
        {"before the list", 1, at(-2, 10), at(-1, 10), -2, -1, 10.0 / 24, 10.0 / 24},
    };
    list.SetCellStart(Monday);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.SetCellDuration(c.cellDuration);
        TSPDisplayItem *d = list.Add(item(c.start, c.end), 0);
        EXPECT_EQ(d->StartCell(), c.startCell);
        EXPECT_EQ(d->EndCell(), c.endCell);
        EXPECT_NEAR(d->StartTimeMarker(), c.startMarker, 1e-6);
        EXPECT_NEAR(d->EndTimeMarker(), c.endMarker, 1e-6);
        // Deleting a display item also takes it out of the list, so the next case changes the cell
        // duration on an empty list.
        delete d;
    }
}

TEST_F(Lists, ShortItemEndsJustBelowItsStart)
{
    list.SetCellStart(Monday);
    list.SetCellDuration(1.0 / 48);
    // The start is 5 of 30 minutes into cell 18, marker 0.16667. Five minutes are stretched to a
    // full cell, which puts the end in cell 19 at the same marker less 0.00001. An item starting
    // at 09:35, position 19.16667, therefore still begins after this one ends.
    TSPDisplayItem *d = list.Add(item(at(0, 9, 5), at(0, 9, 10)), 0);
    EXPECT_EQ(d->EndCell(), d->StartCell() + 1);
    EXPECT_LT(d->EndTimeMarker(), d->StartTimeMarker());
    EXPECT_NEAR(d->StartTimeMarker() - d->EndTimeMarker(), 0.00001, 1e-9);
}

TEST_F(Lists, OffsetShiftsTheCells)
{
    list.SetCellStart(Monday);
    // No cell duration is set here, so a cell is one day: Monday 10:00 lies in cell 0 and the
    // offset moves it to 7. In half-hour cells the same item would start at 27.
    TSPDisplayItem *d = list.Add(item(at(0, 10), at(0, 11)), 7);
    EXPECT_EQ(d->StartCell(), 7);
    EXPECT_EQ(d->Offset(), 7);
}

TEST_F(Lists, CompareTable)
{
    const struct
    {
        const char *name;
        TDateTime cellDuration;
        // Where two rules could apply, the titles are often set against the expected result, so a
        // pass shows that the times decided. For example, A ending at 10:00 sorts before B
        // starting at 10:00 although "z" comes after "a".
        TDateTime aStart, aEnd, bStart, bEnd;
        bool aAllDay;
        // At equal times a forced order outranks the title: 2 against 1 puts Alpha after Beta.
        // Titles decide when both orders are 0, but two equal orders of 3 compare as 0 whatever
        // the titles are.
        int aOrder, bOrder;
        const char *aTitle, *bTitle;
        int expected;
    } cases[] = {
        {"longer day span first though later", 1, at(0, 14), at(2, 18), at(0, 9), at(0, 10), false, 0, 0, "a",
         "b", -1},
        {"time grid ignores day spans", 1.0 / 48, at(0, 14), at(2, 18), at(0, 9), at(0, 10), false, 0, 0, "a",
         "b", 1},
        {"A ends before B starts", 1.0 / 48, at(0, 9), at(0, 10), at(0, 10), at(0, 11), false, 0, 0, "z", "a",
         -1},
        {"B ends before A starts", 1.0 / 48, at(0, 11), at(0, 12), at(0, 9), at(0, 10), false, 0, 0, "a", "z",
         1},
        {"all-day A: longer first", 1.0 / 48, at(0, 9), at(0, 10), at(0, 8), at(0, 12), true, 0, 0, "a", "b",
         1},
        {"earlier start first", 1.0 / 48, at(0, 9), at(0, 12), at(0, 10), at(0, 11), false, 0, 0, "z", "a",
         -1},
        {"earlier end first", 1.0 / 48, at(0, 9), at(0, 12), at(0, 9), at(0, 11), false, 0, 0, "a", "z", 1},
        {"equal times: by title", 1.0 / 48, at(0, 9), at(0, 10), at(0, 9), at(0, 10), false, 0, 0, "Beta",
         "Alpha", 1},
        {"equal times: forced order", 1.0 / 48, at(0, 9), at(0, 10), at(0, 9), at(0, 10), false, 2, 1,
         "Alpha", "Beta", 1},
        {"equal forced order", 1.0 / 48, at(0, 9), at(0, 10), at(0, 9), at(0, 10), false, 3, 3, "Alpha",
         "Beta", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSPDisplayItems own;
        own.SetCellDuration(c.cellDuration);
        TSPPlanItem *a = item(c.aStart, c.aEnd, QString::fromLatin1(c.aTitle), c.aAllDay);
        TSPPlanItem *b = item(c.bStart, c.bEnd, QString::fromLatin1(c.bTitle));
        a->ForcedOrder = c.aOrder;
        b->ForcedOrder = c.bOrder;
        own.BeginUpdate();
        TSPDisplayItem *da = own.Add(a, 0);
        TSPDisplayItem *db = own.Add(b, 0);
        EXPECT_EQ(CompareDisplayItems(da, db), c.expected);
        // An item has to tie with itself, including the all-day and multi-day ones in the table.
        EXPECT_EQ(CompareDisplayItems(da, da), 0);
        own.EndUpdate();
    }
}

TEST_F(Lists, ExampleLanes)
{
    // A 09:00-11:00, B 09:30-10:00, C 10:30-11:30 in a 30-minute grid from midnight.
    list.SetCellStart(Monday);
    list.SetCellDuration(1.0 / 48);
    list.BeginUpdate();
    // Items are added latest first, so the order checked below can only come from the sort at
    // EndUpdate.
    TSPDisplayItem *c = list.Add(item(at(0, 10, 30), at(0, 11, 30), "C"), 0);
    TSPDisplayItem *b = list.Add(item(at(0, 9, 30), at(0, 10), "B"), 0);
    TSPDisplayItem *a = list.Add(item(at(0, 9), at(0, 11), "A"), 0);
    list.EndUpdate();
    EXPECT_EQ(list.Items(0), a);
    EXPECT_EQ(list.Items(1), b);
    EXPECT_EQ(list.Items(2), c);
    const struct
    {
        TSPDisplayItem *d;
        // SpanStart is the item's lane, SpanRange the number of lanes in its group, and SpanEnd
        // the lane where its width stops. B is in lane 1, so A stops at 1. C overlaps A but starts
        // after B has ended, so it reuses lane 1; nothing lies to its right and it reaches 2.
        int spanStart, spanRange, spanEnd;
    } expected[] = {{a, 0, 2, 1}, {b, 1, 2, 2}, {c, 1, 2, 2}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.d->Item()->Title().toStdString());
        EXPECT_EQ(e.d->SpanStart(), e.spanStart);
        EXPECT_EQ(e.d->SpanRange(), e.spanRange);
        EXPECT_EQ(e.d->SpanEnd(), e.spanEnd);
    }
}

TEST_F(Lists, LoneItemTakesTheWholeWidth)
{
    list.SetCellStart(Monday);
    list.SetCellDuration(1.0 / 48);
    // Added outside an update, the item has its spans as soon as Add returns. Both ends lie inside
    // cells, so minutes count here.
    TSPDisplayItem *d = list.Add(item(at(0, 9, 10), at(0, 9, 50)), 0);
    EXPECT_EQ(d->SpanStart(), 0);
    EXPECT_EQ(d->SpanRange(), 1);
    EXPECT_EQ(d->SpanEnd(), 1);
}

TEST_F(Lists, FineAndCoarseModes)
{
    // On cell boundaries (coarse mode) an item ending at 10:00 and one starting at 10:00 share a
    // lane; so they do in fine mode, where minutes count. Items meeting inside a cell differ: in
    // fine mode 09:10-09:40 and 09:40-10:10 share a lane, while 09:10-09:45 and 09:40-10:10 do not.
    const struct
    {
        const char *name;
        TDateTime aStart, aEnd, bStart, bEnd;
        // A always gets lane 0, so B's lane tells whether the two collide. The range is 1 when
        // they share the lane and 2 when they stand side by side.
        int bLane, range;
    } cases[] = {
        {"boundaries touch", at(0, 9), at(0, 10), at(0, 10), at(0, 11), 0, 1},
        {"boundaries overlap", at(0, 9), at(0, 10, 30), at(0, 10), at(0, 11), 1, 2},
        {"minutes touch", at(0, 9, 10), at(0, 9, 40), at(0, 9, 40), at(0, 10, 10), 0, 1},
        {"minutes overlap", at(0, 9, 10), at(0, 9, 45), at(0, 9, 40), at(0, 10, 10), 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSPDisplayItems own;
        own.SetCellStart(Monday);
        own.SetCellDuration(1.0 / 48);
        own.BeginUpdate();
        TSPDisplayItem *a = own.Add(item(c.aStart, c.aEnd), 0);
        TSPDisplayItem *b = own.Add(item(c.bStart, c.bEnd), 0);
        own.EndUpdate();
        EXPECT_EQ(a->SpanStart(), 0);
        EXPECT_EQ(b->SpanStart(), c.bLane);
        EXPECT_EQ(a->SpanRange(), c.range);
        EXPECT_EQ(b->SpanRange(), c.range);
    }
}

TEST_F(Lists, ChainSharesOneRangeAndFreeLanesWiden)
{
    // A overlaps B, B overlaps C, A and C do not touch: one group of two lanes. D overlaps
    // nothing and keeps a lane to itself.
    list.SetCellStart(Monday);
    list.BeginUpdate();
    TSPDisplayItem *a = list.Add(item(at(0, 8), at(1, 8), "A"), 0);  // days 0-1
    TSPDisplayItem *b = list.Add(item(at(1, 8), at(2, 8), "B"), 0);  // days 1-2
    // C starts on day 2, after A's last day, so it goes back to lane 0. It still shares day 2 with
    // B, and through B takes the range of 2; B in lane 1 also limits C's width to one lane.
    TSPDisplayItem *c = list.Add(item(at(2, 9), at(2, 10), "C"), 0); // day 2
    TSPDisplayItem *d = list.Add(item(at(5, 9), at(5, 10), "D"), 0); // day 5
    list.EndUpdate();
    EXPECT_EQ(a->SpanStart(), 0);
    EXPECT_EQ(b->SpanStart(), 1);
    EXPECT_EQ(c->SpanStart(), 0);
    for (TSPDisplayItem *x : {a, b, c})
        EXPECT_EQ(x->SpanRange(), 2) << x->Item()->Title().toStdString();
    EXPECT_EQ(a->SpanEnd(), 1);
    EXPECT_EQ(c->SpanEnd(), 1);
    EXPECT_EQ(d->SpanStart(), 0);
    EXPECT_EQ(d->SpanRange(), 1);
}

TEST_F(Lists, EveryChangeOutsideAnUpdateLaysOutAgain)
{
    list.SetCellStart(Monday);
    list.SetCellDuration(1.0 / 48);
    TSPDisplayItem *a = list.Add(item(at(0, 9), at(0, 10)), 0);
    // Times, titles and forced orders are equal, so the items tie and keep the order in which they
    // were added: a in lane 0, b in lane 1.
    TSPDisplayItem *b = list.Add(item(at(0, 9), at(0, 10)), 0);
    EXPECT_EQ(b->SpanStart(), 1);
    delete a;
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(b->SpanStart(), 0);
    EXPECT_EQ(b->SpanRange(), 1);
    list.SetCellStart(Monday - 1); // a day earlier: the cells move on
    // 09:00 is cell 18 counted from its own midnight; a start one day earlier puts 48 half-hour
    // cells in front, giving 66.
    EXPECT_EQ(b->StartCell(), 66);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(Lists, ZeroLengthItemsAtOneMomentSortSafely)
{
    // Each such item sorts before the other; the sort must still finish inside the list.
    list.SetCellStart(Monday);
    list.SetCellDuration(1.0 / 48);
    list.BeginUpdate();
    for (int i = 0; i < 40; ++i)
        list.Add(item(at(0, 9), at(0, 9)), 0);
    // With equal start and end, "ends before the other starts" holds both ways, so the comparison
    // gives no consistent order. The checks below therefore ask only that the count is kept and
    // that every item has a lane.
    list.EndUpdate();
    EXPECT_EQ(list.Count(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_GE(list.Items(i)->SpanStart(), 0);
}

TEST(MoreRects, OnePerCellAndEachItemOnce)
{
    TSPPlannerSource source;
    TSPDisplayItems list;
    TSPDisplayItem *one = list.Add(source.Add(), 0);
    TSPDisplayItem *two = list.Add(source.Add(), 0);
    TSPMoreRects rects;
    const QRect cell(100, 40, 80, 60);
    TSPMoreRect *first = rects.AddMoreRect(cell, 45000, one, false);
    // A second call for the same cell returns the rectangle already there and adds the item to it.
    // The repeat of item two below must leave MoreItems at two.
    EXPECT_EQ(rects.AddMoreRect(cell, 45000, two, false), first);
    rects.AddMoreRect(cell, 45000, two, false);
    EXPECT_EQ(rects.Count(), 1);
    EXPECT_EQ(first->MoreItems.size(), 2);
    // The marker is 15 by 9 and sits on the cell's bottom edge: 40 + 60 - 9 = 91. It covers x from
    // 100 to 114, so the point at x = 130 misses it though it lies within the cell.
    EXPECT_EQ(first->Rect, QRect(100, 91, 15, 9)); // bottom left corner
    EXPECT_EQ(rects.MoreRect(105, 95), first);
    EXPECT_EQ(rects.MoreRect(130, 95), nullptr);
    TSPMoreRect *rtl = rects.AddMoreRect(QRect(0, 0, 50, 20), 45001, one, true);
    // Right-to-left only changes the side: 0 + 50 - 15 = 35 for x, while y is 20 - 9 = 11 by the
    // same rule as above.
    EXPECT_EQ(rtl->Rect, QRect(35, 11, 15, 9)); // bottom right under right-to-left
    EXPECT_EQ(rects.Count(), 2);
}

namespace {

// The lanes as the layout rules state them, step by step and slowly: lanes filled one pass after
// another, then every item raised to its neighbours' values until a pass changes nothing. The
// list's own layout must give the same numbers on any input.
struct Lanes
{
    // Indexed by position in the sorted list. A start of -1 marks an item not yet placed; end is
    // exclusive, as SpanEnd is.
    std::vector<int> start, range, end;
};

// Needs a list that is already sorted and has its cells worked out, so call it after EndUpdate. It
// reads only cells and markers, not the spans it is there to check.
Lanes referenceLanes(const TSPDisplayItems &L)
{
    const int n = L.Count();
    Lanes out{std::vector<int>(n, -1), std::vector<int>(n, 0), std::vector<int>(n, 0)};
    if (n == 0)
        return out;
    const bool timeGrid = L.CellDuration() < 1;
    // Minutes per cell, rounded because 1.0 / 48 has no exact binary form; a half-hour cell gives
    // 30.
    int perCell = timeGrid ? static_cast<int>(std::nearbyint(L.CellDuration() * 1440.0)) : 1;
    // A time grid's end cell lies one past the last cell covered, while a day list's end cell is
    // itself covered. Taking off 1 or 0 makes both inclusive.
    const int endAdjust = timeGrid ? 1 : 0;
    int firstCell = 0, lastCell = 0;
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const TSPDisplayItem *d = L.Items(i);
        firstCell = i == 0 ? d->StartCell() : std::min(firstCell, d->StartCell());
        lastCell = i == 0 ? d->EndCell() : std::max(lastCell, d->EndCell());
        // One item off a cell boundary switches the whole list to minutes. An end marker of 1
        // counts as a boundary, and the -0.00001 of a stretched short item rounds to 0 minutes, so
        // neither does so.
        if (timeGrid && (std::nearbyint(d->StartTimeMarker() * perCell) != 0 ||
                         (d->EndTimeMarker() != 1 && std::nearbyint(d->EndTimeMarker() * perCell) != 0)))
            inside = true;
    }
    if (!inside)
        perCell = 1;
    const bool fine = timeGrid && inside;
    const int entryCount = (lastCell - firstCell + 1) * perCell;
    std::vector<std::vector<int>> occupancy(entryCount);
    // Gives the half-open run of entries an item occupies. In minutes, with cell 18 first,
    // 09:10-09:40 becomes 10 to 40. In whole cells, 09:00-10:00 has cells 18 and 20 and becomes 0
    // to 2.
    auto range = [&](int i, int &lo, int &hi) {
        const TSPDisplayItem *d = L.Items(i);
        if (fine) {
            lo = static_cast<int>(
                std::nearbyint((d->StartCell() - firstCell + d->StartTimeMarker()) * perCell));
            hi = static_cast<int>(std::nearbyint((d->EndCell() - firstCell + d->EndTimeMarker()) * perCell));
        } else {
            lo = d->StartCell() - firstCell;
            hi = d->EndCell() - firstCell - endAdjust + 1;
        }
        // The start must be clamped first, since it is the lower bound for the end. An end before
        // the start then yields an empty run instead of a negative one.
        lo = std::clamp(lo, 0, entryCount);
        hi = std::clamp(hi, lo, entryCount);
    };
    // Each pass fills one lane from left over items in sorted order. The first unplaced item is
    // always taken, as nothing is in the lane yet, so every pass but the last places something and
    // the loop ends.
    for (int lane = 0;; ++lane) {
        int last = -1;
        bool placed = false;
        for (int i = 0; i < n; ++i) {
            if (out.start[i] >= 0)
                continue;
            if (last >= 0) {
                const TSPDisplayItem *d = L.Items(i), *p = L.Items(last);
                // Only the item last put in this lane is tested. In minutes the comparison is
                // strict, so an item may start exactly where the last one ends; in whole cells,
                // sharing the last covered cell is already an overlap.
                const bool overlaps =
                    fine ? d->StartCell() + d->StartTimeMarker() < p->EndCell() + p->EndTimeMarker()
                         : p->EndCell() - endAdjust >= d->StartCell();
                if (overlaps)
                    continue;
            }
            out.start[i] = lane;
            last = i;
            placed = true;
            int lo, hi;
            range(i, lo, hi);
            for (int e = lo; e < hi; ++e)
                occupancy[e].push_back(i);
        }
        if (!placed)
            break;
    }
    // Ranges spread one neighbour at a time, so a chain may need several passes. They only grow
    // and cannot exceed the number of lanes, which ends the loop.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            int lo, hi, nextLane = -1;
            range(i, lo, hi);
            for (int e = lo; e < hi; ++e)
                for (int j : occupancy[e]) {
                    // The item is listed in its own entries too, so its range reaches at least its
                    // own lane + 1. With A in lane 0 beside B in lane 1, B gives A a range of 2.
                    const int r = std::max(out.start[j] + 1, out.range[j]);
                    if (r > out.range[i]) {
                        out.range[i] = r;
                        changed = true;
                    }
                    if (out.start[j] > out.start[i] && (nextLane < 0 || out.start[j] < nextLane))
                        nextLane = out.start[j];
                }
            // Stops at the nearest neighbouring lane to the right, or at the group's edge if there
            // is none. It is set on every pass because the range may still grow; the last pass,
            // which changes nothing, leaves the final value.
            out.end[i] = nextLane >= 0 ? nextLane : out.range[i];
        }
    }
    return out;
}

} // namespace

TEST_F(Lists, LayoutMatchesTheStepwiseRulesOnRandomLists)
{
    const struct
    {
        const char *name;
        TDateTime cellDuration;
        int minuteStep; // starts and ends fall on multiples of this
        int maxDays;    // longest item, in days
    } kinds[] = {
        {"week row", 1, 15, 6},
        {"week row, whole days", 1, 1440, 4},
        {"30-minute grid, minutes", 1.0 / 48, 5, 0},
        {"30-minute grid, on boundaries", 1.0 / 48, 30, 0},
        {"hour grid", 1.0 / 24, 10, 1},
    };
    // The fixed seed makes a failing round repeat on the next run; the trace names its kind and
    // round.
    std::mt19937 rng(75);
    for (const auto &k : kinds) {
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE(std::string(k.name) + ", round " + std::to_string(round));
            TSPDisplayItems L;
            L.SetCellStart(Monday);
            L.SetCellDuration(k.cellDuration);
            const int count = 1 + static_cast<int>(rng() % 120);
            const int span = k.maxDays > 0 ? 7 * 1440 : 1440;
            std::vector<TSPDisplayItem *> added;
            L.BeginUpdate();
            for (int i = 0; i < count; ++i) {
                const int steps = span / k.minuteStep;
                // Starts run from one step before the first cell up to the end of the span, so
                // negative cells occur as well. With 15-minute steps over a week that is -15 to
                // 10080 minutes.
                const int startMin = static_cast<int>(rng() % (steps + 2)) * k.minuteStep - k.minuteStep;
                // A maxDays of 0 stands for items of up to four hours: 240 / 5 gives 48 steps in
                // the 5-minute kind.
                const int maxLen = std::max(1, (k.maxDays > 0 ? k.maxDays * 1440 : 240) / k.minuteStep);
                const int lenMin = static_cast<int>(rng() % (maxLen + 1)) * k.minuteStep; // 0: zero length
                const TDateTime s = Monday + startMin / 1440.0;
                // Five titles among up to 120 items make ties likely. All-day items arise only in
                // the kind with whole-day steps.
                TSPPlanItem *it = item(s, s + lenMin / 1440.0, QStringLiteral("T%1").arg(rng() % 5),
                                       k.minuteStep == 1440 && rng() % 2);
                it->ForcedOrder = rng() % 4 == 0 ? static_cast<int>(rng() % 3) : 0;
                added.push_back(L.Add(it, rng() % 6 == 0 ? 1 : 0));
            }
            L.EndUpdate();

            std::vector<TSPDisplayItem *> expectedOrder = added;
            // Equal items must keep the order they were added in, so the comparison of pointers
            // below also requires the list's own sort to be stable.
            std::stable_sort(expectedOrder.begin(), expectedOrder.end(),
                             [](const TSPDisplayItem *a, const TSPDisplayItem *b) {
                                 return CompareDisplayItems(a, b) < 0;
                             });
            ASSERT_EQ(L.Count(), count);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(L.Items(i), expectedOrder[i]) << "position " << i;
            // The order is checked first, because the reference takes its lanes from the list's
            // order and would otherwise follow a wrong one.
            const Lanes ref = referenceLanes(L);
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE("item " + std::to_string(i));
                ASSERT_EQ(L.Items(i)->SpanStart(), ref.start[i]);
                ASSERT_EQ(L.Items(i)->SpanRange(), ref.range[i]);
                ASSERT_EQ(L.Items(i)->SpanEnd(), ref.end[i]);
            }
        }
    }
}

TEST_F(Lists, RebuiltListsLayOutLikeFreshOnesAfterEveryKindOfChange)
{
    // A list refilled with the same items takes its last layout over; every change of what the
    // order or the lanes depend on must lay it out anew.
    std::mt19937 rng(74);
    std::vector<TSPPlanItem *> items;
    for (int i = 0; i < 60; ++i) {
        // Starts fall on quarter hours within a week, 96 to a day, and lengths run from 15 minutes
        // to 50 hours, so many items overlap in the day cells used here.
        const TDateTime s = Monday + (rng() % (7 * 96)) / 96.0;
        items.push_back(item(s, s + (1 + rng() % 200) / 96.0, QStringLiteral("T%1").arg(rng() % 4)));
    }
    // Pairs at one time, where only the titles or the forced order decide.
    for (const int pair : {8, 15}) {
        items[pair + 1]->SetStartTime(items[pair]->StartTime());
        items[pair + 1]->SetEndTime(items[pair]->EndTime());
        items[pair]->SetTitle(QStringLiteral("B"));
        items[pair + 1]->SetTitle(QStringLiteral("C"));
    }
    TSPDisplayItems reused;
    TDateTime cellStart = Monday;
    TDateTime offsetOf3 = 0;
    // Clearing and refilling inside one update lets EndUpdate see the finished content, which it
    // can then compare with the last layout.
    const auto fill = [&](TSPDisplayItems &L) {
        L.SetCellStart(cellStart);
        L.BeginUpdate();
        L.Clear();
        for (size_t i = 0; i < items.size(); ++i)
            L.Add(items[i], i == 3 ? offsetOf3 : 0);
        L.EndUpdate();
    };
    const struct
    {
        const char *name;
        // Changes add up: each step starts from the state the one before left. The first step
        // fills an empty list, so "nothing again" is the first refill with unchanged items.
        std::function<void()> change;
    } steps[] = {
        {"nothing", [] {}},
        {"nothing again", [] {}},
        {"a title", [&] { items[9]->SetTitle(QStringLiteral("A")); }},
        {"a start", [&] { items[11]->SetStartTime(items[12]->StartTime()); }},
        {"an end", [&] { items[12]->SetEndTime(items[12]->EndTime() + 2); }},
        {"a forced order",
         [&] {
             // Items 15 and 16 share their times and are titled "B" and "C". The forced orders
             // reverse them against their titles.
             items[15]->ForcedOrder = 2;
             items[16]->ForcedOrder = 1;
         }},
        {"an all-day flag", [&] { items[14]->SetAllDayEvent(true); }},
        {"an offset", [&] { offsetOf3 = 1; }},
        {"the cells", [&] { cellStart = Monday - 1; }},
        {"one item fewer", [&] { items.erase(items.begin() + 20); }},
        {"another order", [&] { std::swap(items[0], items[30]); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        fill(reused);
        TSPDisplayItems fresh;
        fill(fresh);
        ASSERT_EQ(reused.Count(), fresh.Count());
        for (int i = 0; i < fresh.Count(); ++i) {
            const TSPDisplayItem *a = reused.Items(i), *b = fresh.Items(i);
            // Both lists wrap the same plan items in display items of their own, so positions are
            // matched through Item() and not by display item pointer.
            ASSERT_EQ(a->Item(), b->Item()) << i;
            ASSERT_EQ(a->Offset(), b->Offset()) << i;
            ASSERT_EQ(a->StartCell(), b->StartCell()) << i;
            ASSERT_EQ(a->EndCell(), b->EndCell()) << i;
            ASSERT_EQ(a->SpanStart(), b->SpanStart()) << i;
            ASSERT_EQ(a->SpanRange(), b->SpanRange()) << i;
            ASSERT_EQ(a->SpanEnd(), b->SpanEnd()) << i;
        }
    }
}
