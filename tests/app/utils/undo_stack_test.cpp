/*
 * Runs the undo stack against a fake database and a fake window. The window announces an edit, a
 * save or a deletion to the stack before the change reaches the table, so that the stack can copy
 * the old state. The commit then calls the hook that the stack has set, which closes the current
 * step. Undo and redo go the other way: they delete, restore or trash rows through the table and
 * write copies back, after which the window has to reload.
 */
#include "app/utils/undo_stack.h"

#include <gtest/gtest.h>

#include <QMap>

#include <optional>

// The stack's own bookkeeping, driven the way a window's item lists drive it, over a small
// in-memory table that records every database operation. The item layer's implementation on a real
// connection has its own tests.

namespace {

// The type numbers appear in the operation log, as in "delete 12 5". Deleting a NoteTree is undone
// from its copy alone, without a restore from the trash.
constexpr int Contact = 0;
constexpr int NoteTree = 12;

struct Row
{
    QString text;
    bool trashed = false;
    // The comparison includes the trashed flag, so a check against Row{"x"} also proves that the
    // row isn't in the trash.
    bool operator==(const Row &) const = default;
};

struct Item
{
    qint64 id;
    int type;
    Row row;
    bool stored = false;
    bool modified = false;
};

// Declared ahead because the two classes need each other: Copies points to a Table, and Table
// creates Copies.
class Table;

// A set of row copies by id, taken either from the window's items or from the table's current
// rows.
class Copies : public TUndoSnapshots
{
public:
    explicit Copies(Table *t) : table(t) {}
    void Add(void *item, TItemAction action) override
    {
        // The stack hands back the untyped pointer it got in the item info, so that pointer must
        // really point to an Item.
        auto *i = static_cast<Item *>(item);
        // A new item has no earlier state to keep; undoing its addition deletes the row.
        if (action != iaAdd)
            rows[i->id] = i->row;
    }
    void ApplyRecurrenceRules(const QList<TUndoEntry> &, bool) override {}
    void StoreAll(bool undo) override;
    Table *table;
    QMap<qint64, Row> rows;
};

class Table : public TUndoDatabase
{
public:
    QMap<qint64, Row> rows;
    QStringList log;
    std::function<void()> hook;
    bool inTransaction = false;

    void SetCommitHook(std::function<void()> h) override { hook = std::move(h); }
    void StartTransaction() override { inTransaction = true; }
    void CommitTransaction() override
    {
        // Cleared before the hook runs, so the hook sees the transaction as finished.
        inTransaction = false;
        // A copy of the hook is called, so the hook may replace or clear itself while it runs.
        if (auto h = hook)
            h();
    }
    // Rows already changed are not put back; a rollback only ends the transaction and leaves a
    // trace in the log.
    void RollbackTransaction() override
    {
        inTransaction = false;
        log << QStringLiteral("rollback");
    }
    // Splitting an empty text gives one empty part, so an empty id list would run f once with id
    // 0.
    void each(const QString &ids, const std::function<void(qint64)> &f)
    {
        for (const QString &id : ids.split(','))
            f(id.toLongLong());
    }
    void HardDeleteItems(const QString &ids, int type) override
    {
        EXPECT_TRUE(inTransaction);
        log << QString("delete %1 %2").arg(type).arg(ids);
        each(ids, [&](qint64 id) { rows.remove(id); });
    }
    void RestoreItemsFromTrash(const QString &ids, int type) override
    {
        log << QString("restore %1 %2").arg(type).arg(ids);
        // Indexing the map with an unknown id would insert an empty row, hence the check. Undoing
        // a final deletion relies on this: the restore finds no row, and the copy is written back
        // afterwards.
        each(ids, [&](qint64 id) {
            if (rows.contains(id))
                rows[id].trashed = false;
        });
    }
    void MoveItemsToTrash(const QString &ids, int type) override
    {
        log << QString("trash %1 %2").arg(type).arg(ids);
        each(ids, [&](qint64 id) {
            if (rows.contains(id))
                rows[id].trashed = true;
        });
    }
    std::unique_ptr<TUndoSnapshots> NewSnapshots() override { return std::make_unique<Copies>(this); }
    std::unique_ptr<TUndoSnapshots> LoadCurrent(const QList<TUndoEntry> &entries) override
    {
        auto copies = std::make_unique<Copies>(this);
        for (const TUndoEntry &e : entries) {
            // Redoing a deletion trashes or deletes the row again, so the stack must not ask for
            // current copies of deleted items.
            EXPECT_NE(e.Action, iaDelete);
            if (rows.contains(e.ID))
                copies->rows[e.ID] = rows[e.ID];
        }
        return copies;
    }
};

// Writes whole rows, which recreates deleted ones and also resets the trashed flag to its copied
// value. It is defined here because it needs the complete Table.
void Copies::StoreAll(bool)
{
    EXPECT_TRUE(table->inTransaction);
    for (auto it = rows.begin(); it != rows.end(); ++it)
        table->rows[it.key()] = it.value();
}

// A window's item list: edits fire the events first, then save through the table.
class Window
{
public:
    // Must stay ahead of the stack, which takes its address: members are built in the order of
    // their declaration.
    Table db;
    TUndoStack stack{&db};
    QMap<qint64, Item> items;

