#pragma once

// The choice menus many windows share (priority, completion, category, calendar, to-do list,
// colour, access status, tags, category and tag filters, columns): each builder fills the given
// menu with one action per choice, ticks the current one and connects the caller's click handler.
// The chosen value is the clicked action's tag (MenuItemTag), or its text for tags. Colours show as
// icons: a category box, a list colour bar or a tag chip. UI thread only.

#include "app/widgets/colors.h"
#include "app/widgets/menu_sources.h"

#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class TImageList;
class THeaderLayout;

using TMenuClick = std::function<void(QAction *action)>;

// The value a menu action stands for (a priority, category id, list id, colour, column index …).
qint64 MenuItemTag(const QAction *action);
void SetMenuItemTag(QAction *action, qint64 tag);
// The colour an action shows (a filter category's or a tag's), clNone without one.
TColor MenuItemColor(const QAction *action);

// The marker of the "untagged" entry of a tag filter.
extern const QString UntaggedFilterName;

// Every action without a submenu below menu gets enabled; actions with submenus keep their state.
void EnableMenuTree(QMenu *menu, bool enabled);

// Priorities 3 down to -3 (built once); item i is checked when priority + i = 3. tableImages holds
// the priority icons.
void BuildPriorityMenu(QMenu *menu, const TMenuClick &onClick, bool enabled, std::optional<int> priority,
                       const TImageList *tableImages = nullptr);
// None, 0 %, 25 %, 50 %, 75 %, 100 %; a completion between two of them gets its own checked entry.
void BuildCompletionMenu(QMenu *menu, const TMenuClick &onClick, bool enabled, std::optional<int> completion);
// "None" and the categories; with mayEdit and an edit handler also the edit-categories command.
void BuildCategoryMenu(QMenu *menu, const TMenuClick &onClick, const std::vector<TCategoryInfo> &categories,
                       qint64 currentId, bool enabled, const std::function<void()> &onEdit, bool mayEdit);
// Filters: an empty checked list checks everything; "0" stands for the first ("none") entry.
void BuildCategoryFilterMenu(QMenu *menu, const TMenuClick &onClick,
                             const std::vector<TCategoryInfo> &categories, const QStringList &checkedIds);
void BuildCategoryFilterSubmenu(QMenu *menu, const TMenuClick &onClick,
                                const std::vector<TCategoryInfo> &categories, const QStringList &checkedIds);
void BuildTagsFilterMenu(QMenu *menu, const TMenuClick &onClick, const QStringList &knownTags,
                         const QStringList &checkedTags);
// Writable plain calendars (and the current one, whatever it is) under their accounts.
void BuildCalendarMenu(QMenu *menu, const TMenuClick &onClick, TContainerSource &calendars, qint64 currentId,
                       bool enabled);
// Writable to-do lists (and the current one) under their accounts, above the menu's first separator.
void BuildToDoListMenu(QMenu *menu, const TMenuClick &onClick, TContainerSource &lists, qint64 currentId,
                       bool enabled);
// The default colour, a palette of colours and "More..." (tag -1).
void BuildTextColorMenu(QMenu *menu, const TMenuClick &onClick, TColor defaultColor, TColor currentColor,
                        const QString &defaultCaption = QString());
void BuildItemColorMenu(QMenu *menu, const TMenuClick &onClick, TColor currentColor,
                        const std::vector<TColor> &colors);
// The colours the item colour menus offer (calendars, to-do lists), the no-colour value last.
extern const std::vector<TColor> ItemColorTable;

// The access state of the item the status menu is built for.
struct TStatusMenuItem
{
    int Status = 0; // 0 public, 1 private, 2 custom access
    bool ReadOnly = false;
};
// Whether the database has several users and new items get a custom user mask by default.
struct TStatusMenuDatabase
{
    bool MultiUser = false;
    int UserCount = 1;
    bool DefaultAccessCustom = false;
};
void BuildStatusMenu(QMenu *menu, const TMenuClick &onClick, std::optional<TStatusMenuItem> item,
                     bool enabled, const TStatusMenuDatabase &database,
                     const TImageList *tableImages = nullptr);
// The known tags after the menu's first five actions; a tag is checked when every listed item whose
// id is among selectedIds carries it.
void BuildTagsMenu(QMenu *menu, const TMenuClick &onClick, const QStringList &knownTags,
                   const std::vector<const TTaggedItem *> &items, const QString &selectedIds);
// One checkable action per column of the view above the menu's first separator; the last visible
// column cannot be unchecked.
void BuildColumnsPopup(QMenu *menu, const TMenuClick &onClick, const THeaderLayout &view);
