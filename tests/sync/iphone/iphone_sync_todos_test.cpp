// A phone profile's run of to-do lists, to-dos, password groups and passwords on its own sync
// thread against the test phone (tests/servers/fake_iphone.py) over 127.0.0.1, on a real
// database: both ways field by field, the merge rules as one table, conflicts, the master
// password, records the phone refuses, and a phone gone or a run cancelled in the middle of a send.

#include "sync/iphone/iphone_sync.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/database.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/iphone/iphone_passwords.h"
#include "sync/iphone/iphone_todos.h"
#include "tests/sync/iphone/iphone_sync_rig.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <optional>

namespace {

using iphonetest::PhoneUUID;

// Given both to the profile and to the test phone. The tests that are not about the master
// password need the two to be equal, or the password kinds would not come through.
const QString Master = QStringLiteral("Tr0ub4dor&3");

// The phone's UTC stamp of a local time plus Seconds, to the nearest second.
QJsonArray phoneStamp(TDateTime Local, double Seconds)
{
    // Adding 500 ms and then dropping the milliseconds rounds to the nearest second: a local time
    // ending in 10.700 s with Seconds 9 becomes 20.200 s and is written as 20. A negative Seconds
    // gives a stamp before the local time.
    const QDateTime at = qrvl::DateTimeToQDateTime(Local).addMSecs(qint64(Seconds * 1000) + 500).toUTC();
    return {at.date().year(), at.date().month(),  at.date().day(),
            at.time().hour(), at.time().minute(), at.time().second()};
}

QJsonArray dateParts(TDateTime Date)
{
    const QDate d = qrvl::DateOf(Date);
    return {d.year(), d.month(), d.day()};
}

// Goes through QVariant so that an id kept as a number and one kept as text are both found. A
// missing record gives an empty object, whose fields then fail the caller's comparison.
QJsonObject byId(const QJsonArray &Records, const QString &Id)
{
    for (const QJsonValue &r : Records)
        if (r.toObject().value("recordId").toVariant().toString() == Id)
            return r.toObject();
    return {};
}

// Returns the first match, so the value has to be unique among the records. It serves to find a
// record again on a phone that has given it an id of its own.
QJsonObject byField(const QJsonArray &Records, const QString &Field, const QString &Value)
{
    for (const QJsonValue &r : Records)
        if (r.toObject().value(Field).toString() == Value)
            return r.toObject();
    return {};
}

// The helpers come in two sorts: add... writes one item to the database and returns its id,
// stored... loads a new list from it. A test that changes something between two runs loads,
// changes and stores, because the sync thread reads the database. Most table tests call freshCase
// at the start of each case, so that no case sees the records or mappings of the one before.
class iPhoneSyncToDosTest : public iphonetest::iPhoneSyncRig
{
protected:
    // Runs even when an ASSERT ended the test early, so hooks that refer to a test's local
    // variables and a changed conflict setting do not reach the next test.
    void TearDown() override
    {
        iPhoneSyncRig::TearDown();
        SyncPromptHooks() = {};
        Settings::Sync.ConflictReplace = false;
    }

    // A fresh database, port and thread for one case of a table.
    void freshCase()
    {
        // The order matters: the thread works on the current database, so it has to be gone before
        // db is replaced.
        thread.reset();
        phone.reset();
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        port = iphonetest::freePort();
    }

