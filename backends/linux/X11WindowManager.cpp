#include "X11WindowManager.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Native.h"
#include "core/Timer.h"

namespace platform {

namespace {

// A property of `format` bits an item, `count` 32-bit units of it at most,
// as Xlib hands it (32-bit items as longs); nothing where it is unset or of
// another format.
template <class Item>
std::vector<Item> ReadWindowProperty(Display* display, ::Window window, const char* name, long count, int format) {
    std::vector<Item> values;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return values;
    Atom type;
    int got;
    unsigned long items, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, count, False, AnyPropertyType, &type, &got, &items, &remaining,
                           &data) == Success &&
        data && got == format)
        values.assign(reinterpret_cast<Item*>(data), reinterpret_cast<Item*>(data) + items);
    if (data) XFree(data);
    return values;
}

}  // namespace

std::vector<std::uint8_t> WindowPropertyBytes(_XDisplay* display, unsigned long window, const char* name,
                                              long count) {
    return ReadWindowProperty<std::uint8_t>(display, window, name, count, 8);
}

namespace {

// SDL wakes its waiting loop by sending an X event to its newest window from
// a second connection; if that window (a message box just closed) is gone by
// the time the server sees it, the error surfaces when SDL closes that
// connection at quit. A window manager may also unmap a box's frame between
// our look at it and our focus request (BadMatch on SetInputFocus). Both are
// harmless; Xlib's default handler would end the program with status 1.
XErrorHandler defaultXErrorHandler = nullptr;
int IgnoreHarmlessErrors(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;
    if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
    return defaultXErrorHandler ? defaultXErrorHandler(display, error) : 0;
}

Atom AtomNamed(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A 32-bit property of an X window as longs (as Xlib hands them), or nothing
// where it is unset.
std::vector<long> WindowProperty(Display* display, ::Window window, const char* name, long count) {
    return ReadWindowProperty<long>(display, window, name, count, 32);
}

bool Contains(const std::vector<long>& atoms, Atom atom) {
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(atom)) != atoms.end();
}

bool WindowManagerRunning(const TX11Handle& x) {
    return !WindowProperty(x.Display, x.Root, "_NET_SUPPORTING_WM_CHECK", 1).empty();
}

std::optional<TFrameExtents> ReadFrameExtents(const TX11Handle& x) {
    const std::vector<long> e = WindowProperty(x.Display, x.Window, "_NET_FRAME_EXTENTS", 4);
    if (e.size() != 4) return std::nullopt;
    return TFrameExtents{static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                         static_cast<int>(e[3])};
}

// A message to the window manager about one of our windows (EWMH), with
// the message's own data.
void SendToWindowManager(const TX11Handle& x, const char* message, const std::array<long, 5>& data = {}) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.Window;
    event.xclient.message_type = AtomNamed(x.Display, message);
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(x.Display, x.Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x.Display);
}

// The source indication of a request that asks for one: an ordinary
// application's.
constexpr long FromApplication = 1;

// What SDL has on record of a window, corrected by `ask` from what the X
// server says where the window is an X11 one.
template <class T, class Ask>
T AskedOfServer(SDL_Window* window, T recorded, Ask ask) {
    if (const auto x = X11Handle(window)) ask(*x, recorded);
    return recorded;
}

// Polls `done` every 2 ms until it holds or `milliseconds` have passed.
template <class Done>
bool Await(std::uint64_t milliseconds, Done done) {
    const std::uint64_t giveUp = TickCount() + milliseconds;
    while (!done()) {
        if (TickCount() >= giveUp) return false;
        SDL_Delay(2);
    }
    return true;
}

}  // namespace

void ForgiveHarmlessXErrors() {
    // SDL puts back at quit the handler it found at start.
    if (const XErrorHandler previous = XSetErrorHandler(IgnoreHarmlessErrors); previous != IgnoreHarmlessErrors)
        defaultXErrorHandler = previous;
}

bool WindowManagerRunning(SDL_Window* window) {
    const auto x = X11Handle(window);
    return !x || WindowManagerRunning(*x);
}

bool CompositorRunning(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return true;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(x->Display));
    return XGetSelectionOwner(x->Display, AtomNamed(x->Display, selection.c_str())) != None;
}

TFrameExtents FrameExtents(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return {};
    return ReadFrameExtents(*x).value_or(TFrameExtents{});
}

