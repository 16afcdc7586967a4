// Which of the desktop's monitors holds a window's outer frame, the size a
// full-screen window has on it, and the scale each layout fits it at.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Placement.h"

using namespace platform;

namespace {

struct HoldingCase {
    std::string name;
    std::vector<TMonitor> monitors;
    TRect frame;
    std::optional<TRect> holder;
};

// Two monitors side by side on one 3200-pixel output, the wider one left and
// primary; the same pair the other way round; two stacked ones of unequal
// size, not aligned; a big one with a small one beside it.
const TMonitor WideLeft{{0, 0, 1920, 1080}, true};
const TMonitor NarrowRight{{1920, 0, 3200, 1080}, false};
const TMonitor NarrowLeft{{0, 0, 1280, 1080}, false};
const TMonitor WideRight{{1280, 0, 3200, 1080}, true};
const TMonitor Top{{0, 0, 1920, 1080}, false};
const TMonitor Bottom{{320, 1080, 1600, 2104}, true};
const TMonitor Big{{0, 0, 1920, 1080}, true};
const TMonitor Small{{1920, 400, 2320, 700}, false};
const TRect Windowed{100, 100, 900, 618};  // the game's outer frame

const HoldingCase HoldingCases[] = {
    {"WindowOnThePrimaryLeft", {WideLeft, NarrowRight}, Windowed, WideLeft.Bounds},
    {"WindowOnTheSecondaryLeft", {WideRight, NarrowLeft}, Windowed, NarrowLeft.Bounds},
    {"WindowOnTheRight", {WideLeft, NarrowRight}, {2000, 300, 2800, 818}, NarrowRight.Bounds},
    // Mostly on the big monitor, but its centre is on the small one beside it.
    {"CentreDecidesOverArea", {Big, Small}, {1600, 100, 2300, 1000}, Small.Bounds},
    {"CentreOnTheSeamGoesRight", {WideLeft, NarrowRight}, {1520, 0, 2320, 518}, NarrowRight.Bounds},
    {"StraddlingStackedMonitors", {Top, Bottom}, {1000, 700, 1800, 1400}, Top.Bounds},
    {"OnTheLowerOfStackedMonitors", {Top, Bottom}, {1000, 1200, 1800, 1700}, Bottom.Bounds},
    // Centre in no monitor (in the hole beside the lower one): the most overlap.
    {"CentreInAHoleTakesTheMostOverlap", {Top, Bottom}, {1400, 900, 2000, 1500}, Top.Bounds},
    {"OffEveryMonitorTakesThePrimary", {Top, Bottom}, {4000, 4000, 4800, 4518}, Bottom.Bounds},
    {"OffEveryMonitorNoPrimaryTakesTheFirst", {NarrowRight, NarrowLeft}, {-900, -900, -100, -382},
     NarrowRight.Bounds},
    {"MirroredMonitorsTheFirstListed", {NarrowLeft, {{0, 0, 1280, 1024}, true}}, Windowed, NarrowLeft.Bounds},
    {"NoMonitorsNothing", {}, Windowed, std::nullopt},
};

void PrintTo(const HoldingCase& c, std::ostream* os) { *os << c.name; }

class Holding : public testing::TestWithParam<HoldingCase> {};

TEST_P(Holding, MonitorOfTheFrame) {
    const HoldingCase& c = GetParam();
    const std::optional<TMonitor> m = MonitorHolding(c.frame, c.monitors);
    ASSERT_EQ(m.has_value(), c.holder.has_value());
    if (m) {
        EXPECT_EQ(m->Bounds, *c.holder);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Holding, testing::ValuesIn(HoldingCases),
                         [](const testing::TestParamInfo<HoldingCase>& info) { return info.param.name; });

// SDL records its display's size the moment it asks for full screen; the
// layout takes the size the window manager gave, never a size spanning two
// monitors, and asks the X server only where SDL's record cannot tell.
TEST(FullScreenSize, TheWindowManagersAnswerNeverTheSpanningDisplay) {
    struct Case {
        const char* name;
        TSize recorded, display, monitor, server;
        TSize size;
        bool asksServer;
    };
    const TSize Windowed{798, 495}, Spanning{3200, 1080}, Left{1920, 1080}, Narrow{1280, 1080};
    const Case cases[] = {
        {"OneMonitorOneDisplay", Left, Left, Left, Windowed, Left, false},
        {"SpanningRecordBeforeTheAnswer", Spanning, Spanning, Left, Windowed, Left, true},
        {"SpanningRecordAnswerOnTheServer", Spanning, Spanning, Narrow, Narrow, Narrow, true},
        {"AnswerRecorded", Narrow, Spanning, Narrow, Narrow, Narrow, false},
        // A window manager that covers both monitors after all is believed.
        {"WindowManagerSpansBoth", Spanning, Spanning, Left, Spanning, Spanning, true},
        // Some other size than asked (a panel kept visible): the window's own.
        {"OtherAnswerRecorded", {1920, 1040}, Spanning, Left, Windowed, {1920, 1040}, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const TSize size = FullScreenSize(c.recorded, c.display, c.monitor, Windowed, [&] {
            asked = true;
            return c.server;
        });
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(asked, c.asksServer) << c.name;
    }
}

// The windowed layout, (100, 100) and 800 × 518 with at least 640 × 480 of
// client, at the largest scale up to the desktop's whose outer frame lies
// inside the monitor that holds it there.
TEST(WindowedScale, TheOuterFrameAtItsScaledPositionOnItsMonitor) {
    struct Case {
        const char* name;
        int wanted;
        std::vector<TMonitor> monitors;
        TFrameExtents frame;
        int scale;
    };
    const TRect Layout{100, 100, 900, 618};
    const TSize Playfield{640, 480};
    const TMonitor Hd{{0, 0, 1920, 1080}, true}, Wuxga{{0, 0, 1920, 1200}, true}, Uhd{{0, 0, 3840, 2160}, true};
    const TMonitor UhdRightOfHd{{1920, 0, 5760, 2160}, false}, Wxga{{0, 0, 1280, 800}, false};
    const TMonitor UhdRightOfWxga{{1280, 0, 5120, 2160}, true}, Qhd{{0, 0, 2560, 1440}, true};
    const TFrameExtents None{}, Xfwm2x{12, 58, 12, 12}, Thick{4, 70, 4, 10};
    const Case cases[] = {
        {"OneMonitorAtOneStaysOne", 1, {Hd}, None, 1},
        {"UhdHoldsTwo", 2, {Uhd}, Xfwm2x, 2},
        {"HdBelowTheFrameAtTwo", 2, {Hd}, None, 1},          // its bottom at 1236
        {"WuxgaBelowTheFrameAtTwo", 2, {Wuxga}, None, 1},    // 36 rows short
        {"TallEnoughExactly", 2, {{{0, 0, 1800, 1236}, true}}, None, 2},
        {"OneRowShort", 2, {{{0, 0, 1800, 1235}, true}}, None, 1},
        {"OneColumnShort", 2, {{{0, 0, 1799, 1236}, true}}, None, 1},
        // A frame taller than 38 rows at scale 2 makes the outer frame taller.
        {"AThickFrameTakesItsRows", 2, {{{0, 0, 1800, 1236}, true}}, Thick, 1},
        {"AThickFrameThatFits", 2, {{{0, 0, 1800, 1240}, true}}, Thick, 2},
        // The frame at its scaled position is on the left monitor, which decides.
        {"HdLeftOfUhd", 2, {Hd, UhdRightOfHd}, None, 1},
        {"WxgaLeftOfUhd", 2, {Wxga, UhdRightOfWxga}, None, 1},
        {"UhdLeftOfHd", 2, {Uhd, {{3840, 0, 5760, 1080}, false}}, None, 2},
        {"QhdAtThreeGetsTwo", 3, {Qhd}, None, 2},
        {"UhdAtThreeStaysThree", 3, {Uhd}, None, 3},  // its frame at (300, 300) to (2700, 1854)
        {"NothingFitsIsOne", 2, {{{0, 0, 640, 480}, true}}, None, 1},
        {"NoMonitorKnownKeepsTheWanted", 2, {}, None, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowedScale(c.wanted, Layout, Playfield, c.frame, c.monitors), c.scale) << c.name;
    EXPECT_EQ(ScaledOuterFrame(Layout, 2, Playfield, None), (TRect{200, 200, 1800, 1236}));
    EXPECT_EQ(ScaledOuterFrame(Layout, 2, Playfield, Thick), (TRect{200, 200, 1800, 1240}));
}

// Full screen at the largest scale up to the desktop's at which the monitor
// still holds the design's 800 × 480.
TEST(FullScreenScale, TheMonitorHoldsTheDesign) {
    struct Case {
        const char* name;
        int wanted;
        TSize monitor;
        int scale;
    };
    const TSize Design{800, 480};
    const Case cases[] = {
        {"AtOne", 1, {1920, 1080}, 1},          {"UhdAtTwo", 2, {3840, 2160}, 2},
        {"HdAtTwo", 2, {1920, 1080}, 2},        {"WxgaAtTwoIsOne", 2, {1280, 800}, 1},
        {"ExactlyTheDesignAtTwo", 2, {1600, 960}, 2}, {"ARowShortAtTwo", 2, {1600, 959}, 1},
        {"AColumnShortAtTwo", 2, {1599, 960}, 1},     {"UhdAtFourIsFour", 4, {3840, 2160}, 4},
        {"UhdAtFiveIsFour", 5, {3840, 2160}, 4},      {"SmallerThanTheDesignIsOne", 2, {640, 480}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FullScreenScale(c.wanted, c.monitor, Design), c.scale) << c.name;
}

}  // namespace
