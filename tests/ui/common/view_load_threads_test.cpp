/*
 * Tests the background refresh that brings an open window's list up to date with the database. A
 * window starts a load for its list, a thread compares the list with the tables over a connection
 * of its own, and an event tells the window to fetch the changed items and the ids that are gone.
 * The fixture holds two connections to one file: the lists under test read through main, while
 * other plays the part of another user. Results arrive as posted events, so a test has to start,
 * wait until the threads are idle and then process events, in that order. The Kinds table lets the
 * same checks run over the different modules.
 */
#include "ui/common/view_load_threads.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/modules/contacts.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event.h"
#include "items/modules/participants.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// A limit and not a pause: a wait ends as soon as the threads are idle, and after two minutes at
// the latest.
constexpr int WaitMs = 120000;
// A fixed date, so the tests do not depend on the day they run. TDateTime counts in days, so Day +
// 7 is a week later and the hour is added as a fraction.
const TDateTime Day = qrvl::EncodeDate(2027, 3, 15);

// A module window as far as refreshing goes: takes the result, remembers it, frees the thread.
class TTestWindow : public QObject
{
public:
    // The list is kept untyped because it may hold items or attachments; the attachments flag
    // decides which type event() casts it back to.
    explicit TTestWindow(void *List) : list(List) {}
    bool event(QEvent *e) override
    {
        if (e->type() != WM_DATACHANGED)
            return QObject::event(e);
        // Counted before looking for a result, so a bare redraw request shows up as an event
        // without a result.
        ++events;
        QStringList *deleted = nullptr;
        if (attachments) {
            TAttachmentList *files = nullptr;
            // Attachments have a lookup of their own, as TAttachmentList is not handled as an item
            // list here.
            if (FindViewLoadResult(static_cast<TAttachmentList *>(list), files, deleted)) {
                ++results;
                for (int i = 0; i < files->Count(); ++i)
                    changed << files->Get(i)->idAttachment();
                // Copied by value, like the ids above, before the call below frees the thread and
                // the result with it.
                gone = *deleted;
                CancelViewLoadThread(list);
            }
            return true;
        }
        TQRVLItemList *items = nullptr;
        // False when no result belongs to this list, for example after PostDataChanged(); then
        // only the event is counted.
        if (TakeViewLoadResult(static_cast<TQRVLItemList *>(list), items, deleted)) {
            ++results;
            for (int i = 0; i < items->Count(); ++i)
                changed << items->Get(i)->idItem();
            gone = *deleted;
            // Runs before the thread is freed, as the items are only there until then. A test that
            // wants to keep something has to copy it out.
            if (inspect)
                inspect(*items);
            CancelViewLoadThread(list);
        }
        return true;
    }
    // Resets only what was received. The list, the attachments flag and inspect stay set for the
    // next refresh.
    void clear()
    {
        events = results = 0;
        changed.clear();
        gone.clear();
    }

    void *list;
    // Must be set before the first event when list points to a TAttachmentList.
    bool attachments = false;
    // Sees the result while the window holds it, as a merge would.
    std::function<void(TQRVLItemList &)> inspect;
    int events = 0;
    int results = 0;
    // A set has no order, so tests that check the order collect the ids through inspect.
    QSet<qint64> changed;
    // Ids as text, the way the refresh delivers them. They cover deleted items and also items that
    // only fell outside the asked range.
    QStringList gone;
};

struct TKind
{
    const char *name;
    // Builds an empty list on the given connection. The three contact kinds differ only in the
    // flags passed here.
    std::function<std::unique_ptr<TQRVLItemList>(TDB *)> makeList;
    // Expects a list made by makeList of the same entry, because it casts to that module's class
    // without a check.
    std::function<TQRVLItem *(TQRVLItemList &)> addNew;
    const char *table;
    const char *idField;
};

