/*
 * Serves a listener and at most one connection through HandleReady, which sends a ready listener
 * to acceptOne and a ready connection to the read callback. ReadAvailable merely notes the peer's
 * end in m_peerClosed; HandleReady closes and reports it afterwards. Every way of ending a
 * connection goes through closeClient. Callbacks may re-enter the socket, so the members are
 * brought up to date before each one is called.
 */
#include "platform/server_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace {

QString errnoText(int Error)
{
    return QString::fromLocal8Bit(strerror(Error));
}

QString peerAddress(const sockaddr_in &Address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &Address.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

TServerSocket::~TServerSocket()
{
    Close();
}

void TServerSocket::Listen(quint16 Port)
{
    if (Listening())
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // A blank bind address leaves INADDR_ANY in place.
    if (!m_bindAddress.trimmed().isEmpty() &&
        inet_pton(AF_INET, m_bindAddress.trimmed().toLatin1().constData(), &address.sin_addr) != 1)
        throw EServerSocketError(QStringLiteral("Not an IPv4 address to listen on: %1").arg(m_bindAddress));

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EServerSocketError(QStringLiteral("Cannot create a socket: %1").arg(errnoText(errno)));
    // Lets a restarted server take its port back while old connections linger in TIME_WAIT; a
    // port that another program listens on stays refused.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        // Kept before close can change it; it decides both the kind of exception and its text.
        const int error = errno;
        ::close(fd);
        if (error == EADDRINUSE)
            throw EServerSocketError(QStringLiteral("Port %1: address in use").arg(Port), true);
        throw EServerSocketError(
            QStringLiteral("Cannot listen on port %1: %2").arg(Port).arg(errnoText(error)));
    }
    // With port 0 the system picks the port, so the real number has to be asked for after the
    // bind.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length);
    // The members are set last, so a Listen that raised leaves the socket not listening and can be
    // tried again.
    m_listenFd = fd;
    m_localPort = ntohs(bound.sin_port);
}

void TServerSocket::Close()
{
    closeClient(false);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    m_localPort = 0;
}

void TServerSocket::DropClient()
{
    closeClient(false);
}

void TServerSocket::closeClient(bool Report)
{
    if (m_clientFd < 0)
        return;
    ::close(m_clientFd);
    m_clientFd = -1;
    m_peerClosed = false;
    // The address is moved out before the callback, which therefore gets the old peer's address
    // while the socket already shows no connection and is free to accept the next.
    const QString address = std::exchange(m_clientAddress, QString());
    if (Report && OnClientDisconnect)
        OnClientDisconnect(address);
}

void TServerSocket::acceptOne()
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // The flags are given again because on Linux an accepted socket does not inherit non-blocking
    // mode from its listener.
    const int fd =
        accept4(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return; // the peer gave up before we came to it, or nothing waited
    const QString text = peerAddress(address);
    // The extra peer is accepted in order to close it: left in the queue, it would keep the
    // listener readable and make each poll return at once.
    if (m_clientFd >= 0) {
        ::close(fd);
        if (OnClientRejected)
            OnClientRejected(text);
        return;
    }
    m_clientFd = fd;
    m_clientAddress = text;
    m_peerClosed = false;
    ++m_clientSerial;
    if (OnClientConnect)
        OnClientConnect(text);
}

QByteArray TServerSocket::ReadAvailable(int MaxBytes)
{
    QByteArray data;
    if (m_clientFd < 0 || m_peerClosed || MaxBytes <= 0)
        return data;
    data.resize(MaxBytes);
    const ssize_t got = recv(m_clientFd, data.data(), size_t(MaxBytes), 0);
    if (got > 0) {
        data.truncate(int(got));
        return data;
    }
    data.clear();
    // A result of 0 is the peer's orderly end, and errors other than "nothing now" or an
    // interruption count as a lost connection. Only the flag is set here, so a callback in the
    // middle of its work keeps its connection until it returns.
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        m_peerClosed = true;
    return data;
}

void TServerSocket::Write(const QByteArray &Data, int TimeoutMs)
{
    if (m_clientFd < 0)
        throw EServerSocketError(QStringLiteral("No connection to write to"));
    qsizetype sent = 0;
    while (sent < Data.size()) {
        // One call may take only part of the data: if 60000 of 100000 bytes go, the next round
        // starts at offset 60000. MSG_NOSIGNAL turns a broken connection into an error instead of
        // a SIGPIPE that would end the program.
        const ssize_t n = send(m_clientFd, Data.constData() + sent, size_t(Data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_clientFd, POLLOUT, 0};
            const int ready = poll(&p, 1, TimeoutMs);
            if (ready > 0 && !(p.revents & (POLLERR | POLLNVAL)))
                continue;
            if (ready == 0)
                throw EServerSocketError(QStringLiteral("The peer takes nothing more"));
        }
        const int error = errno;
        throw EServerSocketError(
            QStringLiteral("Cannot write to %1: %2").arg(m_clientAddress, errnoText(error)));
    }
}

std::vector<TServerSocket::TWatch> TServerSocket::Descriptors() const
{
    std::vector<TWatch> watches;
    if (m_listenFd >= 0)
        watches.push_back({m_listenFd, POLLIN});
    if (m_clientFd >= 0)
        watches.push_back({m_clientFd, POLLIN});
    return watches;
}

void TServerSocket::HandleReady(int Fd, short Revents)
{
    if (Revents == 0 || Fd < 0)
        return;
    if (Fd == m_listenFd) {
        acceptOne();
        return;
    }
    // PollOnce works from a list made before the callbacks ran, so a descriptor may belong to a
    // connection that was dropped meanwhile; it is ignored.
    if (Fd != m_clientFd)
        return;
    // A poll nested in the callback can close this connection and accept another, which may get
    // the same descriptor number. The serial tells them apart: 3 noted here against 4 afterwards
    // means the new connection is left alone.
    const quint64 serial = m_clientSerial;
    // The peer's close is reported after the read, also when the read callback raises.
    const auto reportClose = [this, serial] {
        if (m_clientFd >= 0 && m_clientSerial == serial && m_peerClosed)
            closeClient(true);
    };
    if (!OnClientRead) {
        // Reading until nothing comes is also what discovers the peer's end; without it the
        // connection would never be closed when no callback is set.
        while (!ReadAvailable().isEmpty()) {
        }
    } else {
        try {
            OnClientRead();
        } catch (...) {
            reportClose();
            throw;
        }
    }
    reportClose();
}

bool TServerSocket::PollOnce(int TimeoutMs)
{
    // Taken as a copy, since handling one entry can open or close the other.
    const std::vector<TWatch> watches = Descriptors();
    std::vector<pollfd> fds;
    for (const TWatch &watch : watches)
        fds.push_back({watch.Fd, watch.Events, 0});
    if (fds.empty())
        return false;
    const int ready = poll(fds.data(), nfds_t(fds.size()), TimeoutMs);
    if (ready <= 0)
        return false;
    // Entries without events are passed on too; HandleReady returns at once for them.
    for (const pollfd &p : fds)
        HandleReady(p.fd, p.revents);
    return true;
}
