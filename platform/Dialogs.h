// Tones and the modal message box.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Sound a square-wave tone and return once it has finished. With no audio
// device the tone is silent and still takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// The audio device for the tones: Beep opens it when audio has started (if
// there is none, the tones stay silent for good), and the message loop
// closes it before it waits, so that between tones no audio thread runs.
void OpenToneDevice();
void CloseToneDevice();

// A modal box centred on the screen: the application title as caption, the
// text, no icon and one OK button (Enter, keypad Enter and Esc press it too).
// The main window takes no input meanwhile but still repaints. Returns once
// the box is closed, or at once when the application is terminating.
void ShowMessage(std::string_view text);

// The button's caption, which the chosen face has to cover too.
inline constexpr std::string_view MessageBoxButtonText = "OK";

}  // namespace platform
