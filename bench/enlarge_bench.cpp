// The enlarging copy of the game's picture onto a screen at twice its
// density, next to a row copy of the same screen bytes from a picture
// already at the screen's size: the present's extra work at a desktop scale.
#include <cstring>
#include <string>

#include "Ratio.h"
#include "core/Bitmap.h"
#include "core/Enlarge.h"

namespace {

// A picture of every colour different, enlarged whole, as a present after a
// change of layout sends it.
void Enlarge(benchmark::State& state, int width, int height, int scale) {
    platform::TBitmap source, target;
    source.SetSize(width, height);
    target.SetSize(width * scale, height * scale);
    const platform::TPixels& in = source.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) in.Row(y)[x] = static_cast<std::uint32_t>(y * width + x);
    for (auto _ : state) {
        platform::EnlargePixels(in, target.Pixels(), {0, 0, width, height}, scale);
        benchmark::DoNotOptimize(target.Pixels().Data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(width) * height * scale * scale * 4);
}

}  // namespace

int main(int argc, char** argv) {
    using bench::Rows;
    using bench::Source;
    const std::string windowedRows = "rows 1600x960 own", fullRows = "rows 3840x2160 own";
    bench::RegisterRows(windowedRows, {Rows{1600, 960, Source::Own}});
    bench::RegisterRows(fullRows, {Rows{3840, 2160, Source::Own}});
    bench::Configure(benchmark::RegisterBenchmark("Enlarge 800x480 x2", [](benchmark::State& s) { Enlarge(s, 800, 480, 2); }));
    bench::Configure(
        benchmark::RegisterBenchmark("Enlarge 1920x1080 x2", [](benchmark::State& s) { Enlarge(s, 1920, 1080, 2); }));
    const bool ok = bench::RunAndCompare(
        argc, argv, {{"Enlarge 800x480 x2", windowedRows, 1.3}, {"Enlarge 1920x1080 x2", fullRows, 1.3}});
    return ok ? 0 : 1;
}
