// A stand-in for the window that the rules talk to: random numbers from a
// fixed list (then from a seeded generator), tones and boxes recorded instead
// of played, and the timer as two plain fields. Nothing sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameHost.h"
#include "game/GameState.h"

namespace testing_support {

class FakeHost : public game::GameHost {
public:
    explicit FakeHost(const game::GameState& state, std::uint64_t seed = 1) : state_(state), engine_(seed) {}

    // Values handed out first, in order, before the seeded generator.
    std::deque<double> Randoms;

    double Random() override {
        if (!Randoms.empty()) {
            const double u = Randoms.front();
            Randoms.pop_front();
            return u;
        }
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    void Randomize() override { ++Reseeds; }
    void Beep(std::uint32_t hz, std::uint32_t ms) override {
        Log.push_back("tone " + std::to_string(hz) + "/" + std::to_string(ms));
    }
    void ShowMessage(std::string_view text) override {
        Log.push_back("box " + std::string(text));
        // What the window shows behind the box: the ending stage, as it is now.
        BoxBackdrops.push_back(state_.Field);
    }
    void SetTimerEnabled(bool enabled) override {
        TimerEnabled = enabled;
        Log.push_back(enabled ? "timer on" : "timer off");
    }
    std::uint32_t TickInterval() const override { return Interval; }
    void SetTickInterval(std::uint32_t ms) override { Interval = ms; }
    void ClearBackBuffer() override { ++BackBufferClears; }
    void DrawScreen() override {
        Frames.push_back({state_.Score, state_.PlayerX, state_.PlayerY, state_.MantisX, state_.MantisY});
    }

    // Only the tones and boxes, the sounds and sights of an outcome.
    std::vector<std::string> Outcomes() const {
        std::vector<std::string> out;
        for (const auto& line : Log)
            if (line.starts_with("tone") || line.starts_with("box")) out.push_back(line);
        return out;
    }

    struct Frame {
        int Score, PlayerX, PlayerY, MantisX, MantisY;
    };

    std::vector<std::string> Log;
    std::vector<game::TField> BoxBackdrops;
    std::vector<Frame> Frames;
    std::uint32_t Interval = 600;
    bool TimerEnabled = true;
    int Reseeds = 0;
    int BackBufferClears = 0;

private:
    const game::GameState& state_;
    std::mt19937_64 engine_;
};

}  // namespace testing_support
