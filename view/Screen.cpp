#include "view/Screen.h"

#include <string>

#include "game/Rules.h"

namespace view {
namespace {

using game::CellKind;
using game::Picture;
using platform::clBlack;
using platform::clWhite;
using platform::TCanvas;
using platform::TRect;

std::string ScoreText(int score) { return ScoreLabel + std::to_string(score); }

void Text(TCanvas& canvas, int size, int x, int y, const std::string& text) {
    canvas.Font.Size = size;
    canvas.TextOut(x, y, text);
}

void DrawWindowed(const game::GameState& state, TImages& images, TScreen& screen) {
    screen.SetBounds(100, 100, 800, 518);
    screen.SetBorderStyle(platform::TBorderStyle::bsDialog);
    TCanvas& canvas = screen.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.FillRect({650, 200, 800, 480});  // wipes the old score and below
    canvas.Draw(0, 0, images.BackBuffer);
    canvas.Font.Color = clWhite;
    Text(canvas, 20, 650, 100, TitleText);
    Text(canvas, 16, 650, 150, CreditText);
    Text(canvas, 14, 650, 200, ScoreText(state.Score));
}

void DrawFullScreen(const game::GameState& state, TImages& images, TScreen& screen) {
    const platform::TSize monitor = screen.MonitorSize();
    const int W = monitor.Width, H = monitor.Height;
    // The border first: a window manager's full screen then takes the window
    // straight from its frame, never by way of a framed window of the
    // monitor's size.
    screen.SetBorderStyle(platform::TBorderStyle::bsNone);
    screen.SetBounds(0, 0, W, H);
    TCanvas& canvas = screen.Canvas();
    canvas.Brush.Color = clBlack;
    const TFullScreenSplit split = FullScreenSplit(W);
    canvas.FillRect({split.Split, 0, W, H});  // the whole panel
    canvas.StretchDraw({0, 0, split.Split, H}, images.BackBuffer);
    canvas.Font.Color = clWhite;
    Text(canvas, 30, split.TextLeft, 150, TitleText);
    Text(canvas, 27, split.TextLeft, 250, CreditText);
    Text(canvas, 22, split.TextLeft, 300, ScoreText(state.Score));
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
    images.BackBuffer.SetSize(BackBufferWidth, BackBufferHeight);
    TCanvas& canvas = images.BackBuffer.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.FillRect({0, 0, BackBufferWidth, BackBufferHeight});
}

void ComposePlayfield(const game::GameState& state, TImages& images) {
    TCanvas& canvas = images.BackBuffer.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.FillRect({0, 0, BackBufferWidth, BackBufferHeight});
    for (int x = 0; x < game::FieldWidth; ++x)
        for (int y = 0; y < game::FieldHeight; ++y) {
            const int px = game::CellSize * x, py = game::CellSize * y;
            switch (state.Field[x][y]) {
                case CellKind::Block: canvas.Draw(px, py, images[Picture::Block]); break;
                case CellKind::Food: canvas.Draw(px, py, images[Picture::Esa]); break;
                case CellKind::Thread: canvas.Draw(px, py, images[Picture::Ito]); break;
                case CellKind::Empty: break;  // stays black
            }
        }
    canvas.Draw(game::CellSize * state.PlayerX, game::CellSize * state.PlayerY, images[state.PlayerSprite]);
    canvas.Draw(game::CellSize * state.MantisX, game::CellSize * state.MantisY, images[state.MantisSprite]);
}

void DrawScreen(const game::GameState& state, TImages& images, TScreen& screen) {
    ComposePlayfield(state, images);
    if (state.FullScreen)
        DrawFullScreen(state, images, screen);
    else
        DrawWindowed(state, images, screen);
}

}  // namespace view
