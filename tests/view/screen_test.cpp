// The composed screen, read back pixel by pixel: the cells and movers in the
// back buffer, and both layouts of the window with their panel texts.
#include <gtest/gtest.h>


#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FakeHost.h"
#include "FieldText.h"
#include "game/Rules.h"
#include "platform/Text.h"
#include "view/Screen.h"

using game::CellKind;
using game::Picture;
using platform::TBitmap;
using platform::TBorderStyle;
using platform::TRect;

namespace {

std::uint32_t PixelAt(const TBitmap& b, int x, int y) {
    return b.Pixels().Row(y)[x] & 0xFFFFFF;
}

// Does the 32 × 32 area of `target` at (x, y) hold exactly `picture`?
bool ShowsPicture(const TBitmap& target, int x, int y, const TBitmap& picture) {
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px)
            if (PixelAt(target, x + px, y + py) != PixelAt(picture, px, py)) return false;
    return true;
}

int CountWhite(const TBitmap& b, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += PixelAt(b, x, y) == 0xFFFFFF;
    return n;
}

// A window that is only a canvas, remembering where it was told to be.
// Like a window without a frame, it takes the size it is given; like the
// game's window, Present() copies into `Shown` (what the player sees) only
// the areas invalidated since the last present, or everything after a
// resize or when none was.
class FakeScreen : public view::TScreen {
public:
    FakeScreen(int canvasWidth, int canvasHeight, platform::TSize monitor) : monitor_(monitor) {
        Surface.SetSize(canvasWidth, canvasHeight);
    }
    platform::TCanvas& Canvas() override { return Surface.Canvas(); }
    void SetBounds(int left, int top, int width, int height) override {
        Bounds.push_back({left, top, left + width, top + height});
        if (Surface.Width() != width || Surface.Height() != height) {
            Surface.SetSize(width, height);
            resized_ = true;
        }
    }
    void SetBorderStyle(TBorderStyle style) override { Borders.push_back(style); }
    // The monitor in the game's pixels, which full screen's own scale may
    // make smaller than the window's layout sees it.
    platform::TSize MonitorSize() const override {
        const bool full = !Borders.empty() && Borders.back() == TBorderStyle::bsNone;
        return full && FullScreenMonitor ? *FullScreenMonitor : monitor_;
    }
    void Invalidate(const TRect& rect) override { invalid_.push_back(rect); }

    // Returns how many pixels went to the window.
    long Present() {
        const int w = Surface.Width(), h = Surface.Height();
        if (resized_ || invalid_.empty() || Shown.Width() != w || Shown.Height() != h) {
            Shown.SetSize(w, h);
            invalid_ = {{0, 0, w, h}};
        }
        long sent = 0;
        for (const TRect& r : invalid_) {
            for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, h); ++y)
                for (int x = std::max(r.Left, 0); x < std::min(r.Right, w); ++x, ++sent)
                    Row(Shown, y)[x] = Row(Surface, y)[x];
        }
        invalid_.clear();
        resized_ = false;
        return sent;
    }

    TBitmap Surface, Shown;
    std::vector<TRect> Bounds;
    std::vector<TBorderStyle> Borders;
    std::optional<platform::TSize> FullScreenMonitor;

private:
    static std::uint32_t* Row(const TBitmap& b, int y) { return b.Pixels().Row(y); }
    platform::TSize monitor_;
    std::vector<TRect> invalid_;
    bool resized_ = false;
};

// The first pixel where the player's view differs from the canvas, or "".
std::string FirstStalePixel(const FakeScreen& screen) {
    const int w = screen.Surface.Width(), h = screen.Surface.Height();
    if (screen.Shown.Width() != w || screen.Shown.Height() != h) return "the window has another size";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (PixelAt(screen.Shown, x, y) != PixelAt(screen.Surface, x, y))
                return std::to_string(x) + "," + std::to_string(y);
    return "";
}

class Screen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789"};
        platform::StartText(texts);
    }
    static void TearDownTestSuite() { platform::StopText(); }
    void SetUp() override {
        images.LoadPictures();
        view::ClearBackBuffer(images);
        state = testing_support::StateFromRows({"####################",
                                                "#.o|P.M............#",
                                                "####################"});
    }
    view::TImages images;
    game::GameState state;
};

