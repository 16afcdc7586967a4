// Long games from many seeds, with every invariant checked after every event:
// random keys (quick, a million events and more) and a food hunter (slower,
// the one that reaches stage clears and the shortened ticks after them).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Invariants.h"
#include "Player.h"

namespace {

using proof::InvariantChecker;

struct SoakCase {
    const char* name;
    int shards;  // tests of its own, for running side by side
    int seeds;   // a shard's
    int eventsPerSeed;
    int keysPerTick;  // 0: random keys; otherwise the hunter at this pace
};

const SoakCase SoakCases[] = {
    {"RandomKeys", 4, 60, 5000, 0},  // 4 × 60 × 5000 = 1.2 million events
    {"HunterFast", 1, 15, 2000, 4},  // a key-masher: four keys to a tick
    {"HunterCalm", 1, 15, 2000, 8},
};

// One test per shard of each case. Seeds of each shard start at a distinct
// base (its place in this list) so no two shards replay one game.
struct Shard {
    const SoakCase* soak;
    int number;  // from 1
    int place;
};

void PrintTo(const Shard& shard, std::ostream* os) { *os << shard.soak->name << " " << shard.number; }

std::vector<Shard> Shards() {
    std::vector<Shard> shards;
    for (const SoakCase& c : SoakCases)
        for (int n = 1; n <= c.shards; ++n) shards.push_back({&c, n, static_cast<int>(shards.size())});
    return shards;
}

class Soak : public ::testing::TestWithParam<Shard> {};

TEST_P(Soak, EveryInvariantHoldsAfterEveryEvent) {
    const SoakCase& c = *GetParam().soak;
    InvariantChecker::Tally total;
    for (int i = 0; i < c.seeds; ++i) {
        const std::uint64_t seed =
            100000u * static_cast<std::uint64_t>(GetParam().place) + static_cast<std::uint64_t>(i);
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

INSTANTIATE_TEST_SUITE_P(Play, Soak, ::testing::ValuesIn(Shards()), [](const ::testing::TestParamInfo<Shard>& info) {
    const Shard& shard = info.param;
    return std::string(shard.soak->name) + (shard.soak->shards > 1 ? std::to_string(shard.number) : "");
});

}  // namespace