    // The id returned is the tree id, which is what a to-do stores as its list. It is read after
    // storing.
    qint32 addList(const QString &Name)
    {
        TToDoListInfoList lists(db.get());
        lists.LoadAccount(1);
        TTreeInfo *list = lists.AddNew();
        list->SetName(Name);
        list->Store(false);
        return qint32(list->idTree());
    }
    // The dates are the ones pairedPhone gives its task, 1 and 5 March 2027; a to-do made here
    // pairs with that task only while the two places agree. A Parent of 0 leaves the to-do at the
    // top level.
    qint64 addToDo(qint32 List, const QString &Title, qint64 Parent = 0)
    {
        TToDoList todos(db.get(), false);
        todos.LoadAccount(1);
        TToDo *todo = todos.AddNew();
        todo->SetidList(List);
        todo->SetTitle(Title);
        if (Parent)
            todo->SetidParent(Parent);
        todo->SetStartTime(qrvl::EncodeDate(2027, 3, 1));
        todo->SetDueDate(qrvl::EncodeDate(2027, 3, 5));
        todo->Store(false);
        return todo->idItem();
    }
    // With the title "Mail" and the user "ada" the entry pairs with the one in pairedPhone.
    qint64 addEntry(const QString &Title, const QString &User, const QString &Password)
    {
        TPassEntryList entries(db.get(), false);
        TPassEntry *entry = entries.AddNew();
        entry->SetFieldByID(PassTitleFieldID, Title);
        entry->SetFieldByID(PassUserNameFieldID, User);
        entry->SetFieldByID(PassPasswordFieldID, Password);
        entry->Store(false);
        return entry->idItem();
    }
    // Loads anew at each call. Keep the returned list as long as an item taken from it is in use,
    // and call again to see what a later run has stored.
    std::unique_ptr<TToDoList> storedToDos()
    {
        auto list = std::make_unique<TToDoList>(db.get(), false);
        list->LoadAccount(1);
        return list;
    }
    std::unique_ptr<TPassEntryList> storedEntries()
    {
        auto list = std::make_unique<TPassEntryList>(db.get(), false);
        list->LoadAll();
        return list;
    }
    // The time kept with the one mapping of this kind. With none or several there is no single
    // answer and the result is empty, so callers check it before they use it.
    std::optional<TDateTime> mapTime(qint32 Database)
    {
        TSyncInfoList map(db.get(), stiPhone);
        map.Load(iPhoneSyncDeviceId(PhoneUUID), Database);
        if (map.Count() != 1)
            return std::nullopt;
        return map.Get(0)->LastChanged();
    }
    // Reads the column as it is, past the class that turns the parameters back into readable
    // values, to show what really lies in the database.
    QString rawParams(qint32 Profile)
    {
        return db->ReadFieldAsUTF8String(QStringLiteral("select Params from Threads where idThread=:P0"),
                                         Profile);
    }
    // The counterpart of rawParams: goes through the program's own reading, so it gives the master
    // password as a run would use it.
    QString storedMaster(qint32 Profile)
    {
        TThreadParamList list(db.get());
        list.Load(Profile);
        return list.Count() == 1 ? SecretSyncParam(list.Get(0)->Params(), QStringLiteral("MasterPass"))
                                 : QString();
    }
    // Ends the run and the phone, so the next phone starts from its own store.
    void endConnection() { phone.reset(); }
    // A phone started from Records and synced with once (the run's end awaited).
    bool phoneSync(const QJsonObject &Records, const QString &Switches = QString())
    {
        // A new phone knows nothing but Records, while the thread, the database and its mappings
        // stay. That is also why the run count starts at 1 again.
        phone.reset();
        return startPhone(Records) && syncOnce(1, Switches);
    }
};

// One list, one to-do and one password on the phone, as the local ones the tests make pair with.
QJsonObject pairedPhone(const QString &Subject, const QString &Password, const QJsonValue &TaskUpdated,
                        const QJsonValue &PasswordUpdated, const QJsonValue &ListUpdated)
{
    // Subject and the password's text vary between the tests; the list, the dates, the title and
    // the user name stay as addToDo and addEntry write them, since these decide the pairing.
    QJsonObject task{{"recordId", "T1"},
                     {"subject", Subject},
                     {"listId", "L1"},
                     {"dateFrom", QJsonArray{2027, 3, 1}},
                     {"dateTo", QJsonArray{2027, 3, 5}}};
    QJsonObject password{{"recordId", "P1"}, {"title", "Mail"}, {"username", "ada"}, {"password", Password}};
    QJsonObject list{{"recordId", "L1"}, {"title", "Home"}};
    // Null leaves the key out altogether, so the record carries no time of change, which is not
    // the same as an old one.
    if (!TaskUpdated.isNull())
        task["updated"] = TaskUpdated;
    if (!PasswordUpdated.isNull())
        password["updated"] = PasswordUpdated;
    if (!ListUpdated.isNull())
        list["updated"] = ListUpdated;
    return {{"taskLists", QJsonArray{list}},
            {"tasks", QJsonArray{task}},
            {"passwords", QJsonArray{password}},
            {"masterPassword", Master}};
}

// Compares a phone record with a local to-do without any run. The list and the parent are
// different ids on the two sides, so they can be equal through the mappings alone.
TEST_F(iPhoneSyncToDosTest, AnUnmappedToDoPairsByDatesTitleListAndParent)
{
    const qint32 home = addList("Home");
    const qint32 work = addList("Work");
    const qint64 parent = addToDo(home, "Parent");
    TiPSToDoStore store;
    TiPSTaskList *phoneHome = store.AddTaskList();
    phoneHome->RecordId = "L1";
    TiPSTask *phoneParent = store.AddTask();
    phoneParent->RecordId = "T0";
    TSyncInfoList listMap(db.get(), stiPhone);
    // The phone's ids are text, so a mapping holds their hash: "L1" stands for the list Home and,
    // below, "T0" for the to-do Parent. Work is left unmapped on purpose.
    listMap.Add(TextHashID("L1"), home, 0, QString(), QString());
    TSyncInfoList todoMap(db.get(), stiPhone);
    todoMap.Add(TextHashID("T0"), parent, 0, QString(), QString());

    struct TCase
    {
        const char *Name;
        TDateTime From, To;
        const char *Subject;
        bool WithList;
        bool LocalWork; // the local to-do in the unmapped list
        bool PhoneParent, LocalParent;
        bool Same;
    };
    // Dates count in days, so from + 1 in the table is 2 March and to + 1 is 6 March.
    const TDateTime from = qrvl::EncodeDate(2027, 3, 1), to = qrvl::EncodeDate(2027, 3, 5);
    // Each case after the first departs from "all equal" in one respect, except the one that puts
    // both sides under the mapped parent and must match again.
    const TCase cases[] = {
        {"all equal", from, to, "Milk", true, false, false, false, true},
        {"another start", from + 1, to, "Milk", true, false, false, false, false},
        {"another due date", from, to + 1, "Milk", true, false, false, false, false},
        {"title differs in case", from, to, "milk", true, false, false, false, false},
        {"no list on the phone", from, to, "Milk", false, false, false, false, false},
        {"another list", from, to, "Milk", true, true, false, false, false},
        {"both under the mapped parent", from, to, "Milk", true, false, true, true, true},
        {"a sub-to-do beside a top-level one", from, to, "Milk", true, false, false, true, false},
        {"a top-level to-do beside a sub-to-do", from, to, "Milk", true, false, true, false, false},
    };
    TToDoList todos(db.get(), false);
    todos.LoadAccount(1);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TiPSTask record(&store);
        record.RecordId = "T1";
        record.Subject = QString::fromLatin1(c.Subject);
        record.DateFrom = c.From;
        record.DateTo = c.To;
        // Without a list on the phone's side there is nothing to look up in the mappings, and the
        // to-do must not match the one in Home.
        record.List = c.WithList ? phoneHome : nullptr;
        record.Parent = c.PhoneParent ? phoneParent : nullptr;
        // The to-dos gather in the list without being stored. They do not disturb each other,
        // because the comparison takes a single one.
        TToDo *todo = todos.AddNew();
        todo->SetidList(c.LocalWork ? work : home);
        if (c.LocalParent)
            todo->SetidParent(parent);
        todo->SetTitle("Milk");
        todo->SetStartTime(from);
        todo->SetDueDate(to);
        EXPECT_EQ(IsSameToDoRecord(record, *todo, listMap, todoMap), c.Same);
    }
}

// The password's text is no part of the match: "another" still pairs with "one". A password
// changed on one side is thus seen as a change to the same entry and not as a second entry.
TEST_F(iPhoneSyncToDosTest, AnUnmappedPasswordPairsByTitleAndUserName)
{
    struct TCase
    {
        const char *Title, *User, *Password;
        bool Same;
    };
    // The phone's "Mail" of "ada" with the password "one".
    const TCase cases[] = {{"Mail", "ada", "one", true},
                           {"Mail", "ada", "another", true},
                           {"mail", "ada", "one", false},
                           {"Mail", "ada ", "one", false},
                           {"Mail", "", "one", false}};
    TiPSPasswordStore store;
    TiPSPassword *record = store.AddPassword();
    record->Title = "Mail";
    record->Username = "ada";
    record->Password = "one";
    TPassEntryList entries(db.get(), false);
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Title) + "|" + c.User + "|" + c.Password);
        TPassEntry *entry = entries.AddNew();
        entry->SetFieldByID(PassTitleFieldID, QString::fromLatin1(c.Title));
        entry->SetFieldByID(PassUserNameFieldID, QString::fromLatin1(c.User));
        entry->SetFieldByID(PassPasswordFieldID, QString::fromLatin1(c.Password));
        EXPECT_EQ(IsSamePasswordRecord(*record, *entry), c.Same);
    }
}

