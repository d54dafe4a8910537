#pragma once

// Undo and redo of item edits in a module window, across saves. The window's item lists report
// every change, store and deletion to the stack (the item layer connects their events to
// ItemBeforeChange, ItemStore and ItemDelete); commands that change several items at once record
// them with AddItems. Edits are collected in groups, and a group closes at the next commit on the
// connection, so one save is one undo step. Undo and Redo change the database only; the window
// reloads what it shows afterwards.
//
// The stack knows items only through TUndoItemInfo and reaches the database through
// TUndoDatabase, which the item layer implements on its connection and item lists: snapshots of
// items before an edit, the state just before an undo, deleting, restoring and trashing rows.
//
// Main thread only: the lists' events and the connection's commit hook run there.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Stored as 0, 1, 2.
enum TItemAction { iaAdd, iaModify, iaDelete };

// What an item event tells the stack. A stored note page is recorded as its note: the item layer
// passes the note's info then.
struct TUndoItemInfo
{
    qint64 ID = 0;
    int ItemType = 0;
    bool IsStored = false;
    bool Modified = false;
    bool IsNoteTab = false;
    // Events and to-dos: a plain addition recorded by a change is recorded again when stored, so
    // that a repeating event gets its snapshot as it is written.
    bool IsTaskOrToDo = false;
    // Deletions only: the item went to the trash rather than being deleted for good.
    bool ToTrash = false;
    // The item object, handed back to TUndoSnapshots::Add.
    void *Item = nullptr;
};

// One recorded item of a group.
struct TUndoEntry
{
    qint64 ID = 0;
    int ItemType = 0;
    TItemAction Action = iaModify;
    bool ToTrash = false;
};

// The item copies of one group: in an undo group the items as they were before the edit, in a redo
// group as the database had them just before the undo.
class TUndoSnapshots
{
public:
    virtual ~TUndoSnapshots() = default;
    // Copies the item where the action needs a copy (changes, deletions, added series masters);
    // plain additions need none.
    // A second copy of the same item replaces the first.
    virtual void Add(void *Item, TItemAction Action) = 0;
    // Recurrence rules of series masters, by the recorded actions; Undo true for an undo group.
    virtual void ApplyRecurrenceRules(const QList<TUndoEntry> &Entries, bool Undo) = 0;
    // Writes every copy back over its row (inserting rows that are gone), containers before their
    // contents, stamped just after now so they are newer than the edit being reverted.
    virtual void StoreAll(bool Undo) = 0;
};

// The connection and item lists as the stack needs them.
class TUndoDatabase
{
public:
    virtual ~TUndoDatabase() = default;
    // Called after the next commit of a write transaction; null clears the hook.
    virtual void SetCommitHook(std::function<void()> Hook) = 0;
    virtual void StartTransaction() = 0;
    virtual void CommitTransaction() = 0;
    // After a failed step: its partial writes are dropped at once, so they hold no row locks that
    // other connections would wait on.
    virtual void RollbackTransaction() {}
    // Comma-separated ids of one item type.
    virtual void HardDeleteItems(const QString &IDs, int ItemType) = 0;
    virtual void RestoreItemsFromTrash(const QString &IDs, int ItemType) = 0;
    virtual void MoveItemsToTrash(const QString &IDs, int ItemType) = 0;
    // Whether a recorded deletion sent the item to the trash; asked when the redo step is made,
    // just before the deletion is undone. An item event cannot tell, since the list decides after
    // firing it; this default trusts what the event said.
    virtual bool DeletedToTrash(const TUndoEntry &Entry) { return Entry.ToTrash; }
    virtual std::unique_ptr<TUndoSnapshots> NewSnapshots() = 0;
    // The current rows of the entries recorded as added or changed, with everything a rewrite needs.
    virtual std::unique_ptr<TUndoSnapshots> LoadCurrent(const QList<TUndoEntry> &Entries) = 0;
};

class TUndoStack;

class TItemsGroup
{
public:
    explicit TItemsGroup(TUndoStack *Stack) : FStack(Stack) {}
    virtual ~TItemsGroup() = default;

    bool HasItem(qint64 ID) const { return IndexOf(ID) >= 0; }
    int IndexOf(qint64 ID) const;
    // Ids of the entries of that type whose action is in Actions (and which pass Filter, when given),
    // comma-separated in recording order; empty when none.
    QString GetItems(int ItemType, std::initializer_list<TItemAction> Actions,
                     const std::function<bool(const TUndoEntry &)> &Filter = {}) const;
    const QList<TUndoEntry> &Entries() const { return FItems; }

protected:
    // Runs Apply in one write transaction, rolled back when it fails.
    void inOneTransaction(const std::function<void()> &Apply);

    TUndoStack *FStack;
    QList<TUndoEntry> FItems;
    std::unique_ptr<TUndoSnapshots> FSnapshots;
    friend class TUndoStack;
};

class TUndoGroup : public TItemsGroup
{
public:
    using TItemsGroup::TItemsGroup;
    void AddItem(const TUndoItemInfo &Item, TItemAction Action);
    void Undo();

private:
    void apply();
};

class TRedoGroup : public TItemsGroup
{
public:
    TRedoGroup(TUndoStack *Stack, const TUndoGroup &UndoGroup);
    void Redo();

private:
    void apply();
};

class TUndoStack
{
public:
    // The database is not owned and must outlive the stack.
    explicit TUndoStack(TUndoDatabase *DB);
    ~TUndoStack();
    TUndoStack(const TUndoStack &) = delete;
    TUndoStack &operator=(const TUndoStack &) = delete;

    void ItemBeforeChange(const TUndoItemInfo &Item);
    void ItemStore(const TUndoItemInfo &Item);
    void ItemDelete(const TUndoItemInfo &Item);
    // Records the items as one group of their own; Lookup fills in an item of the window's list and
    // returns false for ids it does not hold, which are skipped. The group is closed also when a
    // look-up or a copy fails.
    void AddItems(const QString &ID, const std::function<bool(qint64 ID, TUndoItemInfo &Info)> &Lookup,
                  TItemAction Action);

    void BeginUndoGroup();
    void EndUndoGroup();
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    TUndoDatabase *DB() const { return FDB; }
    int UndoCount() const { return int(FUndoList.size()); }
    int RedoCount() const { return int(FRedoList.size()); }

private:
    TUndoGroup *CurrentGroup();
    void TransactionCommitted() { EndUndoGroup(); }
    friend class TUndoGroup;

    TUndoDatabase *FDB;
    std::vector<std::unique_ptr<TUndoGroup>> FUndoList;
    std::vector<std::unique_ptr<TRedoGroup>> FRedoList;
    TUndoGroup *FCurUndoGroup = nullptr;
    int FUndoGroupIndex = -1;
    int FRedoGroupIndex = -1;
};
