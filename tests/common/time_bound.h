#pragma once

// For tests that hostile input stays linear: runs a step and tells how much CPU time this thread
// spent on it (the wall clock of a machine busy with a parallel build and test run says little).
// Bounds are set for the sanitizers, far below what a quadratic step needs on the same input.

#include <chrono>
#include <ctime>

namespace qrvltest {

inline constexpr std::chrono::milliseconds LinearInputBound{20000};

template <class Step> std::chrono::milliseconds timed(Step &&step)
{
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto start = cpuNow();
    step();
    return std::chrono::duration_cast<std::chrono::milliseconds>(cpuNow() - start);
}

} // namespace qrvltest
