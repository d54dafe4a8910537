// The to-do lists, custom fields, to-dos and attachments of an Android profile synced with the
// test app over 127.0.0.1 on a real database: trees both ways with their files, repeated runs,
// hostile records (a loop of parents, a file name with folders) and an app that leaves while the
// files' data arrive.

#include "tests/sync/android/android_sync_run_rig.h"
#include "tests/sync/android/android_event_fixtures.h"

#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/task_fields.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/android/android_attachments.h"
#include "sync/android/android_sync_events.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/android/android_sync_todos.h"
#include "sync/framework/sync_items.h"

#include <map>

namespace android_todos_sync {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 AppClient = 4711;

// UTC time as text, moved by Seconds. changeBothSides passes 120 and writes the result into a
// record's lastChanged, which puts the phone's change two minutes after the local one.
QString now(int Seconds = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(Seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The form in which the app's store holds a file's bytes, so records given to startApp need it and
// the tests decode with fromBase64 what they read back.
QString base64(const QByteArray &Data)
{
    return QString::fromLatin1(Data.toBase64());
}

// Fixture for whole runs against the test app. A test calls startRun with a profile, then startApp
// with the records the phone is to hold, then syncOnce. The tests pass 1 to syncOnce for the first
// full run after a startApp and 2 for the next one, so a test that starts the app again goes back
// to 1.
class AndroidToDosSyncTest : public AndroidSyncRunTest
{
protected:
    // Both kinds of passes are installed because one test syncs events and the others to-dos. Some
    // tests call this again by hand in a loop, so it must stay usable after TearDown.
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidEventPasses();
        InstallAndroidToDoPasses();
        CategoriesReadOnly = false;
    }
    // The two flags live outside the fixture and outlast a test. They are set back here, so that a
    // test which changes ContactFieldsReadOnly does not change the rights of the next one, even
    // after a failed ASSERT.
    void TearDown() override
    {
        AndroidSyncRunTest::TearDown();
        CategoriesReadOnly = true;
        ContactFieldsReadOnly = false;
    }

    qint32 addList(const QString &Name)
    {
        TToDoListInfoList lists(db.get());
        lists.LoadAccount(1);
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        lists.Store(false);
        return qint32(list->idTree());
    }
    // A stored to-do with files (name, bytes).
    qint64 addToDo(qint32 List, const QString &Title, qint64 Parent = 0,
                   const QList<std::pair<QString, QByteArray>> &Files = {})
    {
        // The list lives just as long as this call, so the caller gets the id and not the TToDo
        // pointer. Files are added before the one Store, which writes them together with the
        // to-do.
        TToDoList todos(db.get(), false);
        TToDo *todo = todos.AddNew();
        todo->SetidList(List);
        todo->SetTitle(Title);
        todo->SetidParent(Parent);
        for (const auto &[name, data] : Files) {
            TAttachment *file = todo->Attachments().AddNew();
            file->SetFileName(name);
            file->SetData(data);
        }
        todo->Store(false);
        return todo->idItem();
    }
    // The account's to-dos by title.
    std::map<QString, TToDo *> toDos(TToDoList &List)
    {
        // The caller passes the list in and must keep it alive, because the map's pointers lead to
        // its items. The map holds one entry a title: of two to-dos with the same title the later
        // one wins, so a test about duplicates has to count the list itself.
        List.LoadAccount(1);
        std::map<QString, TToDo *> byTitle;
        for (int i = 0; i < List.Count(); ++i)
            if (TToDo *todo = List.Get(i))
                byTitle[todo->Title()] = todo;
        return byTitle;
    }
    int mappings(qint32 Database)
    {
        // The pairs of local and phone ids are read anew from the database on each call, for the
        // app's ClientID and one map, so the count shows what a run really stored.
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        return map.Count();
    }
    // The to-do Local retitled here and the app's task PhoneTitle retitled there two minutes
    // later; the app comes back with its list Home and that task alone.
    bool changeBothSides(qint64 Local, const QString &LocalTitle, const QString &PhoneTitle,
                         const QString &PhoneNew)
    {
        // Edits the local side first, then builds the phone's side from the record the app holds
        // now. False means that the to-do was not found or the app did not start, and callers
        // assert on it.
        TToDoList list(db.get(), false);
        list.Load(QString::number(Local));
        if (list.Count() != 1)
            return false;
        list.Get(0)->SetTitle(LocalTitle);
        list.Store(false);
        // A copy of the app's own record keeps its id, so the next run sees a change to the paired
        // task and not a new task.
        QJsonObject changed = appStoreRecords("tasks", "title")[PhoneTitle];
        changed["title"] = PhoneNew;
        // Two minutes ahead of the clock, so the phone's change counts as the later one whatever
        // time the local Store took. The change list then presets the phone's version.
        changed["lastChanged"] = now(120);
        // The list record is read from the running app while the arguments are built, before
        // startApp puts the new records in place. Home has to be among them, as the task's listId
        // points to it.
        return startApp(0,
                        QJsonObject{{"taskLists", QJsonArray{appStoreRecords("taskLists", "title")["Home"]}},
                                    {"tasks", QJsonArray{changed}}});
    }
    // The commands of the app's received list from position From on, as "type/id".
    QStringList commandsFrom(int From)
    {
        // Tests note the number of commands before a second run and pass it here, so that the
        // first run's traffic does not count. A position at the end gives an empty list.
        const QStringList all = commands();
        return all.mid(From);
    }
    std::vector<int> opsPerPage(int Type)
    {
        // One number for each message of the type that carries "ops", in the order received, so
        // the result shows both the page sizes and which page went first.
        std::vector<int> sizes;
        for (const QJsonValue &value : received()) {
            const QJsonObject e = value.toObject();
            // Messages of the same type without "ops" are no pages and would otherwise show up as
            // pages of size 0.
            if (e.value("type").toInt() == Type && e.contains("ops"))
                sizes.push_back(int(e.value("ops").toArray().size()));
        }
        return sizes;
    }
    std::vector<int> idsPerRequest(int Type)
    {
        // Works like opsPerPage, but counts ids and takes just messages with id 0, the ones that
        // commandsFrom shows as "type/0".
        std::vector<int> sizes;
        for (const QJsonValue &value : received()) {
            const QJsonObject e = value.toObject();
            if (e.value("type").toInt() == Type && e.value("id").toInt() == 0 && e.contains("ids"))
                sizes.push_back(int(e.value("ids").toArray().size()));
        }
        return sizes;
    }
};

// Covers the way down in one run: order of records, parent links, a file and its name. A second
// run over the same data must then find nothing left to do.
TEST_F(AndroidToDosSyncTest, APhoneTreeWithAFileArrivesAndTheNextRunCarriesNothing)
{
    // The child comes before its parent, and the file's name holds folders.
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}, {"index", "0"}}};
    // When task 31 is read its parent 30 has no local to-do yet, so the link cannot be set from
    // the records in one go. It must still end up as the local id of Move.
    const QJsonArray tasks{
        QJsonObject{{"id", "31"}, {"title", "Pack books"}, {"listId", "7"}, {"parentId", "30"}},
        QJsonObject{{"id", "30"}, {"title", "Move"}, {"listId", "7"}, {"attachmentIDs", "90"}},
    };
    // The name tries to climb two folders up. Just the last part, plan.txt, may reach the store,
    // which is checked below.
    const QJsonArray files{
        QJsonObject{{"id", "90"}, {"filename", "../../plan.txt"}, {"data", base64("floor plan")}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}, {"attachments", files}}))
        << app->Errors().toStdString();
    // An empty status text is how these tests tell a clean run from a failed one; a lost
    // connection leaves a text there, as the test with the leaving app shows.
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    // localOf goes from the phone's id to the local one through the stored pairs and gives 0 where
    // there is none, so 0 has to be ruled out before the id is compared.
    const qint64 home = localOf(AnSMapToDoLists, 7);
    ASSERT_NE(home, 0);
    TToDoList list(db.get(), false);
    auto local = toDos(list);
    ASSERT_EQ(local.count("Move"), 1u);
    ASSERT_EQ(local.count("Pack books"), 1u);
    EXPECT_EQ(local["Move"]->idList(), home);
    EXPECT_EQ(local["Pack books"]->idList(), home);
    // Parent links are compared in local ids. The phone's 30 in this place would mean that the
    // link was copied without going through the pairs.
    EXPECT_EQ(local["Pack books"]->idParent(), local["Move"]->idItem());
    EXPECT_EQ(local["Move"]->idParent(), 0);
    const auto stored = storedFiles(local["Move"]->idItem());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, QStringLiteral("plan.txt"));
    EXPECT_EQ(stored.begin()->second, QByteArray("floor plan"));
    // Pairs are counted as well as records: a to-do or file without its pair would look new to the
    // next run and come a second time.
    EXPECT_EQ(mappings(AnSMapToDos), 2);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itToDo)), 1);
    // One request for file data, asking for one id, although two tasks arrived: Pack books has no
    // attachment.
    EXPECT_EQ(idsPerRequest(23), std::vector<int>{1});

    // Taken before the second run, so that the checks below see that run's commands alone.
    const int before = int(commands().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // The first run showed type 10 and 23 at work, as record pages and as file requests. Their
    // absence now means that the pairs and times it stored were enough to recognise everything as
    // unchanged.
    const QStringList second = commandsFrom(before);
    EXPECT_FALSE(second.contains("10/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("24/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("23/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("9/0")) << second.join(' ').toStdString();
    // A new list reads the database again. The same number of titles as before shows that the
    // second run neither lost nor renamed a to-do.
    TToDoList again(db.get(), false);
    EXPECT_EQ(toDos(again).size(), local.size());
}

// The opposite direction: list, parent, child and file start in the program, and the app's ids are
// not known until it has taken the records.
TEST_F(AndroidToDosSyncTest, AProgramTreeGoesUpWithItsFilesAndTheNextRunCarriesNothing)
{
    const qint32 errands = addList(QStringLiteral("Errands"));
    // Over 10 MiB: neither sent nor deleted.
    const QByteArray big(AnSMaxAttachmentBytes + 1, 'z');
    // big is one byte above the limit, the smallest file that must stay behind. Trip is stored
    // first because Tickets needs its id as parent.
    const qint64 trip =
        addToDo(errands, QStringLiteral("Trip"), 0,
                {{QStringLiteral("a.pdf"), QByteArray("PDF one")}, {QStringLiteral("big.bin"), big}});
    addToDo(errands, QStringLiteral("Tickets"), trip);
    // The app holds A.pdf of its own for no item: names pair exactly or not at all.
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp()) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    // The app's store is keyed by title here, which works because each title occurs once in this
    // test.
    auto lists = appStoreRecords("taskLists", "title");
    ASSERT_EQ(lists.count("Errands"), 1u);
    auto tasks = appStoreRecords("tasks", "title");
    ASSERT_EQ(tasks.count("Trip"), 1u);
    ASSERT_EQ(tasks.count("Tickets"), 1u);
    // Links are checked against the ids the app's own records carry. The program's ids for Errands
    // or Trip in these places would point to nothing on the phone.
    EXPECT_EQ(tasks["Trip"].value("listId").toString(), lists["Errands"].value("id").toString());
    EXPECT_EQ(tasks["Tickets"].value("parentId").toString(), tasks["Trip"].value("id").toString());
    // A top-level to-do sends no parentId at all, rather than one with the value 0.
    EXPECT_FALSE(tasks["Trip"].contains("parentId"));
    auto files = appStoreRecords("attachments", "filename");
    // Two files are attached to Trip and one arrives: big.bin must leave no record, not even an
    // empty one.
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files.count("a.pdf"), 1u);
    EXPECT_EQ(QByteArray::fromBase64(files["a.pdf"].value("data").toString().toLatin1()),
              QByteArray("PDF one"));
    // The text has to be exactly the one id. A second id here would name the file that was held
    // back.
    EXPECT_EQ(tasks["Trip"].value("attachmentIDs").toString(), files["a.pdf"].value("id").toString());
    // The phone lists just a.pdf, so big.bin looks like a file removed there. It must not be
    // deleted for that, neither now nor in the second run.
    EXPECT_EQ(storedFiles(trip).size(), 2u) << "the large file stays";

    const int before = int(commands().size());
    // big.bin is still not on the phone, yet it must not make Trip look changed: otherwise each
    // run would send the task again.
    ASSERT_TRUE(syncOnce(2));
    const QStringList second = commandsFrom(before);
    EXPECT_FALSE(second.contains("10/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("24/0")) << second.join(' ').toStdString();
    EXPECT_EQ(appStoreRecords("tasks", "title").size(), tasks.size());
    EXPECT_EQ(storedFiles(trip).size(), 2u);
}

// Egg names Hen as its parent and Hen names Egg. Code that climbs from a to-do to its top would go
// round for good, so syncOnce returning is already part of the result.
TEST_F(AndroidToDosSyncTest, ALoopOfParentsFromTheAppEndsAndBothToDosArrive)
{
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{
        QJsonObject{{"id", "40"}, {"title", "Egg"}, {"listId", "7"}, {"parentId", "41"}},
        QJsonObject{{"id", "41"}, {"title", "Hen"}, {"listId", "7"}, {"parentId", "40"}},
    };
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
        << app->Errors().toStdString();
    // What becomes of the two parent links is not checked. The test asks that the run ends without
    // a status text and that neither to-do is lost.
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TToDoList list(db.get(), false);
    auto local = toDos(list);
    EXPECT_EQ(local.count("Egg"), 1u);
    EXPECT_EQ(local.count("Hen"), 1u);
    // Both need their pair too, or the next run would take them for new ones.
    EXPECT_EQ(mappings(AnSMapToDos), 2);
}

// To-dos and their files are stored in separate steps, and the connection breaks between them. The
// to-do must stay, the file must leave no trace, and a later run must be able to catch up.
TEST_F(AndroidToDosSyncTest, AnAppThatLeavesWhileTheFilesArriveLeavesNoHalfFile)
{
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{
        QJsonObject{{"id", "30"}, {"title", "Move"}, {"listId", "7"}, {"attachmentIDs", "90"}}};
    // 4000 equal bytes make a file long enough to be cut, and its content is easy to compare as a
    // whole at the end.
    const QJsonArray files{
        QJsonObject{{"id", "90"}, {"filename", "plan.txt"}, {"data", base64(QByteArray(4000, 'p'))}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}, {"attachments", files}}))
        << app->Errors().toStdString();
    // The app is driven by hand because this run does not end well: the test waits for the status
    // text of the lost connection in place of a finished sync.
    ASSERT_TRUE(app->Command("connect close-mid-data", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); }))
        << thread->StatusText().toStdString();
    // The pair of task 30 survives the break, so the next run has an owner to which it can attach
    // the file.
    const qint64 move = localOf(AnSMapToDos, 30);
    ASSERT_NE(move, 0) << "the to-dos were committed before the files were asked for";
    // No file and no pair belong together. A pair stored without its file would make the next run
    // believe that plan.txt had arrived, and it would never be fetched.
    EXPECT_TRUE(storedFiles(move).empty());
    EXPECT_EQ(mappings(AnSAttachmentsMap(itToDo)), 0);

    // The next run fetches the file whole.
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // The id from before the break is still used, so the file must land on the same to-do and not
    // on a second copy.
    const auto stored = storedFiles(move);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->second, QByteArray(4000, 'p'));
    EXPECT_EQ(mappings(AnSAttachmentsMap(itToDo)), 1);
}

