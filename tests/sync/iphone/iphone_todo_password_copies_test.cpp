// The copies between the phone's to-do and password records and local to-do lists, to-dos,
// password groups and entries, on a real database: the priority and completion rules both ways,
// lists and parents through the maps, line breaks, the group membership, the log, and the change
// list's decisions.

#include "sync/iphone/iphone_passwords.h"
#include "sync/iphone/iphone_todos.h"

#include "sync/framework/sync_items.h"

#include "items/core/sync_info.h"
#include "items/modules/item_containers.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/items/fresh_database.h"
#include "tests/sync/iphone/xml_facts.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/utils/digests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Named: the test files are built together, and their helpers must not meet.
namespace iphone_todo_password_copies {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Joins the five text fields into one string, so a single comparison covers them all and a failure
// shows both records whole. RecordId, Group and Changed are not in it; a test that cares about
// those has to check them itself.
QString sentFieldsOf(const TiPSPassword &P)
{
    return QStringList{P.Title, P.Username, P.Password, P.Url, P.Notes}.join(u'|');
}

// Stands in for a store with a phone connected. The override replaces the send that would
// otherwise raise "No client connected", so the copies run to their end and the tests can count
// how often they asked for a send.
struct CountingToDos : TiPSToDoStore
{
    int sends = 0;
    void SendTaskListsAndTasks(bool First) override
    {
        // A send asked for by a copy or a decision has to pass First as false; a true fails
        // whichever test is running.
        EXPECT_FALSE(First);
        ++sends;
    }
};

// Turns any send into a test failure, since the password copies only fill and flag records. Log
// lines are kept in the order they arrive, so a test can check both their number and their text.
struct LoggingPasswords : TiPSPasswordStore
{
    QStringList log;
    void SendPassGroupsAndPasswords(bool) override { ADD_FAILURE() << "the password copies send nothing"; }
    void LogLine(const QString &Text) override { log << Text; }
};

class IPhoneToDoCopies : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because everything below is built on fresh.get().
        FreshDatabaseTest::SetUp();
        listMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        toDoMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        toDos = std::make_unique<TToDoList>(fresh.get(), false);
        homeList = newList(QStringLiteral("Home"));
        workList = newList(QStringLiteral("Work"));
        phoneHome = store.AddTaskList();
        phoneHome->RecordId = QStringLiteral("L-HOME");
        phoneWork = store.AddTaskList();
        phoneWork->RecordId = QStringLiteral("L-WORK");
        // The map ties the hash of the phone's record id to the local id. The record id therefore
        // has to be set before this call; changing it afterwards would leave the mapping under the
        // old hash.
        listMap->Add(TextHashID(phoneHome->RecordId), homeList, QString(), QString());
        listMap->Add(TextHashID(phoneWork->RecordId), workList, QString(), QString());
    }
    void TearDown() override
    {
        // The lists and maps were built on the database pointer, so they go before the base class
        // tears the database down.
        toDos.reset();
        toDoMap.reset();
        listMap.reset();
        FreshDatabaseTest::TearDown();
    }

    // The list object lives only for this call. It is stored and just its id is returned, which is
    // what the map and SetidList work with.
    qint32 newList(const QString &Name)
    {
        TToDoListInfoList lists(fresh.get());
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->Store(false);
        return qint32(list->idTree());
    }
    // The to-do exists in memory only. A test that needs its id, for a mapping or for a reload,
    // takes storedToDo or calls Store first.
    TToDo *newToDo(qint32 List)
    {
        TToDo *toDo = toDos->AddNew();
        toDo->SetidList(List);
        toDo->SetTitle(QStringLiteral("Local"));
        return toDo;
    }
    // The title in the database is "Local"; a SetTitle made by the test afterwards changes the
    // object alone until it is stored again.
    TToDo *storedToDo(qint32 List)
    {
        TToDo *toDo = newToDo(List);
        toDo->Store(false);
        return toDo;
    }

    // Declared ahead of the two list pointers, which point at records that AddTaskList made in
    // this store and are never deleted here.
    CountingToDos store;
    TiPSTaskList *phoneHome = nullptr;
    TiPSTaskList *phoneWork = nullptr;
    qint32 homeList = 0, workList = 0;
    std::unique_ptr<TSyncInfoList> listMap, toDoMap;
    std::unique_ptr<TToDoList> toDos;
};

