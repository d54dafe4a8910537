// The assignee strip's arithmetic: widths of the add button and the chips, and the chips flowing
// into rows after the add button.

#include "modules/todos/core/assignee_layout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ToDos;

namespace {

// Points as pairs, which failure messages print readably.
std::vector<std::pair<int, int>> xy(const std::vector<QPoint> &Points)
{
    // Order and length carry over, so comparing two converted lists also catches a missing, extra
    // or swapped chip.
    std::vector<std::pair<int, int>> pairs;
    for (const QPoint &p : Points)
        pairs.emplace_back(p.x(), p.y());
    return pairs;
}

// The add button is the sum of its two inputs plus 10, and the 10 stays when both are zero. A chip
// is its label plus 34, and a delete button adds 18 more: 50 + 34 + 18 = 102.
TEST(AssigneeLayout, Widths)
{
    EXPECT_EQ(AssigneeAddButtonWidth(26, 40), 76);
    EXPECT_EQ(AssigneeAddButtonWidth(0, 0), 10);
    const struct
    {
        const char *name;
        int label;
        bool withDelete;
        int expected;
    } cases[] = {
        {"read-only chip: icon room, name, gap", 50, false, 84},
        {"writable chip adds the button and its gap", 50, true, 102},
        {"empty name", 0, false, 34},
        {"empty name with delete", 0, true, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssigneeChipWidth(c.label, c.withDelete), c.expected);
    }
    // The delete button starts where the read-only chip would end.
    EXPECT_EQ(AssigneeDeleteLeft(50), AssigneeChipWidth(50, false));
}

// Each chip starts one pixel before the previous one ends, so 60 wide chips after a 70 wide add
// button sit at 70, 129 and 188. A chip stays on the row while its right edge is at most the panel
// width: 129 + 60 = 189 fits 189 but not 188. Otherwise it starts the next row at x = 0, even if
// it is too wide for that row as well.
TEST(AssigneeLayout, ChipsFlowIntoRows)
{
    const struct
    {
        const char *name;
        int panel;
        int add;
        std::vector<int> chips;
        std::vector<QPoint> expected;
        // Counts the add button's row too, so it is 1 without chips and 2 when the first chip has
        // to wrap.
        int rows;
    } cases[] = {
        {"no chips: one row", 300, 70, {}, {}, 1},
        {"one row, neighbours overlap by a pixel", 300, 70, {60, 60, 60}, {{70, 0}, {129, 0}, {188, 0}}, 1},
        {"exactly filling the panel stays on the row", 189, 70, {60, 60}, {{70, 0}, {129, 0}}, 1},
        {"one pixel more wraps", 188, 70, {60, 60}, {{70, 0}, {0, 26}}, 2},
        {"second row continues after the wrapped chip",
         188,
         70,
         {60, 60, 60, 60},
         {{70, 0}, {0, 26}, {59, 26}, {118, 26}},
         2},
        {"third row", 150, 70, {60, 60, 60, 60, 60}, {{70, 0}, {0, 26}, {59, 26}, {0, 52}, {59, 52}}, 3},
        {"a chip wider than the panel takes a row of its own",
         150,
         70,
         {40, 400, 40},
         {{70, 0}, {0, 26}, {0, 52}},
         3},
        {"a wide first chip leaves the add button alone", 150, 70, {400}, {{0, 26}}, 2},
        {"a panel narrower than the add button starts the chips on the next row",
         50,
         70,
         {20, 20},
         {{0, 26}, {19, 26}},
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TAssigneeArrangement got = ArrangeChips(c.panel, c.add, c.chips);
        EXPECT_EQ(xy(got.Chips), xy(c.expected));
        EXPECT_EQ(got.Rows, c.rows);
        // The 14 is added once for the whole frame, not per row: three rows give 3 * 26 + 14 = 92.
        EXPECT_EQ(got.FrameHeight, c.rows * 26 + 14);
    }
}

TEST(AssigneeLayout, HeightFollowsTheRowHeight)
{
    EXPECT_EQ(ArrangeChips(500, 70, {60}).FrameHeight, 40);
    // The first chip ends at 70 + 60 = 130 and just fits; the second would start at 129, so it
    // wraps to y = 30, the row height passed in.
    const TAssigneeArrangement tall = ArrangeChips(130, 70, {60, 60}, 30);
    EXPECT_EQ(tall.Rows, 2);
    EXPECT_EQ(xy(tall.Chips), xy({{70, 0}, {0, 30}}));
    EXPECT_EQ(tall.FrameHeight, 2 * 30 + 14);
}

} // namespace
