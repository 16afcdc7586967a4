// The monitors of the desktop as its window manager knows them. On X11 these
// are the X server's RandR 1.5 monitors (one per output, or several on one
// output where a driver or a docking station splits it, `xrandr
// --setmonitor`), else its Xinerama heads. SDL 2.26 sees RandR outputs only:
// two monitors on one output are one display to it, a window manager's full
// screen covers one of them.
#pragma once

#include <optional>
#include <vector>

#include "core/DesktopScale.h"
#include "core/Placement.h"
#include "platform/Monitors.h"

struct SDL_Window;

namespace platform {

// The X server's monitors for the window's screen, read afresh: RandR 1.5
// monitors where the server has them, else Xinerama heads. Empty off X11 or
// where the server tells neither.
std::vector<TMonitor> X11Monitors(SDL_Window* window);

// The monitor that holds the window's outer frame, as the window manager
// knows it: from the X server's monitors, which SDL's displays may merge;
// SDL's display where the server names none, and away from X11.
TRect HoldingMonitor(SDL_Window* window);

// The bounds of SDL's display that holds the window, in the output's
// pixels where a Wayland output's scale is fractional.
TRect DisplayBounds(SDL_Window* window);
// The output's pixels to a point on Wayland, where that is no whole
// number: a window's picture then has the output's own pixels, shown
// through a viewport on its size in points (PixelSurface).
std::optional<double> FractionalOutputScale();

// The running desktop as seen from its X server (DISPLAY): resources, root
// resolution, whether it is Xwayland. Fields the caller knows better
// (X11, Monitor, Window, GdkScale) are left as they are.
void ReadXDesktop(TDesktop& desktop);

// Where `monitor` is in the list of X11Monitors, which is the order window
// managers number monitors in (RandR puts the primary first, as its
// Xinerama emulation does).
std::optional<int> MonitorIndex(SDL_Window* window, const TRect& monitor);

// The scale for the window laid out at `bounds` (in the game's pixels): the
// desktop's, lowered until its outer frame at its scaled position lies
// inside the monitor that holds it (WindowedScale), from the X server's
// monitors and the frame as far as it is known.
int WindowedScaleFor(SDL_Window* window, const TRect& bounds, TSize minClientSize);

// The run is over: the next application chooses its scale afresh.
void ForgetDesktopScale();

}  // namespace platform
