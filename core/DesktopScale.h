// The desktop's scale: how many screen pixels each of the game's own 96-dpi
// pixels takes, a whole number for the run so that pixel art stays crisp.
#pragma once

#include <optional>
#include <string_view>

#include "core/Types.h"

namespace platform {

// What the scale is chosen from.
struct TDesktop {
    // On X11 the game maps its pixels to the screen itself. On Wayland SDL's
    // high-density window does it (the compositor's output scale, copied
    // with nearest filtering): the game's own mapping stays 1 there.
    bool X11 = true;
    std::optional<double> XftDpi;   // Xft.dpi from the resource manager string
    std::string_view GdkScale;      // GDK_SCALE, empty where unset
    // Xwayland with a logical root (96 dpi): the compositor enlarges X
    // windows itself, whatever Xft.dpi says.
    bool Xwayland = false;
    double RootDpi = 96;
    TSize Monitor;  // the monitor the window opens on, in screen pixels
    TSize Window;   // the main window's client area at scale 1
};

// Xft.dpi ÷ 96 floored, else GDK_SCALE, else 1; then lowered until the
// window at that scale fits the monitor. 1 off X11 and under Xwayland with
// a 96-dpi root.
int ChooseDesktopScale(const TDesktop& desktop);

// `scale`, lowered until a window of `window` at it fits `monitor`.
int FittingScale(int scale, TSize window, TSize monitor);

// A monitor's dots per inch ÷ 96 floored (a Windows monitor's 120 or 144
// dpi stays at 1), then fitted as above.
int ChooseMonitorScale(int dpi, TSize monitor, TSize window);

// The value of Xft.dpi in an X resource manager string, if it has one.
std::optional<double> XftDpi(std::string_view resources);

}  // namespace platform
