#pragma once

// Which to-dos the to-do window shows and what its status bar and search box say about them,
// decided without a display: the visibility test of one to-do (completed, private, list and
// account choice, category filter, search, column filters, quick filter), the ancestors a search
// shows as context of its hits, durations and the status-bar text, the found label, the texts of
// an empty tree and whether the quick-add row is offered. QtCore only; the texts read the language
// tables, so UI thread.

#include "app/core/datetime.h"

#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TToDo;

namespace ToDos {

// The quick filter of the filter panel ([ToDos] "FilterType").
enum TToDoQuickFilter {
    tqfNone = -1, // the lists pane decides
    tqfAll = 0,
    tqfImportant = 1,
    tqfFlagged = 2, // a follow-up message is set
    tqfCompleted = 3,
};

// TToDoView::ViewMode of the window.
enum TToDoViewMode {
    tvmTable = 0,
    tvmTree = 1,
    tvmAllLists = 2, // every list in one tree
    tvmKanban = 3,
};

// What the window knows of its choices when it rebuilds; read once per rebuild.
struct TToDoShownState
{
    bool HideCompleted = false;        // the view hides completed to-dos
    int DeleteCompletedDaysAfter = -1; // 0: completed to-dos are never shown
    bool HidePrivate = false;          // "HidePrivate" of the to-do module
    int QuickFilter = tqfNone;
    int ViewMode = tvmTable;
    qint32 FocusedListID = 0; // 0 when no list row (an account or nothing) is focused
    // The selected rows of the lists pane. Lists and accounts are numbered apart, so they are kept
    // apart: one list would otherwise let in the lists of an account that happens to share its id.
    QSet<qint32> SelectedListIDs;
    QSet<qint32> SelectedAccountIDs;
    QHash<qint32, qint32> ListAccounts; // list id -> account id, of every list
    QStringList ShownCategories;        // the view's category filter (decimal ids); empty: all
    bool ColumnFiltersOn = false;
};

// The values of one to-do the test reads.
struct TToDoShownFacts
{
    int Completion = -1;
    bool Private = false;
    qint32 ListID = 0;
    qint32 CategoryID = 0;
    int Priority = 0;
    qint64 FollowUpID = 0;
};
TToDoShownFacts ToDoShownFactsOf(TToDo &ToDo);

// Whether the to-do belongs to the quick filter's kind (tqfAll .. tqfCompleted). The all kind
// leaves completed to-dos out while the view hides them; the open kinds never take a completed
// one. Any other kind takes nothing.
bool ToDoFitsQuickFilter(int Kind, const TToDoShownFacts &ToDo, bool HideCompleted);

// The list rule alone: with no quick filter and outside the all-lists tree, a to-do of another
// list than the focused one shows only when its list or its list's account is selected.
bool ToDoListChosen(const TToDoShownState &State, qint32 ListID);

// The visibility test; the first rule that fails hides the to-do. SearchMatches() is asked only
// when HasSearch, ColumnsPass() only while column filtering is on (the window tests the lines with
// the shared filter-lines rule, leaving out the column it collects values for).
template <class Search, class Columns>
bool ToDoIsShown(const TToDoShownState &State, const TToDoShownFacts &ToDo, bool HasSearch,
                 Search &&SearchMatches, Columns &&ColumnsPass)
{
    const bool completed = ToDo.Completion == 100;
    if (completed &&
        ((State.HideCompleted && State.QuickFilter != tqfCompleted) || State.DeleteCompletedDaysAfter == 0))
        return false;
    if (ToDo.Private && State.HidePrivate)
        return false;
    if (!ToDoListChosen(State, ToDo.ListID))
        return false;
    if (!State.ShownCategories.isEmpty() && !State.ShownCategories.contains(QString::number(ToDo.CategoryID)))
        return false;
    if (HasSearch && !SearchMatches())
        return false;
    if (State.ColumnFiltersOn && !ColumnsPass())
        return false;
    // The hidden completed to-dos are out already; without a narrowing kind everything else shows.
    if (State.QuickFilter < tqfImportant || State.QuickFilter > tqfCompleted)
        return true;
    return ToDoFitsQuickFilter(State.QuickFilter, ToDo, false);
}

// The ancestors a search shows only as context of its hits (with "FindWithParents" on, a search
// text and a tree mode, see SearchShowsParents). Parent[i]: the loaded position of to-do i's
// parent, -1 when it has none or it is not loaded; Hit[i]: to-do i is shown by the test above.
// ShowsAsContext(i) is asked for ancestors of hits that are no hits, once each: true when the
// ancestor does not match the search itself. The window also answers false for an ancestor it
// must never show (a private one while private to-dos are hidden), which would otherwise show
// through its sub-to-dos' hits. The result lists the context ancestors once, in the order met.
std::vector<int> SearchContextParents(const std::vector<int> &Parent, const std::vector<char> &Hit,
                                      const std::function<bool(int Item)> &ShowsAsContext);
bool SearchShowsParents(bool FindWithParents, const QString &SearchText, int ViewMode);

// The length of a to-do for the status bar: nothing without a start; due minus start with a due
// date; without one but completed, the completion time minus start.
TDateTime ToDoDuration(TDateTime Start, TDateTime Due, TDateTime CompletedAt);

// The status bar's counts of the shown rows.
struct TToDoStatusCounts
{
    bool ItemsInViewShow = true;    // [Statusbar] "ItemsInViewShow"
    bool DurationShow = true;       // [Statusbar] "DurationShow"
    bool SelectedInViewShow = true; // [Statusbar] "SelectedInViewShow"
    int ShownCount = 0;             // to-do rows shown (sections and the quick-add row left out)
    int ContextParentCount = 0;     // of those, ancestors shown only as context of search hits
    TDateTime ShownDuration = 0;
    int SelectedCount = 0;
    TDateTime SelectedDuration = 0;
};
// The trimmed text of the main status bar's item panel; empty when nothing is to be said.
QString ToDoStatusText(const TToDoStatusCounts &Counts);

// The label beside the search box.
struct TToDoFoundLabel
{
    bool Visible = false;
    QString Text;
    bool NothingFound = false; // red, else green
    bool operator==(const TToDoFoundLabel &) const = default;
};
TToDoFoundLabel ToDoFoundLabel(const QString &SearchText, bool Loading, int ShownCount);
// The search box's text turns red when a search shows nothing.
bool ToDoSearchBoxRed(const QString &SearchText, int ShownCount);

// What an empty tree says (painted over it).
struct TToDoEmptyText
{
    enum TKind { None, NothingMatches, QuickFilterEmpty };
    TKind Kind = None;
    QString Text;
    bool operator==(const TToDoEmptyText &) const = default;
};
// RowCount: rows of the tree including the quick-add placeholder; ToDoRows: to-do rows among them.
TToDoEmptyText ToDoEmptyTreeText(const QString &SearchText, int QuickFilter, int RowCount, int ToDoRows);

// Where that text goes in the tree's client rectangle (pixels at 96 dpi): a search's text centred
// at the top of the band from 10 pixels in on each side and 20 down, below the quick-add row when
// it shows (QuickAddHeight, 0 when hidden); a quick filter's text word-wrapped in the middle of
// the client area less 20 on every side, one row height (RowHeight) lower. Empty for None.
QRect ToDoEmptyTextRect(TToDoEmptyText::TKind Kind, const QRect &Client, int QuickAddHeight, int RowHeight);

// The quick-add row is offered unless the flagged filter or the board is on, on a writable list,
// with [ToDos] "QuickAdd".
bool ToDoQuickAddShown(int QuickFilter, int ViewMode, bool ListReadOnly, bool QuickAdd);

} // namespace ToDos
