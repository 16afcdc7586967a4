// Key codes and modifier set as the window reports them. Header only and
// free of SDL, so the game rules can read keys without linking the platform.
#pragma once

#include <cstdint>

namespace platform {

// Virtual-key codes (keypad Enter arrives as VK_RETURN too).
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;

// The modifiers held with a key.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

}  // namespace platform
