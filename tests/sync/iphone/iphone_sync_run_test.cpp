// A phone profile's run on its own sync thread against the test phone
// (tests/servers/fake_iphone.py) over 127.0.0.1, on a real database: pairing, the end of a run,
// contacts and groups both ways, every kind in one run each way, and records the phone refuses.

#include "sync/iphone/iphone_sync.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "app/core/datetime.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_thread.h"
#include "sync/iphone/iphone_contacts.h"
#include "sync/iphone/iphone_passwords.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/sync/iphone/iphone_sync_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QDateTime>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace {

using iphonetest::freePort;
using iphonetest::PhoneUUID;

// The tests with a phone start the sync thread first, let the phone connect to its port, and then
// compare what the phone was told, what its store holds and what the local database holds. The run
// works on its own thread, so a test waits for a state before it checks, through syncOnce or by
// polling with waitUntil. Mappings live in the database and outlast a phone that is replaced by a
// new one, which is how a test plays a phone whose store changed between two runs.
class iPhoneSyncRunTest : public iphonetest::iPhoneSyncRig
{
protected:
    // The stored contact groups as "name: n members".
    QStringList storedGroups()
    {
        // Loads from the database at each call, so the result is a snapshot: call it again after a
        // further run.
        TContactList groups(db.get(), true, false, false);
        groups.LoadAccount(1);
        QStringList found;
        // The cast skips items that are not a TContactGroup. Two contacts in the group "Family"
        // give the single string "Family: 2 members".
        for (int i = 0; i < groups.Count(); ++i)
            if (auto *group = dynamic_cast<TContactGroup *>(groups.Get(i)))
                found << QStringLiteral("%1: %2 members")
                             .arg(group->GetFieldByID(80))
                             .arg(group->Contacts().size());
        return found;
    }
};

// The contacts name their group by its id, 7, so the group's entry and both groupIds lists have to
// change together. The tests rely on the names and on the group having exactly two members.
QJsonObject twoContactsInAGroup()
{
    return {{"groups", QJsonArray{QJsonObject{{"id", 7}, {"name", "Family"}}}},
            {"contacts", QJsonArray{QJsonObject{{"recordId", 1},
                                                {"firstName", "Ada"},
                                                {"lastName", "Lovelace"},
                                                {"groupIds", QJsonArray{7}}},
                                    QJsonObject{{"recordId", 2},
                                                {"firstName", "Charles"},
                                                {"lastName", "Babbage"},
                                                {"groupIds", QJsonArray{7}}}}}};
}

// The decision shows in the first command of a connection: 4/6 for a phone the profile is not
// paired with, 2/0 for the paired one. A refused connection must also leave no contact in the
// database.
TEST_F(iPhoneSyncRunTest, OnlyThePairedPhoneIsSyncedWith)
{
    // The third case differs from the paired id in letter case alone, "0f3c-phone-7" against
    // "0F3C-PHONE-7", and still expects 4/6: the ids must match exactly.
    struct TCase
    {
        const char *DeviceID;
        const char *Expected;
    };
    // An empty pairing matches no phone; a wrong one neither; only the paired phone is asked.
    const TCase cases[] = {
        {"", "4/6"}, {"0F3C-PHONE-8", "4/6"}, {"0f3c-phone-7", "4/6"}, {"0F3C-PHONE-7", "2/0"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.DeviceID);
        // A new port for each case, so that a case does not depend on the last one's port being
        // free again.
        port = freePort();
        // The computer is the side that listens and the phone the one that connects, so the run
        // has to be up before the phone is told to connect.
        ASSERT_TRUE(startRun(addProfile({itContact}, QString::fromLatin1(c.DeviceID))));
        ASSERT_TRUE(startPhone(twoContactsInAGroup())) << phone->Errors().toStdString();
        ASSERT_TRUE(phone->Command("connect", "connected", 10000));
        // "connected" tells of the connection alone; the first command arrives some time later
        // from the sync thread, so it is polled for.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !commands().isEmpty(); }));
        EXPECT_EQ(commands().first(), QString::fromLatin1(c.Expected));
        // The thread and the phone go before the names are read, so the check sees what the whole
        // connection left behind and not a state in the middle of it.
        thread.reset();
        phone.reset();
        // For the paired phone the run is torn down right after its first command, so how much it
        // had stored by then is open and nothing is checked.
        if (QString::fromLatin1(c.Expected) == u"4/6")
            EXPECT_TRUE(storedNames().isEmpty());
    }
}

