// A picture in a Wayland output's own pixels over an SDL window whose
// points are a fractional number of them. SDL 2.26 sizes such a window's
// buffer from its own ratio (the output's mode ÷ xdg-output's logical size,
// a size cut to whole points) and stretches its window surface, in points,
// onto it; a compositor then maps that buffer onto its exact scale. Here a
// subsurface of the window's own, of the output's pixels behind a viewport
// of the window's points, covers SDL's surface and is mapped one to one.
#pragma once

#include <memory>

#include "core/Types.h"

struct SDL_Window;
struct SDL_Surface;

namespace platform {

class TPixelSurface {
public:
    explicit TPixelSurface(SDL_Window* window);
    ~TPixelSurface();
    TPixelSurface(const TPixelSurface&) = delete;
    TPixelSurface& operator=(const TPixelSurface&) = delete;

    // Whether the compositor offers what it takes (subsurfaces, shared
    // memory, viewports).
    bool Usable() const;
    // Shows `pixels` whole on `points` of the output; `changed` is the area
    // that differs from the last picture shown (the whole of it after a
    // resize). False where no buffer could be had.
    bool Show(const SDL_Surface* pixels, TSize points, const TRect& changed);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace platform
