// Exec to first frame, seen on the X server: starts a command and reads an
// area of the root window every 2 ms until a pixel of it has the colour
// asked for, then prints the milliseconds since the exec and ends the
// command. For programs that cannot be preloaded (the Windows program under
// Wine): what the X server holds is what the player sees.
//   frame_watch X Y W H RRGGBB COMMAND...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

bool Shows(Display* display, int x, int y, int w, int h, unsigned long colour) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return false;
    bool found = false;
    for (int j = 0; j < h && !found; ++j)
        for (int i = 0; i < w && !found; ++i) found = (XGetPixel(image, i, j) & 0xFFFFFF) == colour;
    XDestroyImage(image);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s X Y W H RRGGBB COMMAND...\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    const unsigned long colour = std::strtoul(argv[5], nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 2;
    }
    if (Shows(display, x, y, w, h, colour)) {
        std::fprintf(stderr, "%s: the colour shows before the command runs\n", argv[0]);
        return 2;
    }
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[6], argv + 6);
        _exit(127);
    }
    int status = 0;
    const double giveUp = start + 60000;
    while (Now() < giveUp) {
        if (Shows(display, x, y, w, h, colour)) {
            std::printf("%.1f\n", Now() - start);
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return 0;
        }
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "%s: the command ended before its frame showed\n", argv[0]);
            return 1;
        }
        usleep(2000);
    }
    std::fprintf(stderr, "%s: no frame within 60 s\n", argv[0]);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return 1;
}
