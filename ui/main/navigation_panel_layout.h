#pragma once

// The arithmetic of the navigation panel, free of widgets so that it can be checked as tables: which
// module buttons fit and which go to the overflow menu, the three panel states (collapsed, floating,
// pinned) and how the resize button and the splitter move between them, the next-module command and
// the trash button's drop rule. The widget (navigation_panel.h) only paints and wires these.
//
// Pixel values are design pixels at 96 DPI (ScaleToDPI), except the 20 that the collapsed width adds
// unscaled.

#include "app/start/settings.h"

#include <vector>

namespace Nav {

inline constexpr int ButtonHeight = 46;  // a module button, and the overflow button when shown
inline constexpr int CollapsedBase = 28; // collapsed width: this scaled plus 20 unscaled
inline constexpr int CollapsedExtra = 20;
inline constexpr int DefaultPinnedWidth = 175;
inline constexpr int FloatingWidth = 175;
inline constexpr int WideWidth = 87;        // from this width on the buttons show their captions
inline constexpr int MaxWidth = 400;        // the splitter never makes the panel wider
inline constexpr int SplitterWidth = 3;     // 2 scaled + 1
inline constexpr int MoreButtonXWidth = 52; // the drop-down part of the overflow button
inline constexpr int CaptionLeft = 50;      // where a wide button's caption starts

// Language texts of the module buttons' captions, by module number.
inline constexpr int ModuleCaptionText[ModuleCount] = {803, 121, 122, 123, 124, 127, 128, 126};
inline constexpr int TrashModule = 7;
inline constexpr int PasswordsModule = 6;
inline constexpr int CalendarModule = 1;
inline constexpr int MailModule = 5;

} // namespace Nav

// Width of the collapsed panel (the module area keeps this much room while the panel floats).
int CollapsedNavWidth();
// Width of the panel itself when pinned: the stored width (panel plus splitter), or the default
// when none was stored, less the splitter.
int PinnedNavWidth(int storedPinnedWidth, int splitterWidth);
// Where a splitter drag to Requested ends: never above the maximum, and below the wide width the
// panel snaps to the collapsed width (splitter included).
int SnapSplitterWidth(int requested, int splitterWidth);
// A panel this wide scrolls its buttons instead of moving them into the overflow menu.
bool NavPanelScrolls(int panelWidth);
bool NavPanelShowsCaptions(int panelWidth);

// What the layout needs to know; heights are those of the scroll box and of the fixed rows.
struct TNavLayoutInput
{
    TModuleInts Order{};
    TModuleFlags Enabled{};
    int PanelWidth = 0;
    int PanelHeight = 0;
    int ButtonHeight = Nav::ButtonHeight;
    int TopPanHeight = 0; // the row of the resize button, below the module buttons
    int BottomHeight = 0; // the bottom-aligned cloud and options buttons together
};

struct TNavLayout
{
    std::vector<int> Buttons;  // modules whose buttons show, top to bottom
    std::vector<int> Overflow; // modules in the overflow menu, in menu order
    bool MoreShown = false;    // the overflow button shows
    bool Scrolls = false;      // the scroll box may scroll (its bar shows when needed)
    int ContentHeight = 0;     // the height the rows need, the bottom buttons included
};

// Lays the buttons out from scratch: every enabled module in the stored order (a module named twice
// counts at its first place), then, for a narrow panel, the overflow button and one button after
// the other from the end of the order into the overflow menu until everything fits or no button is
// left.
TNavLayout LayoutNavButtons(const TNavLayoutInput &input);

// Top of each row of the laid-out panel: module buttons, then the overflow button (height 0 when
// hidden), then the resize-button row one pixel lower.
struct TNavRowTops
{
    std::vector<int> Buttons;
    int More = 0;
    int MoreHeight = 0;
    int TopPan = 0;
};
TNavRowTops NavRowTops(const TNavLayout &layout, int buttonHeight);

// The three states of the panel.
enum class TNavPanelMode { Collapsed, Floating, Pinned };
// Who runs the resize handler: a click of the resize button, other code (no sender), or the
// application on activation. The last two differ only in what the widget does around the change.
enum class TNavSender { None, Control, Application };

struct TNavPanelState
{
    TNavPanelMode Mode = TNavPanelMode::Collapsed;
    int Width = 0;          // the panel's own width, splitter not included
    bool Pin = false;       // setting "PinLeftPan"
    int PinnedWidth = 0;    // setting "PinnedLeftPanWidth": pinned width plus splitter, 0 when unset
    int Tag = -3260;        // the resize button's text number (negated): its hint is 10000 - Tag
    bool ArrowImage = true; // the resize button shows an arrow (else the pin of the floating panel)
    bool Pointing = false;  // the arrow points left, to collapse (pinned); else right, to open

    bool operator==(const TNavPanelState &) const = default;
};

// The resize button's handler (also run with no sender by the window's resize, the View menu and
// code that closes a floating panel before its own work). Returns the state after it.
TNavPanelState NavPanResize(TNavPanelState state, TNavSender sender, int splitterWidth = Nav::SplitterWidth);
// Layout step 2, when the layout is not run by a resize: the pinned width while "PinLeftPan" is
// on, else the collapsed width (a floating panel collapses with it).
TNavPanelState NavLayoutWidth(TNavPanelState state, int splitterWidth = Nav::SplitterWidth);
// Splitter drags: the width the panel gets, and the stored pinned width after the drag ends.
TNavPanelState NavSplitterMoved(TNavPanelState state, int requestedWidth,
                                int splitterWidth = Nav::SplitterWidth);

// The next module after ViewMode by number, wrapping at SlotCount and skipping disabled modules;
// -1 when there are no module slots or no other module is enabled.
int NextModule(int viewMode, int slotCount, const TModuleFlags &enabled);
// Whether a module other than the current one is locked (bit n of LockedSet = module n).
bool HasHiddenModule(unsigned lockedSet, int viewMode);
// The trash button takes a drag from inside the program while calendar, to-dos, notes, contacts
// or passwords are shown; those modules delete their selection to the trash on the drop.
bool TrashAcceptsDrop(int viewMode, bool fromInsideProgram);
// The modules the panel's context menu lists, in the panel's order; passwords only when in use.
std::vector<int> NavPanelMenuModules(const TModuleInts &order, bool passwordsInUse);
