#pragma once

#include <cstdio>

// The line that says whether a benchmark meets one of its targets:
// "target <what>: <figure> (limit <limit>) met", or "missed" when the figure (the
// median over the runs) is above the limit. Returns whether it was met.
namespace BenchTarget {

inline bool Print(const char *what, double figure, double limit)
{
    const bool met = figure <= limit;
    std::printf("target %s: %.2f (limit %.2f) %s\n", what, figure, limit, met ? "met" : "missed");
    return met;
}

} // namespace BenchTarget
