/*
 * Runs DownloadToStream and DownloadFavIcon against the local servers of WebPeersSuite and checks
 * both the bytes that arrive and, through the servers' log, which requests were sent. The test
 * files have distinct contents, so the bytes tell which file was fetched; "DEFAULT-ICON" means
 * that the site's favicon.ico was used as the fallback. The fixture tests share one set of
 * servers, so files stay in place and the log keeps growing from test to test. A new test should
 * therefore use paths of its own or look only at entries added since it began.
 */
#include "app/utils/web_download.h"

#include "web_peers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonObject>

namespace {

class WebDownload : public WebPeersSuite
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the one of the base class, which creates the peers. It has to be
        // called first, as the pointer is null until then.
        WebPeersSuite::SetUpTestSuite();
        peers->putFile("favicon.ico", "DEFAULT-ICON");
        peers->putFile("a.png", "PNG-ICON");
        peers->putFile("b.ico", "ICO-ICON");
        peers->putFile("site/pic.png", "SITE-PNG");
    }

    // Matches the logged path exactly, query included. That is why the tests add markers such as
    // "?offline": they set one request apart from others for the same page.
    static int requestsFor(const QString &path)
    {
        int count = 0;
        for (const auto &entry : peers->log())
            count += entry.toObject().value("path").toString() == path;
        return count;
    }

    static QByteArray icon(const QString &page, const TWebAccess &access = {})
    {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // Old content in the stream, with the position behind it. The comparisons succeed only if
        // the download replaces these bytes, also when it ends with no icon.
        stream.write("left over");
        DownloadFavIcon(peers->url(page), stream, access);
        return stream.data();
    }
};

TEST_F(WebDownload, DownloadToStream)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(DownloadToStream(peers->url("/hello"), stream, {}));
    EXPECT_EQ(stream.data(), "hello world");

    QBuffer offline;
    offline.open(QIODevice::WriteOnly);
    // The first member set to true means offline: the call must fail before anything is sent,
    // which the request log confirms.
    EXPECT_FALSE(DownloadToStream(peers->url("/hello?offline"), offline, {true, {}}));
    EXPECT_TRUE(offline.data().isEmpty());
    EXPECT_EQ(requestsFor("/hello?offline"), 0);

    QBuffer failed;
    failed.open(QIODevice::WriteOnly);
    EXPECT_FALSE(DownloadToStream(peers->url("/status/500"), failed, {}));
    // The answer has 4096 bytes and the limit is 1024, so the download must report failure instead
    // of passing on a shortened body as a success.
    EXPECT_FALSE(DownloadToStream(peers->url("/big?n=4096"), failed, {}, 1024));
    EXPECT_FALSE(DownloadToStream(peers->url("/slow"), failed, {}));
    EXPECT_FALSE(DownloadToStream("http://127.0.0.1:1/", failed, {}));

    QBuffer proxied;
    proxied.open(QIODevice::WriteOnly);
    TWebAccess viaProxy;
    viaProxy.Proxy = {1, "127.0.0.1", peers->proxyPort(), "", ""};
    EXPECT_TRUE(DownloadToStream(peers->url("/hello?proxied"), proxied, viaProxy));
    EXPECT_EQ(proxied.data(), "hello world");
    // A client sends a proxy the complete address instead of the bare path. Finding the full URL
    // in the log shows that the request went through the proxy and not straight to the server.
    EXPECT_EQ(requestsFor("http://127.0.0.1:" + QString::number(peers->httpPort()) + "/hello?proxied"), 1);
}

