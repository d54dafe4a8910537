// The command protocol against the test app (tests/servers/fake_android.py) over 127.0.0.1: the
// hello and the server info, the app's address book in pages, the desktop's lists in pages of
// 50, and apps that misbehave.

#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

// Runs the test app as a process of its own, so replies cross a real socket and the app's view is
// known only through its dumps.
struct TAppRun
{
    QTemporaryDir Dir;
    // Serves both ways: it holds the app's records at the start, and the app's dump is read back
    // from it.
    QString Store;
    androidtest::TServerRig<> Rig;
    std::unique_ptr<TPeerProcess> App;
    // Counts the hellos the server has taken in, over all connections of this run.
    int Infos = 0;

    // The store has to be written before the process starts. The rig's server is already listening
    // by then, so its port can be passed on.
    explicit TAppRun(const QJsonObject &Records = {}, int PageSize = 50)
    {
        Store = Dir.filePath("app.json");
        QFile file(Store);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(Records).toJson());
        file.close();
        Rig.App.OnInfoReceived = [this](TAndroidServer *) { ++Infos; };
        App = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + "/tests/servers/fake_android.py", Store,
                                        QString::number(Rig.Port()), QString::number(PageSize)});
    }
    bool Started() const { return App->Started(); }
    // Connects the app and serves until its hello has been answered.
    bool Connect(const QString &Switches = QString())
    {
        // Compared relatively, because one run may connect more than once: in the hostile cases
        // the next app's hello can be the first or the second.
        const int infos = Infos;
        // Nothing polls the server during Command, so the hello is read only in ServeUntil. An app
        // that never sends one would make this fail.
        return App->Command(("connect " + Switches).toUtf8(), "connected", 10000) &&
               Rig.ServeUntil([&] { return Infos == infos + 1; });
    }
    // Asks the app for a fresh dump each time, so repeated calls can see commands that arrived in
    // between.
    QJsonObject Dump() { return androidtest::dumpApp(*App, Store); }
    QList<QJsonObject> Received(int Type) { return androidtest::receivedOfType(Dump(), Type); }
};

// Each case starts the server with values the hello has to overwrite, so a field that is not read
// shows up as a leftover.
TEST(AndroidServerProtocolTest, TheHelloIsReadAndAnsweredWithTheServerInfo)
{
    struct TCase
    {
        const char *Switches;
        int SyncVersion;
        bool NewContactsType;
        // Whether the hello carries the app's time, which decides if ClockOffset is worked out
        // anew or kept.
        bool Now;
    };
    const TCase cases[] = {
        {"", 10, false, true},
        {"version=9 new-contacts", 9, true, true},
        {"new-contacts-tags no-now", 10, false, false},
        {"split-utf8 new-contacts", 10, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Switches);
        TAppRun run;
        ASSERT_TRUE(run.Started()) << run.App->Errors().toStdString();
        run.Rig.App.SyncAttachments = true;
        // Far from the true offset, since both clocks are on one machine. It tells an offset that
        // was replaced from one that was kept.
        run.Rig.App.ClockOffset = 5.0;
        // What an earlier connection left is cleared by this one.
        run.Rig.App.NewContactsType = !c.NewContactsType;
        ASSERT_TRUE(run.Connect(c.Switches));
        EXPECT_EQ(run.Rig.App.SyncVersion, c.SyncVersion);
        EXPECT_EQ(run.Rig.App.NewContactsType, c.NewContactsType);
        EXPECT_EQ(run.Rig.App.UUID, "A-7F3C");
        EXPECT_EQ(run.Rig.App.ClientID, 4711);
        EXPECT_EQ(run.Rig.App.DeviceVersion, 34);
        EXPECT_EQ(run.Rig.App.Manufacturer, QString::fromUtf8("Zoë Mobile"));
        EXPECT_EQ(run.Rig.App.Model, QString::fromUtf8("Pixelé 9"));
        if (c.Now) {
            // ClockOffset is in days, so 5.0 / 86400 is five seconds, room enough for the time the
            // hello takes.
            EXPECT_LT(std::abs(run.Rig.App.ClockOffset), 5.0 / 86400) << "the app's clock is ours";
        } else {
            EXPECT_EQ(run.Rig.App.ClockOffset, 5.0) << "a hello without NOW keeps the offset";
        }
        QList<QJsonObject> infos;
        // The answer may still be on its way when Connect returns, so the app is dumped again
        // until it shows up. The assignment inside the condition keeps the dump that had it.
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return !(infos = run.Received(4)).isEmpty(); }));
        ASSERT_EQ(infos.size(), 1);
        EXPECT_EQ(infos[0].value("id").toInt(), 7);
        const QJsonObject info = infos[0].value("info").toObject();
        EXPECT_EQ(info.value("qrvlWinVersion").toString(), "7.1.0");
        // Follows SyncAttachments, switched on above; the flag travels as the text 1.
        EXPECT_EQ(info.value("syncAttachments").toString(), "1");
    }
}

