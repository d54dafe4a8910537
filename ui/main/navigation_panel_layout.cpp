/*
 * Turns plain numbers and flags into the panel's widths, row positions and next state. A
 * TNavPanelState comes in by value and the changed copy goes back, so nothing is kept between
 * calls. The width helpers serve both halves: LayoutNavButtons uses them to choose between
 * scrolling and overflow, and the state functions use them to collapse, pin and snap. NavRowTops
 * needs the button height its layout was made with, or its tops no longer agree with
 * ContentHeight.
 */
#include "ui/main/navigation_panel_layout.h"

#include "app/widgets/colors.h"

#include <algorithm>

using namespace Nav;

int CollapsedNavWidth()
{
    return ScaleToDPI(CollapsedBase) + CollapsedExtra;
}

int PinnedNavWidth(int storedPinnedWidth, int splitterWidth)
{
    return (storedPinnedWidth > 0 ? storedPinnedWidth : ScaleToDPI(DefaultPinnedWidth)) - splitterWidth;
}

// At 96 DPI with a 3-pixel splitter, a drag to 500 ends at 400, one to 87 stays, and one to 60
// gives 48 - 3 = 45.
int SnapSplitterWidth(int requested, int splitterWidth)
{
    const int width = std::min(requested, ScaleToDPI(MaxWidth));
    return width < ScaleToDPI(WideWidth) ? CollapsedNavWidth() - splitterWidth : width;
}

bool NavPanelScrolls(int panelWidth)
{
    // Scrolling starts one pixel before the captions do: at 96 DPI a panel 86 wide scrolls but
    // shows none.
    return panelWidth >= ScaleToDPI(WideWidth) - 1;
}

bool NavPanelShowsCaptions(int panelWidth)
{
    return panelWidth >= ScaleToDPI(WideWidth);
}

TNavLayout LayoutNavButtons(const TNavLayoutInput &input)
{
    TNavLayout layout;
    TModuleFlags placed{};
    for (int module : input.Order) {
        if (module < 0 || module >= ModuleCount || placed[module])
            continue;
        placed[module] = true;
        if (input.Enabled[module])
            layout.Buttons.push_back(module);
    }
    layout.Scrolls = NavPanelScrolls(input.PanelWidth);
    const auto needed = [&] {
        return 1 + static_cast<int>(layout.Buttons.size()) * input.ButtonHeight +
               (layout.MoreShown ? input.ButtonHeight : 0) + 1 + input.TopPanHeight + input.BottomHeight;
    };
    if (!layout.Scrolls) {
        // The overflow button takes a row itself, so showing it and moving one button only
        // restores the old height. Three 46-pixel buttons with 90 below them need 230; in a height
        // of 200 that goes to 276, 230 and 184, leaving one button shown and two in the menu.
        while (needed() > input.PanelHeight) {
            if (!layout.MoreShown) {
                layout.MoreShown = true;
            } else if (!layout.Buttons.empty()) {
                // Buttons leave from the end, so inserting at the front keeps the menu in panel
                // order.
                layout.Overflow.insert(layout.Overflow.begin(), layout.Buttons.back());
                layout.Buttons.pop_back();
            } else {
                break; // nothing left to move; the rows stay cut off at the bottom
            }
        }
    }
    layout.ContentHeight = needed();
    return layout;
}

TNavRowTops NavRowTops(const TNavLayout &layout, int buttonHeight)
{
    TNavRowTops tops;
    // The single pixels here and before TopPan match the two in needed(). Two 46-pixel buttons
    // plus the overflow button give tops 1, 47 and 93, and TopPan 140.
    int top = 1;
    for (size_t i = 0; i < layout.Buttons.size(); ++i) {
        tops.Buttons.push_back(top);
        top += buttonHeight;
    }
    tops.More = top;
    tops.MoreHeight = layout.MoreShown ? buttonHeight : 0;
    tops.TopPan = top + tops.MoreHeight + 1;
    return tops;
}

