// Server discovery: the mail-exchanger classification, autoconfiguration documents and the
// autodiscover answer served by a local web peer (tests/servers/web_peers.py, host names mapped
// to its static folder), and the rows of guessed hosts.

#include "mail/discovery/mail_discovery.h"
#include "mail/discovery/check_thread.h"
#include "mail/discovery/provider_table.h"
#include "tests/common/wait_until.h"

#include "tests/common/peer_process.h"

#include "app/utils/internet_http.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

// Feeds text, files and mail-exchanger records straight to the parsers and classifiers, then runs
// whole discoveries with the network replaced by TDiscoveryHooks. Download stands for a web
// request, Probe tells whether a host and port answer, and ShouldStop ends the run. The thread
// test checks which steps follow the look-up and on which thread the report arrives. The fixture
// at the end turns requested addresses into paths on a local server and logs them, so its tests
// can check the order and number of requests as well as the result.
TEST(MailDiscovery, ProviderTableText)
{
    // The key before the first section is dropped, spaces around keys and values go, and "[bad"
    // without its closing bracket opens no section. The second [example.org] continues the first
    // one despite the different case and line ends.
    const TProviderTable t = ParseProviderTable("; comment\r\nIMAP=ignored\r\n[Example.ORG]\r\nIMAP = mx \r\n"
                                                "# other comment\r\nSMTPSSL=1\r\n[empty.test]\r\n\r\n[bad\r\n"
                                                "[example.org]\nPOP=pop3\nIMAP=in\n");
    // Two sections: example.org, written in two ways but merged, and empty.test.
    ASSERT_EQ(t.size(), 2);
    const TProviderKeys org = t.value("example.org");
    EXPECT_EQ(org.value("IMAP"), "in"); // a later key replaces the earlier one
    EXPECT_EQ(org.value("SMTPSSL"), "1");
    EXPECT_EQ(org.value("POP"), "pop3");
    // A section without keys is still present, so a caller can tell it from an unknown name.
    EXPECT_TRUE(t.contains("empty.test"));
    EXPECT_TRUE(t.value("empty.test").isEmpty());
}

TEST(MailDiscovery, ShippedProviderTable)
{
    // Every section of the shipped file is known, with the names the set-up asks for by kind.
    ASSERT_EQ(ProviderTable().size(), 21);
    // Names are asked for in upper case to show that the lookup ignores case.
    for (const char *name : {"gmail.com", "outlook.com", "office365", "zohopro", "zohoproeu", "yahoo.com", "yandex.ru"}) {
        TProviderKeys keys;
        EXPECT_TRUE(ProviderTableSection(QString::fromLatin1(name).toUpper(), keys)) << name;
    }
    TProviderKeys keys;
    ASSERT_TRUE(ProviderTableSection("zohopro", keys));
    EXPECT_EQ(keys.value("IMAP"), "imappro.zoho.com");
    EXPECT_FALSE(ProviderTableSection("example.org", keys));
}

TEST(MailDiscovery, DiscoverySettingsFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("discovery.ini");
    {
        // The file object lives in its own block: leaving it flushes and closes the file before
        // the settings are read.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The resolver list has blanks and a trailing comma; the exchanger list mixes usable kinds
        // 3 and 1 with kind 4 and a value that is no number.
        f.write("[DNS]\r\nPublicResolvers= 192.0.2.53 , [2001:db8::53]:5353 ,\r\nTimeoutMs=soon\r\n"
                "[MailExchangers]\r\nMX.Hosted.Test=3\r\nknown.test=4\r\nmx.test=x\r\nmailhost.test=1\r\n"
                "[Services]\r\nISPDBBase=https://ispdb.test\r\n");
    }
    TDiscoverySettings s;
    ASSERT_TRUE(LoadDiscoverySettings(s, file));
    // Blanks are trimmed and the empty piece after the last comma is dropped. The bracketed IPv6
    // address keeps its port.
    EXPECT_EQ(s.PublicResolvers, QStringList({"192.0.2.53", "[2001:db8::53]:5353"}));
    EXPECT_EQ(s.DNSTimeoutMs, 2500); // not a number: kept
    // The section replaces the whole list in file order; kinds no exchanger can name are left out.
    EXPECT_EQ(s.MXClasses, (QList<TMXClass>{{"mx.hosted.test", 3}, {"mailhost.test", 1}}));
    // Keys the file does not mention keep their built-in values, here the Zoho domains and the
    // Office 365 host.
    EXPECT_EQ(s.ZohoMailDomains, TDiscoverySettings().ZohoMailDomains);
    EXPECT_EQ(s.Office365Host, "outlook.office365.com");
    EXPECT_EQ(s.ISPDBBase, "https://ispdb.test");

    QString mxHost;
    // The host matches the entry mx.hosted.test by its ending and without regard to case, which
    // gives kind 3.
    EXPECT_EQ(ClassifyMailExchanger("jo.test", {{10, "in.MX.hosted.test"}}, mxHost, s), mpkOffice365);
    // Google's exchanger is normally recognised, but the file's section replaced the built-in
    // list, so it is unknown under these settings.
    EXPECT_EQ(ClassifyMailExchanger("jo.test", {{10, "aspmx.l.google.com"}}, mxHost, s), mpkUnknown);

    TDiscoverySettings untouched;
    // A missing file returns false and leaves the passed settings as they were.
    EXPECT_FALSE(LoadDiscoverySettings(untouched, folder.filePath("missing.ini")));
    EXPECT_EQ(untouched.MXClasses, TDiscoverySettings().MXClasses);
}

