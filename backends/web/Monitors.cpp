#include "platform/Monitors.h"

#include <algorithm>
#include <cmath>

#include "Page.h"
#include "Window.h"

namespace platform {

// The page's device pixels per CSS pixel, floored: whole pixels, crisp.
int DesktopScale() { return std::max(1, static_cast<int>(std::floor(pomuru_device_pixel_ratio()))); }

TSize ScreenDevicePixels() {
    int size[2] = {0, 0};
    pomuru_screen_size(size);
    const double ratio = pomuru_device_pixel_ratio();
    return {static_cast<int>(size[0] * ratio), static_cast<int>(size[1] * ratio)};
}

}  // namespace platform
