/*
 * Runs the Python servers as a child process and learns their ports from the first line it prints,
 * a JSON object. Until that line has been read the ports are 0, and started() reports false. Files
 * are handed over through a temporary folder, and the request log is fetched over a plain socket.
 */
#include "web_peers.h"

#include "tests/common/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

WebPeers::WebPeers()
{
    m_process.start(QStringLiteral("python3"),
                    {qrvltest::sourceDir() + QStringLiteral("/tests/servers/web_peers.py"), m_static.path(),
                     m_work.path()});
    // Generous limits: on a loaded machine the interpreter and the key generation take a while.
    if (!m_process.waitForStarted(30000))
        return;
    // Output may arrive in pieces, so this waits until a whole line is there. It gives up when a
    // wait fails, and the empty text then parsed leaves the ports at 0.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) {
    }
    const QJsonObject ports = QJsonDocument::fromJson(m_process.readLine()).object();
    m_proxyPort = ports.value("proxy").toInt();
    m_socksPort = ports.value("socks").toInt();
    m_httpsPort = ports.value("https").toInt();
    m_httpPort = ports.value("http").toInt();
}

WebPeers::~WebPeers()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The closed input is the signal to quit; a process that hasn't ended after five seconds is
    // killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void WebPeers::putFile(const QString &name, const QByteArray &content) const
{
    // A name with folders serves from below the root, for pages with relative links.
    QDir().mkpath(QFileInfo(m_static.filePath(name)).absolutePath());
    QFile file(m_static.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QString WebPeers::url(const QString &path) const
{
    // The path goes in last, so percent escapes in it aren't taken for placeholders.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_httpPort).arg(path);
}

QJsonArray WebPeers::log() const
{
    // A plain request on a socket keeps the test free of the code under test.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(m_httpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        // With HTTP/1.0 the server closes the connection after its answer, which ends the read
        // loop below.
        const QByteArray request("GET /__log HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        if (::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
            char block[4096];
            ssize_t got;
            while ((got = ::recv(fd, block, sizeof block, 0)) > 0)
                answer.append(block, got);
        }
    }
    ::close(fd);
    const qsizetype bodyAt = answer.indexOf("\r\n\r\n");
    return bodyAt < 0 ? QJsonArray() : QJsonDocument::fromJson(answer.mid(bodyAt + 4)).array();
}
