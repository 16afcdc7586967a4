#include "platform/Tones.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "SoundServer.h"
#include "core/SquareWave.h"

namespace platform {

namespace {

// Where the tones go. The sound server is decided on at the first tone, by
// then its connection has long been made.
enum class Output { Undecided, Server, Sdl, None } output = Output::None;

// SDL's audio: a device opened for the tones of one key or tick. Its buffer
// is small because a tone's end is known only to within it.
constexpr Uint16 SdlBufferSamples = 512;
constexpr Uint32 SdlBufferBytes = SdlBufferSamples * sizeof(std::int16_t);
constexpr Uint32 SdlBufferMs = SdlBufferSamples * 1000 / ToneRate + 1;
SDL_AudioDeviceID sdlDevice = 0;
bool noSdlDevice = false;  // opening failed once: the tones stay silent

Output StartSdlAudio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? Output::Sdl : Output::None; }

Output Decide() {
    if (output == Output::Undecided) {
        if (sound_server::Present()) {
            output = Output::Server;
        } else {
            sound_server::Disconnect();
            output = StartSdlAudio();
        }
    }
    return output;
}

void OpenSdlDevice() {
    if (sdlDevice != 0 || noSdlDevice) return;
    SDL_AudioSpec wanted{};
    wanted.freq = ToneRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = SdlBufferSamples;
    sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    noSdlDevice = sdlDevice == 0;
    if (sdlDevice != 0) SDL_PauseAudioDevice(sdlDevice, 0);  // plays silence while nothing is queued
}

// Appends the tone behind whatever is still playing. False: it is silent.
bool Play(const std::vector<std::int16_t>& wave) {
    switch (Decide()) {
    case Output::Server:
        return sound_server::Play(wave.data(), wave.size());
    case Output::Sdl:
        OpenSdlDevice();
        return sdlDevice != 0 &&
               SDL_QueueAudio(sdlDevice, wave.data(), static_cast<Uint32>(wave.size() * sizeof wave[0])) == 0;
    default:
        return false;
    }
}

// Still playing, unless the rest is short enough that the next tone, queued
// now, follows on without a gap. SDL's device takes one buffer at a time,
// some of them at once when it starts, and pads the last with silence: the
// tone is over once two buffers are left (the next tone has a buffer's time
// and more to come), but not before its duration less three buffers.
bool StillPlaying(Uint64 start, std::uint32_t durationMs) {
    if (output == Output::Server) return sound_server::StillPlaying();
    return sdlDevice != 0 && (SDL_GetQueuedAudioSize(sdlDevice) > 2 * SdlBufferBytes ||
                              SDL_GetTicks64() + 3 * SdlBufferMs < start + durationMs);
}

}  // namespace

void StartTones() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver != nullptr && *driver != '\0') {
        output = StartSdlAudio();
    } else {
        sound_server::Connect();
        output = Output::Undecided;
    }
}

void StopTones() {
    CloseToneDevice();
    sound_server::Disconnect();
    output = Output::None;
    noSdlDevice = false;
}

void CloseToneDevice() {
    if (sdlDevice == 0) return;
    // Let the last tone play out: the queue, then the device's own buffer.
    const Uint64 giveUp = SDL_GetTicks64() + 1000;
    while (SDL_GetQueuedAudioSize(sdlDevice) > 0 && SDL_GetTicks64() < giveUp) SDL_Delay(1);
    SDL_Delay(2 * SdlBufferMs);
    SDL_CloseAudioDevice(sdlDevice);
    sdlDevice = 0;
}

// Waits without pumping events: the game stands still during a tone and the
// keys pressed meanwhile are handled afterwards. A played tone is over when
// its audio says so; one that the audio does not take up in time (a stalled
// server) plays on after the wait: nothing is ever cut short. A silent tone
// takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const Uint64 start = SDL_GetTicks64();
    if (frequencyHz > 0 && durationMs > 0 && Play(SquareWave(frequencyHz, durationMs))) {
        const Uint64 giveUp = start + durationMs + 250;
        while (StillPlaying(start, durationMs) && SDL_GetTicks64() < giveUp) SDL_Delay(1);
        return;
    }
    SDL_Delay(durationMs);
}

}  // namespace platform
