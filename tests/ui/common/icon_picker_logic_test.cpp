// The icon picker's rules without widgets: the recent group, the selection, drops and the default
// icon of new notes.

#include "ui/common/icon_picker_logic.h"

#include <gtest/gtest.h>

namespace {

// The result holds positions in the list passed in, not dates. For 45001.0, 0.0, 45003.5, 1.0,
// 45002.0 the positions 1 and 3 drop out because their values don't exceed 1.0, and the rest sort
// by falling date to 2, 4, 0.
TEST(IconPickerLogic, RecentGroupHoldsChosenIconsNewestFirstAtMostTwelve)
{
    struct Case
    {
        const char *name;
        QList<TDateTime> lastUsed;
        QList<int> recent;
    };
    // Dates 45000 to 45013 stand at positions 0 to 13, so position 13 is the newest, and positions
    // 1 and 0 fall outside the twelve that are kept.
    QList<TDateTime> fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen << 45000.0 + i;
    const Case cases[] = {
        {"none shown", {}, {}},
        // Never chosen: 0, and up to exactly 1.0.
        {"never chosen", {0.0, 1.0, 0.5}, {}},
        {"newest first", {45001.0, 0.0, 45003.5, 1.0, 45002.0}, {2, 4, 0}},
        {"same moment keeps the list order", {45001.0, 45001.0, 45000.0}, {0, 1, 2}},
        {"the oldest beyond twelve dropped", fourteen, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecentIconPositions(c.lastUsed), c.recent) << c.name;
}

// Items are counted through both groups, the recent ones first. With recent {7} and all {1, 3, 7},
// icon 3 is at place 1 of the second group, so its item is 1 + 1 = 2. An icon in both groups gives
// its recent item. Id -1 means no icon and selects nothing, even where the list itself contains
// -1.
TEST(IconPickerLogic, ChosenIconIsSelectedInTheRecentGroupWhenItIsThere)
{
    struct Case
    {
        const char *name;
        QList<qint32> recent;
        QList<qint32> all;
        qint32 idIcon;
        int item;
    };
    const Case cases[] = {
        {"in both groups", {7, 3}, {1, 3, 7}, 3, 1}, {"only among all", {7}, {1, 3, 7}, 3, 2},
        {"no recent group", {}, {1, 3, 7}, 7, 2},    {"not shown", {7}, {1, 7}, 5, -1},
        {"no icon", {7}, {1, 7, -1}, -1, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IconItemToSelect(c.recent, c.all, c.idIcon), c.item) << c.name;
}

// Items below the recent count form the recent group, so with a count of 2 the items 0 and 1 can
// neither be dragged nor dropped on. Of the rest, a drop is refused if the icon would end where it
// started: 5 before 6 and 5 after 4 both leave it at 5.
TEST(IconPickerLogic, DropsThatLeaveTheOrderOrTouchTheRecentGroupAreRefused)
{
    struct Case
    {
        const char *name;
        int dragged, target;
        bool before;
        int recent;
        bool allowed;
    };
    const Case cases[] = {
        {"onto itself, left half", 5, 5, true, 2, false},
        {"onto itself, right half", 5, 5, false, 2, false},
        {"before the next item", 5, 6, true, 2, false},
        {"after the previous item", 5, 4, false, 2, false},
        {"after the next item", 5, 6, false, 2, true},
        {"before the previous item", 5, 4, true, 2, true},
        {"far ahead", 5, 9, true, 2, true},
        {"far back", 5, 2, true, 2, true},
        {"onto the recent group", 5, 1, false, 2, false},
        {"from the recent group", 1, 5, true, 2, false},
        {"no item under the mouse", 5, -1, true, 0, false},
        {"first of all without recent group", 3, 0, true, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IconDropAllowed(c.dragged, c.target, c.before, c.recent), c.allowed) << c.name;
}

// The position is counted after the dragged icon has been taken out. Dragging 2 before 5 first
// moves the target up to 4, so the icon lands at 4, and dropped after the target it lands at 5. A
// target ahead of the dragged icon does not shift.
TEST(IconPickerLogic, DroppedIconLandsBesideItsTarget)
{
    struct Case
    {
        int dragged, target;
        bool before;
        int position;
    };
    const Case cases[] = {
        {5, 2, true, 2}, {5, 2, false, 3}, // target ahead of the dragged icon
        {2, 5, true, 4}, {2, 5, false, 5}, // target behind it: the gap it leaves closes
        {3, 0, true, 0}, {0, 9, false, 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IconDropNewPosition(c.dragged, c.target, c.before), c.position)
            << c.dragged << " onto " << c.target << (c.before ? " before" : " after");
}

// One stored number carries both the kind of default and the icon. From -1 upwards it is the fixed
// icon itself; from -2 downwards it means the icon chosen last, which is -3 minus the value: -15
// gives 12, -3 gives 0 and -2 gives -1, no icon.
TEST(IconPickerLogic, DefaultIconOfNewNotes)
{
    // Stored value -> icon of a new note, and how the picker's controls open.
    struct Stored
    {
        int iconIndex;
        qint32 icon;
        bool checked;
        int choice;
    };
    const Stored stored[] = {
        {0, 0, false, 0},       {12, 12, false, 0}, {-1, -1, false, 0}, // fixed icons, -1 none
        {-2, -1, true, 1},      {-3, 0, true, 1},   {-15, 12, true, 1}, // the icon chosen last
        {-1003, 1000, true, 1},
    };
    for (const Stored &s : stored) {
        EXPECT_EQ(DefaultNoteIconOf(s.iconIndex), s.icon) << s.iconIndex;
        const TIconDefaultControls controls = IconDefaultControlsFor(s.iconIndex);
        EXPECT_EQ(controls.Checked, s.checked) << s.iconIndex;
        EXPECT_EQ(controls.Choice, s.choice) << s.iconIndex;
    }

    struct Pick
    {
        const char *name;
        int before;
        TIconDefaultControls controls;
        qint32 picked;
        int after;
    };
    // With choice 1 checked, picking 17 stores -3 - 17 = -20. Unchecking choice 1 turns -20 back
    // into the fixed icon 17, whatever was picked, while a value that is already fixed stays as it
    // is.
    const Pick picks[] = {
        {"fixed, checked: the pick becomes the default", 4, {true, 0}, 17, 17},
        {"fixed, checked, no icon", 4, {true, 0}, -1, -1},
        {"fixed, unchecked: nothing", 4, {false, 0}, 17, 4},
        {"fixed, unchecked keeps a last-chosen value", -20, {false, 0}, 17, -20},
        {"chosen last, checked", 4, {true, 1}, 17, -20},
        {"chosen last, checked, no icon", 4, {true, 1}, -1, -2},
        {"chosen last, checked, icon 0", -20, {true, 1}, 0, -3},
        {"chosen last, unchecked: the last icon stays as fixed default", -20, {false, 1}, 5, 17},
        {"chosen last, unchecked, a fixed value stays", 9, {false, 1}, 5, 9},
    };
    for (const Pick &p : picks)
        EXPECT_EQ(IconIndexAfterPick(p.before, p.controls, p.picked), p.after) << p.name;

    // Every pick with "the icon chosen last" becomes the icon of the next new note.
    for (const qint32 id : {-1, 0, 72, 100, 123456})
        EXPECT_EQ(DefaultNoteIconOf(IconIndexAfterPick(0, {true, 1}, id)), id) << id;
}

// The value 1.0 is a mark and not a date, and it is compared exactly: 0.999 still gets a stamp.
// The recent group leaves out values up to 1.0, so a marked icon doesn't appear there however
// often it is picked.
TEST(IconPickerLogic, PickStampsEveryIconButOneMarkedExactlyOne)
{
    EXPECT_TRUE(PickStampsLastUsed(0.0));
    EXPECT_TRUE(PickStampsLastUsed(0.999));
    EXPECT_TRUE(PickStampsLastUsed(45000.25));
    EXPECT_FALSE(PickStampsLastUsed(1.0));
}

} // namespace
