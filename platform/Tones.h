// Tones: the game's square-wave beeps.
#pragma once

#include <cstdint>

namespace platform {

// Sound a square-wave tone and return once it has finished. The tones of
// consecutive calls follow one another without a gap. With no audio the tone
// is silent and still takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// At start: the desktop's sound server (PulseAudio, or PipeWire's pulse
// service) is connected in the background. Where SDL_AUDIODRIVER names a
// driver, or no server answers, the tones go through SDL's audio instead.
void StartTones();
void StopTones();

// The message loop is about to wait: SDL's audio device is let go until the
// next tone needs it, so that between tones no audio thread runs. (The sound
// server's stream corks itself.)
void CloseToneDevice();

}  // namespace platform
