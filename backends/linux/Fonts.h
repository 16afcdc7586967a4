// The faces behind the text renderer: chosen with fontconfig, opened by
// SDL_ttf at each pixel height the texts use.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {

// Choose a font file that can show every character of every text given.
// Tries `preferred` families in order, accepting a match only if its family
// is the one asked for and it covers all the texts; then, if
// `anyJapaneseFace`, any proportional face for Japanese that covers them.
// Throws EFontError (platform/Text.h) if none does, or if a text is not valid UTF-8.
std::string ChooseFontFile(std::span<const std::string_view> preferred,
                           std::span<const std::string_view> texts,
                           bool anyJapaneseFace = true);

// The face StartText chooses for `texts`: the design's family or one that
// stands in for it. Asks fontconfig alone, so it may run on a thread of its
// own beside SDL's start.
std::string ChooseGameFace(std::span<const std::string_view> texts);
// StartText with the face already chosen.
void StartTextWith(const std::string& file);

// The face used by RenderedText (SDL_ttf must be started); setting another
// face drops every opened font and cached text.
void SetFontFile(const std::string& path);
const std::string& FontFile();

// Close every opened font and cached text (before TTF_Quit).
void ReleaseFonts();

}  // namespace platform
