// The reminder scheduler on a real database with an injectable clock: which item types it asks
// for, the catch-up at open, the due transition's writes, sounds, programs and mail, and what a
// shared database's foreign writer may not make it do.

#include "modules/crossviews/core/reminder_scheduler.h"

#include "tests/db/database_copy.h"
#include "tests/modules/crossviews/core/reminder_test_rows.h"

#include "app/core/timer_thread.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using RemSched::TReminderScheduler;
using RemSched::TReminderSchedulerServices;

namespace {

// Runs TReminderScheduler against a fresh database copy, with its outside effects replaced by
// lambdas that record into the fixture's lists. A test writes its rows first, then open() builds
// the scheduler, which presents what is overdue and arms its timer for what comes next. Results
// are read from the recorded lists, the timer's due time and the user's row in
// ReminderUserDataView. The lambdas read the clock and the enabled types at each call, so a test
// can change them while the scheduler lives, and the global ItemUserRights is reset around each
// test.
const TDateTime remTestNow = qrvl::EncodeDate(2030, 1, 10) + qrvl::EncodeTime(12, 0);
// TDateTime counts in days, so an hour is a twenty-fourth.
constexpr TDateTime remTestHour = 1.0 / 24.0;

class ReminderSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the helper would only leave the helper; the macro ends SetUp too,
        // before db is used.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("rem.fdb"), db));
        services.MainDatabase = [this] { return static_cast<TDB *>(db.get()); };
        services.Now = [this] { return clock; };
        services.ItemTypeEnabled = [this](int Type) { return enabled.count(Type) != 0; };
        services.PlaySound = [this](const QString &File) { sounds << File; };
        services.OpenLink = [this](const QString &Link) { links << Link; };
        services.MailItems = [this](const QString &IDs, const QString &To) {
            mails << IDs + QLatin1Char('>') + To;
        };
        // Answering no for every path keeps the results independent of the files on the machine
        // that runs the tests.
        services.FileExists = [](const QString &) { return false; };
        // A pending reminder whose time is still ahead is not recorded. One snoozed to 12:30 is
        // skipped while the clock says 12:00 and recorded once it says 13:00.
        services.PresentReminder = [this](RemSched::TReminder &R, bool) {
            if (!(R.Pending && R.ShowTime > clock))
                presented.push_back(R.idReminder);
        };
        services.Log = [this](const QString &Text) { logged << Text; };
        ItemUserRights() = {};
        // The event rows name calendar 1, so it has to exist before addEvent is called.
        exec(QStringLiteral(
            "insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
            "values(1,1,-1,-1,1,'Home');"));
    }
    void TearDown() override
    {
        // The scheduler goes first, because its services hand out a pointer to the database that
        // is released below.
        scheduler.reset();
        ItemUserRights() = {};
        db.reset();
    }

    void exec(const QString &Script) { db->ExecSQLStrings(1, Script, false, false); }
    // An event with a reminder due at Show; RunProgram as stored.
    void addEvent(qint64 Id, TDateTime Show, const QString &RunProgram = {}, int SoundType = 1)
    {
        // The event runs from one to two hours after Show, so a reminder at 11:00 belongs to an
        // event from 12:00 to 13:00.
        remtest::AddEventRow(*db, Id, QStringLiteral("Event %1").arg(Id), Show + remTestHour,
                             Show + 2 * remTestHour);
        if (editor != 1) {
            // The triggers make the connected user the editor of every write; another user's last
            // edit is written past them.
            exec(QStringLiteral("alter trigger TASKS_BU0 inactive;"));
            exec(QStringLiteral("update Tasks set idEditor=%1 where idTask=%2;").arg(editor).arg(Id));
            exec(QStringLiteral("alter trigger TASKS_BU0 active;"));
        }
        // The reminder's id is the event's plus 100000: event 1 has reminder 100001, the number
        // the tests look for.
        addReminder(Id + 100000, Id, Show, RunProgram, SoundType);
    }
    void addReminder(qint64 Id, qint64 Task, TDateTime Show, const QString &RunProgram = {},
                     int SoundType = 1, const QString &Message = {}, int Field = 0)
    {
        remtest::AddReminderRow(*db, {Id, Task, Show, RunProgram, SoundType, Message, Field});
    }
    std::pair<int, TDateTime> userRow(qint64 idReminder) { return remtest::UserRow(*db, idReminder); }
    // Call this after the rows are written: once both calls return, the overdue reminders have
    // been presented and the timer is set for the next one.
    void open()
    {
        scheduler = std::make_unique<TReminderScheduler>(services);
        scheduler->StartReminders();
        scheduler->ResumeReminderTimer();
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    TReminderSchedulerServices services;
    std::unique_ptr<TReminderScheduler> scheduler;
    TDateTime clock = remTestNow;
    std::set<int> enabled{0, 3, 4};
    int editor = 1;
    QStringList sounds, links, mails, logged;
    std::vector<qint64> presented;
};

