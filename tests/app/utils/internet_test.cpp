/*
 * Covers the text encodings used on the network and the HTTP client, including its proxies, TLS
 * checks, limits and error reports. Encoding tests are pure tables; client tests talk to the local
 * servers behind peers and then look in their log to see which way a request travelled. Get and
 * GetText raise EHTTPError on an error status, while Send hands the status back.
 * ConfigureHTTPClient is called before the first request, and limits or handlers are set on the
 * client after it.
 */
#include "app/utils/internet.h"
#include "app/utils/internet_http.h"

#include "web_peers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonObject>

#include <QScopeGuard>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>

// Failed comparisons then show a QString as quoted, readable text.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(InternetCoding, Sha256Hex)
{
    EXPECT_EQ(SHA256Hex("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // Characters outside ASCII are hashed as "?", one per character and not as UTF-8 bytes, so
    // different accented texts can share a hash. Stored hashes depend on this.
    EXPECT_EQ(SHA256Hex(QString::fromUtf8("caf\u00e9")), SHA256Hex("caf?"));
    EXPECT_EQ(SHA256Hex(QString::fromUtf8("\u20ac")), SHA256Hex("?"));
}

TEST(InternetCoding, PercentEncoding)
{
    // Encoding works on bytes, so the caller chooses UTF-8 and one letter may give two groups:
    // U+00E4 becomes %C3%A4. A blank is %20 and not "+", and letters, digits and "-._~" stay.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QString::fromUtf8("\u00e4 b"), "%C3%A4%20b"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"/?#", "%2F%3F%23"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PercentEncodeURL(c.text.toUtf8()), c.expected) << c.text.toStdString();
}

TEST(InternetCoding, Base64Lines)
{
    const QString full = BytesToBase64(QByteArray(57, 'x'));
    // 57 bytes make a full line of 76 characters, and CR LF brings it to 78. One byte more adds a
    // short line of four, 76 + 2 + 4 = 82, and a short last line gets no line end.
    EXPECT_EQ(full.size(), 78);
    EXPECT_TRUE(full.endsWith("\r\n"));
    const QString more = BytesToBase64(QByteArray(58, 'x'));
    EXPECT_EQ(more.size(), 82);
    EXPECT_EQ(more.mid(76, 2), "\r\n");
    EXPECT_FALSE(more.endsWith("\r\n"));
    EXPECT_EQ(BytesToBase64("ab"), "YWI=");

    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += char(i);
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    // Encoding has to start from the beginning whatever the position, and the stream is left
    // rewound; the comparison with the whole 300 bytes below proves the first part.
    source.seek(17);
    const QString text = StreamToBase64(source);
    EXPECT_EQ(source.pos(), 0);

    QBuffer target;
    target.open(QIODevice::ReadWrite);
    target.write(QByteArray(1000, 'z')); // emptied first
    // Blanks, tabs and line ends around and inside the text must be skipped on decoding.
    Base64ToStream(QStringLiteral(" ") + text + QStringLiteral(" \t\n"), target);
    EXPECT_EQ(target.pos(), 0);
    EXPECT_EQ(target.data(), data);
}

TEST(InternetCoding, QuotedPrintable)
{
    // A blank before a line end is written =20, since mail transport may strip it. A long line
    // breaks after 75 characters plus "=", which makes 76, and decoding joins the parts again.
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {"plain text", "plain text"},
        {QString::fromUtf8("Gr\u00fc\u00dfe = 1"), "Gr=C3=BC=C3=9Fe =3D 1"},
        {"trailing \r\nnext", "trailing=20\r\nnext"},
        {QString(100, u'a'), QString(75, u'a') + "=\r\n" + QString(25, u'a')},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeQuotedPrintable(c.text), c.encoded) << c.text.toStdString();
        EXPECT_EQ(DecodeQuotedPrintable(c.encoded), c.text) << c.encoded.toStdString();
    }
    // "=" followed by a line end joins lines, even with blanks between them; "=ZZ" is no hex pair
    // and a final "=" has nothing after it, so both stay as they are.
    EXPECT_EQ(DecodeQuotedPrintable("soft=\nbreak=  \r\nhere =ZZ end="), "softbreakhere =ZZ end=");

    SetQuotedPrintableCoders([](const QString &t) { return "enc:" + t; },
                             [](const QString &t) { return "dec:" + t; });
    EXPECT_EQ(EncodeQuotedPrintable("x"), "enc:x");
    EXPECT_EQ(DecodeQuotedPrintable("x"), "dec:x");
    // The coders are set for the whole process; null restores the built-in ones, which the next
    // line confirms.
    SetQuotedPrintableCoders(nullptr, nullptr);
    EXPECT_EQ(EncodeQuotedPrintable("="), "=3D");
}

