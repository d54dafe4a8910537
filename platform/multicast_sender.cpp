/*
 * Keeps one UDP socket that is made on demand: the setters store their values and close a socket
 * that no longer fits them, and Send goes through Open, which builds a new one if none is there.
 * The descriptor m_fd is the only record of being open, with -1 for closed. Failures to open or
 * send surface as EMulticastError.
 */
#include "platform/multicast_sender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString multicastErrnoText(int Error)
{
    return QString::fromLocal8Bit(strerror(Error));
}

// Spaces around the text are tolerated, and the result is in network byte order, ready for the
// socket structures. False means the text is not a dotted IPv4 address.
bool toMulticastSideAddress(const QString &Text, in_addr &Address)
{
    return inet_pton(AF_INET, Text.trimmed().toLatin1().constData(), &Address) == 1;
}

} // namespace

TMulticastSender::~TMulticastSender()
{
    Close();
}

void TMulticastSender::SetLocalAddress(const QString &Address)
{
    // Setting the same value again keeps the open socket, so callers may repeat their settings
    // before each send.
    if (Address != m_localAddress)
        Close();
    m_localAddress = Address;
}

void TMulticastSender::SetLocalPort(quint16 Port)
{
    if (Port != m_localPort)
        Close();
    m_localPort = Port;
}

void TMulticastSender::SetGroup(const QString &Group, quint16 Port)
{
    // The group is joined in Open, so a new one needs a new socket. The group's port is used by
    // Send alone, and a change of it takes effect with the next datagram.
    if (Group != m_group)
        Close();
    m_group = Group;
    m_groupPort = Port;
}

void TMulticastSender::Open()
{
    if (IsOpen())
        return;
    in_addr local{};
    if (!toMulticastSideAddress(m_localAddress, local))
        throw EMulticastError(QStringLiteral("Not an IPv4 address to send from: %1").arg(m_localAddress));
    in_addr group{};
    if (!toMulticastSideAddress(m_group, group) || !IN_MULTICAST(ntohl(group.s_addr)))
        throw EMulticastError(QStringLiteral("Not an IPv4 multicast group: %1").arg(m_group));

    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EMulticastError(QStringLiteral("Cannot create a socket: %1").arg(multicastErrnoText(errno)));
    const auto fail = [fd](const QString &What) {
        // Saved first, because close may overwrite errno before the text is made from it.
        const int error = errno;
        ::close(fd);
        throw EMulticastError(What + QStringLiteral(": ") + multicastErrnoText(error));
    };
    // Another sender of this computer (a restarted one) may hold the same address and port.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(m_localPort);
    bound.sin_addr = local;
    if (bind(fd, reinterpret_cast<const sockaddr *>(&bound), sizeof bound) != 0)
        fail(QStringLiteral("Cannot bind to %1:%2").arg(m_localAddress).arg(m_localPort));
    // Binding fixes the source address but not the way out; without this option the system would
    // choose the multicast interface itself.
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) != 0)
        fail(QStringLiteral("Cannot send multicast from %1").arg(m_localAddress));
    ip_mreq membership{};
    membership.imr_multiaddr = group;
    membership.imr_interface = local;
    if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0)
        fail(QStringLiteral("Cannot join %1 on %2").arg(m_group, m_localAddress));
    // Stored only after every step has succeeded, so a failed Open leaves the sender closed and
    // the next Send starts afresh.
    m_fd = fd;
}

void TMulticastSender::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TMulticastSender::Send(const QByteArray &Data)
{
    Open();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(m_groupPort);
    // The result needs no check: Open has parsed this same group, and SetGroup closes the socket
    // when the group changes.
    toMulticastSideAddress(m_group, target.sin_addr);
    const ssize_t sent = sendto(m_fd, Data.constData(), size_t(Data.size()), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr *>(&target), sizeof target);
    if (sent < 0)
        throw EMulticastError(QStringLiteral("Cannot send to %1:%2 from %3: %4")
                                  .arg(m_group)
                                  .arg(m_groupPort)
                                  .arg(m_localAddress, multicastErrnoText(errno)));
    if (sent != Data.size())
        throw EMulticastError(
            QStringLiteral("Only %1 of %2 bytes sent to %3").arg(sent).arg(Data.size()).arg(m_group));
}
