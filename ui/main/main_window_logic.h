#pragma once

// What the main window decides, without a window: which menus show for a module, how a module's
// menu bar merges into the main one, the caption, the module shown after an open, the next module,
// the side-bar pane heights, whether an item may open, and the database file names of the recent
// files list. The window (main_form*.cpp) calls these; tests hold them against tables.

#include "app/core/item_kind.h"
#include "app/start/settings.h"

#include <QString>
#include <QStringList>

#include <vector>

// Menu group indexes: a module's items carry (view mode + 1) × 256 + position, the main window's
// own top menus the plain position.
inline int MenuPosition(int groupIndex)
{
    return groupIndex & 0xFF;
}
inline int MenuModuleGroup(int viewMode, int position)
{
    return (viewMode + 1) * 256 + position;
}

// The two passes over the top menus for the module shown (-1: none): a module's own top menu shows
// only for its module and takes its position; a main menu shows unless a module menu took its place.
std::vector<bool> TopMenuVisibility(const std::vector<int> &groupIndexes, int viewMode);
// A child of a main menu that belongs to a module (group index above 255) shows for that module only.
bool ModuleChildVisible(int groupIndex, int viewMode);

// What happens to one top item of a module's menu bar.
enum class TMenuMerge {
    MoveWhole,    // becomes a top menu of its own
    AppendToMain, // its first child is a separator: its children go to the end of the main menu
    PrependToMain // its last child is a separator: its children go to the start of the main menu
};
TMenuMerge MenuMergeKind(bool hasChildren, bool firstIsSeparator, bool lastIsSeparator, bool mainHasGroup);
// The order of top items after merging: by position (low byte), equal positions keeping their order.
std::vector<int> SortedMenuOrder(const std::vector<int> &groupIndexes);

struct TWindowCaption
{
    QString Caption;
    QString ApplicationTitle;
};
// The caption for the open database (empty name: none open). A name with a server part shows the
// user; a cloud copy shows its cloud name.
TWindowCaption MainWindowCaption(const QString &databaseName, const QString &userName,
                                 const QString &cloudName);

// The module shown after an open: the argument when it is not -1, else the start-module setting
// when it names an enabled module, else the one stored with the database (negative counts as 0);
// a disabled choice falls back to the first enabled module.
int StartViewMode(int argument, int startModuleSetting, int storedViewMode, const TModuleFlags &enabled);

// The side-bar panes of one module.
struct TSideBarLayout
{
    bool Calendar = false;
    bool ToDos = false;
    bool Splitter = false; // between the two panes
    bool Visible = false;
    int Width = 0;
    int CalendarHeight = 0; // when both show; otherwise the calendar fills the bar
};
// scale: screen dots per inch / 96. clientHeight: the side bar's height.
TSideBarLayout SideBarLayout(bool showCalendar, bool showToDos, int storedWidth, int storedCalendarHeight,
                             int clientHeight, int splitterHeight, double scale);

// The common checks before an item opens, in their order.
enum class TEditCheck {
    Open,           // go on
    PrivateRefused, // private item in a module that hides them: text 2610
    ModuleDisabled, // silently ignored
    AskPassword     // the module is locked and not shown: the password decides
};
struct TEditCheckInput
{
    TItemType Type;
    bool IsPrivate = false;
    bool PrivateHidden = false; // the type's module hides private items
    bool TypeEnabled = true;
    int ShownModule = -1;       // the module the user sees: -1 while the window is hidden
    unsigned LockedModules = 0; // bit n: module n locked
};
TEditCheck EditItemCheck(const TEditCheckInput &in);
// The module a user sees: the one shown while the window is visible and not minimised, else none
// (a window in the tray shows nothing, so a locked module there is not open to anyone).
int VisibleModule(int viewMode, bool windowVisible, bool windowMinimized);

// The item type an Insert action creates, by the action's name.
TItemType InsertActionType(const QString &actionName);

// A start-up switch such as "/autorun": "/" and a word, unlike an absolute path or "/mailto:".
bool IsStartSwitch(const QString &argument);

// Database file names. A name holding ":" names a database on a server and is kept as it is.
// The short form stores a file of the program or database folder by its name alone.
QString ShortDBFileName(const QString &name, const QString &programFolder, const QString &databaseFolder);
// The inverse: a bare name is looked for in the program folder, then in the database folder.
QString ExpandDBFileName(const QString &name, const QString &programFolder, const QString &databaseFolder);
// The recent-files list with shortName first (moved, not repeated); unchanged when it is first.
QStringList RecentFilesWith(const QStringList &recent, const QString &shortName);
// "temp." + 8 random hexadecimal digits + ".qrvl" in folder, not in use.
QString NewTempDBFileName(const QString &folder);

// The meeting refresh token as stored in a database without a data password: enciphered with the
// stored-login cipher behind a marker; a value without the marker is an older plain one.
QString StoredRefreshToken(const QString &token, bool databaseHasPassword);
QString RefreshTokenFromStored(const QString &stored);
// A cloud token field that begins with "$RT$" holds a refresh token.
struct TCloudTokens
{
    QString Token;
    QString RefreshToken;
};
TCloudTokens SplitCloudToken(const QString &field);

// The category names of a shared calendar of the removed sync kind (deciphered names).
bool IsGoogleSharedCategoryName(const QString &name);

// Program-wide module state the main window keeps and other windows read.
extern int CurrentViewMode;      // the module shown, -1 while none
extern unsigned LockedModuleSet; // bit n: module n waits for the database password
// "Today", "Calendar", "ToDo", "Notes", "Contacts", "Mail", "Passwords", "Trash".
extern const char *const ModuleNames[ModuleCount];
// The language text of each module's caption.
int ModuleCaptionText(int viewMode);