TEST_F(Screen, EachCellShowsItsPictureAndTheMantisCoversTheCreature) {
    state.PlayerSprite = Picture::Pomuru1;
    state.MantisSprite = Picture::Kamakiri2;
    view::ComposePlayfield(state, images);
    const TBitmap& b = images.BackBuffer;
    EXPECT_TRUE(ShowsPicture(b, 0, 0, images[Picture::Block]));
    EXPECT_TRUE(ShowsPicture(b, 32 * 19, 32 * 14, images[Picture::Block]));
    EXPECT_TRUE(ShowsPicture(b, 32 * 2, 32, images[Picture::Esa]));
    EXPECT_TRUE(ShowsPicture(b, 32 * 3, 32, images[Picture::Ito]));
    EXPECT_TRUE(ShowsPicture(b, 32 * 4, 32, images[Picture::Pomuru1]));
    EXPECT_TRUE(ShowsPicture(b, 32 * 6, 32, images[Picture::Kamakiri2]));
    for (int x = 32; x < 64; ++x)
        for (int y = 32; y < 64; ++y) ASSERT_EQ(PixelAt(b, x, y), 0u) << "an empty cell is black";

    // Both on one cell, even one with food: only the mantis shows.
    state.PlayerX = state.MantisX = 2;
    view::ComposePlayfield(state, images);
    EXPECT_TRUE(ShowsPicture(b, 32 * 2, 32, images[Picture::Kamakiri2]));
    // And a mover that leaves a cell leaves it black again.
    for (int x = 32 * 4; x < 32 * 5; ++x) ASSERT_EQ(PixelAt(b, x, 40), 0u);
}

TEST_F(Screen, WindowedLayoutPlacesTheWindowTheFieldAndThePanel) {
    FakeScreen screen(800, 518, {1920, 1080});
    state.Score = 300;
    view::DrawScreen(state, images, screen);
    state.Score = 0;
    view::DrawScreen(state, images, screen);

    ASSERT_EQ(screen.Bounds.size(), 2u) << "placed at every draw";
    EXPECT_EQ(screen.Bounds.back(), (TRect{100, 100, 900, 618}));
    EXPECT_EQ(screen.Borders.back(), TBorderStyle::bsDialog);
    // The field is the composed playfield, pixel for pixel, and drawing it
    // windowed never needed a back buffer.
    EXPECT_EQ(images.BackBuffer.Width(), 0);
    view::ComposePlayfield(state, images);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5)
            ASSERT_EQ(PixelAt(screen.Surface, x, y), PixelAt(images.BackBuffer, x, y));

    const TBitmap& s = screen.Surface;
    // Title, credit and score lie in their own bands starting at their points.
    EXPECT_GT(CountWhite(s, {650, 100, 800, 100 + 27 + 8}), 0);
    EXPECT_GT(CountWhite(s, {650, 150, 800, 150 + 21 + 6}), 0);
    EXPECT_GT(CountWhite(s, {650, 200, 800, 200 + 19 + 6}), 0);
    EXPECT_EQ(CountWhite(s, {640, 0, 800, 100}), 0);
    EXPECT_EQ(CountWhite(s, {640, 0, 650, 518}), 0) << "texts start at x 650";
    EXPECT_EQ(CountWhite(s, {650, 230, 800, 518}), 0);

    // "SCORE:0" after "SCORE:300": the wipe leaves no trace of the longer text.
    FakeScreen fresh(800, 518, {1920, 1080});
    view::DrawScreen(state, images, fresh);
    for (int y = 200; y < 480; ++y)
        for (int x = 650; x < 800; ++x) ASSERT_EQ(PixelAt(s, x, y), PixelAt(fresh.Surface, x, y));
    EXPECT_GT(CountWhite(s, {650, 200, 800, 230}), 0);
}

TEST_F(Screen, ScoreTextGrowsWithTheScore) {
    FakeScreen a(800, 518, {1920, 1080}), b(800, 518, {1920, 1080});
    view::DrawScreen(state, images, a);
    state.Score = 300;
    view::DrawScreen(state, images, b);
    EXPECT_LT(CountWhite(a.Surface, {650, 200, 800, 230}), CountWhite(b.Surface, {650, 200, 800, 230}));
}

struct Monitor {
    int W, H, split, textLeft;
};

class FullScreen : public Screen, public ::testing::WithParamInterface<Monitor> {};

