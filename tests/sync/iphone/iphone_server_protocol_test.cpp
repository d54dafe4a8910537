// The command protocol against the test phone (tests/servers/fake_iphone.py) over 127.0.0.1:
// answers in parts, change batches of 20 with their statuses, and phones that misbehave.

#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/sync/iphone/iphone_server_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

// Plays a phone process and a TiPhoneServer against each other and checks both ends. TPhoneRun
// writes the starting records to a JSON file, starts the phone on the server's port, and Connect
// serves until the hello has set SyncVersion to 3. The server is driven from the test's own
// thread, through ServeUntil or through a send that waits, so an expectation holds only after one
// of these has returned. Dump and Received then read back what the phone stored and which
// documents it got, by type.
QJsonArray contactsNamed(int Count, int FirstId = 1)
{
    QJsonArray contacts;
    // Ids start at FirstId but names at 0, so with the defaults id 5 is called Ada4. The contacts
    // name group 7, so a test that checks membership has to supply a group with that id.
    for (int i = 0; i < Count; ++i)
        contacts.append(QJsonObject{{"recordId", FirstId + i},
                                    {"firstName", QStringLiteral("Ada%1").arg(i)},
                                    {"lastName", "Lovelace"},
                                    {"groupIds", QJsonArray{7}}});
    return contacts;
}

TEST(iPhoneServerProtocolTest, AnAnswerInPartsIsAskedForPartByPart)
{
    struct TCase
    {
        // Goes out after "connect "; an empty text asks for an ordinary connection.
        const char *Switches;
        // The Done values expected from the progress callback. Five contacts in parts of 2 arrive
        // as 2, 2 and 1: added up that is 2, 4, 5, and with the count started again for each part
        // it is 2, 2, 1.
        QList<int> Done;
    };
    // "count" in a later part starts the count again before that part's contacts.
    const TCase cases[] = {{"", {2, 4, 5}}, {"count-each-part", {2, 2, 1}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Switches);
        iphonetest::TPhoneRun<> run({{"groups", QJsonArray{QJsonObject{{"id", 7}, {"name", "Family"}}}},
                                     {"contacts", contactsNamed(5)}},
                                    2);
        ASSERT_TRUE(run.Phone->Started()) << run.Phone->Errors().toStdString();
        ASSERT_TRUE(run.Connect(c.Switches));
        EXPECT_EQ(run.Rig.Phone.DeviceName, QString::fromUtf8("Zoë's phone"));
        EXPECT_EQ(run.Rig.Phone.SystemVersion, "17.2");
        // The offset is a fraction of a day, so 1.0 / 24 / 60 is one minute.
        EXPECT_LT(std::abs(run.Rig.Phone.GetClockOffset()), 1.0 / 24 / 60) << "the phone's clock is ours";
        QList<int> done;
        run.Rig.Phone.OnContactsReceiveProgress = [&](int Done, int Total, bool &) {
            done << Done;
            EXPECT_EQ(Total, 5);
        };
        ASSERT_TRUE(run.ReceiveContacts());
        EXPECT_EQ(done, c.Done);
        ASSERT_EQ(run.Rig.Phone.ContactCount(), 5);
        ASSERT_EQ(run.Rig.Phone.ContGroupCount(), 1);
        EXPECT_EQ(run.Rig.Phone.GetContact(4)->FirstName, "Ada4");
        // The phone sent just the number 7; the server must have turned it into the group object
        // it holds.
        EXPECT_TRUE(run.Rig.Phone.GetContact(4)->HasGroup(run.Rig.Phone.GetContGroup(0)));
        // Type 2 is the request for contacts. Three parts need three requests: the first carries
        // id 0, the ones that ask for a further part carry id 1.
        const QList<QJsonObject> asked = run.Received(2);
        ASSERT_EQ(asked.size(), 3);
        EXPECT_EQ(asked[0].value("id").toInt(), 0);
        EXPECT_EQ(asked[1].value("id").toInt(), 1);
        EXPECT_EQ(asked[2].value("id").toInt(), 1);
    }
}

