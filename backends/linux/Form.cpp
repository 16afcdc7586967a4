#include "platform/Form.h"

#include <SDL.h>

#include <algorithm>

#include "GtkShell.h"
#include "Monitors.h"
#include "Native.h"
#include "WaylandFrame.h"
#include "Window.h"
#include "X11WindowManager.h"
#include "platform/Application.h"
#include "core/Placement.h"
#include "core/Timer.h"

namespace platform {

namespace {

TRect Enlarged(const TRect& r, int s) { return {r.Left * s, r.Top * s, r.Right * s, r.Bottom * s}; }

bool OnWayland(SDL_Window* window) { return WaylandHandle(window).has_value(); }

// SDL tells a Wayland compositor that a window is of fixed size only at its
// first configure, after the first frame: by then sway has tiled it and KWin
// has given it a maximise button. Asking for the limits again sends them at
// once (SDL makes them the window's own size, as it is not resizable).
void FixWaylandSize(SDL_Window* window) {
    if (!OnWayland(window)) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_SetWindowMinimumSize(window, width, height);
    SDL_SetWindowMaximumSize(window, width, height);
}

// Moves or resizes the window so that its outer frame lands on `bounds`.
// What the window manager makes of it shows in the configure events that
// follow: the placement is looked at again then.
void MoveFrame(TForm& form, TNativeWindow& w, const TFormDesign& design, TFrameExtents frame, TPoint client,
               TSize size) {
    const TRect& bounds = *w.Bounds;
    const TClientPlacement change = PlaceOuterFrame({bounds.Left, bounds.Top}, {bounds.Width(), bounds.Height()},
                                                    frame, design.MinClientSize, client, size);
    if (change.Size || change.Position) w.Placement.reset();
    if (change.Size) {
        w.SetClientPixels(*change.Size);
        w.ResizeCanvas();
        form.Present();
    }
    if (change.Position) SDL_SetWindowPosition(w.Window, change.Position->X, change.Position->Y);
}

// The frame around the client: the window manager's; where SDL draws one
// itself (libdecor), the one that leaves the design's client size inside the
// outer frame, as that frame is the window's own.
std::optional<TFrameExtents> FrameAround(TNativeWindow& w, const TFormDesign& design, const TRect& outer) {
    if (!w.ClientFrame) w.ClientFrame = ClientDrawsFrame(w.Window);
    if (!*w.ClientFrame) return KnownFrameExtents(w.Window);
    return TFrameExtents{0, std::max(0, outer.Height() - design.ClientSize.Height),
                         std::max(0, outer.Width() - design.ClientSize.Width), 0};
}

// Places the outer frame on a rectangle in screen pixels.
void PlaceFrame(TForm& form, TNativeWindow& w, const TFormDesign& design, TBorderStyle style, const TRect& outer) {
    w.Bounds = outer;
    // The window is held over its monitor (by the window manager's full
    // screen, or borderless); the bounds are placed on the way back.
    if (w.Monitor) return;
    TPoint recorded;
    SDL_GetWindowPosition(w.Window, &recorded.X, &recorded.Y);
    const TSize size = w.ClientPixels();
    if (!w.Placement || w.Placement->Recorded != recorded || w.Placement->RecordedSize != size) {
        // A configure event came, or the frame was still missing: look again.
        w.CompositorKnown = false;
        const std::optional<TFrameExtents> frame =
            style == TBorderStyle::bsNone ? TFrameExtents{} : FrameAround(w, design, outer);
        const TNativeWindow::TPlacementSeen seen{recorded, size, frame.value_or(TFrameExtents{}),
                                                 ClientPosition(w.Window)};
        if (frame) w.Placement = seen;
        else w.Placement.reset();
        MoveFrame(form, w, design, seen.Frame, seen.Client, size);
    } else {
        MoveFrame(form, w, design, w.Placement->Frame, w.Placement->Client, size);
    }
}

// A new form takes the scale its owner is shown at; the main form starts at
// the desktop's, which its first bounds lower to what its monitor holds.
int StartingScale() {
    const TForm* main = Application ? Application->MainForm() : nullptr;
    return main ? main->Scale() : DesktopScale();
}

// Full screen's scale on `monitor`, and the window manager told to cover
// that monitor.
int EnterFullScreenScale(SDL_Window* window, const TRect& monitor, TSize design) {
    if (const auto index = MonitorIndex(window, monitor)) SetFullScreenMonitor(window, *index);
    return FullScreenScale(DesktopScale(), {monitor.Width(), monitor.Height()}, design);
}

}  // namespace

void TForm::UseScale(int scale) {
    if (scale == scale_) return;
    scale_ = scale;
    design_ = Enlarged(unscaled_, scale);
    native_->Rescale();
}

TForm::TForm(const TFormDesign& design)
    : scale_(StartingScale()),
      unscaled_(design),
      design_(Enlarged(design, scale_)),
      borderStyle_(design.BorderStyle),
      native_(std::make_unique<TNativeWindow>(*this, design_)) {
    native_->ResizeCanvas();
}

TForm::~TForm() = default;

// Only the changed areas go to the X server: a tick that moves the two
// movers sends four cells instead of the whole window. mutter can miss a put
// that lands while it paints: it reads the window for a paint on one X
// connection, and clears the window's damage (kept as one bounding box) on
// another, with the request going out after that read; a put inside the box
// in between reports nothing and is cleared unseen
// (tools/partial-put-ghost.c shows it). The presenter's re-sends heal that.
// Whether a compositor runs is asked again only when the placement is (a new
// window manager reframes the window).
void TForm::Present() {
    TNativeWindow& w = *native_;
    w.ResizeCanvas();  // a resize SDL has seen but we have not handled yet
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!w.CompositorKnown) w.Composited = CompositorRunning(w.Window);
        w.CompositorKnown = true;
        const TPresenter::TPlan plan = presenter_.Plan(w.Composited);
        if (w.Send(plan)) {
            presenter_.Presented(w.Composited, TickCount());
            return;
        }
        // Resizes that ended at the size we have: SDL dropped its surface all the same.
        w.FetchScreen(scale_ == 1 ? w.CanvasSurface() : nullptr);
    }
}

