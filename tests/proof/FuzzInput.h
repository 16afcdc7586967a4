// Arbitrary bytes as a game, for the fuzz target and its regression cases:
// the first eight bytes are the seed (little-endian, missing ones zero), and
// each byte after them is one event (low three bits, LRUDSAOT), held with
// Shift (bit 3) and Ctrl (bit 4), repeated 1 to 8 times (top three bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Driver.h"
#include "Invariants.h"

namespace proof {

// Plays the bytes; returns the first broken invariant, or "".
inline std::string PlayBytes(const std::uint8_t* data, std::size_t size) {
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < 8 && i < size; ++i) seed |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    Driver d(seed);
    InvariantChecker checker(d);
    for (std::size_t i = 8; i < size; ++i) {
        const std::uint8_t b = data[i];
        const Event e = static_cast<Event>(b & 7);
        keys::TShiftState held;
        held.Shift = (b & 8) != 0;
        held.Ctrl = (b & 16) != 0;
        for (int n = 0; n <= b >> 5; ++n)
            if (std::string error = checker.After(e, d.Apply(e, held), d); !error.empty()) return error;
    }
    return "";
}

}  // namespace proof
