// libFuzzer target: any bytes become a seed and a run of keys and ticks
// (tests/proof/FuzzInput.h), checked after every event like the soak.
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string error = proof::PlayBytes(data, size);
    if (!error.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
