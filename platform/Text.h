// The text renderer: one face for every text, chosen at start from the faces
// the desktop has, rendered at each pixel height the texts use, with the
// rendered texts cached.
#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

#include "core/Pixels.h"
#include "core/Types.h"

namespace platform {

class EFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Choose the face that shows every character of `texts` (the window's
// design names "ＭＳ Ｐゴシック"; free faces of the same kind stand in) and
// make it the one every canvas's TextOut draws with. Throws EFontError if no
// face can, or if a text is not valid UTF-8.
void StartText(std::span<const std::string_view> texts);
// Every face and cached text let go.
void StopText();

// `utf8` rendered at `pixelHeight` in `color` on a box of `background`; an
// empty view for an empty text. Rendered only when not cached; the pixels
// belong to the cache and stay valid until the next call. Throws EFontError
// if the face cannot be opened or rendered.
TPixels RenderedText(std::string_view utf8, int pixelHeight, TColor color, TColor background);

// How many texts have been rendered since start (cache hits not counted).
unsigned long TextRenderCount();

}  // namespace platform
