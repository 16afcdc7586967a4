// Pure helpers of the window layer: outer-frame placement, the title, key
// codes and the random generator.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Random.h"

using namespace platform;

namespace {

// One row of the table: the first six fields are the arguments of PlaceOuterFrame, the last two
// the answer expected of it.
struct PlacementCase {
    std::string name;
    TPoint outerPosition;
    TSize outerSize;
    TFrameExtents frame;
    // A floor for the client size: where outer size less frame falls below it, the client keeps
    // this size and the outer frame ends up larger than asked.
    TSize minClient;
    TPoint clientPosition;  // where the window is now
    TSize clientSize;
    // Empty where the client already stands at the outer position plus the frame's left and top,
    // so no move is due; resize is empty in the same way.
    std::optional<TPoint> move;
    std::optional<TSize> resize;
};

const TFrameExtents NoFrame{};
// Left, top, right, bottom: an outer 800 x 518 at (100, 100) leaves a client of 800 - 1 - 1 = 798
// by 518 - 22 - 4 = 492 at (101, 122).
const TFrameExtents Openbox{1, 22, 1, 4};
const TFrameExtents Kwin{0, 41, 0, 0};  // its title bar leaves 477 of 518 rows
const TSize Playfield{640, 480};

// Width and height meet the floor separately: side frames of 90 leave 620 columns, raised to 640,
// while the 494 rows stay. With no floor the client still keeps one pixel: 2 - 2 = 0 columns and
// 10 - 26 = -16 rows both become 1.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase; without it a failure prints the row's raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class OuterFrame : public testing::TestWithParam<PlacementCase> {};

TEST_P(OuterFrame, ClientChangesOnlyWhereNeeded) {
    const PlacementCase& c = GetParam();
    const TClientPlacement p = PlaceOuterFrame(c.outerPosition, c.outerSize, c.frame, c.minClient, c.clientPosition,
                                               c.clientSize);
    // An empty optional equals only another empty one, so a needless move or resize fails here as
    // a wrong one does.
    EXPECT_EQ(p.Position, c.move);
    EXPECT_EQ(p.Size, c.resize);
}

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, OuterFrame, testing::ValuesIn(PlacementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(ApplicationTitle, FileNameWithoutFolderAndExtensionCapitalised) {
    // Only the last extension goes, so "my.game.bin" keeps "my.game"; letters after the first are
    // lowered, as "POMURU" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/local/bin/pomuru", "Pomuru"}, {"./POMURU.EXE", "Pomuru"}, {"pomuru", "Pomuru"},
        {"build/my.game.bin", "My.game"},    {"/opt/x/Tool2", "Tool2"},   {"", ""},
    };
    for (const auto& [argv0, title] : cases) EXPECT_EQ(ApplicationTitle(argv0), title) << argv0;
}

TEST(VirtualKeyCode, WindowsCodesForTheKeysTheGameNames) {
    // SDL's letter keycodes are the lower-case characters, the expected codes the upper-case ones;
    // a key without a code, such as F5, gives 0.
    const std::pair<SDL_Keycode, std::uint16_t> cases[] = {
        {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_LEFT, 37},
        {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_a, 'A'},    {SDLK_z, 'Z'},
        {SDLK_0, '0'},     {SDLK_9, '9'},       {SDLK_LALT, 18},   {SDLK_F5, 0},
    };
    for (const auto& [sdl, vk] : cases) EXPECT_EQ(VirtualKeyCode(sdl), vk) << SDL_GetKeyName(sdl);
}

// NumLock off: the keypad's 4, 8, 6, 2 are the arrows; on: its digits, which
// name no key the game acts on. Keypad Enter is Enter either way.
TEST(VirtualKeyCode, KeypadFollowsNumLock) {
    struct Case {
        SDL_Keycode sdl;
        std::uint16_t off, on;
    };
    // With NumLock on, a digit's code is 96 plus the digit: 4 gives 100, 9 gives 105.
    const Case cases[] = {{SDLK_KP_4, 37, 100}, {SDLK_KP_8, 38, 104}, {SDLK_KP_6, 39, 102}, {SDLK_KP_2, 40, 98},
                          {SDLK_KP_0, 0, 96},   {SDLK_KP_1, 0, 97},   {SDLK_KP_9, 0, 105},  {SDLK_KP_ENTER, 13, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyCode(c.sdl, false), c.off) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(VirtualKeyCode(c.sdl, true), c.on) << SDL_GetKeyName(c.sdl);
    }
}

TEST(Random, SeededSequenceRepeatsAndUsesAllMantissaBits) {
    TRandom a, b;
    a.Seed(42);
    b.Seed(42);
    bool finerThan32Bits = false;
    for (int i = 0; i < 1000; ++i) {
        // Drawn once per round and kept, since a second call would put a one step ahead of b.
        const double u = a.Next();
        ASSERT_EQ(u, b.Next());
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // Scaling by a power of two changes only the exponent, so no rounding can hide a stray
        // bit.
        const double scaled = std::ldexp(u, 53);
        ASSERT_EQ(scaled, std::floor(scaled));  // a multiple of 2^-53
        // 2097152 is 2^21: a multiple of 2^-32 times 2^53 is a multiple of 2^21, so a generator
        // with only 32 random bits would never set the flag.
        if (std::fmod(scaled, 2097152.0) != 0) finerThan32Bits = true;  // not a multiple of 2^-32
    }
    EXPECT_TRUE(finerThan32Bits);
}

TEST(Random, RandomizeTwiceInOneSecondGivesDifferentSequences) {
    std::set<double> firsts;
    for (int i = 0; i < 5; ++i) {
        TRandom r;
        r.Randomize();
        firsts.insert(r.Next());
    }
    // The set drops duplicates, so five entries mean that no two generators began with the same
    // value.
    EXPECT_EQ(firsts.size(), 5u);
}

}  // namespace
