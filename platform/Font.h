// The game's face: chosen once with fontconfig, then opened by SDL_ttf at
// each pixel height the texts use.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class EFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Choose a font file that can show every character of every text given.
// Tries `preferred` families in order, accepting a match only if its family
// is the one asked for and it covers all the texts; then any proportional
// face for Japanese that covers them. Throws EFontError if none does.
std::string ChooseFontFile(std::span<const std::string_view> preferred,
                           std::span<const std::string_view> texts);

// The face used by every canvas's TextOut. Must be set before drawing text.
void SetFontFile(const std::string& path);
const std::string& FontFile();

// Close every opened font and cached text (before TTF_Quit).
void ReleaseFonts();

}  // namespace platform
