// A surface filled in one colour, whole, whatever its size: a full screen's
// is filled in bands on several threads, and every row of every band is to
// be there. No display needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>

#include "backends/linux/Native.h"
#include "backends/linux/Window.h"

using namespace platform;

namespace {

struct TSizeCase {
    int Width, Height;
};

class FillSurfaceTest : public testing::TestWithParam<TSizeCase> {};

TEST_P(FillSurfaceTest, EveryPixelTakesTheColour) {
    const auto [width, height] = GetParam();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, CanvasPixelFormat);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0x123456);  // what a surface used before holds
    FillSurface(surface, 0xFF8000);
    int wrong = 0, firstRow = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 y * surface->pitch);
        for (int x = 0; x < width; ++x)
            if ((row[x] & 0xFFFFFF) != 0xFF8000u) {
                ++wrong;
                if (firstRow < 0) firstRow = y;
            }
    }
    SDL_FreeSurface(surface);
    EXPECT_EQ(wrong, 0) << "first wrong row " << firstRow;
}

// One band (a window's), and the full screens of several bands, with
// heights that do not divide evenly among them.
INSTANTIATE_TEST_SUITE_P(Sizes, FillSurfaceTest,
                         testing::Values(TSizeCase{800, 518}, TSizeCase{1920, 1080}, TSizeCase{1598, 999},
                                         TSizeCase{3840, 2160}, TSizeCase{5760, 2161}, TSizeCase{7, 1}),
                         [](const testing::TestParamInfo<TSizeCase>& info) {
                             return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });

}  // namespace
