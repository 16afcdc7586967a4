// The game's face: chosen once with fontconfig, then opened by SDL_ttf at
// each pixel height the texts use, with the rendered texts cached.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Types.h"

struct SDL_Surface;

namespace platform {

class EFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Choose a font file that can show every character of every text given.
// Tries `preferred` families in order, accepting a match only if its family
// is the one asked for and it covers all the texts; then, if
// `anyJapaneseFace`, any proportional face for Japanese that covers them.
// Throws EFontError if none does, or if a text is not valid UTF-8.
std::string ChooseFontFile(std::span<const std::string_view> preferred,
                           std::span<const std::string_view> texts,
                           bool anyJapaneseFace = true);

// The face used by every canvas's TextOut. Must be set before drawing text;
// setting another face drops every opened font and cached text.
void SetFontFile(const std::string& path);
const std::string& FontFile();

// `utf8` rendered at `pixelHeight` in `color` on a box of `background`, in
// CanvasPixelFormat; nullptr for an empty text. Rendered only when not
// cached; the surface belongs to the cache and stays valid until the next
// call. Throws EFontError if the face cannot be opened or rendered.
SDL_Surface* RenderedText(std::string_view utf8, int pixelHeight, TColor color, TColor background);

// How many texts have been rendered since start (cache hits not counted).
unsigned long TextRenderCount();

// Close every opened font and cached text (before TTF_Quit).
void ReleaseFonts();

}  // namespace platform
