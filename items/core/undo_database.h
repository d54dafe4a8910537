#pragma once

// The undo stack of a module window on its connection and item lists. TItemUndoStack is the
// bookkeeping of app/utils/undo_stack.h over a TItemUndoDatabase, which reaches the database through
// the window's TDB: it copies items before they change (the snapshots of a group), reads the current
// rows before an undo so that the step can be redone, and writes either back in write transaction 1.
// RegisterList connects an item list's change, store and delete events to the stack, so every edit
// made through that list is recorded as it happens.
//
// The item kernel knows only the base item. What a concrete kind adds (its list class, a new item of
// it, recurrence rules, reminders, note pages) reaches undo through a TUndoKind that the kind's
// module registers at start-up; a kind without one is recorded (added rows are deleted on undo,
// trashed rows restored) but gets no copies. Copies are kept for contacts, contact groups, events,
// to-do lists, to-dos, note trees, notes, password entries and password groups, and written back in
// that order, so containers come before their contents.
//
// Main thread only, like the lists whose events it follows.

#include "app/utils/undo_stack.h"
#include "items/core/item_types.h"

#include <functional>
#include <memory>

class TAttachmentList;
class TDB;
class TQRVLItem;
class TQRVLItemList;

// What undo needs of one item kind beyond the base item. Only NewList and AddNew are required.
struct TUndoKind
{
    // An empty list of the kind on the connection that leaves trashed rows out.
    std::function<std::unique_ptr<TQRVLItemList>(TDB *DB)> NewList;
    // A new item of the kind, owned by List. The copy is then assigned from the original in full
    // (TQRVLItem::Assign with FullCopy), so the kind's Assign must copy all its columns.
    std::function<TQRVLItem *(TQRVLItemList &List)> AddNew;
    // Series masters of repeating events: copied even when only added, and their recurrence rules
    // follow the group.
    std::function<bool(TQRVLItem *Item)> IsSeriesMaster;
    // Before an item is copied: loads what the copy must carry and the item may not hold yet (a
    // recurrence rule that was never read).
    std::function<void(TQRVLItem *Item)> BeforeCopy;
    // After the current rows were read for a redo step: recurrence rules, note pages.
    std::function<void(TQRVLItem *Item)> AfterLoad;
    // The kind's part of preparing a copy to be written back with the change time Stamp (reminders
    // and note pages marked for writing). False leaves the copy unwritten: the added series master
    // whose row the undo has just deleted.
    std::function<bool(TQRVLItem *Item, bool Undo, TDateTime Stamp)> PrepareRewrite;
    // The recurrence rule of a series master for the recorded action, undone or redone.
    std::function<void(TQRVLItem *Item, TItemAction Action, bool Undo)> ApplyRule;
    // Writes the list's items inside the open write transaction 1; unset: each item's Store,
    // parents first.
    std::function<void(TQRVLItemList &List)> StoreList;
};
// Registers (or with an empty NewList removes) the kind's part.
void RegisterUndoKind(TItemType ItemType, TUndoKind Kind);
const TUndoKind *FindUndoKind(TItemType ItemType);

// What undo takes from other parts of the item model, installed at start-up.
struct TUndoServices
{
    // Fills the list with the stored attachments of its item of at most MaxSize bytes each, with
    // their bytes when LoadData is set. Defaults to the attachment store's loader; unset: copies
    // carry no attachments.
    std::function<void(TAttachmentList &List, qint32 MaxSize, bool LoadData)> LoadAttachments;
    // The note that owns a stored note page: an edit of a page is recorded as its note.
    std::function<TQRVLItem *(TQRVLItem *NoteTab)> NoteOfTab;
};
void SetUndoServices(TUndoServices Services);
const TUndoServices &UndoServices();

// Attachments larger than this stay out of a copy.
inline constexpr qint32 UndoAttachmentMaxSize = 10485760;

class TItemUndoDatabase : public TUndoDatabase
{
public:
    // The connection is not owned and must outlive the object.
    explicit TItemUndoDatabase(TDB *DB);
    ~TItemUndoDatabase() override;

    TDB *DB() const { return FDB; }

    void SetCommitHook(std::function<void()> Hook) override;
    void StartTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    void HardDeleteItems(const QString &IDs, int ItemType) override;
    void RestoreItemsFromTrash(const QString &IDs, int ItemType) override;
    void MoveItemsToTrash(const QString &IDs, int ItemType) override;
    // Asked just before the step is undone: a row that a deletion left in place went to the trash.
    bool DeletedToTrash(const TUndoEntry &Entry) override;
    std::unique_ptr<TUndoSnapshots> NewSnapshots() override;
    std::unique_ptr<TUndoSnapshots> LoadCurrent(const QList<TUndoEntry> &Entries) override;

private:
    friend struct UndoCommitForwarder;
    // The connection's commit hook is this object's.
    bool hooked() const;

    TDB *FDB;
    std::function<void()> FCommitHook;
    bool FInCommit = false;
};

// A window's stack on its connection.
class TItemUndoStack : public TUndoStack
{
public:
    explicit TItemUndoStack(TDB *DB);
    ~TItemUndoStack();

    TItemUndoDatabase &Database() { return *FDatabase; }

    // Sets the list's OnBeforeChange, OnStore and OnDelete to this stack (replacing what was there).
    // The stack must outlive the list or the list's handlers.
    void RegisterList(TQRVLItemList &List);
    // Records the items of Items named in ID (comma-separated ids; ids the list does not hold are
    // skipped) as one group: commands that change several items outside the item events.
    void AddItems(const QString &ID, TQRVLItemList &Items, TItemAction Action);
    using TUndoStack::AddItems;

private:
    TItemUndoStack(std::unique_ptr<TItemUndoDatabase> Database);
    std::unique_ptr<TItemUndoDatabase> FDatabase;
};

// What an item event tells the stack: a stored note page stands for its note.
TUndoItemInfo UndoItemInfo(TQRVLItem *Item);
