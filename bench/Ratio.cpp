#include "Ratio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace bench {

bool UseWallTime = false;

namespace {

constexpr int Repetitions = 12;
constexpr double MinSecondsPerRepetition = 0.25;

// Keeps every repetition's time per iteration; shows only the aggregates.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {}  // plain text, read in logs
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred) failed = true;
            if (run.run_type == Run::RT_Aggregate || run.error_occurred) {
                shown.push_back(run);
            } else {
                const double t = UseWallTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                times[run.run_name.function_name].push_back(t * UnitToMicroseconds(run.time_unit));
                if (run.repetitions <= 1) shown.push_back(run);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // Median of the repetitions, µs per iteration; 0 if it never ran.
    double Median(const std::string& name) const {
        const auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return 0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const std::size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }

    bool failed = false;

private:
    static double UnitToMicroseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-3;
        case benchmark::kMicrosecond: return 1;
        case benchmark::kMillisecond: return 1e3;
        case benchmark::kSecond: return 1e6;
        }
        return 1;
    }
    std::map<std::string, std::vector<double>> times;
};

}  // namespace

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b) {
    if (UseWallTime) b->UseRealTime();
    return b->Unit(benchmark::kMicrosecond)->Repetitions(Repetitions)->MinTime(MinSecondsPerRepetition);
}

void RegisterMemcpy(const std::string& name, std::size_t bytes, int hops) {
    Configure(benchmark::RegisterBenchmark(name.c_str(), [bytes, hops](benchmark::State& state) {
        // Written once, so that every page is mapped before timing.
        std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
        for (int i = 0; i <= hops; ++i) {
            buffers.emplace_back(new std::uint8_t[bytes]);
            std::memset(buffers.back().get(), 0x40 + i, bytes);
        }
        for (auto _ : state) {
            for (int i = 0; i < hops; ++i) {
                std::memcpy(buffers[i + 1].get(), buffers[i].get(), bytes);
                benchmark::DoNotOptimize(buffers[i + 1].get());
            }
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * hops));
    }));
}

bool RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    // Defaults first: flags given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\n%-4s time: %-23s %10s   %-26s %10s %7s %6s\n", UseWallTime ? "wall" : "CPU", "median of repetitions", "us", "baseline", "us", "ratio",
                "goal");
    for (const Comparison& c : comparisons) {
        const double measured = collector.Median(c.Measured), baseline = collector.Median(c.Baseline);
        if (measured == 0 || baseline == 0) {
            std::printf("%-34s %10s   %-26s (not run)\n", c.Measured.c_str(), "", c.Baseline.c_str());
            continue;
        }
        const double ratio = measured / baseline;
        std::printf("%-34s %10.1f   %-26s %10.1f %6.2f× ≤%4.1f×  %s\n", c.Measured.c_str(), measured,
                    c.Baseline.c_str(), baseline, ratio, c.Goal, ratio <= c.Goal ? "met" : "MISSED");
    }
    return !collector.failed;
}

}  // namespace bench
