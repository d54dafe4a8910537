/*
 * Checks the arithmetic and the state changes behind the navigation panel with plain values, so no
 * widget or window is created. One group feeds a panel size, a module order and the enabled flags
 * to the layout functions and compares the shown and the overflowing buttons. A second group
 * passes a panel state through the resize, splitter and layout functions, where the state returned
 * by one call is often the input of the next. The last group covers the rules for single modules:
 * stepping to the next one, hidden ones, drops on the trash and the context menu.
 */
#include "ui/main/navigation_panel_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Module 5 stands second, so a place in the order and a module number differ. The expected lists
// below hold module numbers.
constexpr TModuleInts DefaultOrder{0, 5, 1, 2, 3, 4, 6, 7};
constexpr TModuleFlags AllEnabled{true, true, true, true, true, true, true, true};

// The fixed rows of the panel as the widget lays them out: the resize row and two bottom buttons.
TNavLayoutInput input(int width, int height, TModuleFlags enabled = AllEnabled,
                      TModuleInts order = DefaultOrder)
{
    TNavLayoutInput in;
    in.Order = order;
    in.Enabled = enabled;
    in.PanelWidth = width;
    in.PanelHeight = height;
    // Only 110 of the 112 fixed pixels are set here. The row tops tested below show the other two:
    // one pixel above the first button and one above the top pan.
    in.TopPanHeight = 30;
    in.BottomHeight = 80;
    return in;
}

// Fixed rows: 1 + 1 + 30 + 80 = 112 pixels; each button or the overflow button 46.
struct OverflowCase
{
    int width;
    int height;
    std::vector<int> buttons;
    std::vector<int> overflow;
    bool more;
    bool scrolls;
};

TEST(NavigationLayout, ButtonsMoveIntoTheOverflowMenuOneByOneFromTheEndOfTheOrder)
{
    // With the overflow button shown, 112 + 46 = 158 pixels are taken. At 434 the remaining 276
    // hold exactly six rows of 46, at 433 only five, at 250 the remaining 92 hold two, and at 300
    // the remaining 142 hold three.
    const OverflowCase cases[] = {
        // Everything fits exactly: 112 + 8 * 46 = 480.
        {48, 480, {0, 5, 1, 2, 3, 4, 6, 7}, {}, false, false},
        // One pixel less: the overflow button takes a row, so two buttons must go.
        {48, 479, {0, 5, 1, 2, 3, 4}, {6, 7}, true, false},
        {48, 434, {0, 5, 1, 2, 3, 4}, {6, 7}, true, false},
        {48, 433, {0, 5, 1, 2, 3}, {4, 6, 7}, true, false},
        {48, 250, {0, 5}, {1, 2, 3, 4, 6, 7}, true, false},
        // Nothing left to move: every button in the menu, the loop stops.
        {48, 60, {}, {0, 5, 1, 2, 3, 4, 6, 7}, true, false},
        // From 86 pixels on the panel scrolls instead (the bar shows one pixel before the captions).
        {85, 300, {0, 5, 1}, {2, 3, 4, 6, 7}, true, false},
        {86, 300, {0, 5, 1, 2, 3, 4, 6, 7}, {}, false, true},
        {175, 100, {0, 5, 1, 2, 3, 4, 6, 7}, {}, false, true},
    };
    for (const OverflowCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const TNavLayout layout = LayoutNavButtons(input(c.width, c.height));
        EXPECT_EQ(layout.Buttons, c.buttons);
        EXPECT_EQ(layout.Overflow, c.overflow);
        EXPECT_EQ(layout.MoreShown, c.more);
        EXPECT_EQ(layout.Scrolls, c.scrolls);
        // A scrolling panel may be taller than its window, and with an empty button list the 158
        // fixed pixels alone exceed the 60 available, so the height limit is checked only for the
        // other cases.
        if (!c.scrolls && !c.buttons.empty())
            EXPECT_LE(layout.ContentHeight, c.height);
    }
}

