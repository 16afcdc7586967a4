// The tick: the creature's timed fall and the mantis's pursuit, then the
// frame, then the check; and the pace across clears.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "FakeHost.h"
#include "FieldText.h"
#include "game/Rules.h"

using game::CellKind;
using game::Picture;
using testing_support::FakeHost;
using testing_support::StateFromRows;

namespace {

// u values that the tick's draw turns into r = 1, 2 and 3.
double DrawFor(int r) { return r == 1 ? 0.1 : r == 2 ? 0.5 : 0.9; }

// One tick on a small board. The index of a string in rows is y and the index of a character in it
// is x: # is a block, P the creature, M the mantis, o a food, | a thread. In the first case M is
// character 8 of row 2, so it starts at (8, 2).
struct TickCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int> draws;  // the case holds for each of these r
    int mantisX, mantisY;  // where the mantis ends
    Picture mantisSprite;  // the picture it ends with (fixture starts with KAMAKIRI2)
    // The creature falls before the mantis moves, so this can differ from its start: in the case
    // that stays on its floor, P starts over open air in row 1 and ends in row 2.
    int playerY;           // where the creature ends
};

// Shown by name in test listings.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

// Every board keeps a food that the creature does not reach, so no tick here clears the stage. The
// sideways and the vertical step are separate: with its climb blocked, the mantis still goes from
// (10, 3) to (9, 3).
const TickCase TickCases[] = {
    {"same column: no sideways step, picture kept",
     {"####################",
      "#..................#",
      "#.......M..........#",
      "#########.##########",
      "#..................#",
      "#.......P.........o#"},
     {2}, 8, 2, Picture::Kamakiri2, 5},
    {"creature lower: never climbs, drops where it can",
     {"####################",
      "#M.................#",
      "#..................#",
      "#..........P......o#",
      "####################"},
     {2}, 2, 2, Picture::Kamakiri2, 3},
    {"creature on the same row: no climb, the floor holds it",
     {"####################",
      "#........M.....P..o#",
      "####################"},
     {2}, 10, 1, Picture::Kamakiri2, 1},
    {"creature hanging higher: climbs on any draw",
     {"####################",
      "#.|................#",
      "#.P................#",
      "#..................#",
      "#..M..............o#",
      "####################"},
     {1, 2, 3}, 2, 3, Picture::Kamakiri1, 2},
    {"creature higher, not hanging, r = 1 or 3: drops instead",
     {"####################",
      "#.P................#",
      "###.################",
      "#..M...............#",
      "#.................o#",
      "####################"},
     {1, 3}, 2, 4, Picture::Kamakiri1, 1},
    {"creature higher, not hanging, r = 1 or 3: stays on its floor",
     {"####################",
      "#.P................#",
      "#..................#",
      "#..M..............o#",
      "####################"},
     {1, 3}, 2, 3, Picture::Kamakiri1, 2},
    {"creature higher on r = 2: climbs and closes in, a diagonal step",
     {"####################",
      "#..................#",
      "#.......P..........#",
      "#########.##########",
      "#..................#",
      "#.........M.......o#"},
     {2}, 9, 4, Picture::Kamakiri1, 2},
    {"climb blocked by the floor above: stays",
     {"####################",
      "#.......P.........o#",
      "####################",
      "#.........M........#",
      "####################"},
     {2}, 9, 3, Picture::Kamakiri1, 1},
    {"blocks on both sides: keeps its column and picture",
     {"####################",
      "#Po..............#M#",
      "####################"},
     {1}, 18, 1, Picture::Kamakiri2, 1},
    {"toward the right it faces right",
     {"####################",
      "#M..........P.....o#",
      "####################"},
     {2}, 2, 1, Picture::Kamakiri2, 1},
};

// The plain TEST(Tick, ...) tests below do not use this class. googletest registers the
// parameterised ones as Pursuit/Tick, so the two kinds sit in different suites and may share the
// name.
class Tick : public ::testing::TestWithParam<TickCase> {};

