// Each measured redraw as a ratio to a memcpy baseline timed in the same run,
// printed next to its goal after Google Benchmark's own table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Which clock every benchmark of the binary is timed by, set before any is
// registered. CPU time by default: on a machine busy with other work it
// counts only the time the drawing itself ran. Wall time where part of the
// work is done by another process (a present waits for the X server).
extern bool UseWallTime;

// Register a benchmark that copies `bytes` from one buffer into another, then
// from that one into a third when `hops` is 2 (as a compose writes the back
// buffer and then copies it onto the canvas).
void RegisterMemcpy(const std::string& name, std::size_t bytes, int hops = 1);

// Options every benchmark here shares: the clock, microseconds, repetitions
// whose median counts.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b);

struct Comparison {
    std::string Measured;  // benchmark name
    std::string Baseline;  // benchmark name
    double Goal;           // the ratio not to exceed
};

// Run the registered benchmarks (repetitions interleaved at random unless the
// command line says otherwise), print the medians' ratios next to the goals.
// Returns false if a benchmark reported an error.
bool RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons);

}  // namespace bench
