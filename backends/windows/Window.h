// The Win32 window behind a form: its canvas in the game's pixels (and,
// above scale 1, the screen's pixels it is enlarged onto), what it was last
// asked to cover, and its window procedure.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Win32.h"
#include "core/Types.h"
#include "platform/Form.h"

namespace platform {

// The window class every form's window belongs to; registered at start.
void RegisterWindowClass();

struct TNativeWindow {
    TNativeWindow(TForm& form, const TFormDesign& design);
    ~TNativeWindow();
    TNativeWindow(const TNativeWindow&) = delete;
    TNativeWindow& operator=(const TNativeWindow&) = delete;

    // Match the canvas to the client size, in whole game pixels; a
    // minimised window keeps its canvas.
    void ResizeCanvas();
    // Send the plan's areas (in the game's pixels) to the window.
    void Send(const TPresenter::TPlan& plan);
    // Place the shown outer frame on `outer` (screen pixels).
    void PlaceFrame(const TRect& outer);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    TForm& Form;
    TFormDesign Design;  // at scale 1, for a change of scale
    HWND Window = nullptr;
    HDC Dc = nullptr;  // the class's own DC
    TSize Client;      // what the canvas was made for
    std::vector<std::uint32_t> Small;   // the canvas, in the game's pixels
    std::vector<std::uint32_t> Screen;  // above scale 1: the canvas enlarged
    std::optional<TRect> Bounds;        // the outer frame last asked for
    std::optional<TRect> Monitor;       // the monitor the window covers, while it does
    TRect WindowedRect;                 // the window's rectangle before it covered it
    bool ShownBefore = false;
};

HWND WindowHandle(const TForm& form);

}  // namespace platform