TEST(iPhoneServerProtocolTest, ChangesGoInBatchesOfTwentyUntilNoneIsLeft)
{
    iphonetest::TPhoneRun<> run({});
    ASSERT_TRUE(run.Connect());
    for (int i = 0; i < 45; ++i) {
        TiPSContact *contact = run.Rig.Phone.AddContact();
        contact->FirstName = QStringLiteral("New%1").arg(i);
        // Marks the contact for sending. The mark goes once the phone's status has come back,
        // which is checked below.
        contact->Changed = true;
    }
    QList<int> progress;
    run.Rig.Phone.OnContactsSendProgress = [&](int Done, int Total, bool &) {
        progress << Done;
        EXPECT_EQ(Total, 45);
    };
    // Counts the end of the whole send, not of a batch: three batches must still give 1.
    int sent = 0;
    run.Rig.Phone.OnContactsSent = [&](TiPhoneServer *) { ++sent; };
    run.Rig.Phone.SendGroupsAndContacts(true); // waits for the statuses of all three
    EXPECT_FALSE(run.Rig.Phone.Waiting);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(progress, (QList<int>{20, 40, 45}));
    // A number left here would mean an operation whose status was not matched to its contact.
    EXPECT_EQ(run.Rig.Phone.PendingContactOpCount(), 0);
    for (int i = 0; i < run.Rig.Phone.ContactCount(); ++i) {
        EXPECT_FALSE(run.Rig.Phone.GetContact(i)->Changed);
        // A contact made here has RecordId 0 until the phone names one, so a value above 100 shows
        // that the phone's new id was taken over.
        EXPECT_GT(run.Rig.Phone.GetContact(i)->RecordId, 100);
    }
    const QJsonObject phone = run.Dump();
    EXPECT_EQ(phone.value("contacts").toArray().size(), 45);
    QList<int> batches;
    // A set, so that a number used twice, even in different batches, would leave fewer than 45
    // entries.
    QSet<int> opNums;
    for (const QJsonValue &entry : phone.value("received").toArray())
        if (entry.toObject().value("type").toInt() == 3) {
            const QJsonArray ops = entry.toObject().value("ops").toArray();
            batches << int(ops.size());
            for (const QJsonValue &op : ops) {
                opNums << op.toObject().value("opNum").toInt();
                EXPECT_EQ(op.toObject().value("operation").toInt(), 0);
                EXPECT_EQ(op.toObject().value("container").toString(), "contacts");
            }
        }
    EXPECT_EQ(batches, (QList<int>{20, 20, 5}));
    EXPECT_EQ(opNums.size(), 45);
}

TEST(iPhoneServerProtocolTest, GroupsGoFirstAndADeletedContactThePhoneNeverHadIsNotSent)
{
    iphonetest::TPhoneRun<> run(
        {{"groups", QJsonArray{QJsonObject{{"id", 7}, {"name", "Family"}}}}, {"contacts", contactsNamed(3)}});
    ASSERT_TRUE(run.Connect());
    ASSERT_TRUE(run.ReceiveContacts());
    run.Rig.Phone.GetContGroup(0)->Name = "Kin";
    run.Rig.Phone.GetContGroup(0)->Changed = true;
    // Deleting this one has to reach the phone, as it has an id there; the contact added next has
    // none and can simply be dropped.
    run.Rig.Phone.GetContact(0)->Deleted = true; // the phone's id 1
    TiPSContact *local = run.Rig.Phone.AddContact();
    local->Deleted = true;
    run.Rig.Phone.GetContact(1)->LastName = "Byron";
    run.Rig.Phone.GetContact(1)->Changed = true;
    // The three numbers expected are for the renamed group, the deleted contact and the changed
    // contact.
    const qint64 before = run.Rig.Phone.OperationCounter;
    run.Rig.Phone.SendGroupsAndContacts(true);
    EXPECT_EQ(run.Rig.Phone.OperationCounter, before + 3) << "the local-only contact took no number";
    // Three received and one added, less the two deleted, leaves 2, and the phone's id 2 moves up
    // to index 0.
    EXPECT_EQ(run.Rig.Phone.ContactCount(), 2);
    EXPECT_EQ(run.Rig.Phone.GetContact(0)->RecordId, 2);

    const QList<QJsonObject> batches = run.Received(3);
    // The group change fills a batch of its own although both kinds would fit into one of 20.
    ASSERT_EQ(batches.size(), 2);
    const QJsonArray first = batches[0].value("ops").toArray();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toObject().value("container").toString(), "groups");
    EXPECT_EQ(first[0].toObject().value("fields").toObject().value("name").toString(), "Kin");
    const QJsonArray second = batches[1].value("ops").toArray();
    ASSERT_EQ(second.size(), 2);
    for (const QJsonValue &op : second) {
        EXPECT_EQ(op.toObject().value("container").toString(), "contacts");
        // toString gives an empty text for a value that is absent or not a string, so this also
        // requires the id to be sent as text.
        EXPECT_NE(op.toObject().value("fields").toObject().value("recordId").toString(), "")
            << "only contacts the phone has";
    }
    const QJsonObject phone = run.Dump();
    EXPECT_EQ(phone.value("contacts").toArray().size(), 2);
    EXPECT_EQ(phone.value("groups").toArray()[0].toObject().value("name").toString(), "Kin");
}

