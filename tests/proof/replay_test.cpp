// The recorded games in replays/ must play back to their stored digest: the
// regression net for any change of the rules. (replay_tool.cpp makes them.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Replay.h"

namespace {

std::vector<std::string> ReplayFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(POMURU_REPLAY_DIR))
        if (entry.path().extension() == ".replay") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Replay, EveryRecordedGamePlaysBackToItsDigest) {
    const std::vector<std::string> files = ReplayFiles();
    ASSERT_GE(files.size(), 3u);
    bool crossedBoth = false;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const proof::Replay r = proof::ReadReplay(file);
        ASSERT_FALSE(r.events.empty());
        const proof::PlayedBack p = proof::Play(r);
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(proof::TallyText(p.tally), r.tally);
        EXPECT_EQ(proof::Hex(p.digest), proof::Hex(r.digest));
        crossedBoth |= p.tally.clears > 0 && p.tally.captures > 0;
    }
    EXPECT_TRUE(crossedBoth) << "no replay crosses both a stage clear and a capture";
}

}  // namespace
