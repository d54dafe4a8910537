#include "modules/notes/core/note_command_rules.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace Notes {

int NoteAddIndex(const TNoteAddInput &Input)
{
    // Only the notes' own order has a place "right after" a note; a sorted view puts new notes last.
    const bool customOrder = Input.SortField == 0;
    switch (Input.Kind) {
    case TNoteAddKind::Root:
        return customOrder && Input.HasFocused ? Input.FocusedTopIndex + 1 : -1;
    case TNoteAddKind::Sibling:
        return customOrder && Input.HasFocused ? Input.FocusedIndex + 1 : -1;
    case TNoteAddKind::Child:
        return -1;
    }
    return -1;
}

int NoteNextIndex(const std::vector<int> &Indexes)
{
    if (Indexes.empty())
        return 0;
    return *std::max_element(Indexes.begin(), Indexes.end()) + 1;
}

TNoteDeleteQuestions NoteDeleteQuestions(const TNoteDeleteInput &Input)
{
    if (Input.HasReadOnly) {
        if (Input.WritableEmpty)
            return {DeleteReadOnlyWarningText, 0};
        return {0, DeleteOthersQuestionText};
    }
    return {0, Input.HasChildren ? DeleteNoteWithChildrenQuestionText : DeleteNoteQuestionText};
}

std::vector<qint64> NoteWritableForDelete(const std::vector<TNoteDeleteRow> &Rows)
{
    QHash<qint64, qint64> parents;
    for (const TNoteDeleteRow &row : Rows)
        parents.insert(row.ID, row.Parent);
    // A read-only note keeps every ancestor of the set with it: deleting one would take it along.
    QSet<qint64> kept;
    for (const TNoteDeleteRow &row : Rows) {
        if (!row.ReadOnly)
            continue;
        for (qint64 id = row.ID; id != 0 && parents.contains(id) && !kept.contains(id);
             id = parents.value(id))
            kept.insert(id);
    }
    std::vector<qint64> ids;
    for (const TNoteDeleteRow &row : Rows)
        if (!kept.contains(row.ID))
            ids.push_back(row.ID);
    return ids;
}

int NoteSortAfterChoice(int Current, int Chosen)
{
    if (Chosen != 0 && std::abs(Current) == Chosen)
        return -Current;
    return Chosen;
}

QString NoteSortArrow(int Field)
{
    static const QString up = QStringLiteral(" \u2191");
    static const QString down = QStringLiteral(" \u2193");
    if (Field == 0)
        return QString();
    const bool ascending = Field > 0;
    // Dates read newest first when descending: that way the arrow points at the newest.
    if (std::abs(Field) == 3)
        return ascending ? up : down;
    return ascending ? down : up;
}

TNoteCommandStates NoteCommandStates(const TNoteCommandInput &In)
{
    TNoteCommandStates s;
    const bool treeShaping = In.FilterType < 2;
    const bool one = In.HasFocused && In.Selected == 1;
    s.AddToRoot = In.FilterType > 0 || !In.TreeReadOnly;
    s.AddAsChild = !In.TreeReadOnly && one;
    s.AddAsSibling = s.AddAsChild;
    s.Right = !In.TreeReadOnly && In.CanIndent && treeShaping;
    s.Left = !In.TreeReadOnly && In.CanOutdent && treeShaping;
    s.Up = In.TreeFocused && !In.TreeReadOnly && In.Selected > 0 && In.HasFocused &&
           !In.FocusedIsFirstSibling && treeShaping;
    s.Down = In.TreeFocused && !In.TreeReadOnly && In.Selected > 0 && In.HasFocused &&
             In.FocusedHasNextSibling && treeShaping;
    s.Edit = In.Selected >= 1 && In.Selected <= MaxNotesToEdit;
    s.Modify = one;
    const bool deletable = In.Selected > 0 && (!In.MultiUser || !In.SelectionHasReadOnly);
    s.Delete = In.TreeFocused && deletable;
    s.DeleteTB = deletable;
    s.ExpandCollapseAll = In.NoteRows > 0;
    s.FavoriteVisible = In.HasFocused && In.Selected > 0 && (!In.FocusedReadOnly || In.FocusedOwnReadOnly);
    s.Favorite = s.FavoriteVisible && !In.FocusedNetworkReadOnly;
    s.FavoriteChecked = s.FavoriteVisible && In.FocusedFavorite;
    s.ReadOnlyChecked = s.FavoriteVisible && In.FocusedOwnReadOnly;
    s.RemoveIcon = In.SelectionHasIcon;
    s.Sort = treeShaping;
    s.EditNoteMI = !In.Editing && s.Edit;
    s.StatusMIVisible = In.HasFocused && !In.FocusedReadOnly && In.Selected > 0;
    s.IconSMIVisible = In.HasFocused && In.Selected > 0;
    s.SortSubItemsVisible = In.HasFocused && In.FocusedHasChildren;
    s.PropMIVisible = one;
    s.ConvertEnabled = In.Selected >= 1 && In.Selected <= MaxNotesToConvert;
    s.LeafAdd = one && !In.FocusedReadOnly;
    s.Sticky = In.Selected > 0;
    s.StickyChecked = In.HasFocused && In.FocusedSticky;
    s.AccessToggle = In.HasFocused && !In.FocusedReadOnly && In.Selected > 0;
    s.AccessToggleChecked = s.AccessToggle && In.FocusedPrivate;
    return s;
}

} // namespace Notes
