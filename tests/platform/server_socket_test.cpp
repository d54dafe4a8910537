// The one-connection listening socket, with plain POSIX clients on 127.0.0.1.

#include "platform/server_socket.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace {

// A blocking client socket; -1 when the connection failed.
struct TTestClient
{
    // -1 also marks a closed client, so the destructor does nothing more after an explicit
    // Close().
    int Fd = -1;
    TTestClient(quint16 Port, const char *Host = "127.0.0.1")
    {
        Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(Port);
        inet_pton(AF_INET, Host, &address.sin_addr);
        if (connect(Fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~TTestClient() { Close(); }
    void Close()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
    void Send(const QByteArray &Data) const
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program. A failed ASSERT leaves only this method; the calling
        // test goes on.
        ASSERT_EQ(send(Fd, Data.constData(), size_t(Data.size()), MSG_NOSIGNAL), Data.size());
    }
    // Up to Count bytes within 5 s; "EOF" as the answer once the server closed.
    QByteArray Receive(int Count) const
    {
        QByteArray data;
        while (data.size() < Count) {
            pollfd p{Fd, POLLIN, 0};
            // The 5 s start anew for each piece. When they run out, what has come so far is
            // returned without "EOF", which lets a caller tell a silent server from a closed one.
            if (poll(&p, 1, 5000) <= 0)
                break;
            char buffer[4096];
            const ssize_t got = recv(Fd, buffer, sizeof buffer, 0);
            // A read error counts as closed too. The mark follows the bytes already received, so
            // exactly "EOF" means that nothing was sent before the close.
            if (got <= 0)
                return data + "EOF";
            data.append(buffer, int(got));
        }
        return data;
    }
};

// Polls the socket until Condition holds; false after 10 s.
bool serveUntil(TServerSocket &Socket, const std::function<bool()> &Condition)
{
    const QDeadlineTimer deadline(10000);
    // The condition is looked at before the deadline, so one that already holds needs no poll and
    // one met by the last poll still counts.
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        Socket.PollOnce(50);
    }
    return true;
}

// Records what the socket reports, for the tests to compare. The callbacks hold this object's
// address, so it must stay where it is while the socket is being polled.
struct TSocketEvents
{
    QStringList Connected, Rejected, Disconnected;
    QByteArray Received;
    void Watch(TServerSocket &Socket)
    {
        Socket.OnClientConnect = [this](const QString &A) { Connected << A; };
        Socket.OnClientRejected = [this](const QString &A) { Rejected << A; };
        Socket.OnClientDisconnect = [this](const QString &A) { Disconnected << A; };
        Socket.OnClientRead = [this, &Socket] {
            // The loop ends at the first empty answer. With 28 bytes waiting it takes four parts
            // of 7, and the fifth call comes back empty.
            for (QByteArray part = Socket.ReadAvailable(7); !part.isEmpty(); part = Socket.ReadAvailable(7))
                Received += part;
        };
    }
};

TEST(ServerSocketTest, AcceptsReadsWritesAndReportsThePeersClose)
{
    TServerSocket socket;
    TSocketEvents events;
    events.Watch(socket);
    // Port 0 lets the system pick a free port, so tests don't collide; LocalPort() then tells
    // which one it is.
    socket.Listen(0);
    ASSERT_TRUE(socket.Listening());
    ASSERT_NE(socket.LocalPort(), 0);

    TTestClient client(socket.LocalPort());
    // The kernel completes the connection from the listening queue, so the client is connected
    // before the server has accepted it. HasClient() turns true only through the polls that
    // follow.
    ASSERT_GE(client.Fd, 0);
    ASSERT_TRUE(serveUntil(socket, [&] { return socket.HasClient(); }));
    EXPECT_EQ(events.Connected, QStringList{"127.0.0.1"});
    EXPECT_EQ(socket.ClientAddress(), "127.0.0.1");

    // Read in pieces smaller than what came, so the reader loops.
    client.Send("hello, server: twenty-nine b");
    ASSERT_TRUE(serveUntil(socket, [&] { return events.Received.size() == 28; }));
    EXPECT_EQ(events.Received, "hello, server: twenty-nine b");

    const QByteArray big(3 * 1024 * 1024, 'x'); // more than the send buffer takes at once
    QByteArray echoed;
    // The client has to read while Write() is still sending: 3 MiB are 3145728 bytes, and with
    // nobody reading, a full buffer would hold up the rest. No poll follows the write, so Write()
    // itself must get everything out. Joining comes before echoed is looked at, as the thread
    // fills it by reference.
    std::thread reader([&] { echoed = client.Receive(big.size()); });
    socket.Write(big);
    reader.join();
    EXPECT_EQ(echoed.size(), big.size());

    client.Close();
    ASSERT_TRUE(serveUntil(socket, [&] { return !socket.HasClient(); }));
    EXPECT_EQ(events.Disconnected, QStringList{"127.0.0.1"});
    EXPECT_TRUE(socket.Listening());
    EXPECT_THROW(socket.Write("late"), EServerSocketError);
}

TEST(ServerSocketTest, ASecondPeerIsClosedWithoutHarmToTheFirst)
{
    TServerSocket socket;
    TSocketEvents events;
    events.Watch(socket);
    socket.Listen(0);
    TTestClient first(socket.LocalPort());
    ASSERT_TRUE(serveUntil(socket, [&] { return socket.HasClient(); }));

    TTestClient second(socket.LocalPort());
    ASSERT_GE(second.Fd, 0);
    // The second peer's connect succeeds as well, in the kernel; it is turned away only when the
    // server polls and finds its one place taken.
    ASSERT_TRUE(serveUntil(socket, [&] { return !events.Rejected.isEmpty(); }));
    EXPECT_EQ(second.Receive(1), "EOF"); // closed, nothing sent
    EXPECT_EQ(events.Connected.size(), 1);
    EXPECT_TRUE(events.Disconnected.isEmpty());

    first.Send("still here");
    ASSERT_TRUE(serveUntil(socket, [&] { return events.Received == "still here"; }));
    socket.Write("answer");
    EXPECT_EQ(first.Receive(6), "answer");

    // Once the first has gone, the next peer is served.
    first.Close();
    ASSERT_TRUE(serveUntil(socket, [&] { return !socket.HasClient(); }));
    TTestClient third(socket.LocalPort());
    // Two, not three: the first and the third peer. The one turned away was reported through
    // OnClientRejected alone.
    ASSERT_TRUE(serveUntil(socket, [&] { return events.Connected.size() == 2; }));
}

TEST(ServerSocketTest, ATakenPortIsAddressInUse)
{
    TServerSocket first;
    first.Listen(0);
    TServerSocket second;
    try {
        second.Listen(first.LocalPort());
        FAIL() << "a taken port was bound twice";
    } catch (const EServerSocketError &e) {
        EXPECT_TRUE(e.AddressInUse());
        EXPECT_TRUE(e.message().contains("address in use")) << e.message().toStdString();
    }
    EXPECT_FALSE(second.Listening());

    // Listening again is nothing; closed, the port can be had again.
    const quint16 port = first.LocalPort();
    first.Listen(port);
    first.Close();
    EXPECT_FALSE(first.Listening());
    // The same object that failed above now gets the port, so a failed Listen() must leave it fit
    // for another try.
    second.Listen(port);
    EXPECT_EQ(second.LocalPort(), port);
}

TEST(ServerSocketTest, TheBindAddressDecidesWhereItListens)
{
    struct TCase
    {
        const char *Bind;
        const char *ConnectTo;
        bool Reached;
    };
    // The default listens on every interface; a set address only there (127.0.0.2 is loopback too).
    const TCase cases[] = {
        {"", "127.0.0.2", true},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {" 127.0.0.2 ", "127.0.0.2", true},
    };
    // In the third case the port is right but the address is not the bound one, so the connection
    // is refused and Fd ends as -1. In the fourth, the spaces around the address must not count.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Bind);
        TServerSocket socket;
        socket.SetBindAddress(c.Bind);
        socket.Listen(0);
        TTestClient client(socket.LocalPort(), c.ConnectTo);
        EXPECT_EQ(client.Fd >= 0, c.Reached);
        if (c.Reached) {
            EXPECT_TRUE(serveUntil(socket, [&] { return socket.HasClient(); }));
        }
    }
    TServerSocket wrong;
    wrong.SetBindAddress("phone.local");
    // The address is judged by Listen(), not when it is set, and a host name is not looked up but
    // refused.
    EXPECT_THROW(wrong.Listen(0), EServerSocketError);
    EXPECT_FALSE(wrong.Listening());
}

