/*
 * Records item edits in groups and moves through them with two indices. The item events fill the
 * open group, creating it on demand, and a commit hook closes it. Undo first captures the present
 * state in a redo group and then reverts the step; Redo replays that capture. Both run in one
 * transaction and keep their groups in the lists, moving only the indices, until a new edit drops
 * the undone steps. The commit hook is set while a group is recording and cleared when the group
 * ends.
 */
#include "app/utils/undo_stack.h"

#include <QStringList>

#include <algorithm>

namespace {

// Item kinds whose deletions are undone by writing their copies back rather than by restoring the
// row from the trash: note trees and to-do lists.
constexpr int NoteTreeType = 12;
constexpr int ToDoListType = 13;
// Undo and redo go through the types 0 to 17, so a new type numbered 18 or higher needs a larger
// count here, or its additions and deletions are passed over.
constexpr int ItemTypeCount = 18;

} // namespace

int TItemsGroup::IndexOf(qint64 ID) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].ID == ID)
            return i;
    return -1;
}

QString TItemsGroup::GetItems(int ItemType, std::initializer_list<TItemAction> Actions,
                              const std::function<bool(const TUndoEntry &)> &Filter) const
{
    QStringList ids;
    for (const TUndoEntry &e : FItems)
        if (e.ItemType == ItemType && std::find(Actions.begin(), Actions.end(), e.Action) != Actions.end() &&
            (!Filter || Filter(e)))
            ids << QString::number(e.ID);
    return ids.join(u',');
}

void TItemsGroup::inOneTransaction(const std::function<void()> &Apply)
{
    // TUndoStack::Undo and Redo call EndUndoGroup before they get here, which clears the commit
    // hook, so this commit does not close a group.
    TUndoDatabase *db = FStack->DB();
    db->StartTransaction();
    try {
        Apply();
    } catch (...) {
        db->RollbackTransaction();
        throw;
    }
    db->CommitTransaction();
}

void TUndoGroup::AddItem(const TUndoItemInfo &Item, TItemAction Action)
{
    TUndoStack *stack = FStack;
    // The hook holds the stack and not this group, since the group may be dropped from the list
    // before the hook is replaced.
    stack->FDB->SetCommitHook([stack] { stack->TransactionCommitted(); });
    FItems.append({Item.ID, Item.ItemType, Action, Action == iaDelete && Item.ToTrash});
    // An entry without an item object is still recorded, so it takes part in deleting and
    // restoring but has no copy to write back.
    if (!Item.Item)
        return;
    if (!FSnapshots)
        FSnapshots = stack->FDB->NewSnapshots();
    FSnapshots->Add(Item.Item, Action);
}

void TUndoGroup::Undo()
{
    inOneTransaction([this] { apply(); });
}

void TUndoGroup::apply()
{
    TUndoDatabase *db = FStack->FDB;
    for (int type = 0; type < ItemTypeCount; ++type) {
        // Rows are deleted and restored before the copies are written, so that StoreAll has the
        // last word on what a row contains.
        if (const QString added = GetItems(type, {iaAdd}); !added.isEmpty())
            db->HardDeleteItems(added, type);
        if (type == NoteTreeType || type == ToDoListType)
            continue;
        if (const QString deleted = GetItems(type, {iaDelete}); !deleted.isEmpty())
            db->RestoreItemsFromTrash(deleted, type);
    }
    if (FSnapshots) {
        FSnapshots->ApplyRecurrenceRules(FItems, true);
        FSnapshots->StoreAll(true);
    }
}

TRedoGroup::TRedoGroup(TUndoStack *Stack, const TUndoGroup &UndoGroup) : TItemsGroup(Stack)
{
    // This has to run before the undo does: the undo removes added rows and overwrites changed
    // ones, and the copies loaded here are what Redo writes back. Deletions need no copy, only the
    // answer whether they went to the trash. A group of deletions alone therefore has no
    // snapshots.
    FItems = UndoGroup.Entries();
    QList<TUndoEntry> current;
    for (TUndoEntry &e : FItems)
        if (e.Action == iaDelete)
            e.ToTrash = Stack->DB()->DeletedToTrash(e);
        else
            current << e;
    if (!current.isEmpty())
        FSnapshots = Stack->DB()->LoadCurrent(current);
}

void TRedoGroup::Redo()
{
    inOneTransaction([this] { apply(); });
}

void TRedoGroup::apply()
{
    TUndoDatabase *db = FStack->DB();
    for (int type = 0; type < ItemTypeCount; ++type) {
        // A deletion to the trash is redone into the trash: redo must not destroy what the user
        // could still have taken back from there.
        const QString trashed = GetItems(type, {iaDelete}, [](const TUndoEntry &e) { return e.ToTrash; });
        if (!trashed.isEmpty())
            db->MoveItemsToTrash(trashed, type);
        const QString destroyed = GetItems(type, {iaDelete}, [](const TUndoEntry &e) { return !e.ToTrash; });
        if (!destroyed.isEmpty())
            db->HardDeleteItems(destroyed, type);
    }
    if (FSnapshots) {
        FSnapshots->ApplyRecurrenceRules(FItems, false);
        FSnapshots->StoreAll(false);
    }
}

TUndoStack::TUndoStack(TUndoDatabase *DB) : FDB(DB)
{
}

TUndoStack::~TUndoStack()
{
    // The hook holds a raw pointer to this stack, so a commit after the stack is gone must not
    // find it.
    if (FCurUndoGroup)
        FDB->SetCommitHook(nullptr);
}