// Checks how the work is cut into pages and in which order the kinds of records go, since a task
// can refer to its list and its field types.
TEST_F(AndroidToDosSyncTest, ManyNewToDosGoUpFiftyAPageAfterTheFieldTypeAlone)
{
    {
        // An id of 0 leaves the choice to the list, unlike the fixed ids in the tests of the
        // copies. The field is stored before the run, so it has to go up as a new type.
        TTaskFieldList fields(db.get(), itToDo);
        fields.AddField(QStringLiteral("Budget"), 0);
        fields.Store(false);
    }
    const qint32 bulk = addList(QStringLiteral("Bulk"));
    {
        // The 120 to-dos are stored at once. 120 is no multiple of 50, so the last page has to be
        // a part page.
        TToDoList todos(db.get(), false);
        for (int i = 0; i < 120; ++i) {
            TToDo *todo = todos.AddNew();
            todo->SetidList(bulk);
            todo->SetTitle(QStringLiteral("Job %1").arg(i));
        }
        todos.Store(false);
    }
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp()) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // Pages in the order received: first the field type, at the end the tasks. What lies between
    // is left open, apart from the smallest total.
    const std::vector<int> pages = opsPerPage(10);
    // Also guards the next two lines: front needs one page, and end() - 3 needs three, or it would
    // point before the start.
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages.front(), 1) << "the field type goes alone, before the lists and tasks";
    // 120 tasks make 50 + 50 + 20. Were the list Bulk sent in the same pages, there would be 121
    // records and the last page would hold 21.
    EXPECT_EQ(std::vector<int>(pages.end() - 3, pages.end()), (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(appStoreRecords("tasks", "title").size(), 120u);
    EXPECT_EQ(appStoreRecords("taskFieldTypes", "name").count("Budget"), 1u);
    EXPECT_EQ(mappings(AnSMapToDos), 120);
}

// The right to edit fields decides about the definition alone; a to-do that arrives in the same
// run is not held up by it.
TEST_F(AndroidToDosSyncTest, TheAppsFieldTypeMakesAFieldOnlyForAUserWhoMayEditFields)
{
    for (const bool mayEdit : {true, false}) {
        SCOPED_TRACE(mayEdit ? "may edit" : "may not edit");
        // The framework has already called SetUp once, so each round first takes that state down
        // and builds a new one. The last round is left for the framework to take down.
        TearDown();
        SetUp();
        // Must come after TearDown and SetUp, as TearDown sets the flag to false and would undo
        // it.
        ContactFieldsReadOnly = !mayEdit;
        const QJsonArray types{QJsonObject{{"id", "60"}, {"name", "Mood"}}};
        const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
        const QJsonArray tasks{QJsonObject{{"id", "30"}, {"title", "Rest"}, {"listId", "7"}}};
        ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
        ASSERT_TRUE(
            startApp(0, QJsonObject{{"taskFieldTypes", types}, {"taskLists", lists}, {"tasks", tasks}}))
            << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        TTaskFieldList fields(db.get(), itToDo);
        // One comparison serves both rounds: the field has to exist with the right and has to be
        // absent without it.
        EXPECT_EQ(fields.IndexOfFieldByName(QStringLiteral("Mood")) >= 0, mayEdit);
        // Without the field there must be no pair either, since it would point to a local field
        // that does not exist.
        EXPECT_EQ(mappings(AnSMapToDoFieldTypes), mayEdit ? 1 : 0);
        // The to-do comes all the same.
        EXPECT_NE(localOf(AnSMapToDos, 30), 0);
    }
}

// Two rounds with one difference, the answer given in the change list: take the phone's version or
// skip. Both start from a pair that one full run has made.
TEST_F(AndroidToDosSyncTest, AToDoChangedOnBothSidesGoesToTheChangeList)
{
    enum THow { Confirmed, Skipped };
    for (const THow how : {Confirmed, Skipped}) {
        SCOPED_TRACE(how == Confirmed ? "confirmed" : "skipped");
        // Each answer gets a new database and a new app, because the first round leaves a decided
        // pair and a changed phone behind.
        TearDown();
        SetUp();
        const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
        ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
        ASSERT_TRUE(startApp(
            0, QJsonObject{{"taskLists", lists},
                           {"tasks",
                            QJsonArray{QJsonObject{{"id", "30"}, {"title", "Call"}, {"listId", "7"}}}}}))
            << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        const qint64 local = localOf(AnSMapToDos, 30);
        ASSERT_NE(local, 0);
        // Restarts the app, so the following run is number 1 again. Both titles now differ from
        // the one stored at the last sync.
        ASSERT_TRUE(changeBothSides(local, QStringLiteral("Call here"), QStringLiteral("Call"),
                                    QStringLiteral("Call on the phone")));

        // Start values that no good run leaves behind: if the hook is never called, offered stays
        // 0 and preset stays -1, and the checks fail.
        int offered = 0;
        int preset = -1;
        // The hook answers in place of a user. It refers to the variables of this round and stays
        // set for the second run, where offered is counted again.
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &,
                                                   const QString &) {
            offered = int(Items.size());
            if (Items.empty())
                return false;
            // Read before the next line overwrites it, so the check sees what the sync itself
            // proposed.
            preset = Items[0].Action;
            Items[0].Action = how == Skipped ? saSkip : saTakePhone;
            return true;
        };
        ASSERT_TRUE(syncOnce(1));
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(preset, saTakePhone) << "the later change is offered";
        TToDoList list(db.get(), false);
        list.Load(QString::number(local));
        ASSERT_EQ(list.Count(), 1);
        // Skipping leaves the local title as it was. The phone keeps its own title in both rounds,
        // so after a skip the two sides still differ.
        EXPECT_EQ(list.Get(0)->Title(),
                  how == Confirmed ? QStringLiteral("Call on the phone") : QStringLiteral("Call here"));
        EXPECT_EQ(appStoreRecords("tasks", "title").count("Call on the phone"), 1u);

        // Undecided, the pair is offered again by the next run.
        offered = 0;
        ASSERT_TRUE(syncOnce(2));
        // Once the phone's version is taken both sides agree and nothing is offered. After a skip
        // the run must not have noted the pair as settled, or the conflict would vanish without an
        // answer.
        EXPECT_EQ(offered, how == Confirmed ? 0 : 1);
    }
}

