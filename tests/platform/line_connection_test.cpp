// Conversations with a scripted peer on 127.0.0.1: byte-exact lines, literals, dot blocks, writes,
// time-outs, cancelling, dropped connections.

#include "platform/line_connection.h"

#include "tests/common/scripted_peer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Generous: only a broken test waits this long.
constexpr int LongWait = 20000;

// Binds Socket to a free port of 127.0.0.1; the port is 0 when that failed.
sockaddr_in bindLoopback(int socket)
{
    // The port stays 0 in the zeroed address, which asks the kernel to pick a free one;
    // getsockname then fills in the one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        address.sin_port = 0;
    return address;
}

// A listener that never accepts, with its queue full: the kernel drops further connection
// requests, so a connect to it hangs.
struct THangingListener
{
    THangingListener()
    {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = bindLoopback(Listener);
        if (address.sin_port == 0 || ::listen(Listener, 0) != 0)
            return;
        // The fillers are non-blocking, so their connects return at once. Blocking ones could hang
        // in this constructor, just as the tested connect is meant to.
        for (int i = 0; i < 4; ++i) {
            Fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(Fillers.back(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
        }
        // Set as the last step: after an early return the port is still 0, which
        // onAHangingListener takes as a failed set-up.
        Port = ntohs(address.sin_port);
    }
    ~THangingListener()
    {
        // Runs after an early return of the constructor too, since the object counts as built;
        // there are no fillers then.
        for (const int fd : Fillers)
            ::close(fd);
        ::close(Listener);
    }
    int Listener = -1;
    std::vector<int> Fillers;
    quint16 Port = 0;
};

// Loopback can still finish a handshake while the fillers' own handshakes are in flight, so now and
// then a listener does not hang after all; such a try says nothing and runs again on a fresh one.
// `attempt` gets the port and answers whether the connect hung.
template <class Attempt> bool onAHangingListener(Attempt attempt)
{
    // Each try builds a new listener, and the old one is closed at the end of its round. The
    // result is false after eight tries without a hang, or at once when no listener could be set
    // up.
    for (int tries = 0; tries < 8; ++tries) {
        THangingListener listener;
        if (listener.Port == 0)
            return false;
        if (attempt(listener.Port))
            return true;
    }
    return false;
}

class LineConnectionTest : public ::testing::Test
{
protected:
    TScriptedPeer peer;
    TLineConnection connection;

    // The peer's script must be complete before this call, which starts it. A failing ASSERT
    // leaves just this helper, and the calling test goes on.
    void connect()
    {
        peer.Start();
        ASSERT_NE(peer.Port(), 0);
        connection.SetConnectTimeout(LongWait);
        connection.SetReadTimeout(LongWait);
        connection.Connect(QStringLiteral("127.0.0.1"), peer.Port());
    }
    // Waits for the script to end before asking for its failure, since a mismatch may turn up as
    // late as the last expected bytes.
    void expectPeerDone()
    {
        ASSERT_TRUE(peer.WaitDone(LongWait));
        EXPECT_EQ(peer.Failure(), QString());
    }
};

TEST_F(LineConnectionTest, LinesArriveByteForByteWhenSplitOverManyReads)
{
    // One text holds the hard cases: a bare LF as line end, a lone CR inside a line, bytes above
    // 127 and an empty line.
    peer.SendSplit(QByteArray("* OK hello\r\nbare lf\na\rb\xff\x80\r\n\r\nlast\r\n"), 1);
    connect();
    EXPECT_EQ(connection.ReadLine(), "* OK hello");
    EXPECT_EQ(connection.ReadLine(), "bare lf");
    EXPECT_EQ(connection.ReadLine(), QByteArray("a\rb\xff\x80")); // only the CR before LF goes
    EXPECT_EQ(connection.ReadLine(), "");
    EXPECT_EQ(connection.ReadLine(), "last");
    expectPeerDone();
}

TEST_F(LineConnectionTest, LiteralsAreReadByCountBetweenLines)
{
    peer.Send("* 1 FETCH (BODY[] {7}\r\nab\r\n.\r\n)\r\nnext\r\n");
    connect();
    EXPECT_EQ(connection.ReadLine(), "* 1 FETCH (BODY[] {7}");
    // The count covers every byte: a, b, CR, LF, dot, CR, LF make 7. Neither the line ends nor the
    // lone dot mean anything inside a literal, and the next ReadLine goes on right behind it.
    EXPECT_EQ(connection.ReadBytes(7), "ab\r\n.\r\n");
    EXPECT_EQ(connection.ReadLine(), ")");
    EXPECT_EQ(connection.ReadLine(), "next");
}

TEST_F(LineConnectionTest, LineLengthLimitIsExactAndClosesTheConnection)
{
    // The limit of 10 counts the text without its line end, so ten digits pass with LF as well as
    // with CR LF, and an eleventh character fails.
    struct
    {
        QByteArray Wire;
        bool Fits;
    } const cases[] = {
        {"0123456789\r\n", true},
        {"0123456789\n", true},
        {"0123456789A\r\n", false},
        {"0123456789AB", false}, // no line end at all: fails without waiting for one
    };
    for (const auto &c : cases) {
        TScriptedPeer linePeer;
        // Stall keeps the peer from closing. For the text without a line end, the error must come
        // from the length and not from a dropped connection.
        linePeer.Send(c.Wire).Stall();
        linePeer.Start();
        TLineConnection client;
        client.SetReadTimeout(LongWait);
        client.SetMaxLineLength(10);
        client.Connect(QStringLiteral("127.0.0.1"), linePeer.Port());
        if (c.Fits) {
            EXPECT_EQ(client.ReadLine(), "0123456789") << c.Wire.constData();
            EXPECT_TRUE(client.Connected());
        } else {
            EXPECT_THROW(client.ReadLine(), ELineTooLong) << c.Wire.constData();
            EXPECT_FALSE(client.Connected());
        }
    }
}

TEST_F(LineConnectionTest, DropInTheMiddleOfAReplyIsAClearError)
{
    peer.Send("+OK first\r\npartial li").Close();
    connect();
    EXPECT_EQ(connection.ReadLine(), "+OK first");
    try {
        connection.ReadLine();
        FAIL() << "no error";
    } catch (const EConnectionClosed &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1 closed the connection"))) << e.what();
    }
    EXPECT_FALSE(connection.Connected());
    // A further read throws again; it does not hand out the "partial li" that had arrived before
    // the drop.
    EXPECT_THROW(connection.ReadLine(), EConnectionClosed);
}

TEST_F(LineConnectionTest, DropInTheMiddleOfALiteral)
{
    peer.Send("abc").Close();
    connect();
    // Three of the ten bytes arrive; a short literal is an error and is not returned as it is.
    EXPECT_THROW(connection.ReadBytes(10), EConnectionClosed);
}

TEST_F(LineConnectionTest, CaptureAppliesTheDotRules)
{
    // Wire lines up to the delimiter, and what the capture gives with and without dot
    // transparency.
    const QByteArray wire = "a\r\n..\r\n...x\r\n.x\r\n\r\nx.\r\n .\r\n.\r\n"
                            "..\r\n.\r\n"
                            "b\r\n)\r\n";
    peer.Send(wire);
    connect();
    // Removing the stuffing takes one dot off a line that starts with two: ".." gives "." and
    // "...x" gives "..x". ".x" has a single dot and stays. Just a line that is the delimiter as a
    // whole ends the capture, so "x." and " ." are content.
    EXPECT_EQ(connection.Capture(), (QList<QByteArray>{"a", ".", "..x", ".x", "", "x.", " ."}));
    // Each capture goes on where the last one stopped. Without dot transparency ".." comes back as
    // it was sent, and the lone dot still ends the block.
    EXPECT_EQ(connection.Capture(".", false), (QList<QByteArray>{".."}));
    EXPECT_EQ(connection.Capture(")"), (QList<QByteArray>{"b"}));
}

TEST_F(LineConnectionTest, CaptureToADeviceEndsEachLineWithCrLf)
{
    peer.Send("line 1\n..stuffed\r\n\r\n.\r\nafter\r\n");
    connect();
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(connection.CaptureTo(target), 3);
    EXPECT_EQ(target.data(), "line 1\r\n.stuffed\r\n\r\n");
    EXPECT_EQ(connection.ReadLine(), "after");
}

TEST_F(LineConnectionTest, DotStuffedLinesGoOutByteForByte)
{
    peer.Expect("..\r\n...a\r\nb.\r\n\r\n\xe4\xff\r\n.\r\n");
    connect();
    // A line with a dot in front gets one more, so "." goes out as ".." and "..a" as "...a"; "b."
    // is left alone. The closing dot is not part of this call and has to be sent with WriteLine,
    // which does not stuff.
    connection.WriteRFCLines({".", "..a", "b.", "", "\xe4\xff"});
    connection.WriteLine(".");
    expectPeerDone();
}

TEST_F(LineConnectionTest, BufferedWritesGoOutOnCloseOrWhenTheBufferIsFull)
{
    // Must be larger than the write buffer, or the check below that it goes out before the close
    // would fail.
    const QByteArray big(40000, 'x');
    peer.Expect("one\r\ntwo\r\n").Expect(big).Expect("tail\r\n");
    connect();
    connection.OpenWriteBuffer();
    connection.WriteLine("one");
    connection.WriteLine("two");
    EXPECT_EQ(connection.BytesSent(), 0);
    connection.CloseWriteBuffer();
    // Two lines of three letters, each with CR LF, make 5 + 5 = 10 bytes.
    EXPECT_EQ(connection.BytesSent(), 10);

    connection.OpenWriteBuffer();
    connection.Write(big);
    EXPECT_EQ(connection.BytesSent(), 10 + big.size()); // a full buffer does not wait for close
    connection.WriteLine("dropped");
    // Throws away what is still in the buffer and ends the buffering. The peer expects "tail"
    // straight after the big block, so a single byte of "dropped" would fail its script.
    connection.CancelWriteBuffer();
    connection.WriteLine("tail");
    expectPeerDone();
    EXPECT_EQ(peer.Received(), "one\r\ntwo\r\n" + big + "tail\r\n");
}

TEST_F(LineConnectionTest, ByteCountersAndLocalAddress)
{
    peer.Send("12345\r\n").Expect("abc\r\n");
    connect();
    EXPECT_EQ(connection.LocalAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection.ReadLine(), "12345");
    connection.WriteLine("abc");
    expectPeerDone();
    // The counters include the line ends: "12345" with CR LF is 7 bytes in, "abc" with CR LF is 5
    // bytes out.
    EXPECT_EQ(connection.BytesReceived(), 7);
    EXPECT_EQ(connection.BytesSent(), 5);
}

TEST_F(LineConnectionTest, ReadTimeOutLeavesTheConnectionUsable)
{
    // The peer sends nothing until it has received "after", so the first read is bound to run into
    // its time-out.
    peer.Expect("after\r\n").Send("ok\r\n");
    connect();
    connection.SetReadTimeout(150);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(connection.ReadLine(), EReadTimeout);
    // Ten milliseconds below the time-out, to allow for coarse timers.
    EXPECT_GE(timer.elapsed(), 140);
    EXPECT_TRUE(connection.Connected());
    EXPECT_FALSE(connection.Readable(1));
    connection.SetReadTimeout(LongWait);
    connection.WriteLine("after");
    EXPECT_TRUE(connection.Readable(LongWait));
    EXPECT_EQ(connection.ReadLine(), "ok");
}

TEST_F(LineConnectionTest, CancelFromAnotherThreadEndsABlockedReadAtOnce)
{
    // The mark comes after "go" has arrived, so by then the reader thread has written its line and
    // is in ReadLine or about to enter it.
    peer.Expect("go\r\n").Mark().Stall();
    connect();
    connection.SetReadTimeout(0); // no limit: only Cancel can end the read
    auto reader = std::async(std::launch::async, [this]() -> QString {
        connection.WriteLine("go");
        try {
            connection.ReadLine();
            return QStringLiteral("read a line");
        } catch (const EConnectionCancelled &) {
            return QStringLiteral("cancelled");
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    });
    ASSERT_TRUE(peer.WaitForMark(LongWait));
    QElapsedTimer timer;
    timer.start();
    connection.Cancel();
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(LongWait)), std::future_status::ready);
    // With no read time-out set and a peer that stalls, a quick end can come from Cancel alone.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(reader.get(), QStringLiteral("cancelled"));
    EXPECT_FALSE(connection.Connected());
}

TEST_F(LineConnectionTest, CancelIsStickyUntilCleared)
{
    peer.Send("hello\r\n");
    peer.Start();
    // Cancel is remembered even though there is no connection yet, and the next Connect fails
    // because of it. ClearCancel is needed before the object can connect again.
    connection.Cancel();
    EXPECT_THROW(connection.Connect(QStringLiteral("127.0.0.1"), peer.Port()), EConnectionCancelled);
    connection.ClearCancel();
    connection.SetReadTimeout(LongWait);
    connection.Connect(QStringLiteral("127.0.0.1"), peer.Port());
    EXPECT_EQ(connection.ReadLine(), "hello");
}

TEST_F(LineConnectionTest, RefusedConnectionNamesTheEndpoint)
{
    // A port that was free a moment ago and has no listener.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = bindLoopback(probe);
    ASSERT_NE(address.sin_port, 0);
    ::close(probe);
    try {
        connection.Connect(QStringLiteral("127.0.0.1"), ntohs(address.sin_port));
        FAIL() << "connected";
    } catch (const EConnectionRefused &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Could not connect to 127.0.0.1:"))) << e.what();
    } catch (const ENetworkError &e) {
        ADD_FAILURE() << "a refusal not told as one: " << e.what();
    }
}

TEST_F(LineConnectionTest, AHostNameGivenByATestLeadsToItsAddressUntilRemoved)
{
    // ".invalid" never resolves, so only the given address can lead anywhere.
    const QString name = QStringLiteral("Smtp.Provider.invalid");
    peer.Send("* OK given\r\n");
    peer.Start();
    ASSERT_NE(peer.Port(), 0);
    connection.SetConnectTimeout(LongWait);
    connection.SetReadTimeout(LongWait);
    // Set in other letter case than the name used for Connect: the lookup must not depend on case.
    TLineConnection::SetHostAddressForTests(QStringLiteral("smtp.provider.INVALID"),
                                            QStringLiteral("127.0.0.1"));
    // The address is kept in a static setting and would outlive this test. The destructor removes
    // it on each way out, also when an exception or a failed ASSERT ends the test early.
    struct TRemove
    {
        ~TRemove()
        {
            TLineConnection::SetHostAddressForTests(QStringLiteral("smtp.provider.invalid"), QString());
        }
    } remove;
    connection.Connect(name, peer.Port());
    // Host() gives the name as the caller wrote it, neither the address it led to nor the spelling
    // used for the setting.
    EXPECT_EQ(connection.Host(), name);
    EXPECT_EQ(connection.ReadLine(), "* OK given");
    expectPeerDone();
    connection.Disconnect();

    // An empty address removes the entry, after which the same name has to fail in the resolver.
    TLineConnection::SetHostAddressForTests(name, QString());
    TLineConnection other;
    other.SetConnectTimeout(LongWait);
    try {
        other.Connect(name, peer.Port());
        FAIL() << "connected without the given address";
    } catch (const EHostNotFound &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("could not be resolved"))) << e.what();
    } catch (const ENetworkError &e) {
        ADD_FAILURE() << "an unknown host not told as one: " << e.what();
    }
}

