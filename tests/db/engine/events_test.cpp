#include "db/engine/ib_database.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_transaction.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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
    // Let the engine's first notice arrive before anything is posted.
    WaitFor([] { return false; }, 200);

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
    WaitFor([] { return false; }, 200);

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
