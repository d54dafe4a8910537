// The view and filter menus' decisions as tables: the layout an item picks and the item shown
// ticked, the date filter's clicks (a ticked range switches the filter off, the custom item asks),
// the range box's start, whether a filter is set, and the search setting a menu item picks.

#include "modules/passwords/core/pass_view_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;
using qrvl::EncodeDate;

TEST(PassViewRules, EachLayoutItemSetsBothSwitchesAndIsTickedByThem)
{
    struct Case
    {
        int Item;
        TSplitChoice Choice;
    } cases[] = {{0, {false, false}}, {1, {true, false}}, {2, {true, true}}};
    for (const Case &c : cases) {
        EXPECT_EQ(SplitOfLayoutItem(c.Item), c.Choice) << c.Item;
        EXPECT_EQ(CheckedLayoutItem(c.Choice.VerticalSplit, c.Choice.VertEntryMode), c.Item) << c.Item;
    }
    // Cards without the side pane match no item.
    EXPECT_EQ(CheckedLayoutItem(false, true), -1);
}

TEST(PassViewRules, ADateItemSetsItsRangeAndTheTickedOneSwitchesTheFilterOff)
{
    // 30 December 2026, 14:24.
    const TDateTime now = EncodeDate(2026, 12, 30) + 0.6;
    const TDateTime today = EncodeDate(2026, 12, 30);
    struct Case
    {
        int Item;
        TDateTime From, To;
    } cases[] = {
        {1, today, today + 1},
        {2, today - 7, today + 1},
        {3, today - 30, today + 1},
        {4, EncodeDate(2026, 1, 1), today + 1},
        {5, EncodeDate(2025, 1, 1), EncodeDate(2026, 1, 1)},
    };
    for (const Case &c : cases) {
        const TDateFilterChoice set = DateFilterAfterClick(c.Item, false, 0, 0, now);
        EXPECT_EQ(set, (TDateFilterChoice{false, c.From, c.To})) << c.Item;
        EXPECT_EQ(CheckedDateFilterItem(set.From, set.To, now), c.Item) << c.Item;
        EXPECT_EQ(DateFilterAfterClick(c.Item, true, set.From, set.To, now), TDateFilterChoice{}) << c.Item;
    }
    // Today's range ends at midnight tonight, not a moment later.
    EXPECT_NE(CheckedDateFilterItem(today, today + 1.0001, now), 1);
    // Bounds no item gives tick the custom item; none set tick nothing.
    EXPECT_EQ(CheckedDateFilterItem(today - 3, today, now), 0);
    EXPECT_EQ(CheckedDateFilterItem(0, 0, now), -1);
}

TEST(PassViewRules, TheCustomItemAsksAgainStartingFromTheBoundsOrFromToday)
{
    const TDateTime now = EncodeDate(2026, 12, 30) + 0.6;
    const TDateTime today = EncodeDate(2026, 12, 30);
    // Ticked or not, the custom item opens the range box.
    EXPECT_TRUE(DateFilterAfterClick(0, true, today - 3, today, now).AskCustom);
    EXPECT_TRUE(DateFilterAfterClick(0, false, 0, 0, now).AskCustom);
    EXPECT_EQ(CustomRangeStart(today - 3, today, now), (TDateFilterChoice{true, today - 3, today}));
    EXPECT_EQ(CustomRangeStart(0, 0, now), (TDateFilterChoice{true, today, today + 1}));
    // One bound alone is no range: the box starts from today.
    EXPECT_EQ(CustomRangeStart(today - 3, 0, now), (TDateFilterChoice{true, today, today + 1}));
}

TEST(PassViewRules, AnyOneFilterCountsAsSet)
{
    EXPECT_FALSE(PassFiltersSet({}, 0, 0, false));
    EXPECT_TRUE(PassFiltersSet({QStringLiteral("Work")}, 0, 0, false));
    EXPECT_TRUE(PassFiltersSet({}, 1, 0, false));
    EXPECT_TRUE(PassFiltersSet({}, 0, 1, false));
    EXPECT_TRUE(PassFiltersSet({}, 0, 0, true));
}

TEST(PassViewRules, AFieldItemStoresItsFieldAndTheAllFieldsItemItsPosition)
{
    EXPECT_EQ(FindFieldAfterClick(2, 0), 0);
    EXPECT_EQ(FindFieldAfterClick(4, 802), 802);
    EXPECT_EQ(FindFieldAfterClick(5, 0), -3);
}

} // namespace
