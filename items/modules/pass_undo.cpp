#include "items/modules/pass_undo.h"

#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include <memory>

namespace {

// A group's members are read when first asked for: a copy must hold them before the change, and a
// redo's fresh read before the undo rewrites their rows.
void passUndoReadMembers(TQRVLItem *Item)
{
    if (auto *group = dynamic_cast<TPassGroup *>(Item))
        group->PassEntries();
}

void passUndoStoreGroups(TQRVLItemList &List)
{
    List.SortByLevel(false);
    for (int i = 0; i < List.Count(); ++i) {
        auto *group = static_cast<TPassGroup *>(List.Get(i));
        group->Store(true);
        // The row's store never writes the members: they go back on their own.
        TGroupMembers members;
        members.Assign(group->PassEntries());
        members.Store(*List.DB(), group->idItem(), true);
    }
}

} // namespace

void RegisterPassUndoKind()
{
    TUndoKind entries;
    entries.NewList = [](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
        return std::make_unique<TPassEntryList>(DB, false);
    };
    entries.AddNew = [](TQRVLItemList &List) -> TQRVLItem * {
        return static_cast<TPassEntryList &>(List).AddNew();
    };
    RegisterUndoKind(itPassEntry, std::move(entries));

    TUndoKind groups;
    groups.NewList = [](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
        return std::make_unique<TPassGroupList>(DB, false);
    };
    groups.AddNew = [](TQRVLItemList &List) -> TQRVLItem * {
        return static_cast<TPassGroupList &>(List).AddNew();
    };
    groups.BeforeCopy = passUndoReadMembers;
    groups.AfterLoad = passUndoReadMembers;
    groups.StoreList = passUndoStoreGroups;
    RegisterUndoKind(itPassGroup, std::move(groups));
}
