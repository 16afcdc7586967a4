#include "platform/Monitors.h"

#include <algorithm>
#include <cmath>

#include "Page.h"

namespace platform {

// The page's device pixels per CSS pixel, floored: whole pixels, crisp. A
// scale at which the window would not fit the screen is lowered.
int DesktopScale(TSize window) {
    const double ratio = pomuru_device_pixel_ratio();
    int screen[2] = {0, 0};
    pomuru_screen_size(screen);
    int scale = std::max(1, static_cast<int>(std::floor(ratio)));
    while (scale > 1 && (window.Width * scale > screen[0] * ratio || window.Height * scale > screen[1] * ratio)) --scale;
    return scale;
}

}  // namespace platform
