// DrawScreen in both layouts onto a plain canvas, without the present, next
// to a memcpy of the bytes each writes; and whether a redraw renders text.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include "FakeHost.h"
#include "Ratio.h"
#include "game/Rules.h"
#include "platform/Text.h"
#include "view/Screen.h"

namespace {

// A window that is only a canvas of the client's size.
class CanvasScreen : public view::TScreen {
public:
    CanvasScreen(int width, int height) : monitor_{width, height} { Surface.SetSize(width, height); }
    platform::TCanvas& Canvas() override { return Surface.Canvas(); }
    void SetBounds(int, int, int, int) override {}
    void SetBorderStyle(platform::TBorderStyle) override {}
    platform::TSize MonitorSize() const override { return monitor_; }
    void Invalidate(const platform::TRect&) override {}

    platform::TBitmap Surface;

private:
    platform::TSize monitor_;
};

// A stage as the game builds it, with the real pictures.
struct Scene {
    explicit Scene(bool fullScreen) {
        images.LoadPictures();
        view::ClearBackBuffer(images);
        game::NewStage(state, host);
        state.FullScreen = fullScreen;
    }
    game::GameState state;
    testing_support::FakeHost host{state, 2024};
    view::TImages images;
};

// Texts rendered during timed redraws with an unchanged score, and how many
// redraws that was, per layout.
struct TextTally {
    unsigned long Renders = 0;
    long long Redraws = 0;
};
TextTally windowedTexts, fullScreenTexts;

void Redraw(benchmark::State& b, bool fullScreen, int width, int height, TextTally& tally) {
    Scene scene(fullScreen);
    CanvasScreen screen(width, height);
    view::DrawScreen(scene.state, scene.images, screen);  // the texts' first rendering
    const unsigned long before = platform::TextRenderCount();
    for (auto _ : b) {
        view::DrawScreen(scene.state, scene.images, screen);
        benchmark::ClobberMemory();
    }
    tally.Renders += platform::TextRenderCount() - before;
    tally.Redraws += b.iterations();
}

void Compose(benchmark::State& b) {
    Scene scene(false);
    for (auto _ : b) {
        view::ComposePlayfield(scene.state, scene.images);
        benchmark::ClobberMemory();
    }
}

// A changed score must render its new text, once: shows that the tally
// above would see a render if one happened.
unsigned long RendersAfterScoreChange() {
    Scene scene(false);
    CanvasScreen screen(800, 518);
    view::DrawScreen(scene.state, scene.images, screen);
    scene.state.Score += game::FoodScore;
    const unsigned long before = platform::TextRenderCount();
    view::DrawScreen(scene.state, scene.images, screen);
    view::DrawScreen(scene.state, scene.images, screen);
    return platform::TextRenderCount() - before;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
    platform::StartText(texts);

    // Each redraw's baseline writes the bytes the redraw must write, row by
    // row from rows in the cache, as tiles and fills come from small
    // pictures: windowed, the field and the panel's wipe onto the canvas;
    // full screen, the back buffer, then all of the canvas; then the
    // panel's three texts, as wide as the canvas lets them be.
    using bench::Rows;
    using bench::Source;
    const auto textRows = [](int canvasWidth, int left, std::initializer_list<std::pair<const char*, int>> sizes) {
        std::vector<Rows> rows;
        for (const auto& [text, points] : sizes) {
            const platform::TSize s =
                platform::RenderedText(text, platform::FontPixelHeight(points), platform::clWhite, platform::clBlack).Size();
            rows.push_back({std::min(s.Width, canvasWidth - left), s.Height, Source::CachedRow});
        }
        return rows;
    };
    const auto split = view::FullScreenSplit(1920);
    std::vector<Rows> windowed{{640, 480, Source::CachedRow}, {150, 280, Source::CachedRow}};
    std::vector<Rows> full{{640, 480, Source::CachedRow}, {1920, 1080, Source::CachedRow}};
    for (const Rows& r : textRows(800, 650, {{view::TitleText, 20}, {view::CreditText, 16}, {"SCORE:0", 14}})) windowed.push_back(r);
    for (const Rows& r : textRows(1920, split.TextLeft, {{view::TitleText, 30}, {view::CreditText, 27}, {"SCORE:0", 22}}))
        full.push_back(r);
    const std::string windowedBytes = "rows 640x480 + panel + texts";
    const std::string fullBytes = "rows 640x480 + 1920x1080 + texts";
    const std::string composeBytes = "rows 640x480";
    bench::RegisterRows(windowedBytes, windowed);
    bench::RegisterRows(fullBytes, full);
    bench::RegisterRows(composeBytes, {Rows{640, 480, Source::CachedRow}});
    bench::Configure(benchmark::RegisterBenchmark("DrawScreen windowed 800x518", [](benchmark::State& b) {
        Redraw(b, false, 800, 518, windowedTexts);
    }));
    bench::Configure(benchmark::RegisterBenchmark("DrawScreen full 1920x1080", [](benchmark::State& b) {
        Redraw(b, true, 1920, 1080, fullScreenTexts);
    }));
    bench::Configure(benchmark::RegisterBenchmark("ComposePlayfield", Compose));

    const bool ok = bench::RunAndCompare(argc, argv,
                                         {{"DrawScreen windowed 800x518", windowedBytes, 1.1},
                                          {"DrawScreen full 1920x1080", fullBytes, 1.3},
                                          {"ComposePlayfield", composeBytes, 0}});

    std::printf("\ntexts rendered by redraws with no string changed (goal 0):\n");
    std::printf("  windowed:    %lu in %lld redraws\n", windowedTexts.Renders, windowedTexts.Redraws);
    std::printf("  full screen: %lu in %lld redraws\n", fullScreenTexts.Renders, fullScreenTexts.Redraws);
    std::printf("  check: two redraws after a score change rendered %lu (the new score, once)\n",
                RendersAfterScoreChange());

    platform::StopText();
    return ok ? 0 : 1;
}
