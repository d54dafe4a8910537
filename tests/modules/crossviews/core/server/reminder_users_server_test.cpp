// Two users of one shared database, each with the program's scheduler on its own login: a reminder
// shown and dismissed by both falls due again for both when its show time is edited.

#include "modules/crossviews/core/reminder_scheduler.h"

#include "db/db_connection.h"
#include "db/engine/ib_database.h"
#include "items/core/item_services.h"
#include "tests/db/engine/engine_test_support.h"
#include "tests/common/shared_server_database.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Lets two logins share one server database and checks that a reminder's shown and dismissed
// states belong to each user, while an edit of its show time reaches both. The suite creates the
// database once, and Admin writes the common rows. Connect gives each user a connection, a
// scheduler and a list of what was presented. Both schedulers run in this one process with the
// same fixed clock and the same global ItemUserRights.
const TDateTime remSrvNow = qrvl::EncodeDate(2030, 1, 10) + qrvl::EncodeTime(12, 0);

class ReminderUsersServer : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_shared = std::make_unique<qrvltest::SharedServerDatabase>();
        // The setup error is kept and asserted in SetUp, so each test fails with its text instead
        // of running without a server.
        s_error = s_shared->error();
    }
    static void TearDownTestSuite() { s_shared.reset(); }
    static QString remoteName() { return s_shared->remoteName(); }

protected:
    void SetUp() override { ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString(); }

    // Both users get the program's grants.
    static void Admin(const QStringList &Statements) { s_shared->adminExec(Statements, {"DORA", "EVE"}); }

    // The member order matters: destruction runs backwards, so the scheduler goes before the
    // services and the connection it uses.
    struct User
    {
        std::unique_ptr<TDB> db;
        RemSched::TReminderSchedulerServices services;
        std::unique_ptr<RemSched::TReminderScheduler> scheduler;
        std::vector<qint64> presented;
    };
    static std::unique_ptr<User> Connect(const QString &Name, const QString &Password)
    {
        auto u = std::make_unique<User>();
        u->db = std::make_unique<TDB>();
        u->db->SetDBParams({"user_name=" + Name, "password=" + Password});
        u->db->Open(remoteName());
        // The lambdas keep the address of the User itself, which stays the same when the
        // unique_ptr is returned; a reference to the local u would dangle.
        User *raw = u.get();
        u->services.MainDatabase = [raw] { return raw->db.get(); };
        u->services.Now = [] { return remSrvNow; };
        u->services.ItemTypeEnabled = [](int) { return true; };
        u->services.PresentReminder = [raw](RemSched::TReminder &R, bool) {
            if (!(R.Pending && R.ShowTime > remSrvNow))
                raw->presented.push_back(R.idReminder);
        };
        u->scheduler = std::make_unique<RemSched::TReminderScheduler>(u->services);
        return u;
    }
    static int StatusOf(TDB &Db, qint64 idReminder)
    {
        return Db.ReadFieldAsInteger(
            QStringLiteral("select Status from ReminderUserDataView where idReminder=:P0"), idReminder);
    }

    static inline std::unique_ptr<qrvltest::SharedServerDatabase> s_shared;
    static inline QString s_error;
};

TEST_F(ReminderUsersServer, AnEditedShowTimeFallsDueAgainForBothUsers)
{
    // The show time, 11:00, is an hour before the fixed clock, so the reminder is due at once.
    // Sound type 0 keeps it silent, as Connect supplies no PlaySound.
    Admin(
        {"insert into Users (idUser, Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, "
         "UserActive) "
         "values (2, 'DORA', 16, 16, 16, 0, 1)",
         "insert into Users (idUser, Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, "
         "UserActive) "
         "values (3, 'EVE', 32, 32, 32, 0, 1)",
         "insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
         "values(1,1,-1,-1,1,'Shared')",
         "insert into Tasks (idTask,ReadAccess,WriteAccess,Title,StartTime,EndTime,Calendar,Status) "
         "values(1,-1,-1,'Board meeting','2030-01-10 13:00','2030-01-10 14:00',1,0)",
         "insert into Reminders (idReminder,idTask,ShowTime,SoundType) values(501,1,'2030-01-10 11:00',0)"});
    ItemUserRights() = {};
    ItemUserRights().NetworkMode = true;

    std::unique_ptr<User> users[] = {Connect("DORA", "dora-pw"), Connect("EVE", "eve-pw")};
    // The first user has already dismissed the reminder when the second one starts, and it must
    // still be presented there: a dismissal changes only the user's own row.
    for (auto &u : users) {
        u->scheduler->StartReminders();
        u->scheduler->ResumeReminderTimer();
        EXPECT_EQ(u->presented, std::vector<qint64>{501});
        EXPECT_EQ(StatusOf(*u->db, 501), 1);
        // Shown at the program's clock, not the server's.
        EXPECT_NEAR(
            u->db->ReadFieldAsDateTime(
                QStringLiteral("select ShowTime from ReminderUserDataView where idReminder=:P0"), 501),
            remSrvNow, 1.0 / qrvl::SecondsPerDay);
        u->db->ExecWriteSQL(
            2, QStringLiteral("update ReminderUserDataView set Status=2 where idReminder=:P0"), 501, false);
        u->presented.clear();
        u->scheduler->ArmReminderTimer();
        EXPECT_TRUE(u->presented.empty());
    }

    // The edit comes after both dismissals. 11:30 is past by the fixed clock too, so the reminder
    // is due as soon as a scheduler looks.
    Admin({"update Reminders set ShowTime='2030-01-10 11:30' where idReminder=501"});
    for (auto &u : users) {
        // The handler is called directly, so the test does not wait for the server to deliver an
        // event. The first user's new showing must not use up the second's.
        u->scheduler->HandleRemindersDBEvent();
        EXPECT_EQ(u->presented, std::vector<qint64>{501});
        EXPECT_EQ(StatusOf(*u->db, 501), 1);
    }
    // Both schedulers end while their connections are still open and before the global rights are
    // reset.
    for (auto &u : users)
        u->scheduler.reset();
    ItemUserRights() = {};
}

} // namespace