// Tests pick entries by position: 0 contacts, 1 collected addresses, 3 notes, 4 events, 5 to-dos.
// A new kind therefore belongs at the end.
const TKind Kinds[] = {
    {"contacts", [](TDB *db) { return std::make_unique<TContactList>(db, false, false, false); },
     [](TQRVLItemList &l) { return static_cast<TContactList &>(l).AddNew(); }, "Contacts", "idContact"},
    {"collected addresses", [](TDB *db) { return std::make_unique<TContactList>(db, false, true, false); },
     [](TQRVLItemList &l) { return static_cast<TContactList &>(l).AddNew(); }, "Contacts", "idContact"},
    {"contact groups", [](TDB *db) { return std::make_unique<TContactList>(db, true, false, false); },
     [](TQRVLItemList &l) { return static_cast<TContactList &>(l).AddNew(); }, "Groups", "idContact"},
    {"notes", [](TDB *db) { return std::make_unique<TNoteList>(db, false); },
     [](TQRVLItemList &l) {
         TNote *note = static_cast<TNoteList &>(l).AddNew();
         note->SetTitle(QStringLiteral("note"));
         return note;
     },
     "Notes", "idNote"},
    {"events", [](TDB *db) { return std::make_unique<TTaskList>(db, false); },
     [](TQRVLItemList &l) {
         TTask *task = static_cast<TTaskList &>(l).AddNew();
         task->SetTitle(QStringLiteral("meeting"));
         // The event lies on Day from 9 to 10 o'clock, so it falls inside the range Day to Day + 7
         // that the calendar test asks for.
         task->SetStartTime(Day + qrvl::EncodeTime(9, 0));
         task->SetEndTime(Day + qrvl::EncodeTime(10, 0));
         return task;
     },
     "Tasks", "idTask"},
    {"to-dos", [](TDB *db) { return std::make_unique<TToDoList>(db, false); },
     [](TQRVLItemList &l) {
         TToDo *todo = static_cast<TToDoList &>(l).AddNew();
         todo->SetTitle(QStringLiteral("call back"));
         return todo;
     },
     "ToDos", "idToDo"},
    {"password entries", [](TDB *db) { return std::make_unique<TPassEntryList>(db, false); },
     [](TQRVLItemList &l) { return static_cast<TPassEntryList &>(l).AddNew(); }, "PassEntries",
     "idPassEntry"},
    {"password groups", [](TDB *db) { return std::make_unique<TPassGroupList>(db, false); },
     [](TQRVLItemList &l) {
         TPassGroup *group = static_cast<TPassGroupList &>(l).AddNew();
         group->SetTitle(QStringLiteral("bank"));
         return group;
     },
     "PassGroups", "idPassGroup"},
};

class ViewRefreshTest : public SchemaDatabaseTest
{
protected:
    // Both connections go to the same file, so what is committed on one can be seen by the other.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        main = openAsSysdba(path);
        other = openAsSysdba(path);
    }
    void TearDown() override
    {
        // The threads are stopped and waited for before the connections close, because a refresh
        // still running works for a list on one of them. Events still posted are delivered next,
        // and after that no thread may be left.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(ViewLoadThreadCount(), 0);
        other.reset();
        main.reset();
        SchemaDatabaseTest::TearDown();
    }

    // Writes through the connection it is given: main for rows the user already knows, other for
    // rows that come from elsewhere. Only the id survives, as the list is local.
    static qint64 add(const TKind &Kind, TDB *Db)
    {
        auto list = Kind.makeList(Db);
        TQRVLItem *item = Kind.addNew(*list);
        item->Store(false);
        return item->idItem();
    }

    void change(const TKind &Kind, const QString &Set, qint64 ID)
    {
        // Plain SQL goes past the item classes, so LastChanged moves only if Set says so. For a
        // note with id 7, "Status=1" becomes "update Notes set Status=1 where idNote=7".
        other->ExecWriteSQL(1,
                            QStringLiteral("update %1 set %2 where %3=%4")
                                .arg(QLatin1String(Kind.table), Set, QLatin1String(Kind.idField))
                                .arg(ID),
                            false);
    }

    // Starts a refresh of the window's list and delivers what it sends.
    void refresh(TTestWindow &Window, TDateTime From = 0, TDateTime To = 0)
    {
        // Cleared before the start, so the counts afterwards belong to this refresh alone.
        Window.clear();
        StartViewLoadThread(static_cast<TQRVLItemList *>(Window.list), &Window, From, To);
        ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
        // The thread only posts its event. The window sees it here, on the test's own thread, and
        // not during the wait.
        QCoreApplication::processEvents();
    }

    // User attachments to the test's file besides the counting one, each count on a connection of
    // its own: the monitoring tables keep one picture per transaction.
    int attachments() const
    {
        // The counting connection leaves itself out through current_connection, and the flag
        // leaves out the engine's own attachments.
        auto counter = openAsSysdba(path);
        return counter->ReadFieldAsInteger(
            QStringLiteral("select count(*) from mon$attachments where mon$attachment_id<>current_connection "
                           "and mon$system_flag=0"));
    }

    QString path;
    std::unique_ptr<TDB> main;
    std::unique_ptr<TDB> other;
};

