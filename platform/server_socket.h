#pragma once

// TServerSocket: a TCP listening socket that keeps at most one accepted connection, for the
// phones that sync with this computer. POSIX, non-blocking: nothing here waits on its own except
// Write (for room in the send buffer) and PollOnce. The owner either polls Descriptors() in its
// own loop and hands what came to HandleReady, or calls PollOnce.
//
// One thread owns a socket and makes every call on it; the callbacks run on that thread, inside
// HandleReady or PollOnce. A callback may poll the socket again (a send that waits for the
// peer's answer reads it nested inside the read callback).

#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class EServerSocketError : public Exception
{
public:
    EServerSocketError(const QString &Message, bool AddressInUse = false)
        : Exception(Message), m_addressInUse(AddressInUse)
    {
    }
    // The port is taken by another listener.
    bool AddressInUse() const { return m_addressInUse; }

private:
    bool m_addressInUse;
};

class TServerSocket
{
public:
    TServerSocket() = default;
    // Closes what is open, without calling back.
    ~TServerSocket();
    TServerSocket(const TServerSocket &) = delete;
    TServerSocket &operator=(const TServerSocket &) = delete;

    // The IPv4 address to listen on, in dotted form; empty (the default) listens on all
    // interfaces. Takes effect at the next Listen.
    void SetBindAddress(const QString &Address) { m_bindAddress = Address; }
    QString BindAddress() const { return m_bindAddress; }

    // Starts listening; port 0 takes any free one (see LocalPort). A port another listener holds
    // raises EServerSocketError with AddressInUse() and the text "address in use"; a bind
    // address that is not an IPv4 address raises as well. Listening already: nothing happens.
    void Listen(quint16 Port);
    // Drops the connection (calling nothing) and stops listening.
    void Close();
    bool Listening() const { return m_listenFd >= 0; }
    quint16 LocalPort() const { return m_localPort; }

    bool HasClient() const { return m_clientFd >= 0; }
    // The peer's IPv4 address in dotted form; empty without a connection.
    QString ClientAddress() const { return m_clientAddress; }
    // Closes the connection without calling OnClientDisconnect.
    void DropClient();

    // A connection was accepted (the peer's address).
    std::function<void(const QString &Address)> OnClientConnect;
    // Another peer came while a connection is kept: it was accepted and closed at once, nothing
    // sent to it; the kept connection is not touched.
    std::function<void(const QString &Address)> OnClientRejected;
    // Bytes (or the peer's close) wait: the callback reads them with ReadAvailable. Without it
    // the bytes are read and thrown away.
    std::function<void()> OnClientRead;
    // The peer closed the connection or it failed; the socket has closed it already.
    std::function<void(const QString &Address)> OnClientDisconnect;

    // What the connection holds now, up to MaxBytes, without waiting; empty when nothing waits
    // (or the peer has closed, which the socket reports once the read callback returns).
    QByteArray ReadAvailable(int MaxBytes = 65536);
    // Sends all of Data, waiting for room up to TimeoutMs at a time. Without a connection, or
    // when the connection fails or stays full, raises EServerSocketError.
    void Write(const QByteArray &Data, int TimeoutMs = 30000);

    struct TWatch
    {
        int Fd;
        short Events;
    };
    // The descriptors to poll for reading: the listener and the connection, when open.
    std::vector<TWatch> Descriptors() const;
    // Handles what poll() found on one of Descriptors(): accepts, rejects, reads, reports a close.
    // Exceptions of the callbacks pass through (a close found is still reported first).
    void HandleReady(int Fd, short Revents);
    // Polls Descriptors() for up to TimeoutMs (-1: no limit) and handles what came; false when
    // nothing came.
    bool PollOnce(int TimeoutMs);

private:
    void acceptOne();
    void closeClient(bool Report);

    QString m_bindAddress;
    int m_listenFd = -1;
    quint16 m_localPort = 0;
    int m_clientFd = -1;
    QString m_clientAddress;
    // Set by ReadAvailable when the peer's end has come; the close is reported after the read.
    bool m_peerClosed = false;
    // Tells a connection from the one after it, so a nested close is not reported twice.
    quint64 m_clientSerial = 0;
};
