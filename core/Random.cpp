#include "core/Random.h"

#include <chrono>

namespace platform {

void TRandom::Randomize() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    Seed(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

double TRandom::Next() {
    // The top 53 bits fill a double's mantissa exactly: k / 2^53 for k in [0, 2^53).
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace platform
