#include "platform/Form.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <string>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Enlarge.h"
#include "platform/GtkShell.h"
#include "platform/ResourceImage.h"
#include "platform/X11Monitors.h"

namespace platform {

TClientPlacement PlaceOuterFrame(TPoint outerPosition, TSize outerSize, TFrameExtents frame, TSize minClientSize,
                                 TPoint clientPosition, TSize clientSize) {
    const TPoint wantedPosition{outerPosition.X + frame.Left, outerPosition.Y + frame.Top};
    const TSize wantedSize{std::max({1, minClientSize.Width, outerSize.Width - frame.Left - frame.Right}),
                           std::max({1, minClientSize.Height, outerSize.Height - frame.Top - frame.Bottom})};
    TClientPlacement placement;
    if (wantedPosition != clientPosition) placement.Position = wantedPosition;
    if (wantedSize != clientSize) placement.Size = wantedSize;
    return placement;
}

TSize FullScreenSize(TSize recorded, TSize display, TSize monitor, TSize windowed,
                     const std::function<TSize()>& server) {
    if (recorded == monitor || recorded != display) return recorded;
    const TSize real = server();
    return real == windowed ? monitor : real;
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

SDL_Rect DisplayBounds(SDL_Window* window) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
        Fail("cannot read the monitor's bounds");
    return bounds;
}

// The monitor that holds the window's outer frame, as the window manager
// knows it: from the X server's monitors, which SDL's displays may merge
// (two monitors on one output are one display to SDL); SDL's display where
// the server names none, and away from X11.
TRect HoldingMonitor(SDL_Window* window) {
    const std::vector<TMonitor> monitors = X11Monitors(window);
    if (!monitors.empty()) {
        TSize size;
        SDL_GetWindowSize(window, &size.Width, &size.Height);
        const TPoint client = ClientPosition(window);
        const TFrameExtents f = FrameExtents(window);
        const TRect frame{client.X - f.Left, client.Y - f.Top, client.X + size.Width + f.Right,
                          client.Y + size.Height + f.Bottom};
        if (const auto monitor = MonitorHolding(frame, monitors)) return monitor->Bounds;
    }
    const SDL_Rect d = DisplayBounds(window);
    return {d.x, d.y, d.x + d.w, d.y + d.h};
}

bool OnWayland(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND;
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
// a resize and frees the old one when the new one is fetched. The new one
// starts in the form's colour, as a resized window is erased, so that nothing
// of the other layout stays; only where SDL dropped its surface at the size
// we have is the picture on `same` carried over.
SDL_Surface* FetchCanvas(SDL_Window* window, SDL_Surface* same, SDL_Surface*& own, TColor color) {
    SDL_Surface* kept = same ? SDL_ConvertSurfaceFormat(same, CanvasPixelFormat, 0) : nullptr;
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

// A design in screen pixels.
TFormDesign Enlarged(TFormDesign design, int scale) {
    design.DesignPosition = {design.DesignPosition.X * scale, design.DesignPosition.Y * scale};
    design.ClientSize = {design.ClientSize.Width * scale, design.ClientSize.Height * scale};
    design.MinClientSize = {design.MinClientSize.Width * scale, design.MinClientSize.Height * scale};
    return design;
}

// Adds `area` to `areas`, joined to one of the same rows that it overlaps
// or touches: a mover's cells of this present and the last are then one
// put, not two.
void AddArea(std::vector<TRect>& areas, const TRect& area) {
    for (TRect& a : areas)
        if (a.Top == area.Top && a.Bottom == area.Bottom && area.Left <= a.Right && a.Left <= area.Right) {
            a.Left = std::min(a.Left, area.Left);
            a.Right = std::max(a.Right, area.Right);
            return;
        }
    areas.push_back(area);
}

}  // namespace

TForm::TForm(const TFormDesign& design)
    : scale_(Application ? Application->Scale(design.ClientSize) : 1),
      borderStyle_(design.BorderStyle),
      design_(Enlarged(design, scale_)) {
    const std::string title = Application ? Application->Title() : std::string();
    const int x = design.DesktopCenter ? SDL_WINDOWPOS_CENTERED : design_.DesignPosition.X;
    const int y = design.DesktopCenter ? SDL_WINDOWPOS_CENTERED : design_.DesignPosition.Y;
    // High density: on Wayland SDL then enlarges the window's picture to the
    // output's scale itself, by whole pixels, rather than leaving the
    // compositor to blur it. X11 ignores the flag.
    window_ = SDL_CreateWindow(title.c_str(), x, y, design_.ClientSize.Width, design_.ClientSize.Height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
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
    if (small_) SDL_FreeSurface(small_);
    if (canvasSurface_) SDL_FreeSurface(canvasSurface_);
    if (window_) SDL_DestroyWindow(window_);
}

std::uint32_t TForm::WindowId() const { return SDL_GetWindowID(window_); }

// Match the canvas to the client size: the same, or the whole game pixels
// that fit in it (a strip of fewer than Scale() screen pixels at the right
// and bottom stays in the form's colour).
void TForm::ResizeCanvas() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const SDL_Surface* current = scale_ > 1 ? screen_ : canvas_.Target();
    if (current && current->w == width && current->h == height) return;
    FetchScreen(nullptr);
    if (scale_ == 1) return;
    if (small_) SDL_FreeSurface(small_);
    small_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width / scale_), std::max(1, height / scale_), 32,
                                            CanvasPixelFormat);
    if (!small_) Fail("cannot create the window's canvas");
    const TColor color = design_.Color;
    SDL_FillRect(small_, nullptr, SDL_MapRGB(small_->format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    SetCanvas(small_);
}

// A new surface for the screen's pixels; at scale 1 the canvas draws on it.
// Above, the canvas stays and is enlarged onto it whole at the next present.
void TForm::FetchScreen(SDL_Surface* same) {
    SDL_Surface* surface = FetchCanvas(window_, same, canvasSurface_, design_.Color);
    if (scale_ == 1) {
        SetCanvas(surface);
        return;
    }
    screen_ = surface;
    showAll_ = true;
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
// movers sends four cells instead of the whole window. A compositing
// manager shows the window from its own copy, kept up to date from the
// damage our puts report. mutter can miss a put that lands while it paints:
// it reads the window for a paint on one X connection, and clears the
// window's damage (kept as one bounding box) on another, with the request
// going out after that read; a put inside the box in between reports
// nothing and is cleared unseen (tools/partial-put-ghost.c shows it). So
// under a compositor each present sends the previous present's areas again,
// and one that was missed is shown by the next, as a whole-window present
// would be, at a fraction of the cost; the last one goes once more a little
// later. Whether a compositor runs is asked again only when the placement
// is (a new window manager reframes the window).
void TForm::Present() {
    ResizeCanvas();  // a resize SDL has seen but we have not handled yet
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!compositorKnown_) composited_ = CompositorRunning(window_);
        compositorKnown_ = true;
        const bool whole = showAll_ || invalid_.empty();
        const bool all = whole || (composited_ && sentAll_);
        if (scale_ > 1) {
            if (all) EnlargePixels(*small_, *screen_, {0, 0, small_->w, small_->h}, scale_);
            else
                for (const TRect& r : invalid_) EnlargePixels(*small_, *screen_, r, scale_);
        }
        if (canvasSurface_) {
            SDL_Surface* target = SDL_GetWindowSurface(window_);
            if (!target) Fail("cannot get the window surface");
            SDL_BlitSurface(canvasSurface_, nullptr, target, nullptr);
        }
        std::vector<TRect> areas;
        if (!all) {
            areas = invalid_;
            if (composited_)
                for (const TRect& r : sent_) AddArea(areas, r);
        }
        std::vector<SDL_Rect> rects;
        rects.reserve(areas.size());
        const int s = scale_;
        for (const TRect& r : areas) rects.push_back({r.Left * s, r.Top * s, r.Width() * s, r.Height() * s});
        const int result = all ? SDL_UpdateWindowSurface(window_)
                               : SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        if (result == 0) {
            sentAll_ = whole;
            sent_ = whole ? std::vector<TRect>{} : std::move(invalid_);
            showAll_ = false;
            invalid_.clear();
            // Longer than a compositor takes to paint after a put: a frame
            // at 60 Hz and the paint itself.
            if (composited_) againAt_ = SDL_GetTicks64() + 100;
            else againAt_.reset();
            return;
        }
        // Resizes that ended at the size we have: SDL dropped its surface all the same.
        FetchScreen(scale_ == 1 ? canvas_.Target() : nullptr);
    }
}

void TForm::PresentAgainIfDue() {
    if (!againAt_ || SDL_GetTicks64() < *againAt_) return;
    if (sentAll_) showAll_ = true;
    else invalid_.insert(invalid_.end(), sent_.begin(), sent_.end());
    Present();
    againAt_.reset();  // once
}

// SDL tells a Wayland compositor that a window is of fixed size only at its
// first configure, after the first frame: by then sway has tiled it and KWin
// has given it a maximise button. Asking for the limits again sends them at
// once (SDL makes them the window's own size, as it is not resizable).
void TForm::FixWaylandSize() {
    if (!OnWayland(window_)) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_SetWindowMinimumSize(window_, width, height);
    SDL_SetWindowMaximumSize(window_, width, height);
}

void TForm::Show(TForm* owner) {
    // An X11 window manager reads a dialog's owner (and frames it as one)
    // from the start; a Wayland window has a toplevel to give a parent only
    // once shown, and takes it before its first frame.
    const bool wayland = OnWayland(window_);
    if (owner && !wayland) {
        SDL_SetWindowModalFor(window_, owner->Window());
        MarkAsDialogOf(window_, owner->Window());
    }
    const bool centre = !shownBefore_ && design_.DesktopCenter && borderStyle_ != TBorderStyle::bsNone;
    shownBefore_ = true;
    const TRect monitor = HoldingMonitor(window_);
    TSize client;
    SDL_GetWindowSize(window_, &client.Width, &client.Height);
    // poDesktopCenter centres the outer frame. A window manager frames a new
    // window around the position it asked for, so ask for the outer frame's
    // own corner, from the frame it will get; where it does not tell that
    // beforehand, place the frame it got once it is there.
    const auto centred = [&](TFrameExtents frame) {
        const TSize outer{client.Width + frame.Left + frame.Right, client.Height + frame.Top + frame.Bottom};
        const int w = monitor.Width(), h = monitor.Height();
        return TRect{monitor.Left + (w - outer.Width) / 2, monitor.Top + (h - outer.Height) / 2,
                     monitor.Left + (w + outer.Width) / 2, monitor.Top + (h + outer.Height) / 2};
    };
    std::optional<TFrameExtents> expected;
    if (centre) {
        expected = ExpectedFrameExtents(window_);
        const TRect outer = centred(expected.value_or(TFrameExtents{}));
        SDL_SetWindowPosition(window_, outer.Left, outer.Top);
    }
    SDL_ShowWindow(window_);
    FixWaylandSize();
    if (owner && wayland) {
        SDL_SetWindowModalFor(window_, owner->Window());
        MarkAsModalOnGnome(window_);
    }
    if (centre && !expected && WindowManagerRunning(window_)) {
        AwaitViewable(window_);
        AwaitFrame(window_);  // some publish the frame only once it is on screen
        PlaceFrame(centred(FrameExtents(window_)));
    }
    showAll_ = true;
    Present();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    const int s = scale_;
    PlaceFrame({left * s, top * s, (left + width) * s, (top + height) * s});
}

void TForm::PlaceFrame(const TRect& outer) {
    bounds_ = outer;
    // The window is held over its monitor (by the window manager's full
    // screen, or borderless); the bounds are placed on the way back.
    if (monitor_) return;
    TPoint recorded;
    TSize size;
    SDL_GetWindowPosition(window_, &recorded.X, &recorded.Y);
    SDL_GetWindowSize(window_, &size.Width, &size.Height);
    if (!placement_ || placement_->Recorded != recorded || placement_->RecordedSize != size) {
        // A configure event came, or the frame was still missing: look again.
        compositorKnown_ = false;
        const std::optional<TFrameExtents> frame =
            borderStyle_ == TBorderStyle::bsNone ? TFrameExtents{} : KnownFrameExtents(window_);
        const TPlacementSeen seen{recorded, size, frame.value_or(TFrameExtents{}), ClientPosition(window_)};
        if (frame) placement_ = seen;
        else placement_.reset();
        MoveFrame(seen.Frame, seen.Client, size);
    } else {
        MoveFrame(placement_->Frame, placement_->Client, size);
    }
}

void TForm::MoveFrame(TFrameExtents frame, TPoint client, TSize size) {
    const TClientPlacement change = PlaceOuterFrame({bounds_->Left, bounds_->Top}, {bounds_->Width(), bounds_->Height()},
                                                    frame, design_.MinClientSize, client, size);
    // What the window manager makes of a move or resize shows in the
    // configure events that follow: look again then.
    if (change.Size || change.Position) placement_.reset();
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
    placement_.reset();
    compositorKnown_ = false;
    if (style == TBorderStyle::bsDialog) {
        if (fullScreen_) SDL_SetWindowFullscreen(window_, 0);
        else SDL_SetWindowBordered(window_, SDL_TRUE);
        fullScreen_ = false;
        monitor_.reset();
        FixWaylandSize();
        LeaveFullScreenState(window_);
        LimitFrameToClose(window_);
        // The outer frame asked for before the border came back was placed
        // as if there were none: place it again around the new frame.
        AwaitFrame(window_);
        if (bounds_) PlaceFrame(*bounds_);
        return;
    }
    // A window manager is asked for its full-screen state, which keeps its
    // panels and task bars off the monitor. Without one, SDL's full screen
    // would leave the X window as it was: a borderless window over the
    // monitor does it. Either covers the monitor that holds the window now.
    const TRect monitor = HoldingMonitor(window_);
    SDL_GetWindowSize(window_, &windowedSize_.Width, &windowedSize_.Height);
    if (WindowManagerRunning(window_) && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        fullScreen_ = true;
        monitor_ = monitor;
        return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    PlaceFrame(monitor);
    monitor_ = monitor;
}

// The monitor's size in screen pixels, then in the game's.
TSize TForm::MonitorSize() const {
    TSize size;
    if (!monitor_) {
        const TRect monitor = HoldingMonitor(window_);
        size = {monitor.Width(), monitor.Height()};
    } else if (!fullScreen_) {
        size = {monitor_->Width(), monitor_->Height()};
    } else {
        TSize recorded;
        SDL_GetWindowSize(window_, &recorded.Width, &recorded.Height);
        const SDL_Rect display = DisplayBounds(window_);
        size = FullScreenSize(recorded, {display.w, display.h}, {monitor_->Width(), monitor_->Height()}, windowedSize_,
                              [this] { return ClientSize(window_); });
    }
    return {size.Width / scale_, size.Height / scale_};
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
    case SDL_WINDOWEVENT_SIZE_CHANGED:  // erased, then painted afresh
        ResizeCanvas();
        showAll_ = true;
        FormPaint();
        if (showAll_) Present();
        break;
    default:
        break;
    }
}

}  // namespace platform
