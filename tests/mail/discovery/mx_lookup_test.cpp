// The mail-exchanger look-up against a private DNS peer on 127.0.0.1 (tests/servers/dns_peer.py):
// record choice and classification, a name error, servers without records or without an answer,
// and the order of the resolvers.

#include "mail/discovery/mx_lookup.h"

#include "platform/line_connection.h"
#include "tests/common/peer_process.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

const char *const Zone = R"({"mx": {
  "corp.test": [[10, "mx2.corp.test"], [5, "Corp-Test.MAIL.protection.outlook.com"]],
  "same.test": [[10, "first.yandex.net"], [10, "second.google.com"]],
  "zoho.com": [[10, "mx.zoho.com"]],
  "hosted.test": [[10, "mx.zoho.eu"]],
  "own.test": [[10, "mx1.mail.own.test"]]},
  "nx": ["gone.test"]})";

class MXLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dns_peer.py"),
                                        QString::fromLatin1(Zone)});
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
    }
    QString server(const char *Port) const { return QStringLiteral("127.0.0.1:%1").arg(peer->Port(Port)); }
    TDNSOptions options(const QStringList &Servers, int TimeoutMs = 5000) const
    {
        TDNSOptions o;
        o.Servers = Servers;
        o.TimeoutMs = TimeoutMs;
        return o;
    }

    std::unique_ptr<TPeerProcess> peer;
};

TEST_F(MXLookup, KindAndMailExchanger)
{
    const struct
    {
        const char *address;
        TMailProviderKind kind;
        const char *mxHost;
    } cases[] = {
        // The lower preference wins over the order of the records; the host is lower-cased.
        {"jo@Corp.test", mpkOffice365, "corp-test.mail.protection.outlook.com"},
        // Equal preferences: the first record.
        {"jo@same.test", mpkYandex, "first.yandex.net"},
        // The address's own domain comes before the exchanger's name.
        {"jo@zoho.com", mpkZoho, "mx.zoho.com"},
        {"jo@hosted.test", mpkZohoProEU, "mx.zoho.eu"},
        {"jo@own.test", mpkUnknown, "mx1.mail.own.test"},
        {"jo@gone.test", mpkNoDomain, ""},
    };
    for (const auto &c : cases) {
        QString mxHost = "stale";
        EXPECT_EQ(DetectMailProvider(c.address, mxHost, options({server("port")})), c.kind) << c.address;
        EXPECT_EQ(mxHost, c.mxHost) << c.address;
    }
}

TEST_F(MXLookup, ServersWithoutRecordsOrAnswerHandOver)
{
    // The first server knows no records and the second never answers: the third is asked.
    QString mxHost;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(DetectMailProvider("jo@corp.test", mxHost,
                                 options({server("empty_port"), server("silent_port"), server("port")}, 800)),
              mpkOffice365);
    EXPECT_EQ(mxHost, "corp-test.mail.protection.outlook.com");
    EXPECT_GE(clock.elapsed(), 700); // the silent server was waited for, once, within its limit
    // A domain that the answering server has no records for is no answer at all.
    EXPECT_THROW(DetectMailProvider("jo@unknown.test", mxHost, options({server("port"), server("empty_port")})),
                 std::runtime_error);
    EXPECT_TRUE(mxHost.isEmpty());
    EXPECT_THROW(DetectMailProvider("jo@corp.test", mxHost, options({server("silent_port")}, 500)),
                 std::runtime_error);
    // No domain, no question.
    EXPECT_THROW(DetectMailProvider("no-domain", mxHost, options({server("port")})), std::runtime_error);
}

TEST_F(MXLookup, SingleQueryAnswers)
{
    QList<TMXRecord> records;
    EXPECT_EQ(QueryMXRecords(server("port"), "corp.test", 5000, records), TMXAnswer::Records);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].preference, 10);
    EXPECT_EQ(records[0].host, "mx2.corp.test");
    EXPECT_EQ(QueryMXRecords(server("port"), "gone.test", 5000, records), TMXAnswer::NameError);
    EXPECT_EQ(QueryMXRecords(server("empty_port"), "corp.test", 5000, records), TMXAnswer::NoRecords);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(QueryMXRecords(server("silent_port"), "corp.test", 300, records), TMXAnswer::Failed);
    EXPECT_EQ(QueryMXRecords("not an address", "corp.test", 300, records), TMXAnswer::Failed);
}

