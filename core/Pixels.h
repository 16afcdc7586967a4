// A picture's pixels as plain memory: 32-bit words 0x00RRGGBB (a TColor is
// already a pixel), rows a pitch apart. The one form of every bitmap, canvas
// target and rendered text, so that drawing is copying words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Types.h"

namespace platform {

// A view of pixels owned elsewhere (a bitmap, a window's screen, a rendered
// text); empty when Data is null.
struct TPixels {
    std::uint32_t* Data = nullptr;
    int Width = 0, Height = 0;
    int Pitch = 0;  // pixels from the start of one row to the next

    std::uint32_t* Row(int y) const { return Data + static_cast<std::ptrdiff_t>(y) * Pitch; }
    TSize Size() const { return {Width, Height}; }
    explicit operator bool() const { return Data != nullptr; }
};

// What a canvas draws from: anything that holds pixels (a bitmap).
class TGraphic {
public:
    // The pixels; empty when the graphic is.
    const TPixels& Pixels() const { return pixels_; }

protected:
    TGraphic() = default;
    ~TGraphic() = default;
    TPixels pixels_;
};

}  // namespace platform