TEST(HttpClientSetUp, ProxySettings)
{
    // Type 1 is an HTTP proxy, 2 is SOCKS4, 3 and -1 are SOCKS5, and 0 is none. Port 0 or a blank
    // host switches the proxy off whatever the type, and a blank user name means no login. The
    // host is tested without its blanks but passed on with them.
    const struct
    {
        int type;
        const char *host;
        int port;
        const char *user;
        QString server;
        bool basic;
        TSocksVersion socks;
        bool socksAuth;
    } cases[] = {
        {1, "proxy", 8080, "", "proxy", false, TSocksVersion::None, false},
        {1, "proxy", 8080, " ", "proxy", false, TSocksVersion::None, false},
        {1, " proxy", 8080, "bob", " proxy", true, TSocksVersion::None, false},
        {3, "socks", 0, "bob", "", false, TSocksVersion::None, false},
        {0, "proxy", 8080, "", "", false, TSocksVersion::None, false},
        {1, "  ", 8080, "", "", false, TSocksVersion::None, false},
        {2, "socks", 1080, "", "", false, TSocksVersion::Socks4, false},
        {3, "socks", 1080, "bob", "", false, TSocksVersion::Socks5, true},
        {-1, "socks", 1080, "", "", false, TSocksVersion::Socks5, false},
    };
    for (const auto &c : cases) {
        THTTPClient client;
        // A client used before keeps nothing of its earlier proxy.
        ConfigureHTTPClient(client, TProxySettings{3, "old", 1, "old", "old"});
        ConfigureHTTPClient(client, TProxySettings{c.type, c.host, c.port, c.user, "secret"});
        const std::string label = std::to_string(c.type) + "/" + c.host + "/" + std::to_string(c.port);
        EXPECT_EQ(client.UserAgent, "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.2; WOW64; Trident/7.0)");
        EXPECT_EQ(client.ProxyParams.Server, c.server) << label;
        EXPECT_EQ(client.ProxyParams.BasicAuthentication, c.basic) << label;
        // The password is handed over only along with a login, so a proxy without a user name does
        // not receive it.
        EXPECT_EQ(client.ProxyParams.Password, c.basic ? "secret" : "") << label;
        EXPECT_EQ(client.Socks.Version, c.socks) << label;
        EXPECT_EQ(client.Socks.Authentication, c.socksAuth) << label;
        EXPECT_EQ(client.Socks.Host, c.socks == TSocksVersion::None ? "" : c.host) << label;
    }
}

class HttpClient : public WebPeersSuite
{
protected:
    // The method must match exactly, but the field need only contain the value. Tests put a mark
    // such as "?via=socks" in the address so that they find their own request and not one from
    // another test.
    static bool logHas(const char *method, const QString &field, const QString &value)
    {
        for (const auto &entry : peers->log()) {
            const QJsonObject o = entry.toObject();
            if (o.value("method").toString() == method && o.value(field).toString().contains(value))
                return true;
        }
        return false;
    }
};

