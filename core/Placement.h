// Where a window goes: its outer frame placed around a client area, the size
// full screen really has, and the monitor that holds a window. Arithmetic
// only; the backends read the frames and monitors from their desktops.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "core/Types.h"

namespace platform {

// The desktop's frame around the client area, in pixels per side.
struct TFrameExtents {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TFrameExtents&) const = default;
};

// What to change so that the outer frame lands on the wanted rectangle:
// the client's new position and size, each only if it differs from now.
struct TClientPlacement {
    std::optional<TPoint> Position;
    std::optional<TSize> Size;
};
// The least client area `minClientSize` wins over the frame: where a
// desktop's frame is thicker, the outer frame grows instead.
TClientPlacement PlaceOuterFrame(TPoint outerPosition, TSize outerSize, TFrameExtents frame, TSize minClientSize,
                                 TPoint clientPosition, TSize clientSize);

// Where a desktop reports the window's rectangle, the frame it shows (which
// may lie inside that rectangle, as Windows 10's invisible resize borders
// do) and the client area, all in screen pixels: the window rectangle that
// puts the shown frame on `outer` with at least `minClientSize` of client
// area, or nothing where it is there already.
std::optional<TRect> WindowRectFor(const TRect& outer, const TRect& window, const TRect& shown, const TRect& client,
                                   TSize minClientSize);

// The size a window manager gave a full-screen window. The backend records
// its display's size for the window the moment it asks; where that display
// spans several monitors, that is no monitor's size, and only the desktop can
// tell (`server` is asked only then) whether the window manager has answered:
// until it has, the window keeps the size it had before (`windowed`), and
// the monitor's size stands for the answer.
TSize FullScreenSize(TSize recorded, TSize display, TSize monitor, TSize windowed,
                     const std::function<TSize()>& server);

struct TMonitor {
    TRect Bounds;  // on the desktop
    bool Primary = false;
    bool operator==(const TMonitor&) const = default;
};

// The monitor that holds a window's outer frame: the one its centre lies in
// (the first listed where monitors overlap), else the one it overlaps most,
// else the primary one, else the first. Nothing only for an empty list.
std::optional<TMonitor> MonitorHolding(const TRect& frame, std::span<const TMonitor> monitors);

// The outer frame of `outerSize` centred on a monitor (poDesktopCenter).
TRect CentredOn(const TRect& monitor, TSize outerSize);

// The outer frame, in screen pixels, of a window whose bounds (in the game's
// pixels) are enlarged by `scale`, as PlaceOuterFrame places it: its client
// keeps at least `minClientSize` × scale inside the frame.
TRect ScaledOuterFrame(const TRect& bounds, int scale, TSize minClientSize, TFrameExtents frame);

// The largest scale up to `wanted` at which that outer frame lies wholly
// inside the monitor that holds it there; 1 where none does. `wanted` where
// no monitor is known.
int WindowedScale(int wanted, const TRect& bounds, TSize minClientSize, TFrameExtents frame,
                  std::span<const TMonitor> monitors);

// The largest scale up to `wanted` at which a monitor (in screen pixels)
// still holds `design` of the game's pixels: a full-screen layout is never
// made for less than the design's size and then enlarged. 1 where none does.
int FullScreenScale(int wanted, TSize monitor, TSize design);

}  // namespace platform
