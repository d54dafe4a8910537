/*
 * Checks that the phone server announces itself by DNS-SD, and that it works when it can't.
 * TLoggedServer collects the log lines that both tests read. The first test starts a browser on a
 * private network before the server, then follows one service from found to removed. The second
 * swaps the library's name before Start and needs no network.
 */
#include "sync/iphone/iphone_server.h"

#include "tests/sync/iphone/mdns_network.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct TLoggedServer
{
    TiPhoneServer Server;
    QStringList Lines;
    TLoggedServer()
    {
        // The handler keeps a pointer to this object, so a TLoggedServer must stay where it was
        // built; a copy would still write to the first one's Lines.
        Server.OnLog = [this](TiPhoneServer *, const QString &Text) { Lines << Text; };
    }
};

} // namespace

// A phone on the network finds the listening server by its type, at its port, under the
// computer's name; Stop withdraws it again.
TEST(iPhoneServerAnnounce, PhoneOnTheNetworkFindsTheServer)
{
    TMdnsNetwork network;
    if (!network.SkipReason().isEmpty())
        GTEST_SKIP() << "no private network for the announcement: " << network.SkipReason().toStdString();
    ASSERT_TRUE(network.Failure().isEmpty()) << network.Failure().toStdString();
    ASSERT_TRUE(network.StartBrowser(QStringLiteral("_qrvl._tcp.local."))) << network.Output().toStdString();

    TLoggedServer logged;
    logged.Server.Start();
    ASSERT_TRUE(logged.Lines.contains(QStringLiteral("Announced by Bonjour")))
        << logged.Lines.join(u'\n').toStdString();
    const QString found = network.WaitForLine(QStringLiteral("found"), 30000);
    ASSERT_FALSE(found.isEmpty()) << network.Output().toStdString();
    const QStringList words = found.split(u' ');
    // The words are the event, the service's full name, the port and the address. The count is
    // asserted first because the lines below index up to 3.
    ASSERT_EQ(words.size(), 4) << found.toStdString();
    EXPECT_EQ(words[1], TMdnsNetwork::HostName() + QStringLiteral("._qrvl._tcp.local."));
    EXPECT_EQ(words[2], QString::number(logged.Server.ListeningPort()));
    EXPECT_EQ(words[3], QStringLiteral("169.254.77.1")) << "only the link-local end is announced";

    logged.Server.Stop();
    EXPECT_FALSE(network.WaitForLine(QStringLiteral("removed"), 30000).isEmpty())
        << network.Output().toStdString();
}

// Without the DNS-SD library the server still listens and says once why it is not announced.
TEST(iPhoneServerAnnounce, WithoutTheLibraryStartsUnannounced)
{
    TLoggedServer logged;
    logged.Server.BonjourLibrary = QStringLiteral("libqrvl-no-such-dns-sd.so.1");
    logged.Server.Start();
    EXPECT_TRUE(logged.Server.Active());
    EXPECT_FALSE(logged.Lines.contains(QStringLiteral("Announced by Bonjour")));
    const QStringList notAnnounced = logged.Lines.filter(QStringLiteral("Not announced by Bonjour"));
    // Exactly one such line: a missing library is told once, and it doesn't keep the server from
    // being active.
    ASSERT_EQ(notAnnounced.size(), 1) << logged.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(notAnnounced[0].contains(QStringLiteral("libqrvl-no-such-dns-sd.so.1")))
        << notAnnounced[0].toStdString();
    // The start line comes first, so the note about the library follows a listening server.
    EXPECT_TRUE(logged.Lines.first().startsWith(QStringLiteral("Server started at port ")));
    logged.Server.Stop();
    EXPECT_EQ(logged.Lines.last(), QStringLiteral("Server stopped"));
}
