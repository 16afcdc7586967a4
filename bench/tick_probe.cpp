// The real application loop, window and timer at a chosen interval, for the
// tick period and the loop's CPU cost. Each tick either does nothing or
// redraws a game stage the way a game tick does (compose, panel, present).
//   tick_probe INTERVAL_MS TICKS empty|redraw
// Prints the tick periods' median, the drift and the CPU time spent from the
// first tick to the last. Run it on a display (tests/with-display).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FakeHost.h"
#include "game/Rules.h"
#include "app/FormScreen.h"
#include "core/Timer.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "view/Screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

platform::TFormDesign Design() {
    platform::TFormDesign design;
    design.ClientSize = {800, 480};
    design.Color = platform::clBlack;
    return design;
}

class ProbeForm : public platform::TForm {
public:
    ProbeForm(std::uint32_t interval, int ticks, bool redraw) : TForm(Design()), ticks_(ticks), redraw_(redraw) {
        Timer1.SetInterval(interval);
        Timer1.OnTimer = [this] { Tick(); };
    }

    void FormCreate() override {
        images_.LoadPictures();
        view::ClearBackBuffer(images_);
        game::NewStage(state_, host_);
    }
    void FormPaint() override {
        if (redraw_) view::DrawScreen(state_, images_, screen_);
    }

    std::vector<Clock::time_point> Times;
    double CpuAtFirst = 0, CpuAtLast = 0;

private:
    void Tick() {
        Times.push_back(Clock::now());
        if (redraw_) {
            view::DrawScreen(state_, images_, screen_);
            Present();
        }
        if (Times.size() == 1) CpuAtFirst = CpuSeconds();
        if (static_cast<int>(Times.size()) == ticks_) {
            CpuAtLast = CpuSeconds();
            platform::Application->Terminate();
        }
    }


    platform::TTimer Timer1;
    TFormScreen screen_{*this};
    int ticks_;
    bool redraw_;
    game::GameState state_;
    testing_support::FakeHost host_{state_, 2024};
    view::TImages images_;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::string_view(argv[3]) != "empty" && std::string_view(argv[3]) != "redraw")) {
        std::fprintf(stderr, "usage: %s INTERVAL_MS TICKS empty|redraw\n", argv[0]);
        return 2;
    }
    const auto interval = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const int ticks = std::max(3, std::atoi(argv[2]));
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
    try {
        platform::TApplication application("tick_probe");
        application.Initialize(texts);
        auto owned = std::make_unique<ProbeForm>(interval, ticks, std::string_view(argv[3]) == "redraw");
        ProbeForm& form = *owned;
        application.CreateForm(std::move(owned));
        application.Run();

        const auto& t = form.Times;
        std::vector<double> periods;
        for (std::size_t i = 1; i < t.size(); ++i) periods.push_back(Ms(t[i] - t[i - 1]));
        std::sort(periods.begin(), periods.end());
        const double median = periods.size() % 2 ? periods[periods.size() / 2]
                                                 : (periods[periods.size() / 2 - 1] + periods[periods.size() / 2]) / 2;
        // How far the last tick is from where whole intervals after the first
        // would put it: lateness that accumulates shows here.
        const double drift = Ms(t.back() - t.front()) - static_cast<double>(interval) * static_cast<double>(t.size() - 1);
        const double span = Ms(t.back() - t.front()) / 1000;
        const double cpu = form.CpuAtLast - form.CpuAtFirst;
        std::printf("ticks=%zu interval_ms=%u handler=%s\n", t.size(), interval, argv[3]);
        std::printf("period_median_ms=%.3f period_min_ms=%.3f period_max_ms=%.3f drift_ms=%.3f\n", median,
                    periods.front(), periods.back(), drift);
        std::printf("cpu_ms=%.1f span_s=%.2f cpu_percent=%.3f\n", cpu * 1000, span, 100 * cpu / span);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tick_probe: %s\n", error.what());
        return 1;
    }
}
