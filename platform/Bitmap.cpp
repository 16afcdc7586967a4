#include "platform/Bitmap.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace platform {

// 0x00RRGGBB in a native 32-bit word: a TColor is already a pixel.
const std::uint32_t CanvasPixelFormat = SDL_PIXELFORMAT_RGB888;

namespace {

SDL_Surface* NewSurface(int width, int height) {
    if (width < 0 || height < 0) {
        throw std::invalid_argument("bitmap size " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (width == 0 || height == 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, CanvasPixelFormat);
    if (!surface) throw std::runtime_error(std::string("cannot create a bitmap: ") + SDL_GetError());
    // Every picture is opaque; with no blending a blit is a plain copy.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return surface;
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() { SDL_FreeSurface(surface_); }

int TBitmap::Width() const { return surface_ ? surface_->w : 0; }
int TBitmap::Height() const { return surface_ ? surface_->h : 0; }

void TBitmap::Reset(SDL_Surface* surface) {
    SDL_FreeSurface(surface_);
    surface_ = surface;
    canvas_.SetTarget(surface);
}

// Keep the surface when the size is unchanged: sprites are reassigned on
// every move, and the game allocates nothing while it runs.
void TBitmap::SetSize(int width, int height) {
    if (width != Width() || height != Height()) Reset(NewSurface(width, height));
    if (surface_) SDL_FillRect(surface_, nullptr, 0);
}

void TBitmap::LoadFromResourceName(std::string_view name) {
    const TDecodedImage image = LoadResourceImage(name);
    SetSize(image.Width, image.Height);
    for (int y = 0; y < image.Height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                    image.Pixels.data() + static_cast<std::size_t>(y) * image.Width,
                    static_cast<std::size_t>(image.Width) * 4);
    }
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    if (source.Width() != Width() || source.Height() != Height()) {
        Reset(NewSurface(source.Width(), source.Height()));
    }
    for (int y = 0; y < Height(); ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                    static_cast<const std::uint8_t*>(source.surface_->pixels) + y * source.surface_->pitch,
                    static_cast<std::size_t>(Width()) * 4);
    }
}

}  // namespace platform
