#pragma once

// An event that lets exactly one waiter through each time it is set, then resets itself: the
// wake-up signal between a queue's producers and the worker that sleeps until there is work.

#include <condition_variable>
#include <mutex>

class TAutoResetEvent
{
public:
    explicit TAutoResetEvent(bool initiallySet = false) : FSet(initiallySet) {}

    // Sets the event; one waiter (now or later) takes it and resets it. Setting a set event
    // changes nothing.
    void SetEvent();
    void ResetEvent();
    // Waits until the event is set, at most timeoutMs milliseconds (negative: without limit);
    // true when this call took the event.
    bool WaitFor(int timeoutMs);

private:
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FSet;
};
