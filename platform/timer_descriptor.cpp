/*
 * Wraps a timerfd for a poll loop: Arm replaces the pending expiry, and Drain reads it away so the
 * descriptor stops polling readable.
 */
#include "platform/timer_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>

TTimerDescriptor::TTimerDescriptor() : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
}

TTimerDescriptor::~TTimerDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TTimerDescriptor::Arm(qint64 Ms)
{
    if (m_fd < 0)
        return;
    itimerspec spec{};
    if (Ms >= 0) {
        // Zero would disarm the timer: a time-out due now fires in a millisecond.
        const qint64 due = std::max<qint64>(Ms, 1);
        spec.it_value.tv_sec = due / 1000;
        // 1500 ms gives 1 s and 500000000 ns.
        spec.it_value.tv_nsec = long(due % 1000) * 1000000L;
    }
    timerfd_settime(m_fd, 0, &spec, nullptr);
}

void TTimerDescriptor::Drain()
{
    if (m_fd < 0)
        return;
    quint64 expirations = 0;
    // Only an interrupted read is repeated; with no expiry pending, the non-blocking read fails
    // and the loop ends.
    while (read(m_fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
    }
}