// System threads of this process that carry the refresh threads' name, read from the process's own
// task list: a body that has returned is not yet a thread that has gone.
int liveRefreshThreads()
{
    int count = 0;
    // Each entry is one thread of this process. Where /proc does not exist the list is empty and
    // the count is 0.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        // The kernel ends the name with a line break, hence trimmed(). It keeps at most 15
        // characters of a name, and this one has 13. A thread that ends between the listing and
        // the opening of its file is not counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "qrvl-viewload")
            ++count;
    }
    return count;
}

// Lets a set be written inside a gtest macro: the parentheses of the call keep the commas in the
// braces from splitting the macro's arguments.
QSet<qint64> ids(std::initializer_list<qint64> List)
{
    return QSet<qint64>(List);
}

TEST_F(ViewRefreshTest, FollowsAnotherConnectionsChangesPerKind)
{
    for (const TKind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        const qint64 a = add(kind, main.get());
        const qint64 b = add(kind, main.get());
        auto list = kind.makeList(main.get());
        // The loaded list is what the refresh compares with, so rows changed after this point are
        // the ones to be reported.
        list->LoadAll();
        ASSERT_EQ(list->Count(), 2);
        TTestWindow window(list.get());

        refresh(window); // nothing changed: nothing sent, the thread freed itself
        EXPECT_EQ(window.events, 0);
        EXPECT_EQ(ViewLoadThreadCount(), 0);

        // Three changes in one refresh: a gets a higher LastChanged, b a status that takes it out
        // of the list, and c is new. Thus a and c are expected as changed and b as gone.
        change(kind, QStringLiteral("LastChanged=LastChanged+1"), a);
        change(kind, QStringLiteral("Status=1"), b);
        const qint64 c = add(kind, other.get());
        refresh(window);
        EXPECT_EQ(window.results, 1);
        EXPECT_EQ(window.changed, ids({a, c}));
        EXPECT_EQ(window.gone, QStringList{QString::number(b)});
        EXPECT_EQ(ViewLoadThreadCount(), 0);

        // The window does not merge results into the list, so it is loaded again to bring it level
        // before the next check.
        list->LoadAll();
        change(kind, QStringLiteral("LastChanged=LastChanged-2"), a); // going back is no change
        refresh(window);
        EXPECT_EQ(window.events, 0);

        // Leaves nothing behind for the next round; the first two kinds share the table Contacts.
        main->ExecWriteSQL(1, QStringLiteral("delete from %1").arg(QLatin1String(kind.table)), false);
    }
}

TEST_F(ViewRefreshTest, AnEmptyListGetsTheWholeTable)
{
    for (const TKind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        const qint64 a = add(kind, other.get());
        const qint64 b = add(kind, other.get());
        // The list is not loaded, so every row of the kind is new to it, and nothing can be gone
        // from a list that held nothing.
        auto list = kind.makeList(main.get());
        TTestWindow window(list.get());
        refresh(window);
        EXPECT_EQ(window.results, 1);
        EXPECT_EQ(window.changed, ids({a, b}));
        EXPECT_TRUE(window.gone.isEmpty());
        main->ExecWriteSQL(1, QStringLiteral("delete from %1").arg(QLatin1String(kind.table)), false);
    }
}

// A finished refresh leaves its connection open for the next one, which sees what was committed in
// between; stopping the refreshes or closing their source lets it go.
TEST_F(ViewRefreshTest, TheNextRefreshTakesOverTheConnectionUntilItsSourceCloses)
{
    const TKind &notes = Kinds[3];
    // Counts the two connections of the fixture, so the checks below only look at the difference.
    const int before = attachments();
    auto list = notes.makeList(main.get());
    TTestWindow window(list.get());
    const qint64 a = add(notes, other.get());
    refresh(window);
    EXPECT_EQ(window.changed, ids({a}));
    EXPECT_EQ(attachments(), before + 1);

    const qint64 b = add(notes, other.get());
    refresh(window);
    // The list itself is still empty, as the window only notes the ids, so the second refresh
    // reports a again together with b.
    EXPECT_EQ(window.changed, ids({a, b}));
    EXPECT_EQ(attachments(), before + 1);

    StopViewLoadThreads();
    // Checked without waiting: the idle connection is already closed when the stop call returns.
    EXPECT_EQ(attachments(), before);
    refresh(window);
    EXPECT_EQ(window.changed, ids({a, b}));
    EXPECT_EQ(attachments(), before + 1);

    // The list goes before the connection it was made on.
    list.reset();
    main.reset();
    // From before + 1, both main and the connection kept for refreshes are gone, which leaves
    // before - 1.
    EXPECT_EQ(attachments(), before - 1);
}

