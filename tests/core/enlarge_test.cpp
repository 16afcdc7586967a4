// The enlarging copy onto a high-density screen, pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Bitmap.h"
#include "core/Enlarge.h"

using namespace platform;

namespace {

constexpr std::uint32_t Marker = 0x123456;  // what the target held before

std::uint32_t& At(const TBitmap& b, int x, int y) {
    return b.Pixels().Row(y)[x];
}

struct EnlargeCase {
    std::string name;
    TSize source;
    int scale;
    TSize target;
    TRect rect;  // in source pixels
};

// Whole pictures, parts of one, an odd scale, a target a strip wider and
// taller than the whole blocks (as a monitor of an odd size), one narrower
// than the last block, and a rect hanging over the source.
const EnlargeCase Cases[] = {
    {"WholeAtTwo", {7, 5}, 2, {14, 10}, {0, 0, 7, 5}},
    {"PartAtTwo", {7, 5}, 2, {14, 10}, {2, 1, 5, 4}},
    {"WholeAtThree", {7, 5}, 3, {21, 15}, {0, 0, 7, 5}},
    {"PartAtThree", {7, 5}, 3, {21, 15}, {1, 2, 6, 3}},
    {"TargetHasAStripLeft", {7, 5}, 2, {15, 11}, {0, 0, 7, 5}},
    {"TargetCutsTheLastBlock", {7, 5}, 3, {19, 14}, {0, 0, 7, 5}},
    {"RectOverTheSourceEdges", {7, 5}, 2, {14, 10}, {-3, -2, 9, 8}},
    {"ScaleOneIsACopy", {7, 5}, 1, {7, 5}, {1, 1, 6, 4}},
};

class Enlarge : public testing::TestWithParam<EnlargeCase> {};

TEST_P(Enlarge, EveryPixelOfTheRectIsAnExactBlockAndNothingElseIsTouched) {
    const EnlargeCase& c = GetParam();
    TBitmap source, target;
    source.SetSize(c.source.Width, c.source.Height);
    for (int y = 0; y < c.source.Height; ++y)
        for (int x = 0; x < c.source.Width; ++x) At(source, x, y) = static_cast<std::uint32_t>(y << 8 | x) + 1;
    target.SetSize(c.target.Width, c.target.Height);
    for (int y = 0; y < c.target.Height; ++y)
        for (int x = 0; x < c.target.Width; ++x) At(target, x, y) = Marker;

    EnlargePixels(source.Pixels(), target.Pixels(), c.rect, c.scale);

    const int left = std::max(c.rect.Left, 0), top = std::max(c.rect.Top, 0);
    const int right = std::min(c.rect.Right, c.source.Width), bottom = std::min(c.rect.Bottom, c.source.Height);
    for (int y = 0; y < c.target.Height; ++y)
        for (int x = 0; x < c.target.Width; ++x) {
            const int sx = x / c.scale, sy = y / c.scale;
            const bool inside = sx >= left && sx < right && sy >= top && sy < bottom;
            const std::uint32_t expected = inside ? At(source, sx, sy) : Marker;
            ASSERT_EQ(At(target, x, y), expected) << "at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Canvas, Enlarge, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<EnlargeCase>& info) { return info.param.name; });

}  // namespace