// One row: the priority the phone sends, the local priority expected after reading it, and the
// priority expected when that to-do is written back.
struct PriorityCase
{
    qint32 phone;
    int local;
    qint32 back;
};

// Adds the table parameter to the to-do fixture, so each row runs with its own database, store and
// maps.
class IPhoneToDoPriorities : public IPhoneToDoCopies, public ::testing::WithParamInterface<PriorityCase>
{
};

// The phone's priority into the local one and back again.
TEST_P(IPhoneToDoPriorities, FromThePhoneAndBack)
{
    TiPSTask *record = store.AddTask();
    record->Priority = GetParam().phone;
    TToDo *toDo = newToDo(homeList);
    RecordToToDo(*record, *toDo, *listMap, *toDoMap);
    // The cast lets the table give negative priorities as unsigned bytes: 255 becomes -1 and 254
    // becomes -2.
    EXPECT_EQ(toDo->Priority(), qint8(GetParam().local));
    // The same record is written back, so the old phone value has to be replaced. With 5 the local
    // priority is 2 and the record ends at 1, not at the 5 it started with.
    ToDoToRecord(*toDo, *record, store, *listMap, *toDoMap);
    EXPECT_EQ(record->Priority, GetParam().back);
}

// Reading and writing are not mirror images. 1 and 5 both become the local 2, which goes back as
// 1. -2 is kept locally as -2 but goes back as -1, so a round trip may change the phone's number,
// though not again on the next one: 1, 0 and -1 come back as they are.
INSTANTIATE_TEST_SUITE_P(Table, IPhoneToDoPriorities,
                         ::testing::Values(PriorityCase{1, 2, 1}, PriorityCase{5, 2, 1},
                                           PriorityCase{-1, 255, -1}, PriorityCase{0, 0, 0},
                                           PriorityCase{-2, 254, -1}));

// Only the way to the phone is checked here. 2 and 3 go as 1 and -1 stays -1, while 1 and -3 have
// no counterpart on the phone and go as 0.
TEST_F(IPhoneToDoCopies, LocalPrioritiesOutsideThePhonesGoAsNone)
{
    TiPSTask *record = store.AddTask();
    TToDo *toDo = newToDo(homeList);
    // The local scale ends at 3: a 4 is kept as 3, which is high on the phone too.
    const std::pair<int, qint32> cases[] = {{1, 0}, {-3, 0}, {3, 1}, {4, 1}, {2, 1}, {-1, -1}};
    for (const auto &[local, phone] : cases) {
        // One to-do and one record serve all rows, so each result has to be compared before the
        // next row overwrites it.
        toDo->SetPriority(local);
        ToDoToRecord(*toDo, *record, store, *listMap, *toDoMap);
        EXPECT_EQ(record->Priority, phone) << "local " << local;
    }
}

// Locally -1 means that completion is not tracked, which the phone cannot express. A 0 from the
// phone is therefore taken only when the local value is above zero: 50 becomes 0, while -1 stays
// -1. Copying the 0 blindly would turn each untracked to-do into a tracked one.
TEST_F(IPhoneToDoCopies, CompletionZeroOnlyResetsAStartedToDo)
{
    TiPSTask *record = store.AddTask();
    record->Completion = 0;
    struct
    {
        int local;
        int after;
    } const cases[] = {{0, 0}, {-1, -1}, {50, 0}};
    // Each row gets a to-do of its own, so a value left by the row before cannot decide the
    // result.
    for (const auto &c : cases) {
        TToDo *toDo = newToDo(homeList);
        toDo->SetCompletion(c.local);
        RecordToToDo(*record, *toDo, *listMap, *toDoMap);
        EXPECT_EQ(toDo->Completion(), c.after) << "local " << c.local;
    }
    // Any real progress is taken, even by an untracked to-do: here 40 replaces -1.
    record->Completion = 40;
    TToDo *untracked = newToDo(homeList);
    untracked->SetCompletion(-1);
    RecordToToDo(*record, *untracked, *listMap, *toDoMap);
    EXPECT_EQ(untracked->Completion(), 40);
    // Back: "not tracked" goes as 0.
    untracked->SetCompletion(-1);
    // The record still holds 40, so the 0 must have been written by this copy. Together with the
    // rule above, an untracked to-do survives a full round trip: -1 goes out as 0, and the 0
    // coming back leaves -1 alone.
    ToDoToRecord(*untracked, *record, store, *listMap, *toDoMap);
    EXPECT_EQ(record->Completion, 0);
    untracked->SetCompletion(75);
    ToDoToRecord(*untracked, *record, store, *listMap, *toDoMap);
    EXPECT_EQ(record->Completion, 75);
}

