#include "platform/Form.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/ResourceImage.h"

namespace platform {

TClientPlacement PlaceOuterFrame(TPoint outerPosition, TSize outerSize, TFrameExtents frame,
                                 TPoint clientPosition, TSize clientSize) {
    const TPoint wantedPosition{outerPosition.X + frame.Left, outerPosition.Y + frame.Top};
    const TSize wantedSize{std::max(1, outerSize.Width - frame.Left - frame.Right),
                           std::max(1, outerSize.Height - frame.Top - frame.Bottom)};
    TClientPlacement placement;
    if (wantedPosition != clientPosition) placement.Position = wantedPosition;
    if (wantedSize != clientSize) placement.Size = wantedSize;
    return placement;
}

std::uint16_t VirtualKeyCode(std::int32_t sdlKey, bool numLock) {
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_0 && numLock)
        return static_cast<std::uint16_t>(VK_NUMPAD0 + (sdlKey == SDLK_KP_0 ? 0 : sdlKey - SDLK_KP_1 + 1));
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<std::uint16_t>('A' + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<std::uint16_t>('0' + (sdlKey - SDLK_0));
    switch (sdlKey) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT:
    case SDLK_KP_4: return VK_LEFT;
    case SDLK_UP:
    case SDLK_KP_8: return VK_UP;
    case SDLK_RIGHT:
    case SDLK_KP_6: return VK_RIGHT;
    case SDLK_DOWN:
    case SDLK_KP_2: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
    }
}

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw EPlatformError(what + ": " + SDL_GetError());
}

// A dialog frame offers only moving and closing: no minimise or maximise
// button. SDL has no call for that, so tell an X window manager directly.
void LimitFrameToClose(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    enum : long { Functions = 1, Decorations = 2, FuncMove = 4, FuncClose = 32 };
    enum : long { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16 };
    long hints[5] = {Functions | Decorations, FuncMove | FuncClose, DecorBorder | DecorTitle | DecorMenu, 0, 0};
    XChangeProperty(display, info.info.x11.window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(display);
}

// Where the client area really is on the screen. SDL's own record can lag
// behind a window manager that re-framed the window (after a border change).
TPoint ClientPosition(SDL_Window* window) {
    TPoint position;
    SDL_GetWindowPosition(window, &position.X, &position.Y);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return position;
    Display* display = info.info.x11.display;
    ::Window child;
    int x = 0, y = 0;
    if (XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        position = {x, y};
    return position;
}

// A 32-bit property of an X window as longs, or nothing where it is unset.
std::vector<long> WindowProperty(Display* display, ::Window window, const char* name, long count) {
    std::vector<long> values;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return values;
    Atom type;
    int format;
    unsigned long items, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, count, False, AnyPropertyType, &type, &format, &items,
                           &remaining, &data) == Success &&
        format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data) XFree(data);
    return values;
}

// The window manager's frame around the client, read from the window itself
// each time: SDL's own copy can miss the change when the border comes back.
// Without a window manager there is no frame.
TFrameExtents FrameExtents(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    const std::vector<long> e = WindowProperty(info.info.x11.display, info.info.x11.window, "_NET_FRAME_EXTENTS", 4);
    if (e.size() != 4) return {};
    return {static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3])};
}

// Whether a window manager frames our windows (it announces itself on the
// root window).
bool WindowManagerRunning(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    return !WindowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", 1).empty();
}

// A window manager frames a window that gets its border back a moment later;
// wait for that (a quarter second at most) so the frame can be placed now.
void AwaitFrame(SDL_Window* window) {
    if (!WindowManagerRunning(window)) return;
    const Uint64 giveUp = SDL_GetTicks64() + 250;
    do {
        if (FrameExtents(window).Top > 0) return;
        SDL_Delay(2);
    } while (SDL_GetTicks64() < giveUp);
}

SDL_Rect MonitorBounds(SDL_Window* window) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
        Fail("cannot read the monitor's bounds");
    return bounds;
}

void SetIcon(SDL_Window* window) {
    const TDecodedImage icon = LoadIconResource("MAINICON");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.Width, icon.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) Fail("cannot create the window icon");
    for (int y = 0; y < icon.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < icon.Width; ++x) row[x] = 0xFF000000u | icon.Pixels[static_cast<std::size_t>(y * icon.Width + x)];
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The surface a window's canvas draws on: SDL's window surface itself when
// it is in the canvas format (X11's usual case), so that a present copies
// nothing of ours (at 1920 × 1080 that copy was a third of a whole redraw);
// otherwise `own`, converted at each present. SDL replaces its surface after
// a resize and frees the old one when the new one is fetched, so what was
// drawn on `old` is saved first and carried over; new area takes `color`.
SDL_Surface* FetchCanvas(SDL_Window* window, SDL_Surface* old, SDL_Surface*& own, TColor color) {
    SDL_Surface* kept = old ? SDL_ConvertSurfaceFormat(old, CanvasPixelFormat, 0) : nullptr;
    if (own) SDL_FreeSurface(own);
    own = nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface && surface->format->format != CanvasPixelFormat)
        surface = own = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, CanvasPixelFormat);
    if (!surface) {
        SDL_FreeSurface(kept);
        Fail("cannot create the window's canvas");
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    if (kept) {
        SDL_BlitSurface(kept, nullptr, surface, nullptr);
        SDL_FreeSurface(kept);
    }
    return surface;
}

}  // namespace

