#pragma once

// TPolledSocket: a server socket polled together with a timer that wakes its owner when a
// time-out of the connection is due (a phone that does not say hello, or leaves a wait without
// answers). The owner says when the next time-out is due and checks them; this class keeps the
// timer armed for it and runs the poll. Same thread rules as TServerSocket.

#include "platform/server_socket.h"
#include "platform/timer_descriptor.h"

#include <functional>
#include <vector>

class TPolledSocket
{
public:
    // NextTimeoutMs: milliseconds until the next time-out, -1 for none. CheckTimeouts: acts on
    // the ones that are due (and may drop the connection).
    TPolledSocket(TServerSocket &Socket, std::function<qint64()> NextTimeoutMs,
                  std::function<void()> CheckTimeouts);

    // The socket's descriptors, and the timer's while a connection is kept.
    std::vector<TServerSocket::TWatch> Descriptors() const;
    // Handles what poll() found on one of Descriptors(), then checks the time-outs.
    void HandleReady(int Fd, short Revents);
    // Polls up to TimeoutMs (shortened to the next time-out) and handles what came.
    void Poll(int TimeoutMs);
    // Sets the timer to the next time-out.
    void Arm();

private:
    TServerSocket &m_socket;
    TTimerDescriptor m_timer;
    std::function<qint64()> m_nextTimeoutMs;
    std::function<void()> m_checkTimeouts;
};
