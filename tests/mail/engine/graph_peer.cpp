/*
 * Talks to a mail peer process over plain HTTP on the loopback: its control, log and state pages
 * are fetched with a new client per call and parsed as JSON, and mail clients are pointed at the
 * same base address. When such a client asks for authorization, a redirect listener is opened
 * first, a second thread then follows the authorize URL, and the code is cut from the redirect the
 * listener reports.
 */
#include "tests/mail/engine/graph_peer.h"

#include "mail/engine/oauth_redirect.h"
#include "mail/engine/outlook_com.h"
#include "tests/common/wait_until.h"

#include "app/utils/internet_http.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTcpServer>
#include <QUrlQuery>

#include <atomic>
#include <thread>

GraphPeer::GraphPeer(int bulkMessages)
    : m_process(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/graph_peer.py"),
                                 QString::fromLatin1(ClientId), QString::number(bulkMessages)})
{
}

QString GraphPeer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_process.Port(QStringLiteral("port")));
}

QJsonObject GraphPeer::Control(const QJsonObject &control) const
{
    THTTPClient client;
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    client.Post(Base() + "/__control", QJsonDocument(control).toJson(), QStringLiteral("application/json"),
                answer);
    return QJsonDocument::fromJson(answer.data()).object();
}

QJsonArray GraphPeer::Log() const
{
    THTTPClient client;
    return QJsonDocument::fromJson(client.GetText(Base() + "/__log").toUtf8()).array();
}

QJsonArray GraphPeer::Requests(const QString &route, const QString &method) const
{
    QJsonArray found;
    for (const auto &entry : Log()) {
        const QJsonObject o = entry.toObject();
        if (o.value("route").toString().startsWith(route) &&
            (method.isEmpty() || o.value("method").toString() == method))
            found.append(o);
    }
    return found;
}

QStringList GraphPeer::Issued() const
{
    THTTPClient client;
    const QJsonObject state = QJsonDocument::fromJson(client.GetText(Base() + "/__state").toUtf8()).object();
    QStringList issued;
    for (const auto &value : state.value("issued").toArray())
        issued << value.toString();
    return issued;
}

std::unique_ptr<TOutlookCom> GraphPeer::Client(QStringList *log) const
{
    auto com = std::make_unique<TOutlookCom>();
    com->FClientId = QString::fromLatin1(ClientId);
    com->FLoginHost = Base();
    com->FGraphEndpoint = Base() + "/v1.0";
    com->SetTimeouts(20000, 20000);
    com->OnAuthorize = [](TOutlookCom &, const QString &url, QString &code) {
        SignInThroughLoopback(url, code);
    };
    // The handler keeps the bare pointer, so the list has to outlive the returned client.
    if (log)
        com->OnLog = [log](TOutlookCom &, const QString &line) { log->append(line); };
    return com;
}

quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose; the probe gives the port up again when it goes out of scope.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int FollowInBrowser(const QString &url)
{
    // -1 stands for still running, so a response code of 0 also ends the wait below.
    std::atomic<int> status{-1};
    std::thread browser([&] {
        THTTPClient client;
        client.HandleRedirects = true;
        try {
            client.GetText(url);
            status = client.ResponseCode();
        } catch (const EHTTPError &e) {
            status = e.ResponseCode();
        }
    });
    // The wait runs the events of this thread, which a listener living here needs to answer the
    // browser; joining at once would block both sides.
    qrvltest::waitUntil([&] { return status >= 0; }, 60000);
    browser.join();
    return status;
}

void SignInThroughLoopback(const QString &url, QString &code)
{
    TOAuthRedirectListener listener(url);
    // On this way out the code is left as the caller passed it.
    if (!listener.Listen())
        return;
    QString target;
    QObject::connect(&listener, &TOAuthRedirectListener::Redirected,
                     [&target](const QString &t) { target = t; });
    FollowInBrowser(url);
    // The target is a path with a query, so a host is put in front to make it a URL: /?code=a%2Fb
    // gives a/b.
    code = QUrlQuery(QUrl(QStringLiteral("http://127.0.0.1") + target).query())
               .queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}