TEST(NavigationLayout, DisabledModulesNeitherShowNorOverflow)
{
    TModuleFlags enabled = AllEnabled;
    enabled[7] = false; // trash
    enabled[2] = false; // to-dos
    const TNavLayout wide = LayoutNavButtons(input(48, 1000, enabled));
    EXPECT_EQ(wide.Buttons, (std::vector<int>{0, 5, 1, 3, 4, 6}));
    // The last visible button goes first, whatever stands after it in the order.
    const TNavLayout low = LayoutNavButtons(input(48, 112 + 46 + 4 * 46, enabled));
    // The height is 342, but six enabled buttons need 112 + 6 * 46 = 388. The overflow row and
    // four buttons fill it exactly, and the disabled 7 at the end of the order does not count as a
    // button moved.
    EXPECT_EQ(low.Buttons, (std::vector<int>{0, 5, 1, 3}));
    EXPECT_EQ(low.Overflow, (std::vector<int>{4, 6}));
}

TEST(NavigationLayout, ATallerPanelStartsAgainFromEveryEnabledButton)
{
    const TNavLayout low = LayoutNavButtons(input(48, 300));
    ASSERT_FALSE(low.Overflow.empty());
    const TNavLayout tall = LayoutNavButtons(input(48, 800));
    EXPECT_EQ(tall.Buttons.size(), 8u);
    EXPECT_TRUE(tall.Overflow.empty());
    EXPECT_FALSE(tall.MoreShown);
}

TEST(NavigationLayout, AModuleNamedTwiceInTheOrderShowsOnceAtItsFirstPlace)
{
    // The second 3 is dropped. Module 0 is enabled but not named in this order, so it is not added
    // either and seven buttons remain.
    const TNavLayout layout = LayoutNavButtons(input(48, 1000, AllEnabled, {3, 1, 3, 2, 4, 5, 6, 7}));
    EXPECT_EQ(layout.Buttons, (std::vector<int>{3, 1, 2, 4, 5, 6, 7}));
}

TEST(NavigationLayout, RowTopsFollowTheButtonsThenTheOverflowButtonThenTheResizeRow)
{
    TNavLayout layout;
    layout.Buttons = {0, 5, 1};
    TNavRowTops tops = NavRowTops(layout, 46);
    // The first row starts at 1 and each next one 46 lower, which puts the row after three buttons
    // at 139.
    EXPECT_EQ(tops.Buttons, (std::vector<int>{1, 47, 93}));
    EXPECT_EQ(tops.More, 139);
    // A hidden overflow button still gets a top but no height, so the top pan follows one pixel
    // later at 139 + 0 + 1 = 140. Shown, it moves the top pan to 139 + 46 + 1 = 186.
    EXPECT_EQ(tops.MoreHeight, 0);
    EXPECT_EQ(tops.TopPan, 140);
    layout.MoreShown = true;
    tops = NavRowTops(layout, 46);
    EXPECT_EQ(tops.MoreHeight, 46);
    EXPECT_EQ(tops.TopPan, 186);
}

TEST(NavigationLayout, Widths)
{
    EXPECT_EQ(CollapsedNavWidth(), 48);
    // A zero stored width gives the default 175 (splitter included).
    EXPECT_EQ(PinnedNavWidth(0, 3), 172);
    // The stored width includes the splitter, the result does not: 250 - 3 = 247.
    EXPECT_EQ(PinnedNavWidth(250, 3), 247);
    EXPECT_FALSE(NavPanelShowsCaptions(86));
    EXPECT_TRUE(NavPanelShowsCaptions(87));
}

TEST(NavigationLayout, SplitterDragsSnapBelowTheWideWidthAndStopAtTheMaximum)
{
    const struct
    {
        // Both columns are widths without the splitter. Below 87 the result is the collapsed 48
        // less the splitter's 3, which is 45, even for a negative request; above 400 it stays at
        // 400.
        int requested;
        int width;
    } cases[] = {{600, 400}, {401, 400}, {400, 400}, {120, 120}, {87, 87}, {86, 45}, {50, 45}, {-20, 45}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(SnapSplitterWidth(c.requested, 3), c.width);
    }
}

// Builds a start state. With pin set, mode and pin setting disagree until NavPanResize, run
// without a click, brings the mode in line.
TNavPanelState collapsed(bool pin = false, int pinnedWidth = 0)
{
    TNavPanelState s;
    s.Mode = TNavPanelMode::Collapsed;
    s.Width = 48;
    s.Pin = pin;
    s.PinnedWidth = pinnedWidth;
    return s;
}

