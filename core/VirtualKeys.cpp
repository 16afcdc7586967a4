/*
 * Translates Windows key codes and message flags into plain values and tracks which held keys to
 * ignore. Only THeldKeys keeps state; the rest depends on its arguments alone.
 */
#include "core/VirtualKeys.h"

#include "keys/Keys.h"

namespace platform {

std::uint16_t GameKey(std::uint32_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<std::uint16_t>(vk);
    if (vk >= keys::Numpad0 && vk <= keys::Numpad0 + 9u) return static_cast<std::uint16_t>(vk);
    switch (vk) {
    case keys::Return:
    case keys::Escape:
    case keys::Space:
    case keys::Left:
    case keys::Up:
    case keys::Right:
    case keys::Down:
    case keys::ShiftKey:
    case keys::ControlKey:
    case keys::Menu: return static_cast<std::uint16_t>(vk);
    case 0xA0:  // VK_LSHIFT, VK_RSHIFT
    case 0xA1: return keys::ShiftKey;
    case 0xA2:  // VK_LCONTROL, VK_RCONTROL
    case 0xA3: return keys::ControlKey;
    case 0xA4:  // VK_LMENU, VK_RMENU
    case 0xA5: return keys::Menu;
    default: return 0;
    }
}

TKeyMessage KeyMessage(std::uint32_t virtualKey, bool down, std::intptr_t lParam) {
    // Bit 30 is set on a release too, so it counts as a repeat only together with a press.
    return {virtualKey, down, down && ((lParam >> 30) & 1) != 0, ((lParam >> 29) & 1) != 0};
}

bool FoldsInto(const TKeyMessage& handled, const TKeyMessage& queued) {
    return handled.Down && queued.Down && queued.Repeat && queued.VirtualKey == handled.VirtualKey;
}

bool THeldKeys::Stale(const TKeyMessage& message) {
    // The mask keeps the index inside the 256 bits, as operator[] does not check it.
    const std::uint32_t vk = message.VirtualKey & 0xFF;
    if (!message.Down) {
        // The release of a stale key is itself reported stale, once; the next press then passes.
        const bool was = stale_[vk];
        stale_[vk] = false;
        return was;
    }
    return stale_[vk];
}

}  // namespace platform
