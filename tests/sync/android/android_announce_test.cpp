// The announcement that lets the Android app find the sync server: its text, and the datagrams a
// listener on a private network hears from each address, period after period, until Stop.

#include "sync/android/android_announce.h"

#include "sync/android/android_server.h"

#include "platform/local_addresses.h"
#include "tests/common/multicast_listener.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/common/veth_namespaces.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>

namespace android_announce_test {

using namespace std::chrono_literals;

struct TAnnouncementCase
{
    const char *HostName;
    const char *DeviceId;
    const char *Expected;
};

class AnnouncementTextTest : public testing::TestWithParam<TAnnouncementCase>
{
};

TEST_P(AnnouncementTextTest, AddressPortAndNameCutToFifteenWithTheDeviceWhenPaired)
{
    const TAnnouncementCase &c = GetParam();
    const QByteArray text = TASAnnounceThread::AnnouncementText(
        QStringLiteral("192.168.1.20"), 21114, QString::fromUtf8(c.HostName), QString::fromUtf8(c.DeviceId));
    EXPECT_EQ(text.toStdString(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    HostNamesAndPairing, AnnouncementTextTest,
    testing::Values(
        TAnnouncementCase{"fourteen-chars", "", "192.168.1.20:21114 fourteen-chars"},
        TAnnouncementCase{"fifteen-chars-x", "", "192.168.1.20:21114 fifteen-chars-x"},
        TAnnouncementCase{"sixteen-chars-xy", "", "192.168.1.20:21114 sixteen-chars-x"},
        TAnnouncementCase{"fourteen-chars", "A1B2", "192.168.1.20:21114 fourteen-chars$UUID$A1B2"},
        TAnnouncementCase{"fifteen-chars-x", "A1B2", "192.168.1.20:21114 fifteen-chars-x$UUID$A1B2"},
        TAnnouncementCase{"sixteen-chars-xy", "A1B2", "192.168.1.20:21114 sixteen-chars-x$UUID$A1B2"},
        TAnnouncementCase{"", "", "192.168.1.20:21114 "},
        TAnnouncementCase{"", "A1B2", "192.168.1.20:21114 $UUID$A1B2"}));

constexpr quint16 ServerPort = 21114;
const QString FirstAddress = QStringLiteral("169.254.88.1");
const QString SecondAddress = QStringLiteral("169.254.89.1");
const QString ListenerAddress = QStringLiteral("169.254.88.2");

// The announcer of the tests runs in the "here" namespace of a private network, which has
// loopback and the two link-local addresses above only; the app's side listens in "there".
class AnnounceNetworkTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_network = std::make_unique<TVethNamespaces>(
            QStringLiteral("aan"),
            QStringList{FirstAddress + QStringLiteral("/16"), SecondAddress + QStringLiteral("/16")},
            ListenerAddress + QStringLiteral("/16"));
    }
    static void TearDownTestSuite() { s_network.reset(); }

    void SetUp() override
    {
        if (!s_network->SkipReason().isEmpty())
            GTEST_SKIP() << "No private network for the announcement: "
                         << s_network->SkipReason().toStdString();
        m_listener = std::make_unique<TMulticastListener>(s_network->ThereCommand({}),
                                                          QString::fromLatin1(TASAnnounceThread::Group),
                                                          TASAnnounceThread::GroupPort, ListenerAddress);
        ASSERT_TRUE(m_listener->Ready()) << m_listener->Output().toStdString();
    }
    void TearDown() override
    {
        // Stopped before the listener and the network go, also after a failed check.
        m_announcer.reset();
        m_listener.reset();
    }

    // The addresses the computer reports inside the private network.
    QStringList hereAddresses()
    {
        TEnteredNamespace entered(s_network->Here());
        EXPECT_TRUE(entered.Error().isEmpty()) << entered.Error().toStdString();
        return LocalIPv4Addresses();
    }

    void startAnnouncer(const QStringList &Addresses, const QString &DeviceId,
                        const TASAnnounceThread::TOptions &Options)
    {
        // The thread it starts stays in the namespace the constructor runs in.
        TEnteredNamespace entered(s_network->Here());
        ASSERT_TRUE(entered.Error().isEmpty()) << entered.Error().toStdString();
        m_startedAt = TMulticastListener::Now();
        m_announcer = std::make_unique<TASAnnounceThread>(Addresses, ServerPort, DeviceId, Options);
    }

    // Waits until every one of Addresses has sent Count datagrams.
    bool waitForRounds(const QStringList &Addresses, int Count, int Ms)
    {
        return m_listener->WaitFor(
            [&](const std::vector<TReceivedDatagram> &Datagrams) {
                std::map<QString, int> seen;
                for (const TReceivedDatagram &datagram : Datagrams)
                    ++seen[datagram.From];
                for (const QString &address : Addresses)
                    if (seen[address] < Count)
                        return false;
                return true;
            },
            Ms);
    }

    static QByteArray expectedText(const QString &Address, const QString &Suffix)
    {
        return (Address + u':' + QString::number(ServerPort) + u' ' + QSysInfo::machineHostName().left(15) +
                Suffix)
            .toUtf8();
    }

    // Every datagram came from the address it names, from the server's port, with its text, after
    // the start; the addresses take turns in list order.
    void expectAnnouncements(const QStringList &Addresses, const QString &Suffix)
    {
        const std::vector<TReceivedDatagram> &datagrams = m_listener->Datagrams();
        for (size_t i = 0; i < datagrams.size(); ++i) {
            const TReceivedDatagram &datagram = datagrams[i];
            SCOPED_TRACE(datagram.Data.toStdString());
            EXPECT_EQ(datagram.From, Addresses[qsizetype(i) % Addresses.size()]);
            EXPECT_EQ(datagram.FromPort, ServerPort);
            // Times of arrival the checks of the period and of Stop can rely on.
            EXPECT_GE(datagram.At, m_startedAt);
            EXPECT_LE(datagram.At, TMulticastListener::Now());
            EXPECT_EQ(datagram.Data.toStdString(), expectedText(datagram.From, Suffix).toStdString());
        }
    }

    // The gaps between one address's datagrams, in seconds.
    std::vector<double> gaps(const QString &Address) const
    {
        std::vector<double> result;
        double last = -1;
        for (const TReceivedDatagram &datagram : m_listener->Datagrams())
            if (datagram.From == Address) {
                if (last >= 0)
                    result.push_back(datagram.At - last);
                last = datagram.At;
            }
        return result;
    }

    // Stop returns within half a second and nothing is heard after it for more than a period (a
    // datagram on its way when Stop returned comes within moments).
    void expectStopsAtOnce(std::chrono::milliseconds Period)
    {
        const double asked = TMulticastListener::Now();
        m_announcer->Stop();
        const double stopped = TMulticastListener::Now();
        EXPECT_LT(stopped - asked, 0.5);
        EXPECT_FALSE(m_announcer->Running());
        EXPECT_FALSE(m_listener->WaitFor(
            [&](const std::vector<TReceivedDatagram> &Datagrams) {
                return !Datagrams.empty() && Datagrams.back().At > stopped + 0.05;
            },
            int(std::min<qint64>(Period.count() * 3, 3500))))
            << m_listener->Output().toStdString();
    }

    static std::unique_ptr<TVethNamespaces> s_network;
    std::unique_ptr<TMulticastListener> m_listener;
    std::unique_ptr<TASAnnounceThread> m_announcer;
    double m_startedAt = 0;
};

std::unique_ptr<TVethNamespaces> AnnounceNetworkTest::s_network;

TEST_F(AnnounceNetworkTest, EachAddressAnnouncesItselfEveryPeriodUntilStop)
{
    const QStringList addresses = hereAddresses();
    ASSERT_EQ(QSet<QString>(addresses.begin(), addresses.end()),
              (QSet<QString>{FirstAddress, SecondAddress}));
    const TASAnnounceThread::TOptions options{QString(), 300ms};
    startAnnouncer(addresses, QString(), options);

    ASSERT_TRUE(waitForRounds(addresses, 3, 20000)) << m_listener->Output().toStdString();
    expectAnnouncements(addresses, QString());
    for (const QString &address : addresses)
        for (double gap : gaps(address))
            EXPECT_GT(gap, 0.25) << address.toStdString();
    EXPECT_TRUE(m_announcer->LastError().isEmpty()) << m_announcer->LastError().toStdString();
    expectStopsAtOnce(options.Period);
}

TEST_F(AnnounceNetworkTest, PairedEveryThreeSecondsWithTheTrimmedDeviceId)
{
    const QStringList addresses = hereAddresses();
    startAnnouncer(addresses, QStringLiteral(" A1B2 "), TASAnnounceThread::TOptions());

    ASSERT_TRUE(waitForRounds(addresses, 2, 20000)) << m_listener->Output().toStdString();
    expectAnnouncements(addresses, QStringLiteral("$UUID$A1B2"));
    for (const QString &address : addresses) {
        const std::vector<double> between = gaps(address);
        ASSERT_FALSE(between.empty());
        EXPECT_GT(between.front(), 2.8) << address.toStdString();
        EXPECT_LT(between.front(), 8.0) << address.toStdString();
    }
    // Asked in the middle of a pause: the thread must not sleep it out.
    expectStopsAtOnce(TASAnnounceThread::DefaultPeriod);
}

TEST_F(AnnounceNetworkTest, AnAddressGoneDoesNotSilenceTheOthers)
{
    const QString gone = QStringLiteral("192.0.2.7");
    startAnnouncer({gone, SecondAddress}, QString(), {QString(), 200ms});

    ASSERT_TRUE(waitForRounds({SecondAddress}, 3, 20000)) << m_listener->Output().toStdString();
    expectAnnouncements({SecondAddress}, QString());
    EXPECT_TRUE(m_announcer->LastError().contains(gone)) << m_announcer->LastError().toStdString();
    expectStopsAtOnce(200ms);
}

TEST_F(AnnounceNetworkTest, ABoundServerIsAnnouncedFromItsAddressOnly)
{
    startAnnouncer(hereAddresses(), QString(), {SecondAddress, 200ms});

    ASSERT_TRUE(waitForRounds({SecondAddress}, 3, 20000)) << m_listener->Output().toStdString();
    expectAnnouncements({SecondAddress}, QString());
    EXPECT_EQ(m_announcer->Addresses(), QStringList{SecondAddress});
    expectStopsAtOnce(200ms);
}

// The server announces itself while it listens, with the paired device's id, and falls silent at
// Stop.
TEST_F(AnnounceNetworkTest, AStartedServerAnnouncesItselfAndAStoppedOneDoesNot)
{
    const QStringList addresses = hereAddresses();
    TAndroidServer server;
    server.Port = ServerPort;
    server.AnnouncePeriod = 300ms;
    {
        TEnteredNamespace entered(s_network->Here());
        ASSERT_TRUE(entered.Error().isEmpty()) << entered.Error().toStdString();
        m_startedAt = TMulticastListener::Now();
        server.Start(QStringLiteral("A1B2"));
    }
    ASSERT_NE(server.Announcer(), nullptr);
    const QStringList announced = server.Announcer()->Addresses();
    EXPECT_EQ(QSet<QString>(announced.begin(), announced.end()),
              QSet<QString>(addresses.begin(), addresses.end()));

    ASSERT_TRUE(waitForRounds(addresses, 2, 20000)) << m_listener->Output().toStdString();
    expectAnnouncements(announced, QStringLiteral("$UUID$A1B2"));

    const double asked = TMulticastListener::Now();
    server.Stop();
    const double stopped = TMulticastListener::Now();
    EXPECT_LT(stopped - asked, 0.5);
    EXPECT_EQ(server.Announcer(), nullptr);
    EXPECT_FALSE(server.Active());
    EXPECT_FALSE(m_listener->WaitFor(
        [&](const std::vector<TReceivedDatagram> &Datagrams) {
            return !Datagrams.empty() && Datagrams.back().At > stopped + 0.05;
        },
        1500))
        << m_listener->Output().toStdString();
}

// Bound to one address, the server is announced from that one only.
TEST_F(AnnounceNetworkTest, AServerBoundToOneAddressAnnouncesThatOne)
{
    TAndroidServer server;
    server.Port = ServerPort;
    server.BindAddress = SecondAddress;
    server.AnnouncePeriod = 200ms;
    {
        TEnteredNamespace entered(s_network->Here());
        ASSERT_TRUE(entered.Error().isEmpty()) << entered.Error().toStdString();
        m_startedAt = TMulticastListener::Now();
        server.Start();
    }
    ASSERT_TRUE(waitForRounds({SecondAddress}, 3, 20000)) << m_listener->Output().toStdString();
    expectAnnouncements({SecondAddress}, QString());
    server.Stop();
}

// The app on the other side of the network knows nothing but the group: it takes the server's
// address and port from the announcement it hears, connects there, and its hello is answered.
TEST_F(AnnounceNetworkTest, TheAppFindsTheServerByItsAnnouncementAndConnects)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("app.json"));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    TAndroidServer server;
    server.Port = 0;
    server.AnnouncePeriod = 300ms;
    server.VersionText = QStringLiteral("7.1.0");
    int hellos = 0;
    server.OnInfoReceived = [&](TAndroidServer *) { ++hellos; };
    {
        TEnteredNamespace entered(s_network->Here());
        ASSERT_TRUE(entered.Error().isEmpty()) << entered.Error().toStdString();
        server.Start(QStringLiteral("A-7F3C"));
    }
    const QStringList command = s_network->ThereCommand(
        {SystemPython(), qrvltest::sourceDir() + QStringLiteral("/tests/servers/fake_android.py"), store,
         "0"});
    TPeerProcess app(command.first(), command.mid(1));
    ASSERT_TRUE(app.Started()) << app.Errors().toStdString();
    ASSERT_TRUE(app.Command("find " + ListenerAddress.toUtf8(), "connected", 20000))
        << app.Errors().toStdString();

    const QDeadlineTimer deadline(20000);
    while (hellos == 0 && !deadline.hasExpired())
        server.Poll(20);
    ASSERT_EQ(hellos, 1);
    EXPECT_EQ(server.UUID, "A-7F3C");
    // The app came over the private network to the address it was told, not over loopback.
    EXPECT_TRUE(server.ClientAddress().startsWith(QStringLiteral("169.254.88.2")))
        << server.ClientAddress().toStdString();

    QJsonArray received;
    const QDeadlineTimer answered(20000);
    const auto infoArrived = [&] {
        if (!app.Command("dump", "dumped", 10000))
            return false;
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        received = QJsonDocument::fromJson(file.readAll()).object().value("received").toArray();
        for (const QJsonValue &entry : received)
            if (entry.toObject().value("type").toInt() == 4 && entry.toObject().value("id").toInt() == 7)
                return true;
        return false;
    };
    bool info = false;
    while (!(info = infoArrived()) && !answered.hasExpired())
        server.Poll(20);
    ASSERT_TRUE(info) << QJsonDocument(received).toJson().toStdString();
    const QString announcement = received.first().toObject().value("announcement").toString();
    EXPECT_TRUE(announcement.startsWith(QStringLiteral("169.254.8"))) << announcement.toStdString();
    EXPECT_TRUE(announcement.contains(u':' + QString::number(server.ListeningPort()) + u' '))
        << announcement.toStdString();
    EXPECT_TRUE(announcement.endsWith(QStringLiteral("$UUID$A-7F3C"))) << announcement.toStdString();
    server.Stop();
}

} // namespace android_announce_test
