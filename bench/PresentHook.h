// The game's presents as a probe preloaded into it (LD_PRELOAD) sees them.
// On X11 the game puts an image of its own (XShmPutImage, or XPutImage
// where the server cannot share memory) and then syncs with the server;
// elsewhere it presents SDL's window surface, whose X11 path syncs after
// the put as well. Either way the frame has reached the server when the
// present returns. SDL reaches Xlib through pointers of its own, so only the
// game's own calls come through here. A probe includes this once and
// defines Presented, called at the return of each present with its window
// and the present's start (CLOCK_MONOTONIC, ns).
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>

#include <cstdint>
#include <ctime>

void Presented(SDL_Window* window, std::int64_t start);

namespace present_hook {

inline std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The X window put to and not yet synced, and when its first put began.
inline ::Window pending = 0;
inline std::int64_t pendingSince = 0;

inline void Put(::Window window) {
    if (pending) return;
    pending = window;
    pendingSince = Now();
}

inline SDL_Window* SdlWindowOf(::Window window) {
    for (Uint32 id = 1; id < 256; ++id) {
        SDL_Window* candidate = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (candidate && SDL_GetWindowWMInfo(candidate, &info) && info.subsystem == SDL_SYSWM_X11 &&
            info.info.x11.window == window)
            return candidate;
    }
    return nullptr;
}

}  // namespace present_hook

extern "C" {

Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sx, int sy, int dx, int dy,
                  unsigned width, unsigned height, Bool sendEvent) {
    using Put = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
    static const auto real = present_hook::Real<Put>("XShmPutImage");
    present_hook::Put(drawable);
    return real(display, drawable, gc, image, sx, sy, dx, dy, width, height, sendEvent);
}

int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sx, int sy, int dx, int dy,
              unsigned width, unsigned height) {
    using Put = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    static const auto real = present_hook::Real<Put>("XPutImage");
    present_hook::Put(drawable);
    return real(display, drawable, gc, image, sx, sy, dx, dy, width, height);
}

int XSync(Display* display, Bool discard) {
    static const auto real = present_hook::Real<int (*)(Display*, Bool)>("XSync");
    const int result = real(display, discard);
    if (const ::Window window = present_hook::pending) {
        present_hook::pending = 0;
        if (SDL_Window* sdl = present_hook::SdlWindowOf(window)) Presented(sdl, present_hook::pendingSince);
    }
    return result;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = present_hook::Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const std::int64_t start = present_hook::Now();
    const int result = real(window);
    Presented(window, start);
    return result;
}

// The game sends only the changed areas when it knows them.
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto real =
        present_hook::Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    const std::int64_t start = present_hook::Now();
    const int result = real(window, rects, count);
    Presented(window, start);
    return result;
}

}  // extern "C"
