// An opaque image held in the canvas's pixel format, so drawing it is a
// plain copy: pictures are converted once, when loaded, never per draw.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/Canvas.h"
#include "platform/ResourceImage.h"

struct SDL_Surface;

namespace platform {

// The one pixel format of every bitmap and canvas (32-bit XRGB8888).
extern const std::uint32_t CanvasPixelFormat;

class TBitmap {
public:
    TBitmap();  // empty, 0 × 0
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    // Resize; every pixel of the new size is black.
    void SetSize(int width, int height);
    // Load a picture compiled into the program. Throws EResourceError naming
    // the resource when it is unknown or malformed.
    void LoadFromResourceName(std::string_view name);
    // Become an exact copy of another bitmap (size and pixels).
    void Assign(const TBitmap& source);

    TCanvas& Canvas() { return canvas_; }
    SDL_Surface* Surface() const { return surface_; }

private:
    void Reset(SDL_Surface* surface);
    SDL_Surface* surface_ = nullptr;
    TCanvas canvas_;
};

}  // namespace platform
