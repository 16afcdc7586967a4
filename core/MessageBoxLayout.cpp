/*
 * Computes where a one-button message box puts its parts, paints it and tells whether a point is
 * on the button. The caller measures both texts first; the one layout then serves painting and hit
 * testing, so the two agree.
 */
#include "core/MessageBoxLayout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int Margin = 24;
constexpr int ButtonWidth = 88, ButtonHeight = 26, BandHeight = 48;
constexpr int MinimumWidth = 240;
constexpr TColor Band = 0xF0F0F0, Ink = 0x000000;
constexpr TColor ButtonFace = 0xE1E1E1, ButtonEdge = 0x0078D7;

}  // namespace

TMessageBoxLayout LayOutMessageBox(TSize textSize, TSize buttonTextSize) {
    TMessageBoxLayout layout;
    // Text of 300 × 40 gives a client of 348 × 136; the band then starts at 88 and the button at
    // (130, 99).
    layout.Client = {std::max(MinimumWidth, textSize.Width + 2 * Margin), Margin + textSize.Height + Margin + BandHeight};
    layout.Text = {Margin, Margin};
    const int bandTop = layout.Client.Height - BandHeight;
    const TPoint button{(layout.Client.Width - ButtonWidth) / 2, bandTop + (BandHeight - ButtonHeight) / 2};
    layout.Button = {button.X, button.Y, button.X + ButtonWidth, button.Y + ButtonHeight};
    layout.ButtonText = {button.X + (ButtonWidth - buttonTextSize.Width) / 2,
                         button.Y + (ButtonHeight - buttonTextSize.Height) / 2};
    return layout;
}

// Works from back to front, as each fill covers what lies below it. The canvas keeps the last
// brush and font set here.
void PaintMessageBox(TCanvas& canvas, const TMessageBoxLayout& layout, std::string_view text) {
    const TSize client = layout.Client;
    const TRect& button = layout.Button;
    const int bandTop = client.Height - BandHeight;
    canvas.Brush.Color = MessageBoxPaper;
    canvas.FillRect({0, 0, client.Width, bandTop});
    canvas.Font.Size = MessageBoxTextPoints;
    canvas.Font.Color = Ink;
    // The brush must still be the paper colour, because TextOut fills the text's box with it.
    canvas.TextOut(layout.Text.X, layout.Text.Y, text);
    canvas.Brush.Color = Band;
    canvas.FillRect({0, bandTop, client.Width, client.Height});
    canvas.Brush.Color = ButtonEdge;  // the default button's outline
    canvas.FillRect(button);
    canvas.Brush.Color = ButtonFace;
    // Inset by one pixel on each side, so the edge colour filled before remains as an outline.
    canvas.FillRect({button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1});
    // Uses the font set for the message, so the button text must be measured at that size to sit
    // centred.
    canvas.TextOut(layout.ButtonText.X, layout.ButtonText.Y, MessageBoxButtonText);
}

bool OnButton(const TMessageBoxLayout& layout, TPoint point) {
    const TRect& b = layout.Button;
    // Right and Bottom are outside, matching the pixels FillRect paints.
    return point.X >= b.Left && point.X < b.Right && point.Y >= b.Top && point.Y < b.Bottom;
}

}  // namespace platform
