#include "db/database.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace dbtest;

namespace {

// The main connection on a new database, and what its alert requests and its listener heard.
class DatabaseAlerts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareQuietOpen();
        file = m_dir.path() + QStringLiteral("/alerts.qrvl");
        ASSERT_TRUE(QFile::copy(NewDatabaseTemplate(), file));
        ASSERT_TRUE(db.Open(file, QString()));
    }

    // Watches every name the listener receives, whether or not a request names it. Call after the
    // last AddEventAlert, which binds the listener's handler anew.
    void WatchListener()
    {
        auto inner = db.Events().OnEventAlert;
        db.Events().OnEventAlert = [this, inner](TIBEvents *Sender, const QString &Name, int Count,
                                                 bool &Cancel) {
            received << Name;
            inner(Sender, Name, Count, Cancel);
        };
    }
    // Posts Name from a second connection to the file.
    void Post(const QString &Name)
    {
        auto other = CloneDBConnection(db);
        other->StartTransaction(1);
        TSQL *s = other->PrepareWriteSQL(1, QStringLiteral("execute block (N varchar(63) = :P0) as begin "
                                                           "post_event N; end"));
        s->Params()[0].SetAsString(Name);
        s->ExecQuery();
        other->CommitTransaction(1);
    }
    // Lets the listener deliver until the listener has received Name.
    bool WaitForListener(const QString &Name)
    {
        QDeadlineTimer deadline(15000);
        while (!received.contains(Name) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return received.contains(Name);
    }

    QTemporaryDir m_dir;
    QString file;
    TDatabase db;
    QStringList received;
};

} // namespace

TEST_F(DatabaseAlerts, AChangeInAnotherProcessReachesTheRequestsThatNameIt)
{
    const int tagCloud = 0, tagBar = 0, notes = 0;
    QStringList cloud;
    int bar = 0, noteCalls = 0;
    db.AddEventAlert("TAGCOLORS,CATEGORY", &tagCloud,
                     TOnEventAlertP1([&](const QString &Name) { cloud << Name; }));
    db.AddEventAlert("tagcolors", &tagBar, TOnEventAlertP2([&] { ++bar; }));
    db.AddEventAlert("NOTE,NOTETREE", &notes, TOnEventAlertP2([&] { ++noteCalls; }));
    // The same owner and kind again keeps its first list: NOTETAB stays unheard.
    db.AddEventAlert("NOTETAB", &notes, TOnEventAlertP2([&] { noteCalls += 100; }));
    EXPECT_EQ(db.Events().Events(), (QStringList{"CATEGORY", "NOTE", "NOTETREE", "TAGCOLORS"}));
    WatchListener();

    // The schema's own trigger posts the name; isql runs as a process of its own on the file.
    const QString output =
        RunIsql(file, QStringLiteral("insert into TagColors (Tag,Color) values ('work',255);\ncommit;\n"));
    EXPECT_FALSE(output.contains("Statement failed")) << output.toStdString();
    ASSERT_TRUE(WaitForListener("TAGCOLORS"));
    EXPECT_EQ(cloud, QStringList{"TAGCOLORS"});
    EXPECT_EQ(bar, 1);

    Post("NOTETREE");
    ASSERT_TRUE(WaitForListener("NOTETREE"));
    EXPECT_EQ(noteCalls, 1);
    EXPECT_EQ(cloud, QStringList{"TAGCOLORS"});
    EXPECT_EQ(bar, 1);
}

TEST_F(DatabaseAlerts, NothingIsDeliveredWhileTheFileIsLockedOrAfterClose)
{
    const int owner = 0;
    QStringList heard;
    db.AddEventAlert("CATEGORY,CALENDAR,CONTACT", &owner,
                     TOnEventAlertP1([&](const QString &Name) { heard << Name; }));
    WatchListener();

    db.SetLocked(true);
    Post("CATEGORY");
    ASSERT_TRUE(WaitForListener("CATEGORY"));
    db.SetLocked(false);
    Post("CALENDAR");
    ASSERT_TRUE(WaitForListener("CALENDAR"));
    EXPECT_EQ(heard, QStringList{"CALENDAR"});

    // Reopening keeps the listener's names, not the requests: the owner has not asked again.
    db.Close();
    ASSERT_TRUE(db.Open(file, QString()));
    EXPECT_TRUE(db.Events().Registered());
    Post("CONTACT");
    ASSERT_TRUE(WaitForListener("CONTACT"));
    EXPECT_EQ(heard, QStringList{"CALENDAR"});

    // Asking again after the open brings the name back to the owner.
    db.AddEventAlert("CONTACT", &owner, TOnEventAlertP1([&](const QString &Name) { heard << Name; }));
    WatchListener();
    received.clear();
    Post("CONTACT");
    ASSERT_TRUE(WaitForListener("CONTACT"));
    EXPECT_EQ(heard, (QStringList{"CALENDAR", "CONTACT"}));
}