// Pending from the start until the window has taken the result, or the refresh was cancelled.
TEST_F(ViewRefreshTest, ARefreshIsPendingUntilItsResultIsTakenOrCancelled)
{
    const TKind &notes = Kinds[3];
    add(notes, other.get());
    auto list = notes.makeList(main.get());
    EXPECT_FALSE(ViewLoadPending(list.get()));
    TTestWindow window(list.get());
    // Started directly and not through refresh(), because the state has to be checked between the
    // steps.
    StartViewLoadThread(list.get(), &window);
    EXPECT_TRUE(ViewLoadPending(list.get()));
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    // Finished, its result not yet delivered.
    EXPECT_TRUE(ViewLoadPending(list.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.results, 1);
    EXPECT_FALSE(ViewLoadPending(list.get()));

    StartViewLoadThread(list.get(), &window);
    // Cancelled at once, so the thread may still be running. The list stops being pending all the
    // same; TearDown waits for the thread itself.
    CancelViewLoadThread(list.get());
    EXPECT_FALSE(ViewLoadPending(list.get()));
}

TEST_F(ViewRefreshTest, CollectedAddressesAndContactsNeverMix)
{
    const TKind &contacts = Kinds[0];
    const TKind &collected = Kinds[1];
    // Both rows go into the same table, so only the kind of contact keeps them apart.
    add(contacts, main.get());
    add(collected, main.get());
    auto contactList = contacts.makeList(main.get());
    auto collectedList = collected.makeList(main.get());
    contactList->LoadAll();
    collectedList->LoadAll();
    ASSERT_EQ(contactList->Count(), 1);
    ASSERT_EQ(collectedList->Count(), 1);
    TTestWindow contactWindow(contactList.get());
    TTestWindow collectedWindow(collectedList.get());

    // One new row of each kind. Were the two mixed up, the other kind's id would turn up in
    // changed, or a row of the list would be reported as gone.
    const qint64 newContact = add(contacts, other.get());
    const qint64 newAddress = add(collected, other.get());
    refresh(contactWindow);
    refresh(collectedWindow);
    EXPECT_EQ(contactWindow.changed, ids({newContact}));
    EXPECT_TRUE(contactWindow.gone.isEmpty());
    EXPECT_EQ(collectedWindow.changed, ids({newAddress}));
    EXPECT_TRUE(collectedWindow.gone.isEmpty());
}

TEST_F(ViewRefreshTest, ReminderOnlyChangesCountForEventsAndToDos)
{
    // The item type is needed because reminders of events and to-dos share one table and are told
    // apart by it.
    struct Case
    {
        const TKind *kind;
        int reminderItemType;
    };
    for (const Case &c : {Case{&Kinds[4], itTask}, Case{&Kinds[5], itToDo}}) {
        SCOPED_TRACE(c.kind->name);
        const qint64 id = add(*c.kind, main.get());
        const qint64 untouched = add(*c.kind, main.get());
        // Inserted before the list is loaded, so the first refresh has to find the reminder
        // unchanged and send nothing.
        main->ExecWriteSQL(1,
                           QStringLiteral("insert into Reminders (idReminder,idTask,ItemType,ShowTime) "
                                          "values (%1,%2,%3,'2027-03-15 08:45')")
                               .arg(id + 1)
                               .arg(id)
                               .arg(c.reminderItemType),
                           false);
        auto list = c.kind->makeList(main.get());
        list->LoadAll();
        ASSERT_EQ(list->Count(), 2);
        TTestWindow window(list.get());
        refresh(window);
        EXPECT_EQ(window.events, 0) << "the stored reminder is the one in the list";

        // Only the reminder moves, from 08:45 to 08:30. The row of the event or to-do keeps its
        // LastChanged, and still its id has to be reported.
        other->ExecWriteSQL(
            1, QStringLiteral("update Reminders set ShowTime='2027-03-15 08:30' where idTask=%1").arg(id),
            false);
        refresh(window);
        EXPECT_EQ(window.changed, ids({id}));
        EXPECT_FALSE(window.changed.contains(untouched));
        main->ExecWriteSQL(1, QStringLiteral("delete from Reminders"), false);
        main->ExecWriteSQL(1, QStringLiteral("delete from %1").arg(QLatin1String(c.kind->table)), false);
    }
}

TEST_F(ViewRefreshTest, CalendarWindowReportsEventsOutsideItAsGone)
{
    const TKind &events = Kinds[4];
    const qint64 inside = add(events, main.get());
    const qint64 outside = add(events, main.get());
    // Moved 30 days on, to the middle of April. LastChanged stays as it was, so only the range can
    // make this event count as gone.
    change(events, QStringLiteral("StartTime=StartTime+30, EndTime=EndTime+30"), outside);
    auto list = events.makeList(main.get());
    // This load has no range, so the list holds both events, the one outside the week as well.
    list->LoadAll();
    ASSERT_EQ(list->Count(), 2);
    TTestWindow window(list.get());
    change(events, QStringLiteral("LastChanged=LastChanged+1"), inside);
    refresh(window, Day, Day + 7);
    EXPECT_EQ(window.changed, ids({inside}));
    EXPECT_EQ(window.gone, QStringList{QString::number(outside)});
}

TEST_F(ViewRefreshTest, OfTwoQuickRefreshesOnlyTheSecondSends)
{
    const TKind &notes = Kinds[3];
    add(notes, other.get());
    auto list = notes.makeList(main.get());
    TTestWindow window(list.get());
    window.clear();
    // The second start for the same list replaces the first before any event is handled, so the
    // window gets one event and not two.
    StartViewLoadThread(list.get(), &window);
    StartViewLoadThread(list.get(), &window);
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.events, 1);
    EXPECT_EQ(window.results, 1);
    EXPECT_EQ(ViewLoadThreadCount(), 0);
}

