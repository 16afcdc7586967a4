// Preloaded into the unchanged game (LD_PRELOAD): appends, for every
// SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects onto a shown window, the CLOCK_MONOTONIC time of
// its return and how long it took, in nanoseconds (two 8-byte integers), to
// PRESENTS_OUT, and its time with the window's width and height then (three
// 8-byte integers) to SWITCH_OUT. SDL's X11
// path syncs with the server after the put, so the frame has reached it.
// With KEYS_OUT set, also the time (8 bytes) at which the game's loop took
// each key press from SDL_WaitEventTimeout, SDL_WaitEvent or SDL_PollEvent:
// the trace that splits key to screen into its steps. With WAITS_OUT set,
// also when each wait for events began and returned (two 8-byte integers):
// whether the game was asleep or busy with a tick of its own when a key came.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// The file named by the environment variable, opened to append, or -1.
int Output(const char* variable) {
    const char* path = std::getenv(variable);
    return path ? open(path, O_WRONLY | O_APPEND | O_CREAT, 0644) : -1;
}

// The monotonic clock in nanoseconds.
std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Records the time if the loop has just taken a key press.
int KeyTaken(int got, const SDL_Event* event) {
    static const int out = Output("KEYS_OUT");
    if (got && event && event->type == SDL_KEYDOWN && out >= 0) {
        const std::int64_t now = Now();
        (void)!write(out, &now, sizeof now);
    }
    return got;
}

// Runs one wait for events, recording when it began and returned.
template <typename Wait>
int Waited(Wait wait) {
    static const int out = Output("WAITS_OUT");
    const std::int64_t start = Now();
    const int got = wait();
    if (out >= 0) {
        const std::int64_t record[2] = {start, Now()};
        (void)!write(out, record, sizeof record);
    }
    return got;
}

// Runs one present and records its return.
template <typename Present>
int Recorded(SDL_Window* window, Present present) {
    static const int presents = Output("PRESENTS_OUT");
    static const int switches = Output("SWITCH_OUT");
    const std::int64_t start = Now();
    const int result = present();
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return result;
    const std::int64_t end = Now();
    if (presents >= 0) {
        const std::int64_t record[2] = {end, end - start};
        (void)!write(presents, record, sizeof record);
    }
    if (switches >= 0) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const std::int64_t record[3] = {end, width, height};
        (void)!write(switches, record, sizeof record);
    }
    return result;
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using Update = int (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    return Recorded(window, [&] { return real(window); });
}

// The game sends only the changed areas when it knows them.
extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    return Recorded(window, [&] { return real(window, rects, count); });
}

extern "C" int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    using Wait = int (*)(SDL_Event*, int);
    static const auto real = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "SDL_WaitEventTimeout"));
    return KeyTaken(Waited([&] { return real(event, timeout); }), event);
}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    using Wait = int (*)(SDL_Event*);
    static const auto real = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "SDL_WaitEvent"));
    return KeyTaken(Waited([&] { return real(event); }), event);
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Poll = int (*)(SDL_Event*);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    return KeyTaken(real(event), event);
}