// Phone records point at their list and parent, local to-dos hold ids. The copies translate
// between the two through the hashed record ids in the maps, and the cases below cover a known
// partner, an unknown one and none.
TEST_F(IPhoneToDoCopies, ListsAndParentsFollowTheMaps)
{
    TToDo *localParent = storedToDo(workList);
    TiPSTask *phoneParent = store.AddTask();
    phoneParent->RecordId = QStringLiteral("T-1");
    // The parent was stored before this line, because the mapping needs its final id.
    toDoMap->Add(TextHashID(phoneParent->RecordId), localParent->idItem(), QString(), QString());

    TiPSTask *record = store.AddTask();
    record->Subject = QStringLiteral("Child");
    record->List = phoneWork;
    // The to-do starts in the home list while the record names the work list, so the check shows
    // that the list really came through the map.
    TToDo *toDo = newToDo(homeList);
    RecordToToDo(*record, *toDo, *listMap, *toDoMap);
    EXPECT_EQ(toDo->idList(), workList);
    EXPECT_EQ(toDo->idParent(), 0);
    // The same pair is copied again with a parent set, so the parent id has to change from 0 to
    // the mapped one.
    record->Parent = phoneParent;
    RecordToToDo(*record, *toDo, *listMap, *toDoMap);
    EXPECT_EQ(toDo->idParent(), localParent->idItem());
    EXPECT_EQ(toDo->Title(), QStringLiteral("Child"));

    // A parent the map does not know, or none: a top-level to-do. A list it does not know: the
    // list stays.
    TiPSTask unknown(&store);
    // This record and the strange list below live on the stack and their ids are in no map, so
    // looking them up finds no local partner. At this point the to-do has a parent and a list,
    // which makes the difference visible: the parent is cleared, the list is kept.
    unknown.RecordId = QStringLiteral("T-UNKNOWN");
    record->Parent = &unknown;
    TiPSTaskList strange(&store);
    strange.RecordId = QStringLiteral("L-STRANGE");
    record->List = &strange;
    RecordToToDo(*record, *toDo, *listMap, *toDoMap);
    EXPECT_EQ(toDo->idParent(), 0);
    EXPECT_EQ(toDo->idList(), workList);
    // Null pointers must be accepted as well as unknown ids, with the same outcome for the list.
    record->List = nullptr;
    record->Parent = nullptr;
    RecordToToDo(*record, *toDo, *listMap, *toDoMap);
    EXPECT_EQ(toDo->idList(), workList);

    // Back to a new record: the list and parent records of the mapped partners.
    TiPSTask *made = store.AddTask();
    TToDo *local = newToDo(homeList);
    local->SetidParent(localParent->idItem());
    local->SetidList(homeList);
    // On the way back the map yields only a hash, so the matching records have to be found in the
    // store. That is why phoneHome and phoneParent were created by the store and not on the stack.
    ToDoToRecord(*local, *made, store, *listMap, *toDoMap);
    EXPECT_EQ(made->List, phoneHome);
    EXPECT_EQ(made->Parent, phoneParent);
    // A local parent id of 0 clears the pointer on the record, so a to-do moved to the top level
    // here moves up on the phone too. The list pointer is written again and stays the same.
    local->SetidParent(0);
    ToDoToRecord(*local, *made, store, *listMap, *toDoMap);
    EXPECT_EQ(made->Parent, nullptr);
    EXPECT_EQ(made->List, phoneHome);
}