// With the direction set towards the program, a local deletion must not reach the phone. The
// phone's copy is what counts, and it is brought back.
TEST_F(AndroidToDosSyncTest, TowardsTheProgramAToDoDeletedHereComesBackFromThePhone)
{
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{QJsonObject{{"id", "30"}, {"title", "Water plants"}, {"listId", "7"}}};
    // The function passed to addProfile changes the profile's parameters; here it narrows the
    // direction, which the other tests leave as it is.
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID, [](TThreadParam &P) { P.SetDirection(sdToQRVL); })));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    // Kept for the comparison after the second run, as the pair of task 30 will then lead to
    // another to-do.
    const qint64 first = localOf(AnSMapToDos, 30);
    ASSERT_NE(first, 0);
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(first));
        ASSERT_EQ(list.Count(), 1);
        // Deleted after it was paired, so the next run meets a pair whose local side is gone.
        list.DeleteItem(list.Get(0), false, false);
    }
    ASSERT_TRUE(syncOnce(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const qint64 again = localOf(AnSMapToDos, 30);
    ASSERT_NE(again, 0);
    // A new to-do is made and the pair points to it. The old id again would mean that the pair was
    // left leading to the deleted one.
    EXPECT_NE(again, first);
    TToDoList list(db.get(), false);
    EXPECT_EQ(toDos(list).count("Water plants"), 1u);
    EXPECT_EQ(appStoreRecords("tasks", "title").count("Water plants"), 1u) << "the phone keeps it";
}

// The files of events take the same route as those of to-dos, with a map of their own. One file
// goes up and one comes down in the same run.
TEST_F(AndroidToDosSyncTest, TheFilesOfEventsGoBothWaysAndTheNextRunCarriesNothing)
{
    const qint32 calendar = EnsureDefaultCalendar(*db, 1, false);
    // Days are counted from today, so both events lie in the future whenever the test runs.
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    // A TDateTime counts in days: 2 is the day after tomorrow and 9.0 / 24 = 0.375 is nine
    // o'clock.
    const qint64 desk = androidevents::storeEvent(*db, calendar, QStringLiteral("Desk"), today + 2 + 9.0 / 24,
                                                  [](TTask &Event) {
                                                      TAttachment *file = Event.Attachments().AddNew();
                                                      file->SetFileName(QStringLiteral("agenda.txt"));
                                                      file->SetData(QByteArray("agenda"));
                                                  });
    // Another day and another subject than Desk, so the two events cannot be taken for the same
    // one and each side has something to give.
    const QString start = QDate::currentDate().addDays(3).toString(Qt::ISODate);
    const QJsonArray phone{QJsonObject{{"id", "20"},
                                       {"subject", "Dentist"},
                                       {"starts", start + " 10:00:00"},
                                       {"ends", start + " 11:00:00"},
                                       {"attachmentIDs", "91"}}};
    const QJsonArray files{
        QJsonObject{{"id", "91"}, {"filename", "xray.png"}, {"data", base64("png bytes")}}};
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"events", phone}, {"attachments", files}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto sent = appStoreRecords("attachments", "filename");
    ASSERT_EQ(sent.count("agenda.txt"), 1u);
    EXPECT_EQ(QByteArray::fromBase64(sent["agenda.txt"].value("data").toString().toLatin1()),
              QByteArray("agenda"));
    EXPECT_EQ(appStoreRecords("events", "subject")["Desk"].value("attachmentIDs").toString(),
              sent["agenda.txt"].value("id").toString());
    // Looks up the phone's id 20 in the event map by hand and takes the local id of that pair, so
    // the file is checked on the event that really belongs to Dentist.
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapEvents);
    const int dentist = map.IndexOfSyncInfo(20, false);
    ASSERT_GE(dentist, 0);
    const auto got = storedFiles(map.Get(dentist)->idLocalRecord());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.begin()->first, QStringLiteral("xray.png"));
    EXPECT_EQ(got.begin()->second, QByteArray("png bytes"));
    EXPECT_EQ(storedFiles(desk).size(), 1u);
    // One pair for each direction: agenda.txt sent and xray.png received. itTask picks the map of
    // the events' files, apart from the map used for itToDo.
    EXPECT_EQ(mappings(AnSAttachmentsMap(itTask)), 2);

    const int before = int(commands().size());
    ASSERT_TRUE(syncOnce(2));
    // Neither file may travel again, although each now has an id on a side where it was not made.
    const QStringList second = commandsFrom(before);
    EXPECT_FALSE(second.contains("24/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("23/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("19/0")) << second.join(' ').toStdString();
}

