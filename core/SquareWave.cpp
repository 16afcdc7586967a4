#include "core/SquareWave.h"

#include <algorithm>

namespace platform {

// Very low tones (the game's 30 Hz) are played like any other: a square wave
// is rich in harmonics, which small speakers reproduce even where they cannot
// play the fundamental, and the tone always keeps its full duration.
std::vector<std::int16_t> SquareWave(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const std::size_t count = static_cast<std::size_t>(ToneRate) * durationMs / 1000;
    const std::size_t fade = std::min<std::size_t>(ToneRate / 1000 * FadeMs, count / 2);
    std::vector<std::int16_t> wave(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool high = (2 * i * frequencyHz / ToneRate) % 2 == 0;  // which half period
        double gain = 1.0;
        if (fade > 0) gain = std::min({1.0, double(i + 1) / double(fade), double(count - i) / double(fade)});
        wave[i] = static_cast<std::int16_t>((high ? 1 : -1) * ToneAmplitude * gain);
    }
    return wave;
}

}  // namespace platform
