/*
 * Times the registered benchmarks and prints each one's median as a ratio to its baseline's. Rows
 * are registered and configured first; RunAndCompare then runs everything into one Collector, and
 * again into a second while BackgroundLoad's threads stream memory. Each Collector files its
 * repetition times under the benchmark's registered name, the key PrintComparisons later looks up
 * for both sides of a ratio. The clock choice is read at registration, at collection and at
 * printing, so it has to stay the same throughout.
 */
#include "Ratio.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "core/Stretch.h"

namespace bench {

bool UseWallTime = false;

namespace {

// BENCH_QUICK set: a smoke run that only shows every figure can be had.
const bool Quick = std::getenv("BENCH_QUICK") != nullptr;
// At least two, because the library computes aggregates only from repeated runs, and those are
// what the collector shows.
const int Repetitions = Quick ? 2 : 12;
const double MinSecondsPerRepetition = Quick ? 0.01 : 0.25;
const double WarmUpSeconds = Quick ? 0 : 0.1;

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
                // Both getters give time per iteration in the run's own unit, so a run of 2.5 ms
                // is stored as 2.5 * 1e3 = 2500 µs.
                const double t = UseWallTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                // The function name leaves out suffixes such as the repetition count, so it equals
                // the name given at registration and in a Comparison.
                times[run.run_name.function_name].push_back(t * UnitToMicroseconds(run.time_unit));
                // A single repetition yields no aggregate, so without this its row would be
                // missing from the table.
                if (run.repetitions <= 1) shown.push_back(run);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // Median of the repetitions, µs per iteration; 0 if it never ran.
    double Median(const std::string& name) const {
        const auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return 0;
        // Sorts a copy, as the method is const. Times 4, 1, 3, 2 sort to 1, 2, 3, 4 and give (2 +
        // 3) / 2 = 2.5.
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const std::size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }

    // Set by a run that reported an error and not cleared again. Such a run adds no time, so a
    // benchmark with only failed runs has a median of 0.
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
    return b->Unit(benchmark::kMicrosecond)
        ->Repetitions(Repetitions)
        ->MinTime(MinSecondsPerRepetition)
        ->MinWarmUpTime(WarmUpSeconds);
}

void RegisterRows(const std::string& name, const std::vector<Rows>& parts) {
    // The lambda holds its own copy of the parts, because it runs long after this function has
    // returned.
    Configure(benchmark::RegisterBenchmark(name.c_str(), [parts](benchmark::State& state) {
        // Built before the loop, so allocating and first touching the buffers stays out of the
        // timing.
        TRowCopies copies(parts);
        for (auto _ : state) {
            // Handing out the pointer makes the buffer visible to the outside; the clobber after
            // it then forces the stores to be made in each iteration.
            copies.Copy([](std::uint8_t* out) { benchmark::DoNotOptimize(out); });
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copies.Bytes()));
    }));
}

namespace {

// The three figures stay 0.00 if the file can't be read.
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    file >> a >> b >> c;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    return text;
}

// Threads that stream memory until stopped, each copying between two
// buffers far larger than the caches, at nice 10: they take memory
// bandwidth and cache from the benchmarks much more than they take a core.
class BackgroundLoad {
public:
    explicit BackgroundLoad(int threads) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                // Linux keeps a nice value per thread, so passing the thread's own id leaves the
                // benchmarks' thread at its priority.
                setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
                constexpr std::size_t Size = 32u << 20, Chunk = 1u << 20;
                std::vector<std::uint8_t> a(Size, 1), b(Size, 2);
                // The flag is tested once per pass over all 32 chunks, so stopping waits for the
                // current pass to end. Relaxed order is enough, since the flag guards no other
                // data.
                while (!stop_.load(std::memory_order_relaxed))
                    for (std::size_t at = 0; at < Size; at += Chunk) std::memcpy(b.data() + at, a.data() + at, Chunk);
                benchmark::DoNotOptimize(b.data());
            });
    }
    ~BackgroundLoad() {
        // Has to come before the joins, which would otherwise wait forever.
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The CPU's model, the vector extensions that matter to the drawing and the
// path the stretch takes on it, as bench/machine.sh prints them.
std::string Machine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown CPU", vectors;
    bool flagsSeen = false;
    while (std::getline(cpuinfo, line)) {
        const auto value = [&] { return line.substr(line.find(':') + 2); };
        if (line.rfind("model name", 0) == 0 && model == "unknown CPU") model = value();
        // The file repeats this line for each logical CPU; taking just the first keeps the
        // extensions from being listed many times over.
        if (line.rfind("flags", 0) == 0 && !flagsSeen) {
            flagsSeen = true;
            std::istringstream flags(value());
            // Whole words are compared, so "avx2" does not also count as "avx".
            for (std::string f; flags >> f;)
                for (const char* wanted : {"sse4_2", "avx", "avx2", "avx512f", "avx512bw", "avx512vl", "avx512_vbmi2"})
                    if (f == wanted) vectors += (vectors.empty() ? "" : " ") + f;
        }
    }
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, vector: " +
           (vectors.empty() ? "none beyond SSE2" : vectors) + ", stretch path " +
           platform::Name(platform::BestVectorPath());
}

