/*
 * Tells the undo system how to copy, reload and write back a note together with its pages. Pages
 * are read before a copy and after a load, marked for insertion before a rewrite, and stored right
 * after their note.
 */
#include "items/modules/note_undo.h"

#include "items/core/undo_database.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <memory>

namespace {

void undoLoadPages(TQRVLItem *Item)
{
    // Pages already in memory are kept, so edits not yet stored are not overwritten by a read.
    auto *note = dynamic_cast<TNote *>(Item);
    // A copy made from a note with no pages read would come back without them.
    if (note && note->idItem() != 0 && note->Tabs().Count() == 0)
        note->LoadTabs(true);
}

} // namespace

void RegisterNoteUndoKind()
{
    TUndoKind kind;
    kind.NewList = [](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
        return std::make_unique<TNoteList>(DB, false);
    };
    kind.AddNew = [](TQRVLItemList &List) -> TQRVLItem * { return static_cast<TNoteList &>(List).AddNew(); };
    kind.BeforeCopy = undoLoadPages;
    kind.AfterLoad = undoLoadPages;
    kind.PrepareRewrite = [](TQRVLItem *Item, bool, TDateTime Stamp) {
        if (auto *note = dynamic_cast<TNote *>(Item))
            for (int i = 0; i < note->Tabs().Count(); ++i) {
                TNoteTab *page = note->Tabs().Items(i);
                page->SetLastChanged(Stamp);
                page->SetModified(true);
                // Modified and not stored together make TNoteTab::Store choose the insert
                // statement.
                page->SetIsStored(false);
            }
        return true;
    };
    kind.StoreList = [](TQRVLItemList &List) {
        List.SortByLevel(false);
        for (int i = 0; i < List.Count(); ++i) {
            auto *note = static_cast<TNote *>(List.Get(i));
            // Passing true joins the transaction the caller has open.
            note->Store(true);
            for (int p = 0; p < note->Tabs().Count(); ++p)
                note->Tabs().Items(p)->Store(true);
        }
    };
    RegisterUndoKind(itNote, std::move(kind));
}
