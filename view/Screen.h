// Composing the screen: the playfield and the side panel (title, credit,
// score) onto the window, in the windowed layout or the full-screen one,
// where the playfield is composed into the back buffer and stretched.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/GameState.h"
#include "core/Bitmap.h"
#include "core/Canvas.h"
#include "core/Types.h"

namespace view {

// What each cell shows on screen: a picture's number, or NoPicture for an
// empty cell left black. The mantis covers the creature, which covers the
// cell's own picture.
inline constexpr std::int8_t NoPicture = -1;
using TCellPictures = std::array<std::array<std::int8_t, game::FieldHeight>, game::FieldWidth>;
TCellPictures ShownPictures(const game::GameState& state);

// What the last DrawScreen put on a canvas: a redraw tells the window only
// the areas that differ from it.
struct TDrawnScreen {
    bool Drawn = false;
    std::uint64_t TargetSerial = 0;  // the canvas's target it was drawn on
    int Width = 0, Height = 0;
    bool FullScreen = false;
    TCellPictures Cells{};
    std::string Score;
};

// The images the screen is drawn from: the playfield composed for the
// full-screen stretch and the eight pictures, loaded by name; and what the
// window was last drawn with.
struct TImages {
    platform::TBitmap BackBuffer;
    std::array<platform::TBitmap, game::PictureCount> Pictures;
    TDrawnScreen Drawn;

    void LoadPictures();
    const platform::TBitmap& operator[](game::Picture p) const { return Pictures[static_cast<int>(p)]; }
};

// What drawing the screen needs of the main window.
class TScreen {
public:
    virtual ~TScreen() = default;
    virtual platform::TCanvas& Canvas() = 0;
    // The outer frame's position and size.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void SetBorderStyle(platform::TBorderStyle style) = 0;
    // The monitor that holds the window.
    virtual platform::TSize MonitorSize() const = 0;
    // An area of the canvas this draw changed; the next present shows it.
    virtual void Invalidate(const platform::TRect& rect) = 0;
};

// The panel's texts.
inline constexpr const char* TitleText = "ぽむる!";
inline constexpr const char* CreditText = "by ロメパ";
inline constexpr const char* ScoreLabel = "SCORE:";

inline constexpr int BackBufferWidth = game::FieldWidth * game::CellSize;    // 640
inline constexpr int BackBufferHeight = game::FieldHeight * game::CellSize;  // 480

// Where the full-screen layout splits a monitor W pixels wide: the playfield
// takes x < Split, the panel's texts start at TextLeft.
struct TFullScreenSplit {
    int Split;
    int TextLeft;
};
TFullScreenSplit FullScreenSplit(int monitorWidth);

// Fill the back buffer black, if it is made yet (the first full-screen
// draw makes it, 640 × 480).
void ClearBackBuffer(TImages& images);
// Every cell's shown picture (or black) into the back buffer, each pixel
// written once; the buffer is made if it was not.
void ComposePlayfield(const game::GameState& state, TImages& images);
// The whole screen: compose, place the window for the layout, draw, and
// tell the screen which areas differ from the last draw (all of it after a
// change of layout or canvas).
void DrawScreen(const game::GameState& state, TImages& images, TScreen& screen);

}  // namespace view
