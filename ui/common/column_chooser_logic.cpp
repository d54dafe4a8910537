/*
 * Computes the column chooser's moves, its button states and the final column list on plain entry
 * lists, without touching a widget. An entry's position in its list is the column's order, and its
 * Selected flag carries the selection through each move. When the choice is applied, entries are
 * matched to the existing columns by id.
 */
#include "ui/common/column_chooser_logic.h"

#include "items/views/view.h"

#include <algorithm>

namespace {

int firstSelected(const TColumnEntries &Entries)
{
    for (int i = 0; i < Entries.size(); ++i)
        if (Entries[i].Selected)
            return i;
    return -1;
}

// Position may lie past the end: 2 in a list of two selects entry 1. An empty list returns first,
// because clamp needs an upper bound not below the lower one.
void selectOnly(TColumnEntries &Entries, int Position)
{
    for (TColumnEntry &entry : Entries)
        entry.Selected = false;
    if (Entries.isEmpty())
        return;
    Entries[std::clamp(Position, 0, int(Entries.size()) - 1)].Selected = true;
}

struct FieldCopy
{
    qint32 Id;
    bool Visible;
    int Width;
    QString Name; // null: the view's caption
};

} // namespace

void FillColumnEntries(const TFieldList &Fields, TColumnEntries &Shown, TColumnEntries &Hidden)
{
    Shown.clear();
    Hidden.clear();
    for (int i = 0; i < Fields.Count(); ++i) {
        const TField *field = Fields.Get(i);
        (field->Visible() ? Shown : Hidden).append({field->Name(), field->idField(), false});
    }
}

// With B and D selected in A, B, C, D and X in Destination, Source becomes A, C with C selected,
// and Destination becomes X, B, D with B selected.
void MoveColumnEntries(TColumnEntries &Source, TColumnEntries &Destination, bool All)
{
    const int first = All ? 0 : firstSelected(Source);
    if (Source.isEmpty() || first < 0)
        return;
    // Taken before appending, so it is the index of the first entry moved.
    const int oldCount = int(Destination.size());
    TColumnEntries kept;
    for (const TColumnEntry &entry : Source)
        (All || entry.Selected ? Destination : kept).append(entry);
    Source = kept;
    selectOnly(Source, first);
    selectOnly(Destination, oldCount);
}

// Going from the front lets a selected block move together: A, B, C with B and C selected becomes
// B, C, A. A selected entry at the front stays and holds back the selected ones right behind it.
void MoveColumnEntriesUp(TColumnEntries &Shown)
{
    for (int i = 1; i < Shown.size(); ++i)
        if (Shown[i].Selected && !Shown[i - 1].Selected)
            Shown.swapItemsAt(i, i - 1);
}

// Runs from the back, since going forward would carry one selected entry all the way to the end.
void MoveColumnEntriesDown(TColumnEntries &Shown)
{
    for (int i = int(Shown.size()) - 2; i >= 0; --i)
        if (Shown[i].Selected && !Shown[i + 1].Selected)
            Shown.swapItemsAt(i, i + 1);
}

TColumnButtons ColumnButtonStates(const TColumnEntries &Shown, const TColumnEntries &Hidden)
{
    TColumnButtons b;
    // These depend on the lists being non-empty, not on a selection; MoveColumnEntries does
    // nothing when none is selected.
    b.Include = b.IncludeAll = !Hidden.isEmpty();
    b.Exclude = b.ExcludeAll = !Shown.isEmpty();
    const int selected = int(std::count_if(Shown.begin(), Shown.end(), [](const TColumnEntry &e) { return e.Selected; }));
    // first() and last() are reached only with exactly one selected entry, so never on an empty
    // list.
    b.Up = selected > 1 || (selected == 1 && !Shown.first().Selected);
    b.Down = selected > 1 || (selected == 1 && !Shown.last().Selected);
    b.OK = b.Exclude;
    return b;
}

void ApplyColumnChoice(TFieldList &Fields, const TColumnEntries &Shown, const TFieldList *Defaults)
{
    // The list owns its columns and has no move, so it is rebuilt in the chosen order.
    std::vector<FieldCopy> old;
    for (int i = 0; i < Fields.Count(); ++i) {
        const TField *f = Fields.Get(i);
        // A caption equal to the view's own is remembered as null and not set again, so only a
        // differing name is written to the rebuilt column.
        const bool ownCaption = !Fields.View() || f->Name() != Fields.View()->GetFieldName(f->idField());
        old.push_back({f->idField(), f->Visible(), f->Width(), ownCaption ? f->Name() : QString()});
    }
    std::vector<FieldCopy> ordered;
    // Each old column is used at most once, and an entry whose id is not in Fields, possible after
    // a reset, is dropped.
    std::vector<bool> taken(old.size(), false);
    for (const TColumnEntry &entry : Shown)
        for (size_t j = 0; j < old.size(); ++j)
            if (!taken[j] && old[j].Id == entry.Id) {
                taken[j] = true;
                ordered.push_back(old[j]);
                ordered.back().Visible = true;
                break;
            }
    const size_t shownCount = ordered.size();
    // Old columns 1, 2, 3, 4 with 3, 1 shown give the order 3, 1, 2, 4 and a shownCount of 2, so 2
    // and 4 end up hidden.
    for (size_t j = 0; j < old.size(); ++j)
        if (!taken[j])
            ordered.push_back(old[j]);
    Fields.Clear();
    for (size_t i = 0; i < ordered.size(); ++i) {
        const FieldCopy &c = ordered[i];
        TField *f = Fields.AddNew();
        f->SetidField(c.Id);
        if (!c.Name.isNull())
            f->SetName(c.Name);
        f->SetVisible(i < shownCount);
        f->SetWidth(c.Width);
        // A column without a counterpart in Defaults keeps its old width.
        if (Defaults)
            if (const TField *def = Defaults->FindField(c.Id))
                f->SetWidth(def->Width());
        f->SetIndex(int(i));
        f->SetModified(true);
    }
}
