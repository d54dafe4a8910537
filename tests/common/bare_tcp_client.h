#pragma once

// A bare TCP client on 127.0.0.1 that plays a phone app byte for byte against a sync server under
// test: it sends exactly the bytes it is given and reads what the server sent without waiting.

#include <QByteArray>
#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct TBareTcpClient
{
    int Fd = -1;
    QByteArray Received;
    explicit TBareTcpClient(quint16 Port)
    {
        Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(Port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (connect(Fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(Fd);
            Fd = -1;
        }
        const int on = 1;
        setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~TBareTcpClient() { Close(); }
    void Close()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
    bool Send(const QByteArray &Data) const
    {
        return send(Fd, Data.constData(), size_t(Data.size()), MSG_NOSIGNAL) == Data.size();
    }
    // Reads what waits into Received without blocking; false once the server closed this end.
    bool ReadWaiting()
    {
        for (;;) {
            pollfd p{Fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0)
                return true;
            char buffer[65536];
            const ssize_t got = recv(Fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            Received.append(buffer, got);
        }
    }
    // True once the server has closed this end (within Ms).
    bool ClosedByServer(int Ms = 5000)
    {
        const QDeadlineTimer deadline(Ms);
        while (!deadline.hasExpired()) {
            pollfd p{Fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && !ReadWaiting())
                return true;
        }
        return false;
    }
    // Takes the first whole command out of Received; empty when none is whole yet.
    QByteArray TakeCommand()
    {
        const qsizetype end = Received.indexOf("</command>");
        if (end < 0)
            return {};
        const QByteArray command = Received.left(end + 10);
        Received.remove(0, end + 10);
        return command;
    }
};