// Five contacts at two to a page take three requests, for 2, 2 and 1 contacts. The one group comes
// along as well.
TEST(AndroidServerProtocolTest, TheAddressBookIsAskedForPageByPage)
{
    QJsonArray contacts;
    // The ids run from 20 to 24, all of two digits, which the reader below relies on.
    for (int i = 0; i < 5; ++i)
        contacts.append(QJsonObject{{"contactId", 20 + i}, {"displayName", QStringLiteral("Ada %1").arg(i)}});
    TAppRun run({{"contacts", contacts}, {"groups", QJsonArray{QJsonObject{{"id", 3}, {"name", "Family"}}}}},
                2);
    ASSERT_TRUE(run.Started()) << run.App->Errors().toStdString();
    QStringList read;
    // Returns the contact's id so that repeats can be recognised. Adding 11, the length of
    // "<contactId>", to where the tag starts gives the position of the two digits.
    run.Rig.App.RecordReaders[QStringLiteral("contact")] = {[&](const QByteArray &Text) {
                                                                read << QString::fromUtf8(Text);
                                                                const qsizetype at =
                                                                    Text.indexOf("<contactId>") + 11;
                                                                return QString::fromUtf8(Text.mid(at, 2));
                                                            },
                                                            [&] { read.removeLast(); }};
    // Returns no id and has no function to drop a record, so groups are read without a check for
    // repeats.
    run.Rig.App.RecordReaders[QStringLiteral("group")] = {[&](const QByteArray &Text) {
                                                              read << QString::fromUtf8(Text);
                                                              return QString();
                                                          },
                                                          nullptr};
    ASSERT_TRUE(run.Connect());
    int received = 0;
    QList<int> progress;
    run.Rig.App.OnContactsReceived = [&](TAndroidServer *) { ++received; };
    run.Rig.App.OnContactsProgress = [&](int Done, int Total, bool &) {
        progress << Done;
        EXPECT_EQ(Total, 5);
    };
    run.Rig.App.RequestPhoneContacts();
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return received == 1; }));
    // Progress is reported per contact, not per page, and the group is not counted in it.
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5}));
    // Five contacts and one group. The group was read first, so the contacts take places 1 to 5
    // and the last is the one with id 24.
    ASSERT_EQ(read.size(), 6);
    EXPECT_EQ(read[0], "<group><id>3</id><name>Family</name></group>");
    EXPECT_EQ(read[5], "<contact><contactId>24</contactId><displayName>Ada 4</displayName></contact>");
    const QList<QJsonObject> asked = run.Received(2);
    ASSERT_EQ(asked.size(), 3);
    // The first request has id 0 and the later ones id 1: starting the list and asking for more of
    // it are different commands.
    EXPECT_EQ(asked[0].value("id").toInt(), 0);
    EXPECT_EQ(asked[1].value("id").toInt(), 1);
    EXPECT_EQ(asked[2].value("id").toInt(), 1);
    // Errors gathers what Poll threw, such as a wrong count, which ServeUntil would otherwise pass
    // over.
    EXPECT_TRUE(run.Rig.Errors.isEmpty()) << run.Rig.Errors.join('\n').toStdString();
}

// Here another program parses the pages, so the XML itself is tested along with the paging.
TEST(AndroidServerProtocolTest, AListOfAHundredAndTwentyReachesTheAppInThreePages)
{
    TAppRun run;
    ASSERT_TRUE(run.Started()) << run.App->Errors().toStdString();
    ASSERT_TRUE(run.Connect());
    std::vector<std::unique_ptr<androidtest::TTestOutgoing>> records;
    for (int i = 0; i < 120; ++i) {
        records.push_back(std::make_unique<androidtest::TTestOutgoing>());
        // Holds a character of two bytes and the signs XML must escape, so a name written raw
        // would break the page or come back changed.
        records.back()->Name = QString::fromUtf8("Zoë & <%1>").arg(i);
        records.back()->Op = i % 2;
        run.Rig.App.ContactOps.Records.push_back(records.back().get());
    }
    int sent = 0;
    run.Rig.App.OnContactsSent = [&](TAndroidServer *) { ++sent; };
    // No OnProcessMessages is set, so serving the connection during the wait is left wholly to
    // SendList.
    run.Rig.App.SendList(3, run.Rig.App.ContactOps, nullptr, true);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(run.Rig.App.ContactOps.Pending.empty());
    const QList<QJsonObject> pages = run.Received(3);
    ASSERT_EQ(pages.size(), 3);
    QList<int> sizes;
    for (const QJsonObject &page : pages)
        sizes << page.value("ops").toArray().size();
    EXPECT_EQ(sizes, (QList<int>{50, 50, 20}));
    const QJsonObject last = pages[2].value("ops").toArray().last().toObject();
    // Record 119 is the last one, and 119 % 2 = 1, so operation and name both show that the order
    // was kept up to the end.
    EXPECT_EQ(last.value("operation").toInt(), 1);
    EXPECT_EQ(last.value("fields").toObject().value("displayName").toString(),
              QString::fromUtf8("Zoë & <119>"));
    // Exactly once each: none left out at a page's edge and none settled again by a later reply.
    for (const auto &record : records)
        EXPECT_EQ(record->Settled, 1);
}

