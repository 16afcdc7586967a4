// The page's redraw and present of a tick, as bench/present_bench times the
// desktop's: the calls TForm1::DrawScreen makes (view::DrawScreen, then
// Present, whose puts reach the page's canvas) on the real backend in a
// page, the creature and the mantis each stepping a cell; next to a
// row-by-row memcpy of the client area's bytes in the same program. The
// page's script (tests/web/bench.js) calls the two in turn and compares
// their medians.
#include <emscripten.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "FakeHost.h"
#include "app/FormScreen.h"
#include "game/Rules.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "view/Screen.h"

namespace {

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

private:
    TFormScreen screen_{*this};
    game::GameState state_;
    testing_support::FakeHost host_{state_, 2024};
    view::TImages images_;
    int playerX_ = 0, mantisX_ = 0;
    bool stepped_ = false;
};

// Never destroyed: the page keeps the program alive after main returns.
BenchForm* form = nullptr;
std::vector<unsigned char> from(800 * 480 * 4, 1), to(800 * 480 * 4);
volatile unsigned char sink;  // what the copies wrote is read

}  // namespace

// The mean time of `count` ticks' redraws and presents, in ms.
extern "C" EMSCRIPTEN_KEEPALIVE double pomuru_bench_tick(int count) {
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i) {
        form->Step();
        form->Redraw();
    }
    return (emscripten_get_now() - start) / count;
}

// The mean time of `count` copies of the client area's 480 rows, in ms.
extern "C" EMSCRIPTEN_KEEPALIVE double pomuru_bench_rows(int count) {
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < 480; ++y) std::memcpy(&to[y * 3200], &from[y * 3200], 3200);
    sink = to[(count % 480) * 3200];
    return (emscripten_get_now() - start) / count;
}

int main() {
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
    auto* application = new platform::TApplication("pomuru");
    application->Initialize(texts);
    auto owned = std::make_unique<BenchForm>();
    form = owned.get();
    application->CreateForm(std::move(owned));
    application->MainForm()->Show();
    return 0;
}
