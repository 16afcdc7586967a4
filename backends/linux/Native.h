// What SDL knows of a window underneath: its X11 or Wayland handles, and
// the backend's one way of turning SDL's failures into the platform's error.
#pragma once

#include <optional>
#include <string>

#include "core/Pixels.h"

struct SDL_Window;
struct SDL_Surface;
struct _XDisplay;
struct wl_display;
struct wl_surface;

namespace platform {

struct TX11Handle {
    _XDisplay* Display;
    unsigned long Window;  // the X window
    unsigned long Root;    // its screen's root
};
// Nothing off X11 or without a window.
std::optional<TX11Handle> X11Handle(SDL_Window* window);

struct TWaylandHandle {
    wl_display* Display;
    wl_surface* Surface;
};
// Nothing off Wayland or without a window.
std::optional<TWaylandHandle> WaylandHandle(SDL_Window* window);

// Throws EPlatformError with `what` and SDL's own message.
[[noreturn]] void Fail(const std::string& what);

// An SDL surface's pixels, which must be 32-bit XRGB8888: anything else is
// a mistake of the caller (std::logic_error). Empty for no surface.
TPixels PixelsOf(SDL_Surface* surface);

// The one pixel format of every surface drawn on (SDL_PIXELFORMAT_RGB888).
extern const unsigned CanvasPixelFormat;

}  // namespace platform
