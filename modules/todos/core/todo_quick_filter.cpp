/*
 * Sorts to-dos into the quick-filter kinds, counts them, and turns the counts into the rows and
 * height of the filter panel. The count array is indexed by kind, so the row builder can read it
 * alongside the hidden mask, whose bit numbers are the same kinds. The menu functions take the
 * panel state by value and return the changed copy; nothing is kept here between calls.
 */
#include "modules/todos/core/todo_quick_filter.h"

#include "app/core/language.h"

namespace ToDos {

namespace {

const int textQuickFilterCaptions = 855;
const int textQuickFilterHeading = 3258;

// All, important (priority 2), flagged, completed flag.
constexpr std::array<int, QuickFilterKinds> quickFilterImages{22, 9, 44, 45};

} // namespace

bool ToDoFitsQuickFilter(int Kind, const TToDoShownFacts &ToDo, bool HideCompleted)
{
    const bool completed = ToDo.Completion == 100;
    switch (Kind) {
    case tqfAll:
        return !(HideCompleted && completed);
    case tqfImportant:
        return ToDo.Priority > 1 && !completed;
    case tqfFlagged:
        return ToDo.FollowUpID != 0 && !completed;
    case tqfCompleted:
        return completed;
    default:
        return false;
    }
}

TQuickFilterCounts QuickFilterCounts(const TQuickFilterCountState &State,
                                     const std::vector<TToDoShownFacts> &ToDos)
{
    TQuickFilterCounts counts{};
    for (const TToDoShownFacts &toDo : ToDos) {
        if (State.HidePrivate && toDo.Private)
            continue;
        if (!State.ShownCategories.isEmpty() &&
            !State.ShownCategories.contains(QString::number(toDo.CategoryID)))
            continue;
        // Kinds overlap: an open to-do with priority 2 and a follow-up adds one to all, important
        // and flagged.
        for (int kind = 0; kind < QuickFilterKinds; ++kind)
            if (ToDoFitsQuickFilter(kind, toDo, State.HideCompleted))
                ++counts[size_t(kind)];
    }
    return counts;
}

std::vector<TQuickFilterRow> QuickFilterRows(const TQuickFilterCounts &Counts, int HiddenMask, bool AutoHide)
{
    std::vector<TQuickFilterRow> rows;
    for (int kind = 0; kind < QuickFilterKinds; ++kind) {
        const int count = Counts[size_t(kind)];
        // A mask of 5 has bits 0 and 2 set, which leaves kinds 1 and 3.
        if ((HiddenMask & (1 << kind)) != 0 || (AutoHide && count == 0))
            continue;
        rows.push_back({kind, count});
    }
    return rows;
}

int QuickFilterTreeHeight(int RowHeight, int FilterRows, bool Expanded)
{
    return RowHeight * (Expanded ? 1 + FilterRows : 1);
}

TQuickFilterPanelState ToggleQuickFilterHidden(TQuickFilterPanelState State, int Kind)
{
    if (Kind < 0 || Kind >= QuickFilterKinds)
        return State;
    // With Hidden at 7, flipping kind 3 gives 15 and the panel goes off. Showing a kind again
    // clears its bit but leaves Filter as it is.
    State.Hidden ^= 1 << Kind;
    if ((State.Hidden & AllQuickFiltersHidden) == AllQuickFiltersHidden)
        State.Filter = false;
    return State;
}

TQuickFilterPanelState SwitchQuickFilterPanel(TQuickFilterPanelState State)
{
    State.Filter = !State.Filter;
    // Without this the panel could come on with a heading and no rows.
    if ((State.Hidden & AllQuickFiltersHidden) == AllQuickFiltersHidden)
        State.Hidden = 0;
    return State;
}

QString QuickFilterCaption(int Kind)
{
    return LangTextPart(textQuickFilterCaptions, Kind);
}

int QuickFilterImage(int Kind)
{
    // The range test also keeps tqfNone (-1) from becoming a huge index through the cast.
    return Kind >= 0 && Kind < QuickFilterKinds ? quickFilterImages[size_t(Kind)] : -1;
}

QString QuickFilterHeading()
{
    return LangText(textQuickFilterHeading);
}

} // namespace ToDos
