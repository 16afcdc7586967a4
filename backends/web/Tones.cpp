#include "platform/Tones.h"

#include <emscripten.h>

#include "Page.h"

namespace platform {

namespace {

// Beep returns this much before its tone ends, so that the next tone is
// queued behind it before the audio runs dry: sequences have no gap.
constexpr double QueueAheadMs = 30;

}  // namespace

// The page makes its audio and starts it at the first key.
void StartTones() {}
void StopTones() {}
void CloseToneDevice() {}

// Waits with the game standing still: the keys pressed meanwhile wait in
// the page's queue and are handled afterwards. Where the page cannot sound
// (no audio, no key pressed yet) the tone is silent and takes its duration.
void Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    const double left = frequencyHz > 0 && durationMs > 0 ? pomuru_tone(frequencyHz, durationMs) : -1;
    if (left < 0) {
        emscripten_sleep(durationMs);
        return;
    }
    if (left > QueueAheadMs) emscripten_sleep(static_cast<unsigned>(left - QueueAheadMs));
}

}  // namespace platform
