// The game's presents as a probe preloaded into it (LD_PRELOAD) sees them.
// On X11 the game puts an image of its own (XShmPutImage, or XPutImage
// where the server cannot share memory), into the window or, where the
// server enlarges it, into a pixmap drawn into the window's picture
// (XRenderComposite), and then syncs with the server;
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
#include <X11/extensions/Xrender.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <utility>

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

// The drawables (windows, pixmaps) put to and not yet synced, and when the
// first put began.
inline std::array<Drawable, 4> pending{};
inline std::int64_t pendingSince = 0;

inline void Put(Drawable drawable) {
    if (pending[0] == 0) pendingSince = Now();
    const auto free = std::find(pending.begin(), pending.end(), Drawable{0});
    if (free != pending.end() && std::find(pending.begin(), free, drawable) == free) *free = drawable;
}

// The drawables of the pictures made, as composites name only pictures.
inline std::array<std::pair<Picture, Drawable>, 16> pictures{};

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

Picture XRenderCreatePicture(Display* display, Drawable drawable, _Xconst XRenderPictFormat* format,
                             unsigned long mask, _Xconst XRenderPictureAttributes* attributes) {
    using Create = Picture (*)(Display*, Drawable, _Xconst XRenderPictFormat*, unsigned long,
                               _Xconst XRenderPictureAttributes*);
    static const auto real = present_hook::Real<Create>("XRenderCreatePicture");
    const Picture picture = real(display, drawable, format, mask, attributes);
    auto& pictures = present_hook::pictures;
    const auto free = std::find_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.first == 0; });
    if (free != pictures.end()) *free = {picture, drawable};
    return picture;
}

void XRenderComposite(Display* display, int op, Picture source, Picture mask, Picture target, int sx, int sy, int mx,
                      int my, int dx, int dy, unsigned width, unsigned height) {
    using Composite = void (*)(Display*, int, Picture, Picture, Picture, int, int, int, int, int, int, unsigned,
                               unsigned);
    static const auto real = present_hook::Real<Composite>("XRenderComposite");
    const auto& pictures = present_hook::pictures;
    const auto made = std::find_if(pictures.begin(), pictures.end(), [target](const auto& p) { return p.first == target; });
    if (made != pictures.end()) present_hook::Put(made->second);
    real(display, op, source, mask, target, sx, sy, mx, my, dx, dy, width, height);
}

int XSync(Display* display, Bool discard) {
    static const auto real = present_hook::Real<int (*)(Display*, Bool)>("XSync");
    const int result = real(display, discard);
    if (present_hook::pending[0]) {
        SDL_Window* sdl = nullptr;
        for (const Drawable drawable : present_hook::pending)
            if (drawable && !sdl) sdl = present_hook::SdlWindowOf(drawable);
        present_hook::pending = {};
        if (sdl) Presented(sdl, present_hook::pendingSince);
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
