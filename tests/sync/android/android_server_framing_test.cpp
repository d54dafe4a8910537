// The Android sync server's side of the connection: commands cut at their closing tag, the one
// app it serves, the apps it cuts off, its dispatch of the envelope, and the paged lists. A bare
// client plays the app.

#include "platform/server_socket.h"
#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using androidtest::TBareClient;

// Stops inside MODEL, so on its own it never completes a command. The cap cases append filler to
// it, and one timeout case sends it alone.
QByteArray helloPrefix()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><command><type>4</type><id>3</id><MODEL>";
}

// Keeps the commands it is given instead of reading them.
class TRecordingServer : public TAndroidServer
{
public:
    // Holds the text exactly as the framing cut it, including any bytes that came before the
    // opening tag.
    QStringList Commands;
    // Nothing is parsed here, so a hello sent to this server is only recorded, and malformed text
    // counts as a command like any other.
    bool Dispatch(const QString &Text) override
    {
        Commands << Text;
        return true;
    }
};

// Each case gets a fresh rig, so bytes left over from one case can't leak into the next.
TEST(AndroidServerFramingTest, CommandsAreCutAtTheirClosingTagWhateverTheReadsHold)
{
    // Two bytes in UTF-8. left(1) and mid(1) put one in each read, so decoding every read by
    // itself would spoil the character; the text has to be decoded once the command is whole.
    const QByteArray e = QString::fromUtf8("é").toUtf8();
    struct TCase
    {
        const char *Name;
        // Each piece reaches the server in a read of its own.
        std::vector<QByteArray> Pieces;
        QStringList Expected;
    };
    // In the last case the first read yields "<command>x</command>" and leaves "\r\n<comm". The
    // second read completes that remainder, so the line break stays at the front of the second
    // command.
    const TCase cases[] = {
        {"two in one read",
         {"<command>a</command><command>b</command>"},
         {"<command>a</command>", "<command>b</command>"}},
        {"a character split between reads",
         {"<command>Gr" + e.left(1), e.mid(1) + "ta</command>"},
         {QString::fromUtf8("<command>Gréta</command>")}},
        {"split reads", {"<comm", "and>x", "y</command>"}, {"<command>xy</command>"}},
        {"the tag itself split", {"<command>x</com", "mand>"}, {"<command>x</command>"}},
        {"bytes after the tag start the next",
         {"<command>x</command>\r\n<comm", "and>y</command>"},
         {"<command>x</command>", "\r\n<command>y</command>"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        androidtest::TServerRig<TRecordingServer> rig;
        TBareClient app(rig.Port());
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
        for (const QByteArray &bytes : c.Pieces) {
            // The clock moves before each piece, so LastReceived can equal Now only once this very
            // piece has been read. With a still clock, the wait below would already hold from the
            // piece before.
            rig.Now += 1000;
            ASSERT_TRUE(app.Send(bytes));
            // Waiting for the read before the next Send is what keeps TCP from joining two pieces
            // into one.
            ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.LastReceived() == rig.Now; }));
        }
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.Commands.size() == c.Expected.size(); }));
        EXPECT_EQ(rig.App.Commands, c.Expected);
    }
}