namespace {

TNavPanelState collapse(TNavPanelState state)
{
    state.Mode = TNavPanelMode::Collapsed;
    state.Width = CollapsedNavWidth();
    state.Tag = -3260;
    state.ArrowImage = true;
    state.Pointing = false;
    // Drops the stored width, so the next pinning starts from the default.
    state.PinnedWidth = 0;
    return state;
}

} // namespace

TNavPanelState NavPanResize(TNavPanelState state, TNavSender sender, int splitterWidth)
{
    const bool splitterShown = state.Mode == TNavPanelMode::Pinned;
    if (sender == TNavSender::Control) {
        // A pinned panel can be dragged narrow, so its mode counts as well as its width. The inner
        // call passes None and so recurses no further.
        if (splitterShown || state.Width >= ScaleToDPI(WideWidth)) {
            state.Pin = !state.Pin;
            return NavPanResize(state, TNavSender::None, splitterWidth);
        }
        state.Mode = TNavPanelMode::Floating;
        state.Width = ScaleToDPI(FloatingWidth);
        state.Tag = -3261;
        state.ArrowImage = false;
        return state;
    }
    if (state.Pin) {
        if (splitterShown)
            return state;
        state.Mode = TNavPanelMode::Pinned;
        state.Width = PinnedNavWidth(state.PinnedWidth, splitterWidth);
        state.Tag = -3262;
        state.ArrowImage = true;
        state.Pointing = true;
        state.PinnedWidth = state.Width + splitterWidth; // the splitter's Moved handler stores it
        return state;
    }
    state.ArrowImage = true;
    state.Pointing = false;
    if (!splitterShown && state.Width < ScaleToDPI(WideWidth) - splitterWidth)
        return state;
    return collapse(state);
}

TNavPanelState NavLayoutWidth(TNavPanelState state, int splitterWidth)
{
    if (state.Pin) {
        state.Width = PinnedNavWidth(state.PinnedWidth, splitterWidth);
        return state;
    }
    state.Width = CollapsedNavWidth();
    if (state.Mode == TNavPanelMode::Floating) {
        state.Mode = TNavPanelMode::Collapsed;
        state.Tag = -3260;
        state.ArrowImage = true;
    }
    return state;
}

TNavPanelState NavSplitterMoved(TNavPanelState state, int requestedWidth, int splitterWidth)
{
    state.Width = SnapSplitterWidth(requestedWidth, splitterWidth);
    // A drag to 60 at 96 DPI stores 45 + 3 = 48, from which PinnedNavWidth gets 45 again.
    if (state.Pin)
        state.PinnedWidth = state.Width + splitterWidth;
    return state;
}

int NextModule(int viewMode, int slotCount, const TModuleFlags &enabled)
{
    if (slotCount <= 0)
        return -1;
    const int count = std::min(slotCount, ModuleCount);
    for (int step = 1; step <= count; ++step) {
        // The second modulo lifts a negative remainder: viewMode -3 with eight slots starts at 6.
        const int module = ((viewMode + step) % count + count) % count;
        if (module != viewMode && enabled[module])
            return module;
    }
    return -1;
}

bool HasHiddenModule(unsigned lockedSet, int viewMode)
{
    for (int module = 0; module < ModuleCount; ++module)
        if (module != viewMode && (lockedSet & (1u << module)))
            return true;
    return false;
}

bool TrashAcceptsDrop(int viewMode, bool fromInsideProgram)
{
    static constexpr int accepting[] = {1, 2, 3, 4, 6};
    return fromInsideProgram &&
           std::find(std::begin(accepting), std::end(accepting), viewMode) != std::end(accepting);
}

std::vector<int> NavPanelMenuModules(const TModuleInts &order, bool passwordsInUse)
{
    std::vector<int> modules;
    for (int module : order) {
        // Disabled modules are not filtered out here, unlike in LayoutNavButtons.
        if (module < 0 || module >= ModuleCount ||
            std::find(modules.begin(), modules.end(), module) != modules.end())
            continue;
        if (module == Nav::PasswordsModule && !passwordsInUse)
            continue;
        modules.push_back(module);
    }
    return modules;
}
