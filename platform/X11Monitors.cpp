/*
 * Lists the monitors of the X display a window is on and picks the one that holds a given frame.
 * X11Monitors takes the display from SDL, asks RandR first and turns to Xinerama when that list
 * comes back empty. MonitorHolding is plain geometry over such a list and makes no X calls, so one
 * list can serve several frames.
 */
#include "platform/X11Monitors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace platform {

namespace {

// Both sides are checked before multiplying: for rectangles 10 apart on both axes w and h are -10,
// and their product would pass for an area of 100.
long long Overlap(const TRect& a, const TRect& b) {
    const long long w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const long long h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

std::vector<TMonitor> RandrMonitors(Display* display, ::Window root) {
    std::vector<TMonitor> monitors;
    int event = 0, error = 0, major = 0, minor = 0;
    // Version 1.5 becomes 105; a 1.4 server at 104 gets the empty list that sends X11Monitors on
    // to Xinerama.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i)
        monitors.push_back({{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height},
                            info[i].primary != 0});
    if (info) XRRFreeMonitors(info);
    return monitors;
}

std::vector<TMonitor> XineramaHeads(Display* display) {
    std::vector<TMonitor> heads;
    int event = 0, error = 0;
    if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display)) return heads;
    int count = 0;
    XineramaScreenInfo* info = XineramaQueryScreens(display, &count);
    // Xinerama names no primary head; window managers take the first.
    for (int i = 0; i < count; ++i)
        heads.push_back({{info[i].x_org, info[i].y_org, info[i].x_org + info[i].width, info[i].y_org + info[i].height},
                         i == 0});
    if (info) XFree(info);
    return heads;
}

}  // namespace

std::optional<TMonitor> MonitorHolding(const TRect& frame, std::span<const TMonitor> monitors) {
    if (monitors.empty()) return std::nullopt;
    // The centre rounded down, as a pixel: a frame's centre on the line
    // between two monitors goes to the right or lower one.
    const int cx = frame.Left + frame.Width() / 2, cy = frame.Top + frame.Height() / 2;
    for (const TMonitor& m : monitors)
        if (cx >= m.Bounds.Left && cx < m.Bounds.Right && cy >= m.Bounds.Top && cy < m.Bounds.Bottom) return m;
    const TMonitor* best = nullptr;
    long long most = 0;
    // With most starting at 0 and a strict comparison, a frame that overlaps no monitor leaves
    // best null, and of equal overlaps the first listed wins.
    for (const TMonitor& m : monitors)
        if (const long long area = Overlap(frame, m.Bounds); area > most) best = &m, most = area;
    if (best) return *best;
    const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const TMonitor& m) { return m.Primary; });
    return primary != monitors.end() ? *primary : monitors.front();
}

std::vector<TMonitor> X11Monitors(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be set before
    // SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    std::vector<TMonitor> monitors = RandrMonitors(display, DefaultRootWindow(display));
    return monitors.empty() ? XineramaHeads(display) : monitors;
}

}  // namespace platform
