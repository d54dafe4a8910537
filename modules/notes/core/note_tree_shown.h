#pragma once

// Which notes the note tree shows and under which row: the visibility test of one note (private
// hiding, the chosen notebooks and accounts, the quick filter, the search), the search hits with
// the ancestors shown only as their context, and the row parent of each shown note.

#include "app/core/datetime.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class TNote;

namespace Notes {

// What the window knows of its choices when it rebuilds; read once per rebuild.
struct TNoteShownState
{
    bool HidePrivate = false;
    int FilterType = -1; // TNoteQuickFilter
    qint32 FocusedTreeID = 0;
    // The selected rows of the notebooks pane. Notebooks and accounts are numbered apart, so they
    // are kept apart: one list would let in the notebooks of an account sharing a notebook's id.
    QSet<qint32> SelectedTreeIDs;
    QSet<qint32> SelectedAccountIDs;
    TDateTime Today = 0; // today's date; the 30-day filters reach back from it
    bool ForceListed = false;
    QSet<qint64> SelectedIDs; // notes to select after the rebuild; with ForceListed they show
};

// The values of one note the test reads.
struct TNoteShownFacts
{
    qint64 ID = 0;
    qint64 ParentID = 0; // 0: a top-level note
    qint32 TreeID = 0;
    qint32 AccountID = 0; // of the note's notebook
    bool Private = false;
    bool Favorite = false;
    TDateTime LastViewed = 0;
    TDateTime LastChanged = 0;
};
// TreeAccount gives the account of a notebook id.
TNoteShownFacts NoteShownFactsOf(TNote &Note, const std::function<qint32(qint32 TreeID)> &TreeAccount);

inline constexpr int RecentNotesDays = 30;

// The private and notebook rules (the first two steps): what a search may find at all.
bool NoteVisibleForSearch(const TNoteShownState &State, const TNoteShownFacts &Note);
// The quick filter alone.
bool NotePassesQuickFilter(const TNoteShownState &State, const TNoteShownFacts &Note);

// The search pass (a search text set and FilterType 0 or below): Hit[i] for the notes a search
// finds (visible and matching, or forced by ForceListed and SelectedIDs); Context: positions of
// the ancestors of hits that are no hits themselves, once each in the order met, when
// FindWithParents is on. Parent[i]: the loaded position of note i's parent, -1 when it has none
// or it is not loaded. Matches(i) is asked once per visible note.
struct TNoteSearchResult
{
    std::vector<char> Hit;
    std::vector<int> Context;
};
bool NoteSearchRuns(const TNoteShownState &State, const QString &SearchText);
TNoteSearchResult NoteSearchPass(const TNoteShownState &State, const std::vector<TNoteShownFacts> &Notes,
                                 const std::vector<int> &Parent, bool FindWithParents,
                                 const std::function<bool(int Note)> &Matches);

// The whole test of the fill pass. HasSearch: the search box holds text; InSearch: the note is
// a hit or a context ancestor of the search pass (which runs only in FilterType 0 and below, so a
// search in the other quick filters shows only the notes forced by ForceListed).
bool NoteIsShown(const TNoteShownState &State, const TNoteShownFacts &Note, bool HasSearch, bool InSearch);

// The whole fill: which loaded notes show (Notes in the view's order, parents first) and each
// shown note's row parent: the position of its parent note when that shows, else -1 (top level).
// Outside the recent-notes filters. Shown[i] is false for hidden notes; ParentRow[i] is -1 for
// them too.
struct TNoteFill
{
    std::vector<char> Shown;
    std::vector<int> ParentRow;
    std::vector<char> SearchParent; // shown only as context of a hit (drawn in grey)
};
TNoteFill FillNotes(const TNoteShownState &State, const std::vector<TNoteShownFacts> &Notes,
                    const QString &SearchText, bool FindWithParents,
                    const std::function<bool(int Note)> &Matches);

// Positions of the loaded parents from the ids (-1 where a note has none or it is not loaded).
std::vector<int> NoteParentPositions(const std::vector<TNoteShownFacts> &Notes);

} // namespace Notes