// False if a figure could not be had.
bool PrintComparisons(const Collector& collector, const std::vector<Comparison>& comparisons) {
    bool all = true;
    std::printf("%-4s time: %-40s %10s   %-40s %10s %7s %6s\n", UseWallTime ? "wall" : "CPU", "median of repetitions", "us",
                "baseline", "us", "ratio", "goal");
    for (const Comparison& c : comparisons) {
        const double measured = collector.Median(c.Measured), baseline = collector.Median(c.Baseline);
        // A median of 0 means no times were collected; leaving here also keeps the division below
        // from having a zero divisor.
        if (measured == 0 || baseline == 0) {
            std::printf("%-51s %10s   %-40s (not run)\n", c.Measured.c_str(), "", c.Baseline.c_str());
            all = false;
            continue;
        }
        // The unrounded ratio is judged: 1.304 against a goal of 1.3 prints as 1.30× and MISSED. A
        // missed goal does not change the return value.
        const double ratio = measured / baseline;
        std::printf("%-51s %10.1f   %-40s %10.1f %6.2f×", c.Measured.c_str(), measured, c.Baseline.c_str(), baseline, ratio);
        if (c.Goal > 0)
            std::printf(" ≤%4.1f×  %s\n", c.Goal, ratio <= c.Goal ? "met" : "MISSED");
        else
            std::printf("      —\n");
    }
    return all;
}

}  // namespace

bool RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    // Defaults first: flags given on the command line come later and win.
    int loadThreads = 2;
    std::vector<char*> args{argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    for (int i = 1; i < argc; ++i) {
        // Kept out of the list passed on, since the library would report it as unrecognized. Text
        // that is not a number reads as 0 and skips the loaded run.
        if (std::strncmp(argv[i], "--benchmark_load=", 17) == 0)
            loadThreads = std::atoi(argv[i] + 17);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    // Removes the flags it knows and lowers the count, so what remains after the program name is
    // an error.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;

    const std::string quietBefore = LoadAverage();
    Collector quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    const std::string quietAfter = LoadAverage();

    // A collector of its own keeps the loaded times out of the quiet medians. With no load it
    // stays empty and not failed.
    Collector loaded;
    std::string loadedBefore, loadedAfter;
    if (loadThreads > 0) {
        // Lives only in this block, so the threads are stopped and joined before the results are
        // printed.
        BackgroundLoad load(loadThreads);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the threads at full stream
        loadedBefore = LoadAverage();
        std::printf("\n---- again, with %d streaming threads of our own beside the benchmarks\n", loadThreads);
        benchmark::RunSpecifiedBenchmarks(&loaded);
        loadedAfter = LoadAverage();
    }
    benchmark::Shutdown();

    std::printf("\n== [%s]\n", Machine().c_str());
    std::printf("== as the machine is (load average %s before, %s after)\n", quietBefore.c_str(), quietAfter.c_str());
    bool complete = PrintComparisons(quiet, comparisons);
    if (loadThreads > 0) {
        std::printf("\n== under load: %d threads streaming 2 × 32 MB at nice 10 (load average %s before, %s after)\n",
                    loadThreads, loadedBefore.c_str(), loadedAfter.c_str());
        // The call stands first so that an incomplete quiet table does not short-circuit away the
        // loaded one.
        complete = PrintComparisons(loaded, comparisons) && complete;
    }
    return complete && !quiet.failed && !loaded.failed;
}

}  // namespace bench
