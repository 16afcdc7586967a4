// The rules played on the known stage with no window: every stage from the
// seed the tests' build of the program uses (KNOWN_STAGE_SEED), ticks and
// Rights by hand, the boxes and the eating tones counted.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Random.h"
#include "game/Rules.h"

class SeededHost : public game::GameHost {
public:
    double Random() override { return random_.Next(); }
    void Randomize() override { random_.Seed(KNOWN_STAGE_SEED); }
    void Beep(std::uint32_t hz, std::uint32_t) override { Eats += hz == game::EatTone.FrequencyHz; }
    void ShowMessage(std::string_view) override { Boxes++; }
    void SetTimerEnabled(bool) override {}
    std::uint32_t TickInterval() const override { return game::StartTickInterval; }
    void SetTickInterval(std::uint32_t) override {}
    void ClearBackBuffer() override {}
    void DrawScreen() override {}
    int Boxes = 0;
    int Eats = 0;

private:
    platform::TRandom random_;
};

struct TPlay {
    game::GameState State;
    SeededHost Host;
    void Tick() { game::Timer1Timer(State, Host); }
    void Ticks(unsigned n) {
        for (unsigned t = 0; t < n && Host.Boxes == 0; ++t) Tick();
    }
    void Right() {
        std::uint16_t key = keys::Right;
        game::FormKeyDown(State, Host, key, {});
    }
};
