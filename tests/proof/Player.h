// A player that hunts food, so that soaks and replays reach stage clears,
// which random keys never do. It plans on copies of the state with the game's
// own key handler: a breadth-first search over Left, Right and Up for the
// nearest key sequence that eats, ignoring the mantis. The clock still ticks.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Driver.h"

namespace proof {

class FoodHunter {
public:
    // About one tick for every `keysPerTick` keys, a key-masher's pace.
    FoodHunter(std::uint64_t seed, int keysPerTick) : rng_(seed), keysPerTick_(keysPerTick) {}

    Event Next(const game::GameState& s) {
        if (rng_() % static_cast<std::uint64_t>(keysPerTick_ + 1) == 0) return Event::Tick;
        if (wander_ > 0) {
            --wander_;
            return RandomEvent(rng_);
        }
        if (plan_.empty() || Key(s) != expected_.front()) Plan(s);
        if (plan_.empty()) {
            wander_ = 8;  // nothing in reach: stray a little before looking again
            return RandomEvent(rng_);
        }
        const Event e = plan_.front();
        plan_.pop_front();
        expected_.pop_front();
        return e;
    }

private:
    // A host for planning: no sound, no box, a fixed draw; it only notes
    // whether the last move ate, cleared or was caught.
    struct PlanHost : game::GameHost {
        bool ate = false, caught = false;
        double Random() override { return 0.5; }
        void Randomize() override {}
        void Beep(std::uint32_t hz, std::uint32_t) override { ate |= hz == game::EatTone.FrequencyHz; }
        void ShowMessage(std::string_view text) override { caught |= text == game::GameOverText; }
        void SetTimerEnabled(bool) override {}
        std::uint32_t TickInterval() const override { return 600; }
        void SetTickInterval(std::uint32_t) override {}
        void ClearBackBuffer() override {}
        void DrawScreen() override {}
    };

    // What a plan step must find: the creature's cell and the whole field.
    // (Cell kinds fit in two bits; a word-wise mix is plenty for a search.)
    static std::uint64_t Key(const game::GameState& s) {
        std::uint64_t h = static_cast<std::uint64_t>(s.PlayerX) * 31 + static_cast<std::uint64_t>(s.PlayerY);
        for (const game::TColumn& column : s.Field) {
            std::uint64_t bits = 0;
            for (game::CellKind cell : column) bits = bits << 2 | static_cast<std::uint64_t>(cell);
            h = (h ^ bits) * 0x9e3779b97f4a7c15ull;
            h ^= h >> 29;
        }
        return h;
    }

    void Plan(const game::GameState& start) {
        plan_.clear();
        expected_.clear();
        std::vector<Node>& nodes = nodes_;
        nodes.assign(1, {start, -1, Event::Tick});
        seen_.clear();
        seen_.insert(Key(start));
        for (std::size_t i = 0; i < nodes.size() && nodes.size() < MaxNodes; ++i) {
            for (Event e : {Event::Left, Event::Right, Event::Up}) {
                Node next{nodes[i].state, static_cast<int>(i), e};
                PlanHost host;
                std::uint16_t key = e == Event::Left ? keys::Left : e == Event::Right ? keys::Right : keys::Up;
                game::FormKeyDown(next.state, host, key, {});
                if (host.caught || !seen_.insert(Key(next.state)).second) continue;
                nodes.push_back(next);
                if (host.ate) {
                    for (int n = static_cast<int>(nodes.size()) - 1; nodes[n].parent >= 0; n = nodes[n].parent) {
                        plan_.push_front(nodes[n].via);
                        expected_.push_front(Key(nodes[nodes[n].parent].state));
                    }
                    return;
                }
            }
        }
    }

    static constexpr std::size_t MaxNodes = 3000;
    struct Node {
        game::GameState state;
        int parent;
        Event via;
    };
    // Kept between searches so that each does not allocate anew.
    std::vector<Node> nodes_;
    std::unordered_set<std::uint64_t> seen_;
    std::mt19937_64 rng_;
    int keysPerTick_;
    int wander_ = 0;
    std::deque<Event> plan_;
    std::deque<std::uint64_t> expected_;  // the Key() each planned step starts from
};

}  // namespace proof