// A type that is off leaves -1 in its place, so the list keeps four entries. Type 0 governs both 0
// and 1: {3} gives "-1,-1,3,-1". With nothing enabled the result is empty, not four times -1.
TEST(ReminderItemTypes, CodesFollowTheEnabledModules)
{
    struct Case
    {
        std::set<int> enabled;
        const char *codes;
    };
    const Case cases[] = {
        {{0, 3, 4}, "0,1,3,4"}, {{3}, "-1,-1,3,-1"}, {{0}, "0,1,-1,-1"}, {{4}, "-1,-1,-1,4"}, {{}, ""},
    };
    for (const Case &c : cases) {
        const auto enabled = [&](int Type) { return c.enabled.count(Type) != 0; };
        EXPECT_EQ(RemSched::EnabledReminderItemTypes(enabled), QString::fromLatin1(c.codes)) << c.codes;
    }
}

TEST_F(ReminderSchedulerTest, OverdueRemindersArePresentedEarliestFirstBeforeTheTimerIsArmed)
{
    // The show times are 10:00, 09:00, 11:00 and 17:00 against a clock at 12:00. Ids and times run
    // in different orders, so presenting by id would give a different list.
    addEvent(1, remTestNow - 2 * remTestHour);
    addEvent(2, remTestNow - 3 * remTestHour, QStringLiteral("/usr/bin/true"));
    addEvent(3, remTestNow - 1 * remTestHour);
    addEvent(4, remTestNow + 5 * remTestHour);
    open();

    EXPECT_EQ(presented, (std::vector<qint64>{100002, 100001, 100003}));
    EXPECT_EQ(sounds.size(), 3);
    EXPECT_EQ(links, QStringList{QStringLiteral("/usr/bin/true")});
    ASSERT_NE(scheduler->ReminderTimer(), nullptr);
    EXPECT_EQ(scheduler->NextReminderID(), 100004);
    EXPECT_TRUE(scheduler->ReminderTimer()->Enabled());
    // The tolerance of 1e-6 day is a little under a tenth of a second.
    EXPECT_NEAR(scheduler->ReminderTimer()->DueTime(), remTestNow + 5 * remTestHour, 1e-6);
    for (qint64 id : {100001, 100002, 100003}) {
        // Shown at the program's own now, a full timestamp (not the server's time of day).
        const auto row = userRow(id);
        EXPECT_EQ(row.first, 1) << id;
        EXPECT_NEAR(row.second, remTestNow, 1.0 / qrvl::SecondsPerDay) << id;
    }
    // A reminder that is not yet due has no user row, which the helper reports as -1.
    EXPECT_EQ(userRow(100004).first, -1);
}

TEST_F(ReminderSchedulerTest, OnlyTheEnabledModulesRemindersAreRead)
{
    enabled = {3};
    addEvent(1, remTestNow - remTestHour);
    exec(QStringLiteral("insert into ToDoLists (idToDoList,idAccount,ReadAccess,WriteAccess,Name) "
                        "values(1,1,-1,-1,'Work');"));
    exec(QStringLiteral("insert into ToDos (idToDo,ReadAccess,WriteAccess,Title,idList,ShowInSch) "
                        "values(7,-1,-1,'t',1,0);"));
    // This one is overdue as well, so only the type filter can keep it from being presented.
    addReminder(207, 7, remTestNow - 2 * remTestHour);
    open();
    EXPECT_EQ(presented, std::vector<qint64>{100001});
    EXPECT_EQ(userRow(207).first, -1);
    // With the event's reminder shown and the to-do's left out, nothing remains to wait for and
    // the id is 0.
    EXPECT_EQ(scheduler->NextReminderID(), 0);
}

