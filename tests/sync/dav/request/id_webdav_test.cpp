// The request layer against a private Apache (mod_dav, Basic and Digest logins) and a scripted
// origin for answers no real server gives, both from tests/servers/dav_peers.py.

#include "sync/dav/request/id_webdav.h"

#include "sync/dav/request/dav_properties.h"

#include "tests/common/peer_process.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include "app/core/xml_document.h"
#include "tests/common/test_certificates.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>

namespace {

const char *const DavUser = "dav-user";
const char *const DavPassword = "Pa55:w0rd-7c1e";
const QByteArray PropfindBody = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<D:propfind xmlns:D=\"DAV:\">\r\n  <D:prop>\r\n    <D:getetag/>\r\n"
                                "    <D:getcontentlength/>\r\n    <D:resourcetype/>\r\n  </D:prop>\r\n"
                                "</D:propfind>";

// Collects what a client's log intercept hands on, from any thread.
struct TrafficLog
{
    std::mutex mutex;
    QString text;
    void attach(TIdWebDAV &client)
    {
        client.Log()->SetOnLog([this](const TIdLogEvent &, const QString &block) {
            std::lock_guard lock(mutex);
            text += block;
        });
    }
};

class DavRequest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Run as root, Apache serves as www-data, which must pass through every folder above its
        // files: so not below the test's private (closed) temporary folder.
        folder = new QTemporaryDir(QStringLiteral("/tmp/qrvl-dav-XXXXXX"));
        QDir(folder->path()).mkpath(QStringLiteral("certs"));
        QFile::setPermissions(folder->path(), QFile::permissions(folder->path()) | QFileDevice::ExeOther);
        certificates = new TTestCertificates(folder->filePath(QStringLiteral("certs")));
        const TTestCertificate server = certificates->Localhost();
        peer =
            new TPeerProcess(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                              folder->filePath(QStringLiteral("dav")), DavUser, DavPassword,
                                              server.Certificate, server.Key});
    }
    static void TearDownTestSuite()
    {
        delete peer;
        delete certificates;
        delete folder;
        peer = nullptr;
        certificates = nullptr;
        folder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(certificates->Ok());
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
    }

    static QString apache(const QString &path)
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(peer->Port(QStringLiteral("apache"))).arg(path);
    }
    static QString script(const QString &path)
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(peer->Port(QStringLiteral("script"))).arg(path);
    }
    static std::unique_ptr<TIdWebDAV> client(bool challenge = false)
    {
        auto dav = std::make_unique<TIdWebDAV>(10240);
        // A request that hangs (a body short of its length) fails the test within a minute.
        dav->HTTP().ReadTimeout = 60000;
        dav->SetAuthentication(challenge, !challenge);
        dav->SetLogin(DavUser, DavPassword);
        dav->ContentType = QStringLiteral("application/xml; charset=\"utf-8\"");
        return dav;
    }
    // The scripted origin's requests whose path starts with prefix, oldest first.
    static QList<QJsonObject> seen(const QString &prefix)
    {
        THTTPClient reader;
        QList<QJsonObject> found;
        const QJsonArray all = QJsonDocument::fromJson(reader.GetText(script("/__log")).toUtf8()).array();
        for (const auto &entry : all)
            if (entry.toObject().value("path").toString().startsWith(prefix))
                found << entry.toObject();
        return found;
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline TTestCertificates *certificates = nullptr;
    static inline TPeerProcess *peer = nullptr;
};

