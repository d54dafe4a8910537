// The phone server's side of the connection: documents cut at their closing tag, the one phone
// it serves, the phones it cuts off, its start and stop. A bare client plays the phone.

#include "tests/sync/iphone/iphone_server_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>

namespace {

using iphonetest::TBareClient;

// Keeps the documents it is given instead of reading them.
class TRecordingServer : public TiPhoneServer
{
public:
    QStringList Documents;
    // Some expected pieces, such as "art</command>", aren't valid XML. Storing the raw text lets
    // the test compare exactly what the cutting yields, with no parser in the way.
    bool Dispatch(const QString &Text) override
    {
        Documents << Text;
        return true;
    }
};

struct TFramingCase
{
    const char *Name;
    // Each piece reaches the server in a read of its own, after GapMs on the server's clock.
    std::vector<std::pair<qint64, QByteArray>> Pieces;
    QStringList Expected;
};

TEST(iPhoneServerFramingTest, DocumentsAreCutAtTheirClosingTagWhateverTheReadsHold)
{
    // Two bytes in UTF-8. left(1) and mid(1) put one in each read, so decoding each read by itself
    // would spoil the letter; the bytes have to be joined first.
    const QByteArray e = QString::fromUtf8("é").toUtf8();
    // The last two rows fix the limit from both sides. After 60000 ms the part is kept and "part"
    // is completed; after 61000 ms "<command>p" is dropped, and what follows is cut at its closing
    // tag as a document of its own.
    const TFramingCase cases[] = {
        {"two in one read",
         {{0, "<command>a</command><command>b</command>"}},
         {"<command>a</command>", "<command>b</command>"}},
        {"a character split between reads",
         {{0, "<command>Gr" + e.left(1)}, {1000, e.mid(1) + "ta</command>"}},
         {QString::fromUtf8("<command>Gréta</command>")}},
        {"the tag itself split", {{0, "<command>x</com"}, {10, "mand>"}}, {"<command>x</command>"}},
        {"text after the last tag starts the next",
         {{0, "<command>x</command>\r\n<comm"}, {10, "and>y</command>"}},
         {"<command>x</command>", "\r\n<command>y</command>"}},
        {"60 s of silence keeps the part",
         {{0, "<command>p"}, {60000, "art</command>"}},
         {"<command>part</command>"}},
        {"61 s of silence drops it", {{0, "<command>p"}, {61000, "art</command>"}}, {"art</command>"}},
    };
    for (const TFramingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        iphonetest::TServerRig<TRecordingServer> rig;
        TBareClient phone(rig.Port());
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
        for (const auto &[gap, bytes] : c.Pieces) {
            rig.Now += gap;
            const qint64 readAt = rig.Now;
            ASSERT_TRUE(phone.Send(bytes));
            // LastReceived takes the server's clock at a read, so it reaching readAt means that
            // the piece has been read.
            ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.LastReceived == readAt; }));
            // The piece is read before the next one is written.
            rig.Now += 1;
            // Moving LastReceived along with the clock keeps the silence the server sees equal to
            // the case's gap: 60000 and not 60001. A later piece needs a gap above 0, or the wait
            // above would be met before its read.
            rig.Phone.LastReceived = rig.Now;
        }
        EXPECT_EQ(rig.Phone.Documents, c.Expected);
        // Logged once for each document, not for each read: the first case gives two lines from a
        // single read.
        EXPECT_EQ(rig.Logged("Received:\r\n"), c.Expected.size());
    }
}

TEST(iPhoneServerFramingTest, AFailedDocumentIsAParsingErrorAndTheNextOneIsStillRead)
{
    iphonetest::TServerRig<> rig;
    TBareClient phone(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
    // An element left open, then the hello in the same read.
    ASSERT_TRUE(phone.Send("<command><type>1</type><id>0<contacts></command>" + iphonetest::helloDocument()));
    ASSERT_TRUE(rig.ServeUntil([&] { return !rig.Errors.isEmpty(); }));
    EXPECT_EQ(rig.Errors, QStringList{"XML Parsing error"});
    // The hello came in the same read and is still unread: handling stops at the failed document
    // and leaves the rest in the buffer.
    EXPECT_TRUE(rig.Phone.DeviceName.isEmpty());
    // What stays in the buffer is read with the next bytes that come.
    ASSERT_TRUE(phone.Send("\r\n"));
    // Two bytes that are no document themselves are enough to have the waiting hello read.
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.DeviceName == "Test phone"; }));
    EXPECT_EQ(rig.Logged("XML Parsing error"), 1);
    // A document that can't be parsed costs the phone that document, not its connection.
    EXPECT_TRUE(rig.Phone.Connected());
}

