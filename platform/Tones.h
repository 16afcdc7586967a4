// Tones: the game's square-wave beeps.
#pragma once

#include <cstdint>

namespace platform {

// Sound a square-wave tone and return once it has finished. The tones of
// consecutive calls follow one another without a gap. With no audio the tone
// is silent and still takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// At start and at the end of the run: the audio the tones go to.
void StartTones();
void StopTones();

// The message loop is about to wait: audio the tones hold is let go until
// the next tone needs it, so that between tones no audio thread runs.
void CloseToneDevice();

}  // namespace platform
