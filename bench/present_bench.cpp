// The main window's whole redraw, present included, on a real display: the
// game's own TForm1::DrawScreen (compose, layout, copy to the window surface,
// SDL_UpdateWindowSurface) next to a memcpy of the client area's bytes.
// Run it on a display (tests/with-display).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "Ratio.h"
#include "app/Unit1.h"
#include "game/Rules.h"
#include "platform/Application.h"

namespace {

platform::TApplication* app = nullptr;

void HandlePendingEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) app->Dispatch(event, true);
}

// The window's canvas (TForm1 keeps the name private to its screen role).
const SDL_Surface* CanvasSurface() { return static_cast<platform::TForm&>(*Form1).Canvas().Target(); }

bool HasWidth(int width) {
    const SDL_Surface* surface = SDL_GetWindowSurface(Form1->Window());
    return surface && surface->w == width && CanvasSurface()->w == width;
}

// Switch the game's layout with its own key (Alt+Enter) if the canvas is not
// that wide, then wait for the window surface to follow.
bool UseLayout(int width) {
    HandlePendingEvents();
    if (CanvasSurface()->w != width) {
        std::uint16_t key = platform::VK_RETURN;
        Form1->FormKeyDown(key, {false, true, false});
    }
    for (int wait = 0; wait < 200 && !HasWidth(width); ++wait) {
        SDL_Delay(10);
        HandlePendingEvents();
    }
    return HasWidth(width);
}

void WholeRedraw(benchmark::State& b, int width) {
    if (!UseLayout(width)) {
        b.SkipWithError("the window did not take the layout's size");
        return;
    }
    for (auto _ : b) Form1->DrawScreen();
    const SDL_Surface* canvas = CanvasSurface();
    b.SetLabel(std::to_string(canvas->w) + "x" + std::to_string(canvas->h));
}

}  // namespace

int main(int argc, char** argv) {
    bench::UseWallTime = true;
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789",
                                      game::StageClearText, game::GameOverText};
    try {
        platform::TApplication application("pomuru");
        app = &application;
        application.Initialize(texts);
        application.CreateForm(std::make_unique<TForm1>());
        application.MainForm()->Show();
        Form1->Timer1.SetEnabled(false);  // no ticks: only the redraws are timed
        HandlePendingEvents();

        bench::RegisterMemcpy("memcpy 800x480x4", 800 * 480 * 4);
        bench::RegisterMemcpy("memcpy 1920x1080x4", 1920 * 1080 * 4);
        bench::Configure(benchmark::RegisterBenchmark("redraw+present windowed",
                                                      [](benchmark::State& b) { WholeRedraw(b, 800); }));
        bench::Configure(benchmark::RegisterBenchmark("redraw+present full",
                                                      [](benchmark::State& b) { WholeRedraw(b, 1920); }));
        const bool ok = bench::RunAndCompare(argc, argv,
                                             {{"redraw+present windowed", "memcpy 800x480x4", 7},
                                              {"redraw+present full", "memcpy 1920x1080x4", 3.5}});
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "present_bench: %s\n", error.what());
        return 1;
    }
}