TEST(NavigationPanelState, TheResizeButtonCyclesCollapsedFloatingPinnedCollapsed)
{
    const TNavPanelState floating = NavPanResize(collapsed(), TNavSender::Control);
    EXPECT_EQ(floating.Mode, TNavPanelMode::Floating);
    // A floating panel has no splitter beside it and uses the full 175. Once pinned it gives 3
    // pixels to the splitter, hence 172 below, while the stored width stays 175.
    EXPECT_EQ(floating.Width, 175);
    EXPECT_FALSE(floating.Pin);
    EXPECT_EQ(floating.Tag, -3261);
    EXPECT_FALSE(floating.ArrowImage);

    const TNavPanelState pinned = NavPanResize(floating, TNavSender::Control);
    EXPECT_EQ(pinned.Mode, TNavPanelMode::Pinned);
    EXPECT_TRUE(pinned.Pin);
    EXPECT_EQ(pinned.Width, 172);
    EXPECT_EQ(pinned.PinnedWidth, 175);
    EXPECT_EQ(pinned.Tag, -3262);
    EXPECT_TRUE(pinned.Pointing);

    const TNavPanelState again = NavPanResize(pinned, TNavSender::Control);
    EXPECT_EQ(again.Mode, TNavPanelMode::Collapsed);
    EXPECT_FALSE(again.Pin);
    EXPECT_EQ(again.Width, 48);
    // Collapsing clears the stored width, so the next pinning starts from the default again.
    EXPECT_EQ(again.PinnedWidth, 0);
    EXPECT_EQ(again.Tag, -3260);
    EXPECT_FALSE(again.Pointing);
}

