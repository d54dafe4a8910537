#pragma once

// What the main window's View menu, side-bar splitters and module toolbar decide, without a window:
// which view commands are enabled and visible in a module, how the side-bar switches remember their
// order, the splitter limits, the search box width and the fitting of a module toolbar's button
// texts to its width. The window (main_form_view.cpp) calls these.

#include "app/start/settings.h"

#include <vector>

enum class TViewCommand {
    StatusBar,
    NavPanel,
    ToolBar,
    RemWindow,
    SubForm,
    Calendars,
    CustomViewBar,
    GridLines,
    VGridLines,
    AlternateLines
};

struct TViewContext
{
    int Module = 0;
    bool ReminderModulesEnabled = true; // a calendar, to-do or contacts module is enabled
    bool ToDosEnabled = true;
    bool EventsEnabled = true;
    bool ViewIsCustomized = false;
    int MailView = 0;               // "View" of the mail section: 3 hides the grid-line commands
    int ContactsVerticalSplit = 0;  // "VerticalSplit2": 3 hides the vertical grid command
    bool PassVertEntryMode = false; // hides the vertical grid command
    // The windows behind the commands exist in this program (their hooks are filled).
    bool RemindersWindow = true;
    bool ToDoPane = true;
    bool CalendarPane = true;
};
struct TViewCommandState
{
    bool Enabled = true;
    bool Visible = true;
    bool operator==(const TViewCommandState &) const = default;
};
TViewCommandState ViewCommandState(TViewCommand command, const TViewContext &context);

// The side-bar switches of a module. Turning a pane on decides which of the two comes first: the
// to-do pane after a shown calendar, a calendar before a hidden to-do pane.
void ToggleSideBarToDos(Settings::TMainFormSection &mainForm, int module);
void ToggleSideBarCalendar(Settings::TMainFormSection &mainForm, int module);

// The side bar's width while its splitter moves: at least 246 px, leaving the module area its
// minimum width.
int SideBarWidthLimit(int requested, int formPanClientWidth, int splitterWidth, int moduleMinWidth,
                      double scale);
// The side-bar calendar's height while its splitter moves: 300 px stay for a shown to-do pane; with
// fixed calendar rows the calendar keeps 50 px more than its own height.
int SideBarCalendarHeightLimit(int requested, int sideBarClientHeight, bool toDosVisible, bool automaticRows,
                               int calendarHeight, double scale);

// The module's search box width for a main window width.
int SearchBoxWidth(int windowWidth, double scale);

// "MainToolbarHideText" of a module (1 .. 7); the Today module has no such setting.
bool ModuleToolbarHidesText(int module);

// One button of a module toolbar while it is fitted.
struct TToolButtonFit
{
    bool Visible = true;
    bool ShowText = true;
    int IconWidth = 0;   // the button without text
    int TextWidth = 0;   // what the caption adds
    int HelpContext = 0; // negative: never given its text back
};
int ToolbarNeededWidth(const std::vector<TToolButtonFit> &buttons);
// Drops texts from the last buttons until the bar fits, or gives them back from the first ones while
// there is room (caption plus 12 px); with hideText every button shows its icon only.
void FitToolbarButtons(std::vector<TToolButtonFit> &buttons, int width, bool hideText);
