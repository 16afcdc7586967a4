// Keys: walking, falling, spinning and climbing, and what CheckGame makes of
// the result (eating, a thread under the creature, clear and capture).
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "FieldText.h"
#include "game/Rules.h"

using game::CellKind;
using game::Picture;
using keys::TShiftState;
using testing_support::FakeHost;
using testing_support::RowsOf;
using testing_support::StateFromRows;

namespace {

constexpr std::uint16_t Left = keys::Left, Right = keys::Right, Up = keys::Up,
                        Down = keys::Down;
// The outcome that one climbed cell adds. The Up that spins the thread adds none, so three Ups
// from a floor expect this twice.
const std::string Climb = "tone 50/80";

// The key is taken by value, so when FormKeyDown zeroes a key it has consumed, only this copy
// changes. A test that looks at the key afterwards has to call FormKeyDown itself.
void Press(game::GameState& s, FakeHost& host, std::uint16_t key, TShiftState shift = {}) {
    game::FormKeyDown(s, host, key, shift);
}

// One script: the keys are pressed in order from the field in rows, and the checks look only at
// the state after the last of them.
struct KeyCase {
    const char* name;
    std::vector<std::string> rows;  // the field's top rows; the rest is Block
    std::vector<std::uint16_t> keys;
    int x, y;                        // where the creature ends
    Picture sprite;
    std::vector<std::string> after;  // the same top rows afterwards ({} = unchanged)
    // Tones and boxes in order. Timer switches are left out of these, and an empty list demands
    // silence.
    std::vector<std::string> outcomes;
};

// A hole at x 5 over the creature; the food keeps the stage going.
const std::vector<std::string> Shaft = {
    "####################",
    "#..................#",
    "#..................#",
    "#####.##############",
    "#..................#",
    "#....P............o#",
};

// Shown by name in test listings.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Coordinates count the walls: x runs right and y runs down from the corner block at (0, 0). In
// the floor's edge case the first Right takes the creature from (2, 1) to (3, 2), inside the hole;
// the second is blocked by (4, 2) and only drops it to (3, 3). From Shaft, the first Up threads x
// 5 at y 4 to 1 while the creature stays at y 5; each later Up moves it one cell and empties the
// cell it enters, until y 1, where a further Up is silent.
const KeyCase KeyCases[] = {
    {"left into a wall turns, stays and still falls",
     {"####################",
      "#P.................#",
      "#.................o#",
      "####################"},
     {Left}, 1, 2, Picture::Pomuru1, {}, {}},
    {"right into a wall likewise",
     {"####################",
      "#.o...............P#",
      "#..................#",
      "####################"},
     {Right}, 18, 2, Picture::Pomuru2, {}, {}},
    {"off a floor's edge it drops one row per key",
     {"####################",
      "#.P...............o#",
      "###.################",
      "#..................#",
      "#..................#",
      "####################"},
     {Right, Right}, 3, 3, Picture::Pomuru2, {}, {}},
    {"up under a block does nothing at all",
     {"####################",
      "#P................o#",
      "#..................#",
      "####################"},
     {Up}, 1, 1, Picture::Pomuru1, {}, {}},
    {"up on a floor spins a thread to the next block",
     Shaft, {Up}, 5, 5, Picture::Pomuru3,
     {"####################",
      "#....|.............#",
      "#....|.............#",
      "#####|##############",
      "#....|.............#",
      "#.................o#"},
     {}},
    {"each further up climbs one cell and uses it up",
     Shaft, {Up, Up, Up}, 5, 3, Picture::Pomuru3,
     {"####################",
      "#....|.............#",
      "#....|.............#",
      "#####.##############",
      "#..................#",
      "#.................o#"},
     {Climb, Climb}},
    {"through the hole and onto the floor above",
     Shaft, {Up, Up, Up, Up, Right}, 6, 2, Picture::Pomuru2,
     {"####################",
      "#....|.............#",
      "#..................#",
      "#####.##############",
      "#..................#",
      "#.................o#"},
     {Climb, Climb, Climb}},
    {"at the top the thread is gone and it drops at the next move",
     Shaft, {Up, Up, Up, Up, Up, Up, Right}, 6, 2, Picture::Pomuru2,
     {"####################",
      "#..................#",
      "#..................#",
      "#####.##############",
      "#..................#",
      "#.................o#"},
     {Climb, Climb, Climb, Climb}},
    {"up while falling hangs at once",
     {"####################",
      "#..................#",
      "#P.................#",
      "#..................#",
      "#.................o#",
      "####################"},
     {Up, Left}, 1, 2, Picture::Pomuru1,
     {"####################",
      "#|.................#",
      "#..................#",
      "#..................#",
      "#.................o#",
      "####################"},
     {}},
    {"stepping into a thread cell wipes it",
     {"####################",
      "#.|P..............o#",
      "####################"},
     {Left}, 2, 1, Picture::Pomuru1,
     {"####################",
      "#.................o#",
      "####################"},
     {}},
    {"food is eaten for a tone",
     {"####################",
      "#Po...............o#",
      "####################"},
     {Right}, 2, 1, Picture::Pomuru2,
     {"####################",
      "#.................o#",
      "####################"},
     {"tone 1000/125"}},
    {"keys without an action change nothing",
     Shaft, {Down, keys::Space, 'A', 0}, 5, 5, Picture::Pomuru1, {}, {}},
};

class KeyScript : public ::testing::TestWithParam<KeyCase> {};

// No tick runs between the keys, so all falling and climbing seen here is the work of the key
// handler alone.
TEST_P(KeyScript, EndsWhereExpected) {
    const KeyCase& c = GetParam();
    game::GameState s = StateFromRows(c.rows);
    s.MantisX = 18, s.MantisY = 13;  // far away, below the rows given
    // Rows that are not given are Block, so the mantis needs a cell opened for it to stand in.
    s.Field[18][13] = CellKind::Empty;
    FakeHost host(s);
    for (std::uint16_t key : c.keys) Press(s, host, key);

    EXPECT_EQ(s.PlayerX, c.x);
    EXPECT_EQ(s.PlayerY, c.y);
    EXPECT_EQ(s.PlayerSprite, c.sprite);
    std::vector<std::string> expected = c.after;
    if (expected.empty()) {  // unchanged, bar the movers' letters
        expected = c.rows;
        for (auto& row : expected)
            for (char& ch : row)
                if (ch == 'P' || ch == 'M') ch = '.';
    }
    // Only as many rows as the case gives are compared; the filler below, with the mantis's cell,
    // stays out of it.
    EXPECT_EQ(RowsOf(s.Field, static_cast<int>(c.rows.size())), expected);
    EXPECT_EQ(host.Outcomes(), c.outcomes);
    // This holds for keys without an action too: the case with Down, Space, A and 0 expects four
    // frames.
    EXPECT_EQ(host.Frames.size(), c.keys.size()) << "every key redraws once";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyScript, ::testing::ValuesIn(KeyCases), testing_support::CaseName());

// The second flag alone decides: it flips the layout with or without the other two, and the third
// flag by itself does not. FullScreen starts false, so after one key it equals the expected flip.
TEST(FormKeyDown, AltEnterFlipsTheLayoutAndIsConsumed) {
    struct Case { TShiftState shift; bool flips; };
    const Case cases[] = {{{false, true, false}, true},  {{true, true, true}, true},
                          {{false, false, true}, false}, {{false, false, false}, false}};
    for (const Case& c : cases) {
        game::GameState s = StateFromRows(Shaft);
        FakeHost host(s);
        // A variable of its own, because the handler reports a consumed key by writing 0 back
        // through the reference.
        std::uint16_t key = keys::Return;
        game::FormKeyDown(s, host, key, c.shift);
        EXPECT_EQ(s.FullScreen, c.flips);
        EXPECT_EQ(key, c.flips ? 0 : keys::Return);
        EXPECT_EQ(host.Frames.size(), 1u);
    }
}

TEST(FormKeyDown, ArrowsActWhateverModifiersAreHeld) {
    game::GameState s = StateFromRows(Shaft);
    FakeHost host(s);
    Press(s, host, Right, {true, true, true});
    EXPECT_EQ(s.PlayerX, 6);
    // The creature is now at (6, 5) under the block at (6, 3), so there is one open cell, (6, 4),
    // for the thread.
    Press(s, host, Up, {false, true, false});
    EXPECT_EQ(s.PlayerSprite, Picture::Pomuru3);
}

// Compared whole, so order, pitch, length and the box's text all count.
const std::vector<std::string> ClearSequence = {"tone 800/125", "tone 600/125", "tone 800/125",
                                                "tone 1000/125", "box ステージクリア!!"};
const std::vector<std::string> CaptureSequence = {"tone 50/125", "tone 80/125", "tone 30/125",
                                                  "box ゲームオーバーです。"};

TEST(CheckGame, EatingTheLastFoodClearsTheStageBeforeAnyCapture) {
    // The mantis stands on the last food; stepping onto it both eats and meets it.
    game::GameState s = StateFromRows({"####################",
                                       "#Pm................#",
                                       "####################"});
    // A score other than zero, so that keeping it can be told from resetting it: 200 and 100 for
    // the food make 300.
    s.Score = 200;
    FakeHost host(s);
    Press(s, host, Right);

    std::vector<std::string> expected = {"tone 1000/125"};
    expected.insert(expected.end(), ClearSequence.begin(), ClearSequence.end());
    EXPECT_EQ(host.Outcomes(), expected);
    EXPECT_EQ(s.Score, 300) << "a clear keeps the score";
    EXPECT_EQ(host.Interval, 550u);
    EXPECT_EQ(host.Reseeds, 1) << "one new stage";
    // The creature had stepped to (2, 1), so finding it at (1, 1) shows that the new stage put it
    // back.
    EXPECT_EQ(std::make_pair(s.PlayerX, s.PlayerY), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(s.MantisX, s.MantisY), std::make_pair(18, 13));
    EXPECT_TRUE(host.TimerEnabled);
    // Timer off before the tones, on again only after the new stage.
    EXPECT_EQ(host.Log.front(), "tone 1000/125");
    EXPECT_EQ(host.Log[1], "timer off");
    EXPECT_EQ(host.Log.back(), "timer on");
    // Behind the box the ending stage shows, its last food already eaten.
    ASSERT_EQ(host.BoxBackdrops.size(), 1u);
    // The field is indexed column first, so this is the cell at x 2, y 1, where the food was.
    EXPECT_EQ(host.BoxBackdrops[0][2][1], CellKind::Empty);
}

TEST(CheckGame, WalkingIntoTheMantisEndsTheGame) {
    // The food at x 18 is needed: with none left, the clear would come before the capture.
    game::GameState s = StateFromRows({"####################",
                                       "#PM...............o#",
                                       "####################"});
    s.Score = 500;
    FakeHost host(s);
    // Differs from the 550 that a clear leaves in the other tests, so a changed pace would show.
    host.Interval = 450;
    Press(s, host, Right);

    EXPECT_EQ(host.Outcomes(), CaptureSequence);
    EXPECT_EQ(s.Score, 0);
    EXPECT_EQ(host.Interval, 450u) << "the pace carries into the next game";
    EXPECT_EQ(host.Reseeds, 1);
    EXPECT_EQ(std::make_pair(s.PlayerX, s.PlayerY), std::make_pair(1, 1));
    EXPECT_EQ(host.Log[0], "timer off");
    EXPECT_EQ(host.Log.back(), "timer on");
}

TEST(CheckGame, AStageBuiltWithoutFoodIsClearedAtTheFirstCheck) {
    game::GameState s;
    FakeHost host(s);
    // Each draw takes two numbers, x first, and the numerators are one less than the coordinates:
    // 2 of 17 gives x 3, and 3 of 12 gives y 4.
    for (int i = 0; i < 101 + 51; ++i) {  // every draw at (3, 4), over open air
        host.Randoms.push_back(2 / 17.0);
        host.Randoms.push_back(3 / 12.0);
    }
    game::NewStage(s, host);
    // Stops here if any food was placed, since the clear expected below depends on there being
    // none.
    ASSERT_EQ(game::CountFood(s), 0);

    // Down has no action of its own, so the clear comes from the check that follows every key.
    Press(s, host, Down);
    EXPECT_EQ(host.Outcomes(), ClearSequence);
    EXPECT_EQ(host.Interval, 550u);
    // One reseed from the NewStage call above and one from the stage built after the clear.
    EXPECT_EQ(host.Reseeds, 2);
}

TEST(CheckGame, CountsTheFoodLeft) {
    game::GameState s = StateFromRows({"####################",
                                       "#P..o....o....o....#",
                                       "####################"});
    FakeHost host(s);
    // Called directly, without a key. The food at x 4, 9 and 14 makes 3, and an empty log means
    // that the timer was not touched either.
    game::CheckGame(s, host);
    EXPECT_EQ(s.FoodLeft, 3);
    EXPECT_TRUE(host.Log.empty());
}

}  // namespace