// A list that exists only on the PC has no phone record to point at. The copy then leaves the
// record's list as it was: null on a new record, the old list on a known one.
TEST_F(IPhoneToDoCopies, AListNotInTheMapLeavesTheRecordsList)
{
    const qint32 unmapped = newList(QStringLiteral("PC only"));
    TToDo *local = newToDo(unmapped);
    TiPSTask *made = store.AddTask();
    ToDoToRecord(*local, *made, store, *listMap, *toDoMap);
    EXPECT_EQ(made->List, nullptr);
    EXPECT_EQ(XMLFactsBelow(XMLFacts(made->SaveToXML()), QStringLiteral("task/listId=")), QString())
        << "written with an empty list id";
    // With a list already set, the same copy must not clear it, otherwise the to-do would lose its
    // list on the phone.
    made->List = phoneWork;
    ToDoToRecord(*local, *made, store, *listMap, *toDoMap);
    EXPECT_EQ(made->List, phoneWork);
}

TEST_F(IPhoneToDoCopies, DatesReminderNotesAndExpandedBothWays)
{
    // The alert is sent in UTC, so the zone is fixed to get the same hour on any machine: 09:45 in
    // Berlin in May is 07:45 UTC.
    qrvltest::ScopedZone zone("Europe/Berlin");
    TiPSTask *record = store.AddTask();
    record->DateFrom = EncodeDate(2030, 5, 3);
    // The phone's due date names a whole day, the local end is a moment. 10 May is held as an end
    // at 11 May 00:00 and has to come back as 10 May; leaving out the step in one direction would
    // shift the date by a day with each sync.
    record->DateTo = EncodeDate(2030, 5, 10);
    record->AlertTime = EncodeDate(2030, 5, 3) + EncodeTime(9, 45, 0);
    record->Notes = QStringLiteral("first\r\nsecond");
    record->Expanded = false;
    TToDo *toDo = newToDo(homeList);
    RecordToToDo(*record, *toDo, *listMap, *toDoMap);
    EXPECT_EQ(toDo->StartTime(), EncodeDate(2030, 5, 3));
    EXPECT_EQ(toDo->EndTime(), EncodeDate(2030, 5, 11)) << "a whole due date ends at the next midnight";
    EXPECT_EQ(toDo->DueDate(), EncodeDate(2030, 5, 10));
    EXPECT_EQ(StampText(toDo->Reminder().Time()), QStringLiteral("2030-05-03 09:45:00"));
    EXPECT_EQ(toDo->Text(), QStringLiteral("first\r\nsecond"));
    EXPECT_FALSE(toDo->Expanded());
    // Stored and loaded again through a second list, so that the way back starts from what the
    // database kept and not from the object just filled.
    toDo->Store(false);

    TToDo *reread = nullptr;
    TToDoList again(fresh.get(), false);
    again.Load(QString::number(toDo->idItem()));
    // Stops the test here when nothing was loaded, because the next line takes the first item.
    ASSERT_EQ(again.Count(), 1);
    reread = again.Get(0);
    TiPSTask *back = store.AddTask();
    ToDoToRecord(*reread, *back, store, *listMap, *toDoMap);
    EXPECT_EQ(back->DateFrom, EncodeDate(2030, 5, 3));
    EXPECT_EQ(back->DateTo, EncodeDate(2030, 5, 10));
    EXPECT_EQ(StampText(back->AlertTime), QStringLiteral("2030-05-03 09:45:00"));
    EXPECT_EQ(back->Notes, QStringLiteral("first\r\nsecond"));
    EXPECT_FALSE(back->Expanded);
    const QStringList facts = XMLFacts(back->SaveToXML());
    // XMLFacts shows a line break as a backslash and an n, so the expected text has these two
    // characters and no real line break.
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("task/notes=")), QStringLiteral("first\\nsecond"))
        << "held with CR LF, sent with LF";
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("task/alertTime/hour=")), QStringLiteral("7")) << "UTC";
}