// A server that asked for Basic alone and took the login gets it with the first request below the
// folder of that request: one request each instead of a challenge and a repeat. Elsewhere, and
// after a 401 to a request that carried it, the client asks first again.
TEST_F(DavRequest, ABasicLoginOnceTakenGoesWithTheNextRequestsBelowItsFolder)
{
    auto dav = client(true);
    // The authorization of each new request of the scripted origin under prefix since the last look.
    std::map<QString, qsizetype> looked;
    auto logins = [&](const QString &prefix) {
        const QList<QJsonObject> requests = seen(prefix);
        QStringList schemes;
        for (qsizetype i = looked[prefix]; i < requests.size(); ++i) {
            const QString login = requests[i].value("authorization").toString();
            schemes << (login.isEmpty() ? QStringLiteral("none") : login.section(u' ', 0, 0));
            EXPECT_EQ(QByteArray::fromHex(requests[i].value("body").toString().toLatin1()), PropfindBody);
        }
        looked[prefix] = requests.size();
        return schemes;
    };
    auto ask = [&](const QString &path, TIdWebDAV *by = nullptr) {
        if (!by)
            by = dav.get();
        QBuffer source;
        source.setData(PropfindBody);
        source.open(QIODevice::ReadOnly);
        QBuffer answer;
        answer.open(QIODevice::WriteOnly);
        by->Propfind(script(path), QStringLiteral("0"), &source, &answer);
        EXPECT_EQ(by->ResponseCode(), 207) << path.toStdString();
        EXPECT_TRUE(answer.data().startsWith("<?xml"))
            << path.toStdString() << ": " << answer.data().left(60).constData();
    };
    logins(QStringLiteral("/basic"));
    logins(QStringLiteral("/other-digest"));

    ask(QStringLiteral("/basic-in/one"));
    ask(QStringLiteral("/basic-in/two"));
    ask(QStringLiteral("/basic-in/deeper/three"));
    EXPECT_EQ(logins(QStringLiteral("/basic")),
              (QStringList{QStringLiteral("none"), QStringLiteral("Basic"), QStringLiteral("Basic"),
                           QStringLiteral("Basic")}));
    // A worker client of the same login knows it from its main client.
    const std::unique_ptr<TIdWebDAV> worker = TIdWebDAV::Worker(*dav, 10240);
    ask(QStringLiteral("/basic-in/four"), worker.get());
    EXPECT_EQ(logins(QStringLiteral("/basic")), QStringList{QStringLiteral("Basic")});
    // Outside that folder nothing goes unasked.
    ask(QStringLiteral("/other-digest"));
    EXPECT_EQ(logins(QStringLiteral("/other-digest")),
              (QStringList{QStringLiteral("none"), QStringLiteral("Digest")}));

    // Taken at the origin's root, Basic goes to the Digest path too; its 401 makes the client ask
    // again, the body sent whole each time, and the next Basic path is asked first once more.
    ask(QStringLiteral("/basic-root"));
    ask(QStringLiteral("/other-digest"));
    EXPECT_EQ(logins(QStringLiteral("/other-digest")),
              (QStringList{QStringLiteral("Basic"), QStringLiteral("none"), QStringLiteral("Digest")}));
    ask(QStringLiteral("/basic-root"));
    EXPECT_EQ(logins(QStringLiteral("/basic")),
              (QStringList{QStringLiteral("none"), QStringLiteral("Basic"), QStringLiteral("none"),
                           QStringLiteral("Basic")}));
}

TEST_F(DavRequest, ADigestChallengeSendsTheBodyAgainByteForByte)
{
    auto dav = client(true);
    // The body starts at the device's position, and the device is back there afterwards.
    QBuffer source;
    source.setData("skip" + PropfindBody);
    source.open(QIODevice::ReadOnly);
    source.seek(4);
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    dav->Propfind(script("/digest"), QStringLiteral("0"), &source, &answer);
    EXPECT_EQ(dav->ResponseCode(), 207);
    EXPECT_EQ(source.pos(), 4);
    const QList<QJsonObject> requests = seen("/digest");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].value("authorization").toString(), "");
    EXPECT_TRUE(requests[1].value("authorization").toString().startsWith("Digest ")) << "no Digest login";
    for (const QJsonObject &request : requests)
        EXPECT_EQ(QByteArray::fromHex(request.value("body").toString().toLatin1()), PropfindBody);
    EXPECT_TRUE(answer.data().contains("multistatus"));

    // Apache's own Digest login takes the body as well.
    QBuffer listing;
    listing.open(QIODevice::WriteOnly);
    dav->Propfind(apache("/digest/"), QStringLiteral("1"), &source, &listing);
    EXPECT_EQ(dav->ResponseCode(), 207);
    EXPECT_TRUE(listing.data().contains("getetag") || listing.data().contains("resourcetype"));
}

// A server that asks for NTLM gets the client's negotiate message (the handshake's first step; no
// peer here completes it), not the password in Basic form.
TEST_F(DavRequest, AnNtlmChallengeIsAnsweredWithTheNegotiateMessage)
{
    auto dav = client(true);
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    try {
        dav->Propfind(script("/ntlm"), QStringLiteral("0"), nullptr, &answer);
    } catch (const Exception &) {
        // The scripted origin refuses every answer: the 401 may come back as an error.
    }
    const QList<QJsonObject> requests = seen("/ntlm");
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].value("authorization").toString(), "");
    const QString login = requests[1].value("authorization").toString();
    ASSERT_TRUE(login.startsWith("NTLM ")) << "no NTLM answer";
    const QByteArray message = QByteArray::fromBase64(login.mid(5).toLatin1());
    EXPECT_TRUE(message.startsWith(QByteArray("NTLMSSP\0\1\0\0\0", 12))) << "not a negotiate message";
}

