#include "platform/Monitors.h"

#include <shellscalingapi.h>

#include "Win32.h"
#include "core/DesktopScale.h"

namespace platform {

// The scale of the monitor the window opens on (the primary one), from its
// dots per inch; the program is aware of each monitor's own (its manifest),
// so the system enlarges nothing itself.
int DesktopScale(TSize window) {
    static int chosen = 0;
    if (chosen > 0) return chosen;
    const POINT origin{0, 0};
    const HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    UINT dpiX = 96, dpiY = 96;
    if (GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) {
        const HDC screen = GetDC(nullptr);
        dpiX = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    chosen = ChooseMonitorScale(static_cast<int>(dpiX),
                                {info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top},
                                window);
    return chosen;
}

}  // namespace platform