TEST(iPhoneServerFramingTest, ARootOtherThanCommandIsParsedAndDoesNothing)
{
    iphonetest::TServerRig<> rig;
    int received = 0;
    rig.Phone.OnContactsReceived = [&](TiPhoneServer *) { ++received; };
    TBareClient phone(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
    // The answer holds no "</command>", so the server can't cut it there. The empty command behind
    // it supplies the tag, and both reach the parser as one text, which is why one "XML Parsed"
    // line is expected.
    ASSERT_TRUE(
        phone.Send("<answer><type>1</type><id>0</id><contacts><contact><firstName>A</firstName></contact>"
                   "</contacts></answer><command></command>"));
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Logged("XML Parsed") == 1; }))
        << rig.Lines.join("\n").toStdString();
    // The answer carries a contact in the usual form, so a reader that ignored the root's name
    // would make this 1.
    EXPECT_EQ(rig.Phone.ContactCount(), 0);
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(rig.Errors.isEmpty());
}

TEST(iPhoneServerFramingTest, StartAndStopTwiceLogNothingMore)
{
    iphonetest::TServerRig<> rig;
    ASSERT_TRUE(rig.Phone.Active());
    EXPECT_EQ(rig.Logged("Server started at port " + QString::number(rig.Port())), 1);
    EXPECT_EQ(rig.Logged("Local IP address(es):"), 1);
    // The lines are counted instead of searched, so a repeated Start can't add any text at all,
    // whatever it says.
    const int lines = rig.Lines.size();
    rig.Phone.Start();
    EXPECT_EQ(rig.Lines.size(), lines);

    TBareClient phone(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
    int disconnects = 0;
    rig.Phone.OnClientDisconnect = [&](TiPhoneServer *) { ++disconnects; };
    rig.Phone.Stop();
    // The handler runs on the server's own stop as well, although the log has no "disconnected"
    // line for it. Code that must tell the two apart can't do so by the handler alone.
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(rig.Logged("Server stopped"), 1);
    EXPECT_EQ(rig.Logged("disconnected"), 0); // the server's own stop, not the phone's
    EXPECT_TRUE(phone.ClosedByServer());
    const int stopped = rig.Lines.size();
    rig.Phone.Stop();
    EXPECT_EQ(rig.Lines.size(), stopped);
    EXPECT_FALSE(rig.Phone.Active());

    // A taken port: raised, nothing logged.
    TiPhoneServer other;
    QStringList otherLines;
    other.OnLog = [&](TiPhoneServer *, const QString &Text) { otherLines << Text; };
    TiPhoneServer first;
    // Both need the same address, or the two servers might not collide on the port.
    first.BindAddress = other.BindAddress = QStringLiteral("127.0.0.1");
    first.Start();
    other.Port = first.ListeningPort();
    // The bind fails before the start line is written, so a caller learns of a taken port from the
    // exception and not from the log.
    try {
        other.Start();
        FAIL() << "a taken port was bound";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains("address in use")) << e.message().toStdString();
    }
    EXPECT_TRUE(otherLines.isEmpty());
}

TEST(iPhoneServerFramingTest, ASecondPhoneIsRejectedAndTheFirstGoesOn)
{
    iphonetest::TServerRig<> rig;
    int connects = 0;
    rig.Phone.OnClientConnect = [&](TiPhoneServer *) { ++connects; };
    TBareClient first(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
    TBareClient second(rig.Port());
    // The second phone is accepted by the system first and then closed by the server, so the test
    // waits for the log line and not for a failed connect.
    ASSERT_TRUE(
        rig.ServeUntil([&] { return rig.Logged("rejected because of existing connected client") == 1; }));
    EXPECT_TRUE(second.ClosedByServer());
    EXPECT_EQ(rig.Logged("Client 127.0.0.1 rejected because of existing connected client"), 1);
    // A rejected phone never reaches OnClientConnect, so a handler there can rely on one phone at
    // a time.
    EXPECT_EQ(connects, 1);
    ASSERT_TRUE(first.Send(iphonetest::helloDocument()));
    // The version comes from the hello, which shows that the first phone's connection still
    // carries documents after the rejection.
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.SyncVersion == 3; }));
    EXPECT_EQ(rig.Phone.DeviceUUID, "A1");
    EXPECT_EQ(rig.Logged("Client 127.0.0.1 connected"), 1);
}

