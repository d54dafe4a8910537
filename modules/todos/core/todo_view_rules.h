#pragma once

// The frame of the to-do window around its tree, without widgets: why the view counts as
// customized and what the customized-view bar says about it, the text a saved view is stored as,
// the targets of "use these columns in", and the top tool bar's default layout. QtCore only.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ToDos {

// What narrows the to-do window's view.
struct TToDoViewState
{
    bool Filtered = false;      // the column filter holds a line
    bool Categories = false;    // the view has a category filter
    bool PrivateHidden = false; // the to-do module hides private items
    bool HideCompleted = false; // the view's option
    int QuickFilter = 0;        // the quick filter's kind (tqfAll .. tqfCompleted)
    int TemplateID = 0;         // 0 plain, -1 customized without a saved view, else the saved view's id
};

// Customized: any narrowing or a saved view applied. Hidden completed to-dos do not count under
// the completed quick filter, which shows them whatever the view says.
bool ToDoViewIsCustomized(const TToDoViewState &State);

// One reason the bar names: the link's address and the text number it shows.
struct TToDoViewReason
{
    QString Link;
    int Text = 0;
    bool operator==(const TToDoViewReason &) const = default;
};
// The reasons in the order the bar lists them: filtered, categories, private, completed.
std::vector<TToDoViewReason> ToDoViewReasons(const TToDoViewState &State);

// A saved view of the to-do window (template kind ttToDosView).
struct TToDoSavedView
{
    bool HideCompleted = false;
    bool HidePrivate = false;
    QString ShowCategories;      // comma text of category ids; empty: no category filter
    QString SortFields;          // comma text of the sort keys
    QString Fields;              // "id=width" in column order, negative widths hidden
    std::optional<int> DateMode; // none keeps the window's date mode
    QStringList FilterLines;     // the column filter's lines
    bool operator==(const TToDoSavedView &) const = default;
};
// Reads a saved view: each key from its first line (the key's letter case does not matter), that
// line taken out; "HideCategories" is read and dropped. A number that is none takes the key's
// default (no date mode for "DateMode"). What is left, without blank lines around it, is the
// column filter.
TToDoSavedView ParseToDoSavedView(const QStringList &Text);
// The lines a saved view is stored as: the keys, then the column filter's lines.
QStringList ToDoSavedViewText(const TToDoSavedView &View);

// The view containers "use these columns in" writes the columns to. Entry 0 (all lists) stands
// for the all-lists view (container 0) and every list but the focused one; entry i > 0 for the
// i-th list of ApplyColumnsMenuLists alone; an entry past them gives none.
QList<qint64> ApplyColumnsTargets(int Entry, qint64 FocusedList, const QList<qint64> &Lists);
// The lists the menu offers an entry for: every list but the focused one, in their order.
QList<qint64> ApplyColumnsMenuLists(qint64 FocusedList, const QList<qint64> &Lists);

// The top tool bar's layout when the user never changed it (command tags, 0 a separator): new,
// open, indent, outdent, up, down; delete; expand or collapse all, column filtering. The view-mode
// and grouping buttons stand before it and stay.
QString ToDosToolbarDefaultLayout();
// Whether the tool bar item at Index may be removed from the bar's menu: a button (no separator)
// after the first two items, which hold the view mode and the date grouping. -1: no item.
bool ToDosToolbarItemRemovable(int Index, bool IsSeparator);

} // namespace ToDos