void TForm::Show(TForm* owner) {
    TNativeWindow& w = *native_;
    // An X11 window manager reads a dialog's owner (and frames it as one)
    // from the start; a Wayland window has a toplevel to give a parent only
    // once shown, and takes it before its first frame.
    const bool wayland = OnWayland(w.Window);
    if (owner && !wayland) {
        SDL_SetWindowModalFor(w.Window, SdlWindow(*owner));
        MarkAsDialogOf(w.Window, SdlWindow(*owner));
    }
    const bool centre = !w.ShownBefore && design_.DesktopCenter && borderStyle_ != TBorderStyle::bsNone;
    w.ShownBefore = true;
    const TRect monitor = HoldingMonitor(w.Window);
    const TSize client = w.ClientPixels();
    // poDesktopCenter centres the outer frame. A window manager frames a new
    // window around the position it asked for, so ask for the outer frame's
    // own corner, from the frame it will get; where it does not tell that
    // beforehand, place the frame it got once it is there.
    const auto centred = [&](TFrameExtents frame) {
        return CentredOn(monitor, {client.Width + frame.Left + frame.Right, client.Height + frame.Top + frame.Bottom});
    };
    std::optional<TFrameExtents> expected;
    if (centre) {
        expected = ExpectedFrameExtents(w.Window);
        const TRect outer = centred(expected.value_or(TFrameExtents{}));
        SDL_SetWindowPosition(w.Window, outer.Left, outer.Top);
    }
    SDL_ShowWindow(w.Window);
    FixWaylandSize(w.Window);
    if (owner && wayland) {
        SDL_SetWindowModalFor(w.Window, SdlWindow(*owner));
        MarkAsModalOnGnome(w.Window);
    }
    if (centre && !expected && WindowManagerRunning(w.Window)) {
        AwaitViewable(w.Window);
        AwaitFrame(w.Window);  // some publish the frame only once it is on screen
        PlaceFrame(*this, w, design_, borderStyle_, centred(FrameExtents(w.Window)));
    }
    presenter_.InvalidateAll();
    Present();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    const TRect bounds{left, top, left + width, top + height};
    // Full screen has its own scale; the windowed one is settled on the way back.
    if (borderStyle_ != TBorderStyle::bsNone && bounds != layout_)
        UseScale(WindowedScaleFor(native_->Window, bounds, unscaled_.MinClientSize));
    layout_ = bounds;
    PlaceFrame(*this, *native_, design_, borderStyle_, Enlarged(bounds, scale_));
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_) return;
    TNativeWindow& w = *native_;
    borderStyle_ = style;
    presenter_.InvalidateAll();
    w.Placement.reset();
    w.CompositorKnown = false;
    if (style == TBorderStyle::bsDialog) {
        if (w.FullScreen) SDL_SetWindowFullscreen(w.Window, 0);
        else SDL_SetWindowBordered(w.Window, SDL_TRUE);
        w.FullScreen = false;
        w.Monitor.reset();
        FixWaylandSize(w.Window);
        LeaveFullScreenState(w.Window);
        LimitFrameToClose(w.Window);
        // The outer frame asked for before the border came back was placed
        // as if there were none: place it again around the new frame.
        AwaitFrame(w.Window);
        if (layout_) {
            UseScale(WindowedScaleFor(w.Window, *layout_, unscaled_.MinClientSize));
            PlaceFrame(*this, w, design_, borderStyle_, Enlarged(*layout_, scale_));
        }
        return;
    }
    // A window manager is asked for its full-screen state, which keeps its
    // panels and task bars off the monitor. Without one, SDL's full screen
    // would leave the X window as it was: a borderless window over the
    // monitor does it. Either covers the monitor that holds the window now.
    const TRect monitor = HoldingMonitor(w.Window);
    w.WindowedSize = w.ClientPixels();
    UseScale(EnterFullScreenScale(w.Window, monitor, unscaled_.ClientSize));
    if (WindowManagerRunning(w.Window) && SDL_SetWindowFullscreen(w.Window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        w.FullScreen = true;
        w.Monitor = monitor;
        return;
    }
    SDL_SetWindowBordered(w.Window, SDL_FALSE);
    PlaceFrame(*this, w, design_, borderStyle_, monitor);
    w.Monitor = monitor;
}

// The monitor's size in screen pixels, then in the game's.
TSize TForm::MonitorSize() const {
    const TNativeWindow& w = *native_;
    TSize size;
    if (!w.Monitor) {
        const TRect monitor = HoldingMonitor(w.Window);
        size = {monitor.Width(), monitor.Height()};
    } else if (!w.FullScreen) {
        size = {w.Monitor->Width(), w.Monitor->Height()};
    } else {
        const TRect display = DisplayBounds(w.Window);
        // Wayland has no server to ask: SDL's record is the size.
        size = FullScreenSize(w.ClientPixels(), {display.Width(), display.Height()},
                              {w.Monitor->Width(), w.Monitor->Height()}, w.WindowedSize,
                              [&w] { return w.Ratio ? w.ClientPixels() : ClientSize(w.Window); });
    }
    return {size.Width / scale_, size.Height / scale_};
}

}  // namespace platform
