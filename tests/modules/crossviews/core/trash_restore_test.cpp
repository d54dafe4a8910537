// Restoring and purging trash entries on a real database: the entries come from the trash view as
// the trash window reads them; the pickers are fakes that record being asked and answer Cancel or
// a typed name, which they store as the real pickers' OK does.

#include "modules/crossviews/core/trash_picker_rules.h"
#include "modules/crossviews/core/trash_restore.h"

#include "tests/db/database_copy.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/items/modules/todo_rows.h"

#include "db/database.h"
#include "items/core/trash.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TrashCmd::TTrashEntry;

class TrashRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("restore.fdb"), db));
        // A picker the test did not arm fails the test when it is asked.
        const auto unexpected = [this](const char *Name) {
            return [this, Name](TDB &, auto &ID) {
                asked.append(QLatin1String(Name));
                ID = 0;
                ADD_FAILURE() << Name << " was asked";
                return false;
            };
        };
        pickers.PickNoteTree = unexpected("tree");
        pickers.PickNote = unexpected("note");
        pickers.PickCalendar = unexpected("calendar");
        pickers.PickToDoList = unexpected("list");
    }
    void TearDown() override
    {
        db.reset();
        ResetSettings();
    }

    // The trash rows of those ids, in that order, as the trash view lists them.
    QList<TTrashEntry> entries(const QList<qint64> &IDs) const
    {
        TDeletedItemList trash(db.get());
        trash.LoadAll();
        QList<TTrashEntry> picked;
        for (qint64 id : IDs)
            for (int i = 0; i < trash.Count(); ++i)
                if (trash.Get(i)->idItem() == id)
                    picked.append(TrashCmd::EntryOf(*trash.Get(i)));
        EXPECT_EQ(picked.size(), IDs.size()) << "every id is in the trash";
        return picked;
    }
    qint64 field(const char *Select, qint64 ID) const
    {
        return db->ReadFieldAsInt64(QLatin1String(Select), ID);
    }
    bool inTrash(qint64 ID) const
    {
        return db->ReadFieldAsInt64("select count(*) from TrashView where idItem=:P0", ID) > 0;
    }
    bool live(qint64 ID) const { return bookkeeping::exists(*db, ID) && !inTrash(ID); }

    qint64 noteInOwnTree(const QString &Title) { return bookkeeping::note(*db, Title); }
    qint64 treeOf(qint64 Note) const { return field("select idNoteTree from Notes where idNote=:P0", Note); }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    TrashCmd::TRestoreTargetPickers pickers;
    QStringList asked;
};

// A contact, a note whose tree was deleted and a to-do whose list exists: the contact comes back
// at once, the note needs a tree. Cancel leaves the note and the to-do in the trash; a typed tree
// name makes the tree, the note goes there and the to-do returns to its own list.
TEST_F(TrashRestoreTest, AGoneTreeAsksAndCancelEndsTheRestoreAtThatKind)
{
    const qint64 contact = bookkeeping::contact(*db, QStringLiteral("Clara"));
    const qint64 note = noteInOwnTree(QStringLiteral("Recipes"));
    const qint64 list = AddTestToDoList(*db, QStringLiteral("Errands"));
    const qint64 toDo = AddTestToDo(*db, list, QStringLiteral("Post office"));
    const qint64 goneTree = treeOf(note);
    for (qint64 id : {contact, note, toDo})
        bookkeeping::trash(*db, id);
    bookkeeping::exec(*db, QStringLiteral("delete from NoteTrees where idNoteTree=:P0"), {goneTree});
    ASSERT_TRUE(inTrash(note)) << "the note outlives its tree in the trash";

    pickers.PickNoteTree = [this](TDB &, qint32 &ID) {
        asked.append("tree");
        ID = 0;
        return false;
    };
    const QList<TTrashEntry> selection = entries({note, contact, toDo});
    const TrashCmd::TRestoreResult cancelled = TrashCmd::RestoreTrashEntries(*db, selection, pickers);
    EXPECT_FALSE(cancelled.Completed);
    EXPECT_EQ(cancelled.CancelledAt, itNote);
    EXPECT_EQ(asked, QStringList{"tree"});
    EXPECT_TRUE(live(contact));
    EXPECT_TRUE(inTrash(note));
    EXPECT_TRUE(inTrash(toDo));

    qint64 typedTree = 0;
    pickers.PickNoteTree = [this, &typedTree](TDB &DB, qint32 &ID) {
        asked.append("tree");
        TNoteTreeInfoList trees(&DB);
        trees.Load();
        // A line may be selected; the typed name wins over it.
        const qint64 selected = trees.Count() > 0 ? trees.Items(0)->idTree() : 0;
        typedTree = TrashPick::ChosenOrNewContainer(trees, QStringLiteral("Rescued"), selected);
        EXPECT_NE(typedTree, selected);
        ID = qint32(typedTree);
        return true;
    };
    asked.clear();
    const TrashCmd::TRestoreResult done = TrashCmd::RestoreTrashEntries(*db, entries({note, toDo}), pickers);
    EXPECT_TRUE(done.Completed);
    EXPECT_EQ(asked, QStringList{"tree"});
    ASSERT_NE(typedTree, 0);
    EXPECT_EQ(db->ReadFieldAsUTF8String("select Name from NoteTrees where idNoteTree=:P0", typedTree),
              "Rescued");
    EXPECT_TRUE(live(note));
    EXPECT_EQ(treeOf(note), typedTree);
    EXPECT_TRUE(live(toDo));
    EXPECT_EQ(field("select idList from ToDos where idToDo=:P0", toDo), list);
}

