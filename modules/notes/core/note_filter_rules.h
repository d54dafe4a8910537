#pragma once

// The two ways the notes window narrows its notes, as plain values: the quick-filter panel (which
// mode a filter command leaves, each kind's note count, the panel's rows and height, what its menu
// does to the [Notes] settings) and the search box's menu (the search field of an entry, which
// searches the recent list keeps and lists). QtCore only; the captions read the language tables,
// so UI thread.

#include "modules/notes/core/note_tree_shown.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace Notes {

// The quick-filter kinds are the modes 0 to 3 of TNoteQuickFilter.
inline constexpr int NoteFilterKinds = 4;
// [Notes] "FiltersHidden" with every kind hidden.
inline constexpr int AllNoteFiltersHidden = (1 << NoteFilterKinds) - 1;

// [Notes] "FilterType" after a filter command of Kind: choosing the active filter again turns it
// off (all notes goes back to the notebooks, the others to all notes).
int NoteFilterTypeAfterCommand(int Kind, int FilterType);

// The notes each kind takes among the loaded ones (private ones left out with HidePrivate); the
// recent-notes kinds count no more than their lists show.
using TNoteFilterCounts = std::array<int, NoteFilterKinds>;
TNoteFilterCounts NoteFilterCounts(const std::vector<TNoteShownFacts> &Notes, bool HidePrivate,
                                   TDateTime Today);

// A row of the panel below its header.
struct TNoteFilterRow
{
    int Kind = 0;
    int Count = 0;
    bool operator==(const TNoteFilterRow &) const = default;
};
// The kinds listed in kind order: those not hidden by HiddenMask (bit k hides kind k), and with
// AutoHide only those with a note to count.
std::vector<TNoteFilterRow> NoteFilterRows(const TNoteFilterCounts &Counts, int HiddenMask, bool AutoHide);
// The panel's height: the header with its rows when expanded, else the header alone.
int NoteFilterPanelHeight(int RowHeight, int FilterRows, bool Expanded);

// The panel's switch and hidden kinds ([Notes] "Filter" and "FiltersHidden").
struct TNoteFilterPanel
{
    bool Filter = true;
    int Hidden = 0;
    bool operator==(const TNoteFilterPanel &) const = default;
};
// A kind's menu entry flips its bit; hiding the last listed kind switches the panel off.
TNoteFilterPanel ToggleNoteFilterHidden(TNoteFilterPanel Panel, int Kind);

// The kind's caption and picture, and the header's caption.
QString NoteFilterCaption(int Kind);
int NoteFilterImage(int Kind);
QString NoteFilterHeading();

// ---- the search box's menu

// The search fields, in the menu's order: all fields, titles, page texts, tags.
inline constexpr int NoteSearchFieldEntries = 4;
// [Notes] "FindField" of entry Entry (0 all, -1 titles, -2 texts, -3 tags), and back; a stored
// value out of range counts as all fields.
int NoteFindFieldOfEntry(int Entry);
int NoteSearchFieldEntry(int FindField);
QString NoteSearchFieldCaption(int Entry);

// A search is kept among the recent ones from two characters on (blanks around it do not count).
bool NoteSearchKept(const QString &Text);
// The recent searches the menu lists, newest first.
inline constexpr int NoteRecentSearchesListed = 15;
QStringList NoteRecentSearchesShown(const QStringList &Recent);

} // namespace Notes
