#include "core/Enlarge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Each pixel `scale` times along the row. The usual scale of 2 four source
// pixels at a time, each doubled in a register: two 16-byte stores where a
// plain loop stores every pixel twice.
void WidenRowByTwo(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, int pixels) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= pixels; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(four, four));
    }
#endif
    for (; i < pixels; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}
void WidenRow(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, int pixels, int scale) {
    for (int i = 0; i < pixels; ++i) std::fill_n(out + static_cast<std::ptrdiff_t>(i) * scale, scale, in[i]);
}

}  // namespace

// A source row is widened once into the first of its block's rows; the
// others are copies of that one, which is still in the cache.
void EnlargePixels(const TPixels& source, const TPixels& target, const TRect& rect, int scale) {
    if (scale < 1 || !source || !target) return;
    const int x0 = std::max(rect.Left, 0), y0 = std::max(rect.Top, 0);
    const int x1 = std::min({rect.Right, source.Width, (target.Width + scale - 1) / scale});
    const int y1 = std::min({rect.Bottom, source.Height, (target.Height + scale - 1) / scale});
    if (x0 >= x1 || y0 >= y1) return;
    // The last block may hang over the target's edge: its whole pixels only.
    const int fullColumns = std::min(x1, target.Width / scale);
    const int tail = x1 > fullColumns ? target.Width - fullColumns * scale : 0;
    const std::size_t bytes = (static_cast<std::size_t>(fullColumns - x0) * scale + tail) * 4;
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* in = source.Row(y) + x0;
        const int top = y * scale;
        std::uint32_t* first = target.Row(top) + x0 * scale;
        const int widened = std::max(0, fullColumns - x0);
        if (scale == 2) WidenRowByTwo(first, in, widened);
        else WidenRow(first, in, widened, scale);
        if (tail > 0) std::fill_n(first + static_cast<std::ptrdiff_t>(widened) * scale, tail, in[widened]);
        const int rows = std::min(scale, target.Height - top);
        for (int k = 1; k < rows; ++k) std::memcpy(target.Row(top + k) + x0 * scale, first, bytes);
    }
}

}  // namespace platform
