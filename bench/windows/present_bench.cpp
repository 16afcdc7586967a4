// The main window's redraw, present included, under Wine (or Windows): the
// scene of the desktop's bench (PresentForm.h) on the real window, next to a
// memcpy of the client area's rows. Google Benchmark is not built for
// mingw-w64, so the timing is done here, as the desktop's bench does it:
// wall time, repetitions of each case interleaved with its baseline's, the
// median of the repetitions, and the ratio printed next to its goal. Each
// redraw is followed by the loop's wait (timed out at once), as the game's
// loop waits after a tick: that is where Wine hands the window's changed
// pixels to the X server.
//   present_bench [REPETITIONS]   (exit 1 if a figure cannot be had)
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "PresentForm.h"
#include "RowCopies.h"
#include "platform/Application.h"

namespace {

bench::TPresentForm* form = nullptr;

void HandlePendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The game loop's wait, timed out at once.
void LoopWait() { MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE); }

double Seconds() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

// Microseconds per call of `work`, over enough calls for 50 ms.
double TimePerCall(const std::function<void()>& work) {
    for (int i = 0; i < 3; ++i) work();
    long calls = 0;
    const double start = Seconds();
    double now = start;
    while (now - start < 0.05) {
        work();
        ++calls;
        now = Seconds();
    }
    return (now - start) * 1e6 / static_cast<double>(calls);
}

double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    const std::size_t n = t.size();
    return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}

struct TCase {
    const char* Name;
    bool FullScreen;
    bool Tick;
    double Goal;  // the ratio to the baseline not to exceed; 0 for none
};

// The client area the layout settles at: the system's frame decides the
// windowed one (794 × 493 under Wine for the 800 × 518 frame).
SIZE SettledClient(bool fullScreen) {
    form->UseLayout(fullScreen, 0);
    const HWND window = FindWindowW(L"TPomuruForm", nullptr);
    RECT client{};
    for (int wait = 0; wait < 50; ++wait) {
        HandlePendingMessages();
        Sleep(10);
        form->Redraw();
    }
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
    try {
        platform::TApplication application("pomuru");
        application.Initialize(texts);
        auto owned = std::make_unique<bench::TPresentForm>([](int) {
            HandlePendingMessages();
            Sleep(10);
            HandlePendingMessages();
            return true;
        });
        form = owned.get();
        application.CreateForm(std::move(owned));
        application.MainForm()->Show();
        HandlePendingMessages();

        const TCase cases[] = {{"redraw+present windowed, a tick", false, true, 4},
                               {"redraw+present full, a tick", true, true, 2.5},
                               {"redraw+present windowed, whole window", false, false, 0},
                               {"redraw+present full, whole window", true, false, 0}};
        bool ok = true;
        for (const TCase& c : cases) {
            const SIZE client = SettledClient(c.FullScreen);
            if (!form->UseLayout(c.FullScreen, client.cx)) {
                std::printf("%s: the window did not take the layout's size\n", c.Name);
                ok = false;
                continue;
            }
            const int width = client.cx, height = client.cy;
            bench::TRowCopies copies({{width, height, bench::Source::Own}});
            volatile std::uint8_t sink = 0;
            std::vector<double> drawn, copied;
            for (int r = 0; r < repetitions; ++r) {
                // Which goes first alternates, so that neither always follows the other.
                const auto draw = [&] {
                    drawn.push_back(TimePerCall([&] {
                        if (c.Tick) form->Step();
                        form->Redraw();
                        LoopWait();
                    }));
                };
                const auto copy = [&] {
                    copied.push_back(TimePerCall([&] { copies.Copy([&](std::uint8_t* out) { sink = sink + out[0]; }); }));
                };
                if (r % 2) draw(), copy();
                else copy(), draw();
            }
            const double d = Median(drawn), m = Median(copied), ratio = d / m;
            std::printf("%-40s %9.1f us   memcpy rows %dx%dx4 %8.1f us   ratio %.2fx", c.Name, d, width, height, m,
                        ratio);
            if (c.Goal > 0) std::printf(" (goal <= %.1fx) %s", c.Goal, ratio <= c.Goal ? "met" : "MISSED");
            std::printf("\n");
        }
        std::fflush(stdout);
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "present_bench: %s\n", error.what());
        return 1;
    }
}
