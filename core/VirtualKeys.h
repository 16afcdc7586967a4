// Keys as a Windows window receives them: a key message's virtual-key code
// turned into the game's code, and the bookkeeping its message loop keeps
// with them (queued repeats folded into one, keys held across a box ignored
// until released). Arithmetic only: the backend reads the messages.
#pragma once

#include <bitset>
#include <cstdint>

namespace platform {

// The game's code (keys/Keys.h) for a virtual-key code: letters, digits,
// the keypad's digits, Enter (the keypad's too, which differs only in its
// extended bit), Esc, Space, the arrows (the keypad's 4, 8, 6 and 2 with
// NumLock off arrive as arrows already), Shift, Ctrl and Alt on either side;
// any other key 0.
std::uint16_t GameKey(std::uint32_t virtualKey);

// One WM_KEYDOWN/WM_SYSKEYDOWN or WM_KEYUP/WM_SYSKEYUP.
struct TKeyMessage {
    std::uint32_t VirtualKey = 0;
    bool Down = false;
    bool Repeat = false;  // the key was already down (bit 30 of lParam)
    bool Alt = false;     // Alt held (bit 29 of lParam)
};
TKeyMessage KeyMessage(std::uint32_t virtualKey, bool down, std::intptr_t lParam);

// Whether a queued message is a repeat of the key being handled, which
// piled up while the game stood still: it counts with that one.
bool FoldsInto(const TKeyMessage& handled, const TKeyMessage& queued);

// Keys held when a box showed or closed: their presses act nowhere until
// they are released.
class THeldKeys {
public:
    // The keys down now, by virtual-key code, become stale.
    void Forget(const std::bitset<256>& down) { stale_ = down; }
    // Whether a message is one to drop; a release ends a key's staleness.
    bool Stale(const TKeyMessage& message);

private:
    std::bitset<256> stale_;
};

}  // namespace platform
