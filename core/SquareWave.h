// The samples of the game's tones: square waves, faded in and out so that
// their edges do not click. Every backend plays these.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int ToneRate = 48000;               // samples per second, mono, 16-bit
inline constexpr std::int16_t ToneAmplitude = 8000;  // a quarter of full scale
inline constexpr int FadeMs = 3;                     // linear ramps at both ends

// A tone of `durationMs` (its whole duration, however low the frequency).
std::vector<std::int16_t> SquareWave(std::uint32_t frequencyHz, std::uint32_t durationMs);

}  // namespace platform