// Notes are not among the kinds exchanged with the phone. The list of commands is compared as a
// whole, so a single request for contacts before the end command 4/2 would fail here, although the
// phone has contacts to offer.
TEST_F(iPhoneSyncRunTest, AProfileWithoutKindsEndsTheRunAtOnce)
{
    ASSERT_TRUE(startRun(addProfile({itNote}, PhoneUUID)));
    ASSERT_TRUE(startPhone(twoContactsInAGroup())) << phone->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(commands(), QStringList{"4/2"});
}

// The first run fills an empty database, the second sends one new contact. Between them the
// mappings carry the knowledge of which local contact is which phone record.
TEST_F(iPhoneSyncRunTest, ContactsAndGroupsComeInAndGoOutFromTheMappings)
{
    ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID)));
    ASSERT_TRUE(startPhone(twoContactsInAGroup())) << phone->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(storedNames(), (QStringList{"Ada Lovelace", "Charles Babbage"}));
    EXPECT_EQ(mappings(iPSMapContacts), 2);
    // Groups are mapped under a kind of their own, apart from the two contact mappings.
    EXPECT_EQ(mappings(iPSMapContGroups), 1);
    EXPECT_EQ(storedGroups(), QStringList{"Family: 2 members"});
    // Nothing was new here: the phone got no change batch.
    EXPECT_FALSE(commands().contains("3/0"));

    // A contact made here goes to the phone at the next connection; the two known ones are
    // found by their mappings and not made twice.
    {
        // The list stays inside this block, so the checks after the next run cannot read this
        // older copy by mistake.
        auto list = storedContacts();
        TContact *grace = list->AddNew();
        grace->SetFieldByID(1, QStringLiteral("Grace"));
        grace->SetFieldByID(2, QStringLiteral("Hopper"));
        // The sync thread works from the database and not from this list object, so Grace has to
        // be stored before the phone connects.
        list->Store(false);
    }
    // The argument counts the runs this phone has completed: 2 here because the same phone is
    // still up, and 1 again in tests that start a new phone in between.
    ASSERT_TRUE(syncOnce(2));
    EXPECT_EQ(storedNames(), (QStringList{"Ada Lovelace", "Charles Babbage", "Grace Hopper"}));
    QStringList phoneNames;
    for (const QJsonValue &c : dump().value("contacts").toArray())
        phoneNames << c.toObject().value("firstName").toString();
    // Sorted because the order in which the phone keeps its contacts is not part of what is
    // tested.
    phoneNames.sort();
    EXPECT_EQ(phoneNames, (QStringList{"Ada", "Charles", "Grace"}));
    // Two mappings from the first run and one for Grace. A missing third would make her look
    // unmapped at the next connection.
    EXPECT_EQ(mappings(iPSMapContacts), 3);
}

