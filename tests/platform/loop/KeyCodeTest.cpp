// The Linux backend's own pure helpers: SDL's keys as virtual-key codes, and
// the surfaces a canvas may draw on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/X.h>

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

// The modifiers a key carries, from the server's state at the key, on
// layouts that put NumLock and AltGr in different places: us (AltGr is Alt's
// own), de and fr (AltGr on Mod5), and one with NumLock on Mod4.
TEST(ServerModifiers, FollowTheServerOnEachLayout) {
    struct Layout {
        const char* Name;
        unsigned NumLock, AltGr;
    };
    const Layout us{"us", Mod2Mask, 0}, de{"de", Mod2Mask, Mod5Mask}, mod4{"numlock-mod4", Mod4Mask, Mod5Mask};
    struct Case {
        Layout On;
        SDL_Keycode Sym;
        bool Down;
        unsigned State;  // the X key event's
        Uint16 Sdl;      // what SDL stamped
        Uint16 Expected;
    };
    const Case cases[] = {
        // Alt+Enter, whichever Alt SDL saw; SDL's stale Alt dropped.
        {us, SDLK_RETURN, true, Mod1Mask, 0, KMOD_LALT},
        {us, SDLK_RETURN, true, Mod1Mask, KMOD_RALT, KMOD_RALT},
        {us, SDLK_RETURN, true, 0, KMOD_LALT, 0},
        // AltGr is the right Alt where the layout has one; with Alt held too,
        // Alt's.
        {de, SDLK_RETURN, true, Mod5Mask, 0, KMOD_RALT},
        {de, SDLK_RETURN, true, Mod1Mask | Mod5Mask, 0, KMOD_LALT},
        {us, SDLK_RETURN, true, Mod5Mask, 0, 0},
        // NumLock where the layout puts it, whatever SDL believed.
        {us, SDLK_KP_4, true, Mod2Mask, 0, KMOD_NUM},
        {us, SDLK_KP_4, true, 0, KMOD_NUM, 0},
        {mod4, SDLK_KP_4, true, Mod2Mask, 0, 0},
        {mod4, SDLK_KP_4, true, Mod4Mask, 0, KMOD_NUM},
        // A modifier key counts itself: held as it goes down, not as it comes up.
        {us, SDLK_LALT, true, 0, 0, KMOD_LALT},
        {us, SDLK_LALT, false, Mod1Mask, KMOD_LALT, 0},
        {us, SDLK_RSHIFT, true, 0, 0, KMOD_LSHIFT},
        {us, SDLK_LCTRL, false, ControlMask, KMOD_LCTRL, 0},
        // Shift and Ctrl from the server; what SDL keeps itself (CapsLock) stays.
        {de, SDLK_UP, true, ShiftMask | ControlMask, KMOD_CAPS, KMOD_CAPS | KMOD_LSHIFT | KMOD_LCTRL},
    };
    for (const Case& c : cases) {
        SDL_KeyboardEvent key{};
        key.type = c.Down ? SDL_KEYDOWN : SDL_KEYUP;
        key.keysym.sym = c.Sym;
        key.keysym.mod = c.Sdl;
        EXPECT_EQ(ServerModifiers(key, c.State, c.On.NumLock, c.On.AltGr), c.Expected)
            << c.On.Name << ": " << SDL_GetKeyName(c.Sym) << (c.Down ? " down" : " up") << ", state " << std::hex
            << c.State << ", SDL " << c.Sdl;
    }
}
