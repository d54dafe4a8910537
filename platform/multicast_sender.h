#pragma once

// TMulticastSender: UDP datagrams to a multicast group, sent from one chosen local IPv4 address
// and port, so that each datagram leaves by the interface that owns that address and a listener
// sees it come from there. POSIX. One thread owns a sender and makes every call on it.

#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

class EMulticastError : public Exception
{
public:
    using Exception::Exception;
};

class TMulticastSender
{
public:
    TMulticastSender() = default;
    ~TMulticastSender();
    TMulticastSender(const TMulticastSender &) = delete;
    TMulticastSender &operator=(const TMulticastSender &) = delete;

    // Where the socket is bound (dotted IPv4) and where its datagrams go. Changing one while the
    // socket is open closes it; the next Open or Send makes it again.
    void SetLocalAddress(const QString &Address);
    void SetLocalPort(quint16 Port);
    void SetGroup(const QString &Group, quint16 Port);
    QString LocalAddress() const { return m_localAddress; }

    // Makes the socket: bound to the local address and port, its multicast datagrams sent out by
    // that address's interface, the group joined there. Time-to-live and loop-back keep the
    // system's defaults. An address that is not IPv4, one this computer does not own, a group
    // that is not a multicast address or a failed join raise EMulticastError. Open already:
    // nothing happens.
    void Open();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Sends Data as one datagram to the group, opening the socket first when needed. A failure
    // raises EMulticastError; the socket stays open for the next try.
    void Send(const QByteArray &Data);

private:
    QString m_localAddress;
    quint16 m_localPort = 0;
    QString m_group;
    quint16 m_groupPort = 0;
    int m_fd = -1;
};
