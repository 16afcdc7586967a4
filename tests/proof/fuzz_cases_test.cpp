// The fuzz target's starting inputs and every input it has failed on, played
// by the ordinary tests with the same checks (fuzz/corpus, fuzz/regressions).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzInput.h"

namespace {

TEST(FuzzCases, CorpusAndRegressionsKeepEveryInvariant) {
    int played = 0;
    for (const char* folder : {POMURU_FUZZ_DIR "/corpus", POMURU_FUZZ_DIR "/regressions"}) {
        if (!std::filesystem::exists(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(proof::PlayBytes(bytes.data(), bytes.size()), "") << entry.path();
            ++played;
        }
    }
    EXPECT_GE(played, 3);
}

}  // namespace
