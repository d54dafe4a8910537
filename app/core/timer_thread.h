#pragma once

// TTimerThread: a one-shot (or periodic) timer that fires at a local date and time on a thread of
// its own, so that a due time hours or days ahead survives sleep and clock changes: the thread
// waits on a realtime timerfd armed with the absolute moment (a clock change or a resume re-arms
// it, and a moment already passed fires at once) and on an eventfd that the setters signal.
//
// The owner sets OnTimer, DueTime and Enabled; when the moment comes OnTimer runs, by default on
// the thread that created the timer (which must run an event loop), else on the timer thread. The
// owner then sets the next due time. A callback queued for the owner's thread while the owner
// destroys the timer is dropped, and destruction never waits for the owner's thread.
//
// Threading: create, set and destroy on one thread (the owner's). The owner frees the timer before
// the data its callback uses.

#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <functional>
#include <memory>

// The timer or its wait failed; the thread has stopped and the owner's next call raises this.
class ETimerThreadError : public Exception
{
public:
    using Exception::Exception;
};

class TTimerThread
{
public:
    // Raises ETimerThreadError when the timer or the wake event cannot be created.
    TTimerThread();
    ~TTimerThread();
    TTimerThread(const TTimerThread &) = delete;
    TTimerThread &operator=(const TTimerThread &) = delete;

    TDateTime DueTime() const;
    // A new value re-arms the timer; an equal one changes nothing (a spent one-shot stays spent).
    void SetDueTime(TDateTime Value);
    bool Enabled() const;
    void SetEnabled(bool Value);
    // Makes the thread re-arm with the values in force now.
    void Wake();

    // The three below are taken up by the next SetDueTime, SetEnabled or Wake that has an effect.
    // Repeat period in milliseconds; 0 fires once per arming.
    int Period = 0;
    // True: OnTimer runs on the owner's thread (the timer thread waits until it returns); false: on
    // the timer thread.
    bool Synchronized = true;
    std::function<void()> OnTimer;

    // How often the thread has armed or disarmed the timer so far, and a wait until it has done so
    // Count times (false on time-out). They let a caller know that a change has been taken up.
    int ArmCount() const;
    bool WaitArmed(int Count, int TimeoutMs) const;
    // A synchronised callback is queued for (or running on) the owner's thread.
    bool CallPending() const;

    struct TState;

private:
    void raiseIfFailed() const;
    std::shared_ptr<TState> m_state;
};

// The moment a local due time stands for, in milliseconds since 1970-01-01 UTC, with the zone
// offset in force at that moment (not today's). A reading the clocks skipped counts with the
// offset before the change.
qint64 DueTimeToUnixMSecs(TDateTime DueTime);
