// The Linux backend's own pure helpers: SDL's keys as virtual-key codes, and
// the surfaces a canvas may draw on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "backends/linux/Keyboard.h"
#include "backends/linux/Native.h"

using namespace platform;

TEST(VirtualKeyCode, WindowsCodesForTheKeysTheGameNames) {
    const std::pair<SDL_Keycode, std::uint16_t> cases[] = {
        {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_LEFT, 37},
        {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_a, 'A'},    {SDLK_z, 'Z'},
        {SDLK_0, '0'},     {SDLK_9, '9'},       {SDLK_LALT, 18},   {SDLK_F5, 0},
    };
    for (const auto& [sdl, vk] : cases) EXPECT_EQ(VirtualKeyCode(sdl), vk) << SDL_GetKeyName(sdl);
}

// NumLock off: the keypad's 4, 8, 6, 2 are the arrows; on: its digits, which
// name no key the game acts on. Keypad Enter is Enter either way.
TEST(VirtualKeyCode, KeypadFollowsNumLock) {
    struct Case {
        SDL_Keycode sdl;
        std::uint16_t off, on;
    };
    const Case cases[] = {{SDLK_KP_4, 37, 100}, {SDLK_KP_8, 38, 104}, {SDLK_KP_6, 39, 102}, {SDLK_KP_2, 40, 98},
                          {SDLK_KP_0, 0, 96},   {SDLK_KP_1, 0, 97},   {SDLK_KP_9, 0, 105},  {SDLK_KP_ENTER, 13, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyCode(c.sdl, false), c.off) << SDL_GetKeyName(c.sdl);
        EXPECT_EQ(VirtualKeyCode(c.sdl, true), c.on) << SDL_GetKeyName(c.sdl);
    }
}

TEST(PixelsOf, RefusesASurfaceInAnotherFormat) {
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(other, nullptr);
    EXPECT_THROW(PixelsOf(other), std::logic_error);
    SDL_FreeSurface(other);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, CanvasPixelFormat);
    ASSERT_NE(canvas, nullptr);
    const TPixels pixels = PixelsOf(canvas);
    EXPECT_EQ(pixels.Data, canvas->pixels);
    EXPECT_EQ(pixels.Size(), (TSize{4, 3}));
    EXPECT_EQ(pixels.Pitch * 4, canvas->pitch);
    SDL_FreeSurface(canvas);
}
