/*
 * Decides which loaded notes appear in the tree and which row each hangs under. FillNotes drives
 * the rest: it resolves parent ids to positions, runs the search pass when the filter allows one,
 * then tests each note in list order with NoteIsShown. Both the search and the final test go
 * through NoteVisibleForSearch, so they agree on private notes and notebooks. Notes are addressed
 * by their position in the list throughout, so the vectors must stay parallel to it.
 */
#include "modules/notes/core/note_tree_shown.h"

#include "modules/notes/core/note_tree_rules.h"

#include "items/modules/notes.h"

#include <QHash>

#include <cmath>

namespace Notes {

// Copies the values out once so that the tests below need no TNote. Without a TreeAccount function
// the account is 0.
TNoteShownFacts NoteShownFactsOf(TNote &Note, const std::function<qint32(qint32 TreeID)> &TreeAccount)
{
    TNoteShownFacts Facts;
    Facts.ID = Note.idItem();
    Facts.ParentID = Note.idParent();
    Facts.TreeID = Note.idTree();
    Facts.AccountID = TreeAccount ? TreeAccount(Note.idTree()) : 0;
    Facts.Private = Note.Status() == isPrivate;
    Facts.Favorite = Note.Favorite();
    Facts.LastViewed = Note.LastViewed();
    Facts.LastChanged = Note.LastChanged();
    return Facts;
}

bool NoteVisibleForSearch(const TNoteShownState &State, const TNoteShownFacts &Note)
{
    if (Note.Private && State.HidePrivate)
        return false;
    // Only a negative filter type limits the notebooks. One match is enough: the focused notebook,
    // a selected notebook or a selected account.
    if (State.FilterType < 0)
        return Note.TreeID == State.FocusedTreeID || State.SelectedTreeIDs.contains(Note.TreeID) ||
               State.SelectedAccountIDs.contains(Note.AccountID);
    return true;
}

bool NotePassesQuickFilter(const TNoteShownState &State, const TNoteShownFacts &Note)
{
    // Counts from the start of a day: with Today at 45000.6 the limit is 44970, so a note viewed
    // at 44970.0 still passes.
    const double Since = std::floor(State.Today) - RecentNotesDays;
    switch (State.FilterType) {
    case nqfFavorites:
        return Note.Favorite;
    case nqfViewed:
        return Note.LastViewed >= Since;
    case nqfChanged:
        return Note.LastChanged >= Since;
    default:
        return true;
    }
}

bool NoteSearchRuns(const TNoteShownState &State, const QString &SearchText)
{
    return !SearchText.isEmpty() && State.FilterType <= 0;
}

// Ids {7, 9, 8} with parent ids {0, 7, 5} give {-1, 0, -1}. If an id occurs twice, the later
// position wins.
std::vector<int> NoteParentPositions(const std::vector<TNoteShownFacts> &Notes)
{
    QHash<qint64, int> Positions;
    Positions.reserve(static_cast<qsizetype>(Notes.size()));
    for (int i = 0; i < static_cast<int>(Notes.size()); ++i)
        Positions.insert(Notes[i].ID, i);
    std::vector<int> Parent(Notes.size(), -1);
    for (size_t i = 0; i < Notes.size(); ++i)
        if (Notes[i].ParentID != 0)
            Parent[i] = Positions.value(Notes[i].ParentID, -1);
    return Parent;
}

TNoteSearchResult NoteSearchPass(const TNoteShownState &State, const std::vector<TNoteShownFacts> &Notes,
                                 const std::vector<int> &Parent, bool FindWithParents,
                                 const std::function<bool(int Note)> &Matches)
{
    const int Count = static_cast<int>(Notes.size());
    TNoteSearchResult Result;
    Result.Hit.assign(Count, 0);
    // The visibility test stands first so that Matches is not run for notes the tree would hide.
    // Forced notes count as hits whatever either test says.
    for (int i = 0; i < Count; ++i)
        Result.Hit[i] = (NoteVisibleForSearch(State, Notes[i]) && Matches(i)) ||
                        (State.ForceListed && State.SelectedIDs.contains(Notes[i].ID));
    if (!FindWithParents)
        return Result;
    std::vector<char> Taken(Count, 0);
    for (int i = 0; i < Count; ++i) {
        if (!Result.Hit[i])
            continue;
        // Steps bounded by the list's size: a parent cycle in broken data ends the walk.
        int Steps = 0;
        // The walk goes on past ancestors that are already hits or taken, up to the top. With
        // parents {-1, 0, 1} and a hit at 2 alone, Context becomes {1, 0}. Visibility of the
        // ancestors is not tested here; the fill does that.
        for (int p = Parent[i]; p >= 0 && p < Count && Steps < Count; p = Parent[p], ++Steps) {
            if (Result.Hit[p] || Taken[p])
                continue;
            Taken[p] = 1;
            Result.Context.push_back(p);
        }
    }
    return Result;
}

bool NoteIsShown(const TNoteShownState &State, const TNoteShownFacts &Note, bool HasSearch, bool InSearch)
{
    const bool Passes =
        NoteVisibleForSearch(State, Note) && NotePassesQuickFilter(State, Note) && (!HasSearch || InSearch);
    // Being forced overrides every other rule, including the hiding of private notes.
    return Passes || (State.ForceListed && State.SelectedIDs.contains(Note.ID));
}

TNoteFill FillNotes(const TNoteShownState &State, const std::vector<TNoteShownFacts> &Notes,
                    const QString &SearchText, bool FindWithParents,
                    const std::function<bool(int Note)> &Matches)
{
    const int Count = static_cast<int>(Notes.size());
    const std::vector<int> Parent = NoteParentPositions(Notes);
    std::vector<char> InSearch(Count, 0);
    TNoteFill Fill;
    Fill.SearchParent.assign(Count, 0);
    if (NoteSearchRuns(State, SearchText)) {
        const TNoteSearchResult Search = NoteSearchPass(State, Notes, Parent, FindWithParents, Matches);
        InSearch = Search.Hit;
        for (int p : Search.Context) {
            InSearch[p] = 1;
            Fill.SearchParent[p] = 1;
        }
    }
    Fill.Shown.assign(Count, 0);
    Fill.ParentRow.assign(Count, -1);
    for (int i = 0; i < Count; ++i) {
        // Tests for search text, not for whether the pass ran, so InSearch must stay all zero when
        // it did not.
        Fill.Shown[i] = NoteIsShown(State, Notes[i], !SearchText.isEmpty(), InSearch[i]);
        if (!Fill.Shown[i]) {
            // An ancestor marked as context can still be hidden, for instance as a private note,
            // and then loses the mark.
            Fill.SearchParent[i] = 0;
            continue;
        }
        // The view's order puts parents first, so a shown parent already has its row.
        const int p = Parent[i];
        // Only the direct parent counts: if it is hidden, the note goes to the top level even when
        // its grandparent shows. The p < i test also keeps a note from becoming its own parent
        // row.
        if (p >= 0 && p < i && Fill.Shown[p])
            Fill.ParentRow[i] = p;
    }
    return Fill;
}

} // namespace Notes
