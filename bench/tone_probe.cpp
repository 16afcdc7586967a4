// Preloaded into the unchanged game (LD_PRELOAD): writes to TONE_PROBE_OUT a
// line per Up key the loop receives ("K"), per tone handed to the audio
// ("T bytes": the sound server's stream or SDL's queue) and per frame put on
// the window ("P", whole or in part; bench/PresentHook.h), each with the
// time in µs (CLOCK_MONOTONIC). A climb's stall is then the time from its Up
// to the first frame after its tone.
// (Only pulse/stream.h is needed: the game brings libpulse, if at all.)
#include <pulse/stream.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "PresentHook.h"

namespace {

void Log(char what, long long bytes = -1) {
    static FILE* out = [] {
        const char* path = std::getenv("TONE_PROBE_OUT");
        FILE* file = path ? std::fopen(path, "w") : nullptr;
        if (file) setvbuf(file, nullptr, _IOLBF, 0);
        return file;
    }();
    if (!out) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long us = now.tv_sec * 1000000LL + now.tv_nsec / 1000;
    if (bytes >= 0)
        std::fprintf(out, "%c %lld %lld\n", what, us, bytes);
    else
        std::fprintf(out, "%c %lld\n", what, us);
}

using present_hook::Real;

void SawEvent(const SDL_Event* event) {
    if (event && event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_UP) Log('K');
}

}  // namespace

void Presented(SDL_Window*, std::int64_t) { Log('P'); }

extern "C" {

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    static const auto real = Real<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
    const int got = real(event, timeout);
    if (got) SawEvent(event);
    return got;
}

int SDL_WaitEvent(SDL_Event* event) {
    static const auto real = Real<int (*)(SDL_Event*)>("SDL_WaitEvent");
    const int got = real(event);
    if (got) SawEvent(event);
    return got;
}

int SDL_QueueAudio(SDL_AudioDeviceID dev, const void* data, Uint32 len) {
    static const auto real = Real<int (*)(SDL_AudioDeviceID, const void*, Uint32)>("SDL_QueueAudio");
    Log('T', len);
    return real(dev, data, len);
}

int pa_stream_write(pa_stream* s, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
                    pa_seek_mode_t seek) {
    static const auto real =
        Real<int (*)(pa_stream*, const void*, size_t, pa_free_cb_t, int64_t, pa_seek_mode_t)>("pa_stream_write");
    Log('T', static_cast<long long>(nbytes));
    return real(s, data, nbytes, free_cb, offset, seek);
}

}  // extern "C"
