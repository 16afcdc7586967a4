// An opaque image held as plain pixels, so drawing it is a copy: pictures
// are decoded once, when loaded, never per draw.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Canvas.h"
#include "core/Pixels.h"

namespace platform {

class TBitmap : public TGraphic {
public:
    TBitmap() = default;  // empty, 0 × 0
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return pixels_.Width; }
    int Height() const { return pixels_.Height; }
    // Resize; every pixel of the new size is black.
    void SetSize(int width, int height);
    // Load a picture compiled into the program. Throws EResourceError naming
    // the resource when it is unknown or malformed.
    void LoadFromResourceName(std::string_view name);
    // Become an exact copy of another bitmap (size and pixels).
    void Assign(const TBitmap& source);

    TCanvas& Canvas() { return canvas_; }

private:
    void Resize(int width, int height);
    std::vector<std::uint32_t> memory_;
    TCanvas canvas_;
};

}  // namespace platform
