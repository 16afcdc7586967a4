// The page's redraw and present of a tick, as bench/present_bench times the
// desktop's: the calls TForm1::DrawScreen makes (view::DrawScreen, then
// Present, whose puts reach the page's canvas) on the real backend in a
// page, the creature and the mantis each stepping a cell; next to a
// row-by-row memcpy of the client area's bytes in the same program. The
// page's script (tests/web/bench.js) calls the two in turn and compares
// their medians.
#include <emscripten.h>

#include <memory>
#include <string_view>

#include "PresentForm.h"
#include "RowCopies.h"
#include "platform/Application.h"

namespace {

// Never destroyed: the page keeps the program alive after main returns.
bench::TPresentForm* form = nullptr;
// The page's client area, copied from a buffer of its own as a present's puts are.
bench::TRowCopies* rows = nullptr;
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
    for (int i = 0; i < count; ++i) rows->Copy([i](const std::uint8_t* out) { sink = out[(i % 480) * 3200]; });
    return (emscripten_get_now() - start) / count;
}

int main() {
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
    auto* application = new platform::TApplication("pomuru");
    application->Initialize(texts);
    rows = new bench::TRowCopies({{800, 480, bench::Source::Own}});
    // The page has no pending events to wait for: its canvas takes a size at once.
    auto owned = std::make_unique<bench::TPresentForm>([](int) { return true; });
    form = owned.get();
    application->CreateForm(std::move(owned));
    application->MainForm()->Show();
    return 0;
}
