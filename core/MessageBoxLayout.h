// The message box as a backend draws it itself: its size from its text's,
// the OK button, the painting and the button's hit test.
#pragma once

#include <string_view>

#include "core/Canvas.h"
#include "core/Types.h"

namespace platform {

// The button's caption, which the chosen face has to cover too.
inline constexpr std::string_view MessageBoxButtonText = "OK";
// The size of the box's texts, in points.
inline constexpr int MessageBoxTextPoints = 12;
inline constexpr TColor MessageBoxPaper = 0xFFFFFF;

struct TMessageBoxLayout {
    TSize Client;   // the box's client area
    TPoint Text;    // where the text's box goes
    TRect Button;
    TPoint ButtonText;
};

// The layout around a text of `textSize` and a button caption of
// `buttonTextSize`, both as TextOut draws them at MessageBoxTextPoints.
TMessageBoxLayout LayOutMessageBox(TSize textSize, TSize buttonTextSize);

// The box's face: the text on paper, the band below it and its OK button.
void PaintMessageBox(TCanvas& canvas, const TMessageBoxLayout& layout, std::string_view text);

// Whether a point of the client area is on the button.
bool OnButton(const TMessageBoxLayout& layout, TPoint point);

}  // namespace platform