// Containers that still exist are kept and no picker is asked (the unarmed fakes fail otherwise).
TEST_F(TrashRestoreTest, EntriesWhoseContainersExistGoBackWithoutAsking)
{
    const qint64 cal = bookkeeping::calendar(*db);
    const qint64 note = noteInOwnTree(QStringLiteral("Diary"));
    const qint64 page = bookkeeping::notePage(*db, note, QStringLiteral("Monday"));
    const qint64 event = bookkeeping::event(*db, cal, QStringLiteral("Dentist"));
    const qint64 list = AddTestToDoList(*db, QStringLiteral("Home"));
    const qint64 toDo = AddTestToDo(*db, list, QStringLiteral("Paint"));
    const qint64 entry = bookkeeping::passEntry(*db, QStringLiteral("Bank"));
    for (qint64 id : {page, event, toDo, entry})
        bookkeeping::trash(*db, id);

    EXPECT_TRUE(TrashCmd::RestoreTrashEntries(*db, entries({page, event, toDo, entry}), pickers).Completed);
    EXPECT_TRUE(asked.isEmpty());
    for (qint64 id : {page, event, toDo, entry})
        EXPECT_TRUE(live(id)) << id;
    EXPECT_EQ(field("select idNote from NoteTabs where idNoteTab=:P0", page), note);
    EXPECT_EQ(field("select Calendar from Tasks where idTask=:P0", event), cal);
}

// Each kind whose container is gone asks its own picker, and what it answers is where the entry goes.
TEST_F(TrashRestoreTest, EachKindWithAGoneContainerAsksItsPicker)
{
    const qint64 oldCal = bookkeeping::calendar(*db);
    const qint64 newCal = bookkeeping::calendar(*db);
    const qint64 event = bookkeeping::event(*db, oldCal, QStringLiteral("Concert"));
    const qint64 oldList = AddTestToDoList(*db, QStringLiteral("Old"));
    const qint64 newList = AddTestToDoList(*db, QStringLiteral("New"));
    const qint64 toDo = AddTestToDo(*db, oldList, QStringLiteral("Tickets"));
    const qint64 oldNote = noteInOwnTree(QStringLiteral("Old note"));
    const qint64 newNote = noteInOwnTree(QStringLiteral("New note"));
    const qint64 page = bookkeeping::notePage(*db, oldNote, QStringLiteral("Page"));
    for (qint64 id : {event, toDo, page})
        bookkeeping::trash(*db, id);
    const QList<TTrashEntry> selection = entries({event, toDo, page});
    bookkeeping::exec(*db, QStringLiteral("delete from Calendars where idCalendar=:P0"), {oldCal});
    bookkeeping::exec(*db, QStringLiteral("delete from ToDoLists where idToDoList=:P0"), {oldList});
    // A page is listed only while its note is live; this note went to the trash after the
    // selection was read.
    bookkeeping::trash(*db, oldNote);

    pickers.PickCalendar = [&](TDB &, qint32 &ID) {
        asked.append("calendar");
        ID = qint32(newCal);
        return true;
    };
    pickers.PickToDoList = [&](TDB &, qint32 &ID) {
        asked.append("list");
        ID = qint32(newList);
        return true;
    };
    pickers.PickNote = [&](TDB &, qint64 &ID) {
        asked.append("note");
        ID = newNote;
        return true;
    };
    EXPECT_TRUE(TrashCmd::RestoreTrashEntries(*db, selection, pickers).Completed);
    // The restore order: note pages, events, to-dos.
    EXPECT_EQ(asked, (QStringList{"note", "calendar", "list"}));
    EXPECT_EQ(field("select Calendar from Tasks where idTask=:P0", event), newCal);
    EXPECT_EQ(field("select idList from ToDos where idToDo=:P0", toDo), newList);
    EXPECT_EQ(field("select idNote from NoteTabs where idNoteTab=:P0", page), newNote);
    for (qint64 id : {event, toDo, page})
        EXPECT_TRUE(live(id)) << id;
}

