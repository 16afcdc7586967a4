#include "platform/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "platform/Bitmap.h"
#include "platform/Font.h"

namespace platform {

namespace {

// Every surface drawn from or onto is in the one format, so drawing is
// copying words; anything else is a mistake of the caller.
SDL_Surface* Checked(SDL_Surface* target) {
    if (target && target->format->format != CanvasPixelFormat) {
        throw std::logic_error(std::string("canvas target is not in the canvas format but ") +
                               SDL_GetPixelFormatName(target->format->format));
    }
    return target;
}

std::uint32_t* Row(const SDL_Surface& surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) + y * surface.pitch);
}

// One row of a fill. Built for each vector width the CPU may have: the
// full-screen panel is 384 pixels by 1080 rows a redraw, and 64-byte
// stores fill it in two thirds of the time 16-byte ones take.
[[gnu::target_clones("avx512f", "avx2", "default")]] void FillPixels(std::uint32_t* out, int count,
                                                                      std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) out[i] = pixel;
}

}  // namespace

int FontPixelHeight(int points) {
    // round(points·4/3): a third is never a half, so there is no tie to break.
    return (4 * points + 1) / 3;
}

int StretchSourceIndex(int targetIndex, int source, int target) {
    return static_cast<int>((2 * static_cast<std::int64_t>(targetIndex) + 1) * source / (2 * static_cast<std::int64_t>(target)));
}

TSize TCanvas::Size() const { return target_ ? TSize{target_->w, target_->h} : TSize{}; }

TRect TCanvas::Visible(const TRect& rect, const SDL_Surface& target) const {
    return {std::max({rect.Left, ClipRect.Left, 0}), std::max({rect.Top, ClipRect.Top, 0}),
            std::min({rect.Right, ClipRect.Right, target.w}), std::min({rect.Bottom, ClipRect.Bottom, target.h})};
}

// Plain stores, not SDL_FillRect: its streaming stores push the lines out of
// the cache, and the tiles drawn over the fill next then miss on every row
// (measured 6-8× slower for the whole compose).
void TCanvas::FillRect(const TRect& rect) {
    SDL_Surface* target = Checked(target_);
    if (!target) return;
    const auto [x0, y0, x1, y1] = Visible(rect, *target);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t pixel = Brush.Color & 0xFFFFFF;
    for (int y = y0; y < y1; ++y) FillPixels(Row(*target, y) + x0, x1 - x0, pixel);
}

// A memcpy per row. SDL_BlitSurface writes with streaming stores, like
// SDL_FillRect: mixed with our cached fills and tiles the compose of 300
// tiles measured 6-9× slower, and all-SDL still about 2× slower than this.
void TCanvas::Copy(int x, int y, const SDL_Surface& source) {
    SDL_Surface* target = Checked(target_);
    if (!target) return;
    const auto [x0, y0, x1, y1] = Visible({x, y, x + source.w, y + source.h}, *target);
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row) {
        std::memcpy(Row(*target, row) + x0, Row(source, row - y) + (x0 - x), bytes);
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& image) {
    if (image.Surface()) Copy(x, y, *image.Surface());
}

void TCanvas::DrawTiles(int columns, int rows, int size, std::span<const TBitmap* const> tiles) {
    SDL_Surface* target = Checked(target_);
    if (!target || columns <= 0 || rows <= 0 || size <= 0 || tiles.size() < static_cast<std::size_t>(columns * rows))
        return;
    const auto square = [size](const TBitmap* tile) {
        const SDL_Surface* s = tile ? tile->Surface() : nullptr;
        return !s || (s->w == size && s->h == size && s->pitch == size * 4);
    };
    const TRect grid{0, 0, columns * size, rows * size};
    if (Visible(grid, *target) != grid ||
        !std::all_of(tiles.begin(), tiles.begin() + columns * rows, square)) {
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) {
                const TBitmap* tile = tiles[static_cast<std::size_t>(x * rows + y)];
                if (tile && tile->Surface()) Draw(x * size, y * size, *tile);
                else FillRect({x * size, y * size, (x + 1) * size, (y + 1) * size});
            }
        return;
    }
    const std::uint32_t fill = Brush.Color & 0xFFFFFF;
    // A row of tiles at a time: its sources in a table, so the inner loop is
    // only copies. The game's 32-pixel tiles get a memcpy of known length,
    // which the compiler inlines (a call per 128 bytes cost half the
    // compose). Not std::copy_n: that becomes a memmove, which g++ 12
    // calls, and the windowed redraw then took 1.1× its row copies.
    std::vector<const std::uint32_t*> sources(static_cast<std::size_t>(columns));
    const auto copyRow = [&](auto width, std::uint32_t* out, int line) {
        for (int x = 0; x < columns; ++x, out += width) {
            if (const std::uint32_t* in = sources[x]) std::memcpy(out, in + static_cast<std::size_t>(line) * width, width * 4);
            else std::fill_n(out, width, fill);
        }
    };
    for (int tileRow = 0; tileRow < rows; ++tileRow) {
        for (int x = 0; x < columns; ++x) {
            const TBitmap* tile = tiles[static_cast<std::size_t>(x * rows + tileRow)];
            sources[x] = tile && tile->Surface() ? Row(*tile->Surface(), 0) : nullptr;
        }
        for (int line = 0; line < size; ++line) {
            std::uint32_t* out = Row(*target, tileRow * size + line);
            if (size == 32) copyRow(std::integral_constant<int, 32>{}, out, line);
            else copyRow(size, out, line);
        }
    }
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& image) {
    SDL_Surface* target = Checked(target_);
    const SDL_Surface* source = image.Surface();
    if (!target || !source || rect.Width() <= 0 || rect.Height() <= 0) return;
    const auto [x0, y0, x1, y1] = Visible(rect, *target);
    if (x0 >= x1 || y0 >= y1) return;
    stretch_.Reset(source->w, rect.Width());
    const int width = x1 - x0;
    int previous = -1;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = Row(*target, y) + x0;
        const int sourceRow = StretchSourceIndex(y - rect.Top, source->h, rect.Height());
        if (sourceRow == previous) {
            // A repeated source row: the line above already holds it.
            std::memcpy(out, Row(*target, y - 1) + x0, static_cast<std::size_t>(width) * 4);
            continue;
        }
        stretch_.Expand(out, Row(*source, sourceRow), x0 - rect.Left, width);
        previous = sourceRow;
    }
}

void TCanvas::TextOut(int x, int y, std::string_view utf8) {
    if (!Checked(target_)) return;
    if (const SDL_Surface* text = RenderedText(utf8, FontPixelHeight(Font.Size), Font.Color, Brush.Color)) {
        Copy(x, y, *text);
    }
}

}  // namespace platform