TEST_F(ViewRefreshTest, StopAndGoneWindowsGetNothing)
{
    const TKind &notes = Kinds[3];
    add(notes, other.get());
    auto list = notes.makeList(main.get());

    TTestWindow stopped(list.get());
    StartViewLoadThread(list.get(), &stopped);
    // Stopped before any event was processed, so even a result that was already finished must not
    // reach the window.
    StopViewLoadThreads();
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped.events, 0);
    EXPECT_EQ(ViewLoadThreadCount(), 0);

    // A window freed without cancelling: the result waits, unsent, until the threads are stopped.
    auto gone = std::make_unique<TTestWindow>(list.get());
    StartViewLoadThread(list.get(), gone.get());
    // Freed without telling the refresh code, while the load may still be running.
    gone.reset();
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    QCoreApplication::processEvents();
    // The finished load is still counted because no window has come to take its result.
    EXPECT_EQ(ViewLoadThreadCount(), 1);
    StopViewLoadThreads();
    EXPECT_EQ(ViewLoadThreadCount(), 0);

    // The plain redraw request with no thread behind it.
    TTestWindow redraw(list.get());
    // Sends the same event type with no load behind it, so the lookup in event() finds nothing:
    // one event, no result.
    PostDataChanged(&redraw);
    QCoreApplication::processEvents();
    EXPECT_EQ(redraw.events, 1);
    EXPECT_EQ(redraw.results, 0);
}

