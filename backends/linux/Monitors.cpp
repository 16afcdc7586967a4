/*
 * Reads where the monitors are and settles the whole-number scale of the desktop. The server's
 * monitor list comes from X11Monitors, read afresh on each call; HoldingMonitor and
 * WindowedScaleFor fall back to DisplayBounds when it is empty, while MonitorIndex then finds
 * nothing. DesktopScale fills a TDesktop from X or from the Wayland outputs, lets
 * WantedDesktopScale decide, and keeps the answer in chosenScale until ForgetDesktopScale clears
 * it.
 */
#include "Monitors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Native.h"
#include "X11WindowManager.h"

namespace platform {

namespace {

std::vector<TMonitor> RandrMonitors(Display* display, ::Window root) {
    std::vector<TMonitor> monitors;
    int event = 0, error = 0, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5, which counts as 105 here; a 1.4 server gives 104 and an
    // empty list, which sends X11Monitors on to Xinerama.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return monitors;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
    // Right and bottom are exclusive: a monitor 1920 wide at x 1920 spans 1920 to 3840, so
    // neighbours share an edge without overlapping.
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

// Whether the X server is Xwayland: its outputs are named after it.
bool IsXwayland(Display* display) {
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return false;
    // The Current call returns what the server already knows; XRRGetScreenResources would have it
    // probe the outputs again, which can take long.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return false;
    bool xwayland = false;
    for (int i = 0; i < resources->noutput && !xwayland; ++i) {
        if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i])) {
            // The name is measured by nameLen, not by a terminating zero. The first match ends the
            // loop.
            xwayland = std::string_view(output->name, static_cast<std::size_t>(output->nameLen)).starts_with("XWAYLAND");
            XRRFreeOutputInfo(output);
        }
    }
    XRRFreeScreenResources(resources);
    return xwayland;
}

// Gdk/WindowScalingFactor as the screen's XSETTINGS manager publishes it: on
// the window that owns _XSETTINGS_Sn, as GTK reads it.
std::optional<int> WindowScalingFactor(Display* display) {
    // The selection is named per screen: screen 0 asks for the owner of _XSETTINGS_S0. With no
    // owner there is no settings manager, and so no factor.
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
    const ::Window owner = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
    if (owner == None) return std::nullopt;
    const std::vector<std::uint8_t> settings = WindowPropertyBytes(display, owner, "_XSETTINGS_SETTINGS", 1 << 16);
    if (settings.empty()) return std::nullopt;
    return XSettingsInteger(settings, "Gdk/WindowScalingFactor");
}

}  // namespace

std::vector<TMonitor> X11Monitors(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return {};
    Display* display = x->Display;
    std::vector<TMonitor> monitors = RandrMonitors(display, DefaultRootWindow(display));
    return monitors.empty() ? XineramaHeads(display) : monitors;
}

TRect DisplayBounds(SDL_Window* window) {
    SDL_Rect bounds;
    // SDL gives a negative index when it cannot tell the window's display; the first display
    // stands in then.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
        Fail("cannot read the monitor's bounds");
    if (const auto ratio = FractionalOutputScale()) {
        // Both edges are converted rather than origin and size, so displays that touch in points
        // still touch in pixels after rounding.
        const auto pixels = [r = static_cast<float>(*ratio)](int points) { return PixelsOfPoints(points, r); };
        return {pixels(bounds.x), pixels(bounds.y), pixels(bounds.x + bounds.w), pixels(bounds.y + bounds.h)};
    }
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

// SDL 2.26 gives a Wayland output's desktop mode in logical points and adds
// the output's own mode where they differ (from xdg-output's logical size):
// the compositor's scale comes from the two. A window takes the largest of
// its outputs', as SDL does when it makes one.
std::optional<double> FractionalOutputScale() {
    std::optional<double> largest;
    // The order matters: without SDL video the driver's name is null, which a string_view must not
    // be made from.
    if (SDL_WasInit(SDL_INIT_VIDEO) && std::string_view(SDL_GetCurrentVideoDriver()) == "wayland") {
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_DisplayMode desktop, own;
            if (SDL_GetDesktopDisplayMode(i, &desktop) != 0 || SDL_GetDisplayMode(i, 0, &own) != 0 || desktop.w <= 0)
                continue;
            // An own mode of 2880x1800 against a desktop of 1920x1200 points is a scale of 1.5.
            const double ratio = OutputScale({own.w, own.h}, {desktop.w, desktop.h});
            if (!largest || ratio > *largest) largest = ratio;
        }
        // Only the largest scale is tested: outputs at 1.25 and 2 give nothing, as 2 is whole. The
        // tolerance lets a quotient such as 2.0005 pass for 2.
        if (largest && std::abs(*largest - std::round(*largest)) < 1e-3) largest.reset();
    }
    return largest;
}