TEST(iPhoneServerProtocolTest, StatusesWithoutCodeOrWithoutTheNewIdEndAsErrors)
{
    struct TCase
    {
        const char *Switches;
        // A status without a code ends the matter after one send; one without the new id has the
        // contact sent once more before it counts as an error.
        int Sends; // how often the new contact went out
    };
    const TCase cases[] = {{"no-code", 1}, {"no-record-id", 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Switches);
        iphonetest::TPhoneRun<> run({});
        ASSERT_TRUE(run.Connect(c.Switches));
        TiPSContact *contact = run.Rig.Phone.AddContact();
        contact->FirstName = "Grace";
        contact->Changed = true;
        int sent = 0;
        run.Rig.Phone.OnContactsSent = [&](TiPhoneServer *) { ++sent; };
        // A phone that keeps leaving out the id would keep the send going: give up after a while.
        int waits = 0;
        // Takes over the waiting inside the send. Clearing Waiting in round 501 lets the send
        // return, so a failure shows in the expectations and not as a test that hangs.
        run.Rig.Phone.OnWait = [&] {
            run.Rig.Phone.Poll(20);
            if (++waits > 500)
                run.Rig.Phone.Waiting = false;
        };
        run.Rig.Phone.SendGroupsAndContacts(true);
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(contact->ErrorCode, -1);
        // The contact stays marked and without an id, so it is still a new contact to be sent.
        EXPECT_TRUE(contact->Changed);
        EXPECT_EQ(contact->RecordId, 0);
        const QList<QJsonObject> batches = run.Received(3);
        ASSERT_EQ(batches.size(), c.Sends);
        // The error must be logged for the last attempt's number. The second count below shows
        // that an earlier attempt logged no such error.
        const int lastOp = batches.last().value("ops").toArray()[0].toObject().value("opNum").toInt();
        EXPECT_EQ(run.Rig.Logged(QStringLiteral("Operation #%1 error -1: ").arg(lastOp)), 1);
        EXPECT_EQ(run.Rig.Logged("error -1"), 1);
    }
}

TEST(iPhoneServerProtocolTest, CalendarsAndEventsComeInPartsAndTakeTheirNewIds)
{
    QJsonArray events;
    for (int i = 0; i < 3; ++i)
        events.append(QJsonObject{{"recordId", QStringLiteral("e%1").arg(i)},
                                  {"title", QStringLiteral("Meeting %1").arg(i)},
                                  {"calendarId", "c1"}});
    iphonetest::TPhoneRun<> run(
        {{"calendars", QJsonArray{QJsonObject{{"recordId", "c1"}, {"title", "Home"}, {"default", 1}}}},
         {"events", events}},
        2);
    ASSERT_TRUE(run.Connect());
    int received = 0;
    run.Rig.Phone.OnEventsReceived = [&](TiPhoneServer *) { ++received; };
    run.Rig.Phone.RequestEvents(qrvl::EncodeDate(2027, 1, 1), qrvl::EncodeDate(2027, 2, 1), true);
    // The callback comes after the last part: the serving stops at the first call, and all three
    // events must be there by then.
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received == 1; }));
    ASSERT_EQ(run.Rig.Phone.EventCount(), 3);
    ASSERT_EQ(run.Rig.Phone.CalendarCount(), 1);
    EXPECT_EQ(run.Rig.Phone.DefaultCalendar, run.Rig.Phone.GetCalendar(0));
    EXPECT_EQ(run.Rig.Phone.GetEvent(2)->Calendar, run.Rig.Phone.GetCalendar(0));
    const QList<QJsonObject> asked = run.Received(6);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].value("id").toInt(), 1);

    TiPSEvent *moved = run.Rig.Phone.GetEvent(0);
    moved->Title = "Moved";
    moved->Changed = true;
    TiPSEvent *added = run.Rig.Phone.AddEvent();
    added->Title = "Added";
    // Dates count in days, so 0.5 is noon and 1.0 / 24 one hour.
    added->Starts = qrvl::EncodeDate(2027, 1, 5) + 0.5;
    added->Ends = added->Starts + 1.0 / 24;
    added->Changed = true;
    run.Rig.Phone.SendCalendarsAndEvents(true);
    EXPECT_FALSE(moved->Changed);
    // A changed event keeps the phone's id, while the added one, which had none, must have been
    // given one.
    EXPECT_EQ(moved->RecordId, "e0");
    EXPECT_FALSE(added->Changed);
    EXPECT_FALSE(added->RecordId.isEmpty());
    const QJsonObject phone = run.Dump();
    QStringList titles;
    for (const QJsonValue &event : phone.value("events").toArray())
        titles << event.toObject().value("title").toString();
    EXPECT_EQ(titles, (QStringList{"Moved", "Meeting 1", "Meeting 2", "Added"}));
}

