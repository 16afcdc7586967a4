// The monitors of the desktop as its window manager knows them. On X11 these
// are the X server's RandR 1.5 monitors (one per output, or several on one
// output where a driver or a docking station splits it, `xrandr
// --setmonitor`), else its Xinerama heads. SDL 2.26 sees RandR outputs only:
// two monitors on one output are one display to it, a window manager's full
// screen covers one of them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/Types.h"

struct SDL_Window;

namespace platform {

struct TMonitor {
    TRect Bounds;  // on the root window
    bool Primary = false;
    bool operator==(const TMonitor&) const = default;
};

// The monitor that holds a window's outer frame: the one its centre lies in
// (the first listed where monitors overlap), else the one it overlaps most,
// else the primary one, else the first. Nothing only for an empty list.
std::optional<TMonitor> MonitorHolding(const TRect& frame, std::span<const TMonitor> monitors);

// The X server's monitors for the window's screen, read afresh: RandR 1.5
// monitors where the server has them, else Xinerama heads. Empty off X11 or
// where the server tells neither.
std::vector<TMonitor> X11Monitors(SDL_Window* window);

}  // namespace platform