TEST_F(WebDownload, SiteIconFromThePageHead)
{
    const QString port = QString::number(peers->httpPort());
    // The order of the links matters: in "png-wins" the PNG comes second and in "ico-before-other"
    // the ICO does, so taking simply the first link would fail both. In "html-answer" and
    // "failed-absolute" the link is valid but yields no icon, and the fallback has to step in. The
    // name also serves as the page's file name and must be unique.
    const struct
    {
        const char *name;
        QString head;
        QByteArray expected;
    } cases[] = {
        {"png-wins",
         R"(<link rel="icon" href="/b.ico"><link rel="shortcut icon" type="image/png" href="/a.png">)",
         "PNG-ICON"},
        {"ico-before-other", R"(<LINK REL=icon HREF="/other.gif"><link rel="icon" href="/b.ico"/>)",
         "ICO-ICON"},
        {"two-slashes", "<link rel=\"icon\" href=\"//127.0.0.1:" + port + "/a.png\">", "PNG-ICON"},
        {"absolute", "<link rel=\"icon\" href=\"http://127.0.0.1:" + port + "/b.ico\" sizes=\"16x16\">",
         "ICO-ICON"},
        {"bare-relative", R"(<link rel="icon" href="b.ico">)", "ICO-ICON"},
        {"html-answer", R"(<link rel="icon" href="/html-icon">)", "DEFAULT-ICON"},
        {"no-link", R"(<title>none</title>)", "DEFAULT-ICON"},
        {"failed-absolute", R"(<link rel="icon" href="http://127.0.0.1:1/x.png">)", "DEFAULT-ICON"},
    };
    for (const auto &c : cases) {
        // The body of each page links a PNG too. Were it searched as well, the cases expecting the
        // ICO or the default icon would get "PNG-ICON".
        peers->putFile(QString(c.name) + ".html",
                       "<html><head>" + c.head.toUtf8() +
                           "</head><body><link rel=\"icon\" href=\"/a.png\"></body></html>");
        EXPECT_EQ(icon(QString("/") + c.name + ".html"), c.expected) << c.name;
    }
    // A link after the head does not count, even though it is the only PNG.
    peers->putFile("body-link.html",
                   R"(<head><link rel="icon" href="/b.ico"></head><link rel="icon" href="/a.png">)");
    EXPECT_EQ(icon("/body-link.html"), "ICO-ICON");
}

TEST_F(WebDownload, SiteIconFallbacksAndOffline)
{
    // A page that can't be found doesn't end the search; the site's default icon is still fetched.
    EXPECT_EQ(icon("/missing-page.html"), "DEFAULT-ICON");

    QBuffer none;
    none.open(QIODevice::ReadWrite);
    DownloadFavIcon("127.0.0.1:1/page", none, {});
    EXPECT_TRUE(none.data().isEmpty());

    // Online, a missing page would give the default icon, as above, so the empty result comes from
    // the offline flag. It also means the old stream content was removed.
    EXPECT_TRUE(icon("/offline-page.html", {true, {}}).isEmpty());
    EXPECT_EQ(requestsFor("/offline-page.html"), 0);
}

TEST_F(WebDownload, SiteIconLinksResolveAgainstThePage)
{
    peers->putFile("site/deep/page.html", R"(<head><link rel="icon" href="../pic.png"></head>)");
    peers->putFile("site/here.html", R"(<head><link rel="icon" href="pic.png"></head>)");
    // Resolved against /site/moved.html, the link leads to /site/deep/x.png, which exists.
    // Resolved against /redirect it would lead to /deep/x.png, which doesn't, and the default icon
    // would come back.
    peers->putFile("site/moved.html", R"(<head><link rel="icon" href="deep/x.png"></head>)");
    peers->putFile("site/deep/x.png", "MOVED-PNG");
    peers->putFile("oversized.html", R"(<head><link rel="icon" href="/big?n=1100000"></head>)");
    const struct
    {
        const char *page;
        QByteArray expected;
    } cases[] = {
        {"/site/deep/page.html", "SITE-PNG"},
        {"/site/here.html", "SITE-PNG"},
        // The link counts from where the redirects ended, not from the address asked for.
        {"/redirect?to=/site/moved.html", "MOVED-PNG"},
        {"/oversized.html", "DEFAULT-ICON"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(icon(c.page), c.expected) << c.page;
}

TEST_F(WebDownload, SiteIconReachesOnlyPublicHostsOrItsOwn)
{
    const QString port = QString::number(peers->httpPort());
    const QString other = "http://127.0.0.1:" + port;
    peers->putFile("elsewhere.html",
                   "<head><link rel=\"icon\" href=\"" + other.toUtf8() + "/a.png\"></head>");
    peers->putFile("site/other-host.html", R"(<head><link rel="icon" href="pic.png"></head>)");
    TSiteIconReach widened;
    widened.AllowPrivateHosts = true;
    // The entry names "localhost"; to it 127.0.0.1 is another private host, although both reach
    // the same peer: only the request log can tell them apart, by the path asked for.
    const struct
    {
        const char *name;
        QString path;
        bool widened;
        QByteArray expected;
        QString forbidden; // a path only the refused host would have been asked for
    } cases[] = {
        {"icon link to another private host", "/elsewhere.html", false, "DEFAULT-ICON", "/a.png"},
        {"icon link admitted by the seam", "/elsewhere.html", true, "PNG-ICON", ""},
        {"redirect to another private host", "/redirect?to=" + other + "/site/other-host.html", false,
         "DEFAULT-ICON", "/site/other-host.html"},
        {"redirect admitted by the seam", "/redirect?to=" + other + "/site/other-host.html", true, "SITE-PNG",
         ""},
        {"redirect on the own host", "/redirect?to=/site/other-host.html", false, "SITE-PNG", ""},
    };
    for (const auto &c : cases) {
        // The log still holds the requests of earlier cases and tests, among them some for
        // "/a.png". Only entries from this position on belong to the current case.
        const auto before = peers->log().size();
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // The address is given without a scheme, and its host name "localhost" is what later hosts
        // are compared with.
        DownloadFavIcon("localhost:" + port + c.path, stream, {}, c.widened ? widened : TSiteIconReach{});
        EXPECT_EQ(stream.data(), c.expected) << c.name;
        const QJsonArray log = peers->log();
        for (auto i = before; i < log.size() && !c.forbidden.isEmpty(); ++i)
            EXPECT_NE(log.at(i).toObject().value("path").toString(), c.forbidden) << c.name;
    }
}

TEST_F(WebDownload, SiteIconTriesHttpsFirst)
{
    const QString secure = QString::number(peers->httpsPort());
    TSiteIconReach trusted;
    trusted.CAFile = peers->certificateFile();
    // A plain http address of a host that does speak https is asked over https: the https
    // server answers plain requests with nothing, so only the https attempt can bring the icon.
    peers->putFile("secure-link.html", "<head><link rel=\"icon\" href=\"http://127.0.0.1:" + secure.toUtf8() +
                                           "/a.png\"></head>");
    // For "/b.ico" the icon file itself is treated as the page; it contains no link, so the
    // default icon is expected. In the last case page and link differ in port but not in host, and
    // the link is followed without AllowPrivateHosts: another port doesn't make another host.
    const struct
    {
        const char *name;
        QString address;
        bool trusted;
        QByteArray expected;
    } cases[] = {
        {"plain address of an https site", "http://127.0.0.1:" + secure + "/secure-link.html", true,
         "PNG-ICON"},
        {"bare address of an https site", "127.0.0.1:" + secure + "/b.ico", true, "DEFAULT-ICON"},
        {"untrusted certificate", "127.0.0.1:" + secure + "/secure-link.html", false, ""},
        {"http link from an http page", peers->url("/secure-link.html"), true, "PNG-ICON"},
    };
    for (const auto &c : cases) {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        DownloadFavIcon(c.address, stream, {}, c.trusted ? trusted : TSiteIconReach{});
        EXPECT_EQ(stream.data(), c.expected) << c.name;
    }
}

TEST(MapSearch, Address)
{
    EXPECT_EQ(MapSearchURL(""), "");
    const QString url = MapSearchURL(QString::fromUtf8("Königstraße 1, Köln"));
    EXPECT_TRUE(url.startsWith("https://"));
    // The address is encoded as UTF-8 and then percent-escaped: "ö" becomes %C3%B6, "ß" %C3%9F, a
    // space %20 (not "+") and the comma %2C.
    EXPECT_TRUE(url.contains("/maps/search/?api=1&query=K%C3%B6nigstra%C3%9Fe%201%2C%20K%C3%B6ln"))
        << url.toStdString();
}

} // namespace