// The first connection brings every kind into an empty database in one run; the second, to a
// phone that never synced, takes all of it back out. Each kind keeps its own records and
// mappings, and each run ends with one end command.
TEST_F(iPhoneSyncRunTest, EveryKindComesInAndGoesBackOutInOneRunEach)
{
    // The user may edit categories, as a sign-in would tell.
    const bool categoriesReadOnly = std::exchange(CategoriesReadOnly, false);
    // CategoriesReadOnly is a global, so the guard puts it back even when an ASSERT leaves the
    // test early; later tests would otherwise run with the changed value.
    const auto restore = qScopeGuard([&] { CategoriesReadOnly = categoriesReadOnly; });
    const QString master = QStringLiteral("Tr0ub4dor&3");
    // Counted from today and not a fixed date, so the event lies equally far ahead whenever the
    // test runs.
    const QDate day = QDate::currentDate().addDays(10);
    // Year, month, day, hour and minute in UTC. The comparison with the stored event further down
    // converts to local time.
    const QJsonArray starts{day.year(), day.month(), day.day(), 9, 0};
    const QJsonArray ends{day.year(), day.month(), day.day(), 10, 30};
    QJsonObject records = twoContactsInAGroup();
    // The event names its calendar by the record id "c1"; the run has to turn that link into the
    // local category of the same title.
    records["calendars"] = QJsonArray{QJsonObject{
        {"recordId", "c1"}, {"title", "Work"}, {"default", 1}, {"color", QJsonArray{10, 20, 30}}}};
    records["events"] = QJsonArray{QJsonObject{
        {"recordId", "e1"}, {"title", "Review"}, {"calendarId", "c1"}, {"starts", starts}, {"ends", ends}}};
    records["taskLists"] = QJsonArray{QJsonObject{{"recordId", "L1"}, {"title", "Home"}}};
    records["tasks"] = QJsonArray{QJsonObject{{"recordId", "T1"},
                                              {"subject", "Move house"},
                                              {"listId", "L1"},
                                              {"dateTo", QJsonArray{2027, 3, 20}}}};
    // The same pattern as with the calendar: P1 points to G1, and here the link ends up in the
    // group's list of members.
    records["passwordGroups"] = QJsonArray{QJsonObject{{"recordId", "G1"}, {"title", "Banks"}}};
    records["passwords"] = QJsonArray{QJsonObject{{"recordId", "P1"},
                                                  {"title", "Savings"},
                                                  {"groupId", "G1"},
                                                  {"username", "ada"},
                                                  {"password", "s3cr\u00e9t"}}};
    // The phone's side of the master password. The profile below gets the same text, since the
    // passwords are not exchanged when the two differ.
    records["masterPassword"] = master;
    // The names of the kinds mislead: itTask stands for the calendar events, which are read back
    // through TTaskList, while itToDo stands for the to-do lists and to-dos.
    ASSERT_TRUE(startRun(addProfile({itContact, itTask, itToDo, itPassEntry}, PhoneUUID, sd2Way, false,
                                    master, {"CreateCal=1"})));
    ASSERT_TRUE(startPhone(records)) << phone->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    QStringList got = commands();
    // Four kinds in one run still give a single end command; an end after each kind would count 4.
    EXPECT_EQ(got.count("4/2"), 1) << got.join(' ').toStdString();
    EXPECT_FALSE(got.contains("4/6"));

    EXPECT_EQ(storedNames(), (QStringList{"Ada Lovelace", "Charles Babbage"}));
    EXPECT_EQ(storedGroups(), QStringList{"Family: 2 members"});
    {
        TCategoryList categories(db.get());
        categories.Load();
        const int work = categories.IndexOfCategory(QStringLiteral("Work"));
        // An ASSERT, because the index is used to fetch the category below and -1 must not get
        // that far.
        ASSERT_GE(work, 0);
        TTaskList events(db.get(), false);
        events.LoadAccount(1, 0, 0);
        ASSERT_EQ(events.Count(), 1);
        TTask *review = events.Get(0);
        EXPECT_EQ(review->Title(), "Review");
        EXPECT_EQ(review->Category().idCategory(), categories.Get(work)->idCategory());
        // The phone's 9:00 is UTC and the database keeps local time: at two hours ahead of UTC the
        // stored start is 11:00.
        const QDateTime utc(day, QTime(9, 0), Qt::UTC);
        // Times are doubles counted in days, so 1.0 / 86400 allows one second of rounding instead
        // of asking for equal doubles.
        EXPECT_NEAR(review->StartTime(), qrvl::QDateTimeToDateTime(utc.toLocalTime()), 1.0 / 86400);
    }
    {
        TToDoListInfoList lists(db.get());
        lists.LoadAccount(1);
        ASSERT_EQ(lists.Count(), 1);
        EXPECT_EQ(lists.Items(0)->Name(), "Home");
        TToDoList todos(db.get(), false);
        todos.LoadAccount(1);
        ASSERT_EQ(todos.Count(), 1);
        EXPECT_EQ(todos.Get(0)->Title(), "Move house");
        // The phone's "L1" has become the id of the local list, so the link is compared between
        // the two stored items.
        EXPECT_EQ(todos.Get(0)->idList(), lists.Items(0)->idItem());
        EXPECT_EQ(todos.Get(0)->DueDate(), qrvl::EncodeDate(2027, 3, 20));
    }
    {
        TPassEntryList entries(db.get(), false);
        entries.LoadAll();
        ASSERT_EQ(entries.Count(), 1);
        EXPECT_EQ(entries.Get(0)->GetFieldByID(PassTitleFieldID), "Savings");
        EXPECT_EQ(entries.Get(0)->GetFieldByID(PassUserNameFieldID), "ada");
        // The accented letter shows that the text goes through the scrambling and back without
        // losing characters outside ASCII.
        EXPECT_EQ(entries.Get(0)->GetFieldByID(PassPasswordFieldID), QString::fromUtf8("s3cr\u00e9t"));
        TPassGroupList groups(db.get(), false);
        groups.LoadAll();
        ASSERT_EQ(groups.Count(), 1);
        EXPECT_EQ(groups.Get(0)->Subject(), "Banks");
        // Membership is kept on the group, as a list of entry ids written as text, and not on the
        // entry.
        EXPECT_EQ(groups.Get(0)->PassEntries(), QStringList{QString::number(entries.Get(0)->idItem())});
    }
    const qint32 kinds[] = {iPSMapContacts,  iPSMapContGroups, iPSMapCategories, iPSMapEvents,
                            iPSMapToDoLists, iPSMapToDos,      iPSMapPassGroups, iPSMapPasswords};
    // Runs parallel to kinds, index by index: two contacts and one of everything else. A new kind
    // needs an entry in both arrays.
    const int mapped[] = {2, 1, 1, 1, 1, 1, 1, 1};
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(mappings(kinds[i]), mapped[i]) << "kind " << kinds[i];

    // A phone that never synced: no mappings, nothing on the phone but its master password.
    for (const qint32 kind : kinds)
        TSyncInfoList(db.get(), stiPhone).Delete(iPhoneSyncDeviceId(PhoneUUID), kind);
    // The sync thread keeps running and listening on the same port; just the phone is replaced,
    // and with it its store and its record of commands.
    phone.reset();
    ASSERT_TRUE(startPhone({{"masterPassword", master}})) << phone->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    got = commands();
    EXPECT_EQ(got.count("4/2"), 1) << got.join(' ').toStdString();
    EXPECT_FALSE(got.contains("4/6"));

    const QJsonObject out = dump();
    // Returns an empty object when there is no record, so the comparisons that follow fail one by
    // one with a message and the test still reports the other kinds.
    const auto only = [&](const char *Key) {
        const QJsonArray all = out.value(QLatin1String(Key)).toArray();
        EXPECT_EQ(all.size(), 1) << Key;
        return all.isEmpty() ? QJsonObject() : all.first().toObject();
    };
    QStringList phoneNames;
    // The group's id is a number in the phone's store while a contact's groupID is text, hence the
    // conversion in the loop below.
    const QJsonObject family = only("groups");
    EXPECT_EQ(family.value("name").toString(), "Family");
    for (const QJsonValue &c : out.value("contacts").toArray()) {
        phoneNames << c.toObject().value("firstName").toString();
        // The test phone keeps a member's group as the contact's one "groupID".
        EXPECT_EQ(c.toObject().value("groupID").toString(), QString::number(family.value("id").toInt()));
    }
    phoneNames.sort();
    EXPECT_EQ(phoneNames, (QStringList{"Ada", "Charles"}));
    const QJsonObject work = only("calendars");
    EXPECT_EQ(work.value("title").toString(), "Work");
    const QJsonObject review = only("events");
    EXPECT_EQ(review.value("title").toString(), "Review");
    // Links are compared with the id the phone now has for the calendar, not with "c1": these
    // records are new to this phone.
    EXPECT_EQ(review.value("calendarId"), work.value("recordId"));
    // The times must come back as the same UTC parts, so the conversion to local time and back has
    // to cancel out.
    EXPECT_EQ(review.value("starts").toArray(), starts);
    EXPECT_EQ(review.value("ends").toArray(), ends);
    const QJsonObject home = only("taskLists");
    EXPECT_EQ(home.value("title").toString(), "Home");
    const QJsonObject move = only("tasks");
    EXPECT_EQ(move.value("subject").toString(), "Move house");
    EXPECT_EQ(move.value("listId"), home.value("recordId"));
    const QJsonObject banks = only("passwordGroups");
    EXPECT_EQ(banks.value("title").toString(), "Banks");
    const QJsonObject savings = only("passwords");
    EXPECT_EQ(savings.value("title").toString(), "Savings");
    EXPECT_EQ(savings.value("username").toString(), "ada");
    EXPECT_EQ(savings.value("password").toString(), QString::fromUtf8("s3cr\u00e9t"));
    EXPECT_EQ(savings.value("groupId"), banks.value("recordId"));
}

