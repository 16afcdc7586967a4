// The tones' connection to the sound server, on a fake server in this
// process: found or not, lost and found again, its calls failing, and where
// each tone goes in the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>
#include <thread>

#include "FakePulse.h"
#include "SoundServer.h"

namespace sound_server = platform::sound_server;

namespace {

constexpr int SamplesPerMs = 48;

// A tone the stream's silence cannot be mistaken for.
std::vector<std::int16_t> Tone(int ms) { return std::vector<std::int16_t>(std::size_t(ms) * SamplesPerMs, 1000); }

bool Play(int ms) {
    const auto tone = Tone(ms);
    return sound_server::Play(tone.data(), tone.size());
}

fake_pulse::TServer Sent() {
    fake_pulse::TServer copy;
    fake_pulse::With([&](fake_pulse::TServer& s) { copy = s; });
    return copy;
}

// Where a write puts its tone: the seek, the silence before it, the tone, the
// silence after it, in ms.
struct Placed {
    std::int64_t BackMs;
    int SilenceMs, ToneMs, TailMs;
    bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& p, std::ostream* os) {
    *os << "back " << p.BackMs << " ms, silence " << p.SilenceMs << " ms, tone " << p.ToneMs << " ms, tail "
        << p.TailMs << " ms";
}

// The writes of one tone, from the `from`th write on, joined.
Placed PlacedBy(const std::vector<fake_pulse::TWrite>& writes, std::size_t from) {
    std::vector<std::int16_t> s;
    for (std::size_t k = from; k < writes.size(); ++k) s.insert(s.end(), writes[k].Samples.begin(), writes[k].Samples.end());
    const auto first = std::find(s.begin(), s.end(), 1000);
    const auto last = std::find(first, s.end(), 0);
    return {-writes.at(from).Offset / (SamplesPerMs * 2), int(first - s.begin()) / SamplesPerMs,
            int(last - first) / SamplesPerMs, int(s.end() - last) / SamplesPerMs};
}

class SoundServer : public testing::Test {
protected:
    void SetUp() override { fake_pulse::Reset(); }
    void TearDown() override { sound_server::Disconnect(); }
};

// No server, or none that can be reached: the tones go another way.
TEST_F(SoundServer, NeverThere) {
    for (const bool contextsFail : {false, true}) {
        fake_pulse::Reset();
        fake_pulse::With([&](fake_pulse::TServer& s) {
            s.Running = false;
            s.ContextsFail = contextsFail;
        });
        sound_server::Connect();
        EXPECT_FALSE(sound_server::Present()) << "contexts fail: " << contextsFail;
        EXPECT_FALSE(Play(80));
        EXPECT_EQ(Sent().Contexts, 1);
        sound_server::Disconnect();
    }
}

TEST_F(SoundServer, PlaysATonePrecededByTheLeadAndFollowedByTheTail) {
    sound_server::Connect();
    ASSERT_TRUE(sound_server::Present());
    ASSERT_TRUE(Play(80));
    const auto sent = Sent();
    EXPECT_EQ(PlacedBy(sent.Writes, 0), (Placed{0, 50, 80, 10}));
    EXPECT_EQ(sent.Corks, std::vector<int>{0});
    // Over when its time is up on the clock.
    EXPECT_TRUE(sound_server::StillPlaying());
    fake_pulse::Advance(79'000);
    EXPECT_TRUE(sound_server::StillPlaying());
    fake_pulse::Advance(1'000);
    EXPECT_FALSE(sound_server::StillPlaying());
}

// A tone that comes while the one before is still in the stream follows it
// at once, in the place of its tail, whatever the pause on the clock (the
// game's thread late from its wait), and its time on the clock starts where
// that tone's ended; once the server may have read up to the end, it starts
// anew after the lead. Each tone is waited for as Beep waits.
TEST_F(SoundServer, TonesFollowOnWhileTheOneBeforeSounds) {
    struct Step {
        int PauseMs;  // on the clock, after the tone before is over
        Placed Expected;
        int OverAfterMs;  // from the write to the end of its time on the clock
    };
    const Step steps[] = {
        {0, {0, 50, 80, 10}, 80},  {0, {10, 0, 80, 10}, 80},  {10, {10, 0, 80, 10}, 70},
        {15, {10, 0, 80, 10}, 65}, {30, {0, 50, 80, 10}, 80}, {0, {10, 0, 80, 10}, 80},
        {300, {0, 50, 80, 10}, 80},
    };
    sound_server::Connect();
    ASSERT_TRUE(sound_server::Present());
    for (const Step& step : steps) {
        fake_pulse::Advance(pa_usec_t(step.PauseMs) * 1000);
        const std::size_t from = Sent().Writes.size();
        ASSERT_TRUE(Play(80));
        int waited = 0;
        for (; sound_server::StillPlaying() && waited < 1000; ++waited) fake_pulse::Advance(1'000);
        EXPECT_EQ(PlacedBy(Sent().Writes, from), step.Expected) << "after a pause of " << step.PauseMs << " ms";
        EXPECT_EQ(waited, step.OverAfterMs) << "after a pause of " << step.PauseMs << " ms";
    }
}

// The server goes while a tone plays: the tones are silent, and once it is
// back a new stream plays them, starting anew.
TEST_F(SoundServer, GoneMidToneAndBack) {
    sound_server::Connect();
    ASSERT_TRUE(sound_server::Present());
    ASSERT_TRUE(Play(80));
    const std::size_t from = Sent().Writes.size();
    fake_pulse::Kill();
    EXPECT_FALSE(Play(80));
    fake_pulse::Start();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool back = false;
    while (!(back = Play(80)) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(back);
    const auto sent = Sent();
    EXPECT_GE(sent.Contexts, 2);
    EXPECT_EQ(PlacedBy(sent.Writes, from), (Placed{0, 50, 80, 10}));
}

// A write the server refuses is a silent tone, not a played one.
TEST_F(SoundServer, RefusedWriteIsSilent) {
    sound_server::Connect();
    ASSERT_TRUE(sound_server::Present());
    fake_pulse::With([](fake_pulse::TServer& s) { s.WritesFail = true; });
    EXPECT_FALSE(Play(80));
    EXPECT_FALSE(sound_server::StillPlaying());
}

// Closing right after a tone waits for the stream to play out; a cork or a
// drain the library cannot start is left alone.
TEST_F(SoundServer, CorksAndDrains) {
    for (const bool operationsFail : {false, true}) {
        fake_pulse::Reset();
        fake_pulse::With([&](fake_pulse::TServer& s) { s.OperationsFail = operationsFail; });
        sound_server::Connect();
        ASSERT_TRUE(sound_server::Present());
        EXPECT_TRUE(Play(80));
        sound_server::Disconnect();
        const auto sent = Sent();
        EXPECT_EQ(sent.Corks, std::vector<int>{0});
        EXPECT_EQ(sent.Drains, 1);
    }
}

}  // namespace