TEST(NavigationPanelState, RunWithoutAClickTheHandlerAppliesTheStoredPinState)
{
    // Without a click there is no cycling: Pin alone decides between Pinned and Collapsed. A
    // floating panel has Pin unset and therefore closes.
    const struct
    {
        const char *name;
        TNavPanelState before;
        TNavPanelMode mode;
        int width;
        int pinnedWidth;
    } cases[] = {
        {"collapsed stays", collapsed(), TNavPanelMode::Collapsed, 48, 0},
        {"pin with a stored width", collapsed(true, 250), TNavPanelMode::Pinned, 247, 250},
        {"pin without one", collapsed(true, 0), TNavPanelMode::Pinned, 172, 175},
        {"floating closes", NavPanResize(collapsed(), TNavSender::Control), TNavPanelMode::Collapsed, 48, 0},
        {"pinned stays", NavPanResize(collapsed(true, 300), TNavSender::None), TNavPanelMode::Pinned, 297,
         300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both senders that are not a click must give the same result.
        for (TNavSender sender : {TNavSender::None, TNavSender::Application}) {
            const TNavPanelState after = NavPanResize(c.before, sender);
            EXPECT_EQ(after.Mode, c.mode);
            EXPECT_EQ(after.Width, c.width);
            EXPECT_EQ(after.PinnedWidth, c.pinnedWidth);
            EXPECT_EQ(after.Tag, c.mode == TNavPanelMode::Pinned ? -3262 : -3260);
        }
    }
    // Unpinned elsewhere (the options), a pinned panel collapses and forgets its width.
    TNavPanelState pinned = NavPanResize(collapsed(true, 300), TNavSender::None);
    pinned.Pin = false;
    const TNavPanelState after = NavPanResize(pinned, TNavSender::None);
    EXPECT_EQ(after.Mode, TNavPanelMode::Collapsed);
    EXPECT_EQ(after.PinnedWidth, 0);
}

TEST(NavigationPanelState, APinnedPanelSnappedNarrowCollapsesOnTheNextClick)
{
    TNavPanelState pinned = NavPanResize(collapsed(true, 200), TNavSender::None);
    pinned = NavSplitterMoved(pinned, 60);
    EXPECT_EQ(pinned.Mode, TNavPanelMode::Pinned);
    EXPECT_EQ(pinned.Width, 45);
    // The mode stays Pinned although the panel is now as narrow as a collapsed one: 45 + 3 = 48 is
    // stored. The next click therefore goes on to Collapsed and not to Floating.
    EXPECT_EQ(pinned.PinnedWidth, 48);
    const TNavPanelState after = NavPanResize(pinned, TNavSender::Control);
    EXPECT_EQ(after.Mode, TNavPanelMode::Collapsed);
    EXPECT_FALSE(after.Pin);
}

TEST(NavigationPanelState, SplitterStoresTheWidthOnlyWhilePinned)
{
    TNavPanelState pinned = NavPanResize(collapsed(true, 0), TNavSender::None);
    EXPECT_EQ(NavSplitterMoved(pinned, 240).PinnedWidth, 243);
    // The request is limited to 400 first and the splitter added after that, which gives 403.
    EXPECT_EQ(NavSplitterMoved(pinned, 900).PinnedWidth, 403);
    TNavPanelState unpinned = collapsed();
    // Mode says pinned but Pin is unset, and the stored width stays 0. It is Pin that allows
    // storing.
    unpinned.Mode = TNavPanelMode::Pinned;
    EXPECT_EQ(NavSplitterMoved(unpinned, 240).PinnedWidth, 0);
}

TEST(NavigationPanelState, LayoutWidthFollowsThePinSetting)
{
    EXPECT_EQ(NavLayoutWidth(collapsed(true, 210)).Width, 207);
    const TNavPanelState floating = NavPanResize(collapsed(), TNavSender::Control);
    const TNavPanelState after = NavLayoutWidth(floating);
    EXPECT_EQ(after.Width, 48);
    EXPECT_EQ(after.Mode, TNavPanelMode::Collapsed);
    EXPECT_EQ(after.Tag, -3260);
}

TEST(NavigationModules, NextModuleWrapsAndSkipsDisabledModules)
{
    TModuleFlags some = AllEnabled;
    some[2] = some[3] = some[0] = false;
    // The empty braces set every flag to false before mail is switched on.
    TModuleFlags onlyMail{};
    onlyMail[5] = true;
    const struct
    {
        // The step goes by module number, not by the display order: 0 leads to 1 although 5 is
        // shown next. With 0, 2 and 3 disabled, 1 leads to 4, and 7 wraps past 0 to 1. The result
        // is -1 when no other module is enabled or there are no slots.
        int viewMode;
        int slotCount;
        TModuleFlags enabled;
        int next;
    } cases[] = {
        {0, 8, AllEnabled, 1}, {6, 8, AllEnabled, 7},  {7, 8, AllEnabled, 0}, {1, 8, some, 4},
        {7, 8, some, 1},       {-1, 8, AllEnabled, 0}, {5, 8, onlyMail, -1},  {3, 0, AllEnabled, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewMode << " of " << c.slotCount);
        EXPECT_EQ(NextModule(c.viewMode, c.slotCount, c.enabled), c.next);
    }
}

TEST(NavigationModules, HiddenModuleMeansAnotherModuleIsLocked)
{
    // The first argument has one bit for each module, the second is the module to leave out. Bit 3
    // alone does not count for module 3, but bit 6 beside it does.
    EXPECT_FALSE(HasHiddenModule(0, 3));
    EXPECT_FALSE(HasHiddenModule(1u << 3, 3));
    EXPECT_TRUE(HasHiddenModule(1u << 3, 2));
    EXPECT_TRUE(HasHiddenModule((1u << 3) | (1u << 6), 3));
}

TEST(NavigationModules, TrashTakesDragsOnlyFromModulesThatDeleteToIt)
{
    // Indexed by module number: 0, 5 and the trash itself (7) refuse even a drag from the
    // program's own lists.
    const bool accepts[ModuleCount] = {false, true, true, true, true, false, true, false};
    for (int module = 0; module < ModuleCount; ++module) {
        SCOPED_TRACE(module);
        EXPECT_EQ(TrashAcceptsDrop(module, true), accepts[module]);
        EXPECT_FALSE(TrashAcceptsDrop(module, false)); // files from other programs never
    }
    EXPECT_FALSE(TrashAcceptsDrop(-1, true));
}

TEST(NavigationModules, ContextMenuListsTheOrderAndPasswordsOnlyWhenInUse)
{
    EXPECT_EQ(NavPanelMenuModules(DefaultOrder, true), (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(NavPanelMenuModules(DefaultOrder, false), (std::vector<int>{0, 5, 1, 2, 3, 4, 7}));
}

} // namespace
