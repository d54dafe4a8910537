// The to-do window's preview pane: where the splitter between it and the tree leaves it.

#include "modules/todos/core/todo_preview_rules.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    bool Right;
    int Total;
    int Wanted;
    ToDos::TPreviewSplit Expected;
};

TEST(ToDoPreviewRules, TheSplitterKeepsTheTreesRoomAndFoldsALowPane)
{
    const SplitCase cases[] = {
        {false, 600, 200, {200, false}},
        {false, 600, 60, {60, false}},
        {false, 600, 59, {1, true}},
        {false, 600, 1, {1, true}},
        // The tree keeps more than 150 above the pane, 200 beside it.
        {false, 600, 450, {449, false}},
        {false, 600, 500, {449, false}},
        {true, 600, 399, {399, false}},
        {true, 600, 400, {399, false}},
        // At the right the pane never folds, however narrow.
        {true, 600, 30, {30, false}},
        // A window too small for the tree's room leaves the pane folded below, a line at the right.
        {false, 100, 80, {1, true}},
        {true, 100, 80, {1, false}},
        // Not laid out yet: what was asked stands.
        {false, 0, 250, {250, false}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(ToDos::PreviewSplitterMove(c.Right, c.Total, c.Wanted, ToDos::PreviewTreeMin(c.Right), 60),
                  c.Expected)
            << "right " << c.Right << " total " << c.Total << " wanted " << c.Wanted;
}

} // namespace
