// Keys as Windows sends them: virtual-key codes to the game's, the flags of a
// key message, queued repeats and the keys held across a box.
#include <gtest/gtest.h>

#include <bitset>

#include "core/VirtualKeys.h"
#include "keys/Keys.h"

using namespace platform;

namespace {

// lParam of a key message: the repeat count, then bit 29 (Alt) and bit 30
// (already down).
constexpr std::intptr_t Fresh = 1, Repeat = 1 | (1 << 30), AltFresh = 1 | (1 << 29);

TEST(GameKey, VirtualKeyCodesTheGameReads) {
    const struct {
        std::uint32_t vk;
        std::uint16_t key;
    } cases[] = {
        {0x25, keys::Left},  {0x26, keys::Up},        {0x27, keys::Right},      {0x28, keys::Down},
        {0x0D, keys::Return}, {0x1B, keys::Escape},   {0x20, keys::Space},      {'A', 'A'},
        {'Z', 'Z'},          {'0', '0'},              {'9', '9'},               {0x60, keys::Numpad0},
        {0x69, keys::Numpad0 + 9}, {0x10, keys::ShiftKey}, {0xA0, keys::ShiftKey}, {0xA1, keys::ShiftKey},
        {0x11, keys::ControlKey},  {0xA3, keys::ControlKey}, {0x12, keys::Menu},  {0xA5, keys::Menu},
        {0x0C, 0} /* keypad 5, NumLock off */, {0x70, 0} /* F1 */, {0x5B, 0} /* Windows key */,
        {0x6A, 0} /* keypad * */, {0xFF, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GameKey(c.vk), c.key) << "virtual key " << c.vk;
}

TEST(KeyMessage, FlagsOfLParam) {
    EXPECT_FALSE(KeyMessage(0x27, true, Fresh).Repeat);
    EXPECT_TRUE(KeyMessage(0x27, true, Repeat).Repeat);
    EXPECT_FALSE(KeyMessage(0x27, false, Repeat).Repeat);  // a release repeats nothing
    EXPECT_TRUE(KeyMessage(0x0D, true, AltFresh).Alt);
    EXPECT_FALSE(KeyMessage(0x0D, true, Fresh).Alt);
}

TEST(FoldsInto, OnlyRepeatsOfTheSameKey) {
    const TKeyMessage right = KeyMessage(0x27, true, Fresh);
    EXPECT_TRUE(FoldsInto(right, KeyMessage(0x27, true, Repeat)));
    EXPECT_FALSE(FoldsInto(right, KeyMessage(0x27, true, Fresh)));   // pressed again: counts
    EXPECT_FALSE(FoldsInto(right, KeyMessage(0x25, true, Repeat)));  // another key
    EXPECT_FALSE(FoldsInto(right, KeyMessage(0x27, false, Repeat)));
    EXPECT_FALSE(FoldsInto(KeyMessage(0x27, false, Fresh), KeyMessage(0x27, true, Repeat)));
}

TEST(HeldKeys, StaleUntilReleased) {
    THeldKeys held;
    std::bitset<256> down;
    down[0x0D] = true;
    held.Forget(down);
    EXPECT_TRUE(held.Stale(KeyMessage(0x0D, true, Repeat)));    // held through the box
    EXPECT_FALSE(held.Stale(KeyMessage(0x27, true, Fresh)));    // another key acts
    EXPECT_TRUE(held.Stale(KeyMessage(0x0D, false, Fresh)));    // its release too
    EXPECT_FALSE(held.Stale(KeyMessage(0x0D, true, Fresh)));    // pressed anew: acts
    held.Forget({});
    EXPECT_FALSE(held.Stale(KeyMessage(0x0D, true, Repeat)));
}

}  // namespace
