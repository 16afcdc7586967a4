// Which of the desktop's monitors holds a window's outer frame, and the size
// a full-screen window has on it.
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

}  // namespace
