/*
 * Adds a timer to the socket's descriptors so that time-outs can wake a poll loop. An owner with
 * its own loop uses Descriptors, HandleReady and Arm, while Poll limits its wait by the next
 * time-out itself.
 */
#include "platform/polled_socket.h"

#include <poll.h>

TPolledSocket::TPolledSocket(TServerSocket &Socket, std::function<qint64()> NextTimeoutMs,
                             std::function<void()> CheckTimeouts)
    : m_socket(Socket), m_nextTimeoutMs(std::move(NextTimeoutMs)), m_checkTimeouts(std::move(CheckTimeouts))
{
}

std::vector<TServerSocket::TWatch> TPolledSocket::Descriptors() const
{
    std::vector<TServerSocket::TWatch> watches = m_socket.Descriptors();
    if (m_timer.Fd() >= 0 && m_socket.HasClient())
        watches.push_back({m_timer.Fd(), POLLIN});
    return watches;
}

void TPolledSocket::HandleReady(int Fd, short Revents)
{
    if (Fd == m_timer.Fd())
        m_timer.Drain();
    else
        m_socket.HandleReady(Fd, Revents);
    m_checkTimeouts();
}

void TPolledSocket::Poll(int TimeoutMs)
{
    std::vector<pollfd> fds;
    for (const TServerSocket::TWatch &watch : Descriptors())
        fds.push_back({watch.Fd, watch.Events, 0});
    qint64 timeout = TimeoutMs;
    const qint64 due = m_nextTimeoutMs();
    // A negative timeout means no limit, so a due time replaces it: -1 or 500 with 200 due both
    // wait 200 ms.
    if (due >= 0 && (timeout < 0 || due < timeout))
        timeout = due;
    if (!fds.empty() && poll(fds.data(), nfds_t(fds.size()), int(timeout)) > 0)
        for (const pollfd &p : fds)
            if (p.revents)
                HandleReady(p.fd, p.revents);
    // Runs even when poll found nothing, which is how a wait that was cut short gets its time-out
    // handled.
    m_checkTimeouts();
}

void TPolledSocket::Arm()
{
    m_timer.Arm(m_nextTimeoutMs());
}