TEST_F(ViewRefreshTest, AttachmentListsFollowToo)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/report.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("quarterly figures\n");
    }
    const qint64 note = add(Kinds[3], main.get());
    // Makes a list for the note on the given connection, stores the file in it and returns the id,
    // so the same steps serve both connections.
    auto attach = [&](TDB *Db) {
        TAttachmentList files(Db, note);
        TAttachment *a = files.AddNew();
        StoreAttachmentFromFile(*a, path);
        return a->idAttachment();
    };
    const qint64 a = attach(main.get());
    const qint64 b = attach(main.get());
    // Made with 0 in place of a note's id and filled by the call below, so it holds the
    // attachments of the whole database, two of them here.
    TAttachmentList list(main.get(), 0);
    LoadAllAttachments(list, false);
    ASSERT_EQ(list.Count(), 2);
    TTestWindow window(&list);
    window.attachments = true;

    // Not started through refresh(), which casts the list to TQRVLItemList and would be wrong for
    // attachments.
    StartViewLoadThread(&list, &window);
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.events, 0);

    other->ExecWriteSQL(
        1, QStringLiteral("update Attachments set LastChanged=LastChanged+1 where idAttachment=%1").arg(a),
        false);
    // The row is really deleted here, while the items above only got another status.
    other->ExecWriteSQL(1, QStringLiteral("delete from Attachments where idAttachment=%1").arg(b), false);
    const qint64 c = attach(other.get());
    StartViewLoadThread(&list, &window);
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.results, 1);
    EXPECT_EQ(window.changed, ids({a, c}));
    EXPECT_EQ(window.gone, QStringList{QString::number(b)});
}

// A calendar window's schedule list over a week: events and to-dos shown in the schedule.
struct TRefreshSchedule
{
    // Borrowed from the fixture, which has to keep the connection open as long as this is used.
    TDB *db;

    // An hour on the given day after Day: offset 2 gives the 17th of March 2027, 9 to 10 o'clock.
    // Offsets 0 to 6 lie inside the week the tests load.
    qint64 event(const char *Title, int DayOffset)
    {
        TTaskList list(db, false);
        TTask *task = list.AddNew();
        task->SetTitle(QString::fromLatin1(Title));
        task->SetStartTime(Day + DayOffset + qrvl::EncodeTime(9, 0));
        task->SetEndTime(Day + DayOffset + qrvl::EncodeTime(10, 0));
        task->Store(false);
        return task->idItem();
    }
    // Lasts the whole day, from midnight to the next midnight. The schedule flag is set so that
    // loading the schedule's items takes it in beside the events.
    qint64 toDo(const char *Title, int DayOffset)
    {
        TToDoList list(db, false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QString::fromLatin1(Title));
        todo->SetStartTime(Day + DayOffset);
        todo->SetEndTime(Day + DayOffset + 1);
        todo->SetShowInSchedule(true);
        todo->Store(false);
        return todo->idItem();
    }
};

// Keeps the order of the list, which the set in the window's changed field loses.
QList<qint64> idsInOrder(const TQRVLItemList &List)
{
    QList<qint64> result;
    for (int i = 0; i < List.Count(); ++i)
        result << List.Get(i)->idItem();
    return result;
}

TEST_F(ViewRefreshTest, ARangeRefreshGivesTheChangedItemsAsTheRangeReadsThem)
{
    TRefreshSchedule mine{main.get()};
    TRefreshSchedule theirs{other.get()};
    const qint64 same = mine.event("same", 0);
    const qint64 retitled = mine.event("old title", 1);
    const qint64 moved = mine.event("moves out", 2);
    const qint64 task = mine.toDo("to-do", 3);
    const qint64 quiet = mine.toDo("quiet to-do", 4);
    TTaskList list(main.get(), false);
    // The same range as the refresh below, so an item missing from one side has really changed and
    // was not just left out by a different range.
    list.LoadTimeInterval(Day, Day + 7, ScheduleItems);
    ASSERT_EQ(list.Count(), 5);
    TTestWindow window(&list);
    QList<qint64> order;
    QHash<qint64, QString> titles;
    // The items are freed once the window has handled the event, so order and titles are copied
    // here.
    window.inspect = [&](TQRVLItemList &Items) {
        order = idsInOrder(Items);
        for (int i = 0; i < Items.Count(); ++i)
            titles.insert(Items.Get(i)->idItem(), static_cast<TBaseTask *>(Items.Get(i))->Title());
    };

    // LastChanged goes up together with the title, because a refresh tells a changed row by it.
    other->ExecWriteSQL(
        1,
        QStringLiteral("update Tasks set Title='new title', LastChanged=LastChanged+1 where idTask=%1")
            .arg(retitled),
        false);
    // From offset 2 to 32 days after Day, so it leaves the week and has to be reported as gone
    // although it still exists.
    change(Kinds[4], QStringLiteral("StartTime=StartTime+30, EndTime=EndTime+30"), moved);
    change(Kinds[5], QStringLiteral("LastChanged=LastChanged+1"), task);
    // Offsets 5 and 6 lie in the week and have to arrive. The event at offset 9 is in neither the
    // list nor the range, so it must appear neither as changed nor as gone.
    const qint64 added = theirs.event("added", 5);
    const qint64 later = theirs.toDo("added to-do", 6);
    theirs.event("outside", 9);
    refresh(window, Day, Day + 7);

    ASSERT_EQ(window.results, 1);
    // Exactly the items that a read by id would give, in the range's order: events, then to-dos.
    TTaskList expected(other.get(), false);
    expected.LoadTimeInterval(Day, Day + 7, ScheduleItems);
    const QSet<qint64> wanted{retitled, added, task, later};
    expected.DeleteWhere([&wanted](TQRVLItem *Item) { return !wanted.contains(Item->idItem()); });
    EXPECT_EQ(order, idsInOrder(expected));
    EXPECT_EQ(window.changed, wanted);
    EXPECT_FALSE(window.changed.contains(same));
    EXPECT_FALSE(window.changed.contains(quiet));
    EXPECT_EQ(window.gone, QStringList{QString::number(moved)});
    EXPECT_EQ(titles.value(retitled), QStringLiteral("new title"));
}

