#include "app/core/manual_reset_event.h"

#include <algorithm>
#include <chrono>

void TManualResetEvent::SetEvent()
{
    std::lock_guard<std::mutex> guard(FMutex);
    FSet = true;
    // Woken under the event's lock: a waiter leaves (and unregisters) only through this lock, so
    // none of them can be gone while it is told.
    for (TWaiter *waiter : FWaiters) {
        std::lock_guard<std::mutex> inner(waiter->Mutex);
        waiter->Signalled = true;
        waiter->Woken.notify_all();
    }
}

void TManualResetEvent::ResetEvent()
{
    std::lock_guard<std::mutex> guard(FMutex);
    FSet = false;
}

bool TManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FSet;
}

bool TManualResetEvent::WaitFor(int TimeoutMs)
{
    return WaitAny({this}, TimeoutMs) == 0;
}

int WaitAny(const std::vector<TManualResetEvent *> &Events, int TimeoutMs)
{
    TManualResetEvent::TWaiter waiter;
    for (TManualResetEvent *event : Events) {
        std::lock_guard<std::mutex> guard(event->FMutex);
        event->FWaiters.push_back(&waiter);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
    int result = WaitTimedOut;
    for (;;) {
        // Registered before looking, so a set that comes after the look wakes the wait below.
        for (size_t i = 0; i < Events.size() && result == WaitTimedOut; ++i)
            if (Events[i]->IsSet())
                result = int(i);
        if (result != WaitTimedOut)
            break;
        std::unique_lock<std::mutex> lock(waiter.Mutex);
        const auto signalled = [&waiter] { return waiter.Signalled; };
        if (TimeoutMs < 0)
            waiter.Woken.wait(lock, signalled);
        else if (!waiter.Woken.wait_until(lock, deadline, signalled))
            break;
        // A reset between the set and this look sends the wait round again.
        waiter.Signalled = false;
    }
    if (result == WaitTimedOut)
        for (size_t i = 0; i < Events.size() && result == WaitTimedOut; ++i)
            if (Events[i]->IsSet())
                result = int(i);
    for (TManualResetEvent *event : Events) {
        std::lock_guard<std::mutex> guard(event->FMutex);
        auto &waiters = event->FWaiters;
        waiters.erase(std::remove(waiters.begin(), waiters.end(), &waiter), waiters.end());
    }
    return result;
}
