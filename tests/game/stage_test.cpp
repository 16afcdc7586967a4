// Building a stage: the fixed frame, the holes and food it draws, the order of
// its draws, and how often each column is drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeHost.h"
#include "FieldText.h"
#include "game/Rules.h"

using game::CellKind;
using testing_support::FakeHost;

namespace {

bool IsFloorRow(int y) { return y == 0 || y == 3 || y == 6 || y == 9 || y == 12 || y == 14; }

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    struct Case { double in; int out; };
    for (auto [in, out] : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {16.5, 16}, {17.0, 17}, {-0.5, 0},
                           {0.49999999999999994, 0}, {1092.8, 1093}, {8.5, 8}, {6.0, 6}})
        EXPECT_EQ(game::RoundHalfEven(in), out) << in;
}

TEST(NewStage, KeepsItsInvariantsOnManySeeds) {
    for (std::uint64_t seed = 1; seed <= 500; ++seed) {
        game::GameState s;
        s.Score = 700;
        s.FullScreen = true;
        FakeHost host(s, seed);
        game::NewStage(s, host);
        SCOPED_TRACE(seed);

        for (int x = 0; x < game::FieldWidth; ++x)
            for (int y = 0; y < game::FieldHeight; ++y) {
                const CellKind c = s.Field[x][y];
                const bool border = x == 0 || x == 19 || y == 0 || y == 14;
                if (border) {
                    ASSERT_EQ(c, CellKind::Block) << x << "," << y;
                }
                if (c == CellKind::Block) {
                    ASSERT_TRUE(border || IsFloorRow(y)) << x << "," << y;
                }
                if (c == CellKind::Food) {
                    ASSERT_TRUE(y == 2 || y == 5 || y == 8 || y == 11 || y == 13) << x << "," << y;
                    ASSERT_EQ(s.Field[x][y + 1], CellKind::Block) << "food over a hole at " << x << "," << y;
                }
                ASSERT_NE(c, CellKind::Thread);
            }
        EXPECT_EQ(s.PlayerX, 1);
        EXPECT_EQ(s.PlayerY, 1);
        EXPECT_EQ(s.MantisX, 18);
        EXPECT_EQ(s.MantisY, 13);
        EXPECT_EQ(s.PlayerSprite, game::Picture::Pomuru2);
        EXPECT_EQ(s.MantisSprite, game::Picture::Kamakiri1);
        EXPECT_EQ(s.Score, 700);  // a stage leaves the score and layout alone
        EXPECT_TRUE(s.FullScreen);
        EXPECT_EQ(host.Reseeds, 1);
        EXPECT_EQ(host.BackBufferClears, 1);
        ASSERT_EQ(host.Frames.size(), 1u);  // and is shown once it is built
    }
}

// Draws that land on chosen cells: u = k / n rounds back to k exactly.
void DrawCell(FakeHost& host, int x, int y) {
    host.Randoms.push_back((x - 1) / 17.0);
    host.Randoms.push_back((y - 1) / 12.0);
}

TEST(NewStage, DrawsHolesThenFoodWithXBeforeY) {
    game::GameState s;
    FakeHost host(s);
    DrawCell(host, 5, 3);    // a hole in the second floor
    DrawCell(host, 18, 12);  // a hole at the far right of the fifth floor
    DrawCell(host, 1, 9);
    for (int i = 3; i < 101; ++i) DrawCell(host, 2, 1);  // open air already
    DrawCell(host, 5, 2);    // over the hole just made: no food
    DrawCell(host, 6, 2);    // on the floor
    DrawCell(host, 18, 13);  // on the bottom wall, under the mantis
    DrawCell(host, 1, 11);   // on the floor at the far left
    DrawCell(host, 18, 11);  // over the far-right hole: no food
    for (int i = 5; i < 51; ++i) DrawCell(host, 3, 4);  // over open air: nothing
    game::NewStage(s, host);

    const std::vector<std::string> expected = {
        "####################",  // 0
        "#..................#",
        "#.....o............#",
        "#####.##############",  // 3
        "#..................#",
        "#..................#",
        "####################",  // 6
        "#..................#",
        "#..................#",
        "#.##################",  // 9
        "#..................#",
        "#o.................#",
        "##################.#",  // 12
        "#.................o#",
        "####################",  // 14
    };
    EXPECT_EQ(testing_support::RowsOf(s.Field), expected);
    EXPECT_TRUE(host.Randoms.empty()) << "exactly 2 × (101 + 51) draws";
}

TEST(NewStage, EdgeColumnsAreDrawnHalfAsOftenAsTheOthers) {
    // The chance that a floor cell survives n draws of probability p is
    // (1 - p)^n; the edge columns are drawn with p = 1/34 · 1/12 per draw, the
    // others with twice that. A truncating draw never opens column 18 at all.
    constexpr int stages = 4000;
    std::array<int, game::FieldWidth> opened{};
    game::GameState s;
    FakeHost host(s, 12345);
    for (int i = 0; i < stages; ++i) {
        game::NewStage(s, host);
        for (int x = 1; x <= 18; ++x)
            for (int y : {3, 6, 9, 12}) opened[x] += s.Field[x][y] == CellKind::Empty;
    }
    auto rate = [&](int x) { return opened[x] / (4.0 * stages); };
    const double edgeExpected = 1 - std::pow(1 - 1.0 / 408, 101);
    const double innerExpected = 1 - std::pow(1 - 1.0 / 204, 101);
    for (int x : {1, 18}) EXPECT_NEAR(rate(x), edgeExpected, 0.02) << "column " << x;
    for (int x = 2; x <= 17; ++x) EXPECT_NEAR(rate(x), innerExpected, 0.025) << "column " << x;

    // And the draw itself: ends half as likely as the values between.
    std::array<int, 19> seen{};
    for (int i = 0; i < 340000; ++i) ++seen[game::Rnd(host, 17) + 1];
    for (int x = 2; x <= 17; ++x) EXPECT_NEAR(seen[x] / 340000.0, 1.0 / 17, 0.002);
    for (int x : {1, 18}) EXPECT_NEAR(seen[x] / 340000.0, 1.0 / 34, 0.002);
}

}  // namespace