    TUndoItemInfo info(Item &i, bool toTrash = false)
    {
        // The values are matched by position, with the move to the trash next to last and the item
        // pointer last.
        return {i.id, i.type, i.stored, i.modified, false, false, toTrash, &i};
    }
    void add(qint64 id, const QString &text, int type = Contact)
    {
        items[id] = Item{id, type, {text}};
        items[id].modified = true;
        save(id);
    }
    void edit(qint64 id, const QString &text)
    {
        Item &i = items[id];
        // Has to come before the new text is set, or the copy would already hold it.
        stack.ItemBeforeChange(info(i));
        i.row.text = text;
        i.modified = true;
    }
    void save(qint64 id)
    {
        Item &i = items[id];
        // The flags still describe the item before the save: a new one is not yet stored, which
        // marks the save as an addition. They change only after this call.
        stack.ItemStore(info(i));
        db.StartTransaction();
        db.rows[id] = i.row;
        i.stored = true;
        i.modified = false;
        db.CommitTransaction();
    }
    // A trashed row stays in the table with its flag set; otherwise the row is removed. The item
    // stays in the window's map either way.
    void remove(qint64 id, bool toTrash)
    {
        Item &i = items[id];
        stack.ItemDelete(info(i, toTrash));
        db.StartTransaction();
        if (toTrash)
            db.rows[id].trashed = true;
        else
            db.rows.remove(id);
        db.CommitTransaction();
    }
    // A window reloads what it shows after undo and redo.
    void reload()
    {
        for (auto it = items.begin(); it != items.end(); ++it) {
            // An item whose row is gone keeps its old text and is only marked as not stored.
            it->stored = db.rows.contains(it.key());
            if (it->stored)
                it->row = db.rows[it.key()];
        }
    }
    std::optional<Row> row(qint64 id) const
    {
        return db.rows.contains(id) ? std::optional<Row>(db.rows[id]) : std::nullopt;
    }
};

} // namespace

