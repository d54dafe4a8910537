/*
 * Each timer shares one mutex-guarded state block with a worker thread that loops between arming a
 * realtime timerfd and polling it together with an eventfd. The setters change the state and then
 * signal the eventfd through Wake, which also copies the public settings across, so the worker
 * arms again with the new values. On expiry the worker runs the callback itself, or queues it to a
 * QObject on the creator's thread and waits for it. Teardown raises the destroying flag first,
 * wakes the worker, joins it and closes the descriptors last.
 */
#include "app/core/timer_thread.h"

#include "app/core/datetime_zone.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

struct TTimerThread::TState
{
    int timerFd = -1;
    int wakeFd = -1;

    // The descriptors and the context are used without this lock, since they are set before the
    // worker starts and released after it has been joined.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    TDateTime dueTime = 0;
    bool enabled = false;
    int period = 0;
    bool synchronized = true;
    std::function<void()> onTimer;
    bool destroying = false;
    // A synchronised call is queued or running on the owner's thread.
    bool callPending = false;
    bool inCallback = false;
    int armCount = 0;
    QString failure;

    // Lives on the owner's thread: synchronised callbacks are queued to it.
    QObject *context = nullptr;
    std::thread thread;
};

namespace {

using TState = TTimerThread::TState;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Released by the last copy of a queued callback, whether it ran or Qt dropped it with its
// receiver: the timer thread waiting for the call goes on either way.
struct TCallToken
{
    explicit TCallToken(std::shared_ptr<TState> s) : state(std::move(s)) {}
    ~TCallToken()
    {
        std::lock_guard lock(state->mutex);
        state->callPending = false;
        state->changed.notify_all();
    }
    std::shared_ptr<TState> state;
};

void callOnOwnerThread(const std::shared_ptr<TState> &s, const std::function<void()> &callback)
{
    {
        std::lock_guard lock(s->mutex);
        if (s->destroying)
            return;
        s->callPending = true;
    }
    auto token = std::make_shared<TCallToken>(s);
    QMetaObject::invokeMethod(
        s->context,
        [token, callback]() {
            // The token keeps the state alive even when the callback destroys the timer object, so
            // the flag can still be cleared afterwards.
            TState &state = *token->state;
            {
                std::lock_guard lock(state.mutex);
                if (state.destroying)
                    return;
                state.inCallback = true;
            }
            try {
                callback();
            } catch (const std::exception &e) {
                qWarning("Timer callback failed: %s", e.what());
            }
            std::lock_guard lock(state.mutex);
            state.inCallback = false;
        },
        Qt::QueuedConnection);
    // If the queued call has already finished, this copy is the last one and its destructor takes
    // the mutex, so it must go before the lock below. If it were kept, callPending would stay set
    // and the wait would not end.
    token.reset();
    // Destruction does not wait for the owner's thread (it may be that thread): it releases this wait.
    std::unique_lock lock(s->mutex);
    s->changed.wait(lock, [&] { return !s->callPending || s->destroying; });
}

void fire(const std::shared_ptr<TState> &s)
{
    // The callback is copied out and runs without the mutex: one that sets the next due time locks
    // the mutex again and would otherwise block itself.
    std::function<void()> callback;
    bool synchronized;
    {
        std::lock_guard lock(s->mutex);
        callback = s->onTimer;
        synchronized = s->synchronized;
    }
    if (!callback)
        return;
    if (synchronized) {
        callOnOwnerThread(s, callback);
        return;
    }
    try {
        callback();
    } catch (const std::exception &e) {
        qWarning("Timer callback failed: %s", e.what());
    }
}

bool fail(TState &s, const QString &message)
{
    qWarning("Timer thread stopped: %s", qPrintable(message));
    std::lock_guard lock(s.mutex);
    s.failure = message;
    s.changed.notify_all();
    return false;
}

bool arm(TState &s)
{
    // Left all zero when the timer is disabled, which makes timerfd_settime disarm it; that is
    // counted in armCount as well.
    itimerspec spec{};
    int flags = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.enabled) {
            // A moment already passed (or 0) must still arm: an all-zero value would disarm instead.
            const qint64 ms = qMax<qint64>(1, DueTimeToUnixMSecs(s.dueTime));
            // 1700000000123 ms becomes 1700000000 s and 123000000 ns, and a period of 1500 ms
            // becomes 1 s and 500000000 ns. A zero interval gives a single expiry.
            spec.it_value.tv_sec = time_t(ms / 1000);
            spec.it_value.tv_nsec = long(ms % 1000) * 1000000L;
            const int period = qMax(0, s.period);
            spec.it_interval.tv_sec = period / 1000;
            spec.it_interval.tv_nsec = long(period % 1000) * 1000000L;
            flags = TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET;
        }
    }
    if (timerfd_settime(s.timerFd, flags, &spec, nullptr) < 0)
        return fail(s, systemError("timerfd_settime"));
    std::lock_guard lock(s.mutex);
    ++s.armCount;
    s.changed.notify_all();
    return true;
}