TEST_F(LineConnectionTest, ConnectTimeOutEndsAConnectThatHangs)
{
    const bool hung = onAHangingListener([](quint16 port) {
        TLineConnection hanging;
        hanging.SetConnectTimeout(200);
        QElapsedTimer timer;
        timer.start();
        try {
            hanging.Connect(QStringLiteral("127.0.0.1"), port);
            // A connect that went through is no failure here: false makes onAHangingListener try
            // again with a new listener.
            return false;
        } catch (const EConnectTimeout &) {
            EXPECT_GE(timer.elapsed(), 190);
            EXPECT_FALSE(hanging.Connected());
            return true;
        }
    });
    EXPECT_TRUE(hung);
}

TEST_F(LineConnectionTest, CancelEndsAConnectThatHangs)
{
    const bool hung = onAHangingListener([](quint16 port) {
        TLineConnection hanging;
        hanging.SetConnectTimeout(0);
        // Tells that the thread is running, not that the connect has begun. Cancel may come first,
        // and still works because it is remembered.
        std::promise<void> connecting;
        auto connector = std::async(std::launch::async, [&]() -> QString {
            connecting.set_value();
            try {
                hanging.Connect(QStringLiteral("127.0.0.1"), port);
                return QStringLiteral("connected");
            } catch (const EConnectionCancelled &) {
                return QStringLiteral("cancelled");
            }
        });
        // Whether Cancel comes before or during the connect, a connect that hangs must end cancelled.
        connecting.get_future().wait();
        hanging.Cancel();
        if (connector.wait_for(std::chrono::milliseconds(LongWait)) != std::future_status::ready) {
            ADD_FAILURE() << "the connect did not end";
            // The thread uses `hanging` by reference, so it must have ended before this lambda
            // returns.
            connector.wait();
        }
        const QString outcome = connector.get();
        EXPECT_TRUE(outcome == QStringLiteral("cancelled") || outcome == QStringLiteral("connected"));
        // "connected" means that the listener did not hang, and leads to another try. Another
        // exception type would be thrown again by get() above.
        return outcome == QStringLiteral("cancelled");
    });
    EXPECT_TRUE(hung);
}

