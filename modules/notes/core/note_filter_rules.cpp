/*
 * Computes the quick-filter panel and the search field menu from settings and note facts, keeping
 * no state of its own. NoteFilterCounts tallies the notes per kind, NoteFilterRows turns the
 * tallies into the listed rows, and the number of rows feeds NoteFilterPanelHeight. Kinds serve as
 * array indexes and as bit positions in the hidden mask, so their numbering must stay the same
 * throughout.
 */
#include "modules/notes/core/note_filter_rules.h"

#include "modules/notes/core/note_tree_rules.h"

#include "app/core/language.h"

#include <algorithm>

namespace Notes {

namespace {

const int noteFilterTextCaptions = 996;
const int noteFilterTextHeading = 3258;
const int noteSearchTextAll = 208;
const int noteSearchTextTitles = 1902;
const int noteSearchTextTexts = 19727;
const int noteSearchTextTags = 225;

// All notes, favourites, viewed, modified.
constexpr std::array<int, NoteFilterKinds> noteFilterImages{71, 57, 73, 72};
// Indexed by menu entry, whose negated number is the stored search field, so reordering these
// would change what stored settings mean.
constexpr std::array<int, NoteSearchFieldEntries> noteSearchFieldTexts{
    noteSearchTextAll, noteSearchTextTitles, noteSearchTextTexts, noteSearchTextTags};

} // namespace

int NoteFilterTypeAfterCommand(int Kind, int FilterType)
{
    if (Kind != FilterType)
        return Kind;
    return Kind == nqfAll ? nqfNotebooks : nqfAll;
}

TNoteFilterCounts NoteFilterCounts(const std::vector<TNoteShownFacts> &Notes, bool HidePrivate,
                                   TDateTime Today)
{
    TNoteFilterCounts counts{};
    TNoteShownState state;
    state.Today = Today;
    for (const TNoteShownFacts &note : Notes) {
        if (HidePrivate && note.Private)
            continue;
        // Kinds overlap, so one note may raise several counts, and their sum can exceed the number
        // of notes.
        for (int kind = 0; kind < NoteFilterKinds; ++kind) {
            state.FilterType = kind;
            if (NotePassesQuickFilter(state, note))
                ++counts[size_t(kind)];
        }
    }
    // The recent-notes lists stop at their limit, and so do their counts.
    for (int kind : {int(nqfViewed), int(nqfChanged)})
        counts[size_t(kind)] = std::min(counts[size_t(kind)], RecentNotesLimit);
    return counts;
}

std::vector<TNoteFilterRow> NoteFilterRows(const TNoteFilterCounts &Counts, int HiddenMask, bool AutoHide)
{
    std::vector<TNoteFilterRow> rows;
    for (int kind = 0; kind < NoteFilterKinds; ++kind) {
        const int count = Counts[size_t(kind)];
        // A mask of 5 (binary 0101) leaves out kinds 0 and 2, whatever their counts.
        if ((HiddenMask & (1 << kind)) != 0 || (AutoHide && count == 0))
            continue;
        rows.push_back({kind, count});
    }
    return rows;
}

int NoteFilterPanelHeight(int RowHeight, int FilterRows, bool Expanded)
{
    return RowHeight * (Expanded ? 1 + FilterRows : 1);
}

TNoteFilterPanel ToggleNoteFilterHidden(TNoteFilterPanel Panel, int Kind)
{
    if (Kind < 0 || Kind >= NoteFilterKinds)
        return Panel;
    // Hiding kind 3 when Hidden is 7 gives 15 and clears Filter. Flipping a bit back leaves Filter
    // as it is, so showing a kind again does not switch the panel on.
    Panel.Hidden ^= 1 << Kind;
    if ((Panel.Hidden & AllNoteFiltersHidden) == AllNoteFiltersHidden)
        Panel.Filter = false;
    return Panel;
}

QString NoteFilterCaption(int Kind)
{
    return LangTextPart(noteFilterTextCaptions, Kind);
}

int NoteFilterImage(int Kind)
{
    return Kind >= 0 && Kind < NoteFilterKinds ? noteFilterImages[size_t(Kind)] : -1;
}

QString NoteFilterHeading()
{
    return LangText(noteFilterTextHeading);
}

int NoteFindFieldOfEntry(int Entry)
{
    // Entry 2 is stored as -2, and NoteSearchFieldEntry(-2) gives 2 again; both functions map
    // values out of range to 0.
    return Entry > 0 && Entry < NoteSearchFieldEntries ? -Entry : 0;
}

int NoteSearchFieldEntry(int FindField)
{
    return FindField < 0 && -FindField < NoteSearchFieldEntries ? -FindField : 0;
}

QString NoteSearchFieldCaption(int Entry)
{
    return Entry >= 0 && Entry < NoteSearchFieldEntries ? LangText(noteSearchFieldTexts[size_t(Entry)])
                                                        : QString();
}

bool NoteSearchKept(const QString &Text)
{
    return Text.trimmed().size() >= 2;
}

QStringList NoteRecentSearchesShown(const QStringList &Recent)
{
    // Takes entries from the front without sorting, so Recent must already be newest first; a
    // shorter list comes back whole.
    return Recent.mid(0, NoteRecentSearchesListed);
}

} // namespace Notes
