// A top-level window: its design, outer-frame placement, border style, a
// persistent canvas shown in the window, the monitor it is on, its timer and
// the events it passes to the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Timer.h"
#include "platform/Types.h"
#include "platform/X11WindowManager.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

// How a window looks before anything has moved it.
struct TFormDesign {
    TPoint DesignPosition;   // Left, Top as designed (unused when centred)
    TSize ClientSize;        // ClientWidth × ClientHeight
    TBorderStyle BorderStyle = TBorderStyle::bsDialog;
    TColor Color = clBlack;
    bool DesktopCenter = true;  // poDesktopCenter: centred when first shown
    // The least client area a placed outer frame leaves: where a window
    // manager's frame is thicker, the outer frame grows instead.
    TSize MinClientSize;
};

// What to change so that the outer frame lands on the wanted rectangle:
// the client's new position and size, each only if it differs from now.
struct TClientPlacement {
    std::optional<TPoint> Position;
    std::optional<TSize> Size;
};
TClientPlacement PlaceOuterFrame(TPoint outerPosition, TSize outerSize, TFrameExtents frame, TSize minClientSize,
                                 TPoint clientPosition, TSize clientSize);

// The size a window manager gave a full-screen window. SDL records its
// display's size for the window the moment it asks; where that display spans
// several monitors, that is no monitor's size, and only the X server can
// tell (`server` is asked only then) whether the window manager has answered:
// until it has, the window keeps the size it had before (`windowed`), and
// the monitor's size stands for the answer.
TSize FullScreenSize(TSize recorded, TSize display, TSize monitor, TSize windowed,
                     const std::function<TSize()>& server);

// The Windows virtual-key code for an SDL key; 0 for keys the game has no
// name for. The keypad's digits read as arrows unless NumLock is on.
std::uint16_t VirtualKeyCode(std::int32_t sdlKey, bool numLock = false);

class TForm {
public:
    explicit TForm(const TFormDesign& design);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // The events a form passes on; the default handlers do nothing.
    virtual void FormCreate() {}
    virtual void FormDestroy() {}
    virtual void FormKeyDown(std::uint16_t& Key, TShiftState Shift) { (void)Key; (void)Shift; }
    virtual void FormPaint() {}

    // Outer frame placement, in the game's own pixels (enlarged by Scale()
    // on the screen). Takes the window manager's frame extents into
    // account; a value the window already has changes nothing.
    void SetBounds(int left, int top, int width, int height);
    // bsNone also makes the window cover its monitor: the window manager's
    // full screen where there is one, else a borderless window over it.
    void SetBorderStyle(TBorderStyle style);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    // Size of the monitor that holds the window, as the window manager knows
    // it, in the game's own pixels; in full screen, the size the window
    // manager gave the window (the monitor's until it has answered).
    TSize MonitorSize() const;
    // Screen pixels per pixel of the game's, each way: the desktop's scale.
    // The design, the canvas, the bounds and the monitor size are all in
    // the game's pixels; the window is that many times larger.
    int Scale() const { return scale_; }

    // Draws here persist; Present() shows them (each pixel a Scale() ×
    // Scale() block).
    TCanvas& Canvas() { return canvas_; }
    // An area of the canvas drawn since the last present.
    void Invalidate(const TRect& rect);
    // Show the canvas in the window now: only the areas invalidated since
    // the last present, if any were and the window holds the rest already;
    // otherwise all of it (after the window was shown, exposed or resized).
    void Present();
    // Under a compositor, when the last present is to be sent once more,
    // with nothing presented since: the compositor may have missed it, and
    // no later present shows it again. The message loop waits for it.
    std::optional<std::uint64_t> PresentAgainAt() const { return againAt_; }
    void PresentAgainIfDue();

    // The form's timer; the message loop services it.
    TTimer Timer1;

    // Used by the message loops. An owner makes the window its dialog, which
    // the desktop keeps over it (a tiling one floats it there).
    void Show(TForm* owner = nullptr);
    void HandleEvent(const SDL_Event& event);
    std::uint32_t WindowId() const;
    SDL_Window* Window() const { return window_; }

private:
    void ResizeCanvas();
    void FixWaylandSize();
    void SetCanvas(SDL_Surface* surface);
    void FetchScreen(SDL_Surface* same);
    // Places the outer frame on a rectangle in screen pixels.
    void PlaceFrame(const TRect& outer);
    // Moves or resizes the window so that its outer frame lands on bounds_.
    void MoveFrame(TFrameExtents frame, TPoint client, TSize size);
    int scale_ = 1;
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvasSurface_ = nullptr;
    // Above scale 1: the canvas in the game's pixels, enlarged onto the
    // screen's surface (SDL's window surface or canvasSurface_) at a present.
    SDL_Surface* small_ = nullptr;
    SDL_Surface* screen_ = nullptr;
    TCanvas canvas_;
    std::vector<TRect> invalid_;  // clipped to the canvas, none empty
    bool showAll_ = true;         // the window may hold anything: send it all
    // What the last present sent (the whole window, or these areas): under a
    // compositor the next present sends it again.
    bool sentAll_ = false;
    std::vector<TRect> sent_;
    std::optional<std::uint64_t> againAt_;
    TBorderStyle borderStyle_;
    std::optional<TRect> bounds_;  // the outer frame last asked for, in screen pixels
    // Where the window was found, and SDL's record of it then. SDL keeps its
    // record from the window's configure events, so while the record stays
    // the same, so does the window: a redraw that asks for the same outer
    // frame then costs no round trip to the X server.
    struct TPlacementSeen {
        TPoint Recorded;
        TSize RecordedSize;
        TFrameExtents Frame;
        TPoint Client;
    };
    std::optional<TPlacementSeen> placement_;
    bool composited_ = true;        // a compositing manager shows the window
    bool compositorKnown_ = false;  // composited_ is up to date
    bool fullScreen_ = false;      // in the window manager's full-screen state
    std::optional<TRect> monitor_;  // the monitor the window covers, while it does
    TSize windowedSize_;            // the client's size before it covered it
    TFormDesign design_;
    bool shownBefore_ = false;
};

}  // namespace platform