TEST_F(IPhoneToDoCopies, ToDoToRecordSendsAtOnceAndFailsWithoutAPhone)
{
    TToDo *local = newToDo(homeList);
    local->SetTitle(QStringLiteral("Send me"));
    TiPSTask *record = store.AddTask();
    ToDoToRecord(*local, *record, store, *listMap, *toDoMap);
    EXPECT_EQ(store.sends, 1);
    // The flag is still set after the send; the copy does not clear it.
    EXPECT_TRUE(record->Changed);
    EXPECT_TRUE(record->Expanded) << "a to-do made here is expanded";

    // The plain store has no override for the send, so asking it to send raises an exception.
    TiPSToDoStore noPhone;
    TiPSTask *lonely = noPhone.AddTask();
    // Caught by hand so that the message can be compared too. FAIL is reached only if the copy
    // returns normally.
    try {
        ToDoToRecord(*local, *lonely, noPhone, *listMap, *toDoMap);
        FAIL() << "sent without a phone";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No client connected"));
    }
    // The exception takes nothing back. The record keeps its new contents and its flag, so the
    // change is still marked for a later send.
    EXPECT_EQ(lonely->Subject, QStringLiteral("Send me")) << "filled before the send";
    EXPECT_TRUE(lonely->Changed);
}

TEST_F(IPhoneToDoCopies, ListNamesBothWaysSilently)
{
    phoneHome->Title = QStringLiteral("Garden");
    TToDoListInfoList lists(fresh.get());
    TTreeInfo *list = lists.AddNew();
    RecordToToDoList(*phoneHome, *list);
    EXPECT_EQ(list->Name(), QStringLiteral("Garden"));
    list->SetName(QStringLiteral("Garden and house"));
    ToDoListToRecord(*list, *phoneHome);
    EXPECT_EQ(phoneHome->Title, QStringLiteral("Garden and house"));
    EXPECT_TRUE(phoneHome->Changed);
    EXPECT_EQ(store.sends, 0);
}

// Each of the three actions gets a mapped pair of its own, and a fourth pair has no mapping. The
// titles contain the number of the action, so the expected texts below depend on keep local being
// 0, take phone 1 and skip 2.
TEST_F(IPhoneToDoCopies, DecisionsTakeKeepOrSkip)
{
    std::vector<TSyncItems> entries;
    std::vector<TToDo *> locals;
    std::vector<TiPSTask *> records;
    // The order of this list sets the indexes used below: 0 keeps the local version, 1 takes the
    // phone's, 2 is skipped.
    for (int action : {saKeepLocal, saTakePhone, saSkip}) {
        TToDo *local = storedToDo(homeList);
        // Set after storing, so the database still says "Local". When the record ends up as "local
        // 0", the text came from the item in the entry.
        local->SetTitle(QStringLiteral("local %1").arg(action));
        TiPSTask *record = store.AddTask();
        record->RecordId = QStringLiteral("T-%1").arg(action);
        record->Subject = QStringLiteral("phone %1").arg(action);
        toDoMap->Add(TextHashID(record->RecordId), local->idItem(), QString(), QString());
        TSyncItems entry;
        entry.Item = static_cast<TQRVLItem *>(local);
        entry.PhoneTask = record;
        entry.Action = action;
        entries.push_back(entry);
        locals.push_back(local);
        records.push_back(record);
    }
    // A record without a mapping is passed over.
    TToDo *unmappedLocal = newToDo(homeList);
    TiPSTask *unmapped = store.AddTask();
    unmapped->RecordId = QStringLiteral("T-NONE");
    unmapped->Subject = QStringLiteral("phone unmapped");
    TSyncItems entry;
    entry.Item = static_cast<TQRVLItem *>(unmappedLocal);
    entry.PhoneTask = unmapped;
    // Take phone is the action that would overwrite the local title, so an unchanged "Local"
    // proves that the missing mapping stopped the copy.
    entry.Action = saTakePhone;
    entries.push_back(entry);
    // Clears whatever flags the set-up left in the map, so that the ones checked at the end come
    // from ApplyToDoDecisions.
    for (int i = 0; i < toDoMap->Count(); ++i)
        toDoMap->Get(i)->SetChanged(false);

    ApplyToDoDecisions(*toDoMap, *listMap, entries, store);
    EXPECT_EQ(records[0]->Subject, QStringLiteral("local 0"));
    EXPECT_TRUE(records[0]->Changed);
    // One send for three mapped entries: taking the phone's version and skipping ask for none.
    EXPECT_EQ(store.sends, 1) << "the local version goes to the phone at once";
    EXPECT_EQ(locals[1]->Title(), QStringLiteral("phone 1"));
    EXPECT_EQ(locals[2]->Title(), QStringLiteral("local 2"));
    EXPECT_EQ(records[2]->Subject, QStringLiteral("phone 2"));
    EXPECT_EQ(unmappedLocal->Title(), QStringLiteral("Local"));
    // The entries are looked up by hashed id, not by position. A mapping is flagged when its pair
    // was copied in either direction and left alone when it was skipped.
    EXPECT_TRUE(toDoMap->Get(toDoMap->IndexOfSyncInfo(TextHashID(QStringLiteral("T-0")), false))->Changed());
    EXPECT_TRUE(toDoMap->Get(toDoMap->IndexOfSyncInfo(TextHashID(QStringLiteral("T-1")), false))->Changed());
    EXPECT_FALSE(toDoMap->Get(toDoMap->IndexOfSyncInfo(TextHashID(QStringLiteral("T-2")), false))->Changed());
}