// One full round trip: a phone with records fills the empty database, the mappings are deleted,
// and an empty phone gets the records back. The fields are checked at both stops, so a conversion
// that is wrong in both directions cannot cancel itself out.
TEST_F(iPhoneSyncToDosTest, EverythingComesInFieldByFieldAndGoesOutToAnEmptyPhone)
{
    // The records cover the links too: T2 is a sub-to-do of T1, G2 lies inside G1, P1 belongs to
    // the inner group, and P2 belongs to none.
    const QJsonObject phoneA{
        {"masterPassword", Master},
        {"taskLists", QJsonArray{QJsonObject{{"recordId", "L1"}, {"title", "Home"}},
                                 QJsonObject{{"recordId", "L2"}, {"title", "Garden"}}}},
        {"tasks", QJsonArray{QJsonObject{{"recordId", "T1"},
                                         {"subject", "Move house"},
                                         {"listId", "L1"},
                                         {"dateFrom", QJsonArray{2027, 3, 1}},
                                         {"dateTo", QJsonArray{2027, 3, 20}},
                                         {"alertTime", QJsonArray{2027, 2, 28, 8, 30, 0}},
                                         {"notes", "Boxes\nTape"},
                                         {"priority", 1},
                                         {"completion", 40},
                                         {"expanded", ""}},
                             QJsonObject{{"recordId", "T2"},
                                         {"subject", "Book the van"},
                                         {"listId", "L1"},
                                         {"parentId", "T1"},
                                         {"dateTo", QJsonArray{2027, 3, 10}},
                                         {"priority", -1}},
                             QJsonObject{{"recordId", "T3"}, {"subject", "Prune roses"}, {"listId", "L2"}}}},
        {"passwordGroups",
         QJsonArray{QJsonObject{{"recordId", "G1"}, {"title", "Banks"}},
                    QJsonObject{{"recordId", "G2"}, {"title", "Cards"}, {"parentId", "G1"}}}},
        {"passwords", QJsonArray{QJsonObject{{"recordId", "P1"},
                                             {"title", "Savings"},
                                             {"groupId", "G2"},
                                             {"username", "ada"},
                                             {"password", "s3cr\u00e9t one"},
                                             {"url", "https://bank.example/"},
                                             {"notes", "PIN in the safe"}},
                                 QJsonObject{{"recordId", "P2"},
                                             {"title", "Mail"},
                                             {"username", "ada@example.org"},
                                             {"password", "two"}}}}};
    ASSERT_TRUE(startRun(addProfile({itToDo, itPassEntry}, PhoneUUID, sd2Way, false, Master)));
    ASSERT_TRUE(phoneSync(phoneA)) << phone->Errors().toStdString();

    // Here: the lists, the to-dos with their dates, reminder, notes, priority, completion, list
    // and parent; the entries with every field; the groups with their tree and members.
    TToDoListInfoList lists(db.get());
    lists.LoadAccount(1);
    // Looked up by name, because the order in which the lists were stored is not part of the test.
    QMap<QString, qint64> listIds;
    for (int i = 0; i < lists.Count(); ++i)
        listIds[lists.Items(i)->Name()] = lists.Items(i)->idItem();
    ASSERT_TRUE(listIds.contains("Home") && listIds.contains("Garden"));
    auto todos = storedToDos();
    ASSERT_EQ(todos->Count(), 3);
    TToDo *move = nullptr, *van = nullptr, *roses = nullptr;
    for (int i = 0; i < todos->Count(); ++i) {
        // Whatever is neither of the two known titles lands in roses, so a wrong title would hide
        // there; the check of its title below catches that.
        TToDo *t = todos->Get(i);
        (t->Title() == "Move house" ? move : t->Title() == "Book the van" ? van : roses) = t;
    }
    ASSERT_TRUE(move && van && roses);
    EXPECT_EQ(roses->Title(), "Prune roses");
    EXPECT_EQ(move->idList(), listIds["Home"]);
    EXPECT_EQ(move->StartTime(), qrvl::EncodeDate(2027, 3, 1));
    EXPECT_EQ(move->DueDate(), qrvl::EncodeDate(2027, 3, 20));
    const QDateTime alert(QDate(2027, 2, 28), QTime(8, 30), Qt::UTC);
    // The reminder is kept in local time and compared in UTC, so the test holds in whatever time
    // zone it runs.
    EXPECT_EQ(qrvl::DateTimeToQDateTime(move->Reminder().Time()).toUTC(), alert);
    // Line breaks are converted: the phone's single \n is \r\n here, and becomes \n again on the
    // way out.
    EXPECT_EQ(move->Text(), "Boxes\r\nTape");
    // The scales differ: the phone's 1 is 2 here, and its -1, checked further down, is 255. The
    // second half of the test expects 1 and -1 on the phone again.
    EXPECT_EQ(move->Priority(), 2);
    EXPECT_EQ(move->Completion(), 40);
    EXPECT_EQ(van->idParent(), move->idItem());
    EXPECT_EQ(van->idList(), listIds["Home"]);
    EXPECT_EQ(van->DueDate(), qrvl::EncodeDate(2027, 3, 10));
    // The cast compares the value as one unsigned byte, so it does not matter whether the type
    // behind it would show it as 255 or as -1.
    EXPECT_EQ(quint8(van->Priority()), 255);
    EXPECT_EQ(roses->idList(), listIds["Garden"]);

    auto entries = storedEntries();
    ASSERT_EQ(entries->Count(), 2);
    // Either order of the two entries is accepted. The title is then checked again, since the
    // second entry is taken unseen when the first is not "Savings".
    TPassEntry *savings =
        entries->Get(0)->GetFieldByID(PassTitleFieldID) == "Savings" ? entries->Get(0) : entries->Get(1);
    EXPECT_EQ(savings->GetFieldByID(PassTitleFieldID), "Savings");
    EXPECT_EQ(savings->GetFieldByID(PassUserNameFieldID), "ada");
    EXPECT_EQ(savings->GetFieldByID(PassPasswordFieldID), QString::fromUtf8("s3cr\u00e9t one"));
    EXPECT_EQ(savings->GetFieldByID(PassUrlFieldID), "https://bank.example/");
    EXPECT_EQ(savings->GetFieldByID(PassNotesFieldID), "PIN in the safe");
    TPassGroupList groups(db.get(), false);
    groups.LoadAll();
    ASSERT_EQ(groups.Count(), 2);
    TPassGroup *banks = groups.Get(0)->Subject() == "Banks" ? groups.Get(0) : groups.Get(1);
    // With two groups the other one must be Cards, and the next line makes sure of it.
    TPassGroup *cards = banks == groups.Get(0) ? groups.Get(1) : groups.Get(0);
    EXPECT_EQ(cards->Subject(), "Cards");
    EXPECT_EQ(cards->idParent(), banks->idItem());
    // A group lists its direct members alone: the entry is in Cards and does not show in Banks,
    // the parent.
    EXPECT_EQ(cards->PassEntries(), QStringList{QString::number(savings->idItem())});
    EXPECT_TRUE(banks->PassEntries().isEmpty());
    EXPECT_EQ(mappings(iPSMapToDoLists), 2);
    EXPECT_EQ(mappings(iPSMapToDos), 3);
    EXPECT_EQ(mappings(iPSMapPasswords), 2);
    EXPECT_EQ(mappings(iPSMapPassGroups), 2);
    // Nothing was new here: the phone got no change batch.
    const QStringList first = commands();
    // 10/0 carries the to-do changes and 13/0 the password changes. Records that have just come in
    // must not be sent straight back.
    EXPECT_FALSE(first.contains("10/0") || first.contains("13/0")) << first.join(' ').toStdString();

    // A phone that never synced gets all of it back, the password texts scrambled on the wire.
    for (const qint32 kind : {iPSMapToDoLists, iPSMapToDos, iPSMapPasswords, iPSMapPassGroups})
        TSyncInfoList(db.get(), stiPhone).Delete(iPhoneSyncDeviceId(PhoneUUID), kind);
    // The same thread serves this phone. With the mappings gone, all local records count as new
    // and go out.
    ASSERT_TRUE(phoneSync({{"masterPassword", Master}})) << phone->Errors().toStdString();
    const QJsonObject phoneB = dump();
    QStringList titles;
    for (const QJsonValue &l : phoneB.value("taskLists").toArray())
        titles << l.toObject().value("title").toString();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Garden", "Home"}));
    const QJsonArray tasks = phoneB.value("tasks").toArray();
    ASSERT_EQ(tasks.size(), 3);
    // This phone has given the records its own ids, so they are found by title, and links are
    // compared with those new ids and not with "L1" or "T1".
    const QJsonObject homeB = byField(phoneB.value("taskLists").toArray(), "title", "Home");
    const QJsonObject moveB = byField(tasks, "subject", "Move house");
    const QJsonObject vanB = byField(tasks, "subject", "Book the van");
    EXPECT_EQ(moveB.value("listId"), homeB.value("recordId"));
    EXPECT_EQ(moveB.value("dateFrom").toArray(), (QJsonArray{2027, 3, 1}));
    EXPECT_EQ(moveB.value("dateTo").toArray(), (QJsonArray{2027, 3, 20}));
    // The same UTC parts as on the first phone, after a way through local time.
    EXPECT_EQ(moveB.value("alertTime").toArray(), (QJsonArray{2027, 2, 28, 8, 30, 0}));
    EXPECT_EQ(moveB.value("notes").toString(), "Boxes\nTape");
    // The phone's store holds the number as the text it received, hence the comparison with a
    // string.
    EXPECT_EQ(moveB.value("priority").toString(), "1");
    EXPECT_EQ(moveB.value("completion").toString(), "40");
    // The presence of the key is the information; its value is empty on the first phone as well.
    EXPECT_TRUE(moveB.contains("expanded"));
    EXPECT_EQ(vanB.value("parentId"), moveB.value("recordId"));
    EXPECT_EQ(vanB.value("priority").toString(), "-1");
    EXPECT_EQ(vanB.value("dateTo").toArray(), (QJsonArray{2027, 3, 10}));

    const QJsonArray passwords = phoneB.value("passwords").toArray();
    ASSERT_EQ(passwords.size(), 2);
    const QJsonObject savingsB = byField(passwords, "title", "Savings");
    EXPECT_EQ(savingsB.value("username").toString(), "ada");
    EXPECT_EQ(savingsB.value("password").toString(), QString::fromUtf8("s3cr\u00e9t one"));
    EXPECT_EQ(savingsB.value("url").toString(), "https://bank.example/");
    EXPECT_EQ(savingsB.value("notes").toString(), "PIN in the safe");
    const QJsonObject cardsB = byField(phoneB.value("passwordGroups").toArray(), "title", "Cards");
    EXPECT_EQ(savingsB.value("groupId"), cardsB.value("recordId"));
    // What crossed the wire holds no password text in clear.
    const QByteArray wire = QJsonDocument(phoneB.value("received").toArray()).toJson();
    // "s3cr" stops before the accented letter, so the search does not depend on how that letter is
    // written in JSON.
    for (const char *secret : {"Savings", "s3cr", "bank.example", "PIN in the safe", "Cards", "Banks"})
        EXPECT_FALSE(wire.contains(secret)) << secret;
    // The counter-check: a to-do's text has to be found, which shows that the list of received
    // data is not simply empty when the searches above find nothing.
    EXPECT_TRUE(wire.contains("Move house")) << "the to-dos travel as they are";
}

