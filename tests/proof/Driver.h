// A headless game: the real handlers (game::FormKeyDown, game::Timer1Timer,
// and through them game::CheckGame and game::NewStage) fed one event at a
// time, with no window. The host's random source is reseeded from the run's
// seed and the stage number, so a seed and an event list replay every stage;
// tones and boxes are recorded and return at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameHost.h"
#include "game/GameState.h"
#include "game/Rules.h"
#include "keys/Keys.h"

namespace proof {

// What a player and the clock give the game.
enum class Event : std::uint8_t { Left, Right, Up, Down, Space, AltEnter, Other, Tick };
inline constexpr int EventCount = 8;
// One letter per event, as replay files write them.
inline constexpr std::string_view EventLetters = "LRUDSAOT";

// 64-bit FNV-1a, for digests that must agree across builds.
struct Fnv1a {
    std::uint64_t Value = 0xcbf29ce484222325ull;
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            Value ^= bytes[i];
            Value *= 0x100000001b3ull;
        }
    }
    // Integers go in as little-endian bytes of a fixed width.
    void AddInt(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) {
            const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
            Add(&b, 1);
        }
    }
};

// What the host saw, in order. A box carries the state it was shown over.
struct Record {
    enum Kind : std::uint8_t { Tone, Box, TimerOff, TimerOn, Stage };
    Kind kind;
    std::uint32_t hz = 0, ms = 0;  // Tone
    std::string text;              // Box
    game::GameState shown{};       // Box: the stage behind it
    bool timerEnabled = false;     // Box, Stage: the timer at that moment
};

class ProofHost : public game::GameHost {
public:
    ProofHost(const game::GameState& state, std::uint64_t seed) : state_(state), seed_(seed) {}

    double Random() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    void Randomize() override {
        ++Stages;
        // splitmix64 of (seed, stage): every stage has a seed of its own.
        std::uint64_t z = seed_ + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(Stages);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        engine_.seed(z ^ (z >> 31));
        Recent.push_back({Record::Stage, 0, 0, {}, {}, TimerEnabled});
    }
    void Beep(std::uint32_t hz, std::uint32_t ms) override {
        Outcomes.AddInt(0, 1);
        Outcomes.AddInt(hz, 4);
        Outcomes.AddInt(ms, 4);
        Recent.push_back({Record::Tone, hz, ms, {}, {}, TimerEnabled});
    }
    void ShowMessage(std::string_view text) override {
        Outcomes.AddInt(1, 1);
        Outcomes.Add(text.data(), text.size());
        Recent.push_back({Record::Box, 0, 0, std::string(text), state_, TimerEnabled});
    }
    void SetTimerEnabled(bool enabled) override {
        TimerEnabled = enabled;
        Recent.push_back({enabled ? Record::TimerOn : Record::TimerOff, 0, 0, {}, {}, enabled});
    }
    std::uint32_t TickInterval() const override { return Interval; }
    void SetTickInterval(std::uint32_t ms) override { Interval = ms; }
    void ClearBackBuffer() override {}
    void DrawScreen() override { ++Frames; }

    std::vector<Record> Recent;  // since the checker last took them
    Fnv1a Outcomes;              // every tone and box of the run, in order
    int Stages = 0;              // NewStage calls, seen through Randomize
    std::uint64_t Frames = 0;
    std::uint32_t Interval = 0;
    bool TimerEnabled = true;

private:
    const game::GameState& state_;
    std::uint64_t seed_;
    std::mt19937_64 engine_;
};

class Driver {
public:
    // What the window's creation does: the start interval, then stage 1.
    explicit Driver(std::uint64_t seed) : host(state, seed) {
        host.SetTickInterval(game::StartTickInterval);
        game::NewStage(state, host);
    }

    // One event through the game's own handler, a key with the modifiers
    // `held` besides its own. Returns false for a tick the timer would not
    // deliver: while disabled, at interval 0, or once the interval has
    // wrapped past 0 (then it is weeks long).
    bool Apply(Event e, keys::TShiftState held = {}) {
        if (e == Event::Tick) {
            if (!host.TimerEnabled || host.Interval == 0 || host.Interval > game::StartTickInterval) return false;
            game::Timer1Timer(state, host);
            return true;
        }
        std::uint16_t key = 0;
        keys::TShiftState shift = held;
        switch (e) {
            case Event::Left: key = keys::Left; break;
            case Event::Right: key = keys::Right; break;
            case Event::Up: key = keys::Up; break;
            case Event::Down: key = keys::Down; break;
            case Event::Space: key = keys::Space; break;
            case Event::AltEnter: key = keys::Return; shift.Alt = true; break;
            case Event::Other: key = 'A'; break;
            case Event::Tick: break;
        }
        game::FormKeyDown(state, host, key, shift);
        return true;
    }

    game::GameState state;  // before host, which keeps a reference to it
    ProofHost host;
};

// A digest of the final state and of every tone and box on the way there.
inline std::uint64_t Digest(const Driver& d) {
    Fnv1a h;
    const game::GameState& s = d.state;
    for (const game::TColumn& column : s.Field)
        for (game::CellKind cell : column) h.AddInt(static_cast<std::uint32_t>(cell), 4);
    for (std::int32_t v : {s.PlayerX, s.PlayerY, s.MantisX, s.MantisY, s.Score, s.FoodLeft})
        h.AddInt(static_cast<std::uint32_t>(v), 4);
    h.AddInt(s.FullScreen, 1);
    h.AddInt(static_cast<std::uint8_t>(s.PlayerSprite), 1);
    h.AddInt(static_cast<std::uint8_t>(s.MantisSprite), 1);
    h.AddInt(d.host.Interval, 4);
    h.AddInt(static_cast<std::uint32_t>(d.host.Stages), 4);
    h.AddInt(d.host.Outcomes.Value, 8);
    return h.Value;
}

// Random play: the arrows and Up most of the time, a tick about every fifth
// event, now and then a key with no action or a layout switch.
inline Event RandomEvent(std::mt19937_64& rng) {
    static constexpr std::array<int, EventCount> weights = {24, 24, 24, 5, 2, 1, 2, 18};  // of 100
    int draw = static_cast<int>(rng() % 100);
    int e = 0;
    while (draw >= weights[e]) draw -= weights[e++];
    return static_cast<Event>(e);
}

}  // namespace proof