TEST_F(ReminderSchedulerTest, AReminderThatStaysDueIsTakenOnceAndRetriedAMinuteLater)
{
    // A write that does not take (here a trigger, in life another user's rights or a refusing
    // server) leaves the reminder waiting and due: NextReminder returns it again and again.
    db->ExecWriteSQL(
        1,
        QStringLiteral("create trigger RemTestStuck for ReminderUserData active before insert or update "
                       "position 10 as begin if (new.idReminder=100001) then new.Status=0; end"),
        false);
    // The first reminder is due at 11:00 and cannot leave status 0; the second, due at 13:00,
    // shows which of the two the timer picks.
    addEvent(1, remTestNow - remTestHour);
    addEvent(2, remTestNow + remTestHour);
    open();
    EXPECT_EQ(presented, std::vector<qint64>{100001});
    EXPECT_EQ(logged.size(), 1);
    // The stuck reminder stays next in line. Its own time, 11:00, has already passed, so the timer
    // is set RetryAfter from now; a due time in the past would leave no pause between tries.
    EXPECT_EQ(scheduler->NextReminderID(), 100001);
    EXPECT_TRUE(scheduler->ReminderTimer()->Enabled());
    EXPECT_NEAR(scheduler->ReminderTimer()->DueTime(), remTestNow + TReminderScheduler::RetryAfter, 1e-6);
}

TEST_F(ReminderSchedulerTest, TheFiftiethReminderOfABatchAndLaterOnesAreSilent)
{
    // The show times lie one minute apart, starting almost 60 hours back, so all 55 are overdue
    // and fall into the one batch at open.
    for (int i = 1; i <= 55; ++i)
        addEvent(i, remTestNow - 60 * remTestHour + i * remTestHour / 60);
    open();
    EXPECT_EQ(presented.size(), 55u);
    // Numbers 50 to 55 make no sound, which leaves 49, while all 55 are still presented.
    EXPECT_EQ(sounds.size(), 49);
}

