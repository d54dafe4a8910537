/*
 * Collects the bytes of a connection until the request's blank line has come, notes the requested
 * path, then sends one fixed HTML page and closes. Tests read the public list of paths to see what
 * was fetched, or that nothing was. Accepting and answering both need a running event loop.
 */
#pragma once

// A small HTTP server on 127.0.0.1 (free port) in the test's event loop: records the path of every
// request and answers each with a small image or page.

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace htmltest {

class LocalHttpServer : public QObject
{
public:
    LocalHttpServer()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    bool listening() const { return server.isListening(); }
    QStringList paths;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = pending[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // A request head may arrive in pieces; the bytes stay in the map until a later readyRead
        // completes it.
        if (end < 0)
            return;
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // buffer refers into the map and is dead after this, so the words were copied out first:
        // "GET /page HTTP/1.1" gives "/page".
        pending.remove(socket);
        paths.append(words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString());
        const QByteArray body = "<html><body>served page</body></html>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};

} // namespace htmltest
