/*
 * Turns plain numbers and flags into view decisions, with no widget involved. Command states,
 * side-bar limits and the search box width come from the arguments alone. The two side-bar toggles
 * change the settings section they are given, and ModuleToolbarHidesText reads a module's global
 * settings. Toolbar fitting edits the button list in place, so a call starts from whatever
 * ShowText flags the list already has.
 */
#include "ui/main/main_view_logic.h"

#include <algorithm>
#include <cmath>

namespace {

int scaled(int pixels, double scale)
{
    return int(std::lround(pixels * scale));
}

bool moduleHasLists(int module)
{
    return module != 0 && module != 3;
}

} // namespace

TViewCommandState ViewCommandState(TViewCommand command, const TViewContext &c)
{
    switch (command) {
    case TViewCommand::StatusBar:
    case TViewCommand::NavPanel:
    case TViewCommand::ToolBar:
        return {};
    case TViewCommand::RemWindow:
        return {c.ReminderModulesEnabled && c.RemindersWindow, true};
    case TViewCommand::SubForm:
        return {c.ToDosEnabled && c.ToDoPane, true};
    case TViewCommand::Calendars:
        return {c.EventsEnabled && c.CalendarPane, true};
    case TViewCommand::CustomViewBar: {
        // Today, notes, passwords and the trash have a bar only for a customised view.
        const bool onlyCustomized = c.Module == 0 || c.Module == 3 || c.Module == 6 || c.Module >= 7;
        return {!onlyCustomized || c.ViewIsCustomized, true};
    }
    case TViewCommand::GridLines:
        return {moduleHasLists(c.Module), !(c.Module == 5 && c.MailView == 3)};
    case TViewCommand::VGridLines:
        // Each setting counts only in its own module: MailView 3 hides the command in module 5 but
        // changes nothing in module 4.
        return {moduleHasLists(c.Module), !(c.Module == 5 && c.MailView == 3) &&
                                              !(c.Module == 4 && c.ContactsVerticalSplit == 3) &&
                                              !(c.Module == 6 && c.PassVertEntryMode)};
    case TViewCommand::AlternateLines:
        return {moduleHasLists(c.Module), true};
    }
    return {};
}

void ToggleSideBarToDos(Settings::TMainFormSection &m, int module)
{
    const bool wasOff = !m.ShowSubForm[module];
    m.ShowSubForm[module] = wasOff;
    // Switching the pane off leaves the order flag alone, so it keeps its last value until a pane
    // is switched on.
    if (wasOff)
        m.SubFormCalendarIsFirst[module] = m.ShowSubFormCalendar[module];
}

void ToggleSideBarCalendar(Settings::TMainFormSection &m, int module)
{
    const bool wasOff = !m.ShowSubFormCalendar[module];
    m.ShowSubFormCalendar[module] = wasOff;
    if (wasOff)
        m.SubFormCalendarIsFirst[module] = !m.ShowSubForm[module];
}

int SideBarWidthLimit(int requested, int formPanClientWidth, int splitterWidth, int moduleMinWidth,
                      double scale)
{
    // The minimum is applied last and wins in a narrow window: at scale 1, 500 - 4 - 300 leaves
    // 196, yet the result is 246.
    return std::max(scaled(246, scale),
                    std::min(requested, formPanClientWidth - splitterWidth - moduleMinWidth));
}

int SideBarCalendarHeightLimit(int requested, int sideBarClientHeight, bool toDosVisible, bool automaticRows,
                               int calendarHeight, double scale)
{
    const int limit = sideBarClientHeight - (toDosVisible ? scaled(300, scale) : 0);
    const int least = automaticRows ? calendarHeight : calendarHeight + scaled(50, scale);
    // Here the upper limit wins: at scale 1 a 500 px bar with a to-do pane gives at most 200, even
    // for a calendar of 250.
    return std::min(std::max(requested, least), limit);
}

int SearchBoxWidth(int windowWidth, double scale)
{
    // The whole-number division comes first: at scale 1 a 1403 px window gives 403 / 4 * 3 = 300.
    // Below 1000 px the term is negative and the 205 px floor decides.
    return std::max(scaled(205, scale), (windowWidth - scaled(1000, scale)) / 4 * 3);
}

bool ModuleToolbarHidesText(int module)
{
    switch (module) {
    case 1:
        return Settings::Tasks.MainToolbarHideText;
    case 2:
        return Settings::ToDos.MainToolbarHideText;
    case 3:
        return Settings::Notes.MainToolbarHideText;
    case 4:
        return Settings::Contacts.MainToolbarHideText;
    case 5:
        return Settings::Mail.MainToolbarHideText;
    case 6:
        return Settings::Passwords.MainToolbarHideText;
    case 7:
        return Settings::Trash.MainToolbarHideText;
    default:
        return false;
    }
}

int ToolbarNeededWidth(const std::vector<TToolButtonFit> &buttons)
{
    int width = 0;
    for (const TToolButtonFit &b : buttons)
        if (b.Visible)
            width += b.IconWidth + (b.ShowText ? b.TextWidth : 0);
    return width;
}

void FitToolbarButtons(std::vector<TToolButtonFit> &buttons, int width, bool hideText)
{
    if (hideText) {
        for (TToolButtonFit &b : buttons)
            b.ShowText = false;
        return;
    }
    int needed = ToolbarNeededWidth(buttons);
    if (width < needed) {
        // Works from the end and stops once the rest fits, so the first captions last longest.
        for (auto it = buttons.rbegin(); it != buttons.rend() && width < needed; ++it)
            if (it->Visible && it->ShowText) {
                it->ShowText = false;
                needed -= it->TextWidth;
            }
        return;
    }
    for (TToolButtonFit &b : buttons) {
        if (!b.Visible || b.ShowText || b.HelpContext < 0)
            continue;
        // The 12 px reserve keeps a caption from flickering at the limit. With two buttons of 30 +
        // 50 px, a width of 150 drops the last caption and needs 110; it returns at 172, not at
        // 160. Stopping here makes captions return strictly from the front.
        if (width < needed + b.TextWidth + 12)
            break;
        b.ShowText = true;
        needed += b.TextWidth;
    }
}
