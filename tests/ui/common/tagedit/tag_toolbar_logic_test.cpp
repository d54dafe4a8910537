// The toolbar's fitting arithmetic and its enabled-state decisions, without a display.

#include "ui/common/tagedit/tag_toolbar_logic.h"

#include <gtest/gtest.h>

namespace {

TEST(TagToolbarLogic, ItemsOverflowFromTheRightAsTheRoomShrinks)
{
    // Three 20 px buttons, a hidden one (0), a 30 px button; 2 px spacing, a 10 px overflow button.
    const QVector<int> widths = {20, 20, 20, 0, 30};
    const struct
    {
        int Available;
        int Kept;
    } cases[] = {
        {1000, 5}, // everything fits, no overflow button
        {96, 5},   // exactly: 20+2+20+2+20+2+30
        {95, 4},   // one short: the 30 px button goes; the hidden one before it takes no room
        {76, 4},   // 20+2+20+2+20 + 2+10 for the overflow button
        {75, 2},   // the third no longer fits beside the overflow button
        {54, 2},   // 20+2+20 + 2+10
        {53, 1},   {32, 1}, {31, 0}, {0, 0}, {-5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToolbarItemsThatFit(widths, 2, 10, c.Available), c.Kept) << c.Available;
}

TEST(TagToolbarLogic, NoItemsKeepNothingAndNeedNoRoom)
{
    EXPECT_EQ(ToolbarItemsThatFit({}, 2, 10, 0), 0);
    EXPECT_EQ(ToolbarItemsThatFit({0, 0}, 2, 10, 0), 2);
}

TEST(TagToolbarLogic, EnabledAndShownItemsFollowEditorAttachmentsAndHandler)
{
    const struct
    {
        TTagToolbarInput In;
        TTagToolbarState Out;
    } cases[] = {
        // No editor: nothing works, even with an attachments frame.
        {{false, false, false, true, false, true}, {false, true, false, true, false}},
        // An editor that can be written, writable attachments, an assignee handler.
        {{true, true, false, true, false, true}, {true, true, true, true, true}},
        // Read-only attachments disable attaching; a read-only editor disables assignees.
        {{true, true, true, true, true, true}, {true, true, false, true, false}},
        // A disabled editor disables assignees too.
        {{true, false, false, true, false, true}, {true, true, true, true, false}},
        // Without attachments or a handler the two buttons are hidden.
        {{true, true, false, false, false, false}, {true, false, false, false, true}},
    };
    int row = 0;
    for (const auto &c : cases) {
        const TTagToolbarState s = TagToolbarState(c.In);
        EXPECT_EQ(s.ItemsEnabled, c.Out.ItemsEnabled) << row;
        EXPECT_EQ(s.AttachVisible, c.Out.AttachVisible) << row;
        EXPECT_EQ(s.AttachEnabled, c.Out.AttachEnabled) << row;
        EXPECT_EQ(s.AssigneeVisible, c.Out.AssigneeVisible) << row;
        EXPECT_EQ(s.AssigneeEnabled, c.Out.AssigneeEnabled) << row;
        ++row;
    }
}

TEST(TagToolbarLogic, ColorBarIsOnlyOutlinedWhereAFillWouldSayNothing)
{
    const QColor window(255, 255, 255);
    const struct
    {
        bool Enabled;
        QColor Color;
        bool Filled;
    } cases[] = {
        {true, QColor(255, 0, 0), true},
        {false, QColor(255, 0, 0), false},
        {true, QColor(), false},
        {true, QColor(255, 255, 255), false},
        {true, QColor(255, 255, 0, 0), false},
        {true, QColor(0, 0, 0), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorBarFilled(c.Enabled, c.Color, window), c.Filled) << c.Color.name().toStdString();
}

} // namespace