std::optional<TFrameExtents> KnownFrameExtents(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return TFrameExtents{};
    if (const auto known = ReadFrameExtents(*x)) return known;
    if (!WindowManagerRunning(*x)) return TFrameExtents{};
    return std::nullopt;
}

std::optional<TFrameExtents> ExpectedFrameExtents(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x || !WindowManagerRunning(*x)) return TFrameExtents{};
    if (const auto known = ReadFrameExtents(*x)) return known;
    const Atom request = AtomNamed(x->Display, "_NET_REQUEST_FRAME_EXTENTS");
    if (!Contains(WindowProperty(x->Display, x->Root, "_NET_SUPPORTED", 1024), request)) return std::nullopt;
    SendToWindowManager(*x, "_NET_REQUEST_FRAME_EXTENTS");
    std::optional<TFrameExtents> answer;
    Await(200, [&] { return (answer = ReadFrameExtents(*x)).has_value(); });
    return answer;
}

void AwaitFrame(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x || !WindowManagerRunning(*x)) return;
    Await(250, [&] { return ReadFrameExtents(*x).value_or(TFrameExtents{}).Top > 0; });
    // SDL moves a window by its own copy of the frame, which it takes up
    // from the queue of X events: let it see the frame now.
    SDL_PumpEvents();
}

TPoint ClientPosition(SDL_Window* window) {
    TPoint recorded;
    SDL_GetWindowPosition(window, &recorded.X, &recorded.Y);
    return AskedOfServer(window, recorded, [](const TX11Handle& x, TPoint& position) {
        ::Window child;
        int left = 0, top = 0;
        if (XTranslateCoordinates(x.Display, x.Window, x.Root, 0, 0, &left, &top, &child)) position = {left, top};
    });
}

TSize ClientSize(SDL_Window* window) {
    TSize recorded;
    SDL_GetWindowSize(window, &recorded.Width, &recorded.Height);
    return AskedOfServer(window, recorded, [](const TX11Handle& x, TSize& size) {
        ::Window root;
        int left = 0, top = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (XGetGeometry(x.Display, x.Window, &root, &left, &top, &width, &height, &border, &depth))
            size = {static_cast<int>(width), static_cast<int>(height)};
    });
}

void LimitFrameToClose(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return;
    const Atom motifHints = AtomNamed(x->Display, "_MOTIF_WM_HINTS");
    enum : long { Functions = 1, Decorations = 2, FuncMove = 4, FuncClose = 32 };
    // No window menu either: where it is a button, it is the title bar's
    // icon, and its menu offers what the frame leaves out.
    enum : long { DecorBorder = 2, DecorTitle = 8 };
    long hints[5] = {Functions | Decorations, FuncMove | FuncClose, DecorBorder | DecorTitle, 0, 0};
    XChangeProperty(x->Display, x->Window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(x->Display);
}

void LeaveFullScreenState(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x || !WindowManagerRunning(*x)) return;
    const Atom fullScreen = AtomNamed(x->Display, "_NET_WM_STATE_FULLSCREEN");
    if (!Contains(WindowProperty(x->Display, x->Window, "_NET_WM_STATE", 64), fullScreen)) return;
    enum : long { Remove = 0 };
    SendToWindowManager(*x, "_NET_WM_STATE", {Remove, static_cast<long>(fullScreen), 0, FromApplication});
}

void SetFullScreenMonitor(SDL_Window* window, int monitor) {
    const auto x = X11Handle(window);
    if (!x || !WindowManagerRunning(*x)) return;
    // The monitor at the top, bottom, left and right edges.
    SendToWindowManager(*x, "_NET_WM_FULLSCREEN_MONITORS", {monitor, monitor, monitor, monitor, FromApplication});
}

void MarkAsDialogOf(SDL_Window* dialog, SDL_Window* owner) {
    const auto x = X11Handle(dialog);
    const auto o = X11Handle(owner);
    if (!x || !o) return;
    XSetTransientForHint(x->Display, x->Window, o->Window);
    long type = static_cast<long>(AtomNamed(x->Display, "_NET_WM_WINDOW_TYPE_DIALOG"));
    XChangeProperty(x->Display, x->Window, AtomNamed(x->Display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    XFlush(x->Display);
}

void AwaitViewable(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return;
    Await(1000, [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(x->Display, x->Window, &attributes) && attributes.map_state == IsViewable;
    });
}

}  // namespace platform