TRect HoldingMonitor(SDL_Window* window) {
    const std::vector<TMonitor> monitors = X11Monitors(window);
    if (!monitors.empty()) {
        TSize size;
        SDL_GetWindowSize(window, &size.Width, &size.Height);
        const TPoint client = ClientPosition(window);
        const TFrameExtents f = FrameExtents(window);
        // The client area grown by the frame: a client 800 wide at x 100 with borders of 4 spans
        // 96 to 904.
        const TRect frame{client.X - f.Left, client.Y - f.Top, client.X + size.Width + f.Right,
                          client.Y + size.Height + f.Bottom};
        if (const auto monitor = MonitorHolding(frame, monitors)) return monitor->Bounds;
    }
    return DisplayBounds(window);
}

void ReadXDesktop(TDesktop& desktop) {
    // A connection of its own, so this needs neither a window nor SDL video. If it cannot be
    // opened, desktop stays untouched.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    // The string belongs to the connection: it is not freed here and must be used before
    // XCloseDisplay.
    if (const char* resources = XResourceManagerString(display)) desktop.XftDpi = XftDpi(resources);
    desktop.WindowScalingFactor = WindowScalingFactor(display);
    const int screen = DefaultScreen(display);
    // Pixels per inch from the width in millimetres: 1920 pixels over 508 mm give 96. A server
    // that reports no width leaves RootDpi unset, which also avoids dividing by zero.
    if (const int mm = DisplayWidthMM(display, screen); mm > 0)
        desktop.RootDpi = DisplayWidth(display, screen) * 25.4 / mm;
    desktop.Xwayland = IsXwayland(display);
    XCloseDisplay(display);
}

std::optional<int> MonitorIndex(SDL_Window* window, const TRect& monitor) {
    const std::vector<TMonitor> monitors = X11Monitors(window);
    // The bounds must match exactly, so pass a rectangle taken from X11Monitors; one from
    // DisplayBounds may match none.
    const auto found = std::find_if(monitors.begin(), monitors.end(), [&](const TMonitor& m) { return m.Bounds == monitor; });
    if (found == monitors.end()) return std::nullopt;
    return static_cast<int>(found - monitors.begin());
}

int WindowedScaleFor(SDL_Window* window, const TRect& bounds, TSize minClientSize) {
    if (DesktopScale() == 1) return 1;  // nothing to lower: no round trip to the server
    std::vector<TMonitor> monitors = X11Monitors(window);
    // Without a server list, SDL's display serves as the only monitor. A frame not yet known
    // counts as having no borders.
    if (monitors.empty()) monitors.push_back({DisplayBounds(window), true});
    return WindowedScale(DesktopScale(), bounds, minClientSize, KnownFrameExtents(window).value_or(TFrameExtents{}),
                         monitors);
}

namespace {

int chosenScale = 0;  // 0 until chosen

}  // namespace

void ForgetDesktopScale() { chosenScale = 0; }

int DesktopScale() {
    // A change of the desktop's settings during the run goes unnoticed, so all callers work with
    // one scale.
    if (chosenScale > 0) return chosenScale;
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    TDesktop desktop;
    // SDL video has to be up at the first call: otherwise neither X nor the Wayland outputs are
    // asked, and the scale chosen from GDK_SCALE and the defaults is kept.
    desktop.X11 = video && std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    if (desktop.X11) ReadXDesktop(desktop);
    else desktop.FractionalOutputScale = FractionalOutputScale();
    const char* gdk = std::getenv("GDK_SCALE");
    desktop.GdkScale = gdk ? gdk : "";
    chosenScale = WantedDesktopScale(desktop);
    return chosenScale;
}

}  // namespace platform