TEST_F(DavRequest, NineRedirectsAreFollowedAndTheTenthComesBack)
{
    auto dav = client();
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    dav->Propfind(script("/redirect/9"), QStringLiteral("0"), nullptr, &answer);
    EXPECT_EQ(dav->ResponseCode(), 207);
    EXPECT_EQ(seen("/redirect/").size(), 10);
    // Only the final answer's body arrives; the redirects' bodies leave nothing behind.
    EXPECT_TRUE(answer.data().startsWith("<?xml")) << answer.data().constData();
    EXPECT_FALSE(answer.data().contains("redirect body"));

    QBuffer handedBack;
    handedBack.open(QIODevice::WriteOnly);
    EXPECT_NO_THROW(dav->Propfind(script("/redirect/10"), QStringLiteral("0"), nullptr, &handedBack));
    EXPECT_EQ(dav->ResponseCode(), 302);
    EXPECT_EQ(dav->ResponseHeader(QStringLiteral("Location")), "/redirect/0");
    EXPECT_TRUE(dav->ResponseText().startsWith("HTTP/1.1 302")) << dav->ResponseText().toStdString();
    EXPECT_EQ(seen("/redirect/").size(), 20);
}

TEST_F(DavRequest, CredentialsStayWithTheOwnersSchemeHostAndPort)
{
    const quint16 plain = peer->Port(QStringLiteral("script"));
    const quint16 tls = peer->Port(QStringLiteral("script_https"));
    const struct
    {
        const char *name;
        QString start;
        QString landing;
        bool credentials;
    } cases[] = {
        {"same origin", script("/elsewhere?to=/landing-same"), "/landing-same", true},
        {"another host", script(QStringLiteral("/elsewhere?to=http://localhost:%1/landing-host").arg(plain)),
         "/landing-host", false},
        {"up to https", script(QStringLiteral("/elsewhere?to=https://127.0.0.1:%1/landing-up").arg(tls)),
         "/landing-up", false},
        {"down to http",
         QStringLiteral("https://127.0.0.1:%1/elsewhere?to=http://127.0.0.1:%2/landing-down")
             .arg(tls)
             .arg(plain),
         "/landing-down", false},
    };
    for (const auto &c : cases) {
        for (bool challenge : {false, true}) {
            auto dav = client(challenge);
            dav->HTTP().CAFile = certificates->CAFile();
            QBuffer answer;
            answer.open(QIODevice::WriteOnly);
            dav->Get(c.start, &answer);
            EXPECT_EQ(dav->ResponseCode(), 207) << c.name;
            const QList<QJsonObject> landed = seen(c.landing);
            ASSERT_FALSE(landed.isEmpty()) << c.name;
            const QString authorization = landed.last().value("authorization").toString();
            if (c.credentials && !challenge)
                EXPECT_TRUE(authorization.startsWith("Basic ")) << c.name;
            else
                EXPECT_EQ(authorization, "") << c.name << (challenge ? " (challenge)" : " (pre-emptive)");
        }
    }
}