// Both maps start empty here, so a group or password counts as known only after a test has mapped
// it.
class IPhonePasswordCopies : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // Needs a value of its own, because the log test also searches the log lines for it.
        store.MasterPassword = QStringLiteral("correct horse battery");
        groupMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        passwordMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        entries = std::make_unique<TPassEntryList>(fresh.get(), false);
        groups = std::make_unique<TPassGroupList>(fresh.get(), false);
    }
    void TearDown() override
    {
        groups.reset();
        entries.reset();
        passwordMap.reset();
        groupMap.reset();
        FreshDatabaseTest::TearDown();
    }
    TPassEntry *storedEntry(const QString &Title)
    {
        TPassEntry *entry = entries->AddNew();
        // Field 801 is the title; the field test below reads the record's title back from it.
        entry->SetFieldByID(801, Title);
        entry->Store(false);
        return entry;
    }
    // A parent of 0 puts the group at the top level.
    TPassGroup *storedGroup(const QString &Title, qint64 Parent = 0)
    {
        TPassGroup *group = groups->AddNew();
        group->SetTitle(Title);
        group->SetidParent(Parent);
        group->Store(false);
        return group;
    }
    // A phone password mapped to a stored local entry.
    TiPSPassword *mappedPassword(const QString &Id, TPassEntry *&Entry)
    {
        // The entry is stored before its id goes into the map. Its title is built from the record
        // id, as in "entry P-0", and the decision test relies on that form.
        Entry = storedEntry(QStringLiteral("entry ") + Id);
        TiPSPassword *password = store.AddPassword();
        password->RecordId = Id;
        passwordMap->Add(TextHashID(Id), Entry->idItem(), QString(), QString());
        return password;
    }

    LoggingPasswords store;
    std::unique_ptr<TSyncInfoList> groupMap, passwordMap;
    std::unique_ptr<TPassEntryList> entries;
    std::unique_ptr<TPassGroupList> groups;
};

// The password holds CR LF and the notes a lone LF, and both have to come back unchanged. A copy
// that made line ends uniform would alter the password itself.
TEST_F(IPhonePasswordCopies, EntryFieldsBothWaysWithLineBreaksAsTheyAre)
{
    TiPSPassword record(&store);
    record.Title = QStringLiteral("Bank");
    record.Username = QStringLiteral("zoë");
    record.Password = QStringLiteral("pä ss\r\nword");
    record.Url = QStringLiteral("https://bank.example.org");
    record.Notes = QStringLiteral("one\ntwo");
    TPassEntry *entry = entries->AddNew();
    RecordToPassEntry(record, *entry);
    // As with the to-dos, the entry goes through the database and is loaded into a fresh list, so
    // non-ASCII letters, the space and the line breaks are tested in storage too.
    entry->Store(false);
    TPassEntryList again(fresh.get(), false);
    again.Load(QString::number(entry->idItem()));
    ASSERT_EQ(again.Count(), 1);
    TPassEntry *reread = static_cast<TPassEntry *>(again.Get(0));
    EXPECT_EQ(reread->GetFieldByID(801), record.Title);
    EXPECT_EQ(reread->GetFieldByID(802), record.Username);
    EXPECT_EQ(reread->GetFieldByID(803), record.Password);
    EXPECT_EQ(reread->GetFieldByID(805), record.Url);
    TiPSPassword back(&store);
    PassEntryToRecord(*reread, back);
    EXPECT_EQ(sentFieldsOf(back), sentFieldsOf(record));
    EXPECT_TRUE(back.Changed);
    // PassEntryToRecord gets neither a group map nor the store, so it cannot know the group and
    // must leave the pointer alone.
    EXPECT_EQ(back.Group, nullptr) << "membership is the groups' business";
}

