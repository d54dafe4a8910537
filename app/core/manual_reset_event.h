#pragma once

// An event that stays set until it is reset: every waiter, now and later, passes while it is set.
// The workers of one sync run wait on these for "the kind I need is done" or "the run stops";
// WaitAny waits for the first of several. Thread-safe. An event must outlive every wait on it.

#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

class TManualResetEvent
{
public:
    explicit TManualResetEvent(bool InitiallySet = false) : FSet(InitiallySet) {}
    TManualResetEvent(const TManualResetEvent &) = delete;
    TManualResetEvent &operator=(const TManualResetEvent &) = delete;

    // Sets the event and wakes every waiter; setting a set event changes nothing.
    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // Waits until the event is set, at most TimeoutMs milliseconds (negative: without limit); true
    // when it is set.
    bool WaitFor(int TimeoutMs);

    // A wait in progress; WaitAny registers one with each event it waits on.
    struct TWaiter
    {
        std::mutex Mutex;
        std::condition_variable Woken;
        bool Signalled = false;
    };

private:
    friend int WaitAny(const std::vector<TManualResetEvent *> &Events, int TimeoutMs);

    mutable std::mutex FMutex;
    bool FSet;
    std::vector<TWaiter *> FWaiters;
};

inline constexpr int WaitTimedOut = -1;

// Waits until one of Events is set, at most TimeoutMs milliseconds (negative: without limit).
// Returns the index of the first event that is set (the lowest when several are), or WaitTimedOut.
int WaitAny(const std::vector<TManualResetEvent *> &Events, int TimeoutMs = -1);
inline int WaitAny(std::initializer_list<TManualResetEvent *> Events, int TimeoutMs = -1)
{
    return WaitAny(std::vector<TManualResetEvent *>(Events), TimeoutMs);
}
