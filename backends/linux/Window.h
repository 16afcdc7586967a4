// The SDL window behind a form, and the surfaces its canvas draws on: at
// scale 1 the screen's own pixels (our image on X11, SDL's window surface
// elsewhere where its format allows), so that a present copies nothing of
// ours; above, a canvas in the game's pixels, enlarged by the X server where
// it can (our image then holds the canvas), else onto the screen's pixels at
// each present.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PixelSurface.h"
#include "core/Placement.h"
#include "core/Types.h"
#include "platform/Form.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace platform {

class TServerImage;

// The whole surface in one colour.
void FillSurface(SDL_Surface* surface, TColor color);

struct TNativeWindow {
    TNativeWindow(TForm& form, const TFormDesign& design);
    ~TNativeWindow();
    TNativeWindow(const TNativeWindow&) = delete;
    TNativeWindow& operator=(const TNativeWindow&) = delete;

    // Match the canvas to the client size: the same, or the whole game pixels
    // that fit in it (a strip of fewer than Scale() screen pixels at the right
    // and bottom stays in the form's colour).
    void ResizeCanvas();
    // The form's scale changed: new surfaces for the canvas at it.
    void Rescale();
    // A new surface for the screen's pixels, keeping the picture of `same`
    // where SDL dropped its surface at the size we have.
    void FetchScreen(SDL_Surface* same);
    // Send the plan's areas (in the game's pixels) to the screen, or all of
    // it. False where SDL dropped its surface: fetch it again and retry.
    bool Send(const TPresenter::TPlan& plan);
    // The canvas's current target surface at scale 1.
    SDL_Surface* CanvasSurface() const;

    // An event for this window: keys to FormKeyDown, exposes and resizes to
    // FormPaint and a present.
    void HandleEvent(const SDL_Event& event);
    std::uint32_t WindowId() const;
    // The client's size in screen pixels, as last asked for while SDL's
    // record is the size asked (points hold a fractional number of pixels),
    // else SDL's record in pixels.
    TSize ClientPixels() const;
    void SetClientPixels(TSize pixels);
    // A point of SDL's events on the window in screen pixels.
    TPoint DevicePoint(TPoint point) const;

    TForm& Form;
    SDL_Window* Window = nullptr;
    std::unique_ptr<TServerImage> Image;  // X11: the screen's pixels, in place of SDL's window surface
    SDL_Surface* Own = nullptr;     // the screen's surface where it is not SDL's: a view of Image, or a
                                    // copy converted at each present where SDL's is in another format
    SDL_Surface* Small = nullptr;   // above scale 1: the canvas in the game's pixels (a view of
                                    // Image where the server enlarges it)
    std::vector<std::uint32_t> SmallPixels;  // else Small's pixels, kept at the largest size yet
    SDL_Surface* Screen = nullptr;  // and the surface it is enlarged onto
    SDL_Surface* Target = nullptr;  // at scale 1: what the canvas draws on
    // On Wayland at a fractional output scale SDL's window surface has a
    // pixel a point, and SDL would stretch it onto a buffer of its own
    // ratio: the screen is then a surface of the output's pixels shown one
    // to one over SDL's (PixelSurface).
    std::optional<float> Ratio;  // the output's pixels a point there
    SDL_Surface* Pixels = nullptr;
    std::unique_ptr<TPixelSurface> Over;
    TSize AskedPixels, AskedPoints;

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
    std::optional<TRect> Bounds;  // the outer frame last asked for, in screen pixels
    std::optional<TPlacementSeen> Placement;
    bool Composited = true;        // a compositing manager shows the window
    bool CompositorKnown = false;  // Composited is up to date
    bool FullScreen = false;       // in the window manager's full-screen state
    std::optional<TRect> Monitor;  // the monitor the window covers, while it does
    TSize WindowedSize;            // the client's size before it covered it
    bool ShownBefore = false;
    std::optional<bool> ClientFrame;  // SDL draws the frame (libdecor), once asked

private:
    // The canvas is our image in the game's pixels, enlarged by the X server.
    bool ServerEnlarges() const;
    void SetCanvas(SDL_Surface* surface);
    SDL_Surface* FetchPixels();
    bool SendPixels(const std::vector<SDL_Rect>* rects);
};

// The SDL window of a form, and its id in SDL's events.
SDL_Window* SdlWindow(const TForm& form);
std::uint32_t WindowId(const TForm& form);

}  // namespace platform
