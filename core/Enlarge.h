// Enlarging the game's 96-dpi picture onto a screen of a higher density:
// every pixel becomes an exact scale × scale block of its colour.
#pragma once

#include "core/Pixels.h"
#include "core/Types.h"

namespace platform {

// Copy the pixels of `rect` (in source pixels, clipped to the source) onto
// `target`, each as a scale × scale block at (x·scale, y·scale); clipped to
// the target.
void EnlargePixels(const TPixels& source, const TPixels& target, const TRect& rect, int scale);

}  // namespace platform