TEST(MailDiscovery, ShippedDiscoverySettings)
{
    // The file beside the program states the built-in values, so editing it is the way to change them.
    TDiscoverySettings shipped;
    // Read from the source tree through a path set at build time, so the check does not depend on
    // where the test program runs.
    ASSERT_TRUE(LoadDiscoverySettings(shipped, QStringLiteral(QRVL_SOURCE_DIR "/resources/mail/discovery.ini")));
    const TDiscoverySettings builtIn;
    EXPECT_EQ(shipped.PublicResolvers, builtIn.PublicResolvers);
    EXPECT_EQ(shipped.DNSTimeoutMs, builtIn.DNSTimeoutMs);
    EXPECT_EQ(shipped.MXClasses, builtIn.MXClasses);
    EXPECT_EQ(shipped.ZohoMailDomains, builtIn.ZohoMailDomains);
    EXPECT_EQ(shipped.Office365Host, builtIn.Office365Host);
    EXPECT_EQ(shipped.ISPDBBase, builtIn.ISPDBBase);
    EXPECT_EQ(DiscoverySettings().MXClasses, builtIn.MXClasses);
    EXPECT_EQ(TDiscoveryHooks().Office365Host, "outlook.office365.com");
}

TEST(MailDiscovery, DomainsAndMailExchangers)
{
    const struct
    {
        const char *address, *domain;
    } domains[] = {{"User@Example.ORG", "example.org"},
                   {"a@b@mail.example.net", "mail.example.net"},
                   {"nobody", ""},
                   {"user@localhost", ""}};
    for (const auto &d : domains)
        EXPECT_EQ(MailDomainOf(d.address), d.domain) << d.address;
    // The last two labels are kept, so a name that has just two comes back unchanged.
    EXPECT_EQ(MXDomainOf("mx1.mail.example.net"), "example.net");
    EXPECT_EQ(MXDomainOf("example.net"), "example.net");

    const struct
    {
        // The address's own domain matters as well as the exchanger: mx.zoho.com means mpkZoho for
        // zoho.com itself but mpkZohoPro for example.org.
        const char *domain;
        QList<TMXRecord> records;
        TMailProviderKind kind;
        // The chosen exchanger in lower case, empty when there are no records.
        const char *mx;
    } cases[] = {
        {"example.org",
         {{10, "example-org.mail.protection.outlook.com"}},
         mpkOffice365,
         "example-org.mail.protection.outlook.com"},
        {"example.org", {{10, "Alt1.ASPMX.L.GOOGLE.com"}}, mpkGoogle, "alt1.aspmx.l.google.com"},
        {"hotmail.example",
         {{5, "eur.olc.protection.outlook.com"}},
         mpkOutlookCom,
         "eur.olc.protection.outlook.com"},
        {"zoho.com", {{10, "mx.zoho.com"}}, mpkZoho, "mx.zoho.com"},
        {"example.org", {{10, "mx.zoho.com"}}, mpkZohoPro, "mx.zoho.com"},
        {"example.eu", {{10, "mx.zoho.eu"}}, mpkZohoProEU, "mx.zoho.eu"},
        {"example.org", {{10, "mx.yandex.net"}}, mpkYandex, "mx.yandex.net"},
        {"example.org", {{1, "mta5.am0.yahoodns.net"}}, mpkYahoo, "mta5.am0.yahoodns.net"},
        // The lowest preference wins, the first among equals.
        {"example.org", {{10, "mx.yandex.net"}, {5, "mx.example.org"}}, mpkUnknown, "mx.example.org"},
        {"example.org", {{5, "a.google.com"}, {5, "mx.example.org"}}, mpkGoogle, "a.google.com"},
        {"example.org", {}, mpkUnknown, ""},
    };
    for (const auto &c : cases) {
        // Filled beforehand because the function must overwrite it in every case. With no records
        // the expected value is empty, not "stale".
        QString mx = "stale";
        EXPECT_EQ(ClassifyMailExchanger(c.domain, c.records, mx), c.kind) << c.mx;
        EXPECT_EQ(mx, c.mx);
    }
}

