// Key-to-screen latency of the running game: presses a key that has no
// action and no tone (Down still redraws the whole screen) through XTest,
// and times from just before the press goes to the X server to the return
// of the next present that the preloaded present_probe records in FILE.
//   key_latency FILE [PRESSES]
// prints "median_ms p99_ms presses median_present_ms" (with KEY_LATENCY_ALL
// set, every time too, on stderr). With KEYS_OUT (the probe's key times),
// GAME_PID and XVFB_PID set, it also prints on stderr the trace of the
// median press and of the slowest 1 %: each press split into the way in
// (XTest to the game's loop taking the key; with WAITS_OUT, how much of it
// the game spent busy rather than waiting for events), the redraw and the present,
// with the time the game and the X server spent runnable but not running
// (the scheduler's run-queue wait, /proc/PID/schedstat) meanwhile.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct TPresent {
    std::int64_t End = 0, Took = 0;
};

// The last present recorded, or zeros.
TPresent LastPresent(const char* path) {
    TPresent p;
    FILE* file = std::fopen(path, "rb");
    if (!file) return p;
    std::int64_t record[2];
    if (std::fseek(file, -16, SEEK_END) == 0 && std::fread(record, sizeof record, 1, file) == 1) p = {record[0], record[1]};
    std::fclose(file);
    return p;
}

// The last key time the probe recorded, or 0.
std::int64_t LastKey(const char* path) {
    std::int64_t t = 0;
    if (!path) return t;
    if (FILE* file = std::fopen(path, "rb")) {
        if (std::fseek(file, -8, SEEK_END) != 0 || std::fread(&t, sizeof t, 1, file) != 1) t = 0;
        std::fclose(file);
    }
    return t;
}

// Nanoseconds a process's main thread has waited on a run queue so far.
std::int64_t RunQueueWait(const char* pid) {
    std::int64_t total = 0;
    if (!pid) return total;
    std::ifstream tasks(std::string("/proc/") + pid + "/schedstat");
    std::int64_t running = 0, waiting = 0;
    if (tasks >> running >> waiting) total = waiting;
    return total;
}

struct TPress {
    double Total, In, Redraw, Present, GameWait, ServerWait;
    std::int64_t Sent, Taken;  // the XTest press and the loop taking it
    double Busy = -1;          // of the way in, how long the game was not waiting for events
};

// The game's waits for events as the probe recorded them: begin, return.
std::vector<std::array<std::int64_t, 2>> Waits(const char* path) {
    std::vector<std::array<std::int64_t, 2>> waits;
    if (FILE* file = path ? std::fopen(path, "rb") : nullptr) {
        std::array<std::int64_t, 2> w;
        while (std::fread(w.data(), sizeof w, 1, file) == 1) waits.push_back(w);
        std::fclose(file);
    }
    return waits;
}

// How much of [from, to] the game spent outside its waits for events.
double BusyBetween(const std::vector<std::array<std::int64_t, 2>>& waits, std::int64_t from, std::int64_t to) {
    std::int64_t asleep = 0;
    for (const auto& [begin, end] : waits) asleep += std::max<std::int64_t>(0, std::min(end, to) - std::max(begin, from));
    return double(to - from - asleep) / 1e6;
}

void Sleep(long ms) {
    const timespec t{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* presents = argv[1];
    const int presses = argc > 2 ? std::atoi(argv[2]) : 200;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, presents, IN_MODIFY) < 0) return 1;
    const KeyCode down = XKeysymToKeycode(display, XK_Down);
    const char* keys = std::getenv("KEYS_OUT");
    const char* game = std::getenv("GAME_PID");
    const char* server = std::getenv("XVFB_PID");
    std::vector<double> ms, took;
    std::vector<TPress> trace;
    for (int i = 0; i < presses; ++i) {
        const std::int64_t gameWait0 = RunQueueWait(game), serverWait0 = RunQueueWait(server);
        const std::int64_t t0 = Now();
        XTestFakeKeyEvent(display, down, True, CurrentTime);
        XFlush(display);
        // Sleep until the probe appends a present (2 s at most): polling the
        // file would take a core from the game or the X server on a
        // two-core machine, and the time is the probe's own anyway.
        std::int64_t shown = 0;
        while (Now() - t0 < 2000000000) {
            const TPresent last = LastPresent(presents);
            if (last.End > t0) {
                shown = last.End;
                took.push_back(double(last.Took) / 1e6);
                break;
            }
            pollfd appended{watch, POLLIN, 0};
            if (poll(&appended, 1, 100) > 0) {
                char events[4096];
                (void)!read(watch, events, sizeof events);
            }
        }
        XTestFakeKeyEvent(display, down, False, CurrentTime);
        XFlush(display);
        if (shown) {
            ms.push_back(double(shown - t0) / 1e6);
            const std::int64_t key = LastKey(keys);
            const double start = double(shown - t0) / 1e6 - took.back();
            const double in = key > t0 ? double(key - t0) / 1e6 : -1;
            trace.push_back({ms.back(), in, in >= 0 ? start - in : -1, took.back(),
                             double(RunQueueWait(game) - gameWait0) / 1e6,
                             double(RunQueueWait(server) - serverWait0) / 1e6, t0, key});
        }
        Sleep(15);
    }
    XCloseDisplay(display);
    if (ms.empty()) return 1;
    const auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
    };
    if (std::getenv("KEY_LATENCY_ALL")) for (double v : ms) std::fprintf(stderr, "%.2f\n", v);
    if (keys && game) {
        if (const auto waits = Waits(std::getenv("WAITS_OUT")); !waits.empty())
            for (TPress& p : trace)
                if (p.Taken > p.Sent) p.Busy = BusyBetween(waits, p.Sent, p.Taken);
        std::sort(trace.begin(), trace.end(), [](const TPress& a, const TPress& b) { return a.Total < b.Total; });
        const auto print = [](const char* what, const TPress& p) {
            std::fprintf(stderr,
                         "%-9s %6.2f ms = way in %5.2f (game busy %5.2f) + redraw %5.2f + present %5.2f;  run-queue wait meanwhile: game %5.2f, X server %5.2f\n",
                         what, p.Total, p.In, p.Busy, p.Redraw, p.Present, p.GameWait, p.ServerWait);
        };
        print("median:", trace[trace.size() / 2]);
        const std::size_t tail = std::min(trace.size() - 1, std::size_t(0.99 * double(trace.size() - 1) + 0.5));
        for (std::size_t i = tail; i < trace.size(); ++i) print(i == tail ? "p99 on:" : "", trace[i]);
    }
    std::printf("%.2f %.2f %zu %.2f\n", at(ms, 0.5), at(ms, 0.99), ms.size(), at(took, 0.5));
    return 0;
}