TEST(ServerSocketTest, AReadCallbackThatRaisesStillLeavesTheCloseReported)
{
    TServerSocket socket;
    TSocketEvents events;
    events.Watch(socket);
    // Replaces only the read callback that Watch() set; the others keep recording, which is how
    // the disconnect is counted below. It takes everything waiting before it raises, so the
    // exception leaves no unread data behind.
    socket.OnClientRead = [&] {
        while (!socket.ReadAvailable().isEmpty()) {
        }
        throw Exception("broken document");
    };
    socket.Listen(0);
    {
        // The client lives only in this block: its destructor closes the connection right after
        // the send, before the server is polled again.
        TTestClient client(socket.LocalPort());
        ASSERT_TRUE(serveUntil(socket, [&] { return socket.HasClient(); }));
        client.Send("bye");
    }
    // Data and the close may come in one poll or two; each read raises.
    int raised = 0;
    // serveUntil() would let the exception out at the first read, so the polling is written out
    // here with a catch around each turn. The loop must still reach the end of the connection,
    // reported exactly once.
    const QDeadlineTimer deadline(10000);
    while (socket.HasClient() && !deadline.hasExpired()) {
        try {
            socket.PollOnce(50);
        } catch (const Exception &) {
            ++raised;
        }
    }
    EXPECT_GE(raised, 1);
    EXPECT_FALSE(socket.HasClient());
    EXPECT_EQ(events.Disconnected.size(), 1);
}

} // namespace
