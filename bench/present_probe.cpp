// Preloaded into the unchanged game (LD_PRELOAD): appends, for every present
// onto a shown window (bench/PresentHook.h), the CLOCK_MONOTONIC time of its
// return and how long it took, in nanoseconds (two 8-byte integers), to
// PRESENTS_OUT, and its time with the window's width and height then (three
// 8-byte integers) to SWITCH_OUT. The frame has then reached the X server.
// With KEYS_OUT set, also the time (8 bytes) at which the game's loop took
// each key press from SDL_WaitEventTimeout, SDL_WaitEvent or SDL_PollEvent:
// the trace that splits key to screen into its steps. With WAITS_OUT set,
// also when each wait for events began and returned (two 8-byte integers):
// whether the game was asleep or busy with a tick of its own when a key came.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "PresentHook.h"

namespace {

// The file named by the environment variable, opened to append, or -1.
int Output(const char* variable) {
    const char* path = std::getenv(variable);
    return path ? open(path, O_WRONLY | O_APPEND | O_CREAT, 0644) : -1;
}

// Records the time if the loop has just taken a key press.
int KeyTaken(int got, const SDL_Event* event) {
    static const int out = Output("KEYS_OUT");
    if (got && event && event->type == SDL_KEYDOWN && out >= 0) {
        const std::int64_t now = present_hook::Now();
        (void)!write(out, &now, sizeof now);
    }
    return got;
}

// Runs one wait for events, recording when it began and returned.
template <typename Wait>
int Waited(Wait wait) {
    static const int out = Output("WAITS_OUT");
    const std::int64_t start = present_hook::Now();
    const int got = wait();
    if (out >= 0) {
        const std::int64_t record[2] = {start, present_hook::Now()};
        (void)!write(out, record, sizeof record);
    }
    return got;
}

}  // namespace

void Presented(SDL_Window* window, std::int64_t start) {
    static const int presents = Output("PRESENTS_OUT");
    static const int switches = Output("SWITCH_OUT");
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
    const std::int64_t end = present_hook::Now();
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
}

extern "C" {

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    using Wait = int (*)(SDL_Event*, int);
    static const auto real = present_hook::Real<Wait>("SDL_WaitEventTimeout");
    return KeyTaken(Waited([&] { return real(event, timeout); }), event);
}

int SDL_WaitEvent(SDL_Event* event) {
    using Wait = int (*)(SDL_Event*);
    static const auto real = present_hook::Real<Wait>("SDL_WaitEvent");
    return KeyTaken(Waited([&] { return real(event); }), event);
}

int SDL_PollEvent(SDL_Event* event) {
    using Poll = int (*)(SDL_Event*);
    static const auto real = present_hook::Real<Poll>("SDL_PollEvent");
    return KeyTaken(real(event), event);
}

}  // extern "C"
