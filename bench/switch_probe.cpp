// Preloaded into the unchanged game (LD_PRELOAD): appends to SWITCH_OUT, for
// every SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects onto a shown
// window, the CLOCK_MONOTONIC time of its return in nanoseconds and the
// window's width and height then (three 8-byte integers). SDL's X11 path
// syncs with the server after the put, so the frame has reached it.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

template <typename Present>
int Recorded(SDL_Window* window, Present present) {
    static const int out = [] {
        const char* path = std::getenv("SWITCH_OUT");
        return path ? open(path, O_WRONLY | O_APPEND | O_CREAT, 0644) : -1;
    }();
    const int result = present();
    if (out >= 0 && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const std::int64_t record[3] = {std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec, width, height};
        (void)!write(out, record, sizeof record);
    }
    return result;
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using Update = int (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    return Recorded(window, [&] { return real(window); });
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    return Recorded(window, [&] { return real(window, rects, count); });
}
