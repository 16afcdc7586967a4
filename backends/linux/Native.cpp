/*
 * Gets a window's X11 or Wayland handles from SDL and views a surface's memory as pixels. Both
 * handle getters go through Info and check the subsystem before they read its union, where only
 * the running driver's member is filled.
 */
#include "Native.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <stdexcept>

#include "platform/Error.h"

namespace platform {

// 0x00RRGGBB in a native 32-bit word: a TColor is already a pixel.
const unsigned CanvasPixelFormat = SDL_PIXELFORMAT_RGB888;

namespace {

std::optional<SDL_SysWMinfo> Info(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
    return info;
}

}  // namespace

std::optional<TX11Handle> X11Handle(SDL_Window* window) {
    const auto info = Info(window);
    if (!info || info->subsystem != SDL_SYSWM_X11) return std::nullopt;
    return TX11Handle{info->info.x11.display, info->info.x11.window, DefaultRootWindow(info->info.x11.display)};
}

std::optional<TWaylandHandle> WaylandHandle(SDL_Window* window) {
    const auto info = Info(window);
    if (!info || info->subsystem != SDL_SYSWM_WAYLAND) return std::nullopt;
    return TWaylandHandle{info->info.wl.display, info->info.wl.surface};
}

void Fail(const std::string& what) { throw EPlatformError(what + ": " + SDL_GetError()); }

TPixels PixelsOf(SDL_Surface* surface) {
    if (!surface) return {};
    if (surface->format->format != CanvasPixelFormat)
        throw std::logic_error(std::string("canvas target is not in the canvas format but ") +
                               SDL_GetPixelFormatName(surface->format->format));
    // SDL's pitch is in bytes, the view's in 32-bit pixels: 2560 bytes make 640. The view borrows
    // the surface's memory and must not outlive it.
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

}  // namespace platform
