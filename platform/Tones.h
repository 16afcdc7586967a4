// Tones: the game's square-wave beeps.
#pragma once

#include <cstdint>

namespace platform {

// Sound a square-wave tone and return once it has finished. With no audio
// device the tone is silent and still takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// The audio device for the tones: Beep opens it when audio has started (if
// there is none, the tones stay silent for good), and the message loop
// closes it before it waits, so that between tones no audio thread runs.
void OpenToneDevice();
void CloseToneDevice();

}  // namespace platform