TForm::TForm(const TFormDesign& design) : borderStyle_(design.BorderStyle), design_(design) {
    const std::string title = Application ? Application->Title() : std::string();
    const int x = design.DesktopCenter ? SDL_WINDOWPOS_CENTERED : design.DesignPosition.X;
    const int y = design.DesktopCenter ? SDL_WINDOWPOS_CENTERED : design.DesignPosition.Y;
    window_ = SDL_CreateWindow(title.c_str(), x, y, design.ClientSize.Width, design.ClientSize.Height,
                               SDL_WINDOW_HIDDEN);
    if (!window_) Fail("cannot create the window");
    try {
        SetIcon(window_);
    } catch (...) {
        SDL_DestroyWindow(window_);
        throw;
    }
    if (borderStyle_ == TBorderStyle::bsNone) SDL_SetWindowBordered(window_, SDL_FALSE);
    else LimitFrameToClose(window_);
    ResizeCanvas();
}

TForm::~TForm() {
    if (canvasSurface_) SDL_FreeSurface(canvasSurface_);
    if (window_) SDL_DestroyWindow(window_);
}

std::uint32_t TForm::WindowId() const { return SDL_GetWindowID(window_); }

// Match the canvas to the client size.
void TForm::ResizeCanvas() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const SDL_Surface* current = canvas_.Target();
    if (current && current->w == width && current->h == height) return;
    SetCanvas(FetchCanvas(window_, canvas_.Target(), canvasSurface_, design_.Color));
}

// A new surface under the canvas: the window is to be sent whole.
void TForm::SetCanvas(SDL_Surface* surface) {
    canvas_.SetTarget(surface);
    showAll_ = true;
    invalid_.clear();
}

void TForm::Invalidate(const TRect& rect) {
    const TSize size = canvas_.Size();
    const TRect clipped{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, size.Width),
                        std::min(rect.Bottom, size.Height)};
    if (clipped.Width() > 0 && clipped.Height() > 0) invalid_.push_back(clipped);
}

// Only the changed areas go to the X server: a tick that moves the two
// movers sends four cells instead of the whole window.
void TForm::Present() {
    ResizeCanvas();  // a resize SDL has seen but we have not handled yet
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool all = showAll_ || invalid_.empty();
        if (canvasSurface_) {
            SDL_Surface* target = SDL_GetWindowSurface(window_);
            if (!target) Fail("cannot get the window surface");
            SDL_BlitSurface(canvasSurface_, nullptr, target, nullptr);
        }
        std::vector<SDL_Rect> rects;
        if (!all) {
            rects.reserve(invalid_.size());
            for (const TRect& r : invalid_) rects.push_back({r.Left, r.Top, r.Width(), r.Height()});
        }
        const int result = all ? SDL_UpdateWindowSurface(window_)
                               : SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        if (result == 0) {
            showAll_ = false;
            invalid_.clear();
            return;
        }
        // Resizes that ended at the size we have: SDL dropped its surface all the same.
        SetCanvas(FetchCanvas(window_, canvas_.Target(), canvasSurface_, design_.Color));
    }
}

void TForm::Show() {
    if (!shownBefore_ && design_.DesktopCenter && borderStyle_ != TBorderStyle::bsNone)
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    shownBefore_ = true;
    SDL_ShowWindow(window_);
    showAll_ = true;
    Present();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    bounds_ = TRect{left, top, left + width, top + height};
    const TFrameExtents frame = borderStyle_ == TBorderStyle::bsNone ? TFrameExtents{} : FrameExtents(window_);
    const TPoint position = ClientPosition(window_);
    TSize size;
    SDL_GetWindowSize(window_, &size.Width, &size.Height);
    const TClientPlacement change = PlaceOuterFrame({left, top}, {width, height}, frame, position, size);
    if (change.Size) {
        SDL_SetWindowSize(window_, change.Size->Width, change.Size->Height);
        ResizeCanvas();
        Present();
    }
    if (change.Position) SDL_SetWindowPosition(window_, change.Position->X, change.Position->Y);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    showAll_ = true;
    if (style == TBorderStyle::bsDialog) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        LimitFrameToClose(window_);
        // The outer frame asked for before the border came back was placed
        // as if there were none: place it again around the new frame.
        AwaitFrame(window_);
        if (bounds_) SetBounds(bounds_->Left, bounds_->Top, bounds_->Width(), bounds_->Height());
        return;
    }
    // Not SDL_WINDOW_FULLSCREEN_DESKTOP: without a window manager that
    // leaves the X window as it was. A borderless window over the monitor
    // works everywhere.
    SDL_SetWindowBordered(window_, SDL_FALSE);
    const SDL_Rect monitor = MonitorBounds(window_);
    SetBounds(monitor.x, monitor.y, monitor.w, monitor.h);
}

TSize TForm::MonitorSize() const {
    const SDL_Rect monitor = MonitorBounds(window_);
    return {monitor.w, monitor.h};
}

void TForm::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const Uint16 mod = event.key.keysym.mod;
        std::uint16_t key = VirtualKeyCode(event.key.keysym.sym, (mod & KMOD_NUM) != 0);
        FormKeyDown(key, {(mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0});
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // The server lost what it showed: all of it goes, once, whether
        // FormPaint presents or not.
        showAll_ = true;
        FormPaint();
        if (showAll_) Present();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ResizeCanvas();
        showAll_ = true;
        Present();
        break;
    default:
        break;
    }
}

}  // namespace platform