TEST_P(FullScreen, StretchesTheFieldOverFourFifthsAndPutsThePanelBeside) {
    const Monitor m = GetParam();
    EXPECT_EQ(view::FullScreenSplit(m.W).Split, m.split);
    EXPECT_EQ(view::FullScreenSplit(m.W).TextLeft, m.textLeft);

    FakeScreen screen(m.W, m.H, {m.W, m.H});
    // Something on every pixel of the panel that the fill must wipe.
    screen.Canvas().Brush.Color = platform::clWhite;
    screen.Canvas().FillRect({0, 0, m.W, m.H});
    state.FullScreen = true;
    view::DrawScreen(state, images, screen);

    EXPECT_EQ(screen.Bounds.back(), (TRect{0, 0, m.W, m.H}));
    EXPECT_EQ(screen.Borders.back(), TBorderStyle::bsNone);
    // Each screen pixel of the field is a whole pixel of the back buffer.
    for (int y = 0; y < m.H; y += 3)
        for (int x = 0; x < m.split; x += 3)
            ASSERT_EQ(PixelAt(screen.Surface, x, y),
                      PixelAt(images.BackBuffer, platform::StretchSourceIndex(x, 640, m.split),
                              platform::StretchSourceIndex(y, 480, m.H)))
                << x << "," << y;
    EXPECT_EQ(CountWhite(screen.Surface, {m.split, 0, m.textLeft, m.H}), 0) << "panel wiped up to the texts";
    EXPECT_EQ(CountWhite(screen.Surface, {m.split, 0, m.W, 150}), 0);
    for (int top : {150, 250, 300}) EXPECT_GT(CountWhite(screen.Surface, {m.textLeft, top, m.W, top + 30}), 0) << top;
    EXPECT_GT(CountWhite(screen.Surface, {m.textLeft, 300, m.textLeft + 6, 340}), 0) << "the score starts at its x";
}

// Full screen has a scale of its own: the monitor is measured once the
// border says full screen, and the layout is made for that size.
TEST_F(Screen, FullScreenIsLaidOutForTheMonitorAtItsOwnScale) {
    FakeScreen screen(800, 518, {1920, 1080});
    screen.FullScreenMonitor = platform::TSize{960, 540};  // 1920 × 1080 at scale 2
    view::DrawScreen(state, images, screen);
    state.FullScreen = true;
    view::DrawScreen(state, images, screen);
    EXPECT_EQ(screen.Bounds.back(), (TRect{0, 0, 960, 540}));
    EXPECT_GT(CountWhite(screen.Surface, {view::FullScreenSplit(960).TextLeft, 150, 960, 180}), 0)
        << "the title where a 960-wide layout puts it";
}

// Play a long seeded game of keys, ticks and layout switches, presenting
// only what each redraw invalidated: after every step the window must show
// exactly the canvas, as if it had been sent whole. A monitor whose width is
// no multiple of 640 puts cell edges between screen pixels.
TEST_F(Screen, PresentingOnlyTheChangesShowsWhatAWholePresentWould) {
    testing_support::FakeHost host(state, 7);
    game::NewStage(state, host);
    FakeScreen screen(800, 518, {1366, 768});
    std::mt19937 pick(11);
    const std::uint16_t keys[] = {keys::Return, keys::Left, keys::Right, keys::Up};
    int partial = 0, steps = 0;
    for (int step = 0; step < 600; ++step) {
        const unsigned what = pick() % 11;
        const bool toggle = what == 0;
        if (what < 4) {
            std::uint16_t key = keys[what];
            game::FormKeyDown(state, host, key, {false, toggle, false});
        } else if (what < 10) {
            game::Timer1Timer(state, host);
        } else {
            state.Score += game::FoodScore;  // a score change without the rules' tones
        }
        view::DrawScreen(state, images, screen);
        const long sent = screen.Present();
        ASSERT_EQ(FirstStalePixel(screen), "") << "stale pixel after step " << step;
        if (!toggle) {
            ++steps;
            partial += sent < screen.Surface.Width() * screen.Surface.Height() / 4;
        }
    }
    EXPECT_GT(partial, steps * 9 / 10) << "most redraws should send only a few cells";
}

// The window gave the canvas a new surface of the same size (black, maybe at
// the old one's address) and already showed it: the next redraw must send
// all of it, not only what changed in the game.
TEST_F(Screen, ANewCanvasOfTheSameSizeIsSentWhole) {
    FakeScreen screen(800, 518, {1920, 1080});
    view::DrawScreen(state, images, screen);
    screen.Present();
    screen.Surface.SetSize(1, 1);  // a surface of another size, then one of this size again
    screen.Surface.SetSize(800, 518);
    screen.Present();  // the window shows the new, black canvas
    ++state.PlayerX;   // one change in the game
    view::DrawScreen(state, images, screen);
    screen.Present();
    EXPECT_EQ(FirstStalePixel(screen), "");
}

INSTANTIATE_TEST_SUITE_P(Monitors, FullScreen,
                         ::testing::Values(Monitor{1920, 1080, 1536, 1546}, Monitor{1366, 768, 1093, 1103}),
                         [](const auto& info) { return std::to_string(info.param.W) + "x" + std::to_string(info.param.H); });

}  // namespace
