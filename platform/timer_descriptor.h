#pragma once

// TTimerDescriptor: a one-shot monotonic timer as a descriptor, for a loop that polls sockets and
// must also wake when a time-out is due. POSIX (timerfd); one thread owns it.

#include <QtGlobal>

class TTimerDescriptor
{
public:
    TTimerDescriptor();
    ~TTimerDescriptor();
    TTimerDescriptor(const TTimerDescriptor &) = delete;
    TTimerDescriptor &operator=(const TTimerDescriptor &) = delete;

    // -1 when the system gave none; the owner then times out only when it polls anyway.
    int Fd() const { return m_fd; }
    // The descriptor turns readable in Ms milliseconds (0: at once); a negative Ms disarms it.
    void Arm(qint64 Ms);
    // Takes the expiry, after poll found the descriptor readable.
    void Drain();

private:
    int m_fd = -1;
};
