// Tones: they take their duration with or without a device, and on SDL's
// disk driver the recorded samples show their frequency and length.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Tones.h"

namespace {

struct Tone {
    std::uint32_t hz, ms;
};

void PrintTo(const Tone& tone, std::ostream* os) { *os << tone.hz << " Hz " << tone.ms << " ms"; }

// Starts SDL audio on the given driver, as the application does.
class AudioOn {
public:
    explicit AudioOn(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        platform::StartTones();
        started_ = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    }
    ~AudioOn() {
        platform::StopTones();
        SDL_Quit();
    }
    bool Started() const { return started_; }

private:
    bool started_;
};

std::uint64_t MillisecondsOf(const Tone& tone) {
    const Uint64 start = SDL_GetTicks64();
    platform::Beep(tone.hz, tone.ms);
    return SDL_GetTicks64() - start;
}

// SDL's device takes its 512-sample buffers ahead of the clock, and Beep
// returns while two are still queued, for the next tone to follow on.
constexpr std::uint64_t SdlLeadMs = 3 * (512 * 1000 / 48000 + 1);

class SilentTone : public testing::TestWithParam<std::string> {};

TEST_P(SilentTone, StillTakesItsDuration) {
    AudioOn audio(GetParam().c_str());
    const bool device = GetParam() != "doesnotexist";
    EXPECT_EQ(audio.Started(), device);
    for (const Tone tone : {Tone{1000, 125}, Tone{30, 125}, Tone{50, 80}})
        EXPECT_GE(MillisecondsOf(tone), tone.ms - (device ? SdlLeadMs : 0)) << tone.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Drivers, SilentTone, testing::Values("dummy", "doesnotexist"));

// What SDL's disk driver wrote into the file.
std::vector<std::int16_t> Recorded(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class RecordedTone : public testing::TestWithParam<Tone> {};

TEST_P(RecordedTone, HasItsFrequencyAndLength) {
    const Tone tone = GetParam();
    const std::string file = testing::TempDir() + "tone-" + std::to_string(tone.hz) + ".raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioOn audio("disk");
        ASSERT_TRUE(audio.Started()) << SDL_GetError();
        EXPECT_GE(MillisecondsOf(tone), tone.ms - SdlLeadMs);
    }  // closing the device completes the file
    const std::vector<std::int16_t> samples = Recorded(file);

    // 48 kHz mono: the tone is the stretch of non-silent samples.
    std::size_t first = 0, last = 0;
    bool any = false;
    std::vector<std::size_t> risingEdges;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (!any) first = i;
        any = true;
        last = i;
        if (i > 0 && samples[i - 1] < 0 && samples[i] > 0) risingEdges.push_back(i);
    }
    ASSERT_TRUE(any);
    EXPECT_NEAR(double(last - first + 1), 48.0 * tone.ms, 1.0);
    ASSERT_GE(risingEdges.size(), 2u);
    const double period = double(risingEdges.back() - risingEdges.front()) / double(risingEdges.size() - 1);
    EXPECT_NEAR(period, 48000.0 / tone.hz, 1.0);
    // One rising edge per period that starts inside the tone, after the first.
    EXPECT_EQ(risingEdges.size(), (tone.ms * tone.hz - 1) / 1000);
}

INSTANTIATE_TEST_SUITE_P(Tones, RecordedTone, testing::Values(Tone{50, 80}, Tone{30, 125}, Tone{1000, 125}),
                         [](const testing::TestParamInfo<Tone>& info) {
                             return std::to_string(info.param.hz) + "Hz" + std::to_string(info.param.ms) + "ms";
                         });

// The fanfare, one Beep per note as the rules play it: back to back. Every
// sample of a tone is non-zero (the fades start one step above silence), so
// any run of zeros between the first note and the last is a gap.
TEST(RecordedSequence, HasNoGaps) {
    const std::string file = testing::TempDir() + "fanfare.raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioOn audio("disk");
        ASSERT_TRUE(audio.Started()) << SDL_GetError();
        for (const std::uint32_t hz : {800u, 600u, 800u, 1000u}) platform::Beep(hz, 125);
    }
    const std::vector<std::int16_t> samples = Recorded(file);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t v) { return v != 0; }).base();
    ASSERT_LT(first, last);
    EXPECT_EQ(last - first, 4 * 48 * 125);
    std::size_t zeros = 0, longest = 0;
    for (auto i = first; i != last; ++i) longest = std::max(longest, zeros = *i == 0 ? zeros + 1 : 0);
    EXPECT_EQ(longest, 0u);
}

}  // namespace