// Which version each side holds after the second run: the original, the local change, the
// phone's change, or none.
enum TSide { Orig, Local, Phone, Gone };

// Each case pairs equal records in a first run, makes one change, runs again and then reads both
// sides. To-dos and passwords go through the same change at once and must end the same way, so one
// expectation serves both.
TEST_F(iPhoneSyncToDosTest, TheMergeRulesOfToDosAndPasswords)
{
    // The values index the text array changes below, so a new one has to be added in both places,
    // at the same position.
    enum TChange { None, LocalChanged, Phone9s, Phone11s, Both11s, PhoneDeleted, LocalDeleted };
    struct TCase
    {
        TSyncDirection Direction;
        bool DeleteItems;
        TChange Change;
        TSide Here, There;
    };
    // A phone stamp 9 s after the mapping does not count as a change, one 11 s after it does. In a
    // 2-way run 9 s therefore leaves "Milk" here and "Milk P" on the phone, while 11 s brings
    // "Milk P" here. In a run towards the phone, 11 s gets the phone's version overwritten with
    // "Milk".
    const TCase cases[] = {
        {sd2Way, false, None, Orig, Orig},
        {sd2Way, false, LocalChanged, Local, Local},
        {sd2Way, false, Phone9s, Orig, Phone},
        {sd2Way, false, Phone11s, Phone, Phone},
        // Asked, and with no change list in the program the question counts as cancelled.
        {sd2Way, false, Both11s, Local, Phone},
        {sd2Way, false, PhoneDeleted, Orig, Gone},
        {sd2Way, true, PhoneDeleted, Gone, Gone},
        {sd2Way, false, LocalDeleted, Gone, Orig},
        {sd2Way, true, LocalDeleted, Gone, Gone},
        {sdFromQRVL, false, LocalChanged, Local, Local},
        {sdFromQRVL, false, Phone9s, Orig, Phone},
        {sdFromQRVL, false, Phone11s, Orig, Orig},
        {sdFromQRVL, false, Both11s, Local, Local},
        // Made on the phone again from here.
        {sdFromQRVL, false, PhoneDeleted, Orig, Orig},
        {sdFromQRVL, true, LocalDeleted, Gone, Gone},
        {sdFromQRVL, false, LocalDeleted, Gone, Orig},
        {sdToQRVL, false, LocalChanged, Orig, Orig},
        {sdToQRVL, false, Phone9s, Orig, Phone},
        {sdToQRVL, false, Phone11s, Phone, Phone},
        {sdToQRVL, false, Both11s, Phone, Phone},
        {sdToQRVL, false, PhoneDeleted, Orig, Gone},
        {sdToQRVL, true, PhoneDeleted, Gone, Gone},
        // Made here again from the phone.
        {sdToQRVL, false, LocalDeleted, Orig, Orig},
    };
    // Indexed by the direction's value, so the order of the texts has to follow that of the
    // enumerators. They are used in failure messages alone.
    const char *const directions[] = {"2-way", "to the phone", "from the phone"};
    const char *const changes[] = {"nothing", "local",         "phone 9 s",    "phone 11 s",
                                   "both",    "phone deleted", "local deleted"};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << directions[c.Direction] << (c.DeleteItems ? ", DeleteItems, " : ", ")
                     << changes[c.Change] << " changed");
        freshCase();
        const qint32 home = addList("Home");
        const qint64 todoId = addToDo(home, "Milk");
        const qint64 entryId = addEntry("Mail", "ada", "pw-0");
        ASSERT_TRUE(
            startRun(addProfile({itToDo, itPassEntry}, PhoneUUID, c.Direction, c.DeleteItems, Master)));
        // The first run pairs the equal records and changes nothing.
        ASSERT_TRUE(phoneSync(pairedPhone("Milk", "pw-0", {}, {}, {}))) << phone->Errors().toStdString();
        // The stamps of the second run are counted from these stored times and not from the clock,
        // so a slow first run cannot move a change across the limit between 9 s and 11 s.
        const auto todoMapped = mapTime(iPSMapToDos);
        const auto entryMapped = mapTime(iPSMapPasswords);
        const auto listMapped = mapTime(iPSMapToDoLists);
        // The times are dereferenced below, so the case must stop here when a mapping is missing
        // or there is more than one.
        ASSERT_TRUE(todoMapped && entryMapped && listMapped);

        const bool localChange = c.Change == LocalChanged || c.Change == Both11s;
        if (localChange) {
            auto todos = storedToDos();
            static_cast<TToDo *>(todos->FindItem(todoId))->SetTitle("Milk L");
            todos->Store(false);
            auto entries = storedEntries();
            static_cast<TPassEntry *>(entries->FindItem(entryId))->SetFieldByID(PassPasswordFieldID, "pw-L");
            entries->Store(false);
        } else if (c.Change == LocalDeleted) {
            // Deleted in the database alone: the mapping stays, and that is how the run can tell a
            // deleted item from one that was never here.
            storedToDos()->DeleteItem(todoId, true, false);
            storedEntries()->DeleteItem(entryId, true, false);
        }
        // Both11s uses 11 as well. For changes without a phone side the value is not used.
        const double later = c.Change == Phone9s ? 9 : 11;
        const bool phoneChange = c.Change == Phone9s || c.Change == Phone11s || c.Change == Both11s;
        // Unchanged records are stamped an hour before their mapping, and so is the list in either
        // branch, so the to-do and the password are the only things that can have changed on the
        // phone.
        QJsonObject second =
            phoneChange ? pairedPhone("Milk P", "pw-P", phoneStamp(*todoMapped, later),
                                      phoneStamp(*entryMapped, later), phoneStamp(*listMapped, -3600))
                        : pairedPhone("Milk", "pw-0", phoneStamp(*todoMapped, -3600),
                                      phoneStamp(*entryMapped, -3600), phoneStamp(*listMapped, -3600));
        // The records are taken away while the list L1 stays, so what the run sees is a deleted
        // to-do and not a deleted list.
        if (c.Change == PhoneDeleted) {
            second["tasks"] = QJsonArray{};
            second["passwords"] = QJsonArray{};
        }
        ASSERT_TRUE(phoneSync(second, "on-the-second"));

        // The parameters hide the enumerators of the same names inside this lambda. The array is
        // still indexed by c.Here, so its order has to be that of TSide; Gone has no element in it
        // and is handled first.
        const auto expectHere = [&](const QStringList &Values, const char *Orig, const char *Local,
                                    const char *Phone) {
            const char *expected[] = {Orig, Local, Phone};
            if (c.Here == Gone)
                EXPECT_TRUE(Values.isEmpty()) << Values.join('|').toStdString();
            else
                EXPECT_EQ(Values, QStringList{QString::fromLatin1(expected[c.Here])});
        };
        // The values are collected as lists and compared whole, so a duplicate fails the case just
        // as a wrong text does.
        QStringList todosHere, entriesHere, todosThere, entriesThere;
        auto todos = storedToDos();
        for (int i = 0; i < todos->Count(); ++i)
            todosHere << todos->Get(i)->Title();
        auto entries = storedEntries();
        for (int i = 0; i < entries->Count(); ++i)
            entriesHere << entries->Get(i)->GetFieldByID(PassPasswordFieldID);
        const QJsonObject phoneNow = dump();
        for (const QJsonValue &t : phoneNow.value("tasks").toArray())
            todosThere << t.toObject().value("subject").toString();
        for (const QJsonValue &p : phoneNow.value("passwords").toArray())
            entriesThere << p.toObject().value("password").toString();
        {
            SCOPED_TRACE("to-dos here");
            expectHere(todosHere, "Milk", "Milk L", "Milk P");
        }
        {
            SCOPED_TRACE("passwords here");
            expectHere(entriesHere, "pw-0", "pw-L", "pw-P");
        }
        // In the order of TSide, like the array in expectHere, and without an element for Gone,
        // which the next lines treat apart.
        const char *todoThere[] = {"Milk", "Milk L", "Milk P"};
        const char *entryThere[] = {"pw-0", "pw-L", "pw-P"};
        if (c.There == Gone) {
            EXPECT_TRUE(todosThere.isEmpty()) << todosThere.join('|').toStdString();
            EXPECT_TRUE(entriesThere.isEmpty()) << entriesThere.join('|').toStdString();
        } else {
            EXPECT_EQ(todosThere, QStringList{QString::fromLatin1(todoThere[c.There])});
            EXPECT_EQ(entriesThere, QStringList{QString::fromLatin1(entryThere[c.There])});
        }
    }
}