// Three steps arise: the addition, the save that covers two edits, and the last save. Undoing them
// all removes the row, and further calls at either end change nothing.
TEST(UndoStack, EditsUndoAndRedoBySave)
{
    Window w;
    w.add(1, "Ann");
    w.edit(1, "Anne");
    w.edit(1, "Anna");
    w.save(1);
    w.edit(1, "Hannah");
    w.save(1);
    EXPECT_EQ(w.stack.UndoCount(), 3);

    struct Step
    {
        void (TUndoStack::*op)();
        std::optional<Row> row;
        bool canUndo, canRedo;
    } steps[] = {
        {&TUndoStack::Undo, Row{"Anna"}, true, true},
        {&TUndoStack::Undo, Row{"Ann"}, true, true}, // two changes in one save: one step back
        {&TUndoStack::Undo, std::nullopt, false, true},
        {&TUndoStack::Undo, std::nullopt, false, true}, // nothing left: no-op
        {&TUndoStack::Redo, Row{"Ann"}, true, true},
        {&TUndoStack::Redo, Row{"Anna"}, true, true},
        {&TUndoStack::Undo, Row{"Ann"}, true, true},
        {&TUndoStack::Redo, Row{"Anna"}, true, true},
        {&TUndoStack::Redo, Row{"Hannah"}, true, false},
        {&TUndoStack::Redo, Row{"Hannah"}, true, false},
    };
    int n = 0;
    for (const Step &s : steps) {
        (w.stack.*s.op)();
        // Without this the window's items would still hold the state from before the step.
        w.reload();
        EXPECT_EQ(w.row(1), s.row) << "step " << n;
        EXPECT_EQ(w.stack.CanUndo(), s.canUndo) << "step " << n;
        EXPECT_EQ(w.stack.CanRedo(), s.canRedo) << "step " << n;
        ++n;
    }
    // Undo, redo, undo of one step reuses the redo copy made by the first undo.
    EXPECT_EQ(w.stack.RedoCount(), 3);
}

TEST(UndoStack, NewEditAfterUndoDropsTheRedoSteps)
{
    Window w;
    w.add(1, "one");
    w.edit(1, "two");
    w.save(1);
    w.stack.Undo();
    w.reload();
    EXPECT_TRUE(w.stack.CanRedo());
    w.edit(1, "three");
    w.save(1);
    EXPECT_FALSE(w.stack.CanRedo());
    // Nothing is left to redo, so the row keeps its text.
    w.stack.Redo();
    EXPECT_EQ(w.row(1), Row{"three"});
    // The addition and the change to "three"; the undone change to "two" no longer counts.
    EXPECT_EQ(w.stack.UndoCount(), 2);
    w.stack.Undo();
    EXPECT_EQ(w.row(1), Row{"one"});
}

TEST(UndoStack, DeletionsToTheTrashAndForGood)
{
    Window w;
    w.add(1, "kept in trash");
    w.add(2, "destroyed");
    w.db.log.clear();
    w.remove(1, true);
    w.remove(2, false);
    // Two additions and two deletions, each a step of its own.
    EXPECT_EQ(w.stack.UndoCount(), 4);

    w.stack.Undo();
    EXPECT_EQ(w.row(2), Row{"destroyed"}); // written back from its copy
    w.stack.Undo();
    EXPECT_EQ(w.row(1), Row{"kept in trash"});
    EXPECT_EQ(w.db.log, QStringList({"restore 0 2", "restore 0 1"}));

    w.db.log.clear();
    w.stack.Redo();
    // Redoing a deletion to the trash puts the item back there; it is not destroyed.
    EXPECT_EQ(w.row(1), (Row{"kept in trash", true}));
    w.stack.Redo();
    EXPECT_EQ(w.row(2), std::nullopt);
    EXPECT_EQ(w.db.log, QStringList({"trash 0 1", "delete 0 2"}));
}

TEST(UndoStack, GroupsCloseAtCommitAndAroundDeletions)
{
    Window w;
    w.add(1, "a");
    // Added and deleted before any commit: two steps, the deletion undone first.
    w.items[2] = Item{2, Contact, {"b"}, false, true};
    w.stack.ItemStore(w.info(w.items[2]));
    w.stack.ItemDelete(w.info(w.items[2], true));
    // The addition of item 1, then the addition and the deletion of item 2, although no commit
    // separates those last two.
    EXPECT_EQ(w.stack.UndoCount(), 3);

    // Storing after a deletion in the same open group starts a new group.
    Window v;
    v.add(1, "a");
    v.add(2, "b");
    v.stack.ItemDelete(v.info(v.items[1], true));
    EXPECT_EQ(v.stack.UndoCount(), 3);
    v.items[3] = Item{3, Contact, {"c"}, false, true};
    v.stack.ItemStore(v.info(v.items[3]));
    EXPECT_EQ(v.stack.UndoCount(), 4);

    // An item edited twice is recorded once, with the state before the first change.
    Window u;
    u.add(1, "first");
    u.edit(1, "second");
    u.edit(1, "third");
    u.save(1);
    u.stack.Undo();
    EXPECT_EQ(u.row(1), Row{"first"});
}

