// The desktop's scale: how many screen pixels each of the game's own 96-dpi
// pixels takes, a whole number so that pixel art stays crisp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/Types.h"

namespace platform {

// What the scale is chosen from.
struct TDesktop {
    // On X11 the game maps its pixels to the screen itself. On Wayland SDL's
    // high-density window does it at a whole output scale (copied with
    // nearest filtering): the game's own mapping stays 1 there. At a
    // fractional one the game maps to the output's own pixels itself.
    bool X11 = true;
    std::optional<double> FractionalOutputScale;  // Wayland's, where not whole
    std::optional<double> XftDpi;             // Xft.dpi from the resource manager string
    std::optional<int> WindowScalingFactor;   // Gdk/WindowScalingFactor from XSETTINGS
    std::string_view GdkScale;                // GDK_SCALE, empty where unset
    // Xwayland with a logical root (96 dpi): the compositor enlarges X
    // windows itself, whatever Xft.dpi says.
    bool Xwayland = false;
    double RootDpi = 96;
};

// The scale the user and the desktop ask for, before any monitor has a say:
// GDK_SCALE where it is a whole number (the user's own word, as GTK takes
// it), else the larger of Gdk/WindowScalingFactor and Xft.dpi ÷ 96, taken to
// the nearest whole scale. On Wayland a fractional output scale taken to the
// nearest whole one, else 1; 1 under Xwayland with a 96-dpi root.
int WantedDesktopScale(const TDesktop& desktop);

// A Wayland compositor's output scale from the output's mode and the
// logical size it gives for it (xdg-output), each a whole number cut or
// rounded from mode ÷ scale: the simplest fraction within a point of both
// (2560 × 1440 shown as 1706 × 960 is 3/2, not 1.50059).
double OutputScale(TSize mode, TSize logical);

// Where a Wayland window's points are a fractional number of pixels (its
// buffer lround(points × `ratio`) pixels, shown on `points` of the
// output): the points that hold `pixels`, the fewest whose pixels are whole
// at `ratio`, so that the compositor maps the buffer one to one onto the
// output's pixels; the fewest that hold them where none within a few is.
int PointsHolding(int pixels, float ratio);
// The pixels of `points` at `ratio`, rounded as SDL rounds a buffer.
int PixelsOfPoints(int points, float ratio);

// The whole scale nearest to a fractional one as the eye judges size, by
// ratio: n + 1 above √(n · (n + 1)), else n (1.25 → 1, 1.5 → 2, 2.25 → 2).
// Never below 1.
int NearestWholeScale(double scale);

// `scale`, lowered until a window of `window` at it fits `monitor`.
int FittingScale(int scale, TSize window, TSize monitor);

// A monitor's dots per inch ÷ 96 to the nearest whole scale, as the X11
// desktop's (a Windows monitor's 120 dpi stays at 1, 144 gives 2), then
// fitted as above.
int ChooseMonitorScale(int dpi, TSize monitor, TSize window);

// The value of Xft.dpi in an X resource manager string, if it has one.
std::optional<double> XftDpi(std::string_view resources);

// The value of an integer setting in the _XSETTINGS_SETTINGS property of an
// XSETTINGS manager, if it has one and the property is well formed.
std::optional<int> XSettingsInteger(std::span<const std::uint8_t> settings, std::string_view name);

}  // namespace platform