// What the scripted origin lists the way servers do: the 404 propstat first, sizes and quotas
// beyond 32 bits, both date forms.
TEST_F(DavRequest, PropertiesOfAMultistatusAnswer)
{
    const struct
    {
        const char *path;
        const char *property;
        qint64 size;
    } cases[] = {
        {"/propstat404", "getcontentlength", Q_INT64_C(4294967301)},
        {"/quota", "quota-available-bytes", Q_INT64_C(5000000000)},
        {"/quota", "quota-used-bytes", Q_INT64_C(3000000000)},
    };
    auto dav = client();
    for (const auto &c : cases) {
        QBuffer answer;
        answer.open(QIODevice::ReadWrite);
        dav->Propfind(script(c.path), QStringLiteral("0"), nullptr, &answer);
        answer.seek(0);
        TXMLDocument document;
        document.ReadFromStream(answer);
        document.SetActive(true);
        TXMLNode *prop = OKPropOf(DAVChild(document.GetDocumentElement(), QStringLiteral("response")));
        ASSERT_NE(prop, nullptr) << c.path;
        TXMLNode *value = DAVChild(prop, QString::fromLatin1(c.property));
        ASSERT_NE(value, nullptr) << c.path << " " << c.property;
        EXPECT_EQ(ReadDAVSize(value->ReadText()), c.size) << c.path << " " << c.property;
        if (QByteArray(c.path) == "/propstat404") {
            const TDateTime modified =
                ReadDAVDate(DAVChild(prop, QStringLiteral("getlastmodified"))->ReadText());
            EXPECT_EQ(qrvl::DateTimeToQDateTime(modified, Qt::UTC),
                      QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));
            // An hour earlier, written in the other form; half a second of rounding is allowed.
            EXPECT_NEAR(ReadDAVDate(DAVChild(prop, QStringLiteral("creationdate"))->ReadText()),
                        modified - 1.0 / 24, 0.5 / 86400);
        }
    }
}

TEST_F(DavRequest, AConnectionClosedMidAnswerIsAnError)
{
    auto dav = client();
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    EXPECT_THROW(dav->Propfind(script("/close"), QStringLiteral("1"), nullptr, &answer), EHTTPError);
}

TEST_F(DavRequest, InterimAnswersAndConnections)
{
    auto dav = client();
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    // An answer that starts with 100 Continue yields the status after it.
    dav->Propfind(script("/continue"), QStringLiteral("0"), &empty, &answer);
    EXPECT_EQ(dav->ResponseCode(), 207);
    EXPECT_EQ(dav->ResponseHeader(QStringLiteral("X-Interim")), "");

    // Two requests on one client, each on its own connection, though the origin keeps them open.
    dav->Report(script("/connection-1"), &empty, &answer);
    dav->Report(script("/connection-2"), &empty, &answer);
    const QList<QJsonObject> first = seen("/connection-1"), second = seen("/connection-2");
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].value("method").toString(), "REPORT");
    EXPECT_NE(first[0].value("connection").toInt(), second[0].value("connection").toInt());
}

TEST_F(DavRequest, TheLogOfABasicAndADigestSessionHoldsNoSecret)
{
    const struct
    {
        const char *name;
        const char *folder;
        bool challenge;
    } sessions[] = {{"Basic", "/basic/", false}, {"Digest", "/digest/", true}};
    for (const auto &s : sessions) {
        auto dav = client(s.challenge);
        TrafficLog log;
        log.attach(*dav);
        QBuffer body(const_cast<QByteArray *>(&PropfindBody));
        body.open(QIODevice::ReadOnly);
        QBuffer answer;
        answer.open(QIODevice::WriteOnly);
        dav->Propfind(apache(s.folder), QStringLiteral("1"), &body, &answer);
        EXPECT_EQ(dav->ResponseCode(), 207) << s.name;
        // A cookie the server sets, and the one sent back, stay out of the log too.
        dav->Get(script("/set-cookie"), &answer);
        dav->Get(script("/cookie-back"), &answer);
        ASSERT_EQ(seen("/cookie-back").last().value("cookie").toString(), "session=cookie-secret-7f3")
            << s.name;

        const QString text = log.text;
        EXPECT_TRUE(text.contains("PROPFIND " + QString::fromLatin1(s.folder))) << s.name;
        EXPECT_TRUE(text.contains("207 Multi-Status")) << s.name;
        EXPECT_TRUE(text.contains("<D:getcontentlength/>")) << s.name << ": the body sent is logged";
        EXPECT_TRUE(text.contains("Authorization: ***")) << s.name;
        EXPECT_FALSE(text.contains(DavPassword)) << s.name;
        EXPECT_FALSE(text.contains(QByteArray(DavUser).append(':').append(DavPassword).toBase64())) << s.name;
        EXPECT_FALSE(text.contains("response=\"")) << s.name << ": the Digest answer was logged";
        EXPECT_FALSE(text.contains("cookie-secret-7f3")) << s.name;
    }
}

