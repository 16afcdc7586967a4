// The scale the desktop asks for: from the X resources, XSETTINGS, the
// environment and Xwayland; its rounding to a whole scale; Xft.dpi read out
// of a resource manager string and an integer out of an XSETTINGS property;
// a Windows monitor's scale from its dpi.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/DesktopScale.h"

using namespace platform;

namespace {

const TSize Uhd{3840, 2160}, FullHd{1920, 1080}, Window{800, 480};

struct ScaleCase {
    std::string name;
    TDesktop desktop;
    int scale;
};

TDesktop X11(std::optional<double> dpi, std::string_view gdk = "", std::optional<int> factor = std::nullopt) {
    TDesktop d;
    d.XftDpi = dpi;
    d.GdkScale = gdk;
    d.WindowScalingFactor = factor;
    return d;
}
TDesktop Xwayland(std::optional<double> dpi, double rootDpi, std::string_view gdk = "") {
    TDesktop d = X11(dpi, gdk);
    d.Xwayland = true;
    d.RootDpi = rootDpi;
    return d;
}
TDesktop Wayland(std::optional<double> fraction = std::nullopt) {
    TDesktop d = X11(192, "2", 2);
    d.X11 = false;
    d.FractionalOutputScale = fraction;
    return d;
}

const ScaleCase ScaleCases[] = {
    {"NothingPublishedIsOne", X11(std::nullopt), 1},
    {"NinetySixDpiIsOne", X11(96), 1},
    {"LowDpiIsStillOne", X11(72), 1},
    {"TwoHundredPercentIsTwo", X11(192), 2},
    {"OneTwentyFivePercentIsOne", X11(120), 1},
    {"OneFiftyPercentIsTwo", X11(144), 2},
    {"OneSeventyFivePercentIsTwo", X11(168), 2},
    {"TwoFiftyPercentIsThree", X11(240), 3},
    {"ThreeHundredPercentIsThree", X11(288), 3},
    {"WindowScalingFactorWithoutDpi", X11(std::nullopt, "", 2), 2},
    {"WindowScalingFactorOverNinetySixDpi", X11(96, "", 2), 2},
    {"DpiAboveTheWindowScalingFactor", X11(288, "", 2), 3},
    {"WindowScalingFactorOfOneLeavesTheDpi", X11(144, "", 1), 2},
    {"GdkScaleWhereNoDpiIsPublished", X11(std::nullopt, "2"), 2},
    {"GdkScaleWinsOverTheDpi", X11(96, "2"), 2},
    {"GdkScaleOfOneWinsOverEverything", X11(192, "1", 2), 1},
    {"GdkScaleThatIsNoWholeNumberIsIgnored", X11(192, "1.5"), 2},
    {"GdkScaleZeroOrGarbageIsIgnored", X11(std::nullopt, "0x", 2), 2},
    {"HugeDpiIsCapped", X11(96 * 1000), 64},
    {"XwaylandWithALogicalRootIsOne", Xwayland(192, 96, "2"), 1},
    {"XwaylandWithAPhysicalRootTakesTheDpi", Xwayland(192, 192), 2},
    {"WaylandLeavesItToSdl", Wayland(), 1},
    {"WaylandAtOneFiftyPercentIsTwo", Wayland(1.5), 2},
    {"WaylandAtOneTwentyFivePercentIsOne", Wayland(1.25), 1},
    {"WaylandAtOneSeventyFivePercentIsTwo", Wayland(1.75), 2},
    {"WaylandAtTwoFiftyPercentIsThree", Wayland(2.5), 3},
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class DesktopScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScale, Wanted) { EXPECT_EQ(WantedDesktopScale(GetParam().desktop), GetParam().scale); }

INSTANTIATE_TEST_SUITE_P(Table, DesktopScale, testing::ValuesIn(ScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(MonitorScale, DpiToTheNearerWholeScaleThenFittedToTheMonitor) {
    const struct {
        int dpi;
        TSize monitor;
        int scale;
    } cases[] = {
        {96, Uhd, 1},     {120, Uhd, 1},     {135, Uhd, 1},     {144, Uhd, 2}, {191, Uhd, 2}, {192, Uhd, 2},
        {288, Uhd, 3},    {384, Uhd, 4},     {480, Uhd, 4},     {192, FullHd, 2}, {288, FullHd, 2},
        {192, {1599, 1200}, 1}, {192, {1600, 959}, 1}, {0, Uhd, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseMonitorScale(c.dpi, c.monitor, Window), c.scale) << c.dpi << " dpi on " << c.monitor.Width << "x"
                                                                         << c.monitor.Height;
}

// To the nearer whole scale by ratio: the boundary between n and n + 1 is
// their geometric mean.
TEST(NearestWholeScale, ByRatio) {
    const struct {
        double scale;
        int whole;
    } cases[] = {{0.5, 1},  {1, 1},    {1.25, 1}, {1.41, 1}, {1.42, 2}, {1.5, 2}, {1.75, 2},
                 {2, 2},    {2.25, 2}, {2.44, 2}, {2.45, 3}, {3, 3},    {3.46, 3}, {3.47, 4}};
    for (const auto& c : cases) EXPECT_EQ(NearestWholeScale(c.scale), c.whole) << c.scale;
}

// A Wayland window at a fractional scale: the fewest points whose buffer
// (SDL's lround of points × ratio) holds the pixels and is a whole number of
// the output's pixels; the fewest that hold them where the ratio is no
// simple fraction.
TEST(PointsHolding, WholePixelsOnTheOutput) {
    const struct {
        int pixels;
        float ratio;
        int points, buffer;
    } cases[] = {
        {1600, 1.5f, 1068, 1602},  {1036, 1.5f, 692, 1038},  {1200, 1.5f, 800, 1200},   {800, 1.25f, 640, 800},
        {518, 1.25f, 416, 520},    {1600, 1.75f, 916, 1603}, {1036, 1.75f, 592, 1036},  {960, 1.5f, 640, 960},
        {1600, 2560.0f / 1706, 1066, 1600},  {1, 1.5f, 2, 3},
    };
    for (const auto& c : cases) {
        const int points = PointsHolding(c.pixels, c.ratio);
        EXPECT_EQ(points, c.points) << c.pixels << " at " << c.ratio;
        EXPECT_EQ(PixelsOfPoints(points, c.ratio), c.buffer) << c.pixels << " at " << c.ratio;
    }
}

// The output's scale from its mode and the logical size a compositor gives
// for it: exact where that size is, and the simplest fraction where it was
// cut to whole points.
TEST(OutputScale, SimplestFractionWithinAPoint) {
    const struct {
        TSize mode, logical;
        double scale;
    } cases[] = {
        {{2880, 1620}, {1920, 1080}, 1.5},  {{2560, 1440}, {1706, 960}, 1.5},  {{2560, 1440}, {1707, 960}, 1.5},
        {{2400, 1350}, {1920, 1080}, 1.25}, {{3840, 2160}, {2194, 1234}, 1.75}, {{3840, 2160}, {1920, 1080}, 2},
        {{1920, 1080}, {1920, 1080}, 1},    {{2560, 1600}, {1706, 1066}, 1.5},  {{2256, 1504}, {1504, 1002}, 1.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(OutputScale(c.mode, c.logical), c.scale) << c.mode.Width << " on " << c.logical.Width;
}

// An XSETTINGS property: the byte order, the serial, the count, then each
// setting (type, name, serial, value), every part padded to four bytes.
class TSettingsBuilder {
public:
    explicit TSettingsBuilder(bool msbFirst) : msb_(msbFirst) {
        bytes_ = {std::uint8_t(msbFirst ? 1 : 0), 0, 0, 0};
        Card(4, 7);  // the serial
        Card(4, 0);  // the count, set as settings come
    }
    TSettingsBuilder& Integer(std::string_view name, std::int32_t value) {
        Head(0, name);
        Card(4, static_cast<std::uint32_t>(value));
        return *this;
    }
    TSettingsBuilder& String(std::string_view name, std::string_view value) {
        Head(1, name);
        Card(4, static_cast<std::uint32_t>(value.size()));
        Padded(value);
        return *this;
    }
    TSettingsBuilder& Color(std::string_view name) {
        Head(2, name);
        bytes_.insert(bytes_.end(), 8, 0x80);
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const { return bytes_; }

private:
    void Card(int size, std::uint32_t value) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (msb_ ? size - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void Padded(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.resize((bytes_.size() + 3) / 4 * 4, 0);
    }
    void Head(std::uint8_t type, std::string_view name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        Card(2, static_cast<std::uint32_t>(name.size()));
        Padded(name);
        Card(4, 3);  // the setting's serial
        ++count_;
        for (int i = 0; i < 4; ++i)  // the count, after the byte order and the serial
            bytes_[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count_ >> (8 * (msb_ ? 3 - i : i)));
    }
    bool msb_;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> bytes_;
};

TEST(XSettingsInteger, FoundAmongTheOtherKindsInEitherByteOrder) {
    for (const bool msb : {false, true}) {
        const std::vector<std::uint8_t> xfce = TSettingsBuilder(msb)
                                                   .String("Net/ThemeName", "Greybird")
                                                   .Color("Gtk/Color")
                                                   .Integer("Xft/DPI", 147456)
                                                   .Integer("Gdk/WindowScalingFactor", 2)
                                                   .Bytes();
        EXPECT_EQ(XSettingsInteger(xfce, "Gdk/WindowScalingFactor"), 2) << msb;
        EXPECT_EQ(XSettingsInteger(xfce, "Xft/DPI"), 147456) << msb;
        EXPECT_EQ(XSettingsInteger(xfce, "Net/ThemeName"), std::nullopt) << "a string is no integer";
        EXPECT_EQ(XSettingsInteger(xfce, "Gdk/Window"), std::nullopt) << "a prefix is another name";
    }
    EXPECT_EQ(XSettingsInteger(TSettingsBuilder(false).Integer("Gdk/WindowScalingFactor", -1).Bytes(),
                               "Gdk/WindowScalingFactor"),
              -1);
}

TEST(XSettingsInteger, MalformedIsNothing) {
    const std::vector<std::uint8_t> good = TSettingsBuilder(false).String("Net/ThemeName", "Adwaita")
                                               .Integer("Gdk/WindowScalingFactor", 2).Bytes();
    ASSERT_EQ(XSettingsInteger(good, "Gdk/WindowScalingFactor"), 2);
    // Cut anywhere short of the end, the setting is not read.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_EQ(XSettingsInteger(std::span(good).first(cut), "Gdk/WindowScalingFactor"), std::nullopt) << cut;
    std::vector<std::uint8_t> order = good;
    order[0] = 2;  // neither byte order
    EXPECT_EQ(XSettingsInteger(order, "Gdk/WindowScalingFactor"), std::nullopt);
    std::vector<std::uint8_t> type = good;
    type[12] = 9;  // an unknown kind of setting before it
    EXPECT_EQ(XSettingsInteger(type, "Gdk/WindowScalingFactor"), std::nullopt);
    std::vector<std::uint8_t> longName = good;
    longName[14] = 0xFF;  // a name running past the end
    EXPECT_EQ(XSettingsInteger(longName, "Gdk/WindowScalingFactor"), std::nullopt);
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
    EXPECT_EQ(XftDpi("Xft.dpi:\t" + std::string(400, '9') + "\n"), std::nullopt);  // beyond any double
}

}  // namespace
