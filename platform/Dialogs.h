// Tones and the modal message box.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Sound a square-wave tone and return once it has finished. With no audio
// device the tone is silent and still takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// A modal box centred on the screen: the application title as caption, the
// text, no icon and one OK button (Enter, keypad Enter and Esc press it too).
// The main window takes no input meanwhile but still repaints. Returns once
// the box is closed, or at once when the application is terminating.
void ShowMessage(std::string_view text);

}  // namespace platform
