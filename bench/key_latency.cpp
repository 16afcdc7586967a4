// Key-to-screen latency of the running game: presses a key that has no
// action and no tone (Down still redraws the whole screen) through XTest,
// and times from just before the press goes to the X server to the return
// of the next present that the preloaded present_probe records in FILE.
//   key_latency FILE [PRESSES]
// prints "median_ms p99_ms presses median_present_ms" (with KEY_LATENCY_ALL
// set, every time too, on stderr).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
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
    const KeyCode down = XKeysymToKeycode(display, XK_Down);
    std::vector<double> ms, took;
    for (int i = 0; i < presses; ++i) {
        const std::int64_t t0 = Now();
        XTestFakeKeyEvent(display, down, True, CurrentTime);
        XFlush(display);
        std::int64_t shown = 0;
        for (int wait = 0; wait < 20000; ++wait) {  // 2 s at most
            const TPresent last = LastPresent(presents);
            if (last.End > t0) {
                shown = last.End;
                took.push_back(double(last.Took) / 1e6);
                break;
            }
            const timespec t{0, 100000};
            nanosleep(&t, nullptr);
        }
        XTestFakeKeyEvent(display, down, False, CurrentTime);
        XFlush(display);
        if (shown) ms.push_back(double(shown - t0) / 1e6);
        Sleep(15);
    }
    XCloseDisplay(display);
    if (ms.empty()) return 1;
    const auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
    };
    if (std::getenv("KEY_LATENCY_ALL")) for (double v : ms) std::fprintf(stderr, "%.2f\n", v);
    std::printf("%.2f %.2f %zu %.2f\n", at(ms, 0.5), at(ms, 0.99), ms.size(), at(took, 0.5));
    return 0;
}