// What a merge on the user-interface thread would read item by item comes with the result, for
// a first load (empty list) and a refresh alike: rows changed after the load no longer show.
TEST_F(ViewRefreshTest, ScheduleResultsBringTheirParticipantsAndAttachmentNames)
{
    // The second field says whether the list is loaded before the refresh. Without that the
    // refresh acts as a first load and brings all three items.
    struct Case
    {
        const char *name;
        bool snapshot;
    };
    for (const Case c : {Case{"first load", false}, Case{"refresh", true}}) {
        SCOPED_TRACE(c.name);
        TRefreshSchedule mine{main.get()};
        const qint64 meeting = mine.event("meeting", 0);
        const qint64 plain = mine.event("plain", 1);
        const qint64 task = mine.toDo("to-do", 2);
        // Writes the row directly with an id of its own choosing, so no participant list of an
        // item is involved that might keep it in memory.
        auto participant = [&](qint64 Item, qint64 Id, const char *Name, const char *Email, int Status) {
            main->ExecWriteSQL(1,
                               QStringLiteral("insert into ParticipantView (idParticipant,idItem,Name,EMail,"
                                              "idContact,status,optional,asked,sent) values "
                                              "(%1,%2,'%3','%4',0,%5,0,1,0)")
                                   .arg(Id)
                                   .arg(Item)
                                   .arg(QLatin1String(Name), QLatin1String(Email))
                                   .arg(Status),
                               false);
        };
        participant(meeting, 9001, "Ann", "ann@example.org", tpsAccepted);
        // The organizer is expected from OrganizerEMail() and not in the participants' text.
        participant(meeting, 9002, "Olga", "olga@example.org", tpsOrganizer);
        // Without a name only the mail address appears in the text, with no angle brackets around
        // it.
        participant(meeting, 9003, "", "bob@example.org", tpsNeedsAction);
        participant(task, 9004, "Tom", "tom@example.org", tpsTentative);
        auto attachment = [&](TDB *Db, qint64 Id, qint64 Parent, const char *Name) {
            Db->ExecWriteSQL(1,
                             QStringLiteral("insert into Attachments (idAttachment,idParent,FileName) "
                                            "values (%1,%2,'%3')")
                                 .arg(Id)
                                 .arg(Parent)
                                 .arg(QLatin1String(Name)),
                             false);
        };
        attachment(main.get(), 9101, meeting, "agenda.pdf");
        // Only the part after the bar is the name to show: the expected text has "map.png".
        attachment(main.get(), 9102, meeting, "cid:part1|map.png");
        attachment(main.get(), 9103, task, "list.txt");

        TTaskList list(main.get(), false);
        if (c.snapshot) {
            list.LoadTimeInterval(Day, Day + 7, ScheduleItems);
            ASSERT_EQ(list.Count(), 3);
            // Nothing differs between list and database after the load, so each item gets a higher
            // LastChanged; otherwise the refresh would send nothing.
            for (qint64 id : {meeting, plain, task})
                change(id == task ? Kinds[5] : Kinds[4], QStringLiteral("LastChanged=LastChanged+1"), id);
        }
        TTestWindow window(&list);
        // Plain strings, since the items they are taken from do not outlive the event.
        struct Seen
        {
            bool prepared = false;
            QString participants;
            QString organizer;
            QString attachments;
        };
        QHash<qint64, Seen> seen;
        window.inspect = [&](TQRVLItemList &Items) {
            // Changed after the load: a lazy read from here on would see it.
            other->ExecWriteSQL(1, QStringLiteral("delete from Participants"), false);
            other->ExecWriteSQL(1, QStringLiteral("delete from Attachments"), false);
            // The meeting's files have just been deleted and a file added to an item that had
            // none, so a late read would show either way.
            attachment(other.get(), 9104, plain, "late.txt");
            for (int i = 0; i < Items.Count(); ++i) {
                auto *item = static_cast<TBaseTask *>(Items.Get(i));
                Seen &s = seen[item->idItem()];
                // Also expected to be true for the plain event, which has no participants. So it
                // tells that the participants are loaded, even if there are none.
                s.prepared = item->HasParticipants();
                s.participants = item->Participants().AsText();
                s.organizer = item->OrganizerEMail();
                s.attachments = item->AttachmentNames();
            }
        };
        refresh(window, Day, Day + 7);
        ASSERT_EQ(window.results, 1);
        ASSERT_EQ(seen.size(), 3);
        for (qint64 id : {meeting, plain, task})
            EXPECT_TRUE(seen[id].prepared) << id;
        EXPECT_EQ(seen[meeting].participants, QStringLiteral("Ann <ann@example.org>,bob@example.org"));
        EXPECT_EQ(seen[meeting].organizer, QStringLiteral("olga@example.org"));
        EXPECT_EQ(seen[meeting].attachments, QStringLiteral("agenda.pdf, map.png"));
        EXPECT_EQ(seen[plain].participants, QString());
        EXPECT_EQ(seen[plain].attachments, QString()) << "the file added after the load is not read";
        EXPECT_EQ(seen[task].participants, QStringLiteral("Tom <tom@example.org>"));
        EXPECT_EQ(seen[task].attachments, QStringLiteral("list.txt"));

        // The row of "late.txt" with id 9104 is still there, and the second case inserts that id
        // again.
        main->ExecWriteSQL(1, QStringLiteral("delete from Attachments"), false);
        main->ExecWriteSQL(1, QStringLiteral("delete from Tasks"), false);
        main->ExecWriteSQL(1, QStringLiteral("delete from ToDos"), false);
    }
}

