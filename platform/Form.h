// A top-level window: its design, outer-frame placement, border style, a
// persistent canvas shown in the window, the monitor it is on and the events
// it passes to the game. Each backend implements it on its desktop's windows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/Canvas.h"
#include "core/Presenter.h"
#include "core/Types.h"
#include "keys/Keys.h"

namespace platform {

using keys::TShiftState;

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

// The design in screen pixels at a desktop's scale.
inline TFormDesign Enlarged(TFormDesign design, int scale) {
    design.DesignPosition = {design.DesignPosition.X * scale, design.DesignPosition.Y * scale};
    design.ClientSize = {design.ClientSize.Width * scale, design.ClientSize.Height * scale};
    design.MinClientSize = {design.MinClientSize.Width * scale, design.MinClientSize.Height * scale};
    return design;
}

// The backend's own window behind a form.
struct TNativeWindow;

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
    // Size of the monitor that holds the window, as the window manager knows
    // it, in the game's own pixels; in full screen, the size the window
    // manager gave the window (the monitor's until it has answered).
    TSize MonitorSize() const;
    // Screen pixels per pixel of the game's, each way: the desktop's scale,
    // lowered for each layout until it fits its monitor (windowed, the outer
    // frame at its scaled position; in full screen, the design's client size
    // in the monitor), or a box's owner's. The design, the canvas, the bounds
    // and the monitor size are all in the game's pixels; the window is that
    // many times larger.
    int Scale() const { return scale_; }

    // Draws here persist; Present() shows them (each pixel a Scale() ×
    // Scale() block).
    TCanvas& Canvas() { return canvas_; }
    // An area of the canvas drawn since the last present.
    void Invalidate(const TRect& rect) { presenter_.Invalidate(rect, canvas_.Size()); }
    // Show the canvas in the window now: only the areas invalidated since
    // the last present, if any were and the window holds the rest already;
    // otherwise all of it (after the window was shown, exposed or resized).
    void Present();
    // Under a compositor, when the last present is to be sent once more,
    // with nothing presented since: the compositor may have missed it, and
    // no later present shows it again. The message loop waits for it.
    std::optional<std::uint64_t> PresentAgainAt() const { return presenter_.AgainAt(); }
    void PresentAgainIfDue();

    // Used by the message loops. An owner makes the window its dialog, which
    // the desktop keeps over it (a tiling one floats it there).
    void Show(TForm* owner = nullptr);
    TNativeWindow& Native() const { return *native_; }

private:
    friend struct TNativeWindow;
    // A new scale: the design enlarged afresh and the canvas remade.
    void UseScale(int scale);

    int scale_;
    TFormDesign unscaled_;  // in the game's pixels
    TFormDesign design_;    // in screen pixels
    std::optional<TRect> layout_;  // the bounds last asked for, in the game's pixels
    TBorderStyle borderStyle_;
    TCanvas canvas_;
    TPresenter presenter_;
    std::unique_ptr<TNativeWindow> native_;
};

}  // namespace platform
