#include "db/engine/ib_database.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_transaction.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

using namespace enginetest;

TEST(EventNames, SortedUniqueAndCleaned)
{
    TIBEvents events;
    events.SetEvents({"NOTE", "contact", "note", "Contact", "EVENT"});
    EXPECT_EQ(events.Events(), (QStringList{"contact", "EVENT", "NOTE"}));

    EXPECT_EQ(ClientErrorText([&] { events.AddEvent(""); }), "Invalid Event");
    EXPECT_EQ(events.Events().size(), 3);
    const QString longName(70, 'X');
    EXPECT_EQ(ClientErrorText([&] { events.AddEvent(longName); }), "Invalid Event");
    EXPECT_TRUE(events.Events().contains(QString(63, 'X')));

    EXPECT_EQ(ClientErrorText([&] { events.RegisterEvents(); }), "Database name is missing");
    TIBDatabase detached;
    events.SetDatabase(&detached);
    EXPECT_EQ(ClientErrorText([&] { events.RegisterEvents(); }),
              "Cannot perform operation -- DB is not open");
}

class EventTest : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        CreateFile("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, KIND VARCHAR(20));\n"
                   "CREATE TRIGGER ITEMS_AI FOR ITEMS AFTER INSERT AS BEGIN POST_EVENT NEW.KIND; END");
    }
    static void TearDownTestSuite() { DropFile(); }
    // Inserts one row per kind on the poster's connection and commits.
    void Post(const QStringList &kinds)
    {
        TIBTransaction tr;
        tr.SetDefaultDatabase(poster.get());
        tr.StartTransaction();
        for (const QString &kind : kinds)
            ExecImmediate(
                tr, QStringLiteral("INSERT INTO ITEMS (ID, KIND) VALUES (%1, '%2')").arg(++lastId).arg(kind));
        tr.Commit();
    }
    // Runs the event loop until Done() or a time-out.
    template <class F> bool WaitFor(F done, int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    void SetUp() override
    {
        listener = Attach(File().Path());
        poster = Attach(File().Path());
    }
    static int lastId;
    std::unique_ptr<TIBDatabase> listener;
    std::unique_ptr<TIBDatabase> poster;
};

int EventTest::lastId = 0;

