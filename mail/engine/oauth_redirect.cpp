#include "mail/engine/oauth_redirect.h"

#include "app/core/language.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace {

// A browser's request line and headers fit well within this; more is not a browser.
const qint64 RequestLimit = 16384;

// Texts of the pages the browser shows after the redirect.
const int TextSignInDone = 6480;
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

} // namespace

TOAuthRedirectListener::TOAuthRedirectListener(const QString &AuthorizeURL, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    const QUrlQuery query(QUrl(AuthorizeURL).query());
    const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    m_state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    m_redirectPath = redirect.path().isEmpty() ? QStringLiteral("/") : redirect.path();
    m_port = quint16(redirect.port(0));
    const QString host = redirect.host().toLower();
    m_loopback = redirect.scheme() == QLatin1StringView("http") &&
                 (host == QLatin1StringView("127.0.0.1") || host == QLatin1StringView("localhost"));
    connect(m_server, &QTcpServer::newConnection, this, &TOAuthRedirectListener::accept);
}

TOAuthRedirectListener::~TOAuthRedirectListener() = default;

bool TOAuthRedirectListener::Listen()
{
    if (!m_loopback || m_port == 0 || m_state.isEmpty()) {
        m_error = QStringLiteral("The redirect address is not a loopback address with a port");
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