TEST(MailDiscovery, AutoconfigDocuments)
{
    // The domain placeholder appears in both upper and lower case, and the second port is not a
    // number.
    const QByteArray doc = R"(<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="example.org">
  <incomingServer type="imap"><hostname>%EMAILDOMAIN%</hostname><port>993</port><socketType>SSL</socketType></incomingServer>
  <incomingServer type="pop3"><hostname>pop.%emaildomain%</hostname><port>x</port><socketType>STARTTLS</socketType></incomingServer>
  <outgoingServer type="smtp"><hostname>smtp.example.org</hostname><port>587</port><socketType>plain</socketType></outgoingServer>
</emailProvider></clientConfig>)";
    TMailServerList servers;
    ASSERT_TRUE(ReadAutoconfig(doc, "example.org", servers));
    // An entry holds kind, host, port and security. Kinds are 0 IMAP, 1 POP3 and 2 SMTP; security
    // is 2 for SSL, 1 for STARTTLS and 0 for plain. The unreadable port "x" becomes 0 and the
    // entry is kept.
    const TMailServerList expected = {
        {0, "example.org", 993, 2}, {1, "pop.example.org", 0, 1}, {2, "smtp.example.org", 587, 0}};
    EXPECT_EQ(servers, expected);
    // The result is a position in the list. Kind 1 with security 1 is the second entry; no entry
    // pairs 1 with 2, hence -1.
    EXPECT_EQ(FindServer(servers, 1, 1), 1);
    EXPECT_EQ(FindServer(servers, 1, 2), -1);
    // An unclosed HTML page, JSON and wrongly nested tags are all refused, and the output list
    // stays empty.
    for (const char *bad : {"<html><body>not found", "{\"json\": true}", "<a><b></a>"}) {
        TMailServerList none;
        EXPECT_FALSE(ReadAutoconfig(bad, "example.org", none)) << bad;
        EXPECT_TRUE(none.empty());
    }
}

