#include "platform/Tones.h"

#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "Win32.h"
#include "core/SquareWave.h"
#include "core/Timer.h"

namespace platform {

namespace {

// One waveOut stream for the whole run (the system's Beep is silent under
// Wine, and on Windows plays through the sound device all the same). The
// first open can take a good part of a second: it is made in the
// background at start, and the first tone waits for it.
struct TToneBuffer {
    WAVEHDR Header{};
    std::vector<std::int16_t> Samples;
};

struct TToneStream {
    HWAVEOUT Out = nullptr;
    std::thread Opener;
    std::deque<std::unique_ptr<TToneBuffer>> Queued;
    std::uint64_t Written = 0;  // samples written since the stream opened
};
TToneStream Stream;

// The rest of a tone that can be left to play when the next one is queued:
// it follows on without a gap.
constexpr std::uint64_t LeadSamples = ToneRate * 5 / 1000;

void Open() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = ToneRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = ToneRate * 2;
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) Stream.Out = out;
}

bool Ready() {
    if (Stream.Opener.joinable()) Stream.Opener.join();
    return Stream.Out != nullptr;
}

// The buffers the stream has played are let go.
void Recycle() {
    while (!Stream.Queued.empty() && (Stream.Queued.front()->Header.dwFlags & WHDR_DONE)) {
        waveOutUnprepareHeader(Stream.Out, &Stream.Queued.front()->Header, sizeof(WAVEHDR));
        Stream.Queued.pop_front();
    }
}

bool Play(std::vector<std::int16_t> wave) {
    Recycle();
    auto buffer = std::make_unique<TToneBuffer>();
    buffer->Samples = std::move(wave);
    buffer->Header.lpData = reinterpret_cast<LPSTR>(buffer->Samples.data());
    buffer->Header.dwBufferLength = static_cast<DWORD>(buffer->Samples.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(Stream.Out, &buffer->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(Stream.Out, &buffer->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(Stream.Out, &buffer->Header, sizeof(WAVEHDR));
        return false;
    }
    Stream.Written += buffer->Samples.size();
    Stream.Queued.push_back(std::move(buffer));
    return true;
}

bool StillPlaying() {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(Stream.Out, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_SAMPLES)
        return false;
    return Stream.Written > time.u.sample + LeadSamples;
}

}  // namespace

void StartTones() {
    if (Stream.Out || Stream.Opener.joinable()) return;
    Stream.Opener = std::thread(Open);
}

void StopTones() {
    if (!Ready()) return;
    waveOutReset(Stream.Out);
    for (auto& buffer : Stream.Queued) waveOutUnprepareHeader(Stream.Out, &buffer->Header, sizeof(WAVEHDR));
    Stream.Queued.clear();
    waveOutClose(Stream.Out);
    Stream = {};
}

// The stream stays open: between tones it has nothing queued and plays nothing.
void CloseToneDevice() {
    if (Stream.Out) Recycle();
}

// Returns once the tone's time is up: when the rest still to play is short
// enough for the next tone to follow on, or, where the stream does not take
// it up in time, a little after its duration (nothing is cut short). With
// no audio the tone is silent and still takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const std::uint64_t start = TickCount();
    if (frequencyHz > 0 && durationMs > 0 && Ready() && Play(SquareWave(frequencyHz, durationMs))) {
        const std::uint64_t giveUp = start + durationMs + 250;
        while (StillPlaying() && TickCount() < giveUp) Sleep(1);
        return;
    }
    Sleep(durationMs);
}

}  // namespace platform
