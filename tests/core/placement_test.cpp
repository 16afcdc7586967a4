// Pure helpers of the window layer: outer-frame placement, the title and the
// random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "core/Placement.h"
#include "core/Random.h"
#include "core/Title.h"

using namespace platform;

namespace {

// One row of the table: the outer frame asked for, the client area as it stands now, and the
// change PlaceOuterFrame must answer with.
struct PlacementCase {
    std::string name;
    TPoint outerPosition;
    TSize outerSize;
    TFrameExtents frame;
    // Floor for the client area once the frame is taken off: a 41-row title bar leaves 477 of 518
    // rows, so the client is raised to 480 and the outer frame grows to 521.
    TSize minClient;
    TPoint clientPosition;  // where the window is now
    TSize clientSize;
    // Empty where the client already has that position or size; the two are judged apart, so a row
    // can expect a move without a resize.
    std::optional<TPoint> move;
    std::optional<TSize> resize;
};

const TFrameExtents NoFrame{};
// Left, top, right, bottom: 2 columns and 26 rows go, so an 800 × 518 outer frame at (100, 100)
// leaves a 798 × 492 client at (101, 122).
const TFrameExtents Openbox{1, 22, 1, 4};
const TFrameExtents Kwin{0, 41, 0, 0};  // its title bar leaves 477 of 518 rows
const TSize Playfield{640, 480};

const PlacementCase PlacementCases[] = {
    {"NoWindowManagerOuterIsClient", {100, 100}, {800, 518}, NoFrame, Playfield, {560, 300}, {800, 480},
     TPoint{100, 100}, TSize{800, 518}},
    {"FrameIsTakenOffTheOuterSize", {100, 100}, {800, 518}, Openbox, Playfield, {560, 300}, {800, 480},
     TPoint{101, 122}, TSize{798, 492}},
    {"NothingChangedNothingToDo", {100, 100}, {800, 518}, Openbox, Playfield, {101, 122}, {798, 492},
     std::nullopt, std::nullopt},
    {"MovedByThePlayerComesBack", {100, 100}, {800, 518}, Openbox, Playfield, {340, 410}, {798, 492},
     TPoint{101, 122}, std::nullopt},
    {"ResizedOnlySizeChanges", {100, 100}, {800, 518}, Openbox, Playfield, {101, 122}, {640, 400},
     std::nullopt, TSize{798, 492}},
    {"TallFrameGrowsTheOuterHeightToKeepThePlayfield", {100, 100}, {800, 518}, Kwin, Playfield, {100, 141},
     {800, 477}, std::nullopt, TSize{800, 480}},
    {"FrameWiderThanTheSpareColumnsGrowsTheOuterWidth", {100, 100}, {800, 518}, {90, 20, 90, 4}, Playfield,
     {190, 120}, {620, 494}, std::nullopt, TSize{640, 494}},
    {"FullMonitorWithoutFrame", {0, 0}, {1920, 1080}, NoFrame, Playfield, {101, 122}, {798, 492},
     TPoint{0, 0}, TSize{1920, 1080}},
    {"FrameLargerThanOuterKeepsOnePixel", {0, 0}, {2, 10}, Openbox, {}, {1, 22}, {5, 5},
     std::nullopt, TSize{1, 1}},
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class OuterFrame : public testing::TestWithParam<PlacementCase> {};

TEST_P(OuterFrame, ClientChangesOnlyWhereNeeded) {
    const PlacementCase& c = GetParam();
    const TClientPlacement p = PlaceOuterFrame(c.outerPosition, c.outerSize, c.frame, c.minClient, c.clientPosition,
                                               c.clientSize);
    EXPECT_EQ(p.Position, c.move);
    EXPECT_EQ(p.Size, c.resize);
}

INSTANTIATE_TEST_SUITE_P(Table, OuterFrame, testing::ValuesIn(PlacementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Windows: the rectangle SetWindowPos is given, from the window's rectangle,
// the frame it shows inside it and its client area.
struct WindowRectCase {
    std::string name;
    // All three share one coordinate system, client within shown within window. `wanted` is a
    // rectangle for the window, so it has to include the border that does not show.
    TRect window, shown, client;
    std::optional<TRect> wanted;
};

// Wine's frame is the window's rectangle: 3 pixels a side, a 19-pixel caption.
const TRect WineWindow{100, 100, 900, 618}, WineClient{103, 122, 897, 615};
// Windows 10: 7 invisible pixels left, right and below the 1-pixel frame it shows.
const TRect TenWindow{93, 100, 907, 625}, TenShown{100, 100, 900, 618}, TenClient{101, 131, 899, 617};

// In TenMovedKeepsItsInvisibleBorders the shown frame must go from (200, 200) to (100, 100), so
// the window goes from (193, 200) to (93, 100) and its 7 hidden columns stay outside. In the last
// row a 50-row caption leaves 468 rows, 12 below the playfield's 480, so the bottom drops from 618
// to 630.
const WindowRectCase WindowRectCases[] = {
    {"WinePlacedNothingToDo", WineWindow, WineWindow, WineClient, std::nullopt},
    {"WineMovedComesBack", {300, 50, 1100, 568}, {300, 50, 1100, 568}, {303, 72, 1097, 565}, WineWindow},
    {"WineCentredAtStartMovesAndResizes", {557, 281, 1363, 802}, {557, 281, 1363, 802}, {560, 303, 1360, 799},
     WineWindow},
    {"TenPlacedByWhatItShowsNothingToDo", TenWindow, TenShown, TenClient, std::nullopt},
    {"TenMovedKeepsItsInvisibleBorders", {193, 200, 1007, 725}, {200, 200, 1000, 718}, {201, 231, 999, 717},
     TenWindow},
    {"ThickCaptionGrowsDownToKeepThePlayfield", {100, 100, 900, 618}, {100, 100, 900, 618}, {100, 150, 900, 618},
     TRect{100, 100, 900, 630}},
};

void PrintTo(const WindowRectCase& c, std::ostream* os) { *os << c.name; }

class WindowRect : public testing::TestWithParam<WindowRectCase> {};

TEST_P(WindowRect, ShownFrameLandsOnTheOuterBounds) {
    const WindowRectCase& c = GetParam();
    EXPECT_EQ(WindowRectFor({100, 100, 900, 618}, c.window, c.shown, c.client, Playfield), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowRect, testing::ValuesIn(WindowRectCases),
                         [](const testing::TestParamInfo<WindowRectCase>& info) { return info.param.name; });

// Either slash ends a folder, even mixed in one path; only the last extension goes, and capitals
// after the first letter are lowered. An empty path gives an empty title.
TEST(ApplicationTitle, FileNameWithoutFolderAndExtensionCapitalised) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/local/bin/pomuru", "Pomuru"}, {"./POMURU.EXE", "Pomuru"}, {"pomuru", "Pomuru"},
        {"build/my.game.bin", "My.game"},    {"/opt/x/Tool2", "Tool2"},   {"", ""},
        {"C:\\Games\\Pomuru\\pomuru.exe", "Pomuru"}, {"Z:\\work/build\\POMURU.EXE", "Pomuru"},
    };
    for (const auto& [argv0, title] : cases) EXPECT_EQ(ApplicationTitle(argv0), title) << argv0;
}

TEST(Random, SeededSequenceRepeatsAndUsesAllMantissaBits) {
    TRandom a, b;
    a.Seed(42);
    b.Seed(42);
    bool finerThan32Bits = false;
    for (int i = 0; i < 1000; ++i) {
        const double u = a.Next();
        // The draws alternate, so equality also shows that neither generator disturbs the other's
        // sequence.
        ASSERT_EQ(u, b.Next());
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // Scaling by a power of two is exact, so the checks see u's own bits. With only 32 random
        // bits, scaled would be a multiple of 2^21 (2097152) on every draw; one nonzero remainder
        // proves finer steps.
        const double scaled = std::ldexp(u, 53);
        ASSERT_EQ(scaled, std::floor(scaled));  // a multiple of 2^-53
        if (std::fmod(scaled, 2097152.0) != 0) finerThan32Bits = true;  // not a multiple of 2^-32
    }
    EXPECT_TRUE(finerThan32Bits);
}

// The set drops equal values, so a size of 5 means five different first draws. A seed made from
// whole seconds alone would repeat between rounds this close together.
TEST(Random, RandomizeTwiceInOneSecondGivesDifferentSequences) {
    std::set<double> firsts;
    for (int i = 0; i < 5; ++i) {
        TRandom r;
        r.Randomize();
        firsts.insert(r.Next());
    }
    EXPECT_EQ(firsts.size(), 5u);
}

}  // namespace
