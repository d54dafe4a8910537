#pragma once

// The quick filters of the to-do window's filter panel (all, important, flagged, completed): which
// to-dos each kind takes, their counts over the loaded to-dos, the panel's rows and height, and
// what its menu entries do to the [ToDos] settings. QtCore only; the captions read the language
// tables, so UI thread.

#include "modules/todos/core/todo_shown_rules.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ToDos {

inline constexpr int QuickFilterKinds = 4;
// "FiltersHidden" with every kind hidden.
inline constexpr int AllQuickFiltersHidden = (1 << QuickFilterKinds) - 1;


// What the counts read of the window: the view hiding completed to-dos, the module hiding private
// ones, the view's category filter (decimal ids; empty: every category).
struct TQuickFilterCountState
{
    bool HideCompleted = false;
    bool HidePrivate = false;
    QStringList ShownCategories;
};
using TQuickFilterCounts = std::array<int, QuickFilterKinds>;
TQuickFilterCounts QuickFilterCounts(const TQuickFilterCountState &State,
                                     const std::vector<TToDoShownFacts> &ToDos);

// A row of the panel below its heading.
struct TQuickFilterRow
{
    int Kind = tqfAll;
    int Count = 0;
    bool operator==(const TQuickFilterRow &) const = default;
};
// The kinds listed, in kind order: those not hidden by HiddenMask (bit k hides kind k), and with
// AutoHide only those with something to count.
std::vector<TQuickFilterRow> QuickFilterRows(const TQuickFilterCounts &Counts, int HiddenMask, bool AutoHide);
// The height of the panel's tree: the heading alone when folded, else the heading and its rows.
int QuickFilterTreeHeight(int RowHeight, int FilterRows, bool Expanded);

// The panel's menu entry of a kind flips the kind's bit; hiding the last shown kind switches the
// panel off.
struct TQuickFilterPanelState
{
    bool Filter = true; // [ToDos] "Filter": the panel is shown
    int Hidden = 0;     // [ToDos] "FiltersHidden"
    bool operator==(const TQuickFilterPanelState &) const = default;
};
TQuickFilterPanelState ToggleQuickFilterHidden(TQuickFilterPanelState State, int Kind);
// The view command turns the panel on or off; turned on with every kind hidden, it shows them all.
TQuickFilterPanelState SwitchQuickFilterPanel(TQuickFilterPanelState State);

// The kind's caption and the item picture number its row shows.
QString QuickFilterCaption(int Kind);
int QuickFilterImage(int Kind);
// The panel's heading.
QString QuickFilterHeading();

} // namespace ToDos
