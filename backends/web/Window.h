// The page's canvas behind a form: the form's canvas in the game's pixels,
// put onto the page's canvas (each pixel a Scale() × Scale() block of device
// pixels) at each present, only the areas that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Presenter.h"
#include "core/Types.h"
#include "keys/Keys.h"
#include "platform/Form.h"

namespace platform {

struct TNativeWindow {
    TNativeWindow(TForm& form, const TFormDesign& design);
    ~TNativeWindow();
    TNativeWindow(const TNativeWindow&) = delete;
    TNativeWindow& operator=(const TNativeWindow&) = delete;

    // The canvas at `client` game pixels (its picture kept where it stays
    // the same size).
    void Resize(TSize client);
    // Put the plan's areas (or all) onto the page's canvas.
    void Send(const TPresenter::TPlan& plan);
    // Make the page's canvas: the main form's in the page's frame, a
    // dialog's (one with an owner) as a box over it.
    void Make(bool dialog);

    // A key for the form: its FormKeyDown.
    void Key(std::uint16_t key, keys::TShiftState shift);
    // The form covers the screen as the game asked (and the page is to
    // follow it there).
    bool FullScreenAsked() const;

    TForm& Form;
    TFormDesign Design;
    int Id;
    bool Made = false;
    std::vector<std::uint32_t> Pixels;  // the canvas, 0x00RRGGBB
    TSize Client;
    std::vector<std::uint32_t> Rgba;    // an area enlarged, as the page takes it
};

// The screen's size in device pixels.
TSize ScreenDevicePixels();

}  // namespace platform