// The rows of guessed hosts, with a probe that answers for the given hosts and ports only.
// The discovery on its worker thread: the look-up's kind is final; kind 0 goes on to the
// autodiscover and then to the probes; a failed look-up skips the rest; the report comes on the
// creating thread with the thread's own list. A cancelled discovery probes no more and reports
// nothing.
TEST(MailDiscovery, CheckThreadSteps)
{
    const struct
    {
        const char *name;
        int detected; // -1: the look-up fails
        const char *autodiscover;
        TMailProviderKind kind;
        int servers;
        bool probed;
    } cases[] = {
        {"known provider", mpkGoogle, "", mpkGoogle, 0, false},
        {"hosted mail", mpkUnknown, R"({"Protocol":"EWS","Url":"https://outlook.office365.com/EWS/Exchange.asmx"})",
         mpkOffice365, 0, false},
        {"probes", mpkUnknown, "", mpkUnknown, 1, true},
        {"failed look-up", -1, "", mpkUnknown, 0, false},
    };
    for (const auto &c : cases) {
        // Atomic because the probe hook counts on the worker thread while this thread reads the
        // value.
        std::atomic<int> probes{0};
        TDiscoveryHooks hooks;
        // Just the autodiscover address gets the case's answer. Every other download comes back
        // empty, so no autoconfiguration document is found and the probes have to decide.
        hooks.Download = [&](const QString &url) {
            return url.contains("autodiscover.json") ? QByteArray(c.autodiscover) : QByteArray();
        };
        hooks.Probe = [&](quint8 kind, const QString &host, int port, int) {
            ++probes;
            // One IMAP host and port answers, which gives the single server expected in the
            // "probes" case.
            return kind == 0 && host == "imap.example.org" && port == 143;
        };
        // Takes the place of the DNS look-up. The exception plays a look-up without any answer;
        // otherwise the exchanger's name is handed back through the second argument.
        const auto detect = [&](const QString &, QString &mx) {
            if (c.detected < 0)
                throw std::runtime_error("no resolver answered");
            mx = "mx.example.org";
            return TMailProviderKind(c.detected);
        };
        int reports = 0;
        // Starts with a kind none of the cases expects, so a matching value must have come from
        // the report.
        TMailProviderKind kind = mpkZoho;
        TMailServerList servers;
        Qt::HANDLE reportThread = nullptr;
        // Declared after everything its callbacks capture by reference, so it is destroyed before
        // them at the end of each round.
        TCheckThread check("user@example.org", detect, hooks, [&](TMailProviderKind k, const TMailServerList &s) {
            ++reports;
            kind = k;
            servers = s;
            reportThread = QThread::currentThreadId();
        });
        check.start();
        // The report is delivered on this same thread, so blocking in the thread's own wait() here
        // would hold the report back.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return reports == 1; })) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(int(servers.size()), c.servers) << c.name;
        EXPECT_EQ(probes > 0, c.probed) << c.name;
        EXPECT_EQ(reportThread, QThread::currentThreadId()) << c.name;
    }

    // Cancelled during the first probe: no further probe, no report.
    std::atomic<int> probes{0};
    bool reported = false;
    TDiscoveryHooks hooks;
    hooks.Download = [](const QString &) { return QByteArray(); };
    // Two flags hold the worker at a known point: inProbe tells the test that the first probe is
    // running, and release lets that probe return.
    std::atomic<bool> inProbe{false}, release{false};
    hooks.Probe = [&](quint8, const QString &, int, int) {
        ++probes;
        inProbe = true;
        // Keeps the probe busy until the test has cancelled, which makes the order of events
        // certain instead of a matter of timing.
        while (!release)
            QThread::yieldCurrentThread();
        return false;
    };
    auto check = std::make_unique<TCheckThread>(
        "user@example.org", nullptr, hooks, [&](TMailProviderKind, const TMailServerList &) { reported = true; });
    check->start();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return inProbe.load(); }));
    // Cancel must come before the release. The other way round, the probe could return and a
    // second one begin before the cancellation was seen.
    check->Cancel();
    release = true;
    ASSERT_TRUE(check->wait(20000));
    // A report already queued for this thread would be delivered here. Without this call the check
    // of "reported" could pass just because the event was still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(probes, 1);
    EXPECT_FALSE(reported);
}

TEST(MailDiscovery, ProbeRows)
{
    // Each case gives the servers known before the run, the hosts that answer, the list afterwards
    // and the exact number of probes, so a superfluous connection attempt fails the test too.
    const struct
    {
        TMailServerList known;
        QStringList answering; // "host:port"
        TMailServerList expected;
        int probes;
    } cases[] = {
        // Only a STARTTLS IMAP server answers: no POP3 or SMTP guess follows.
        {{}, {"imap.example.org:143"}, {{0, "imap.example.org", 143, 1}}, 4 + 1},
        // A TLS IMAP server from a document: rows 1 and 2 make no probe.
        {{{0, "example.org", 993, 2}},
         {"pop.example.org:995", "mail.mx-host.net:465"},
         {{0, "example.org", 993, 2}, {1, "pop.example.org", 995, 2}, {2, "mail.mx-host.net", 465, 2}},
         1 + 4},
    };
    for (const auto &c : cases) {
        // A copy, since DiscoverServers adds to the list it is given and the cases are constant.
        TMailServerList servers = c.known;
        int probes = 0;
        TDiscoveryHooks hooks;
        hooks.Probe = [&](quint8, const QString &host, int port, int) {
            ++probes;
            return c.answering.contains(host + ':' + QString::number(port));
        };
        // The exchanger's domain supplies further guesses: mx1.mx-host.net leads to
        // mail.mx-host.net, which answers on 465 in the second case.
        EXPECT_EQ(DiscoverServers("user@example.org", "mx1.mx-host.net", hooks, servers), mpkUnknown);
        EXPECT_EQ(servers, c.expected);
        EXPECT_EQ(probes, c.probes);
    }
    // A stop ends everything at the next check.
    TMailServerList servers;
    TDiscoveryHooks hooks;
    int probes = 0;
    // The comma expression counts the call and then answers false, so every guess fails and the
    // run would go on to the next one.
    hooks.Probe = [&](quint8, const QString &, int, int) { return ++probes, false; };
    // True from the second probe on. Exactly two probes are expected, so the hook has to be asked
    // again before each further one.
    hooks.ShouldStop = [&] { return probes >= 2; };
    DiscoverServers("user@example.org", "", hooks, servers);
    EXPECT_EQ(probes, 2);
}