TEST(UndoStack, CommandsOnSeveralItemsAreOneStep)
{
    Window w;
    w.add(1, "a");
    w.add(2, "b");
    w.add(3, "c");
    const int before = w.stack.UndoCount();
    auto lookup = [&](qint64 id, TUndoItemInfo &info) {
        // Returning false makes the stack skip the id, as happens with 99.
        if (!w.items.contains(id))
            return false;
        info = w.info(w.items[id]);
        return true;
    };
    w.stack.AddItems("1,99,3", lookup, iaModify);
    EXPECT_EQ(w.stack.UndoCount(), before + 1);
    // The rows are changed directly, without events, so the undo can draw only on the copies taken
    // by AddItems.
    w.db.rows[1].text = "A";
    w.db.rows[3].text = "C";
    w.stack.Undo();
    EXPECT_EQ(w.row(1), Row{"a"});
    EXPECT_EQ(w.row(3), Row{"c"});
    EXPECT_EQ(w.row(2), Row{"b"});

    // An empty list must not open a step, since a new step would discard the redo that the last
    // undo left.
    w.stack.AddItems("", lookup, iaModify);
    EXPECT_TRUE(w.stack.CanRedo());
}

TEST(UndoStack, ContainerDeletionsComeBackFromTheirCopies)
{
    Window w;
    w.add(5, "Projects", NoteTree);
    w.remove(5, true);
    w.db.log.clear();
    w.stack.Undo();
    EXPECT_TRUE(w.db.log.isEmpty());      // not restored from the trash ...
    EXPECT_EQ(w.row(5), Row{"Projects"}); // ... but written back
    w.stack.Undo();
    EXPECT_EQ(w.row(5), std::nullopt);
    EXPECT_EQ(w.db.log, QStringList{"delete 12 5"});
}

// A step that fails halfway must stay on the undo side and add nothing to the redo side, so that
// the same call can simply be repeated.
TEST(UndoStack, FailedUndoCanBeRetried)
{
    struct Failing : Table
    {
        int failures = 1;
        void HardDeleteItems(const QString &ids, int type) override
        {
            // Throws on the first call only, before the base class logs or removes anything, so
            // the rollback has no row to bring back.
            if (failures-- > 0)
                throw std::runtime_error("lock conflict");
            Table::HardDeleteItems(ids, type);
        }
    };
    Failing db;
    TUndoStack stack(&db);
    Item i{7, Contact, {"x"}, false, true};
    // Filled in by hand because Window owns a plain Table and can't use the failing one.
    stack.ItemStore({7, Contact, false, true, false, false, false, &i});
    db.StartTransaction();
    db.rows[7] = i.row;
    db.CommitTransaction();
    EXPECT_THROW(stack.Undo(), std::runtime_error);
    // The failed step's writes are dropped at once.
    EXPECT_FALSE(db.inTransaction);
    EXPECT_EQ(db.log, QStringList{"rollback"});
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_EQ(stack.RedoCount(), 0);
    stack.Undo();
    EXPECT_FALSE(db.rows.contains(7));
    EXPECT_EQ(stack.RedoCount(), 1);
    stack.Redo();
    // The redo copy was read just before the undo, so the added row comes back.
    EXPECT_EQ(db.rows.value(7), Row{"x"});
}