// Deletion is switched on in the profile, the setting under which a wrongly kept mapping would
// cost the user a contact.
TEST_F(iPhoneSyncRunTest, ARecordThePhoneRefusedIsNotDeletedLater)
{
    ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID, sd2Way, true)));
    qint64 graceId = 0;
    {
        auto list = storedContacts();
        TContact *grace = list->AddNew();
        grace->SetFieldByID(1, QStringLiteral("Grace"));
        grace->SetFieldByID(2, QStringLiteral("Hopper"));
        list->Store(false);
        // Read inside the block, after storing, because the pointer must not be used once its list
        // is gone.
        graceId = grace->idItem();
    }
    ASSERT_TRUE(startPhone({})) << phone->Errors().toStdString();
    // The phone takes the contact but gives no id for it.
    ASSERT_TRUE(syncOnce(1, "no-record-id"));
    // Without an id from the phone there is nothing to map Grace to, so she has to stay unmapped
    // and count as new.
    EXPECT_EQ(mappings(iPSMapContacts), 0) << "a mapping without the phone's id";
    // The next run deletes what it finds mapped but gone from the phone: the refused contact must
    // not look like that.
    ASSERT_TRUE(syncOnce(2));
    EXPECT_GE(storedContacts()->IndexOfItem(graceId), 0);
}