// The title is empty and still has to be written, while the empty user name, address and notes are
// left out.
TEST_F(IPhonePasswordCopies, APasswordWithoutUrlGoesWithoutItAndTheTitleAlways)
{
    TPassEntry *entry = storedEntry(QString());
    entry->SetFieldByID(803, QStringLiteral("only this"));
    TiPSPassword *record = store.AddPassword();
    PassEntryToRecord(*entry, *record);
    const QStringList facts = XMLFacts(record->SaveToXML());
    QStringList names;
    for (const QString &fact : facts)
        names << fact.section(u'=', 0, 0);
    // The whole list is compared, so an additional element or a different order fails as well.
    EXPECT_EQ(names, (QStringList{QStringLiteral("password/title"), QStringLiteral("password/password")}));
    // The password element is present, as the names show, but its readable text must not appear in
    // what is sent.
    EXPECT_FALSE(facts.join(u' ').contains(QStringLiteral("only this")));
}

// A group record does not list its members; each password points at its group. RecordToPassGroup
// has to gather them from the store's passwords, so those pointers must be set before the groups
// are copied.
TEST_F(IPhonePasswordCopies, GroupFromThePhoneTakesParentTitleAndMembers)
{
    TPassGroup *localParent = storedGroup(QStringLiteral("Parent"));
    TiPSPassGroup *phoneParent = store.AddPassGroup();
    phoneParent->RecordId = QStringLiteral("G-1");
    groupMap->Add(TextHashID(phoneParent->RecordId), localParent->idItem(), QString(), QString());
    TiPSPassGroup *record = store.AddPassGroup();
    record->RecordId = QStringLiteral("G-2");
    record->Title = QStringLiteral("Bank");
    record->Parent = phoneParent;

    // The passwords cover the possible cases: P-1 is in the group, P-2 is in none, P-3 is in
    // another group, and P-NONE is in the group but has no local partner.
    TPassEntry *inGroup = nullptr, *leftGroup = nullptr, *elsewhere = nullptr;
    mappedPassword(QStringLiteral("P-1"), inGroup)->Group = record;
    mappedPassword(QStringLiteral("P-2"), leftGroup)->Group = nullptr;
    mappedPassword(QStringLiteral("P-3"), elsewhere)->Group = phoneParent;
    TiPSPassword *unmapped = store.AddPassword();
    unmapped->RecordId = QStringLiteral("P-NONE");
    unmapped->Group = record;

    TPassGroup *group = storedGroup(QStringLiteral("Old"));
    // The group starts with the entry that has left it on the phone. The result must hold only
    // P-1's entry, so the copy has to replace the member list and not add to it.
    group->SetPassEntries({QString::number(leftGroup->idItem())});
    RecordToPassGroup(*record, *group, store, *groupMap, *passwordMap);
    EXPECT_EQ(group->idParent(), localParent->idItem());
    EXPECT_EQ(group->Subject(), QStringLiteral("Bank"));
    EXPECT_EQ(group->PassEntries(), QStringList{QString::number(inGroup->idItem())});

    // A parent the map does not know: the top.
    TiPSPassGroup stranger(&store);
    stranger.RecordId = QStringLiteral("G-STRANGE");
    // The group has a parent from the first copy, so the 0 shows that an unknown parent moves it
    // to the top. A to-do's list, in contrast, is kept when the phone's list is unknown.
    record->Parent = &stranger;
    RecordToPassGroup(*record, *group, store, *groupMap, *passwordMap);
    EXPECT_EQ(group->idParent(), 0);
}