// Calls Dispatch directly with no socket, so only the choice of handler is tested. Each case
// counts how often the two notice handlers run.
TEST(AndroidServerFramingTest, OnlyTheRootsFirstTypeAndIdCount)
{
    struct TCase
    {
        const char *Name;
        QByteArray Command;
        int Notice0, Notice1;
    };
    // In the nested case the inner type 1 and id 1 come before the root's own id 0, yet notice 0
    // is raised. In the last case 260 keeps its low 8 bits, 260 - 256 = 4, so it acts as type 4
    // and id 1 raises notice 1.
    const TCase cases[] = {
        {"notice 0", "<command><type>4</type><id>0</id></command>", 1, 0},
        {"nested type and id change nothing",
         "<command><type>4</type><x><type>1</type><id>1</id></x><id>0</id></command>", 1, 0},
        {"a second type is ignored", "<command><type>4</type><type>1</type><id>1</id><id>0</id></command>", 0,
         1},
        {"no type matches nothing", "<command><id>0</id></command>", 0, 0},
        {"a type that is no number is 0", "<command><type>four</type><id>0</id></command>", 0, 0},
        {"the type is 8 bits", "<command><type>260</type><id>1</id></command>", 0, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAndroidServer server;
        QStringList lines;
        server.OnLog = [&](TAndroidServer *, const QString &Text) { lines << Text; };
        int notice0 = 0, notice1 = 0;
        server.OnPhoneNotice0 = [&](TAndroidServer *) { ++notice0; };
        server.OnPhoneNotice1 = [&](TAndroidServer *) { ++notice1; };
        // True in every case, also where no handler matches: an unknown type or id is not an
        // error.
        EXPECT_TRUE(server.Dispatch(QString::fromUtf8(c.Command)));
        EXPECT_EQ(notice0, c.Notice0);
        EXPECT_EQ(notice1, c.Notice1);
        // Shows that the cases without a notice were parsed and then matched nothing, rather than
        // failing in the parser.
        EXPECT_TRUE(lines.contains("XML Parsed"));
    }
}

// The first command has a mismatched end tag, </i>, but its closing </command> is intact. The
// framing can therefore still cut it off whole, and the parse error stays confined to it.
TEST(AndroidServerFramingTest, ACommandThatDoesNotParseIsLoggedAndTheNextIsRead)
{
    androidtest::TServerRig<> rig;
    int notices = 0;
    rig.App.OnPhoneNotice1 = [&](TAndroidServer *) { ++notices; };
    TBareClient app(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
    ASSERT_TRUE(
        app.Send("<command><type>4</type><id>1</i></command><command><type>4</type><id>1</id></command>"));
    // The broken command raises no notice, so the single one comes from the second command. As
    // commands are handled in order, the error has been logged by then.
    ASSERT_TRUE(rig.ServeUntil([&] { return notices == 1; }));
    EXPECT_EQ(rig.Logged("XML Parsing error"), 1);
    EXPECT_TRUE(rig.App.IsClientConnected());
}

// The first app stays silent until the second has been turned away, so its hello afterwards shows
// that its connection came through untouched.
TEST(AndroidServerFramingTest, ASecondAppIsRefusedAndTheFirstGoesOn)
{
    androidtest::TServerRig<> rig;
    int infos = 0, disconnects = 0;
    rig.App.OnInfoReceived = [&](TAndroidServer *) { ++infos; };
    rig.App.OnClientDisconnect = [&](TAndroidServer *) { ++disconnects; };
    TBareClient first(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
    {
        TBareClient second(rig.Port());
        // IsClientConnected is already true because of the first app, so the log line is what
        // tells that the second was handled.
        ASSERT_TRUE(
            rig.ServeUntil([&] { return rig.Logged("rejected because of existing connected client") == 1; }));
        EXPECT_TRUE(second.ClosedByServer());
    }
    ASSERT_TRUE(first.Send(androidtest::helloCommand()));
    ASSERT_TRUE(rig.ServeUntil([&] { return infos == 1; }));
    EXPECT_EQ(rig.App.Manufacturer, "Acme");
    // Refusing an app must not raise OnClientDisconnect, or the owner would take the served app
    // for gone.
    EXPECT_EQ(disconnects, 0);
    // The reply needs further polls to go out, and the client has to read between them. The
    // closing tag shows that the whole answer has come.
    ASSERT_TRUE(rig.ServeUntil([&] {
        first.ReadWaiting();
        return first.Received.contains("</command>");
    }));
    const QByteArray info = first.TakeCommand();
    EXPECT_TRUE(info.startsWith("<?xml")) << info.toStdString();
    EXPECT_TRUE(info.contains("<type>4</type>") && info.contains("<id>7</id>")) << info.toStdString();
    EXPECT_TRUE(info.contains("<qrvlWinVersion>7.1.0</qrvlWinVersion>")) << info.toStdString();
    // The rig leaves SyncAttachments alone, so this is the value the server sends by default.
    EXPECT_TRUE(info.contains("<syncAttachments>0</syncAttachments>")) << info.toStdString();
}

// Each hostile app is cut off with a log line, and the next app is served.
TEST(AndroidServerFramingTest, HostileAppsAreCutOffAndTheServerGoesOn)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        // Milliseconds the rig's clock jumps once the app is connected; 30001 is one past the
        // limit of 30 seconds.
        qint64 Wait;
        // Part of the log line that gives the reason for the cut.
        const char *Line;
    };
    // Longer than the cap of 2048 set below, so both cap cases exceed it with or without a closing
    // tag.
    const QByteArray filler(3000, 'x');
    const TCase cases[] = {
        {"a command over the cap", helloPrefix() + filler + "</command>", 0, "sent a command of"},
        {"bytes over the cap without an end", helloPrefix() + filler, 0, "without \"</command>\""},
        {"no hello", {}, 30001, "sent no hello within 30 seconds"},
        {"half a hello for 30 s", helloPrefix(), 30001, "sent no hello within 30 seconds"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        androidtest::TServerRig<TRecordingServer> rig;
        // Set before the app connects, so the cap holds from its first byte.
        rig.App.MaxMessageBytes = 2048;
        {
            TBareClient app(rig.Port());
            ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
            if (!c.Bytes.isEmpty()) {
                ASSERT_TRUE(app.Send(c.Bytes));
            }
            // Half a hello has been sent by now and the app is still cut off: bytes alone don't
            // meet the deadline, only a complete hello does.
            rig.Now += c.Wait;
            ASSERT_TRUE(rig.ServeUntil([&] { return rig.Logged(c.Line) == 1; }));
            EXPECT_TRUE(app.ClosedByServer());
            EXPECT_FALSE(rig.App.IsClientConnected());
        }
        EXPECT_TRUE(rig.App.Commands.isEmpty()) << "nothing of it was dispatched";
        // The clock is not turned back, so this connection needs a hello deadline of its own,
        // counted from a later start than the one that ran out.
        TBareClient next(rig.Port());
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
        ASSERT_TRUE(next.Send("<command><type>4</type><id>1</id></command>"));
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.Commands.size() == 1; }));
    }
}

