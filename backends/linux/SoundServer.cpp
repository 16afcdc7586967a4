#include "SoundServer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform::sound_server {

namespace {

constexpr pa_sample_spec SampleFormat{PA_SAMPLE_S16NE, 48000, 1};
// What the stream asks of the server from a write to its sound.
constexpr pa_usec_t Latency = 20'000;
// The silence a stream starts with. The tones are timed on the game's clock,
// and the stream's sound trails that clock by this and the server's start-up:
// a tone appended when the one before is over by the clock still finds
// sound in the stream, so a sequence plays without a gap. It also takes the
// place of what a running sink has already mixed when a stream starts (the
// start of the first tone would otherwise be lost).
constexpr pa_usec_t Lead = 40'000;
// The first connection waits until the game's first frame is likely up: it
// costs the server and this process a few ms of CPU.
constexpr pa_usec_t FirstAfter = 250'000;
constexpr pa_usec_t RetryEvery = 250'000;  // while the server is gone; a failed try costs well under a millisecond
// Every tone is followed by a little silence, which the next tone of a
// sequence overwrites: PipeWire holds back the end of a stream's data until
// more follows, and this way that is never the end of a tone.
constexpr pa_usec_t Tail = 10'000;
// Corked this long after the last tone by the clock, long played out.
constexpr pa_usec_t CorkAfter = 250'000;

// Everything below belongs to the main loop's thread; the game's thread
// takes the loop's lock to touch it.
pa_threaded_mainloop* loop = nullptr;
pa_context* context = nullptr;
pa_stream* stream = nullptr;
pa_time_event* retry = nullptr;
pa_time_event* corkTimer = nullptr;
enum class State { Connecting, Ready, Gone, Absent } state = State::Connecting;
bool everReady = false;
bool relied = false;  // the game plays its tones here, whatever happens next
bool corked = true;
bool fresh = true;  // a stream with nothing written yet
pa_usec_t clockEnd = 0;  // when the last tone appended is over, on the game's clock

pa_mainloop_api* Api() { return pa_threaded_mainloop_get_api(loop); }

void StartContext();

void RestartIn(pa_time_event* timer, pa_usec_t usec) {
    struct timeval tv;
    Api()->time_restart(timer, pa_timeval_add(pa_gettimeofday(&tv), usec));
}

void DropConnection() {
    if (stream) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
}

void Retry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    DropConnection();
    StartContext();
}

// The connection or the stream is gone (a server restarted, say): silent
// until a new one is made, outside the callbacks of the objects it frees.
void Lost() {
    state = State::Gone;
    RestartIn(retry, RetryEvery);
}

void Failed() {
    if (everReady || relied) return Lost();
    state = State::Absent;  // never reached: the tones go another way
}

void Write(const std::int16_t* samples, std::size_t count, std::int64_t offset = 0) {
    pa_stream_write(stream, samples, count * sizeof samples[0], nullptr, offset, PA_SEEK_RELATIVE);
}

void WriteSilence(pa_usec_t usec) {
    const std::vector<std::int16_t> silence(pa_usec_to_bytes(usec, &SampleFormat) / sizeof(std::int16_t));
    Write(silence.data(), silence.size());
}

// Played out: corked, the stream costs neither the game nor the server
// anything, and an idle server can suspend its sink.
void Cork(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    if (state != State::Ready || corked) return;
    pa_operation_unref(pa_stream_cork(stream, 1, nullptr, nullptr));
    corked = true;
}

void OnStreamState(pa_stream* s, void*) {
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        state = State::Ready;
        everReady = true;
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        Lost();
        break;
    default:
        break;
    }
}

void OnContextState(pa_context* c, void*) {
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
        stream = pa_stream_new(c, "Tones", &SampleFormat, nullptr);
        if (!stream) return Lost();
        pa_stream_set_state_callback(stream, OnStreamState, nullptr);
        pa_buffer_attr attr{};
        attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(Latency, &SampleFormat));
        corked = fresh = true;
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) Lost();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        Failed();
        break;
    default:
        break;
    }
}

void StartContext() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Pomuru");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "pomuru");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    context = pa_context_new_with_proplist(Api(), "Pomuru", props);
    pa_proplist_free(props);
    pa_context_set_state_callback(context, OnContextState, nullptr);
    // Never start a server of our own: a player without one gets the tones
    // another way.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Failed();
}

}  // namespace

void Connect() {
    if (loop) return;
    loop = pa_threaded_mainloop_new();
    if (!loop) {
        state = State::Absent;
        return;
    }
    pa_threaded_mainloop_lock(loop);
    retry = Api()->time_new(Api(), nullptr, Retry, nullptr);
    corkTimer = Api()->time_new(Api(), nullptr, Cork, nullptr);
    RestartIn(retry, FirstAfter);
    pa_threaded_mainloop_unlock(loop);
    if (pa_threaded_mainloop_start(loop) < 0) state = State::Absent;
}

void Disconnect() {
    if (!loop) return;
    pa_threaded_mainloop_lock(loop);
    // Let a tone that is still playing end (the game closed right after it).
    if (state == State::Ready && !corked) {
        pa_operation* drain = pa_stream_drain(stream, nullptr, nullptr);
        const pa_usec_t giveUp = pa_rtclock_now() + 500'000;
        while (pa_operation_get_state(drain) == PA_OPERATION_RUNNING && pa_rtclock_now() < giveUp) {
            pa_threaded_mainloop_unlock(loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            pa_threaded_mainloop_lock(loop);
        }
        pa_operation_unref(drain);
    }
    DropConnection();
    Api()->time_free(retry);
    Api()->time_free(corkTimer);
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
    state = State::Connecting;
    everReady = relied = false;
}

bool Present() {
    if (!loop) return false;
    // A server that takes longer to answer is relied on all the same: the
    // tones are silent until it does.
    const pa_usec_t giveUp = pa_rtclock_now() + 1'000'000;
    pa_threaded_mainloop_lock(loop);
    while (state == State::Connecting && pa_rtclock_now() < giveUp) {
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pa_threaded_mainloop_lock(loop);
    }
    relied = state != State::Absent;
    pa_threaded_mainloop_unlock(loop);
    return relied;
}

bool Play(const std::int16_t* samples, std::size_t count) {
    if (!loop) return false;
    pa_threaded_mainloop_lock(loop);
    const bool ready = state == State::Ready;
    if (ready) {
        const pa_usec_t now = pa_rtclock_now();
        // Well past the last tone the stream has played out: it starts anew.
        // Otherwise the tone takes the place of the last one's tail.
        const bool anew = fresh || now >= clockEnd + Lead;
        fresh = false;
        if (anew) WriteSilence(Lead);
        if (corked) pa_operation_unref(pa_stream_cork(stream, 0, nullptr, nullptr));
        corked = false;
        Write(samples, count, anew ? 0 : -static_cast<std::int64_t>(pa_usec_to_bytes(Tail, &SampleFormat)));
        WriteSilence(Tail);
        clockEnd = std::max(now, clockEnd) + pa_bytes_to_usec(count * sizeof samples[0], &SampleFormat);
        RestartIn(corkTimer, clockEnd - now + CorkAfter);
    }
    pa_threaded_mainloop_unlock(loop);
    return ready;
}

bool StillPlaying() {
    if (!loop) return false;
    pa_threaded_mainloop_lock(loop);
    const bool playing = pa_rtclock_now() < clockEnd;
    pa_threaded_mainloop_unlock(loop);
    return playing;
}

}  // namespace platform::sound_server
