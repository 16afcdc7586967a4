// Key codes and modifier set as the window reports them. Header only and
// free of SDL, so the game rules can read keys without linking the platform.
#pragma once

#include <cstdint>

namespace platform {

// Virtual-key codes (keypad Enter arrives as VK_RETURN too; with NumLock off
// keypad 4, 8, 6 and 2 arrive as the arrows). Letters are 'A'..'Z' and
// digits '0'..'9'; a key with no code here arrives as 0.
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_NUMPAD0 = 96;  // keypad digits with NumLock on: VK_NUMPAD0 + n

// The modifiers held with a key.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

}  // namespace platform
