/*
 * Tests two ways of passing on database events: TDBEvents calls registered procedures at moments
 * such as after opening, and TEventAlertList hands the names posted by the engine to the entries
 * that asked for them. The list is tried first with direct Dispatch calls, then behind a TIBEvents
 * listener that hears what a second connection commits. Notices arrive while Qt events are
 * processed, so these tests pump the event loop until something is heard or ten seconds have
 * passed.
 */
#include "db/db_events.h"

#include "app/core/exception.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_transaction.h"
#include "tests/db/engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace enginetest;

TEST(DBEvents, EachProcedureOncePerMomentInRegistrationOrder)
{
    // Only the addresses of these variables matter: they identify the owner of a registration, and
    // the values are never read.
    int keyA = 0, keyB = 0;
    QStringList calls;
    TDBEvents::RegisterEvent(dbeAfterOpen, &keyA, [&] { calls << "A open"; });
    // The same owner at the same moment is already registered, so this procedure is ignored and "A
    // open again" never appears.
    TDBEvents::RegisterEvent(dbeAfterOpen, &keyA, [&] { calls << "A open again"; });
    TDBEvents::RegisterEvent(dbeBeforeClose, &keyA, [&] { calls << "A close"; });
    TDBEvents::RegisterEvent(dbeAfterClose, &keyA, [&] { calls << "A closed"; });
    TDBEvents::RegisterEvent(dbeAfterOpen, &keyB, [&] { calls << "B open"; });

    TDBEvents::DoEvent(dbeAfterOpen);
    EXPECT_EQ(calls, (QStringList{"A open", "B open"}));
    calls.clear();
    TDBEvents::DoEvent(dbeBeforeClose);
    TDBEvents::DoEvent(dbeAfterClose);
    // Nobody registered for this moment, so the call must pass without adding anything to the
    // list.
    TDBEvents::DoEvent(dbeStopThreads);
    EXPECT_EQ(calls, (QStringList{"A close", "A closed"}));

    // The registrations are static and would outlive the test, while their lambdas refer to its
    // local variables. They have to be removed before it returns.
    TDBEvents::UnregisterEvents(&keyA);
    TDBEvents::UnregisterEvents(&keyB);
    calls.clear();
    TDBEvents::DoEvent(dbeAfterOpen);
    EXPECT_TRUE(calls.isEmpty());
}

TEST(EventAlertList, EntriesAnswerTheirNamesInAnyLetterCase)
{
    TEventAlertList alerts;
    int notes = 0, contacts = 0;
    QStringList named;
    // Both keys hold 0, since owners are told apart by address and not by value.
    const int noteKey = 0, contactKey = 0;
    EXPECT_TRUE(alerts.Add("NOTE,NOTETREE", &noteKey, TOnEventAlertP2([&] { ++notes; })));
    EXPECT_TRUE(alerts.Add("CONTACTFIELD,CONTACT,GROUP", &contactKey,
                           TOnEventAlertP1([&](const QString &name) { named << name; })));
    // The same owner and kind again: ignored, the first list stays.
    EXPECT_FALSE(alerts.Add("NOTETAB", &noteKey, TOnEventAlertP2([&] { ++notes; })));
    // The same owner with the other kind of procedure is a second entry.
    EXPECT_TRUE(alerts.Add("GROUP", &noteKey, TOnEventAlertP1([&](const QString &) { ++contacts; })));

    struct Case
    {
        const char *posted;
        int notes;
        QStringList named;
        int contacts;
    };
    // GROUP reaches two entries, the one of contactKey and the second one of noteKey. NOTETAB
    // reaches none because its list was refused, and CONTACTS none because whole names are
    // compared. An entry that takes the name gets it as posted, so "Contact" keeps its letter
    // case.
    const Case cases[] = {
        {"note", 1, {}, 0},         {"NOTETREE", 1, {}, 0},
        {"NOTETAB", 0, {}, 0},      {"Contact", 0, {"Contact"}, 0},
        {"GROUP", 0, {"GROUP"}, 1}, {"CONTACTS", 0, {}, 0},
    };
    for (const Case &c : cases) {
        notes = contacts = 0;
        named.clear();
        alerts.Dispatch(c.posted);
        EXPECT_EQ(notes, c.notes) << c.posted;
        EXPECT_EQ(named, c.named) << c.posted;
        EXPECT_EQ(contacts, c.contacts) << c.posted;
    }
    alerts.Clear();
    notes = 0;
    alerts.Dispatch("NOTE");
    EXPECT_EQ(notes, 0);
}

