#include "platform/Tones.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "Win32.h"
#include "core/SquareWave.h"
#include "core/Timer.h"

namespace platform {

namespace {

// One waveOut stream for the whole run (the system's Beep is silent under
// Wine, and on Windows plays through the sound device all the same), fed
// without a break: a thread of its own refills each buffer the device hands
// back with the tones waiting, or silence. A stream that ran dry and started
// again would lose samples at the restart (Wine does), and a tone queued
// behind another follows it with no gap. The first open can take a good
// part of a second: it is made in the background at start, and the first
// tone waits for it.
constexpr int BufferSamples = ToneRate / 100;  // 10 ms each
constexpr int Buffers = 8;                      // what the device holds ahead: enough for a loaded machine

struct TToneStream {
    HWAVEOUT Out = nullptr;
    HANDLE Done = nullptr;  // set by the device as it hands a buffer back
    std::thread Opener, Feeder;
    std::atomic<bool> Stopping = false;
    std::array<WAVEHDR, Buffers> Headers{};
    std::array<std::array<std::int16_t, BufferSamples>, Buffers> Samples{};
    std::mutex Lock;
    std::deque<std::int16_t> Waiting;  // tones not yet handed to the device
    std::atomic<DWORD> Written = 0;    // samples handed to the device
    std::atomic<DWORD> ToneEnd = 0;    // of those, up to the last tone's last sample
};
TToneStream Stream;

// The rest of a tone that can be left to the feeder when Beep returns: the
// next tone, queued then, follows on without a gap if it comes before the
// feeder has taken that rest, a refill or two later, however late the
// game's thread wakes from its wait within that.
constexpr std::size_t LeadSamples = 2 * BufferSamples;
constexpr std::uint32_t LeadMs = 20;
// What the system's mixer may still hold past the device's position, in
// samples: the sound server's own buffer under Wine.
constexpr DWORD HeldPastPosition = ToneRate / 10;
// How far past its duration a Beep waits for a late device at the most.
constexpr std::uint32_t LateMs = 20;

// A buffer takes what waits, up to its length, and no more: the last piece
// of a tone goes in a shorter buffer, so that the next tone, queued before
// the next refill, follows it at once (a full buffer would put the rest of
// its length in silence between them). With nothing waiting, a full buffer
// of silence.
void Refill(WAVEHDR& header, std::array<std::int16_t, BufferSamples>& samples) {
    std::size_t length = BufferSamples;
    {
        const std::lock_guard lock(Stream.Lock);
        const std::size_t take = std::min<std::size_t>(Stream.Waiting.size(), BufferSamples);
        std::copy_n(Stream.Waiting.begin(), take, samples.begin());
        Stream.Waiting.erase(Stream.Waiting.begin(), Stream.Waiting.begin() + static_cast<std::ptrdiff_t>(take));
        if (take > 0) {
            length = take;
            Stream.ToneEnd = Stream.Written + static_cast<DWORD>(take);
        } else {
            samples.fill(0);
        }
    }
    header.dwBufferLength = static_cast<DWORD>(length * sizeof samples[0]);
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    Stream.Written += static_cast<DWORD>(length);
    waveOutWrite(Stream.Out, &header, sizeof header);
}

void Feed() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!Stream.Stopping) {
        WaitForSingleObject(Stream.Done, 100);
        for (int i = 0; i < Buffers; ++i)
            if (Stream.Headers[i].dwFlags & WHDR_DONE) Refill(Stream.Headers[i], Stream.Samples[i]);
    }
}

