// Each measured redraw as a ratio to a baseline that writes the same bytes
// the same way, timed in the same run, printed next to its goal after Google
// Benchmark's own table: once on the machine as it is, once under a fixed
// background load of the bench's own.
#pragma once

#include <benchmark/benchmark.h>

#include "RowCopies.h"

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Which clock every benchmark of the binary is timed by, set before any is
// registered. CPU time by default: on a machine busy with other work it
// counts only the time the drawing itself ran. Wall time where part of the
// work is done by another process (a present waits for the X server).
extern bool UseWallTime;

// Register a baseline that writes each part, in order, into a buffer of its
// own, a memcpy per row: the bytes a redraw must write, with its access
// pattern (rows of plain stores from sources in the cache).
void RegisterRows(const std::string& name, const std::vector<Rows>& parts);

// Options every benchmark here shares: the clock, microseconds, warm-up,
// repetitions whose median counts.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b);

struct Comparison {
    std::string Measured;  // benchmark name
    std::string Baseline;  // benchmark name
    double Goal;           // the ratio not to exceed; 0 for none
};

// Run the registered benchmarks twice, repetitions interleaved at random
// unless the command line says otherwise: as the machine is, then with
// streaming threads of our own running beside them (--benchmark_load=0
// skips that). Print the medians' ratios next to the goals, with the load
// average, for each. Returns false if a benchmark reported an error or a
// figure could not be had.
bool RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons);

}  // namespace bench