TEST(EventAlertList, ChangeOnASecondConnectionReachesTheFirst)
{
    // The trigger posts the value of KIND as the event name, so each inserted row chooses which
    // event is raised.
    TempDatabase file("CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY, KIND VARCHAR(20));\n"
                      "CREATE TRIGGER NOTES_AI FOR NOTES AFTER INSERT AS BEGIN POST_EVENT NEW.KIND; END");
    auto main = Attach(file.Path());
    auto other = Attach(file.Path());
    TIBEvents listener;
    TEventAlertList alerts;
    QStringList heard;
    const int key = 0;
    alerts.Add("NOTE,NOTETREE", &key, TOnEventAlertP1([&](const QString &name) { heard << name; }));
    const auto dispatch = [&](const QString &name) { alerts.Dispatch(name); };
    RegisterEventNames(listener, *main, "NOTE,NOTETREE", dispatch);
    // The second registration adds to the first instead of replacing it, so the listener holds
    // three names, in sorted order.
    RegisterEventNames(listener, *main, "NOTETAB", dispatch);
    EXPECT_TRUE(listener.Registered());
    EXPECT_EQ(listener.Events(), (QStringList{"NOTE", "NOTETAB", "NOTETREE"}));
    // A name of 70 characters is refused with an exception, and the names registered before it
    // keep working, as the rest of the test shows.
    EXPECT_THROW(RegisterEventNames(listener, *main, QString(70, 'X'), dispatch), Exception);

    TIBTransaction tr;
    tr.SetDefaultDatabase(other.get());
    tr.StartTransaction();
    ExecImmediate(tr, "INSERT INTO NOTES VALUES (1, 'NOTETAB')");
    ExecImmediate(tr, "INSERT INTO NOTES VALUES (2, 'NOTETREE')");
    // The engine delivers posted events only on commit, so nothing can be heard before this line.
    tr.Commit();

    QElapsedTimer clock;
    clock.start();
    while (heard.isEmpty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // NOTETAB reached the listener too, but no entry asked for it.
    EXPECT_EQ(heard, QStringList{"NOTETREE"});
    // Stops the listener while the list and the strings used by dispatch still exist. Both are
    // declared after the listener and are therefore destroyed before it.
    listener.SetRegistered(false);
}

// The re-registration of RegisterEventNames used to cancel a request before the engine's first
// notice had come (the client library then ran on freed memory) and to take a change committed at
// once for part of the starting counts. Every round: a new listener, two registrations, a commit
// on the second connection at once; both changes of the round are heard, each once.
TEST(EventAlertList, EveryChangeRightAfterRegistrationIsHeardOnce)
{
    TempDatabase file;
    auto main = Attach(file.Path());
    auto other = Attach(file.Path());
    TIBTransaction tr;
    tr.SetDefaultDatabase(other.get());
    // EXECUTE BLOCK posts the event without touching a table, so the database can stay empty.
    const auto commitPost = [&](const char *name) {
        tr.StartTransaction();
        ExecImmediate(tr, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(name));
        tr.Commit();
    };
    const auto waitFor = [](const std::function<bool()> &done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asks once more after the loop, so a notice that came in the last pass still counts.
        return done();
    };

    // The outcome depends on timing, so one good round says little and the sequence is repeated
    // many times.
    constexpr int Rounds = 200;
    int lost = 0;
    for (int round = 0; round < Rounds; ++round) {
        TIBEvents listener;
        TEventAlertList alerts;
        QStringList heard;
        const int notes = 0, tabs = 0;
        alerts.Add("NOTE,NOTETREE", &notes, TOnEventAlertP1([&](const QString &name) { heard << name; }));
        alerts.Add("NOTETAB", &tabs, TOnEventAlertP1([&](const QString &name) { heard << name; }));
        const auto dispatch = [&](const QString &name) { alerts.Dispatch(name); };
        RegisterEventNames(listener, *main, "NOTE,NOTETREE", dispatch);
        RegisterEventNames(listener, *main, "NOTETAB", dispatch);
        // No Qt events are processed between the registration and this commit, which makes the
        // change fall as close to the registration as possible.
        commitPost("NOTETREE");
        // A lost change is only counted, so that the message at the end can tell how many rounds
        // were affected.
        if (!waitFor([&] { return !heard.isEmpty(); })) {
            ++lost;
            continue;
        }
        commitPost("NOTETAB");
        // Waits for at least two entries and then compares the whole list. A change heard twice
        // would also make two entries, but the wrong ones.
        ASSERT_TRUE(waitFor([&] { return heard.size() >= 2; })) << "round " << round;
        ASSERT_EQ(heard, (QStringList{"NOTETREE", "NOTETAB"})) << "round " << round;
    }
    EXPECT_EQ(lost, 0) << "changes lost in " << Rounds << " rounds";
}
