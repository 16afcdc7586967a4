#include "platform/Tones.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

SDL_AudioDeviceID toneDevice = 0;
SDL_AudioSpec toneSpec{};
bool noToneDevice = false;  // opening failed once: the tones stay silent

constexpr int ToneRate = 48000;
constexpr std::int16_t ToneAmplitude = 8000;  // a quarter of full scale
constexpr int FadeMs = 3;                     // linear ramps: no clicks at the edges

// Very low tones (the game's 30 Hz) are played like any other: a square wave
// is rich in harmonics, which small speakers reproduce even where they cannot
// play the fundamental, and the tone always keeps its full duration.
std::vector<std::int16_t> SquareWave(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const std::size_t count = static_cast<std::size_t>(ToneRate) * durationMs / 1000;
    const std::size_t fade = std::min<std::size_t>(ToneRate / 1000 * FadeMs, count / 2);
    std::vector<std::int16_t> wave(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool high = (2 * i * frequencyHz / ToneRate) % 2 == 0;  // which half period
        double gain = 1.0;
        if (fade > 0) gain = std::min({1.0, double(i + 1) / double(fade), double(count - i) / double(fade)});
        wave[i] = static_cast<std::int16_t>((high ? 1 : -1) * ToneAmplitude * gain);
    }
    return wave;
}

}  // namespace

void OpenToneDevice() {
    if (toneDevice != 0 || noToneDevice || !SDL_WasInit(SDL_INIT_AUDIO)) return;
    SDL_AudioSpec wanted{};
    wanted.freq = ToneRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    toneDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &toneSpec, 0);
    noToneDevice = toneDevice == 0;
    if (toneDevice != 0) SDL_PauseAudioDevice(toneDevice, 0);  // plays silence while nothing is queued
}

void CloseToneDevice() {
    if (toneDevice != 0) SDL_CloseAudioDevice(toneDevice);
    toneDevice = 0;
}

// Waits without pumping events: the game stands still during a tone and the
// keys pressed meanwhile are handled afterwards.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const Uint64 start = SDL_GetTicks64();
    OpenToneDevice();
    if (toneDevice != 0 && frequencyHz > 0) {
        const std::vector<std::int16_t> wave = SquareWave(frequencyHz, durationMs);
        SDL_ClearQueuedAudio(toneDevice);
        SDL_QueueAudio(toneDevice, wave.data(), static_cast<Uint32>(wave.size() * sizeof wave[0]));
        const Uint32 bytesPerSecond = ToneRate * sizeof wave[0];
        const Uint64 giveUp = start + durationMs + 1000;  // a device that stopped playing
        while (const Uint32 queued = SDL_GetQueuedAudioSize(toneDevice)) {
            if (SDL_GetTicks64() > giveUp) {
                SDL_ClearQueuedAudio(toneDevice);
                break;
            }
            SDL_Delay(std::max<Uint32>(1, queued * 1000 / bytesPerSecond));
        }
        // The last samples have left the queue but still fill the device's buffer.
        SDL_Delay(static_cast<Uint32>(toneSpec.samples) * 1000 / static_cast<Uint32>(toneSpec.freq) + 1);
    }
    const Uint64 elapsed = SDL_GetTicks64() - start;
    if (elapsed < durationMs) SDL_Delay(static_cast<Uint32>(durationMs - elapsed));
}

}  // namespace platform