TEST_F(LineConnectionTest, DataSentBeforeTheTlsHandshakeIsRefused)
{
    // An attacker on the path appends a reply to the server's answer to STARTTLS; it must not
    // be read later as if it had come through TLS.
    peer.Expect("a STARTTLS\r\n").Send("a OK begin TLS\r\n* INJECTED\r\n").Stall();
    connect();
    connection.WriteLine("a STARTTLS");
    // The injected line travels in the same send as this answer, so it is clear text that comes
    // ahead of any handshake. StartTLS must notice it, fail and close the connection.
    EXPECT_EQ(connection.ReadLine(), "a OK begin TLS");
    try {
        connection.StartTLS();
        FAIL() << "TLS started";
    } catch (const ETLSError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("before the TLS handshake"))) << e.what();
    }
    EXPECT_FALSE(connection.Connected());
}

TEST_F(LineConnectionTest, AFailedTlsStartLeavesNoConnectionToGoOnInClear)
{
    // The peer agrees to TLS and then closes, so the failure falls within the handshake itself.
    peer.Expect("a STARTTLS\r\n").Send("a OK begin TLS\r\n").Close();
    connect();
    connection.WriteLine("a STARTTLS");
    EXPECT_EQ(connection.ReadLine(), "a OK begin TLS");
    try {
        connection.StartTLS();
        FAIL() << "TLS started";
    } catch (const ETLSError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The TLS handshake with 127.0.0.1 failed")))
            << e.what();
    }
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(connection.IsTLS());
    // A caller that ignores the failed handshake must get an error here, and the login must not
    // leave in clear text.
    EXPECT_THROW(connection.WriteLine("a LOGIN user secret"), EConnectionClosed);
}

} // namespace