TEST_F(ReminderSchedulerTest, AnAnniversaryShowsTheFieldNumberAndDate)
{
    exec(QStringLiteral(
        "insert into ContactFields (idField,Name,Enabled) values(150,'Wedding',1);"
        "insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Subject,Status,idEditor) "
        "values(9,1,-1,-1,'Ann Lee',0,1);"));
    // The message has fixed positions: one mark, the number padded to four places and the date as
    // eight digits, 1 + 4 + 8 = 13. Dropping the padding would shift the date.
    const QString text = QStringLiteral("!") + QStringLiteral("  25") + QStringLiteral("20270312");
    ASSERT_EQ(text.size(), 13);
    addReminder(309, 9, remTestNow - remTestHour, {}, 0, text, 150);
    open();
    ASSERT_EQ(scheduler->ReminderList().size(), 1u);
    const RemSched::TReminder &r = *scheduler->ReminderList().front();
    EXPECT_TRUE(r.DisplayText.startsWith(QStringLiteral("Ann Lee  Wedding 25 ")))
        << r.DisplayText.toStdString();
    // The start comes from the date in the message, 20270312, as the contact row inserted here
    // gives none.
    EXPECT_EQ(r.StartTime, qrvl::EncodeDate(2027, 3, 12));
    EXPECT_EQ(r.ItemKind, 4);
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(ReminderSchedulerTest, AnAddressIsMailedOnceThenStripped)
{
    // RunProgram holds the program before the tab and the mail address after it. Here the program
    // part is empty, so a mail goes out and no link is opened.
    addEvent(1, remTestNow - remTestHour, QStringLiteral("\tann@example.org"));
    open();
    // The mail call receives the id of the event, 1, not that of the reminder, 100001.
    EXPECT_EQ(mails, QStringList{QStringLiteral("1>ann@example.org")});
    EXPECT_TRUE(links.isEmpty());
    EXPECT_EQ(db->ReadFieldAsString(QStringLiteral("select RunProgram from Reminders where idReminder=:P0"),
                                    100001),
              QString());
    // The address is gone from the stored row by now, so neither way of reloading can send the
    // mail again.
    scheduler->ReloadReminder(100001);
    scheduler->ReloadAllReminders(true);
    EXPECT_EQ(mails.size(), 1);
}

TEST_F(ReminderSchedulerTest, InASharedDatabaseOnlyTheItemsLastEditorRunsAndMails)
{
    struct Case
    {
        bool network;
        int editor;
        bool acts;
    };
    // Outside network mode the last editor does not matter; in network mode only user 1, the
    // connected one, may run and mail.
    const Case cases[] = {{false, 2, true}, {true, 1, true}, {true, 2, false}};
    int n = 0;
    for (const Case &c : cases) {
        // Each round needs a new event, as the reminders of earlier rounds are already marked
        // shown and do not act again.
        ++n;
        links.clear();
        mails.clear();
        // Both values must be set before the scheduler starts: the rights are global, and addEvent
        // stores the editor with the event.
        ItemUserRights().NetworkMode = c.network;
        editor = c.editor;
        addEvent(n, remTestNow - remTestHour, QStringLiteral("/usr/bin/true\tann@example.org"));
        scheduler = std::make_unique<TReminderScheduler>(services);
        scheduler->StartReminders();
        scheduler->ResumeReminderTimer();
        EXPECT_EQ(links.size(), c.acts ? 1 : 0) << n;
        EXPECT_EQ(mails.size(), c.acts ? 1 : 0) << n;
        // Holding back the program and the mail does not hold back the reminder, which is marked
        // shown in all three cases.
        EXPECT_EQ(userRow(100000 + n).first, 1) << n;
    }
}

TEST_F(ReminderSchedulerTest, AnEditedShowTimeFallsDueAgainAfterADismissal)
{
    addEvent(1, remTestNow - remTestHour);
    open();
    // Status 2 marks the reminder dismissed for this user, so arming the timer again must present
    // nothing.
    exec(QStringLiteral("update ReminderUserDataView set Status=2 where idReminder=100001;"));
    presented.clear();
    scheduler->ArmReminderTimer();
    EXPECT_TRUE(presented.empty());
    TWriteTransaction tr(*db, 1);
    TSQL *upd =
        db->PrepareWriteSQL(1, QStringLiteral("update Reminders set ShowTime=:P0 where idReminder=100001"));
    // The new time, 11:30, is earlier than the 12:00 at which the reminder was shown. The edit
    // alone makes it due again, not a time later than the last showing.
    upd->Params()[0].SetAsDateTime(remTestNow - remTestHour / 2);
    upd->ExecQuery();
    // The commit has to come before the timer is armed, so that the scheduler can read the new
    // time.
    tr.Commit();
    scheduler->ArmReminderTimer();
    EXPECT_EQ(presented, std::vector<qint64>{100001});
    EXPECT_EQ(userRow(100001).first, 1);
}

TEST_F(ReminderSchedulerTest, ASnoozedReminderWaitsUntilItsTimeThenSoundsAgain)
{
    addEvent(1, remTestNow - remTestHour);
    open();
    // Status 0 with a later show time in the user's row is a snooze, here for half an hour.
    exec(QStringLiteral(
        "update ReminderUserDataView set Status=0,ShowTime='2030-01-10 12:30' where idReminder=100001;"));
    presented.clear();
    sounds.clear();
    scheduler->ReloadAllReminders(true);
    ASSERT_EQ(scheduler->ReminderList().size(), 1u);
    // A snoozed reminder stays in the list as pending instead of being dropped until its time
    // comes.
    EXPECT_TRUE(scheduler->ReminderList().front()->Pending);
    EXPECT_TRUE(presented.empty());
    scheduler->ArmReminderTimer();
    EXPECT_EQ(scheduler->NextReminderID(), 100001);
    clock = remTestNow + remTestHour;
    // The handler is called directly, so the test moves the clock to 13:00 and need not wait for
    // the real timer.
    scheduler->ReminderTimerFired();
    EXPECT_EQ(presented, std::vector<qint64>{100001});
    EXPECT_EQ(sounds.size(), 1);
    EXPECT_EQ(userRow(100001).first, 1);
}

} // namespace