// Ada in the phone's store, changed there a minute from now (UTC), with that last name.
QJsonObject adaChangedOnPhone(const QString &LastName)
{
    // A minute ahead makes the phone's change later than both the mapping and the local change,
    // which the tests make within moments of each other.
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(60);
    const QJsonArray stamp{at.date().year(), at.date().month(),  at.date().day(),
                           at.time().hour(), at.time().minute(), at.time().second()};
    // The record has no company. When the phone's version wins, a company entered here is
    // therefore emptied as well.
    return {{"contacts",
             QJsonArray{QJsonObject{
                 {"recordId", 1}, {"firstName", "Ada"}, {"lastName", LastName}, {"dateModified", stamp}}}}};
}

// A conflict needs a mapping first and then a change on each side: the local one sets the company,
// the phone's the last name. Having different fields shows whether one version was taken as a
// whole or the two were mixed.
TEST_F(iPhoneSyncRunTest, AContactChangedOnBothSidesIsDecidedByTheUserOrTheSetting)
{
    struct TCase
    {
        const char *Name;
        bool Replace; // "ConflictReplace"
        bool Confirm; // the user's OK
        int Action;
        // Ada's last name and company here, her company on the phone, after the runs.
        const char *LocalLast;
        const char *LocalCompany;
        const char *PhoneCompany;
        int Asked; // times the change list came, over two runs
    };
    // In the last case the hook would answer saKeepLocal, yet the phone's "Phone" is expected with
    // 0 questions: with ConflictReplace on, the times decide and the user's answer plays no part.
    const TCase cases[] = {
        {"phone wins", false, true, saTakePhone, "Phone", "", "", 1},
        {"local wins", false, true, saKeepLocal, "Lovelace", "Local Ltd", "Local Ltd", 1},
        {"cancelled: both stay and it comes back", false, false, saTakePhone, "Lovelace", "Local Ltd", "", 2},
        {"the later change wins unasked", true, true, saKeepLocal, "Phone", "", "", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        port = freePort();
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        db = openAsSysdba(path);
        Settings::Sync.ConflictReplace = c.Replace;
        int asked = 0;
        // The hook stands in for the change list dialog and refers to this case's local variables,
        // so it has to be taken out again before the case ends.
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &Captions,
                                                   const QString &) {
            ++asked;
            EXPECT_EQ(Captions, "This computer\rMy phone");
            EXPECT_EQ(Items.size(), 1u);
            for (TSyncItems &item : Items) {
                EXPECT_NE(item.PhoneContact, nullptr);
                EXPECT_TRUE(item.ShortText.contains("Phone")) << item.ShortText.toStdString();
                item.Action = c.Action;
            }
            // False means the user cancelled: the actions set above must then be ignored and both
            // versions left as they are.
            return c.Confirm;
        };
        ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID)));
        ASSERT_TRUE(startPhone(
            {{"contacts",
              QJsonArray{QJsonObject{{"recordId", 1}, {"firstName", "Ada"}, {"lastName", "Lovelace"}}}}}));
        ASSERT_TRUE(syncOnce(1));
        // Without this mapping the next run would meet two unrelated contacts instead of one
        // changed on both sides.
        ASSERT_EQ(mappings(iPSMapContacts), 1);
        // Both sides change Ada after the mapping was stored.
        {
            auto list = storedContacts();
            ASSERT_EQ(list->Count(), 1);
            list->Get(0)->SetFieldByID(21, QStringLiteral("Local Ltd"));
            list->Store(false);
        }
        phone.reset();
        ASSERT_TRUE(startPhone(adaChangedOnPhone("Phone")));
        ASSERT_TRUE(syncOnce(1));
        // A cancelled conflict must not be recorded as settled, so another run with the phone's
        // change asks again and the count reaches 2.
        if (!c.Confirm) {
            phone.reset();
            ASSERT_TRUE(startPhone(adaChangedOnPhone("Phone")));
            ASSERT_TRUE(syncOnce(1));
        }
        EXPECT_EQ(asked, c.Asked);
        auto list = storedContacts();
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Get(0)->GetFieldByID(2), QString::fromLatin1(c.LocalLast));
        EXPECT_EQ(list->Get(0)->GetFieldByID(21), QString::fromLatin1(c.LocalCompany));
        const QJsonObject phoneAda = dump().value("contacts").toArray().first().toObject();
        EXPECT_EQ(phoneAda.value("organization").toString(), QString::fromLatin1(c.PhoneCompany));
        // The thread goes before the hooks are cleared, as it is the run that calls them.
        thread.reset();
        phone.reset();
        SyncPromptHooks() = {};
    }
    Settings::Sync.ConflictReplace = false;
}

