#include "core/Canvas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>


namespace platform {

namespace {

TTextRenderer textRenderer = nullptr;

}  // namespace

void SetTextRenderer(TTextRenderer renderer) { textRenderer = renderer; }

int FontPixelHeight(int points) {
    // round(points·4/3): a third is never a half, so there is no tie to break.
    return (4 * points + 1) / 3;
}

TRect TCanvas::Visible(const TRect& rect) const {
    return {std::max({rect.Left, ClipRect.Left, 0}), std::max({rect.Top, ClipRect.Top, 0}),
            std::min({rect.Right, ClipRect.Right, target_.Width}),
            std::min({rect.Bottom, ClipRect.Bottom, target_.Height})};
}

// Plain stores: streaming ones would push the lines out of the cache, and
// the tiles drawn over the fill next would then miss on every row.
void TCanvas::FillRect(const TRect& rect) {
    if (!target_) return;
    const auto [x0, y0, x1, y1] = Visible(rect);
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t pixel = Brush.Color & 0xFFFFFF;
    for (int y = y0; y < y1; ++y) FillRow(target_.Row(y) + x0, x1 - x0, pixel);
}

// A memcpy per row, which stays in the cache with the fills and tiles around it.
void TCanvas::Copy(int x, int y, const TPixels& source) {
    if (!target_ || !source) return;
    const auto [x0, y0, x1, y1] = Visible({x, y, x + source.Width, y + source.Height});
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row) std::memcpy(target_.Row(row) + x0, source.Row(row - y) + (x0 - x), bytes);
}

void TCanvas::Draw(int x, int y, const TGraphic& image) { Copy(x, y, image.Pixels()); }

void TCanvas::DrawTiles(int columns, int rows, int size, std::span<const TGraphic* const> tiles) {
    if (!target_ || columns <= 0 || rows <= 0 || size <= 0 || tiles.size() < static_cast<std::size_t>(columns * rows))
        return;
    const auto square = [size](const TGraphic* tile) {
        const TPixels* p = tile && tile->Pixels() ? &tile->Pixels() : nullptr;
        return !p || (p->Width == size && p->Height == size && p->Pitch == size);
    };
    const TRect grid{0, 0, columns * size, rows * size};
    if (Visible(grid) != grid || !std::all_of(tiles.begin(), tiles.begin() + columns * rows, square)) {
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) {
                const TGraphic* tile = tiles[static_cast<std::size_t>(x * rows + y)];
                if (tile && tile->Pixels()) Draw(x * size, y * size, *tile);
                else FillRect({x * size, y * size, (x + 1) * size, (y + 1) * size});
            }
        return;
    }
    const std::uint32_t fill = Brush.Color & 0xFFFFFF;
    // A row of tiles at a time: its sources in a table, so the inner loop is
    // only copies. The game's 32-pixel tiles get a memcpy of known length,
    // which the compiler inlines. Not std::copy_n: that becomes a memmove,
    // which g++ calls.
    std::vector<const std::uint32_t*> sources(static_cast<std::size_t>(columns));
    const auto copyRow = [&](auto width, std::uint32_t* out, int line) {
        for (int x = 0; x < columns; ++x, out += width) {
            if (const std::uint32_t* in = sources[x]) std::memcpy(out, in + static_cast<std::size_t>(line) * width, width * 4);
            else std::fill_n(out, width, fill);
        }
    };
    for (int tileRow = 0; tileRow < rows; ++tileRow) {
        for (int x = 0; x < columns; ++x) {
            const TGraphic* tile = tiles[static_cast<std::size_t>(x * rows + tileRow)];
            sources[x] = tile && tile->Pixels() ? tile->Pixels().Row(0) : nullptr;
        }
        for (int line = 0; line < size; ++line) {
            std::uint32_t* out = target_.Row(tileRow * size + line);
            if (size == 32) copyRow(std::integral_constant<int, 32>{}, out, line);
            else copyRow(size, out, line);
        }
    }
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& image) {
    const TPixels& source = image.Pixels();
    if (!target_ || !source || rect.Width() <= 0 || rect.Height() <= 0) return;
    const auto [x0, y0, x1, y1] = Visible(rect);
    if (x0 >= x1 || y0 >= y1) return;
    stretch_.Reset(source.Width, rect.Width());
    const int width = x1 - x0;
    int previous = -1;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = target_.Row(y) + x0;
        const int sourceRow = StretchSourceIndex(y - rect.Top, source.Height, rect.Height());
        if (sourceRow == previous) {
            // A repeated source row: the line above already holds it.
            std::memcpy(out, target_.Row(y - 1) + x0, static_cast<std::size_t>(width) * 4);
            continue;
        }
        stretch_.Expand(out, source.Row(sourceRow), x0 - rect.Left, width);
        previous = sourceRow;
    }
}

void TCanvas::TextOut(int x, int y, std::string_view utf8) {
    if (!target_) return;
    if (!textRenderer) throw std::logic_error("no text renderer installed before drawing text");
    Copy(x, y, textRenderer(utf8, FontPixelHeight(Font.Size), Font.Color, Brush.Color));
}

}  // namespace platform
