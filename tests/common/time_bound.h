#pragma once

// For tests that hostile input stays linear: runs a step and tells how long it took. Bounds are
// set for a loaded 2-core machine under the sanitizers, far below what a quadratic step needs on
// the same input.

#include <QElapsedTimer>

#include <chrono>

namespace qrvltest {

inline constexpr std::chrono::milliseconds LinearInputBound{20000};

template <class Step> std::chrono::milliseconds timed(Step &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return std::chrono::milliseconds(timer.elapsed());
}

} // namespace qrvltest