// Act plays the misbehaving phone until the server has its reason to cut it off. LogLine is a
// piece of the line that tells the reason and must be logged exactly once.
struct THostileCase
{
    const char *Name;
    std::function<void(iphonetest::TServerRig<> &, TBareClient &)> Act;
    const char *LogLine;
};

TEST(iPhoneServerFramingTest, HostilePhonesAreCutOffAndTheNextPhoneIsServed)
{
    const THostileCase cases[] = {
        {"no closing tag within the limit",
         [](auto &rig, TBareClient &phone) {
             phone.Send(iphonetest::helloDocument());
             // More than the 4096 bytes set below, with no closing tag: the limit applies to the
             // unfinished text in the buffer, so a phone can't make it grow without end.
             phone.Send("<command><type>1</type><id>0</id><contacts>" + QByteArray(5000, 'x'));
             (void)rig;
         },
         "bytes without \"</command>\""},
        {"a document over the limit",
         [](auto &, TBareClient &phone) {
             // Here the closing tag does come, but the document is over 4096 bytes, so
             // completeness doesn't save it. The hello before it is short and passes.
             phone.Send(iphonetest::helloDocument() + "<command><type>4</type><id>1</id>" +
                        QByteArray(5000, ' ') + "</command>");
         },
         "sent a document of"},
        {"no hello within 30 s",
         [](auto &rig, TBareClient &) {
             // The limit is exclusive: at 30000 ms the phone is still connected, at 30001 it is
             // cut off.
             rig.Now += 30000;
             rig.Phone.CheckTimeouts();
             EXPECT_TRUE(rig.Phone.Connected()) << "cut off at 30 s, not after";
             rig.Now += 1;
             rig.Phone.CheckTimeouts();
         },
         "sent no device information within 30 seconds"},
        {"no statuses within 120 s",
         [](auto &rig, TBareClient &phone) {
             phone.Send(iphonetest::helloDocument());
             // The hello must be read first, or the 30 s limit would end the connection before the
             // 120 s one is reached.
             rig.ServeUntil([&] { return rig.Phone.SyncVersion == 3; });
             // One changed contact gives the server something to send and so a status to wait for.
             rig.Phone.AddContact()->Changed = true;
             const qint64 sentAt = rig.Now;
             // Runs on each turn of the wait inside SendGroupsAndContacts. Ten seconds pass per
             // turn, so the 120 s are over after about a dozen turns and no real time is spent.
             rig.Phone.OnWait = [&] {
                 rig.Now += 10000;
                 rig.Phone.Poll(5);
                 if (rig.Now - sentAt > 1000000)
                     rig.Phone.Waiting = false; // never cut off: let the test fail, not hang
             };
             rig.Phone.SendGroupsAndContacts(true);
             EXPECT_FALSE(rig.Phone.Waiting);
             // Without statuses nobody knows what the phone took, so the contact stays marked and
             // isn't counted as sent.
             EXPECT_TRUE(rig.Phone.GetContact(0)->Changed) << "the flags stay as they were";
             EXPECT_EQ(rig.Phone.ContactCount(), 1);
             // The handler refers to sentAt, which ends with this function, so it must not outlive
             // it.
             rig.Phone.OnWait = nullptr;
         },
         "sent no statuses within 120 seconds"},
    };
    for (const THostileCase &c : cases) {
        SCOPED_TRACE(c.Name);
        iphonetest::TServerRig<> rig;
        // A small limit, so that 5000 bytes are enough to pass it.
        rig.Phone.MaxDocumentBytes = 4096;
        {
            TBareClient phone(rig.Port());
            ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
            c.Act(rig, phone);
            // The next phone may connect only after this, as it would otherwise be rejected as a
            // second one.
            ASSERT_TRUE(rig.ServeUntil([&] { return !rig.Phone.Connected(); }));
            EXPECT_TRUE(phone.ClosedByServer());
        }
        EXPECT_EQ(rig.Logged(c.LogLine), 1);
        EXPECT_EQ(rig.Logged("Client 127.0.0.1 disconnected"), 1);
        EXPECT_TRUE(rig.Phone.Active());
        TBareClient next(rig.Port());
        ASSERT_TRUE(next.Send(iphonetest::helloDocument()));
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.SyncVersion == 3; }));
        // One line for the phone that was cut off and one for the next, on the same listener.
        EXPECT_EQ(rig.Logged("Client 127.0.0.1 connected"), 2);
    }
}