// The way back turns the local member list into group pointers on the passwords, and the log may
// mention the copy but not what the group is called.
TEST_F(IPhonePasswordCopies, GroupToThePhoneMovesMembersAndNeverLogsTheTitle)
{
    TPassGroup *parent = storedGroup(QStringLiteral("Parent"));
    TPassGroup *group = storedGroup(QStringLiteral("Secret project Nightfall"), parent->idItem());
    TPassEntry *joining = nullptr, *leaving = nullptr, *staying = nullptr;
    TiPSPassword *joins = mappedPassword(QStringLiteral("P-1"), joining);
    TiPSPassword *leaves = mappedPassword(QStringLiteral("P-2"), leaving);
    TiPSPassword *stays = mappedPassword(QStringLiteral("P-3"), staying);
    // Locally P-1 and P-3 are members, on the phone P-2 and P-3. The copy has to set the pointer
    // of P-1, clear that of P-2 and leave P-3 as it is.
    group->SetPassEntries({QString::number(joining->idItem()), QString::number(staying->idItem())});
    TiPSPassGroup *record = store.AddPassGroup();
    leaves->Group = record;
    stays->Group = record;
    PassGroupToRecord(*group, *record, store, *groupMap, *passwordMap);
    EXPECT_EQ(record->Title, QStringLiteral("Secret project Nightfall"));
    EXPECT_TRUE(record->Changed);
    EXPECT_EQ(record->Parent, nullptr) << "the parent stays on the PC";
    EXPECT_EQ(joins->Group, record);
    EXPECT_TRUE(joins->Changed);
    EXPECT_EQ(leaves->Group, nullptr);
    EXPECT_TRUE(leaves->Changed);
    // A password whose group did not change is not flagged, which keeps it from being sent again
    // for nothing.
    EXPECT_FALSE(stays->Changed);
    EXPECT_FALSE(XMLFacts(record->SaveToXML()).join(u' ').contains(QStringLiteral("parentId")));
    // Has to stop the test on failure, since the next line reads the first log entry.
    ASSERT_EQ(store.log.size(), 1);
    EXPECT_TRUE(store.log[0].startsWith(QStringLiteral("Copy group: ")));
    for (const QString &secret : {QStringLiteral("Nightfall"), store.MasterPassword})
        EXPECT_FALSE(store.log.join(u'\n').contains(secret)) << store.log.join(u'\n').toStdString();
    // Unchanged: nothing flagged again.
    record->Changed = false;
    // Title and members already match after the first copy, so the second finds no difference and
    // must leave the cleared flag off.
    PassGroupToRecord(*group, *record, store, *groupMap, *passwordMap);
    EXPECT_FALSE(record->Changed);
}

// The same three actions as for the to-dos, but the function gets no store. Keeping the local
// version only fills and flags the record, and a send would fail the test through
// LoggingPasswords.
TEST_F(IPhonePasswordCopies, DecisionsTakeKeepOrSkip)
{
    std::vector<TSyncItems> items;
    std::vector<TPassEntry *> locals;
    std::vector<TiPSPassword *> records;
    for (int action : {saKeepLocal, saTakePhone, saSkip}) {
        TPassEntry *entry = nullptr;
        TiPSPassword *record = mappedPassword(QStringLiteral("P-%1").arg(action), entry);
        // Record and entry now have different titles, so the text found afterwards tells which
        // side won.
        record->Title = QStringLiteral("phone %1").arg(action);
        TSyncItems item;
        item.Item = static_cast<TQRVLItem *>(entry);
        item.PhonePassword = record;
        item.Action = action;
        items.push_back(item);
        locals.push_back(entry);
        records.push_back(record);
    }
    // Flags from the set-up are cleared here too, so only the decisions can set them.
    for (int i = 0; i < passwordMap->Count(); ++i)
        passwordMap->Get(i)->SetChanged(false);
    ApplyPasswordDecisions(*passwordMap, items);
    EXPECT_EQ(records[0]->Title, QStringLiteral("entry P-0"));
    EXPECT_TRUE(records[0]->Changed);
    EXPECT_EQ(locals[1]->GetFieldByID(801), QStringLiteral("phone 1"));
    EXPECT_EQ(locals[2]->GetFieldByID(801), QStringLiteral("entry P-2"));
    EXPECT_EQ(records[2]->Title, QStringLiteral("phone 2"));
    // The positions follow the order in which the loop mapped the passwords: keep, take, skip.
    EXPECT_TRUE(passwordMap->Get(0)->Changed());
    EXPECT_TRUE(passwordMap->Get(1)->Changed());
    EXPECT_FALSE(passwordMap->Get(2)->Changed());
}

} // namespace iphone_todo_password_copies