TEST_F(TrashRestoreTest, ASeriesComesBackWithItsOccurrences)
{
    const qint64 cal = bookkeeping::calendar(*db);
    const qint64 head = bookkeeping::event(*db, cal, QStringLiteral("Yoga"), 0, true);
    const qint64 first = bookkeeping::event(*db, cal, QStringLiteral("Yoga"), head);
    const qint64 second = bookkeeping::event(*db, cal, QStringLiteral("Yoga"), head);
    for (qint64 id : {head, first, second})
        bookkeeping::trash(*db, id);

    EXPECT_TRUE(TrashCmd::RestoreTrashEntries(*db, entries({head}), pickers).Completed);
    for (qint64 id : {head, first, second})
        EXPECT_TRUE(live(id)) << id;
}

TEST_F(TrashRestoreTest, ACompletedToDoComesBackOpen)
{
    const qint64 list = AddTestToDoList(*db, QStringLiteral("Garden"));
    const qint64 toDo = AddTestToDo(*db, list, QStringLiteral("Mow"));
    bookkeeping::exec(*db, QStringLiteral("update ToDos set Completion=100 where idToDo=:P0"), {toDo});
    bookkeeping::trash(*db, toDo);

    EXPECT_TRUE(TrashCmd::RestoreTrashEntries(*db, entries({toDo}), pickers).Completed);
    EXPECT_TRUE(live(toDo));
    EXPECT_EQ(field("select Completion from ToDos where idToDo=:P0", toDo), 0);
}

// A child restored without its trashed parent becomes top-level; restored with it, it keeps its
// place. Both for notes and for to-dos.
TEST_F(TrashRestoreTest, AChildWithoutItsParentBecomesTopLevel)
{
    struct Case
    {
        const char *kind;
        bool withParent;
    };
    for (const Case c : {Case{"note", false}, Case{"note", true}, Case{"todo", false}, Case{"todo", true}}) {
        const bool notes = QLatin1String(c.kind) == QLatin1String("note");
        qint64 parent = 0, child = 0;
        const char *parentOf = nullptr;
        if (notes) {
            parent = noteInOwnTree(QStringLiteral("Parent"));
            child = noteInOwnTree(QStringLiteral("Child"));
            bookkeeping::exec(*db,
                              QStringLiteral("update Notes set idParent=:P0,idNoteTree=:P1 where idNote=:P2"),
                              {parent, treeOf(parent), child});
            parentOf = "select idParent from Notes where idNote=:P0";
        } else {
            const qint64 list = AddTestToDoList(*db, QStringLiteral("Chores"));
            parent = AddTestToDo(*db, list, QStringLiteral("Parent"));
            child = AddTestToDo(*db, list, QStringLiteral("Child"));
            bookkeeping::exec(*db, QStringLiteral("update ToDos set idParent=:P0 where idToDo=:P1"),
                              {parent, child});
            parentOf = "select idParent from ToDos where idToDo=:P0";
        }
        bookkeeping::trash(*db, child);
        bookkeeping::trash(*db, parent);

        const QList<qint64> chosen = c.withParent ? QList<qint64>{child, parent} : QList<qint64>{child};
        EXPECT_TRUE(TrashCmd::RestoreTrashEntries(*db, entries(chosen), pickers).Completed);
        EXPECT_TRUE(live(child)) << c.kind;
        EXPECT_EQ(live(parent), c.withParent) << c.kind;
        EXPECT_EQ(field(parentOf, child), c.withParent ? parent : 0) << c.kind << c.withParent;
    }
}

// The trash window's list may be stale: a row brought back meanwhile survives the purge, the
// others go with their dependants.
TEST_F(TrashRestoreTest, APurgeSparesWhatWasRestoredMeanwhile)
{
    const qint64 kept = bookkeeping::contact(*db, QStringLiteral("Kept"));
    const qint64 gone = bookkeeping::contact(*db, QStringLiteral("Gone"));
    const qint64 note = noteInOwnTree(QStringLiteral("Old note"));
    const qint64 page = bookkeeping::notePage(*db, note, QStringLiteral("Its page"));
    for (qint64 id : {kept, gone, note})
        bookkeeping::trash(*db, id);
    const QList<TTrashEntry> stale = entries({kept, gone, note});
    TrashCmd::RestoreTrashEntries(*db, entries({kept}), pickers);

    TrashCmd::PurgeTrashEntries(*db, stale);
    EXPECT_TRUE(live(kept));
    EXPECT_FALSE(bookkeeping::exists(*db, gone));
    EXPECT_FALSE(bookkeeping::exists(*db, note));
    EXPECT_FALSE(bookkeeping::exists(*db, page)) << "a note's live pages go with it";
}

TEST(TrashSelection, IdsAndKindsOfTheEntries)
{
    const QList<TTrashEntry> entries = {{11, itNote, 5}, {7, itContact, 0}, {9, itNote, 6}};
    EXPECT_EQ(TrashCmd::SelectionIDs(entries), "11,7,9");
    EXPECT_EQ(TrashCmd::SelectedTypeMask(entries), (TItemTypes{itNote, itContact}));
    EXPECT_EQ(TrashCmd::SelectedTypeMask({}), TItemTypes{});
}

} // namespace
