/*
 * Holds a picture in one block of memory that both pixels_ and the canvas point into. Resize alone
 * replaces that block and re-aims both; the other methods call it when the size changes and
 * otherwise overwrite in place.
 */
#include "core/Bitmap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Images.h"

namespace platform {

void TBitmap::Resize(int width, int height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size " + std::to_string(width) + " x " + std::to_string(height));
    // One zero side empties both: 5 x 0 becomes 0 x 0.
    if (width == 0 || height == 0) width = height = 0;
    memory_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    pixels_ = width == 0 ? TPixels{} : TPixels{memory_.data(), width, height, width};
    canvas_.SetTarget(pixels_);
}

// Keep the memory when the size is unchanged: sprites are reassigned on
// every move, and the game allocates nothing while it runs.
void TBitmap::SetSize(int width, int height) {
    if (width != Width() || height != Height()) Resize(width, height);
    else std::fill(memory_.begin(), memory_.end(), 0u);
}

void TBitmap::LoadFromResourceName(std::string_view name) {
    // Decoded before anything is touched, so a throw here leaves the old picture whole.
    const TDecodedImage image = LoadResourceImage(name);
    SetSize(image.Width, image.Height);
    std::copy(image.Pixels.begin(), image.Pixels.end(), memory_.begin());
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    if (source.Width() != Width() || source.Height() != Height()) Resize(source.Width(), source.Height());
    std::copy(source.memory_.begin(), source.memory_.end(), memory_.begin());
}

}  // namespace platform
