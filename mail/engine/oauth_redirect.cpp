#include "mail/engine/oauth_redirect.h"

#include "app/core/exception.h"
#include "app/core/language.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <map>
#include <memory>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A browser's request line and headers fit well within this; more is not a browser.
const qint64 RequestLimit = 16384;

// Texts of the pages the browser shows after the redirect.
const int TextSignInDone = 3917;
const int TextSignInRefused = 6481;

QByteArray page(int status, const QString &text)
{
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>" +
                            text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Bad Request") +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" +
           body;
}

// Reserved ports and their listening sockets; a listener takes its socket out of the table.
std::mutex reservationsLock;
std::map<quint16, int> reservations;

int takeReservation(quint16 port)
{
    const std::lock_guard<std::mutex> lock(reservationsLock);
    const auto found = reservations.find(port);
    if (found == reservations.end())
        return -1;
    const int fd = found->second;
    reservations.erase(found);
    return fd;
}

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1StringView("127.0.0.1") || host == QLatin1StringView("localhost");
}

} // namespace

TLoopbackReservation::TLoopbackReservation()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw Exception(QStringLiteral("No loopback port for the sign-in"));
    }
    m_port = ntohs(address.sin_port);
    const std::lock_guard<std::mutex> lock(reservationsLock);
    reservations[m_port] = fd;
}

TLoopbackReservation::~TLoopbackReservation()
{
    const int fd = takeReservation(m_port);
    if (fd >= 0)
        ::close(fd);
}

QString TLoopbackReservation::RedirectURI(const QString &PortlessURI) const
{
    QUrl url(PortlessURI);
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url.toString(QUrl::FullyEncoded);
}

QString OAuthRandomText(int Bytes)
{
    QByteArray data(Bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), Bytes / 4);
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString OAuthS256Challenge(const QString &Verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(Verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool IsPortlessLoopbackURI(const QString &URI)
{
    const QUrl url(URI);
    return url.isValid() && url.scheme() == QLatin1StringView("http") && url.port() == -1 &&
           isLoopbackHost(url.host().toLower());
}

TOAuthRedirectListener::TOAuthRedirectListener(const QString &AuthorizeURL, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    const QUrlQuery query(QUrl(AuthorizeURL).query());
    const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    m_state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    m_redirectPath = redirect.path().isEmpty() ? QStringLiteral("/") : redirect.path();
    m_port = quint16(redirect.port(0));
    const QString host = redirect.host().toLower();
    m_loopback = redirect.scheme() == QLatin1StringView("http") && isLoopbackHost(host);
    connect(m_server, &QTcpServer::newConnection, this, &TOAuthRedirectListener::accept);
}

TOAuthRedirectListener::~TOAuthRedirectListener() = default;

bool TOAuthRedirectListener::Listen()
{
    if (!m_loopback || m_port == 0 || m_state.isEmpty()) {
        m_error = QStringLiteral("The redirect address is not a loopback address with a port");
        return false;
    }
    const int reserved = takeReservation(m_port);
    if (reserved >= 0) {
        if (m_server->setSocketDescriptor(reserved))
            return true;
        ::close(reserved);
        m_error = m_server->errorString();
        return false;
    }
    if (!m_server->listen(QHostAddress::LocalHost, m_port)) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

void TOAuthRedirectListener::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TOAuthRedirectListener::read(QTcpSocket *socket)
{
    const QByteArray head = socket->peek(RequestLimit + 1);
    if (!head.contains("\r\n\r\n") && head.size() <= RequestLimit)
        return;
    socket->disconnect(this);
    // Read, not only peeked: a socket closed with unread data would reset the connection and the
    // browser would show an error in place of the page.
    socket->readAll();
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    bool taken = false;
    QString target;
    if (head.size() <= RequestLimit && requestLine.size() == 3 && requestLine[0] == "GET") {
        target = QString::fromLatin1(requestLine[1]);
        const QUrl url(QStringLiteral("http://127.0.0.1") + target);
        const QUrlQuery query(url.query());
        taken = url.isValid() && url.path() == m_redirectPath &&
                query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == m_state;
    }
    socket->write(page(taken ? 200 : 400, LangText(taken ? TextSignInDone : TextSignInRefused)));
    socket->flush();
    if (!taken) {
        socket->disconnectFromHost();
        return;
    }
    // The window that listens usually closes on this signal, so the page goes out first.
    if (socket->bytesToWrite() == 0) {
        socket->disconnectFromHost();
        emit Redirected(target);
        return;
    }
    auto reported = std::make_shared<bool>(false);
    const auto report = [this, reported, target] {
        if (!*reported) {
            *reported = true;
            emit Redirected(target);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [socket, report] {
        if (socket->bytesToWrite() == 0)
            report();
    });
    connect(socket, &QTcpSocket::disconnected, this, report);
    socket->disconnectFromHost();
}
