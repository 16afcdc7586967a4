#include "platform/Monitors.h"

#include <shellscalingapi.h>

#include "Win32.h"
#include "core/DesktopScale.h"

namespace platform {

namespace {

HMONITOR PrimaryMonitor() { return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY); }

}  // namespace

// The scale the monitor the window opens on (the primary one) asks for, from
// its dots per inch; the program is aware of each monitor's own (its
// manifest), so the system enlarges nothing itself.
int DesktopScale() {
    static int chosen = 0;
    if (chosen > 0) return chosen;
    UINT dpiX = 96, dpiY = 96;
    if (GetDpiForMonitor(PrimaryMonitor(), MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) {
        const HDC screen = GetDC(nullptr);
        dpiX = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    chosen = NearestWholeScale(dpiX / 96.0);
    return chosen;
}

TSize PrimaryMonitorSize() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(PrimaryMonitor(), &info);
    return {info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top};
}

}  // namespace platform