// Each misbehaving app ends in a log line, and the next connection is served.
TEST(AndroidServerProtocolTest, EachHostileAppEndsInALogLineAndTheNextIsServed)
{
    struct TCase
    {
        const char *Switches;
        // Part of the line that must appear exactly once, so an app is not reported twice.
        const char *Line;
    };
    const TCase cases[] = {
        {"silent", "sent no hello within 30 seconds: connection closed"},
        {"oversize", "without \"</command>\": connection closed"},
        {"no-end", "disconnected"},
        {"close-mid-page", "disconnected"},
        {"missing-statuses", "sent no replies within 120 seconds: connection closed"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Switches);
        TAppRun run;
        ASSERT_TRUE(run.Started()) << run.App->Errors().toStdString();
        // 1,048,576 bytes, a bound the oversize app can pass quickly.
        run.Rig.App.MaxMessageBytes = 1024 * 1024;
        const QString switches = QString::fromLatin1(c.Switches);
        std::vector<std::unique_ptr<androidtest::TTestOutgoing>> records;
        if (switches == "silent") {
            // Connect can't be used, as it waits for a hello this app never sends. The command
            // goes to the process directly and only the connection is awaited.
            ASSERT_TRUE(run.App->Command("connect silent", "connected", 10000));
            ASSERT_TRUE(run.Rig.ServeUntil([&] { return run.Rig.App.IsClientConnected(); }));
            run.Rig.Now += 30001;
        } else if (switches == "oversize" || switches == "no-end") {
            // The hello itself is in order in these cases; what goes wrong comes after it and is
            // met by the polling further down.
            ASSERT_TRUE(run.Connect(switches));
        } else {
            ASSERT_TRUE(run.Connect(switches));
            // Three records fit one page, so a single reply, or the lack of it, decides the
            // outcome.
            for (int i = 0; i < 3; ++i) {
                records.push_back(std::make_unique<androidtest::TTestOutgoing>());
                run.Rig.App.ContactOps.Records.push_back(records.back().get());
            }
            // Time passes while the server waits for the statuses.
            run.Rig.App.OnProcessMessages = [&] {
                run.Rig.App.Poll(20);
                // The hello gives the first such line and the app's reply to the page the second.
                // Until then the clock stands still, so the timeout can't strike before the reply;
                // afterwards each pass adds 30 seconds.
                if (run.Rig.Logged("XML Parsed") >= 2)
                    run.Rig.Now += 30 * 1000;
            };
            run.Rig.App.SendList(3, run.Rig.App.ContactOps, nullptr, true);
            EXPECT_FALSE(run.Rig.App.Waiting);
        }
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return run.Rig.Logged(c.Line) == 1; }))
            << run.Rig.Lines.join('\n').toStdString();
        ASSERT_TRUE(run.Rig.ServeUntil([&] { return !run.Rig.App.IsClientConnected(); }));
        // A command that was cut short or grew too large is discarded before parsing, so it must
        // not appear as an XML error.
        EXPECT_EQ(run.Rig.Logged("XML Parsing error"), 0);
        EXPECT_TRUE(run.Rig.Errors.isEmpty()) << run.Rig.Errors.join('\n').toStdString();
        // The handler belongs to the wait for this list, and its clock jumps must not reach the
        // next app.
        run.Rig.App.OnProcessMessages = nullptr;
        // The same process connects again without switches, which shows that the server took no
        // lasting harm from the connection before.
        ASSERT_TRUE(run.Connect()) << "the next app is served";
        EXPECT_EQ(run.Rig.App.SyncVersion, 10);
    }
}

} // namespace