// The resolver behind "silent_port" answers only over TCP, so only the pass through the proxy
// can find its records; the proxy's own log shows the connection it made.
TEST_F(MXLookup, SecondPassThroughTheSocksProxy)
{
    QTemporaryDir webFolder;
    TPeerProcess web(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/web_peers.py"),
                                      webFolder.path(), webFolder.path()});
    ASSERT_TRUE(web.Started()) << web.Errors().toStdString();
    const quint16 socks = web.Port("socks");
    const quint16 silent = peer->Port("silent_port");

    QString mxHost;
    EXPECT_THROW(DetectMailProvider("jo@corp.test", mxHost, options({server("silent_port")}, 500)),
                 std::runtime_error);

    const struct
    {
        TSocksVersion version;
        const char *user, *password, *logged;
    } proxies[] = {
        {TSocksVersion::Socks5, "", "", "SOCKS"},
        {TSocksVersion::Socks5, "proxyuser", "proxypw", "SOCKS-AUTH"},
        {TSocksVersion::Socks4, "mailuser", "", "SOCKS4"},
    };
    // The limit covers a loaded machine's proxy round trips; the direct pass waits it out once
    // per look-up on the silent resolver.
    for (const auto &p : proxies) {
        TDNSOptions o = options({server("empty_port"), server("silent_port")}, 2500);
        o.Proxy = std::make_shared<const TSocksProxy>(
            TSocksProxy{p.version, QStringLiteral("127.0.0.1"), socks, p.user, p.password});
        EXPECT_EQ(DetectMailProvider("jo@corp.test", mxHost, o), mpkOffice365) << p.logged;
        EXPECT_EQ(mxHost, "corp-test.mail.protection.outlook.com") << p.logged;
        if (&p == &proxies[0]) {
            EXPECT_EQ(DetectMailProvider("jo@gone.test", mxHost, o), mpkNoDomain) << p.logged;
            EXPECT_TRUE(mxHost.isEmpty());
        }
    }

    // The proxy's log, from the peer's origin server.
    TLineConnection http;
    http.SetConnectTimeout(5000);
    http.SetReadTimeout(5000);
    http.Connect(QStringLiteral("127.0.0.1"), web.Port("http"));
    http.Write("GET /__log HTTP/1.0\r\n\r\n");
    qint64 length = 0;
    for (QByteArray line = http.ReadLine(); !line.isEmpty(); line = http.ReadLine())
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    const QByteArray body = http.ReadBytes(length);
    const QJsonArray log = QJsonDocument::fromJson(body).array();
    ASSERT_FALSE(log.isEmpty()) << body.toStdString();
    QStringList seen;
    for (const QJsonValue &entry : log) {
        const QJsonObject e = entry.toObject();
        if (e.value("method").toString().startsWith("SOCKS") && e.contains("port"))
            seen << QStringLiteral("%1 %2").arg(e.value("method").toString()).arg(e.value("port").toInt());
        if (e.value("method") == "SOCKS-AUTH")
            EXPECT_EQ(e.value("user"), "proxyuser");
    }
    // Each proxy carried the questions to the TCP resolver (the empty one is asked first over
    // TCP as well, on its own port number, which nothing serves).
    for (const char *kind : {"SOCKS", "SOCKS4"})
        EXPECT_TRUE(seen.contains(QStringLiteral("%1 %2").arg(kind).arg(silent))) << seen.join(", ").toStdString();

    // A proxy that does not speak SOCKS is no answer.
    TDNSOptions broken = options({server("silent_port")}, 2500);
    broken.Proxy = std::make_shared<const TSocksProxy>(
        TSocksProxy{TSocksVersion::Socks5, QStringLiteral("127.0.0.1"), web.Port("http"), {}, {}});
    EXPECT_THROW(DetectMailProvider("jo@corp.test", mxHost, broken), std::runtime_error);
}

TEST_F(MXLookup, QueriesThroughTheProxyRefuseBadServerTexts)
{
    QList<TMXRecord> records;
    const TSocksProxy none;
    // Without a proxy the TCP question goes straight to the resolver.
    EXPECT_EQ(QueryMXRecordsThroughProxy(server("silent_port"), "corp.test", 2000, none, records), TMXAnswer::Records);
    EXPECT_EQ(records.size(), 2);
    for (const char *bad : {"[::1", "127.0.0.1:", "127.0.0.1:99999", "127.0.0.1:x", ""})
        EXPECT_EQ(QueryMXRecordsThroughProxy(bad, "corp.test", 300, none, records), TMXAnswer::Failed) << bad;
    EXPECT_TRUE(records.isEmpty());
}

TEST(MXLookupOrder, SystemResolversFirst)
{
    EXPECT_EQ(DNSServerOrder({"10.0.0.2", "10.0.0.3"}, {"192.0.2.1", "192.0.2.2"}),
              QStringList({"10.0.0.2", "10.0.0.3", "192.0.2.1", "192.0.2.2"}));
    // A public resolver that the system already uses is asked once, in the system's place.
    EXPECT_EQ(DNSServerOrder({"192.0.2.2", "10.0.0.2"}, {"192.0.2.1", "192.0.2.2"}),
              QStringList({"192.0.2.2", "10.0.0.2", "192.0.2.1"}));
    EXPECT_EQ(DNSServerOrder({}, {"192.0.2.1"}), QStringList({"192.0.2.1"}));
}

} // namespace
