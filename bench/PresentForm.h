// The scene the redraw + present benchmarks time on each desktop's real
// window: the calls TForm1::DrawScreen makes (view::DrawScreen, then
// Present) on a new stage, the creature and the mantis each stepping a cell
// on and back as on a tick (four cells go to the window), or the same
// screen drawn again (nothing invalidated: the whole window goes, as after
// an expose).
#pragma once

#include <functional>

#include "FakeHost.h"
#include "app/FormScreen.h"
#include "game/Rules.h"
#include "platform/Form.h"
#include "view/Screen.h"

namespace bench {

inline platform::TFormDesign PresentDesign() {
    platform::TFormDesign design;
    design.ClientSize = {800, 480};
    return design;
}

class TPresentForm : public platform::TForm {
public:
    // Settled(width): the desktop's pending events handled, whether the
    // window shows a client `width` game pixels wide (else it waits a little).
    explicit TPresentForm(std::function<bool(int width)> settled)
        : TForm(PresentDesign()), settled_(std::move(settled)) {}

    void FormCreate() override {
        images_.LoadPictures();
        view::ClearBackBuffer(images_);
        game::NewStage(state_, host_);
        // Two cells the movers step between, as on a tick.
        playerX_ = state_.PlayerX;
        mantisX_ = state_.MantisX;
    }
    void FormPaint() override { Redraw(); }

    void Redraw() {
        view::DrawScreen(state_, images_, screen_);
        Present();
    }
    // The movers one cell on, or back.
    void Step() {
        stepped_ = !stepped_;
        state_.PlayerX = playerX_ + (stepped_ ? (playerX_ < 18 ? 1 : -1) : 0);
        state_.MantisX = mantisX_ + (stepped_ ? (mantisX_ < 18 ? 1 : -1) : 0);
    }
    // The layout, drawn until the window has taken its size.
    bool UseLayout(bool fullScreen, int width) {
        state_.FullScreen = fullScreen;
        Redraw();
        for (int wait = 0; wait < 200; ++wait) {
            if (settled_(width) && TForm::Canvas().Size().Width == width) return true;
            Redraw();
        }
        return false;
    }

private:
    std::function<bool(int)> settled_;
    TFormScreen screen_{*this};
    game::GameState state_;
    testing_support::FakeHost host_{state_, 2024};
    view::TImages images_;
    int playerX_ = 0, mantisX_ = 0;
    bool stepped_ = false;
};

}  // namespace bench