struct TMisbehaviour
{
    const char *Switches;
    // Text that a log line has to contain. For "split-utf8" it is the plain connection line,
    // because that phone is expected to sync normally.
    const char *LogLine;
};

TEST(iPhoneServerProtocolTest, AMisbehavingPhoneEndsInALogLineAndTheNextOneSyncs)
{
    const TMisbehaviour cases[] = {
        {"truncated", "bytes without \"</command>\""},
        {"huge", "bytes without \"</command>\""}, // cut off before its end comes
        {"silent", "sent no device information within 30 seconds"},
        {"close-mid-batch", "Client 127.0.0.1 disconnected"},
        {"bad-record", "XML Parsing error"},
        {"split-utf8", "Client 127.0.0.1 connected"},
    };
    for (const TMisbehaviour &c : cases) {
        SCOPED_TRACE(c.Switches);
        iphonetest::TPhoneRun<> run({{"contacts", contactsNamed(3)}});
        // Made a QString so that == compares the text; two const char pointers would be compared
        // by address.
        const QString switches = c.Switches;
        if (switches == "silent" || switches == "truncated" || switches == "huge") {
            // Cut off before or right after the hello, so no hello to wait for.
            ASSERT_TRUE(run.Phone->Command("connect " + switches.toUtf8(), "connected", 10000));
            ASSERT_TRUE(run.Rig.ServeUntil([&] { return run.Rig.Phone.Connected(); }));
            // The rig's clock is turned one millisecond past the 30 seconds, so the limit is
            // reached without waiting for it.
            if (switches == "silent")
                run.Rig.Now += 30001;
        } else {
            ASSERT_TRUE(run.Connect(switches));
        }
        if (switches == "close-mid-batch") {
            TiPSContact *contact = run.Rig.Phone.AddContact();
            contact->Changed = true;
            run.Rig.Phone.SendGroupsAndContacts(true); // returns when the phone goes
            // A broken connection is not an error of the contact: it stays marked, without id and
            // without error code, ready for the next send.
            EXPECT_TRUE(contact->Changed);
            EXPECT_EQ(contact->RecordId, 0);
            EXPECT_EQ(contact->ErrorCode, 0);
        }
        if (switches == "bad-record" || switches == "split-utf8") {
            // The connection stays: the first answer fails on its broken record, the next one reads.
            if (switches == "bad-record") {
                run.Rig.Phone.RequestContacts();
                // ServeUntil catches what Poll throws and collects it in Errors, which is how the
                // broken answer becomes visible here.
                ASSERT_TRUE(run.Rig.ServeUntil([&] { return !run.Rig.Errors.isEmpty(); }));
                EXPECT_EQ(run.Rig.Errors, QStringList{"XML Parsing error"});
            }
            ASSERT_TRUE(run.ReceiveContacts());
            EXPECT_EQ(run.Rig.Phone.ContactCount(), 3);
            EXPECT_EQ(run.Rig.Phone.DeviceName, QString::fromUtf8("Zoë's phone"));
            EXPECT_EQ(run.Rig.Logged(c.LogLine), 1);
            EXPECT_TRUE(run.Rig.Phone.Connected());
            // These two cases keep their connection, so the checks for a dropped phone and a new
            // connection do not apply.
            continue;
        }
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return run.Rig.Logged(c.LogLine) >= 1; }))
            << run.Rig.Lines.join("\n").toStdString();
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return !run.Rig.Phone.Connected(); }));
        // Only the connection has gone; the server must still be active for the phone to connect
        // again. Connect clears SyncVersion first, so a value left from the earlier hello cannot
        // pass for the new one.
        EXPECT_TRUE(run.Rig.Phone.Active());
        ASSERT_TRUE(run.Connect());
        ASSERT_TRUE(run.ReceiveContacts());
        EXPECT_EQ(run.Rig.Phone.ContactCount(), 3);
    }
}

} // namespace