// The command lacks only the last four characters of its closing tag when the app leaves, the case
// where a remainder could most easily be taken for a command.
TEST(AndroidServerFramingTest, ATruncatedCommandNeverReachesTheDispatcher)
{
    androidtest::TServerRig<TRecordingServer> rig;
    {
        TBareClient app(rig.Port());
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
        ASSERT_TRUE(app.Send("<command><type>4</type><id>1</id></comm"));
        // One tick is enough to tell this read from the moment of connecting.
        rig.Now += 1;
        // The partial command must be in the server's buffer before the app goes, or the test
        // would not show that it is thrown away.
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.LastReceived() == rig.Now; }));
    }
    ASSERT_TRUE(rig.ServeUntil([&] { return !rig.App.IsClientConnected(); }));
    EXPECT_EQ(rig.Logged("disconnected"), 1);
    // What the next app sends starts afresh.
    TBareClient next(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
    // Starts with the missing end of the earlier command. Had "</comm" been kept, "and>" would
    // complete it and the old command would come out first; instead the first one recorded is
    // "and></command>".
    ASSERT_TRUE(next.Send("and></command><command><type>4</type><id>0</id></command>"));
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.Commands.size() == 2; }));
    EXPECT_EQ(rig.App.Commands.first(), "and></command>");
}