TUndoGroup *TUndoStack::CurrentGroup()
{
    if (!FCurUndoGroup) {
        BeginUndoGroup();
        FUndoList.push_back(std::make_unique<TUndoGroup>(this));
        FCurUndoGroup = FUndoList.back().get();
    }
    return FCurUndoGroup;
}

void TUndoStack::BeginUndoGroup()
{
    // Any new edit ends the chance to redo. With three groups of which two are undone, the index
    // is 0; it becomes 1, groups 1 and 2 are erased, and CurrentGroup appends the new one at 1.
    EndUndoGroup();
    ++FUndoGroupIndex;
    if (FUndoGroupIndex < int(FUndoList.size()))
        FUndoList.erase(FUndoList.begin() + FUndoGroupIndex, FUndoList.end());
    FRedoList.clear();
    FRedoGroupIndex = -1;
}

void TUndoStack::EndUndoGroup()
{
    // The index is set only if a group was open. Undo and Redo call this first, and with no open
    // group the place reached by earlier undos must survive.
    if (FCurUndoGroup) {
        if (FCurUndoGroup->FItems.isEmpty())
            FUndoList.pop_back(); // the open group is always the last one
        FUndoGroupIndex = int(FUndoList.size()) - 1;
        FCurUndoGroup = nullptr;
    }
    FDB->SetCommitHook(nullptr);
}

void TUndoStack::ItemBeforeChange(const TUndoItemInfo &Item)
{
    // Only the first change of an item in a group is recorded, because a later copy would already
    // contain the edit and replace the state to go back to.
    if (!FCurUndoGroup || !FCurUndoGroup->HasItem(Item.ID))
        CurrentGroup()->AddItem(Item, Item.IsStored ? iaModify : iaAdd);
}

void TUndoStack::ItemStore(const TUndoItemInfo &Item)
{
    if (!Item.IsNoteTab && !Item.Modified)
        return;
    if (FCurUndoGroup) {
        const int at = FCurUndoGroup->IndexOf(Item.ID);
        if (at >= 0) {
            // An event or to-do recorded as added is taken out here and recorded anew below; an
            // item recorded in another way keeps its first entry.
            if (!Item.IsTaskOrToDo || FCurUndoGroup->FItems[at].Action != iaAdd)
                return;
            FCurUndoGroup->FItems.removeAt(at);
        }
    }
    // A store that follows a deletion starts a step of its own. After this, a new item opens the
    // next group, while an item already stored is recorded only if a group is still open.
    if (FCurUndoGroup && !FCurUndoGroup->FItems.isEmpty() && FCurUndoGroup->FItems.last().Action == iaDelete)
        EndUndoGroup();
    if (!Item.IsStored)
        CurrentGroup()->AddItem(Item, iaAdd);
    else if (FCurUndoGroup)
        FCurUndoGroup->AddItem(Item, iaModify);
}

void TUndoStack::ItemDelete(const TUndoItemInfo &Item)
{
    // A deletion never shares a group with an addition recorded before it.
    if (FCurUndoGroup)
        for (const TUndoEntry &e : FCurUndoGroup->FItems)
            if (e.Action == iaAdd) {
                EndUndoGroup();
                break;
            }
    if (!FCurUndoGroup || !FCurUndoGroup->HasItem(Item.ID))
        CurrentGroup()->AddItem(Item, iaDelete);
}

void TUndoStack::AddItems(const QString &ID,
                          const std::function<bool(qint64 ID, TUndoItemInfo &Info)> &Lookup,
                          TItemAction Action)
{
    if (ID.isEmpty())
        return;
    EndUndoGroup();
    try {
        for (const QString &part : ID.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = part.trimmed().toLongLong(&ok);
            if (!ok)
                continue;
            // The group is created at the first id that Lookup accepts. If none is accepted, no
            // group is made and the steps that can be redone are kept.
            if (TUndoItemInfo info; Lookup(id, info))
                CurrentGroup()->AddItem(info, Action);
        }
    } catch (...) {
        EndUndoGroup();
        throw;
    }
    EndUndoGroup();
}

void TUndoStack::Undo()
{
    EndUndoGroup();
    if (FUndoGroupIndex < 0)
        return;
    const int redoIndexBefore = FRedoGroupIndex;
    bool created = false;
    // After a Redo the redo group is still in the list and is used again. Two undos leave two redo
    // groups and index 1; a Redo lowers it to 0, and the next Undo raises it to 1 without building
    // a third group.
    if (FRedoGroupIndex < int(FRedoList.size()) - 1) {
        ++FRedoGroupIndex;
    } else {
        FRedoList.push_back(std::make_unique<TRedoGroup>(this, *FUndoList[size_t(FUndoGroupIndex)]));
        FRedoGroupIndex = int(FRedoList.size()) - 1;
        created = true;
    }
    try {
        FUndoList[size_t(FUndoGroupIndex)]->Undo();
    } catch (...) {
        // The step stays where it was, so a later Undo tries it again with one redo group.
        if (created)
            FRedoList.pop_back();
        FRedoGroupIndex = redoIndexBefore;
        throw;
    }
    --FUndoGroupIndex;
    FCurUndoGroup = nullptr;
}

void TUndoStack::Redo()
{
    EndUndoGroup();
    if (FRedoGroupIndex < 0)
        return;
    // The indices move only after the step has succeeded, so a step that throws can be redone
    // later.
    FRedoList[size_t(FRedoGroupIndex)]->Redo();
    --FRedoGroupIndex;
    ++FUndoGroupIndex;
}

bool TUndoStack::CanUndo() const
{
    return FUndoGroupIndex >= 0 || (FCurUndoGroup && !FCurUndoGroup->FItems.isEmpty());
}

bool TUndoStack::CanRedo() const
{
    return FRedoGroupIndex >= 0;
}
