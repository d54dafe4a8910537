#pragma once

// For tests that hostile input stays linear, and for benchmarks: how much CPU time this thread
// spent on a step (the wall clock of a machine busy with a parallel build and test run says little).
// Bounds are set for the sanitizers, far below what a quadratic step needs on the same input.

#include <chrono>
#include <ctime>

namespace qrvltest {

inline constexpr std::chrono::milliseconds LinearInputBound{20000};

inline std::chrono::nanoseconds threadCpuTime()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

template <class Step> std::chrono::milliseconds timed(Step &&step)
{
    const auto start = threadCpuTime();
    step();
    return std::chrono::duration_cast<std::chrono::milliseconds>(threadCpuTime() - start);
}

} // namespace qrvltest
