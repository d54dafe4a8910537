#pragma once

// The times the benchmarks take and print: the wall time of one piece of work, and the median,
// best and percentiles of a run of rounds.

#include <functional>
#include <vector>

// Wall seconds Work takes.
double SecondsOf(const std::function<void()> &Work);
// Of a non-empty run of times.
double Median(std::vector<double> Times);
double Best(const std::vector<double> &Times);
// The time Fraction (0.95 for p95) of the run do not exceed (nearest rank).
double Percentile(std::vector<double> Times, double Fraction);

// The times of one kind (Times, a member of the pass type) of every pass, one pass after the other.
template <class TPass>
std::vector<double> AllTimes(const std::vector<TPass> &Passes, std::vector<double> TPass::*Times)
{
    std::vector<double> times;
    for (const TPass &pass : Passes)
        times.insert(times.end(), (pass.*Times).begin(), (pass.*Times).end());
    return times;
}

// One time (Time, a member of the pass type) of every pass.
template <class TPass> std::vector<double> EachTime(const std::vector<TPass> &Passes, double TPass::*Time)
{
    std::vector<double> times;
    for (const TPass &pass : Passes)
        times.push_back(pass.*Time);
    return times;
}