TEST(iPhoneServerFramingTest, ASendIsTrimmedAndAnEmptyOneSendsNothing)
{
    iphonetest::TServerRig<> rig;
    // With no phone connected the two calls differ: the first raises an exception, the second does
    // nothing.
    EXPECT_THROW(rig.Phone.SendSetupFinished(), Exception);
    EXPECT_NO_THROW(rig.Phone.SendSyncDone());
    TBareClient phone(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
    rig.Phone.SendCommand(" \r\n\t ");
    // Trimming takes control characters such as \x01 as well as white space, at both ends.
    rig.Phone.SendCommand("\r\n  <command><type>4</type><id>2</id></command> \r\n\x01");
    QByteArray got;
    const QDeadlineTimer deadline(5000);
    // Whatever the blank command had sent would stand at the front of got, so the comparison below
    // covers both sends. The deadline ends the loop if the closing tag never comes.
    while (!got.endsWith("</command>") && !deadline.hasExpired()) {
        pollfd p{phone.Fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = recv(phone.Fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, int(n));
        }
    }
    EXPECT_EQ(got, "<command><type>4</type><id>2</id></command>");
}

// The sync thread's loop polls the server's descriptors and nothing else: a silent phone is cut
// off there too, woken by the server's own timer.
TEST(iPhoneServerFramingTest, ALoopThatPollsOnlyTheDescriptorsCutsASilentPhoneOffOnTime)
{
    iphonetest::TServerRig<> rig;
    const auto realMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    qint64 skipped = 0;
    // Replaces the rig's hand-moved clock by real time plus a jump, since the server's timer runs
    // in real time and the two have to agree.
    rig.Phone.Clock = [&] { return realMs() + skipped; };
    bool changed = false;
    rig.Phone.OnDescriptorsChanged = [&] { changed = true; };
    TBareClient phone(rig.Port());
    const QDeadlineTimer deadline(10000);
    const auto pollOnce = [&] {
        std::vector<pollfd> fds;
        // The list is fetched anew for every poll because it changes when a phone connects or is
        // cut off; an old one would miss the phone's descriptor.
        for (const TiPhoneServer::TWatch &watch : rig.Phone.Descriptors())
            fds.push_back({watch.Fd, watch.Events, 0});
        // Works on the copy in fds, so HandleReady may change the server's descriptors during the
        // loop.
        if (poll(fds.data(), nfds_t(fds.size()), 5000) > 0)
            for (const pollfd &p : fds)
                if (p.revents)
                    rig.Phone.HandleReady(p.fd, p.revents);
    };
    while (!rig.Phone.Connected() && !deadline.hasExpired())
        pollOnce();
    ASSERT_TRUE(rig.Phone.Connected());
    EXPECT_TRUE(changed);
    EXPECT_EQ(rig.Phone.Descriptors().size(), 3u) << "listener, phone and timer";
    // 29.9 of the phone's 30 seconds pass at once; the rest must come by the timer alone.
    skipped = 29900;
    rig.Phone.CheckTimeouts();
    ASSERT_TRUE(rig.Phone.Connected());
    // pollOnce never calls CheckTimeouts, so the cut can only come from a ready descriptor. The
    // silent phone gives none, which leaves the timer, due after about 100 ms.
    while (rig.Phone.Connected() && !deadline.hasExpired())
        pollOnce();
    EXPECT_FALSE(rig.Phone.Connected());
    EXPECT_EQ(rig.Logged("sent no device information within 30 seconds"), 1);
    EXPECT_TRUE(phone.ClosedByServer());
}

TEST(iPhoneServerFramingTest, TheLogFileGetsATimeStampedLineForEachText)
{
    QTemporaryDir dir;
    TiPhoneServer server;
    // Set before Start, as the lines logged while starting are part of the count below.
    server.LogFileName = dir.filePath("phone.log");
    server.BindAddress = QStringLiteral("127.0.0.1");
    server.Start();
    server.Log("one\ntwo");
    QFile file(server.LogFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // MultilineOption lets ^ match at each line's start; without it the count could never go above
    // 1.
    const QRegularExpression stamp(
        QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}   "),
        QRegularExpression::MultilineOption);
    EXPECT_EQ(text.count(stamp), 4) << text.toStdString(); // started, addresses, announcement, ours
    // A text of two lines gets one stamp, in front of "one". Its line feed becomes \r\n and "two"
    // follows without a stamp, so a reader of the file must not expect a time on every line.
    EXPECT_TRUE(text.contains("   one\r\ntwo\r\n")) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("   Server started at port %1\r\n").arg(server.ListeningPort())));
}

} // namespace
