// Long games from many seeds, with every invariant checked after every event:
// random keys (quick, a million events and more) and a food hunter (slower,
// the one that reaches stage clears and the shortened ticks after them).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Invariants.h"
#include "Player.h"

namespace {

using proof::InvariantChecker;

struct SoakCase {
    const char* name;
    int seeds;
    int eventsPerSeed;
    int keysPerTick;  // 0: random keys; otherwise the hunter at this pace
};

// Seeds of each case start at a distinct base so no two cases replay one game.
const SoakCase SoakCases[] = {
    {"RandomKeys1", 60, 5000, 0},  // 4 × 60 × 5000 = 1.2 million events
    {"RandomKeys2", 60, 5000, 0},
    {"RandomKeys3", 60, 5000, 0},
    {"RandomKeys4", 60, 5000, 0},
    {"HunterFast", 15, 2000, 4},  // a key-masher: four keys to a tick
    {"HunterCalm", 15, 2000, 8},
};

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, EveryInvariantHoldsAfterEveryEvent) {
    const SoakCase& c = SoakCases[GetParam()];
    InvariantChecker::Tally total;
    for (int i = 0; i < c.seeds; ++i) {
        const std::uint64_t seed = 100000u * static_cast<std::uint64_t>(GetParam()) + static_cast<std::uint64_t>(i);
        proof::Driver d(seed);
        InvariantChecker checker(d);
        std::mt19937_64 keys(seed * 7919u + 1u);
        proof::FoodHunter hunter(seed, c.keysPerTick);
        for (int n = 0; n < c.eventsPerSeed; ++n) {
            const proof::Event e = c.keysPerTick == 0 ? proof::RandomEvent(keys) : hunter.Next(d.state);
            const std::string error = checker.After(e, d.Apply(e), d);
            ASSERT_EQ(error, "") << "seed " << seed;
        }
        const InvariantChecker::Tally& t = checker.Counts();
        total.events += t.events;
        total.clears += t.clears;
        total.captures += t.captures;
        total.eats += t.eats;
        total.climbs += t.climbs;
    }
    // The outcomes must have been reached, or their checks proved nothing.
    EXPECT_GT(total.captures, 0u);
    EXPECT_GT(total.eats, 0u);
    EXPECT_GT(total.climbs, 0u);
    if (c.keysPerTick != 0) {
        EXPECT_GT(total.clears, 0u);
    }
    std::printf("%s: %llu events, %llu clears, %llu captures, %llu eats, %llu climbs\n", c.name,
                static_cast<unsigned long long>(total.events), static_cast<unsigned long long>(total.clears),
                static_cast<unsigned long long>(total.captures), static_cast<unsigned long long>(total.eats),
                static_cast<unsigned long long>(total.climbs));
}

INSTANTIATE_TEST_SUITE_P(Play, Soak, ::testing::Range(0, static_cast<int>(std::size(SoakCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return SoakCases[info.param].name; });

}  // namespace