// The to-do list and the password group are renamed together and must both follow. They find out
// about the change in different ways: the list by its time of change, the group by its title.
TEST_F(iPhoneSyncToDosTest, ARenamedListOrGroupTakesTheChangedSidesTitle)
{
    struct TCase
    {
        const char *Name;
        bool OnPhone; // else renamed here
    };
    const TCase cases[] = {{"renamed on the phone", true}, {"renamed here", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        freshCase();
        const qint32 home = addList("Home");
        TPassGroupList groups(db.get(), false);
        TPassGroup *banks = groups.AddNew();
        banks->SetTitle("Banks");
        banks->Store(false);
        const qint64 groupId = banks->idItem();
        ASSERT_TRUE(startRun(addProfile({itToDo, itPassEntry}, PhoneUUID, sd2Way, false, Master)));
        QJsonObject records = pairedPhone("Milk", "pw-0", {}, {}, {});
        // To-dos and passwords are left out, so the names of the list and the group are all that
        // the runs have to settle.
        records["tasks"] = QJsonArray{};
        records["passwords"] = QJsonArray{};
        records["passwordGroups"] = QJsonArray{QJsonObject{{"recordId", "G1"}, {"title", "Banks"}}};
        ASSERT_TRUE(phoneSync(records));
        const auto listMapped = mapTime(iPSMapToDoLists);
        ASSERT_TRUE(listMapped);
        // Shows that the group made here was paired with the phone's G1 by its title, and that the
        // renaming below will meet a mapped group.
        ASSERT_EQ(mappings(iPSMapPassGroups), 1);

        // Only the list gets an "updated" stamp: a minute after the mapping when renamed on the
        // phone, an hour before it when renamed here. The group has none in either case.
        if (c.OnPhone) {
            records["taskLists"] = QJsonArray{QJsonObject{
                {"recordId", "L1"}, {"title", "House"}, {"updated", phoneStamp(*listMapped, 60)}}};
            records["passwordGroups"] = QJsonArray{QJsonObject{{"recordId", "G1"}, {"title", "Money"}}};
        } else {
            records["taskLists"] = QJsonArray{QJsonObject{
                {"recordId", "L1"}, {"title", "Home"}, {"updated", phoneStamp(*listMapped, -3600)}}};
            TToDoListInfoList lists(db.get());
            lists.LoadAccount(1);
            // Renamed through its id, so the local list stays the mapped one and just its title
            // differs.
            static_cast<TTreeInfo *>(lists.FindItem(home))->SetName("House");
            lists.Store(false);
            TPassGroupList stored(db.get(), false);
            stored.LoadAll();
            static_cast<TPassGroup *>(stored.FindItem(groupId))->SetTitle("Money");
            stored.Store(false);
        }
        ASSERT_TRUE(phoneSync(records, "on-the-second"));
        TToDoListInfoList lists(db.get());
        lists.LoadAccount(1);
        // One list and not two: the new name must be taken over by the mapped list and must not
        // make another.
        ASSERT_EQ(lists.Count(), 1);
        EXPECT_EQ(lists.Items(0)->Name(), "House");
        TPassGroupList stored(db.get(), false);
        stored.LoadAll();
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.Get(0)->Subject(), "Money");
        const QJsonObject phoneNow = dump();
        // Looked up by the old ids "L1" and "G1", which shows that the phone's records were
        // renamed and not replaced.
        EXPECT_EQ(byId(phoneNow.value("taskLists").toArray(), "L1").value("title").toString(), "House");
        EXPECT_EQ(byId(phoneNow.value("passwordGroups").toArray(), "G1").value("title").toString(), "Money");
        // The group's mapping keeps the hash of the title both sides now have.
        TSyncInfoList map(db.get(), stiPhone);
        map.Load(iPhoneSyncDeviceId(PhoneUUID), iPSMapPassGroups);
        ASSERT_EQ(map.Count(), 1);
        // A mapping keeps the lower 32 bits of the title's hash as a signed number, and the casts
        // cut the expected value in the same way. Were the old hash kept, the next run would see a
        // change that has already been dealt with.
        EXPECT_EQ(map.Get(0)->Hash(), qint32(quint32(quint64(TextHashID("Money")))));
    }
}

