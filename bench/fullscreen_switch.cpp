// Alt+Enter to the first full-screen frame in the running game: presses
// Alt+Enter through XTest and times from just before the press goes to the
// X server to the return of the first present onto a window of the
// screen's size that the preloaded present_probe records in FILE; then
// Alt+Enter again, back to the window, and a pause. Each switch is timed.
//   fullscreen_switch FILE [SWITCHES]
// prints the time of each switch to full screen in ms, one a line (the
// first switch first), or exits 1 if one never reached the screen.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The time of the first present after `since` onto a window whose size is
// (or, with `full` false, is not) the screen's, or 0.
std::int64_t PresentAfter(const char* path, std::int64_t since, bool full, int width, int height) {
    std::int64_t found = 0;
    if (FILE* file = std::fopen(path, "rb")) {
        std::int64_t r[3];
        while (!found && std::fread(r, sizeof r, 1, file) == 1)
            if (r[0] > since && ((r[1] == width && r[2] == height) == full)) found = r[0];
        std::fclose(file);
    }
    return found;
}

void AltEnter(Display* display) {
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L), enter = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, enter, True, CurrentTime);
    XTestFakeKeyEvent(display, enter, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XFlush(display);
}

// Sleeps until the probe appends the present wanted, 5 s at most: polling
// the file would take a core from the game or the X server.
std::int64_t AwaitPresent(int watch, const char* path, std::int64_t since, bool full, int width, int height) {
    while (Now() - since < 5000000000) {
        if (const std::int64_t t = PresentAfter(path, since, full, width, height)) return t;
        pollfd appended{watch, POLLIN, 0};
        if (poll(&appended, 1, 100) > 0) {
            char events[4096];
            (void)!read(watch, events, sizeof events);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* presents = argv[1];
    const int switches = argc > 2 ? std::atoi(argv[2]) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int width = DisplayWidth(display, DefaultScreen(display)), height = DisplayHeight(display, DefaultScreen(display));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, presents, IN_MODIFY) < 0) return 1;
    for (int i = 0; i < switches; ++i) {
        const std::int64_t t0 = Now();
        AltEnter(display);
        const std::int64_t shown = AwaitPresent(watch, presents, t0, true, width, height);
        if (!shown) return 1;
        std::printf("%.1f\n", double(shown - t0) / 1e6);
        const timespec settle{0, 300000000};
        nanosleep(&settle, nullptr);
        const std::int64_t t1 = Now();
        AltEnter(display);
        if (!AwaitPresent(watch, presents, t1, false, width, height)) return 1;
        nanosleep(&settle, nullptr);
    }
    XCloseDisplay(display);
    return 0;
}