TEST_F(iPhoneSyncRunTest, APhoneGoneInTheMiddleOfASendLeavesNoMappingAndTheThreadWaits)
{
    ASSERT_TRUE(startRun(addProfile({itContact}, PhoneUUID)));
    qint64 graceId = 0;
    {
        auto list = storedContacts();
        TContact *grace = list->AddNew();
        grace->SetFieldByID(1, QStringLiteral("Grace"));
        list->Store(false);
        graceId = grace->idItem();
    }
    ASSERT_TRUE(startPhone({})) << phone->Errors().toStdString();
    ASSERT_TRUE(phone->Command("connect close-mid-batch", "connected", 10000));
    // The phone starts empty, so the batch 3/0 can be about nothing but Grace. Waiting for it
    // makes sure that the connection breaks during a send and not before.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return commands().contains("3/0"); }));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return thread->GetStatusText().contains("Waiting for connection"); }));
    EXPECT_FALSE(thread->Finished());
    // GetStatusText tells what the thread is doing, StatusText keeps a failure. A phone that
    // leaves must show in the first and not in the second.
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(mappings(iPSMapContacts), 0);
    EXPECT_GE(storedContacts()->IndexOfItem(graceId), 0);
    // The next connection syncs from there.
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(mappings(iPSMapContacts), 1);
    // Still one contact: sending Grace again must not bring a second copy back here.
    EXPECT_EQ(storedContacts()->Count(), 1);
}

