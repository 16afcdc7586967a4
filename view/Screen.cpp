#include "view/Screen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/Rules.h"

namespace view {
namespace {

using game::CellKind;
using game::Picture;
using platform::clBlack;
using platform::clWhite;
using platform::TCanvas;
using platform::TRect;

// Where the score goes: windowed, the area wiped under it; full screen, the
// top of its text (the panel is wiped whole).
constexpr TRect WindowedScoreWipe{650, 200, 800, 480};
constexpr int FullScreenScoreTop = 300;

std::string ScoreText(int score) { return ScoreLabel + std::to_string(score); }

void Text(TCanvas& canvas, int size, int x, int y, const std::string& text) {
    canvas.Font.Size = size;
    canvas.TextOut(x, y, text);
}

// Each cell once, with its picture or black, from the canvas's top left.
void Compose(const TCellPictures& cells, TImages& images, TCanvas& canvas) {
    std::array<const platform::TGraphic*, game::FieldWidth * game::FieldHeight> tiles;
    for (int x = 0; x < game::FieldWidth; ++x)
        for (int y = 0; y < game::FieldHeight; ++y) {
            const std::int8_t p = cells[x][y];
            tiles[x * game::FieldHeight + y] = p == NoPicture ? nullptr : &images.Pictures[p];
        }
    canvas.Brush.Color = clBlack;
    canvas.DrawTiles(game::FieldWidth, game::FieldHeight, game::CellSize, tiles);
}

// The back buffer's canvas, the buffer made at its size on first need.
TCanvas& BackBufferCanvas(TImages& images) {
    if (images.BackBuffer.Width() != BackBufferWidth || images.BackBuffer.Height() != BackBufferHeight)
        images.BackBuffer.SetSize(BackBufferWidth, BackBufferHeight);
    return images.BackBuffer.Canvas();
}

// Windowed, the field is composed straight onto the window's canvas: it
// shows nothing before the present, so it is a back buffer already, and
// one of our own would cost a window's worth of memory and a copy of it
// every frame.
void DrawWindowed(const game::GameState& state, const TCellPictures& cells, TImages& images, TScreen& screen) {
    screen.SetBounds(100, 100, 800, 518);
    screen.SetBorderStyle(platform::TBorderStyle::bsDialog);
    TCanvas& canvas = screen.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.FillRect(WindowedScoreWipe);  // wipes the old score and below
    Compose(cells, images, canvas);
    canvas.Font.Color = clWhite;
    Text(canvas, 20, 650, 100, TitleText);
    Text(canvas, 16, 650, 150, CreditText);
    Text(canvas, 14, 650, 200, ScoreText(state.Score));
}

void DrawFullScreen(const game::GameState& state, const TCellPictures& cells, TImages& images, TScreen& screen) {
    // The border first: a window manager's full screen then takes the window
    // straight from its frame, never by way of a framed window of the
    // monitor's size; and the monitor is measured in full screen's own scale.
    screen.SetBorderStyle(platform::TBorderStyle::bsNone);
    const platform::TSize monitor = screen.MonitorSize();
    const int W = monitor.Width, H = monitor.Height;
    screen.SetBounds(0, 0, W, H);
    TCanvas& canvas = screen.Canvas();
    canvas.Brush.Color = clBlack;
    const TFullScreenSplit split = FullScreenSplit(W);
    Compose(cells, images, BackBufferCanvas(images));
    // A band of rows at a time, the field and the panel beside it: the
    // canvas is then written from top to bottom in one sweep, not twice in
    // stripes, and the cache writes it back as it goes. A band of a wide
    // screen's rows stays well inside the second-level cache.
    constexpr int Band = 16;
    for (int top = 0; top < H; top += Band) {
        canvas.ClipRect = {0, top, W, top + Band};
        canvas.FillRect({split.Split, 0, W, H});  // the panel
        canvas.StretchDraw({0, 0, split.Split, H}, images.BackBuffer);
    }
    canvas.ClipRect = TCanvas::Unclipped;
    canvas.Font.Color = clWhite;
    Text(canvas, 30, split.TextLeft, 150, TitleText);
    Text(canvas, 27, split.TextLeft, 250, CreditText);
    Text(canvas, 22, split.TextLeft, FullScreenScoreTop, ScoreText(state.Score));
}

// The canvas columns (or rows) that can show source pixels [from, to) of a
// stretch from `source` to `target` pixels, a pixel wider on each side than
// the exact span: a little more sent to the window is harmless, a pixel
// missed would stay stale on screen.
std::pair<int, int> StretchedSpan(int from, int to, int source, int target) {
    return {std::max(0, from * target / source - 1), std::min(target, (to * target + source - 1) / source + 1)};
}

// Tell the screen what differs from the last draw: runs of changed cells
// along each row, and the score's box when its text changed; all of it when
// the layout or the canvas is not the one drawn last.
void InvalidateChanges(const game::GameState& state, const TCellPictures& cells, TDrawnScreen& drawn,
                       TScreen& screen) {
    const TCanvas& canvas = screen.Canvas();
    const platform::TSize size = canvas.Size();
    const std::string score = ScoreText(state.Score);
    if (!drawn.Drawn || drawn.TargetSerial != canvas.TargetSerial() || drawn.Width != size.Width ||
        drawn.Height != size.Height || drawn.FullScreen != state.FullScreen) {
        screen.Invalidate({0, 0, size.Width, size.Height});
    } else {
        const int split = state.FullScreen ? FullScreenSplit(size.Width).Split : BackBufferWidth;
        const int fieldHeight = state.FullScreen ? size.Height : BackBufferHeight;
        for (int y = 0; y < game::FieldHeight; ++y)
            for (int x = 0; x < game::FieldWidth;) {
                if (cells[x][y] == drawn.Cells[x][y]) {
                    ++x;
                    continue;
                }
                const int first = x;
                while (x < game::FieldWidth && cells[x][y] != drawn.Cells[x][y]) ++x;
                const int cs = game::CellSize;
                const auto [left, right] = StretchedSpan(cs * first, cs * x, BackBufferWidth, split);
                const auto [top, bottom] = StretchedSpan(cs * y, cs * (y + 1), BackBufferHeight, fieldHeight);
                screen.Invalidate({left, top, right, bottom});
            }
        // The score's text and the panel's fill below it.
        if (score != drawn.Score) {
            if (state.FullScreen)
                screen.Invalidate({split, FullScreenScoreTop, size.Width, size.Height});
            else
                screen.Invalidate(WindowedScoreWipe);
        }
    }
    drawn = {true, canvas.TargetSerial(), size.Width, size.Height, state.FullScreen, cells, score};
}

}  // namespace

void TImages::LoadPictures() {
    for (int i = 0; i < game::PictureCount; ++i) Pictures[i].LoadFromResourceName(game::PictureNames[i]);
}

TFullScreenSplit FullScreenSplit(int monitorWidth) {
    // Extended precision, so that four fifths of a width rounds the same way
    // however the product is carried.
    const long double fifths = 0.8L * monitorWidth;
    return {game::RoundHalfEven(fifths), game::RoundHalfEven(fifths + 10)};
}

void ClearBackBuffer(TImages& images) {
    if (images.BackBuffer.Width() == 0) return;  // made black when first needed
    TCanvas& canvas = BackBufferCanvas(images);
    canvas.Brush.Color = clBlack;
    canvas.FillRect({0, 0, BackBufferWidth, BackBufferHeight});
}

TCellPictures ShownPictures(const game::GameState& state) {
    TCellPictures cells;
    for (int x = 0; x < game::FieldWidth; ++x)
        for (int y = 0; y < game::FieldHeight; ++y) {
            switch (state.Field[x][y]) {
                case CellKind::Block: cells[x][y] = static_cast<std::int8_t>(Picture::Block); break;
                case CellKind::Food: cells[x][y] = static_cast<std::int8_t>(Picture::Esa); break;
                case CellKind::Thread: cells[x][y] = static_cast<std::int8_t>(Picture::Ito); break;
                case CellKind::Empty: cells[x][y] = NoPicture; break;
            }
        }
    cells[state.PlayerX][state.PlayerY] = static_cast<std::int8_t>(state.PlayerSprite);
    cells[state.MantisX][state.MantisY] = static_cast<std::int8_t>(state.MantisSprite);
    return cells;
}

void ComposePlayfield(const game::GameState& state, TImages& images) {
    Compose(ShownPictures(state), images, BackBufferCanvas(images));
}

void DrawScreen(const game::GameState& state, TImages& images, TScreen& screen) {
    const TCellPictures cells = ShownPictures(state);
    if (state.FullScreen)
        DrawFullScreen(state, cells, images, screen);
    else
        DrawWindowed(state, cells, images, screen);
    InvalidateChanges(state, cells, images.Drawn, screen);
}

}  // namespace view
