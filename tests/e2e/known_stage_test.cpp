// The known stage the end-to-end runs end a stage on: the rules and the
// program's random source, seeded as the tests' build of the program seeds
// them. Left alone the creature is never caught (no box comes while a run
// looks at something else); the Rights, typed at whatever tick and however
// far apart, always bring the box within a few seconds of play.
#include <gtest/gtest.h>

#include <random>

#include "KnownStagePlay.h"

namespace {

constexpr int LongestRunTicks = 700;  // a fault test's 400 s timeout, at 600 ms a tick
constexpr int BoxWithinTicks = 9;
constexpr int MostTicksBetweenKeys = 6;

TEST(KnownStage, LeftAloneTheCreatureIsNeverCaught) {
    TPlay play;
    game::NewStage(play.State, play.Host);
    for (int tick = 0; tick < LongestRunTicks; ++tick) play.Tick();
    EXPECT_EQ(play.Host.Boxes, 0);
}

TEST(KnownStage, TheRightsBringTheBoxWhenever) {
    TPlay idle;
    game::NewStage(idle.State, idle.Host);
    std::mt19937 gaps(1);
    for (int start = 0; start < LongestRunTicks; ++start, idle.Tick()) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            TPlay play = idle;
            for (int key = 0; key < KNOWN_STAGE_RIGHTS && play.Host.Boxes == 0; ++key) {
                const unsigned between = attempt == 0 ? 0 : gaps() % (MostTicksBetweenKeys + 1);
                for (unsigned t = 0; t < between && play.Host.Boxes == 0; ++t) play.Tick();
                if (play.Host.Boxes == 0) play.Right();
            }
            for (int t = 0; t < BoxWithinTicks && play.Host.Boxes == 0; ++t) play.Tick();
            ASSERT_EQ(play.Host.Boxes, 1) << "Rights typed from tick " << start << ", attempt " << attempt;
        }
    }
}

}  // namespace