// The thread has to stay alive with the message in StatusText, so the profile can show why no
// phone gets through.
TEST_F(iPhoneSyncRunTest, ATakenPortSaysSoAndTheThreadIdles)
{
    const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The test's own socket listens on the port at every local address, which makes the thread's
    // attempt to listen there fail.
    ASSERT_EQ(listen(taken, 1), 0);
    thread = std::make_unique<TSynchrThread>(addProfile({itContact}, PhoneUUID), *db, false);
    thread->Start();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4254); }))
        << thread->StatusText().toStdString();
    EXPECT_FALSE(thread->Finished());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return thread->Waiting(); }));
    // The thread goes before the socket is closed, so it cannot get hold of the freed port during
    // the teardown.
    thread.reset();
    ::close(taken);
}

// Without a mapping, a contact is matched by exact text: another letter case or a blank at the end
// already makes two different people.
TEST_F(iPhoneSyncRunTest, AnUnmappedContactPairsByNamesAndCompanyExactly)
{
    struct TCase
    {
        const char *First, *Last, *Company;
        bool Same;
    };
    // The phone's Ada Lovelace of no company against local versions.
    const TCase cases[] = {{"Ada", "Lovelace", "", true},
                           {"Ada", "Lovelace", "Engines Ltd", false},
                           {"ada", "Lovelace", "", false},
                           {"Ada", "Lovelace ", "", false},
                           {"Ada", "", "", false}};
    TiPSContactStore phoneStore;
    TiPSContact *record = phoneStore.AddContact();
    record->FirstName = QStringLiteral("Ada");
    record->LastName = QStringLiteral("Lovelace");
    // A field outside the comparison: the first case must still match, although the local contact
    // has no note.
    record->Note = QStringLiteral("only on the phone");
    // The contacts are compared in memory and not stored, so no run and no phone are needed here.
    TContactList list(db.get(), false, false, false);
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.First) + "|" + c.Last + "|" + c.Company);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(1, QString::fromLatin1(c.First));
        contact->SetFieldByID(2, QString::fromLatin1(c.Last));
        contact->SetFieldByID(21, QString::fromLatin1(c.Company));
        EXPECT_EQ(IsSameContactRecord(*record, *contact), c.Same);
    }
}

TEST(iPhoneSyncSettingsTest, APortThatDoesNotReadListensOnTheDefault)
{
    struct TCase
    {
        const char *Value;
        quint16 Port;
    };
    // 70000 is above the largest port, 65535, and 0 and -5 are below the smallest one usable.
    // Blanks around a number are accepted, so " 4243 " gives 4243.
    const TCase cases[] = {{"", 21113},   {"abc", 21113}, {"0", 21113},    {"70000", 21113},
                           {"-5", 21113}, {"4242", 4242}, {" 4243 ", 4243}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        TStringList_ params;
        params.Add(QStringLiteral("Port=") + QString::fromLatin1(c.Value));
        EXPECT_EQ(iPhoneSyncPort(params), c.Port);
    }
}

// Unlike with the port, 0 is a valid number of days and must not be replaced by the default; "x"
// is no number and gives the 9125 passed in.
TEST(iPhoneSyncSettingsTest, DaysThatDoNotReadGiveTheDefault)
{
    TStringList_ params;
    params.Add(QStringLiteral("DateRangeFrom=0"));
    params.Add(QStringLiteral("DateRangeTo=x"));
    EXPECT_EQ(iPhoneSyncDays(params, QStringLiteral("DateRangeFrom"), 9125), 0);
    EXPECT_EQ(iPhoneSyncDays(params, QStringLiteral("DateRangeTo"), 9125), 9125);
}

} // namespace
