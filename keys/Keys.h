// Key codes and the modifier set as the window reports them: the Windows
// virtual-key numbers, under names of their own so that they sit beside
// <windows.h> (whose VK_ macros are the same numbers). Header only, standard
// library only: the rules read keys without seeing the platform.
#pragma once

#include <cstdint>

namespace keys {

// Keypad Enter arrives as Return too; with NumLock off keypad 4, 8, 6 and 2
// arrive as the arrows. Letters are 'A'..'Z' and digits '0'..'9'; a key with
// no code here arrives as 0.
inline constexpr std::uint16_t Return = 13;
inline constexpr std::uint16_t ShiftKey = 16;
inline constexpr std::uint16_t ControlKey = 17;
inline constexpr std::uint16_t Menu = 18;  // Alt
inline constexpr std::uint16_t Escape = 27;
inline constexpr std::uint16_t Space = 32;
inline constexpr std::uint16_t Left = 37;
inline constexpr std::uint16_t Up = 38;
inline constexpr std::uint16_t Right = 39;
inline constexpr std::uint16_t Down = 40;
inline constexpr std::uint16_t Numpad0 = 96;  // keypad digits with NumLock on: Numpad0 + n

// The modifiers held with a key.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

}  // namespace keys