// Starts a fresh peer with empty folders for each test; the tests put files in place and read back
// which addresses were asked.
class DiscoveryPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/web_peers.py"),
                                        files.path(), work.path()});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its server.
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
        // Every host name is a folder of the peer's static files: no DNS is asked.
        hooks.Download = [this](const QString &url) {
            const QUrl u(url);
            requested << u.host() + u.path();
            THTTPClient client;
            client.ConnectTimeout = client.ReadTimeout = 10000;
            QBuffer answer;
            answer.open(QIODevice::WriteOnly);
            client.Get(QStringLiteral("http://127.0.0.1:%1/").arg(peer->Port("http")) + u.host() + u.path(),
                       answer);
            return answer.data();
        };
        // No guessed host answers, so the outcome depends on the documents alone.
        hooks.Probe = [](quint8, const QString &, int, int) { return false; };
    }
    // The name starts with the host's folder, in the same form the download hook asks for. Missing
    // folders are made first, and the file is closed on return, before the peer is asked for it.
    void put(const QString &name, const QByteArray &content)
    {
        QDir(files.path()).mkpath(QFileInfo(name).path());
        QFile file(files.path() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Declared before the peer, so the peer object is destroyed first and the folders it works in
    // are removed afterwards.
    QTemporaryDir files, work;
    std::unique_ptr<TPeerProcess> peer;
    TDiscoveryHooks hooks;
    QStringList requested;
};

TEST_F(DiscoveryPeer, AutoconfigPlacesInOrder)
{
    hooks.ISPDBBase = "https://ispdb.test";
    // Nothing anywhere: three places asked, then the guesses.
    TMailServerList servers;
    EXPECT_EQ(DiscoverServers("user@example.org", "", hooks, servers), mpkUnknown);
    EXPECT_EQ(requested,
              QStringList({"ispdb.test/v1.1/example.org", "autoconfig.example.org/mail/config-v1.1.xml",
                           "example.org/.well-known/autoconfig/mail/config-v1.1.xml"}));
    // A non-XML page at the first place moves on; the well-known document is read.
    put("ispdb.test/v1.1/example.org", "<html><body>Moved");
    put("example.org/.well-known/autoconfig/mail/config-v1.1.xml",
        R"(<clientConfig><emailProvider><incomingServer type="imap"><hostname>imap.%EMAILDOMAIN%</hostname>)"
        R"(<port>993</port><socketType>SSL</socketType></incomingServer></emailProvider></clientConfig>)");
    // The log and the server list are shared by both runs; clearing them keeps the first run's
    // entries out of the second check.
    requested.clear();
    servers.clear();
    // A readable document gives mpkKnownSettings, in contrast to mpkUnknown above, where nothing
    // was found.
    EXPECT_EQ(DiscoverServers("user@example.org", "", hooks, servers), mpkKnownSettings);
    // Still three requests: the first place has a page that is no XML, the second has no file and
    // the third has the document.
    EXPECT_EQ(requested.size(), 3);
    ASSERT_FALSE(servers.empty());
    EXPECT_EQ(servers[0], (TMailServer{0, "imap.example.org", 993, 2}));
}

TEST_F(DiscoveryPeer, Office365Autodiscover)
{
    // Points the autodiscover request to a folder of the peer. The address in the answer is judged
    // against this same host.
    hooks.Office365Host = "o365.test";
    // The mail address is the last part of the path, so every user has an answer file of their
    // own.
    put("o365.test/autodiscover/autodiscover.json/v1.0/yes@example.org",
        R"({"Protocol": "EWS", "Url": "https://o365.test/EWS/Exchange.asmx"})");
    put("o365.test/autodiscover/autodiscover.json/v1.0/other@example.org",
        R"({"Protocol": "EWS", "Url": "https://mail.example.org/EWS/Exchange.asmx"})");
    // The answer's address lies on the Office 365 host, so the first request settles it and no
    // second one follows.
    EXPECT_TRUE(IsOffice365Domain("yes@example.org", hooks));
    EXPECT_EQ(requested.size(), 1);
    requested.clear();
    // The answer is well formed but names mail.example.org, a server outside the Office 365 host,
    // so it does not count as hosted there.
    EXPECT_FALSE(IsOffice365Domain("other@example.org", hooks));
    EXPECT_FALSE(IsOffice365Domain("missing@example.org", hooks));
    // Two addresses with two requests each make four, since neither a foreign host nor a missing
    // file ends the search after the first.
    EXPECT_EQ(requested.size(), 4) << "EWS, then REST, for each address";
}

} // namespace