TEST_P(Tick, MovesTheMantisAsExpected) {
    const TickCase& c = GetParam();
    for (const int r : c.draws) {
        SCOPED_TRACE("r = " + std::to_string(r));
        // Built anew for each draw, since a tick moves the figures and every draw must start from
        // the same places.
        game::GameState s = StateFromRows(c.rows);
        // From this start, a final Kamakiri1 shows that the tick turned the mantis left, while
        // Kamakiri2 fits both a step to the right and no step.
        s.MantisSprite = Picture::Kamakiri2;
        const game::TField before = s.Field;
        FakeHost host(s);
        // 0.1 · 2 + 1 = 1.2 rounds to 1, 0.5 gives exactly 2, and 0.9 gives 2.8, which rounds to
        // 3.
        host.Randoms = {DrawFor(r)};
        game::Timer1Timer(s, host);

        EXPECT_EQ(std::make_pair(s.MantisX, s.MantisY), std::make_pair(c.mantisX, c.mantisY));
        EXPECT_EQ(s.MantisSprite, c.mantisSprite);
        EXPECT_EQ(s.PlayerY, c.playerY);
        EXPECT_EQ(s.Field, before) << "the mantis changes no cell";
        EXPECT_TRUE(host.Randoms.empty()) << "one draw per tick";
        EXPECT_EQ(host.Frames.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Pursuit, Tick, ::testing::ValuesIn(TickCases), testing_support::CaseName());

// The draw r = u·2 + 1 rounded halves to even is 2, the one draw on which a
// mantis climbs towards a creature that stands higher, for u in [1/4, 3/4]
// (both ends round to 2): half of all u. Just outside, r is 1 or 3.
struct DrawCase {
    double u;
    bool climbs;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << "u = " << c.u; }

class TickDraw : public ::testing::TestWithParam<DrawCase> {};

// The creature stands on a block at (2, 2), higher than the mantis and without a thread, so the
// draw alone decides. The cell above the mantis, (3, 2), is open but (2, 2) is not, so row 2 is
// reached only if the climb is judged from column 3, before any step to column 2. Without a climb
// the floor in row 4 holds it in row 3.
TEST_P(TickDraw, ClimbsOnTheMiddleHalfOfTheDraws) {
    game::GameState s = StateFromRows({"####################",
                                       "#.P................#",
                                       "###................#",
                                       "#..M..............o#",
                                       "####################"});
    FakeHost host(s);
    host.Randoms = {GetParam().u};
    game::Timer1Timer(s, host);
    EXPECT_EQ(s.MantisY, GetParam().climbs ? 2 : 3);
}

// 0.25 gives 1.5 and 0.75 gives 2.5, and both ties go to the even 2. A billionth outside,
// 1.499999998 rounds to 1 and 2.500000002 to 3.
INSTANTIATE_TEST_SUITE_P(Edges, TickDraw,
                         ::testing::Values(DrawCase{0.0, false}, DrawCase{0.25 - 1e-9, false}, DrawCase{0.25, true},
                                           DrawCase{0.5, true}, DrawCase{0.75, true}, DrawCase{0.75 + 1e-9, false},
                                           DrawCase{std::nextafter(1.0, 0.0), false}));

// No draw is queued: both stand on the same row, where no value of r makes the mantis climb.
TEST(Tick, FoodUnderTheMantisStaysAndShowsAgainWhenItLeaves) {
    game::GameState s = StateFromRows({"####################",
                                       "#P...............mo#",
                                       "####################"});
    FakeHost host(s);
    game::Timer1Timer(s, host);
    EXPECT_EQ(s.MantisX, 16);
    EXPECT_EQ(s.Field[17][1], CellKind::Food);
    EXPECT_EQ(s.FoodLeft, 2);
}

// The creature falls to (6, 2) while the mantis is still there; the mantis, now level with it,
// drops to (6, 3). A capture check between the two moves would end the game here, so it has to
// wait until both are done.
TEST(Tick, CreatureDroppingIntoTheMantisCellAsItDropsAwayIsNoCapture) {
    game::GameState s = StateFromRows({"####################",
                                       "#.....P...........o#",
                                       "#.....M............#",
                                       "#..................#",
                                       "####################"});
    FakeHost host(s);
    game::Timer1Timer(s, host);
    EXPECT_EQ(std::make_pair(s.PlayerX, s.PlayerY), std::make_pair(6, 2));
    EXPECT_EQ(std::make_pair(s.MantisX, s.MantisY), std::make_pair(6, 3));
    EXPECT_TRUE(host.Outcomes().empty());
}

// The second food, at (18, 2), keeps the stage from being cleared, so the tone is the only
// outcome. The floor in row 3 keeps the mantis away on any draw.
TEST(Tick, FoodReachedByFallingIsEatenAfterTheFrame) {
    game::GameState s = StateFromRows({"####################",
                                       "#P.................#",
                                       "#o................o#",
                                       "####################",
                                       "#.................M#"});
    s.Score = 300;
    FakeHost host(s);
    game::Timer1Timer(s, host);
    ASSERT_EQ(host.Frames.size(), 1u);
    EXPECT_EQ(host.Frames[0].PlayerY, 2);
    EXPECT_EQ(host.Frames[0].Score, 300) << "the frame shows the old score";
    EXPECT_EQ(s.Score, 400);
    EXPECT_EQ(host.Outcomes(), std::vector<std::string>{"tone 1000/125"});
}

TEST(Pace, ThirteenClearsTakeFiftyEachAndWrapPastZero) {
    game::GameState s;
    FakeHost host(s);
    const std::uint32_t start = host.Interval;
    ASSERT_EQ(start, game::StartTickInterval);
    for (int clear = 1; clear <= 13; ++clear) {
        // A stage whose only food lies under the creature's next step.
        s = StateFromRows({"####################",
                           "#Po................#",
                           "####################"});
        // The rows hold no M, so the mantis is put far from the creature, on a cell emptied for
        // it, where it cannot turn the clear into a capture.
        s.MantisX = 18, s.MantisY = 13, s.Field[18][13] = CellKind::Empty;
        std::uint16_t key = keys::Right;
        game::FormKeyDown(s, host, key, {});
        // The first clear leaves 550 and the twelfth 0. The thirteenth takes 50 from 0, which in
        // 32 unsigned bits is 4294967296 - 50 = 4294967246.
        const std::uint32_t expected = clear <= 12 ? 600u - 50u * clear : 4294967246u;
        EXPECT_EQ(host.Interval, expected) << "after clear " << clear;
        EXPECT_TRUE(host.TimerEnabled);
    }
    // A capture keeps the pace.
    s = StateFromRows({"####################",
                       "#PM...............o#",
                       "####################"});
    std::uint16_t key = keys::Right;
    game::FormKeyDown(s, host, key, {});
    EXPECT_EQ(host.Interval, 4294967246u);
    EXPECT_EQ(s.Score, 0);
}

}  // namespace
