/*
 * Passes a wake-up through a mutex-guarded flag and a condition variable, so a signal set before
 * anyone waits is kept.
 */
#include "app/core/auto_reset_event.h"

#include <chrono>

void TAutoResetEvent::SetEvent()
{
    {
        std::lock_guard<std::mutex> guard(FMutex);
        FSet = true;
    }
    FCondition.notify_one();
}

void TAutoResetEvent::ResetEvent()
{
    std::lock_guard<std::mutex> guard(FMutex);
    FSet = false;
}

bool TAutoResetEvent::WaitFor(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(FMutex);
    const auto isSet = [this] { return FSet; };
    if (timeoutMs < 0)
        FCondition.wait(lock, isSet);
    else if (!FCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
        return false;
    // Cleared under the same lock that saw it set, so two waiters cannot both take one signal.
    FSet = false;
    return true;
}