TEST_F(ViewRefreshTest, StartCancelStopStress)
{
    const TKind &notes = Kinds[3];
    // Five rows the lists do not hold, so each refresh that is allowed to finish has something to
    // send.
    for (int i = 0; i < 5; ++i)
        add(notes, other.get());
    std::vector<std::unique_ptr<TQRVLItemList>> lists;
    std::vector<std::unique_ptr<TTestWindow>> windows;
    for (int i = 0; i < 3; ++i) {
        lists.push_back(notes.makeList(main.get()));
        windows.push_back(std::make_unique<TTestWindow>(lists.back().get()));
    }
    for (int round = 0; round < 60; ++round) {
        // The three windows take turns, so each of them starts 20 refreshes in 60 rounds.
        const int i = round % 3;
        StartViewLoadThread(lists[size_t(i)].get(), windows[size_t(i)].get());
        // Cancels a neighbour and not the list just started: round 1 starts list 1 and cancels
        // list 2, round 5 starts list 2 and cancels list 0.
        if (round % 4 == 1)
            CancelViewLoadThread(lists[size_t((i + 1) % 3)].get());
        // Rounds 3, 10, 17 and so on stop everything, the refresh started in the same round
        // included.
        if (round % 7 == 3)
            StopViewLoadThreads();
        // Delivers what has arrived while other threads are still at work, so results, cancels and
        // new starts overlap. No round waits for its thread.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(WaitViewLoadThreadsIdle(WaitMs));
    // Idle means the threads are gone, not just their bodies: one still tearing down when the
    // program ends runs into an engine client that is being unloaded.
    EXPECT_EQ(liveRefreshThreads(), 0);
    // Takes what was posted after the last round. The check on the windows below then means that
    // no event came for a refresh that had been cancelled or replaced.
    QCoreApplication::processEvents();
    // Each window got at most one result per refresh and took every one it was sent.
    for (const auto &w : windows)
        EXPECT_EQ(w->events, w->results);
    StopViewLoadThreads();
    EXPECT_EQ(ViewLoadThreadCount(), 0);
}

} // namespace
