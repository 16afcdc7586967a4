// Everything the rules need from outside the game: the random source, the
// tones, the message box, the timer and the screen. The window implements it
// on the real platform; tests implement it with fixed numbers and recorders.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

class GameHost {
public:
    virtual ~GameHost() = default;

    // A uniform real in [0, 1), and reseeding its generator from the clock.
    virtual double Random() = 0;
    virtual void Randomize() = 0;

    // A tone of the given frequency; returns once it has finished sounding.
    virtual void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) = 0;

    // A modal box with one OK button; returns once the player has closed it.
    virtual void ShowMessage(std::string_view text) = 0;

    // The tick timer: its switch and its interval in milliseconds.
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual std::uint32_t TickInterval() const = 0;
    virtual void SetTickInterval(std::uint32_t ms) = 0;

    // Give the composed playfield its 640 × 480 size and fill it black.
    virtual void ClearBackBuffer() = 0;
    // Compose the playfield and show it in the window.
    virtual void DrawScreen() = 0;
};

}  // namespace game