// The change here and the change on the phone concern the same title, so the text alone shows
// which version each side ended up with.
TEST_F(iPhoneSyncToDosTest, AToDoChangedOnBothSidesIsDecidedByTheUserOrTheSetting)
{
    struct TCase
    {
        const char *Name;
        bool Replace;
        bool Confirm;
        int Action;
        const char *Here, *There;
        int Asked; // over two runs
    };
    // In the cancelled case the sides stay different, "Milk L" here and "Milk P" there. In the
    // last case the answer saKeepLocal must have no effect, because the setting decides by time
    // and the phone's change is later.
    const TCase cases[] = {
        {"phone wins", false, true, saTakePhone, "Milk P", "Milk P", 1},
        {"local wins", false, true, saKeepLocal, "Milk L", "Milk L", 1},
        {"cancelled: both stay and it comes back", false, false, saTakePhone, "Milk L", "Milk P", 2},
        {"the later change wins unasked", true, true, saKeepLocal, "Milk P", "Milk P", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        freshCase();
        Settings::Sync.ConflictReplace = c.Replace;
        int asked = 0;
        // Takes the place of the dialog. The count shows whether the user was asked, and the
        // checks inside hold whenever that happens.
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &Captions,
                                                   const QString &) {
            ++asked;
            EXPECT_EQ(Captions, "This computer\rMy phone");
            EXPECT_EQ(Items.size(), 1u);
            for (TSyncItems &item : Items) {
                // One item type serves several kinds, and the pointer that is set tells which one
                // it is: a to-do has PhoneTask and no PhonePassword.
                EXPECT_NE(item.PhoneTask, nullptr);
                EXPECT_EQ(item.PhonePassword, nullptr);
                EXPECT_TRUE(item.ShortText.contains("Milk P")) << item.ShortText.toStdString();
                item.Action = c.Action;
            }
            return c.Confirm;
        };
        const qint32 home = addList("Home");
        const qint64 todoId = addToDo(home, "Milk");
        // The profile syncs to-dos alone, so the password that pairedPhone also holds plays no
        // part in this test.
        ASSERT_TRUE(startRun(addProfile({itToDo}, PhoneUUID, sd2Way, false, Master)));
        ASSERT_TRUE(phoneSync(pairedPhone("Milk", "pw-0", {}, {}, {})));
        const auto mapped = mapTime(iPSMapToDos);
        ASSERT_TRUE(mapped);
        {
            auto todos = storedToDos();
            static_cast<TToDo *>(todos->FindItem(todoId))->SetTitle("Milk L");
            todos->Store(false);
        }
        // The phone's change is a minute after the mapping: later than the local one.
        const QJsonObject changed =
            pairedPhone("Milk P", "pw-0", phoneStamp(*mapped, 60), {}, phoneStamp(*mapped, -3600));
        ASSERT_TRUE(phoneSync(changed));
        // The same phone store once more. The conflict was left open, so the question has to come
        // a second time; after a confirmed answer there is nothing to repeat.
        if (!c.Confirm)
            ASSERT_TRUE(phoneSync(changed));
        EXPECT_EQ(asked, c.Asked);
        auto todos = storedToDos();
        ASSERT_EQ(todos->Count(), 1);
        EXPECT_EQ(todos->Get(0)->Title(), QString::fromLatin1(c.Here));
        EXPECT_EQ(byId(dump().value("tasks").toArray(), "T1").value("subject").toString(),
                  QString::fromLatin1(c.There));
        // The hook refers to asked and c, which end with this pass of the loop.
        SyncPromptHooks() = {};
    }
}

