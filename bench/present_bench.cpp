// The main window's whole redraw, present included, on a real display
// (PresentForm.h), next to a row-by-row memcpy of the client area's bytes,
// as the X server copies the image. Run it on a display
// (tests/with-display).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "PresentForm.h"
#include "Ratio.h"
#include "backends/linux/Loop.h"
#include "backends/linux/Window.h"
#include "platform/Application.h"

namespace {

// Drains the SDL queue through the application's own dispatcher, so the form sees resize and
// expose events although no application loop runs here.
void HandlePendingEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) platform::DispatchEvent(event, true);
}

using BenchForm = bench::TPresentForm;

// Not owning: the application takes the form over in main. It must be set before the first
// UseLayout, since the size callback reads it.
BenchForm* form = nullptr;

void WholeRedraw(benchmark::State& b, bool fullScreen, int width, bool tick) {
    // The layout is settled before the timed loop, so waiting for the window is not measured. A
    // refused size skips the case instead of timing the wrong area.
    if (!form->UseLayout(fullScreen, width)) {
        b.SkipWithError("the window did not take the layout's size");
        return;
    }
    for (auto _ : b) {
        // Step is inside the timed loop, so a tick's figure includes its cost as well as the
        // redraw's.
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
        auto owned = std::make_unique<BenchForm>([](int width) {
            HandlePendingEvents();
            // The client in screen pixels, `width` game pixels at the form's scale.
            int shown = 0, height = 0;
            SDL_GetWindowSize(platform::SdlWindow(*form), &shown, &height);
            // At a scale of 2, a width of 800 needs a window 1600 wide. Otherwise the callback
            // gives the window 10 ms, handles what arrived and reports false.
            if (shown == width * form->Scale()) return true;
            SDL_Delay(10);
            HandlePendingEvents();
            return false;
        });
        form = owned.get();
        // The move empties `owned`; `form` stays usable because the benchmarks run while
        // `application` is still alive.
        application.CreateForm(std::move(owned));
        application.MainForm()->Show();
        HandlePendingEvents();

        using bench::Rows;
        using bench::Source;
        bench::RegisterRows("memcpy rows 800x480x4", {Rows{800, 480, Source::Own}});
        bench::RegisterRows("memcpy rows 1920x1080x4", {Rows{1920, 1080, Source::Own}});
        const auto add = [](const char* name, bool fullScreen, int width, bool tick) {
            // Captures by value: the benchmark runs later, inside RunAndCompare, when add's
            // parameters are gone.
            bench::Configure(benchmark::RegisterBenchmark(
                name, [=](benchmark::State& b) { WholeRedraw(b, fullScreen, width, tick); }));
        };
        add("redraw+present windowed, a tick", false, 800, true);
        add("redraw+present full, a tick", true, 1920, true);
        add("redraw+present windowed, whole window", false, 800, false);
        add("redraw+present full, whole window", true, 1920, false);
        // Cases and baselines are paired by their registered names, so a renamed case must be
        // changed here too.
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
