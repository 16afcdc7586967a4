// The main window's whole redraw, present included, on a real display: the
// calls TForm1::DrawScreen makes (view::DrawScreen, then Present) on a real
// window, next to a row-by-row memcpy of the client area's bytes, as the X
// server copies the image. Two cases per layout: a tick's changes (the
// creature and the mantis each step a cell, so four cells go to the window)
// and the same screen drawn again (nothing invalidated, so the whole window
// goes, as after an expose). Run it on a display (tests/with-display).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "FakeHost.h"
#include "Ratio.h"
#include "game/Rules.h"
#include "app/FormScreen.h"
#include "backends/linux/Loop.h"
#include "backends/linux/Window.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "view/Screen.h"

namespace {


void HandlePendingEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) platform::DispatchEvent(event, true);
}

platform::TFormDesign Design() {
    platform::TFormDesign design;
    design.ClientSize = {800, 480};
    return design;
}

class BenchForm : public platform::TForm {
public:
    BenchForm() : TForm(Design()) {}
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
    bool UseLayout(bool fullScreen, int width) {
        state_.FullScreen = fullScreen;
        Redraw();
        for (int wait = 0; wait < 200 && !HasWidth(width); ++wait) {
            SDL_Delay(10);
            HandlePendingEvents();
            Redraw();
        }
        return HasWidth(width);
    }

private:
    bool HasWidth(int width) {
        const SDL_Surface* surface = SDL_GetWindowSurface(platform::SdlWindow(*this));
        return surface && surface->w == width && TForm::Canvas().Size().Width == width;
    }

    TFormScreen screen_{*this};
    game::GameState state_;
    testing_support::FakeHost host_{state_, 2024};
    view::TImages images_;
    int playerX_ = 0, mantisX_ = 0;
    bool stepped_ = false;
};

BenchForm* form = nullptr;

void WholeRedraw(benchmark::State& b, bool fullScreen, int width, bool tick) {
    if (!form->UseLayout(fullScreen, width)) {
        b.SkipWithError("the window did not take the layout's size");
        return;
    }
    for (auto _ : b) {
        if (tick) form->Step();
        form->Redraw();
    }
    const platform::TSize size = static_cast<platform::TForm&>(*form).Canvas().Size();
    b.SetLabel(std::to_string(size.Width) + "x" + std::to_string(size.Height));
}

}  // namespace

int main(int argc, char** argv) {
    bench::UseWallTime = true;
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
    try {
        platform::TApplication application("pomuru");
        application.Initialize(texts);
        auto owned = std::make_unique<BenchForm>();
        form = owned.get();
        application.CreateForm(std::move(owned));
        application.MainForm()->Show();
        HandlePendingEvents();

        using bench::Rows;
        using bench::Source;
        bench::RegisterRows("memcpy rows 800x480x4", {Rows{800, 480, Source::Own}});
        bench::RegisterRows("memcpy rows 1920x1080x4", {Rows{1920, 1080, Source::Own}});
        const auto add = [](const char* name, bool fullScreen, int width, bool tick) {
            bench::Configure(benchmark::RegisterBenchmark(
                name, [=](benchmark::State& b) { WholeRedraw(b, fullScreen, width, tick); }));
        };
        add("redraw+present windowed, a tick", false, 800, true);
        add("redraw+present full, a tick", true, 1920, true);
        add("redraw+present windowed, whole window", false, 800, false);
        add("redraw+present full, whole window", true, 1920, false);
        const bool ok = bench::RunAndCompare(argc, argv,
                                             {{"redraw+present windowed, a tick", "memcpy rows 800x480x4", 4},
                                              {"redraw+present full, a tick", "memcpy rows 1920x1080x4", 2.5},
                                              {"redraw+present windowed, whole window", "memcpy rows 800x480x4", 0},
                                              {"redraw+present full, whole window", "memcpy rows 1920x1080x4", 0}});
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "present_bench: %s\n", error.what());
        return 1;
    }
}