TEST_F(EventTest, PostedEventReachesTheListenerOnItsThread)
{
    TIBEvents events;
    std::vector<std::pair<QString, int>> alerts;
    Qt::HANDLE alertThread = nullptr;
    events.OnEventAlert = [&](TIBEvents *, const QString &name, int count, bool &) {
        alerts.emplace_back(name, count);
        alertThread = QThread::currentThreadId();
    };
    events.SetDatabase(listener.get());
    events.SetEvents({"NOTE", "CONTACT"});
    events.RegisterEvents();
    EXPECT_TRUE(events.Registered());

    // Posted at once: registration has the engine's starting counts, so nothing is folded in.
    Post({"NOTE", "NOTE", "NOTE", "OTHER"});
    ASSERT_TRUE(WaitFor([&] { return !alerts.empty(); }));
    WaitFor([] { return false; }, 100);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "NOTE");
    EXPECT_EQ(alerts[0].second, 3) << "three posts between two notices come as one alert";
    EXPECT_EQ(alertThread, QThread::currentThreadId());

    alerts.clear();
    Post({"CONTACT"});
    ASSERT_TRUE(WaitFor([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0], std::make_pair(QString("CONTACT"), 1));

    // Closing the connection unregisters; nothing arrives afterwards.
    listener->Close();
    EXPECT_FALSE(events.Registered());
    alerts.clear();
    Post({"NOTE"});
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(EventTest, GroupsOfFifteenNamesAndAutoRegister)
{
    TIBEvents events;
    int alerts = 0;
    QString last;
    events.OnEventAlert = [&](TIBEvents *, const QString &name, int, bool &) {
        ++alerts;
        last = name;
    };
    QStringList names;
    for (int i = 0; i < 16; ++i)
        names << QStringLiteral("E%1").arg(i, 2, 10, QChar('0'));
    events.SetEvents(names);
    events.SetDatabase(listener.get());
    events.SetAutoRegister(true);
    EXPECT_EQ(events.ThreadCount(), 2);
    EXPECT_EQ(ClientErrorText([&] { events.RegisterEvents(); }), "Events already registered");

    // The sixteenth name lives in the second group.
    Post({"E15"});
    ASSERT_TRUE(WaitFor([&] { return alerts > 0; }));
    EXPECT_EQ(last, "E15");

    // Re-attaching registers again on its own.
    listener->Close();
    EXPECT_EQ(events.ThreadCount(), 0);
    listener->Open();
    EXPECT_EQ(events.ThreadCount(), 2);
    events.SetEvents(names.mid(0, 15));
    EXPECT_EQ(events.ThreadCount(), 1);
}

// A change committed right after registration used to be folded into the engine's first notice
// (which only sets the starting counts) and lost, and a request cancelled before that notice came
// left the client library running on freed memory. Each round registers a new listener, commits at
// once and must hear the change exactly once; the listener goes away with its request outstanding.
TEST_F(EventTest, ChangeCommittedRightAfterRegistrationIsHeardOnce)
{
    constexpr int Rounds = 200;
    int lost = 0;
    for (int round = 0; round < Rounds; ++round) {
        TIBEvents events;
        int heard = 0, alerts = 0;
        events.OnEventAlert = [&](TIBEvents *, const QString &name, int count, bool &) {
            ++alerts;
            if (name == "NOTE")
                heard += count;
        };
        events.SetDatabase(listener.get());
        events.SetEvents({"NOTE", "NOTETREE"});
        events.RegisterEvents();
        Post({"NOTE"});
        if (!WaitFor([&] { return heard > 0; })) {
            ++lost;
            continue;
        }
        // A second change after the first was heard: a duplicate of the first would show here.
        Post({"NOTETREE"});
        ASSERT_TRUE(WaitFor([&] { return alerts == 2; })) << "round " << round;
        ASSERT_EQ(heard, 1) << "round " << round;
    }
    EXPECT_EQ(lost, 0) << "changes lost in " << Rounds << " rounds";
}

// Listeners come and go (registered, re-registered with another list, destroyed) while another
// thread keeps committing posts on its own connection, so notices are in flight at every step.
TEST_F(EventTest, ListenersComeAndGoWhileChangesArePosted)
{
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    const QString path = File().Path();
    std::thread posterThread([&] {
        auto own = Attach(path);
        TIBTransaction tr;
        tr.SetDefaultDatabase(own.get());
        while (!stop) {
            tr.StartTransaction();
            ExecImmediate(tr, "EXECUTE BLOCK AS BEGIN POST_EVENT 'NOTE'; POST_EVENT 'CONTACT'; END");
            tr.Commit();
            ++commits;
        }
    });
    struct StopPoster
    {
        std::atomic<bool> &stop;
        std::thread &thread;
        ~StopPoster()
        {
            stop = true;
            thread.join();
        }
    } stopPoster{stop, posterThread};

    for (int round = 0; round < 60; ++round) {
        auto events = std::make_unique<TIBEvents>();
        int heard = 0;
        events->OnEventAlert = [&](TIBEvents *, const QString &, int, bool &) { ++heard; };
        events->SetDatabase(listener.get());
        events->SetEvents({"NOTE"});
        events->RegisterEvents();
        ASSERT_TRUE(WaitFor([&] { return heard > 0; })) << "round " << round;
        // Re-registering with another list, then destroying with notices queued or in flight.
        events->AddEvent("CONTACT");
        const int before = heard;
        ASSERT_TRUE(WaitFor([&] { return heard > before; })) << "round " << round;
        if (round % 3 == 0)
            QCoreApplication::processEvents();
        events.reset();
    }
    // Notices of the dropped requests reach nobody; the next listener still hears.
    TIBEvents last;
    int heard = 0;
    last.OnEventAlert = [&](TIBEvents *, const QString &, int, bool &) { ++heard; };
    last.SetDatabase(listener.get());
    last.SetEvents({"CONTACT"});
    last.RegisterEvents();
    EXPECT_TRUE(WaitFor([&] { return heard > 0; }));
    EXPECT_GT(commits.load(), 0);
}

// A handler that unregisters the listener delivering to it, or frees it, must not leave the
// listener running on the freed request; the rest of the notice goes on while the listener exists.
TEST_F(EventTest, HandlerThatUnregistersOrFreesItsListener)
{
    struct Case
    {
        bool free;
        QStringList heard;
    };
    for (const Case &c : {Case{false, {"CONTACT", "NOTE"}}, Case{true, {"CONTACT"}}}) {
        auto events = std::make_unique<TIBEvents>();
        QStringList heard;
        events->OnEventAlert = [&](TIBEvents *sender, const QString &name, int, bool &) {
            heard << name;
            if (c.free)
                events.reset();
            else
                sender->UnRegisterEvents();
        };
        events->SetDatabase(listener.get());
        events->SetEvents({"CONTACT", "NOTE"});
        events->RegisterEvents();
        Post({"NOTE", "CONTACT"});
        ASSERT_TRUE(WaitFor([&] { return !heard.isEmpty(); })) << "free " << c.free;
        // Both names come in one notice, which is processed in one go.
        EXPECT_EQ(heard, c.heard) << "free " << c.free;
        EXPECT_EQ(events == nullptr, c.free);
        if (events)
            EXPECT_FALSE(events->Registered());
    }
}