// The prompt and the error box are replaced by hooks that count, so a case can tell how often the
// user was bothered. A new password is stored once the phone has accepted it; one that failed must
// not replace what was there.
TEST_F(iPhoneSyncToDosTest, AWrongMasterPasswordIsAskedForAgainAndAGoodOneKept)
{
    struct TCase
    {
        const char *Name;
        const char *Stored;  // the profile's master password before the run
        QStringList Answers; // the prompt's answers in turn; an empty one ends
        int Errors;          // the wrong-password boxes
        bool PasswordsCame;
        const char *StoredAfter;
    };
    // Each letter takes two bytes in UTF-8, so these 128 characters make 256 bytes. A check that
    // counted characters instead of bytes would let the text through.
    const QString tooLong(PhoneMasterPassMaxBytes / 2 + 1, QChar(0xE9)); // 256 bytes
    // In the first case the stored "wrong" fails and gives one box, "also wrong" fails and gives
    // the second, and Master is accepted. The text over the limit gives no box, because it is
    // turned down before the phone is asked about it.
    const TCase cases[] = {
        {"a wrong one, then a wrong answer, then the right one",
         "wrong",
         {"also wrong", Master},
         2,
         true,
         "Tr0ub4dor&3"},
        {"a wrong one and an empty answer", "wrong", {""}, 1, false, "wrong"},
        {"none stored: asked before the phone is", "", {Master}, 0, true, "Tr0ub4dor&3"},
        {"none stored and none given", "", {""}, 0, false, ""},
        {"an answer over the byte limit is asked for again", "", {tooLong, Master}, 0, true, "Tr0ub4dor&3"},
        {"the stored one is right: nobody is asked", "Tr0ub4dor&3", {}, 0, true, "Tr0ub4dor&3"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        freshCase();
        int asked = 0, errors = 0;
        int limit = 0;
        SyncPromptHooks().AskBoundedPassword = [&](const QString &Prompt, QString &Password, const QString &,
                                                   int MaxBytes) {
            EXPECT_EQ(Prompt, LangText(4255));
            limit = MaxBytes;
            // With no answers left the prompt counts as cancelled, which also keeps a run that
            // goes on asking from hanging the test.
            if (asked >= c.Answers.size())
                return false;
            // The answer goes back through the reference; the return value just says that one was
            // given, even if it is empty.
            Password = c.Answers[asked++];
            return true;
        };
        SyncPromptHooks().MessageBox = [&](const QString &Text, const QString &Caption, unsigned) {
            EXPECT_EQ(Text, LangText(93));
            EXPECT_EQ(Caption, LangText(80));
            ++errors;
            return 1;
        };
        const qint32 profile =
            addProfile({itPassEntry}, PhoneUUID, sd2Way, false, QString::fromUtf8(c.Stored));
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(phoneSync(
            {{"masterPassword", Master},
             {"passwords",
              QJsonArray{QJsonObject{
                  {"recordId", "P1"}, {"title", "Mail"}, {"username", "ada"}, {"password", "one"}}}}}))
            << phone->Errors().toStdString();
        EXPECT_EQ(asked, c.Answers.size());
        // The limit is known only after a prompt, so the case in which nobody is asked has nothing
        // to compare.
        if (asked > 0)
            EXPECT_EQ(limit, PhoneMasterPassMaxBytes);
        EXPECT_EQ(errors, c.Errors);
        // Without an accepted master password the run must bring in nothing at all, neither an
        // unreadable entry nor a mapping for one.
        EXPECT_EQ(storedEntries()->Count(), c.PasswordsCame ? 1 : 0);
        EXPECT_EQ(mappings(iPSMapPasswords), c.PasswordsCame ? 1 : 0);
        // After an empty answer the old value stays: "wrong" in the second case and nothing in the
        // fourth.
        EXPECT_EQ(storedMaster(profile), QString::fromUtf8(c.StoredAfter));
        // The profile's row never holds a master password as it is.
        const QString row = rawParams(profile);
        EXPECT_FALSE(row.contains(QLatin1String("Tr0ub4dor"))) << row.toStdString();
        // Covers "also wrong" too, which contains the same word.
        EXPECT_FALSE(row.contains(QLatin1String("wrong")));
        EXPECT_FALSE(row.contains(tooLong));
        SyncPromptHooks() = {};
    }
}

// The commands are compared in the order of their first appearance, so the test also fixes that
// to-dos come before passwords and the end command 4/2 last.
TEST_F(iPhoneSyncToDosTest, OnlyTheChosenKindsAreAskedFor)
{
    struct TCase
    {
        TItemTypes Kinds;
        QStringList Asked;
    };
    const TCase cases[] = {
        {{itPassEntry}, {"12/2", "13/0", "4/2"}},
        {{itToDo}, {"9/0", "10/0", "4/2"}},
        {{itToDo, itPassEntry}, {"9/0", "10/0", "12/2", "13/0", "4/2"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Asked.join(' ').toStdString());
        freshCase();
        // Both kinds have a local record waiting to be sent, whichever the profile has chosen, so
        // a run that touched the other kind would show it in its commands.
        addEntry("Mail", "ada", "one");
        addToDo(addList("Home"), "Milk");
        ASSERT_TRUE(startRun(addProfile(c.Kinds, PhoneUUID, sd2Way, false, Master)));
        ASSERT_TRUE(phoneSync({{"masterPassword", Master}}));
        QStringList asked = commands();
        // Keeps the first of equal commands, because how many batches a kind needs is not the
        // point here.
        asked.removeDuplicates();
        EXPECT_EQ(asked, c.Asked);
    }
}

// The profile deletes here what was deleted on the phone, so a mapping kept for a refused record
// would remove it in the next run.
TEST_F(iPhoneSyncToDosTest, ANewRecordThePhoneRefusedIsNotDeletedLater)
{
    const qint64 todoId = addToDo(addList("Home"), "Milk");
    const qint64 entryId = addEntry("Mail", "ada", "one");
    ASSERT_TRUE(startRun(addProfile({itToDo, itPassEntry}, PhoneUUID, sd2Way, true, Master)));
    ASSERT_TRUE(phoneSync({{"masterPassword", Master}}, "refuse"));
    EXPECT_EQ(mappings(iPSMapToDos), 0) << "a mapping without the phone's id";
    EXPECT_EQ(mappings(iPSMapPasswords), 0) << "a mapping without the phone's id";
    // The list was refused along with the to-do in it and must stay unmapped as well.
    EXPECT_EQ(mappings(iPSMapToDoLists), 0) << "a mapping without the phone's id";
    // The next run deletes what it finds mapped but gone from the phone: the refused records
    // must not look like that. They go to the phone instead.
    ASSERT_TRUE(phoneSync({{"masterPassword", Master}}));
    EXPECT_GE(storedToDos()->IndexOfItem(todoId), 0);
    EXPECT_GE(storedEntries()->IndexOfItem(entryId), 0);
    const QJsonObject phoneNow = dump();
    // One record of each kind arrives, which shows that the refusal was not remembered and the
    // records were offered again.
    EXPECT_EQ(phoneNow.value("tasks").toArray().size(), 1);
    EXPECT_EQ(phoneNow.value("passwords").toArray().size(), 1);
    EXPECT_EQ(mappings(iPSMapToDos), 1);
    EXPECT_EQ(mappings(iPSMapPasswords), 1);
}

// The password run commits in steps. Cut off during a send, it must keep the step before and drop
// the one it was in, whether the phone left or the user cancelled.
TEST_F(iPhoneSyncToDosTest, APasswordSendCutOffLeavesTheLastCommit)
{
    struct TCase
    {
        const char *Name;
        const char *Switch;
        bool Cancel;
    };
    const TCase cases[] = {{"the phone goes", "close-mid-batch", false},
                           {"the run is cancelled", "hold-batch", true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        freshCase();
        // One entry here and a different one on the phone: the run has something to take in and
        // something to send, and the break comes during the send.
        const qint64 entryId = addEntry("Mail", "ada", "one");
        ASSERT_TRUE(startRun(addProfile({itPassEntry}, PhoneUUID, sd2Way, false, Master)));
        phone.reset();
        ASSERT_TRUE(
            startPhone({{"masterPassword", Master},
                        {"passwordGroups", QJsonArray{QJsonObject{{"recordId", "G1"}, {"title", "Web"}}}},
                        {"passwords", QJsonArray{QJsonObject{{"recordId", "P1"},
                                                             {"title", "Shop"},
                                                             {"groupId", "G1"},
                                                             {"username", "bob"},
                                                             {"password", "two"}}}}}));
        // Connected by hand and not through syncOnce, since this connection is not meant to reach
        // the end of a run.
        ASSERT_TRUE(phone->Command(QByteArray("connect ") + c.Switch, "connected", 10000));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return commands().contains("13/0"); }));
        // The two ways of ending differ for the thread: a cancelled one finishes, while one whose
        // phone has left goes back to waiting for the next.
        if (c.Cancel) {
            thread->Cancel();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }));
        } else {
            ASSERT_TRUE(qrvltest::waitUntil(
                [&] { return thread->GetStatusText().contains("Waiting for connection"); }));
            EXPECT_FALSE(thread->Finished());
        }
        // The entries pass had committed both entries; nothing after it was kept, and no mapping
        // stands without its item.
        auto entries = storedEntries();
        // "Mail" from here and "Shop" from the phone, although neither has a mapping yet.
        EXPECT_EQ(entries->Count(), 2);
        EXPECT_GE(entries->IndexOfItem(entryId), 0);
        EXPECT_EQ(mappings(iPSMapPasswords), 0);
        EXPECT_EQ(mappings(iPSMapPassGroups), 0);
        TPassGroupList groups(db.get(), false);
        groups.LoadAll();
        EXPECT_EQ(groups.Count(), 0);
        // The cancelled thread has finished, so there is nothing left to connect to.
        if (c.Cancel)
            continue;
        // The thread waits; the next connection syncs from there without making anything twice.
        ASSERT_TRUE(syncOnce(1));
        // Still two. "Shop" is stored without a mapping, and the new run finds it by its title and
        // user name instead of taking it in again.
        EXPECT_EQ(storedEntries()->Count(), 2);
        EXPECT_EQ(mappings(iPSMapPasswords), 2);
        EXPECT_EQ(mappings(iPSMapPassGroups), 1);
        // The phone's own entry and the one that was cut off before.
        EXPECT_EQ(dump().value("passwords").toArray().size(), 2);
    }
}