TEST_F(HttpClient, DirectDownloadIgnoresTheEnvironmentsProxy)
{
    // Nothing is expected to answer at this proxy, so the download can succeed only if the
    // variable is ignored.
    qputenv("http_proxy", "http://127.0.0.1:9"); // the settings alone choose a proxy
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{});
    EXPECT_EQ(client.GetText(peers->url("/hello")), "hello world");
    // The variable belongs to the whole process and would reach later tests.
    qunsetenv("http_proxy");
    EXPECT_EQ(client.ResponseCode(), 200);
    EXPECT_TRUE(client.ContentType().startsWith("text/plain"));
    EXPECT_TRUE(logHas("GET", "agent", "MSIE 7.0"));
}

TEST_F(HttpClient, ThroughAnHttpProxyWithLogin)
{
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{1, "127.0.0.1", peers->proxyPort(), "alice", "pw"});
    EXPECT_EQ(client.GetText(peers->url("/hello?via=http-proxy")), "hello world");
    EXPECT_TRUE(logHas("PROXY", "path", "/hello?via=http-proxy"));
    // Basic login is the Base64 form of "user:password", which is encoding and not encryption.
    EXPECT_TRUE(logHas("PROXY", "auth", "Basic " + QString::fromLatin1(QByteArray("alice:pw").toBase64())));
    // The web server's own entry names the proxy, so the request passed through it and did not go
    // there directly as well.
    EXPECT_TRUE(logHas("GET", "via", "test-proxy"));
}

TEST_F(HttpClient, ThroughASocks5ProxyWithLogin)
{
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{3, "127.0.0.1", peers->socksPort(), "carol", "s5"});
    EXPECT_EQ(client.GetText(peers->url("/hello?via=socks")), "hello world");
    EXPECT_TRUE(logHas("SOCKS-AUTH", "user", "carol"));
    EXPECT_TRUE(logHas("SOCKS", "host", "127.0.0.1"));
}

