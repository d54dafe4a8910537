#pragma once

// The times the benchmarks take and print: the wall time of one piece of work, and the median and
// best of a run of rounds.

#include <functional>
#include <vector>

// Wall seconds Work takes.
double SecondsOf(const std::function<void()> &Work);
// Of a non-empty run of times.
double Median(std::vector<double> Times);
double Best(const std::vector<double> &Times);