// One server goes through its whole life here, with a second one trying for the same port in
// between.
TEST(AndroidServerFramingTest, StartAndStop)
{
    androidtest::TServerRig<> rig;
    EXPECT_TRUE(rig.App.Active());
    EXPECT_EQ(rig.Logged(QStringLiteral("Server started at port %1").arg(rig.Port())), 1);
    rig.App.Start();
    EXPECT_EQ(rig.Logged("Server started"), 1) << "a second Start does nothing";
    TAndroidServer other;
    other.BindAddress = QStringLiteral("127.0.0.1");
    // The port is the one the rig's server already listens on, so Start must fail with an
    // exception instead of leaving a server that hears nothing.
    other.Port = rig.Port();
    EXPECT_THROW(other.Start(), EServerSocketError);
    TBareClient app(rig.Port());
    ASSERT_TRUE(rig.ServeUntil([&] { return rig.App.IsClientConnected(); }));
    // A server that was never started has no app to send to, and this command reports that by
    // throwing.
    EXPECT_THROW(TAndroidServer().SendSyncDone(), Exception);
    rig.App.Stop();
    EXPECT_FALSE(rig.App.Active());
    // Stop closes the app's connection too, not just the listening socket.
    EXPECT_TRUE(app.ClosedByServer());
    EXPECT_EQ(rig.Logged("disconnected"), 1);
    EXPECT_EQ(rig.Logged("Server stopped"), 1);
    EXPECT_THROW(rig.App.SendSetupFinished(), Exception);
    // Unlike the other two sends, an abort without an app is accepted quietly, so callers may use
    // it while cleaning up.
    EXPECT_NO_THROW(rig.App.SendSyncAbort());
}

} // namespace

namespace {

// Three contact elements come with the ids 1, 2 and 1. The count is compared with the contacts
// kept, so 2 fits and 3, the number of elements, does not.
TEST(AndroidServerFramingTest, ARepeatedContactIsDroppedAndTheCountChecksTheRest)
{
    struct TCase
    {
        const char *Count;
        bool Matches;
    };
    for (const TCase &c : {TCase{"2", true}, TCase{"3", false}}) {
        SCOPED_TRACE(c.Count);
        TAndroidServer server;
        QStringList kept;
        int dropped = 0, received = 0;
        // The reader returns the contact's id, by which the server knows a repeat.
        // "<contact><contactId>" is 20 characters long, so the one at index 20 is the id's single
        // digit.
        server.RecordReaders[QStringLiteral("contact")] = {[&](const QByteArray &Text) {
                                                               kept << QString::fromUtf8(Text);
                                                               return QString::fromUtf8(Text.mid(20, 1));
                                                           },
                                                           [&] {
                                                               // The server learns the id only from the reader's
                                                               // result, so a repeat has already been appended when
                                                               // it is dropped. It is therefore the last one in the
                                                               // list.
                                                               kept.removeLast();
                                                               ++dropped;
                                                           }};
        server.OnContactsReceived = [&](TAndroidServer *) { ++received; };
        const QString page = QStringLiteral("<command><type>1</type><id>0</id><count>%1</count><contacts>"
                                            "<contact><contactId>1</contactId><n>a</n></contact>"
                                            "<contact><contactId>2</contactId></contact>"
                                            "<contact><contactId>1</contactId><n>b</n></contact>"
                                            "</contacts></command>")
                                 .arg(QString::fromLatin1(c.Count));
        if (c.Matches) {
            EXPECT_TRUE(server.Dispatch(page));
            EXPECT_EQ(received, 1);
        } else {
            // The mismatch leaves Dispatch as an exception. ADD_FAILURE catches the case where it
            // returns normally.
            try {
                server.Dispatch(page);
                ADD_FAILURE() << "the count was not checked";
            } catch (const Exception &e) {
                EXPECT_EQ(e.message(), "Transfered and received numbers of items do not match!");
            }
            // Whoever waits for the contacts is not told that they are complete when the count is
            // wrong.
            EXPECT_EQ(received, 0);
        }
        // Holds for both counts: a mismatch does not undo the records already read.
        EXPECT_EQ(dropped, 1);
        ASSERT_EQ(kept.size(), 2);
        EXPECT_TRUE(kept[0].contains("<n>a</n>")) << "the first of the two is kept";
        EXPECT_EQ(server.ContactsDone, 2);
    }
}

} // namespace