// Waits for the timer or the wake event. Returns false when the thread must end, true to re-arm.
bool waitAndFire(const std::shared_ptr<TState> &s)
{
    for (;;) {
        pollfd fds[2] = {{s->timerFd, POLLIN, 0}, {s->wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return fail(*s, systemError("poll"));
        }
        if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLNVAL))
            return fail(*s, QStringLiteral("poll: the timer or the wake event is broken"));
        // The wake event is looked at before the timer, so a setting changed at the moment of
        // expiry leads to a new arming and not to a call under the old one. One read empties the
        // counter, which merges several signals.
        if (fds[1].revents & POLLIN) {
            quint64 count;
            if (read(s->wakeFd, &count, sizeof count) < 0 && errno != EAGAIN)
                return fail(*s, systemError("read wake event"));
            std::lock_guard lock(s->mutex);
            return !s->destroying;
        }
        if (fds[0].revents & POLLIN) {
            quint64 expirations;
            if (read(s->timerFd, &expirations, sizeof expirations) < 0) {
                if (errno == ECANCELED)
                    return true; // the clock was set: the same local due time is a new moment
                if (errno == EAGAIN)
                    continue;
                return fail(*s, systemError("read timer"));
            }
            // Staying in the loop after firing keeps a periodic timer running and a one-shot
            // spent; returning true here would arm the passed moment again and fire at once.
            fire(s);
            std::lock_guard lock(s->mutex);
            if (s->destroying)
                return false;
        }
    }
}

void run(std::shared_ptr<TState> s)
{
    while (arm(*s) && waitAndFire(s)) {
    }
}

} // namespace

qint64 DueTimeToUnixMSecs(TDateTime DueTime)
{
    // The difference is in days, so half a day past the epoch gives 43200000. Rounding keeps a
    // product that lands just below a whole millisecond from losing that millisecond.
    return std::llround((qrvl::LocalTimeToUTC(DueTime) - qrvl::UnixEpochDateTime) *
                        double(qrvl::MSecsPerDay));
}

TTimerThread::TTimerThread() : m_state(std::make_shared<TState>())
{
    m_state->timerFd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (m_state->timerFd < 0)
        throw ETimerThreadError(systemError("timerfd_create"));
    m_state->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_state->wakeFd < 0) {
        // Taken before close, which may change errno.
        const QString message = systemError("eventfd");
        close(m_state->timerFd);
        throw ETimerThreadError(message);
    }
    // Created here so that it belongs to the constructing thread, and before the worker starts,
    // because the worker uses it without a lock.
    m_state->context = new QObject;
    m_state->thread = std::thread(run, m_state);
}

TTimerThread::~TTimerThread()
{
    bool inCallback;
    {
        std::lock_guard lock(m_state->mutex);
        // Announced before the join: a worker waiting for a queued call would otherwise hold the
        // join up, and for good if this is the thread that has to run that call.
        m_state->destroying = true;
        m_state->enabled = false;
        inCallback = m_state->inCallback;
        m_state->changed.notify_all();
    }
    const quint64 one = 1;
    if (write(m_state->wakeFd, &one, sizeof one) < 0)
        qWarning("Timer thread: %s", qPrintable(systemError("write wake event")));
    m_state->thread.join();
    close(m_state->timerFd);
    close(m_state->wakeFd);
    // Freed with the context: callbacks still queued for it, which would be dropped anyway. From
    // inside one of its own callbacks the context must outlive the call.
    if (inCallback)
        m_state->context->deleteLater();
    else
        delete m_state->context;
}

void TTimerThread::raiseIfFailed() const
{
    std::lock_guard lock(m_state->mutex);
    if (!m_state->failure.isEmpty())
        throw ETimerThreadError(m_state->failure);
}

TDateTime TTimerThread::DueTime() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->dueTime;
}

void TTimerThread::SetDueTime(TDateTime Value)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->dueTime == Value)
            return;
        m_state->dueTime = Value;
    }
    Wake();
}

bool TTimerThread::Enabled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->enabled;
}

void TTimerThread::SetEnabled(bool Value)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->enabled == Value)
            return;
        m_state->enabled = Value;
    }
    Wake();
}

void TTimerThread::Wake()
{
    raiseIfFailed();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->period = Period;
        m_state->synchronized = Synchronized;
        m_state->onTimer = OnTimer;
    }
    // The event keeps its count until it is read, so a signal sent while the worker is busy firing
    // is not lost.
    const quint64 one = 1;
    if (write(m_state->wakeFd, &one, sizeof one) < 0)
        throw ETimerThreadError(systemError("write wake event"));
}

int TTimerThread::ArmCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->armCount;
}

bool TTimerThread::WaitArmed(int Count, int TimeoutMs) const
{
    std::unique_lock lock(m_state->mutex);
    // A failure ends the wait too, so the count is checked once more, with the lock still held, to
    // tell it from success.
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] {
        return m_state->armCount >= Count || !m_state->failure.isEmpty();
    }) && m_state->armCount >= Count;
}

bool TTimerThread::CallPending() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->callPending;
}