// Unlike the passwords, an incoming to-do is not kept when the send that follows it in the same
// pass breaks: the database must look as it did before the pass.
TEST_F(iPhoneSyncToDosTest, APhoneGoneWhileTheToDosPassSendsKeepsNothingOfThatPass)
{
    const qint32 home = addList("Home");
    const qint64 localId = addToDo(home, "Local one");
    ASSERT_TRUE(startRun(addProfile({itToDo}, PhoneUUID, sd2Way, false, Master)));
    // The list is called Home on both sides, so it pairs by its title, while the two to-dos have
    // nothing in common and must not pair.
    ASSERT_TRUE(startPhone(
        {{"taskLists", QJsonArray{QJsonObject{{"recordId", "L1"}, {"title", "Home"}}}},
         {"tasks",
          QJsonArray{QJsonObject{{"recordId", "T1"}, {"subject", "From the phone"}, {"listId", "L1"}}}}}));
    // The lists pair without a send: the first batch is the new to-do the pass sends at once.
    ASSERT_TRUE(phone->Command("connect close-mid-batch", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return commands().contains("10/0"); }));
    // Both texts go into the failure message: the one about the current activity and the one about
    // a failure, as either can explain why the wait ran out.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return thread->GetStatusText().contains("Waiting for connection");
    })) << thread->GetStatusText().toStdString()
        << " / " << thread->StatusText().toStdString();
    EXPECT_FALSE(thread->Finished());
    EXPECT_TRUE(thread->StatusText().isEmpty()) << "a phone that left is no failure";
    // The list pass had committed its pairing; the to-dos pass, cut off, left nothing.
    EXPECT_EQ(mappings(iPSMapToDoLists), 1);
    EXPECT_EQ(mappings(iPSMapToDos), 0);
    auto todos = storedToDos();
    // The local to-do alone. "From the phone" had been received but must not be left here without
    // a mapping.
    EXPECT_EQ(todos->Count(), 1);
    EXPECT_GE(todos->IndexOfItem(localId), 0);
    // The next connection syncs from there.
    ASSERT_TRUE(syncOnce(1));
    // The local to-do and the phone's, once each, now with a mapping for both and the same two on
    // the phone.
    EXPECT_EQ(storedToDos()->Count(), 2);
    EXPECT_EQ(mappings(iPSMapToDos), 2);
    EXPECT_EQ(dump().value("tasks").toArray().size(), 2);
}

} // namespace
