// The game's texts rendered at build time (tools/textgen): each text of the
// closed set at each pixel height it is drawn at, as grey levels from the
// background (0) to the text's colour (255).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct TBakedText {
    std::string_view Text;
    int PixelHeight;
    int Width, Height;
    const std::uint8_t* Levels;  // Width × Height, rows top-down
};

std::span<const TBakedText> BakedTexts();

}  // namespace platform
