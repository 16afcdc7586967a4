// Drawing onto an image or a window: filled rectangles, images at a point or
// stretched, and text on a solid box of the brush colour.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/Pixels.h"
#include "core/Stretch.h"
#include "core/Types.h"

namespace platform {

struct TBrush {
    TColor Color = clWhite;
};

struct TFont {
    TColor Color = clBlack;
    int Size = 9;  // points at 96 dpi: the glyph height is round(Size·96/72) pixels
};

// `utf8` rendered at `pixelHeight` in `color` on a box of `background`; an
// empty view for an empty text. The pixels stay valid until the next call.
using TTextRenderer = TPixels (*)(std::string_view utf8, int pixelHeight, TColor color, TColor background);
// The backend's text service, which every canvas's TextOut draws with.
void SetTextRenderer(TTextRenderer renderer);

// Draws onto pixels (a bitmap's or a window's); a canvas without a target
// draws nothing.
class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(const TPixels& target) : target_(target) {}
    void SetTarget(const TPixels& target) {
        target_ = target;
        ++targetsSet_;
    }
    const TPixels& Target() const { return target_; }
    // Changes at every SetTarget, even to new pixels at a freed one's
    // address: what is drawn on the old target is not on the new one.
    std::uint64_t TargetSerial() const { return targetsSet_; }
    // The target's size; 0 × 0 without one.
    TSize Size() const { return target_.Size(); }

    TBrush Brush;
    TFont Font;
    // Every drawing below changes only the pixels inside this rectangle; by
    // default it holds all of any target.
    static constexpr TRect Unclipped{0, 0, INT_MAX, INT_MAX};
    TRect ClipRect = Unclipped;

    // Fill with the brush colour; clipped.
    void FillRect(const TRect& rect);
    // Copy an image unscaled with its top-left corner at (x, y); clipped.
    void Draw(int x, int y, const TGraphic& image);
    // Copy a grid of square images `size` pixels wide, `columns` × `rows` of
    // them from the top-left corner, tiles[x * rows + y] at column x and row
    // y; a null tile is filled with the brush colour. Row by row across the
    // whole grid, each pixel written once. Tiles not `size` square and packed, or a grid
    // larger than the target, are drawn one by one, clipped.
    void DrawTiles(int columns, int rows, int size, std::span<const TGraphic* const> tiles);
    // Copy an image into a rectangle by dropping or repeating whole pixels
    // (nearest neighbour, no smoothing); clipped.
    void StretchDraw(const TRect& rect, const TGraphic& image);
    // Draw UTF-8 text in the font's colour and size on a box of the brush
    // colour, top-left corner at (x, y). A text already drawn with the same
    // string, size and colours is not rendered again.
    void TextOut(int x, int y, std::string_view utf8);

private:
    void Copy(int x, int y, const TPixels& source);
    // What may be drawn of `rect`: its part inside the target and the clip.
    TRect Visible(const TRect& rect) const;

    TPixels target_;
    std::uint64_t targetsSet_ = 0;
    // The column map of the last stretch; a redraw at the same sizes reuses it.
    TRowStretch stretch_;
};

// Pixel height of a font size in points at 96 dpi, halves to even.
int FontPixelHeight(int points);

}  // namespace platform
