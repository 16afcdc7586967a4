// Bitmaps and the canvas's fills, copies and stretches, pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "core/Bitmap.h"
#include "core/Images.h"

using namespace platform;

namespace {

constexpr TColor Marker = 0x123456;  // what the target held before a draw

std::uint32_t Pixel(const TBitmap& b, int x, int y) {
    return b.Pixels().Row(y)[x] & 0xFFFFFF;
}

void SetPixel(TBitmap& b, int x, int y, std::uint32_t c) {
    b.Pixels().Row(y)[x] = c;
}

// Every pixel different: x in the low bits, y above.
void Pattern(TBitmap& b, int w, int h) {
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(b, x, y, static_cast<std::uint32_t>(y << 12 | x) + 1);
}

void Filled(TBitmap& b, int w, int h, TColor c) {
    b.SetSize(w, h);
    b.Canvas().Brush.Color = c;
    b.Canvas().FillRect({0, 0, w, h});
}

// Compares every pixel with what `expected` says it should be.
void ExpectPixels(const TBitmap& b, const std::function<std::uint32_t(int, int)>& expected) {
    int wrong = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (Pixel(b, x, y) != expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << Pixel(b, x, y)
                              << ", expected " << expected(x, y);
    EXPECT_EQ(wrong, 0);
}

bool Inside(int x, int y, const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

TEST(Bitmap, HoldsPackedPixelsItsCanvasDrawsOnAndSetSizeClearsToBlack) {
    TBitmap b;
    EXPECT_EQ(b.Width(), 0);
    EXPECT_FALSE(b.Pixels());
    Filled(b, 5, 4, Marker);
    ASSERT_TRUE(b.Pixels());
    EXPECT_EQ(b.Pixels().Pitch, 5);
    EXPECT_EQ(b.Canvas().Target().Data, b.Pixels().Data);

    for (auto [w, h] : {std::pair{5, 4}, std::pair{7, 3}}) {  // same size, then a new one
        Filled(b, b.Width(), b.Height(), Marker);
        b.SetSize(w, h);
        EXPECT_EQ(b.Width(), w);
        EXPECT_EQ(b.Height(), h);
        EXPECT_EQ(b.Canvas().Target().Data, b.Pixels().Data);
        EXPECT_EQ(b.Canvas().Target().Size(), (TSize{w, h}));
        ExpectPixels(b, [](int, int) { return 0u; });
    }
}

TEST(Bitmap, AssignCopiesSizeAndPixels) {
    TBitmap source, copy;
    Pattern(source, 6, 5);
    for (auto [w, h] : {std::pair{0, 0}, std::pair{6, 5}, std::pair{9, 2}}) {  // empty, same size, other size
        copy.SetSize(w, h);
        copy.Assign(source);
        EXPECT_EQ(copy.Width(), 6);
        EXPECT_EQ(copy.Height(), 5);
        EXPECT_NE(copy.Pixels().Data, source.Pixels().Data);
        EXPECT_EQ(copy.Canvas().Target().Data, copy.Pixels().Data);
        ExpectPixels(copy, [&](int x, int y) { return Pixel(source, x, y); });
    }
    TBitmap empty;
    copy.Assign(empty);
    EXPECT_EQ(copy.Width(), 0);
    EXPECT_FALSE(copy.Pixels());
}

// "ITO" is the one picture whose every pixel is fixed: cyan column 14,
// white column 15, black elsewhere.
TEST(Bitmap, LoadsAResourceIntoTheCanvasFormat) {
    TBitmap b;
    Filled(b, 3, 3, Marker);
    b.LoadFromResourceName("ITO");
    ASSERT_EQ(b.Width(), 32);
    ASSERT_EQ(b.Height(), 32);
    ExpectPixels(b, [](int x, int) { return x == 14 ? 0x00FFFFu : x == 15 ? 0xFFFFFFu : 0u; });
    EXPECT_THROW(b.LoadFromResourceName("NO_SUCH_PICTURE"), EResourceError);
}

TEST(Canvas, FillRectIsClippedAndExcludesRightAndBottom) {
    const TRect cases[] = {
        {2, 3, 5, 6},      // inside
        {-3, -2, 4, 3},    // over the top-left corner
        {8, 6, 20, 20},    // over the bottom-right corner
        {0, 0, 10, 8},     // exactly the bitmap
        {4, 4, 4, 9},      // no width
        {5, 5, 2, 2},      // inverted
        {10, 0, 30, 5},    // right of the bitmap
    };
    for (const TRect& r : cases) {
        SCOPED_TRACE(testing::Message() << "rect " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
        TBitmap b;
        Filled(b, 10, 8, Marker);
        b.Canvas().Brush.Color = 0xFF8000;
        b.Canvas().FillRect(r);
        ExpectPixels(b, [&](int x, int y) { return Inside(x, y, r) ? 0xFF8000u : Marker; });
    }
}

TEST(Canvas, DrawCopiesUnscaledAndClipsAtEveryEdge) {
    TBitmap image;
    Pattern(image, 4, 3);
    const std::pair<int, int> cases[] = {{0, 0}, {3, 2}, {7, 6}, {-2, -1}, {-3, 6}, {-4, 0}, {10, 2}, {2, 8}};
    for (const auto& at : cases) {
        const int px = at.first, py = at.second;
        SCOPED_TRACE(testing::Message() << "at " << px << "," << py);
        TBitmap b;
        Filled(b, 10, 8, Marker);
        b.Canvas().Draw(px, py, image);
        ExpectPixels(b, [&](int x, int y) {
            return Inside(x, y, {px, py, px + 4, py + 3}) ? Pixel(image, x - px, y - py) : Marker;
        });
    }
}

// A grid of tiles and gaps: the fast row-by-row path (32-pixel tiles as the
// game's, and another size) and the tile-by-tile path (a target too small,
// a tile of the wrong size), each pixel as one Draw or FillRect per tile gives.
TEST(Canvas, DrawTilesShowsEachTileOrTheBrushInItsCell) {
    struct Case {
        const char* name;
        int size, targetW, targetH, oddTile;  // oddTile: the size of tile b (0: same as the others)
    };
    const Case cases[] = {{"game's 32 px", 32, 110, 70, 0}, {"5 px", 5, 16, 11, 0},
                          {"target too small", 5, 13, 9, 0}, {"a tile of another size", 5, 16, 11, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap a, b;
        Pattern(a, c.size, c.size);
        Pattern(b, c.oddTile ? c.oddTile : c.size, c.oddTile ? c.oddTile : c.size);
        SetPixel(b, 0, 0, 0xABCDEF);
        // 3 columns × 2 rows, tiles[x * 2 + y]; a gap at (1, 0).
        const TGraphic* tiles[] = {&a, &b, nullptr, &a, &b, &b};
        TBitmap grid, oneByOne;
        Filled(grid, c.targetW, c.targetH, Marker);
        Filled(oneByOne, c.targetW, c.targetH, Marker);
        grid.Canvas().Brush.Color = oneByOne.Canvas().Brush.Color = 0x00FF00;
        grid.Canvas().DrawTiles(3, 2, c.size, tiles);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y) {
                if (const TGraphic* tile = tiles[x * 2 + y]) oneByOne.Canvas().Draw(x * c.size, y * c.size, *tile);
                else oneByOne.Canvas().FillRect({x * c.size, y * c.size, (x + 1) * c.size, (y + 1) * c.size});
            }
        ExpectPixels(grid, [&](int x, int y) { return Pixel(oneByOne, x, y); });
        EXPECT_EQ(Pixel(grid, c.size, 0), 0x00FF00u) << "the gap takes the brush";
    }
}

TEST(Canvas, DrawOfAnEmptyBitmapOrOntoOneDoesNothing) {
    TBitmap empty, b;
    Filled(b, 4, 4, Marker);
    b.Canvas().Draw(0, 0, empty);
    b.Canvas().StretchDraw({0, 0, 4, 4}, empty);
    ExpectPixels(b, [](int, int) { return Marker; });
    empty.Canvas().Draw(0, 0, b);
    empty.Canvas().FillRect({0, 0, 4, 4});
    EXPECT_FALSE(empty.Pixels());
}

// Worked by hand from floor((2i + 1)·source / (2·target)).
TEST(StretchSourceIndex, SamplesAtPixelCentres) {
    struct Case {
        int source, target;
        std::vector<int> first;  // the source index of target pixels 0, 1, ...
    };
    const Case cases[] = {
        {640, 1536, {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5}},  // ×2.4: runs of 2, 3, 2, 3, 2
        {480, 768, {0, 0, 1, 2, 2, 3, 4, 4, 5}},               // ×1.6: runs of 2, 1, 2, 1, 2
        {480, 1080, {0, 0, 1, 1, 2, 2, 2, 3, 3, 4}},           // ×2.25: runs of 2, 2, 3, 2
        {32, 32, {0, 1, 2, 3, 4, 5}},
        {4, 2, {1, 3}},                                        // shrinking takes the centre ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
        for (int i = 0; i < static_cast<int>(c.first.size()); ++i)
            EXPECT_EQ(StretchSourceIndex(i, c.source, c.target), c.first[i]) << "target pixel " << i;

        // Over the whole range: in order and in range; when growing, ending on
        // the last source pixel with every source pixel used ⌊t/s⌋ or ⌈t/s⌉ times.
        std::vector<int> uses(c.source);
        int previous = 0;
        for (int i = 0; i < c.target; ++i) {
            const int s = StretchSourceIndex(i, c.source, c.target);
            ASSERT_GE(s, previous);
            ASSERT_LT(s, c.source);
            ++uses[s];
            previous = s;
        }
        if (c.target >= c.source) {
            EXPECT_EQ(previous, c.source - 1);
            for (int s = 0; s < c.source; ++s) {
                EXPECT_GE(uses[s], c.target / c.source) << s;
                EXPECT_LE(uses[s], (c.target + c.source - 1) / c.source) << s;
            }
        }
    }
}

TEST(Canvas, StretchDrawTakesTheSourcePixelTheFormulaNames) {
    struct Case {
        int sourceW, sourceH, targetW, targetH;
        TRect rect;
    };
    const Case cases[] = {
        {5, 4, 16, 12, {2, 1, 14, 10}},          // inside, growing
        {5, 4, 16, 12, {-3, -2, 9, 7}},          // over the top-left corner
        {5, 4, 16, 12, {10, 8, 22, 20}},         // over the bottom-right corner
        {8, 6, 16, 12, {1, 1, 4, 5}},            // shrinking
        {640, 480, 1920, 1080, {0, 0, 1536, 1080}},  // the full-screen playfield
        {640, 480, 1366, 768, {0, 0, 1093, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceW << "x" << c.sourceH << " into " << c.rect.Left << ","
                                        << c.rect.Top << "," << c.rect.Right << "," << c.rect.Bottom);
        TBitmap image, b;
        Pattern(image, c.sourceW, c.sourceH);
        // A stretch at another size first: the column map must follow the size.
        b.SetSize(c.targetW, c.targetH);
        b.Canvas().StretchDraw({0, 0, 3, 2}, image);
        Filled(b, c.targetW, c.targetH, Marker);
        b.Canvas().StretchDraw(c.rect, image);
        ExpectPixels(b, [&](int x, int y) {
            if (!Inside(x, y, c.rect)) return static_cast<std::uint32_t>(Marker);
            return Pixel(image, StretchSourceIndex(x - c.rect.Left, c.sourceW, c.rect.Width()),
                         StretchSourceIndex(y - c.rect.Top, c.sourceH, c.rect.Height()));
        });
    }
}

// Each drawing under a clip: inside it, what the same drawing gives
// unclipped; outside it, the target as it was. The stretch is drawn in bands
// as the full screen draws it, so a band must also begin on a repeated row.
TEST(Canvas, EveryDrawingChangesOnlyThePixelsInsideTheClip) {
    TBitmap image, tile;
    Pattern(image, 5, 4);
    Pattern(tile, 4, 4);
    const TGraphic* tiles[] = {&tile, nullptr, &tile, &tile};  // 2 × 2, a gap at (0, 1)
    const std::pair<const char*, std::function<void(TCanvas&)>> drawings[] = {
        {"FillRect", [](TCanvas& c) { c.FillRect({1, 1, 15, 11}); }},
        {"Draw", [&](TCanvas& c) { c.Draw(3, 2, image); }},
        {"DrawTiles", [&](TCanvas& c) { c.DrawTiles(2, 2, 4, tiles); }},
        {"StretchDraw", [&](TCanvas& c) { c.StretchDraw({1, 0, 15, 12}, image); }},
    };
    const TRect clips[] = {{2, 1, 9, 4}, {-5, 3, 30, 7}, {0, 0, 16, 12}, {6, 6, 6, 9}, {20, 0, 30, 5}};
    for (const auto& [name, draw] : drawings)
        for (const TRect& clip : clips) {
            SCOPED_TRACE(testing::Message() << name << " clipped to " << clip.Left << "," << clip.Top << ","
                                            << clip.Right << "," << clip.Bottom);
            TBitmap whole, clipped;
            Filled(whole, 16, 12, Marker);
            Filled(clipped, 16, 12, Marker);
            whole.Canvas().Brush.Color = clipped.Canvas().Brush.Color = 0xFF8000;
            draw(whole.Canvas());
            clipped.Canvas().ClipRect = clip;
            draw(clipped.Canvas());
            ExpectPixels(clipped, [&](int x, int y) { return Inside(x, y, clip) ? Pixel(whole, x, y) : Marker; });
        }
    // Bands of 2 rows over a stretch of 4 rows onto 12: rows repeat in threes.
    TBitmap whole, banded;
    Filled(whole, 16, 12, Marker);
    Filled(banded, 16, 12, Marker);
    whole.Canvas().StretchDraw({1, 0, 15, 12}, image);
    for (int top = 0; top < 12; top += 2) {
        banded.Canvas().ClipRect = {0, top, 16, top + 2};
        banded.Canvas().StretchDraw({1, 0, 15, 12}, image);
    }
    ExpectPixels(banded, [&](int x, int y) { return Pixel(whole, x, y); });
}
