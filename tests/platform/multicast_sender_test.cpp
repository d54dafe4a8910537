// The multicast sender: what it refuses before anything is sent, and the datagrams a listener on
// a private network hears from each local address it is bound to.

#include "platform/multicast_sender.h"

#include "tests/common/multicast_listener.h"
#include "tests/common/veth_namespaces.h"

#include <gtest/gtest.h>

namespace multicast_sender_test {

const QString TestGroup = QStringLiteral("239.255.41.7");
constexpr quint16 TestGroupPort = 41007;

struct TRefusedCase
{
    const char *LocalAddress;
    const char *Group;
    const char *Says;
};

class MulticastSenderRefusesTest : public testing::TestWithParam<TRefusedCase>
{
};

TEST_P(MulticastSenderRefusesTest, RaisesAndStaysClosed)
{
    const TRefusedCase &c = GetParam();
    TMulticastSender sender;
    sender.SetLocalAddress(QString::fromLatin1(c.LocalAddress));
    sender.SetLocalPort(0);
    sender.SetGroup(QString::fromLatin1(c.Group), TestGroupPort);
    try {
        sender.Send("x");
        ADD_FAILURE() << "sent from " << c.LocalAddress << " to " << c.Group;
    } catch (const EMulticastError &error) {
        EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.Says))) << error.message().toStdString();
    }
    EXPECT_FALSE(sender.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    BadSettings, MulticastSenderRefusesTest,
    testing::Values(TRefusedCase{"", "239.255.41.7", "Not an IPv4 address to send from"},
                    TRefusedCase{"fe80::1", "239.255.41.7", "Not an IPv4 address to send from"},
                    TRefusedCase{"127.0.0.1", "10.1.2.3", "Not an IPv4 multicast group: 10.1.2.3"},
                    TRefusedCase{"127.0.0.1", "no group", "Not an IPv4 multicast group"},
                    // TEST-NET-1: owned by no interface of this computer.
                    TRefusedCase{"192.0.2.7", "239.255.41.7", "Cannot bind to 192.0.2.7:0"}));

TEST(MulticastSenderTest, EachSenderIsHeardFromItsOwnAddressAndPort)
{
    const QString first = QStringLiteral("169.254.61.1");
    const QString second = QStringLiteral("169.254.62.1");
    const QString listenerAddress = QStringLiteral("169.254.61.2");
    TVethNamespaces network(QStringLiteral("msn"),
                            {first + QStringLiteral("/16"), second + QStringLiteral("/16")},
                            listenerAddress + QStringLiteral("/16"));
    if (!network.SkipReason().isEmpty())
        GTEST_SKIP() << "No private network for multicast: " << network.SkipReason().toStdString();
    TMulticastListener listener(network.ThereCommand({}), TestGroup, TestGroupPort, listenerAddress);
    ASSERT_TRUE(listener.Ready()) << listener.Output().toStdString();

    TMulticastSender one, two;
    {
        TEnteredNamespace entered(network.Here());
        ASSERT_TRUE(entered.Error().isEmpty()) << entered.Error().toStdString();
        one.SetLocalAddress(first);
        one.SetLocalPort(40001);
        one.SetGroup(TestGroup, TestGroupPort);
        two.SetLocalAddress(second);
        two.SetLocalPort(40002);
        two.SetGroup(TestGroup, TestGroupPort);
        one.Open();
        two.Open();
    }
    // The sockets keep their namespace: sending from the test's own one still goes out there,
    // and an open socket is used again rather than made anew.
    one.Send("first one");
    two.Send("second");
    one.Send(QByteArray("\xc3\xa9t\xc3\xa9", 5));
    EXPECT_TRUE(one.IsOpen());

    ASSERT_TRUE(listener.WaitFor([](const auto &Datagrams) { return Datagrams.size() >= 3; }, 20000))
        << listener.Output().toStdString();
    const auto &datagrams = listener.Datagrams();
    ASSERT_EQ(datagrams.size(), 3u);
    EXPECT_EQ(datagrams[0].From, first);
    EXPECT_EQ(datagrams[0].FromPort, 40001);
    EXPECT_EQ(datagrams[0].Data, QByteArray("first one"));
    EXPECT_EQ(datagrams[1].From, second);
    EXPECT_EQ(datagrams[1].FromPort, 40002);
    EXPECT_EQ(datagrams[1].Data, QByteArray("second"));
    EXPECT_EQ(datagrams[2].From, first);
    EXPECT_EQ(datagrams[2].Data, QByteArray("\xc3\xa9t\xc3\xa9", 5));

    // Another address closes the socket; the next send makes it bound there.
    one.SetLocalAddress(second);
    EXPECT_FALSE(one.IsOpen());
}

} // namespace multicast_sender_test
