/*
 * Times work and reduces a run of times to one figure; the functions that sort work on their own
 * copy, so the caller's order stays.
 */
#include "bench/common/bench_times.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

double SecondsOf(const std::function<void()> &Work)
{
    QElapsedTimer clock;
    clock.start();
    Work();
    return clock.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> Times)
{
    std::sort(Times.begin(), Times.end());
    const size_t half = Times.size() / 2;
    return Times.size() % 2 ? Times[half] : (Times[half - 1] + Times[half]) / 2;
}

double Best(const std::vector<double> &Times)
{
    return *std::min_element(Times.begin(), Times.end());
}

double Percentile(std::vector<double> Times, double Fraction)
{
    std::sort(Times.begin(), Times.end());
    // Ten times at 0.95: 9.5 rounds up to 10, index 9, the largest.
    const size_t at = size_t(std::ceil(Fraction * double(Times.size()))) - 1;
    return Times[std::min(at, Times.size() - 1)];
}