// MKCOL, PUT, PROPFIND, GET, REPORT and DELETE on both logins, and a worker's client beside the main one.
TEST_F(DavRequest, MainPathsAgainstApache)
{
    for (const char *area : {"/basic", "/digest"}) {
        const bool challenge = QByteArray(area) == "/digest";
        auto dav = client(challenge);
        TrafficLog log;
        log.attach(*dav);
        const QString folder = apache(QStringLiteral("%1/paths-%2/").arg(area).arg(challenge));
        dav->SendRequest(QStringLiteral("MKCOL"), folder, nullptr, nullptr, {200, 201});
        EXPECT_EQ(dav->ResponseCode(), 201) << area;

        auto worker = TIdWebDAV::Worker(*dav, 20480);
        EXPECT_EQ(worker->HTTP().UserAgent,
                  "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.2; WOW64; Trident/7.0)");
        EXPECT_EQ(dav->HTTP().UserAgent, "Mozilla/5.0");
        QByteArray content(70000, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 + i / 251);
        QBuffer upload(&content);
        upload.open(QIODevice::ReadOnly);
        worker->Put(folder + "file%201.bin", &upload, nullptr, {200, 201});
        EXPECT_EQ(worker->ResponseCode(), 201) << area;
        EXPECT_TRUE(log.text.contains("PUT /"))
            << area << ": the worker's traffic reaches the main client's log";

        QBuffer body(const_cast<QByteArray *>(&PropfindBody));
        body.open(QIODevice::ReadOnly);
        QBuffer listing;
        listing.open(QIODevice::WriteOnly);
        dav->Propfind(folder, QStringLiteral("1"), &body, &listing);
        EXPECT_EQ(dav->ResponseCode(), 207) << area;
        EXPECT_TRUE(listing.data().contains("file%201.bin")) << listing.data().constData();
        EXPECT_TRUE(listing.data().contains(">70000<")) << listing.data().constData();

        QBuffer download;
        download.open(QIODevice::WriteOnly);
        dav->Get(folder + "file%201.bin", &download);
        EXPECT_EQ(download.data(), content) << area;

        // mod_dav knows no report on a plain file: its refusal raises with the status line.
        try {
            dav->Report(folder + "file%201.bin", &body, nullptr);
            ADD_FAILURE() << area << ": REPORT raised nothing, status " << dav->ResponseCode();
        } catch (const EHTTPError &e) {
            EXPECT_GE(e.ResponseCode(), 400) << area;
            EXPECT_EQ(e.message(), dav->ResponseText()) << area;
        }

        dav->Delete(folder + "file%201.bin", {200});
        EXPECT_EQ(dav->ResponseCode(), 204) << area;
        try {
            dav->Get(folder + "file%201.bin", &download);
            ADD_FAILURE() << area << ": a deleted file was still there";
        } catch (const EHTTPError &e) {
            EXPECT_EQ(e.message(), "HTTP/1.1 404 Not Found") << area;
        }
        EXPECT_NO_THROW(dav->Delete(folder + "file%201.bin", {404})) << "an accepted code does not raise";
        dav->Delete(folder);
        EXPECT_EQ(dav->ResponseCode(), 204) << area;
    }
}

TEST_F(DavRequest, AWrongPasswordRaisesTheUnauthorizedStatusLine)
{
    for (bool challenge : {false, true}) {
        auto dav = client(challenge);
        dav->SetLogin(DavUser, QStringLiteral("wrong"));
        QBuffer answer;
        answer.open(QIODevice::WriteOnly);
        try {
            dav->Propfind(apache(challenge ? "/digest/" : "/basic/"), QStringLiteral("0"), nullptr, &answer);
            ADD_FAILURE() << "a wrong password passed";
        } catch (const EHTTPError &e) {
            EXPECT_TRUE(e.message().contains("401 Unauthorized")) << e.message().toStdString();
            EXPECT_EQ(e.ResponseCode(), 401);
        }
    }
}

TEST_F(DavRequest, HttpsIsTrustedThroughTheCAFileOnly)
{
    const QString url =
        QStringLiteral("https://127.0.0.1:%1/basic/").arg(peer->Port(QStringLiteral("https")));
    auto dav = client();
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    try {
        dav->Propfind(url, QStringLiteral("0"), nullptr, &answer);
        ADD_FAILURE() << "a certificate of the test CA was trusted without the CA file";
    } catch (const EHTTPError &e) {
        EXPECT_TRUE(e.message().contains("certificate", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    dav->HTTP().CAFile = certificates->CAFile();
    dav->Propfind(url, QStringLiteral("0"), nullptr, &answer);
    EXPECT_EQ(dav->ResponseCode(), 207);
}

} // namespace
