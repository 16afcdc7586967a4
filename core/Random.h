// Uniform reals in [0, 1), reseeded from a fine clock.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class TRandom {
public:
    // Reseed from the steady clock's nanoseconds, so two stages built within
    // the same second still differ.
    void Randomize();
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // Full double precision: 53 random bits.
    double Next();

private:
    std::mt19937_64 engine_{0};
};

}  // namespace platform
