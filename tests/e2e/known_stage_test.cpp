// The known stage the end-to-end runs end a stage on: the rules and the
// program's random source, seeded as the tests' build of the program seeds
// them. Left alone the creature is never caught (no box comes while a run
// looks at something else); the Rights, typed at whatever tick and however
// far apart, always bring the box within a few seconds of play. The page's
// tests' walk to food (tests/web/page_test.js, WalkToFood) reaches it with
// the ticks coming wherever they may, but for its two deadlines.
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

// The walk: a Right with the first frame (shown before the first tick, so
// at most one has come before the Right), one with the creature at (2, 2),
// one at (3, 2), which steps off into a hole, one within two ticks of that,
// then the creature lands left of the food at (6, 5) with room beyond it.
// The page's cases then type a Right that eats and one more (web.repeats),
// or wait for the audio's rest and type the Right that eats
// (web.late_suspend), the mantis out of reach meanwhile.
TEST(KnownStage, ThePagesWalkReachesTheFoodWhenever) {
    constexpr unsigned LongestWaitTicks = 12;  // a wait for the field (3 s) and a rest (5 s) and more
    TPlay idle;
    game::NewStage(idle.State, idle.Host);
    std::mt19937 gaps(2);
    for (unsigned before = 0; before <= 1; ++before)
        for (unsigned inAir = 0; inAir <= 2; ++inAir)
            for (int attempt = 0; attempt < 2000; ++attempt) {
                TPlay play = idle;
                const auto gap = [&] { return attempt == 0 ? 0u : gaps() % (LongestWaitTicks + 1); };
                const auto at = [&](int x, int y) { return play.State.PlayerX == x && play.State.PlayerY == y; };
                play.Ticks(before);
                play.Right();
                play.Ticks(gap());
                ASSERT_TRUE(at(2, 2)) << before << " " << inAir << " " << attempt;
                play.Right();
                play.Ticks(gap());
                ASSERT_TRUE(at(3, 2)) << before << " " << inAir << " " << attempt;
                play.Right();
                play.Ticks(inAir);
                play.Right();
                play.Ticks(2 + gap());
                ASSERT_TRUE(at(5, 5)) << before << " " << inAir << " " << attempt;
                const auto& f = play.State.Field;
                ASSERT_EQ(f[5][6], game::CellKind::Block);
                ASSERT_EQ(f[6][5], game::CellKind::Food);
                ASSERT_NE(f[7][5], game::CellKind::Block);
                ASSERT_NE(f[8][5], game::CellKind::Block);
                ASSERT_EQ(play.Host.Eats, 0);
                ASSERT_EQ(play.Host.Boxes, 0);

                TPlay repeats = play;
                repeats.Right();
                repeats.Right();
                repeats.Ticks(gap());
                EXPECT_TRUE(repeats.Host.Eats == 1 && repeats.Host.Boxes == 0 && repeats.State.PlayerX == 7)
                    << before << " " << inAir << " " << attempt;

                TPlay late = play;
                late.Ticks(gap());
                late.Right();
                late.Ticks(gap());
                EXPECT_TRUE(late.Host.Eats == 1 && late.Host.Boxes == 0 && late.State.PlayerX == 6)
                    << before << " " << inAir << " " << attempt;
            }
}

}  // namespace
