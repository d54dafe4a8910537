// The server socket polled with its time-out timer: a poll wakes when the owner's time-out is due.

#include "platform/polled_socket.h"
#include "tests/common/bare_tcp_client.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <poll.h>

namespace {

TEST(PolledSocketTest, APollWakesForTheTimeOutOfTheConnection)
{
    TServerSocket socket;
    socket.SetBindAddress(QStringLiteral("127.0.0.1"));
    socket.Listen(0);
    QElapsedTimer clock;
    clock.start();
    // Clock time in milliseconds at which the time-out falls due; -1 means none is set. The first
    // callback turns it into the time left: due at 70 with the clock at 30 gives 40. At 90 the
    // maximum gives 0 rather than -20, so an overdue time-out is not taken for no time-out.
    qint64 dueAt = -1;
    int checks = 0, fired = 0;
    TPolledSocket poller(
        socket, [&] { return dueAt < 0 ? -1 : std::max<qint64>(0, dueAt - clock.elapsed()); },
        [&] {
            // A check may come before the time is up, so the clock decides whether it counts as
            // fired. Clearing dueAt makes one time-out fire once.
            ++checks;
            if (dueAt >= 0 && clock.elapsed() >= dueAt) {
                ++fired;
                dueAt = -1;
            }
            poller.Arm();
        });
    EXPECT_EQ(poller.Descriptors().size(), 1u) << "the listener alone, no timer without a connection";
    socket.OnClientConnect = [&](const QString &) { dueAt = clock.elapsed() + 50; };
    TBareTcpClient client(socket.LocalPort());
    const QDeadlineTimer deadline(10000);
    while (!socket.HasClient() && !deadline.hasExpired())
        poller.Poll(100);
    ASSERT_TRUE(socket.HasClient());
    EXPECT_EQ(poller.Descriptors().size(), 3u) << "listener, connection and timer";
    const qint64 before = clock.elapsed();
    // The 30 s limit is half the poll's minute. Without a wake-up from the timer the poll would
    // return 0 and fail the assertion below.
    while (fired == 0 && clock.elapsed() - before < 30000) {
        // A poll of a minute, which the timer cuts short.
        std::vector<pollfd> fds;
        for (const TServerSocket::TWatch &watch : poller.Descriptors())
            fds.push_back({watch.Fd, watch.Events, 0});
        ASSERT_GT(poll(fds.data(), nfds_t(fds.size()), 60000), 0);
        for (const pollfd &p : fds)
            if (p.revents)
                poller.HandleReady(p.fd, p.revents);
    }
    EXPECT_EQ(fired, 1);
    EXPECT_LT(clock.elapsed() - before, 30000);
    EXPECT_GE(checks, 1);
}

} // namespace