// Three levels go at once, plus a to-do that the phone has never seen. Deleting the top takes the
// lower ones with it, so the pass must cope with pairs whose local to-do has already gone.
TEST_F(AndroidToDosSyncTest, ATreeDeletedOnThePhoneLeavesTheProgramWithItsSubToDos)
{
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    // The parent comes last, so that the pass meets the sub-to-dos' pairs after the parent's went.
    const QJsonArray tasks{
        QJsonObject{{"id", "32"}, {"title", "Wrap cups"}, {"listId", "7"}, {"parentId", "31"}},
        QJsonObject{{"id", "31"}, {"title", "Pack kitchen"}, {"listId", "7"}, {"parentId", "30"}},
        QJsonObject{{"id", "30"}, {"title", "Move"}, {"listId", "7"}},
    };
    // The profile is told to delete items; the other tests leave this parameter alone.
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID, [](TThreadParam &P) { P.SetDeleteItems(true); })));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    ASSERT_EQ(mappings(AnSMapToDos), 3);
    // A program sub-to-do of the tree, not on the phone yet, goes with it.
    addToDo(qint32(localOf(AnSMapToDoLists, 7)), QStringLiteral("Label boxes"), localOf(AnSMapToDos, 31));

    // The app comes back with the list and no tasks, so all three tasks count as deleted on the
    // phone. Home is kept, which limits the deletion to the to-dos.
    ASSERT_TRUE(
        startApp(0, QJsonObject{{"taskLists", QJsonArray{appStoreRecords("taskLists", "title")["Home"]}}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TToDoList list(db.get(), false);
    const auto left = toDos(list);
    // The text after << is evaluated on failure alone, when the map has an entry. On success
    // begin() of an empty map is never followed.
    EXPECT_TRUE(left.empty()) << left.begin()->first.toStdString();
    EXPECT_EQ(mappings(AnSMapToDos), 0);
    // Label boxes had no pair and could have been taken for a new to-do to send. It must go with
    // its parent and not turn up on the phone.
    EXPECT_TRUE(appStoreRecords("tasks", "title").empty());
}

// Both sides already hold the same to-do before they ever synced. One phone record may use up one
// local to-do, and the second equal one must still be treated as new.
TEST_F(AndroidToDosSyncTest, ANewPhoneToDoPairsWithTheSameProgramToDoOnceAndTheOtherGoesUp)
{
    // The lists pair by name; of two equal program to-dos the phone's pairs with one.
    const qint32 home = addList(QStringLiteral("Home"));
    // Two to-dos equal in list and title, so nothing but their ids tells them apart.
    const qint64 first = addToDo(home, QStringLiteral("Call mum"));
    const qint64 second = addToDo(home, QStringLiteral("Call mum"));
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{QJsonObject{{"id", "30"}, {"title", "Call mum"}, {"listId", "7"}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // The phone's list took the existing Home and made no second one. The to-dos could not be
    // recognised as equal if their lists were different ones.
    EXPECT_EQ(localOf(AnSMapToDoLists, 7), home);
    const qint64 paired = localOf(AnSMapToDos, 30);
    // Which of the two is taken is left open, as they are equal; pinning one would test the order
    // of the query.
    EXPECT_TRUE(paired == first || paired == second) << paired;
    TToDoList list(db.get(), false);
    list.LoadAccount(1);
    EXPECT_EQ(list.Count(), 2) << "nothing made twice here";
    // Counted from the app's dumped file because appStoreRecords goes by title and would show the
    // two equal tasks as one. If the dump fails the count stays 0 and the check below reports it.
    int onPhone = 0;
    if (app->Command("dump", "dumped", 10000)) {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue &task :
             QJsonDocument::fromJson(file.readAll()).object().value("tasks").toArray())
            onPhone += task.toObject().value("title").toString() == QLatin1String("Call mum") ? 1 : 0;
    }
    EXPECT_EQ(onPhone, 2) << "the other one goes up";
    // One pair from the match and one from the to-do that went up, so a further run has nothing
    // left to guess.
    EXPECT_EQ(mappings(AnSMapToDos), 2);
}

// The first Mood makes the field; the second, with another id, finds a field of that name already
// there and already paired.
TEST_F(AndroidToDosSyncTest, TwoAppFieldTypesOfOneNameMakeNoSecondField)
{
    const QJsonArray types{QJsonObject{{"id", "60"}, {"name", "Mood"}},
                           QJsonObject{{"id", "61"}, {"name", "Mood"}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskFieldTypes", types}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TTaskFieldList fields(db.get(), itToDo);
    // The fields are counted one by one, because a search by name would be content with the first
    // and not show a second.
    int named = 0;
    for (int i = 0; i < fields.Count(); ++i)
        named += fields.Get(i)->Name() == QLatin1String("Mood") ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(mappings(AnSMapToDoFieldTypes), 1) << "one field, one pair";
}

// A rule is stored apart from its to-do, so it is checked on both ways in: the plain arrival and
// the version taken from the change list.
TEST_F(AndroidToDosSyncTest, ARepeatingPhoneToDoArrivesWithItsRuleAlsoThroughTheChangeList)
{
    // The values are texts, as in the other records of the app's store. The due date below gives
    // the rule a day to start from, since the task has no start.
    const QJsonObject rule{{"repeatType", "0"}, {"repeatEndType", "0"}, {"occurCount", "5"}, {"number", "1"}};
    const QString due = QDate::currentDate().addDays(3).toString(Qt::ISODate);
    const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
    const QJsonArray tasks{QJsonObject{
        {"id", "30"}, {"title", "Water plants"}, {"listId", "7"}, {"dueTime", due}, {"repeatInfo", rule}}};
    ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const qint64 local = localOf(AnSMapToDos, 30);
    ASSERT_NE(local, 0);
    // Loads the to-do anew on each call, so the second use after the conflict sees the database
    // and not the state from before. A missing to-do counts as not repeating.
    const auto repeats = [&] {
        TToDoList list(db.get(), false);
        list.Load(QString::number(local));
        return list.Count() == 1 && list.Get(0)->IsRepeating();
    };
    EXPECT_TRUE(repeats());

    // Changed on both sides, the phone's version shown in the change list holds the rule too.
    ASSERT_TRUE(changeBothSides(local, QStringLiteral("Water the plants"), QStringLiteral("Water plants"),
                                QStringLiteral("Water plants on the balcony")));
    int offered = 0;
    // Unlike the other conflict test, this hook leaves the preset action alone. The phone's change
    // is the later one, so its version is taken.
    SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &,
                                               const QString &) {
        offered = int(Items.size());
        return true;
    };
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(offered, 1);
    TToDoList list(db.get(), false);
    // The new title shows that the phone's version really won; without it a rule left from the
    // first run would be enough for the next check.
    EXPECT_EQ(toDos(list).count("Water plants on the balcony"), 1u);
    EXPECT_TRUE(repeats());
    // The to-do that showed the phone's version was never stored, nor is a rule of its own.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo")), 1);
}

// The same data is synced with an app of version 9 and one of version 10, the two sides of the
// border for HTML notes and for the order of tasks.
TEST_F(AndroidToDosSyncTest, AnAppBeforeVersionTenGetsPlainNotesAndKeepsTheProgramsOrder)
{
    // Html carries more than its name says: it is also the expected answer to whether the app's
    // order is taken over.
    struct TCase
    {
        const char *Switches;
        bool Html;
    };
    // The version is told to the app through the switches of the run, the second argument of
    // syncOnce.
    const TCase cases[] = {{"leave-on-end version=9", false}, {"leave-on-end version=10", true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Switches);
        TearDown();
        SetUp();
        const qint32 home = addList(QStringLiteral("Home"));
        {
            // Shop is a program to-do with formatted notes, for the way up; Bake below comes from
            // the phone, for the way down.
            TToDoList todos(db.get(), false);
            TToDo *todo = todos.AddNew();
            todo->SetidList(home);
            todo->SetTitle(QStringLiteral("Shop"));
            todo->SetTextHTML(QStringLiteral("Buy <b>milk</b>"));
            todos.Store(false);
        }
        const QJsonArray lists{QJsonObject{{"id", "7"}, {"title", "Home"}}};
        // Index 5 cannot come about by chance in a list of two to-dos, so finding it later means
        // that it was taken from the app.
        const QJsonArray tasks{QJsonObject{{"id", "30"},
                                           {"title", "Bake"},
                                           {"listId", "7"},
                                           {"index", "5"},
                                           {"notes", "<p>Flour &amp; eggs</p>"}}};
        ASSERT_TRUE(startRun(addProfile({itToDo}, AppUUID)));
        ASSERT_TRUE(startApp(0, QJsonObject{{"taskLists", lists}, {"tasks", tasks}}))
            << app->Errors().toStdString();
        // The switches are given for this run, so the round tests exactly one version with the
        // database it has just built.
        ASSERT_TRUE(syncOnce(1, QString::fromLatin1(c.Switches)));
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        const QString notes = appStoreRecords("tasks", "title")["Shop"].value("notes").toString();
        EXPECT_TRUE(notes.contains(QStringLiteral("milk"))) << notes.toStdString();
        // Version 9 must keep the word milk but no tag; version 10 gets the bold tag as it was.
        // The next line widens this to any tag, so other markup cannot slip through.
        EXPECT_EQ(notes.contains(QStringLiteral("<b>milk</b>")), c.Html) << notes.toStdString();
        EXPECT_EQ(notes.contains(u'<'), c.Html) << notes.toStdString();
        TToDoList list(db.get(), false);
        auto local = toDos(list);
        ASSERT_EQ(local.count("Bake"), 1u);
        // For version 9 the index must be something other than 5; which value the program chose is
        // not checked.
        EXPECT_EQ(local["Bake"]->Index() == 5, c.Html) << "the app's order counts from version 10 on";
    }
}

} // namespace android_todos_sync