TEST_F(HttpClient, SelfSignedCertificateIsRefused)
{
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{});
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    const QString url = QStringLiteral("https://127.0.0.1:%1/hello").arg(peers->httpsPort());
    // EXPECT_THROW would not give access to the message, and the message matters: a refused
    // connection would raise too, without saying anything about the certificate check.
    try {
        client.Get(url, body);
        FAIL() << "a self-signed certificate was accepted";
    } catch (const EHTTPError &e) {
        EXPECT_TRUE(e.message().contains("certificate", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    // The check has to come before the transfer, so not one byte may reach the body.
    EXPECT_TRUE(body.data().isEmpty());

    // Through a proxy's tunnel the certificate is checked all the same.
    ConfigureHTTPClient(client, TProxySettings{1, "127.0.0.1", peers->proxyPort(), "", ""});
    try {
        client.Get(url, body);
        FAIL() << "a self-signed certificate was accepted through the proxy";
    } catch (const EHTTPError &e) {
        EXPECT_TRUE(e.message().contains("certificate", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    // Shows that the second failure happened behind the proxy: the tunnel was asked for with the
    // server's address and port.
    EXPECT_TRUE(logHas("CONNECT", "path", QStringLiteral("127.0.0.1:%1").arg(peers->httpsPort())));
    EXPECT_TRUE(body.data().isEmpty());
}

TEST_F(HttpClient, FailuresRaise)
{
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{});
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    try {
        client.Get(peers->url("/status/404"), body);
        FAIL() << "an error status passed";
    } catch (const EHTTPError &e) {
        EXPECT_EQ(e.ResponseCode(), 404);
    }
    // The server does send an error page, as the Send test shows, but Get must not mix it into the
    // caller's data.
    EXPECT_TRUE(body.data().isEmpty());

    // The limit is inclusive: 5000 bytes raise with at most 1000 written, while exactly 1000 pass
    // below.
    client.MaxResponseSize = 1000;
    EXPECT_THROW(client.Get(peers->url("/big?n=5000"), body), EHTTPError);
    EXPECT_LE(body.data().size(), 1000);
    // Clearing the bytes does not move the write position, so the seek is needed as well, or the
    // next download would begin at the old place.
    body.buffer().clear();
    body.seek(0);
    client.Get(peers->url("/big?n=1000"), body);
    EXPECT_EQ(body.data().size(), 1000);

    EXPECT_THROW(client.Get(peers->url("/redirect?to=/hello"), body), EHTTPError)
        << "a redirect without HandleRedirects is an error answer here";
    client.HandleRedirects = true;
    EXPECT_EQ(client.GetText(peers->url("/redirect?to=/hello")), "hello world");
    // Following redirects must not lead from the web to a local file.
    EXPECT_THROW(client.Get(peers->url("/redirect?to=file:///etc/passwd"), body), EHTTPError);

    client.ReadTimeout = 1000;
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(client.Get(peers->url("/slow"), body), EHTTPError);
    // The 1000 ms read timeout has to end the wait. The bound leaves room for a slow machine, yet
    // is too short for sitting out a much longer answer.
    EXPECT_LT(timer.elapsed(), 3900);
}

TEST_F(HttpClient, AFailureWithoutAnswerTellsWhetherTheHostHasNoTLSThere)
{
    // What a site icon fetch may fall back to plain http on: only a port that refuses, or one
    // where the server speaks no TLS; a TLS server whose certificate fails is never such a host.
    using TNoAnswer = THTTPClient::TNoAnswer;
    const QString plain = QString::number(peers->httpPort());
    const QString secure = QString::number(peers->httpsPort());
    // A port that listens but never accepts: connections wait in its backlog, nothing is said.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // The ASSERTs below return early on failure, and the guard closes the socket on those paths
    // too.
    const auto closeSilent = qScopeGuard([silent] { close(silent); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is zero, so the system picks a free one; getsockname below reads it back
    // in network byte order.
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const QString silentPort = QString::number(ntohs(address.sin_port));
    // Refused and NoTLS mean that no TLS server is there; a failed certificate or a silent port is
    // Other. None is expected although Get raises, because in the last two cases the host did
    // answer.
    const struct
    {
        const char *name;
        QString url;
        TNoAnswer expected;
    } cases[] = {
        {"nothing listens", "https://127.0.0.1:1/", TNoAnswer::Refused},
        {"https asked of a plain http server", "https://127.0.0.1:" + plain + "/hello", TNoAnswer::NoTLS},
        {"certificate nobody trusts", "https://127.0.0.1:" + secure + "/hello", TNoAnswer::Other},
        {"a port that never answers", "https://127.0.0.1:" + silentPort + "/", TNoAnswer::Other},
        {"the server's error answer", peers->url("/status/404"), TNoAnswer::None},
        {"an answer that stalls", peers->url("/slow"), TNoAnswer::None},
    };
    // One client runs through the cases in turn, so a reason left over from an earlier request
    // would show up as a wrong value in a later one.
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{});
    client.ReadTimeout = 1000;
    for (const auto &c : cases) {
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        EXPECT_THROW(client.Get(c.url, body), EHTTPError) << c.name;
        EXPECT_EQ(client.NoAnswer(), c.expected) << c.name;
    }
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    client.Get(peers->url("/hello"), body);
    EXPECT_EQ(client.NoAnswer(), TNoAnswer::None) << "a success clears it";
}

TEST(InternetHttp, MaskSecretHeaders)
{
    // A header counts only at the start of a line and in any case of letters. Its name is kept as
    // written, and the value up to the line end becomes "***", with a blank added if there was
    // none. X-Cookie merely ends like a secret header, and the body text does not begin its line
    // with one, so both stay.
    const struct
    {
        const char *text, *expected;
    } cases[] = {
        {"GET / HTTP/1.1\r\nAuthorization: Basic YTpi\r\nHost: h\r\n\r\n",
         "GET / HTTP/1.1\r\nAuthorization: ***\r\nHost: h\r\n\r\n"},
        {"proxy-authorization:Basic eDp5\r\n", "proxy-authorization: ***\r\n"},
        {"Set-Cookie: s=1; Path=/\r\n", "Set-Cookie: ***\r\n"},
        {"Cookie: s=1\nX-Cookie: kept\n", "Cookie: ***\nX-Cookie: kept\n"},
        {"<body>Authorization: in a body line is a header line too</body>",
         "<body>Authorization: in a body line is a header line too</body>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskSecretHeaders(c.text), QByteArray(c.expected)) << c.text;
}

// Send hands back every answer: an error status with its body, a redirect not followed; a body
// from a device starts at its position and leaves it there.
TEST_F(HttpClient, SendHandsBackTheAnswer)
{
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{});
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    EXPECT_EQ(client.Send("GET", peers->url("/status/404"), nullptr, QString(), &answer), 404);
    EXPECT_EQ(answer.data(), "error page");
    EXPECT_TRUE(client.StatusLine().startsWith("HTTP/1.0 404")) << client.StatusLine().toStdString();

    EXPECT_EQ(client.Send("GET", peers->url("/redirect?to=/hello"), nullptr, QString(), nullptr), 302);
    EXPECT_EQ(client.ResponseHeader("Location"), "/hello");
    client.HandleRedirects = true;
    // With a limit of 0 the first redirect is already too many, so the 302 itself comes back
    // instead of an error.
    client.MaxRedirects = 0;
    EXPECT_EQ(client.Send("GET", peers->url("/redirect?to=/hello"), nullptr, QString(), nullptr), 302)
        << "a redirect beyond the limit is the answer";

    QBuffer body;
    body.setData("--device body");
    body.open(QIODevice::ReadOnly);
    // Skipping two bytes leaves "device body" to be sent; the log checks below show that the two
    // dashes were not.
    body.seek(2);
    EXPECT_EQ(client.Send("POST", peers->url("/from-device"), &body, "text/plain", nullptr), 200);
    // The position is put back after reading, so the same device can be sent again, for instance
    // on a retry.
    EXPECT_EQ(body.pos(), 2);
    EXPECT_TRUE(logHas("POST", "body", "device body"));
    EXPECT_FALSE(logHas("POST", "body", "--device"));
}

// Progress counts in 64 bits and a handler that says stop ends the request with an error.
TEST_F(HttpClient, ProgressAndCancel)
{
    THTTPClient client;
    ConfigureHTTPClient(client, TProxySettings{});
    qint64 lastReceived = 0, lastTotal = 0;
    // Returning true lets the transfer go on. The handler writes to local variables by reference,
    // so it must be replaced or dropped before they go out of scope.
    client.OnProgress = [&](qint64 received, qint64 total, qint64, qint64) {
        lastReceived = received;
        lastTotal = total;
        return true;
    };
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    client.Get(peers->url("/big?n=300000"), body);
    EXPECT_EQ(lastReceived, 300000);
    EXPECT_EQ(lastTotal, 300000);

    // Stops at the first report with data: true while nothing has been received, false from the
    // first byte on. The cancel therefore falls inside the body and not before the connection.
    client.OnProgress = [](qint64 received, qint64, qint64, qint64) { return received == 0; };
    QBuffer cancelled;
    cancelled.open(QIODevice::WriteOnly);
    try {
        client.Get(peers->url("/big?n=3000000"), cancelled);
        FAIL() << "a cancelled transfer completed";
    } catch (const EHTTPError &e) {
        EXPECT_EQ(e.message(), "Cancelled");
    }
    // The body may hold a part of the data after a cancel; callers must not take it for a complete
    // download.
    EXPECT_LT(cancelled.data().size(), 3000000);
}

} // namespace
