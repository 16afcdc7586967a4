// The desktop's scale: from the X resources, the environment, Xwayland and
// the monitor's size; and Xft.dpi read out of a resource manager string.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/DesktopScale.h"

using namespace platform;

namespace {

const TSize Uhd{3840, 2160}, FullHd{1920, 1080}, Laptop{2880, 1800}, Window{800, 480};

struct ScaleCase {
    std::string name;
    TDesktop desktop;
    int scale;
};

TDesktop X11(std::optional<double> dpi, std::string_view gdk = "", TSize monitor = Uhd) {
    TDesktop d;
    d.XftDpi = dpi;
    d.GdkScale = gdk;
    d.Monitor = monitor;
    d.Window = Window;
    return d;
}
TDesktop Xwayland(std::optional<double> dpi, double rootDpi, std::string_view gdk = "") {
    TDesktop d = X11(dpi, gdk, FullHd);
    d.Xwayland = true;
    d.RootDpi = rootDpi;
    return d;
}
TDesktop Wayland() {
    TDesktop d = X11(192, "2");
    d.X11 = false;
    return d;
}

const ScaleCase ScaleCases[] = {
    {"NothingPublishedIsOne", X11(std::nullopt), 1},
    {"NinetySixDpiIsOne", X11(96), 1},
    {"LowDpiIsStillOne", X11(72), 1},
    {"TwoHundredPercentIsTwo", X11(192), 2},
    {"OneTwentyFivePercentFloorsToOne", X11(120), 1},
    {"OneFiftyPercentFloorsToOne", X11(144), 1},
    {"TwoFiftyPercentFloorsToTwo", X11(240), 2},
    {"ThreeHundredPercentIsThree", X11(288), 3},
    {"GdkScaleWhereNoDpiIsPublished", X11(std::nullopt, "2"), 2},
    {"DpiComesBeforeGdkScale", X11(96, "2"), 1},
    {"GdkScaleThatIsNoWholeNumberIsIgnored", X11(std::nullopt, "1.5"), 1},
    {"GdkScaleZeroOrGarbageIsIgnored", X11(std::nullopt, "0x"), 1},
    {"LoweredUntilTheWindowFitsAcross", X11(288, "", {2000, 2000}), 2},
    {"LoweredUntilTheWindowFitsDown", X11(192, "", {1920, 900}), 1},
    {"FitsExactly", X11(192, "", {1600, 960}), 2},
    {"LaptopAtThreeHundredPercentFitsThree", X11(288, "", Laptop), 3},
    {"HugeDpiIsCappedByTheMonitor", X11(96 * 1000, "", Uhd), 4},
    {"UnknownMonitorIsOne", X11(192, "", {0, 0}), 1},
    {"XwaylandWithALogicalRootIsOne", Xwayland(192, 96, "2"), 1},
    {"XwaylandWithAPhysicalRootTakesTheDpi", Xwayland(192, 192), 2},
    {"WaylandLeavesItToSdl", Wayland(), 1},
};

class DesktopScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScale, Chosen) { EXPECT_EQ(ChooseDesktopScale(GetParam().desktop), GetParam().scale); }

INSTANTIATE_TEST_SUITE_P(Table, DesktopScale, testing::ValuesIn(ScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(MonitorScale, DpiFlooredThenFittedToTheMonitor) {
    const struct {
        int dpi;
        TSize monitor;
        int scale;
    } cases[] = {
        {96, Uhd, 1},     {120, Uhd, 1},     {144, Uhd, 1},     {191, Uhd, 1}, {192, Uhd, 2},
        {288, Uhd, 3},    {384, Uhd, 4},     {480, Uhd, 4},     {192, FullHd, 2}, {288, FullHd, 2},
        {192, {1599, 1200}, 1}, {192, {1600, 959}, 1}, {0, Uhd, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseMonitorScale(c.dpi, c.monitor, Window), c.scale) << c.dpi << " dpi on " << c.monitor.Width << "x"
                                                                         << c.monitor.Height;
}

TEST(XftDpi, ReadFromTheResourceString) {
    EXPECT_EQ(XftDpi("Xft.dpi:\t192\n"), 192.0);
    EXPECT_EQ(XftDpi("Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144.5\nXft.hinting:\t1\n"), 144.5);
    EXPECT_EQ(XftDpi("  Xft.dpi:  120  "), 120.0);  // no newline at the end
    EXPECT_EQ(XftDpi(""), std::nullopt);
    EXPECT_EQ(XftDpi("Xcursor.size:\t48\n"), std::nullopt);
    EXPECT_EQ(XftDpi("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(XftDpi("Xft.dpi:\t-96\n"), std::nullopt);
    EXPECT_EQ(XftDpi("MyXft.dpi:\t192\n"), std::nullopt);  // another resource
}

}  // namespace