void Open() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = ToneRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = ToneRate * 2;
    Stream.Done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT out = nullptr;
    if (!Stream.Done || waveOutOpen(&out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(Stream.Done), 0,
                                    CALLBACK_EVENT) != MMSYSERR_NOERROR)
        return;
    Stream.Out = out;
    for (int i = 0; i < Buffers; ++i) {
        WAVEHDR& header = Stream.Headers[i];
        header.lpData = reinterpret_cast<LPSTR>(Stream.Samples[i].data());
        header.dwBufferLength = sizeof Stream.Samples[i];
        waveOutPrepareHeader(out, &header, sizeof header);
        Stream.Written += BufferSamples;
        waveOutWrite(out, &header, sizeof header);
    }
    Stream.Feeder = std::thread(Feed);
}

bool Ready() {
    if (Stream.Opener.joinable()) Stream.Opener.join();
    return Stream.Out != nullptr;
}

std::size_t Waiting() {
    const std::lock_guard lock(Stream.Lock);
    return Stream.Waiting.size();
}

}  // namespace

void StartTones() {
    if (Stream.Out || Stream.Opener.joinable()) return;
    Stream.Opener = std::thread(Open);
}

// The last tone plays out: what waits goes to the device, then the stream
// runs on with silence until the last tone has sounded, and is closed.
void StopTones() {
    if (!Ready()) {
        if (Stream.Done) CloseHandle(Stream.Done);
        Stream.Done = nullptr;
        return;
    }
    std::uint64_t giveUp = TickCount() + 1000;
    while (Waiting() > 0 && TickCount() < giveUp) Sleep(1);
    // The device's position is where the system's mixer has taken the
    // stream to, which can still hold some of it (Wine's counts what it has
    // handed to the sound server, whose own buffer has yet to play): the
    // silence fed after the last tone carries it through before the close.
    auto sounded = [] {
        MMTIME at{};
        at.wType = TIME_SAMPLES;
        if (waveOutGetPosition(Stream.Out, &at, sizeof at) != MMSYSERR_NOERROR || at.wType != TIME_SAMPLES) return true;
        return static_cast<std::int32_t>(Stream.ToneEnd + HeldPastPosition - at.u.sample) <= 0;
    };
    giveUp = TickCount() + 1000;
    while (!sounded() && TickCount() < giveUp) Sleep(1);
    Stream.Stopping = true;
    Stream.Feeder.join();
    waveOutReset(Stream.Out);
    for (WAVEHDR& header : Stream.Headers) waveOutUnprepareHeader(Stream.Out, &header, sizeof header);
    waveOutClose(Stream.Out);
    CloseHandle(Stream.Done);
    Stream.Out = nullptr;
    Stream.Done = nullptr;
    Stream.Stopping = false;
    Stream.Written = 0;
    Stream.ToneEnd = 0;
    Stream.Waiting.clear();
}

// The stream stays open and fed: there is nothing to let go.
void CloseToneDevice() {}

// Returns once the tone's time is up: when the rest still waiting for the
// device is short enough for the next tone to follow on and its time by the
// clock is all but over, or, where the device or the feeder is late to take
// it up (a loaded machine), a little after its duration, so that the game
// is not held up longer: the tone still plays out whole, and the next one
// queues behind it. With no audio the tone is silent and still takes its
// duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    // Not the millisecond tick count: its truncation would end a tone's time
    // up to a millisecond early.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (frequencyHz > 0 && durationMs > 0 && Ready()) {
        const std::vector<std::int16_t> wave = SquareWave(frequencyHz, durationMs);
        {
            const std::lock_guard lock(Stream.Lock);
            Stream.Waiting.insert(Stream.Waiting.end(), wave.begin(), wave.end());
        }
        // The device may take buffers back a few at a time, ahead of their
        // play: the tone's time by the clock, less a buffer or two, is
        // waited for too.
        const Clock::time_point giveUp = start + std::chrono::milliseconds(durationMs + LateMs);
        const Clock::time_point upAt = start + std::chrono::milliseconds(durationMs - std::min(durationMs, LeadMs));
        while ((Waiting() > LeadSamples || Clock::now() < upAt) && Clock::now() < giveUp) Sleep(1);
        return;
    }
    Sleep(durationMs);
}

}  // namespace platform
