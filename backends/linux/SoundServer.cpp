#include "SoundServer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <vector>

namespace platform::sound_server {

namespace {

constexpr pa_sample_spec SampleFormat{PA_SAMPLE_S16NE, 48000, 1};
// What the stream asks of the server from a write to its sound. PipeWire
// runs every stream of a sink at the shortest period any of them asks for,
// and derives ours from this: asked for little, the graph runs at its
// shortest period, and a loaded machine misses some of those periods, each a
// piece of a tone lost or a gap in it. The tones are timed by the lead, not
// by this.
constexpr pa_usec_t Latency = 80'000;
// The silence a stream starts with. The tones are timed on the game's clock,
// and the stream's sound trails that clock by this and the server's start-up:
// a tone appended when the one before is over by the clock still finds
// sound in the stream, so a sequence plays without a gap. It also takes the
// place of what a running sink has already mixed when a stream starts (the
// start of the first tone would otherwise be lost).
constexpr pa_usec_t Lead = 50'000;
// The first connection waits until the game's first frame is likely up: it
// costs the server and this process a few ms of CPU.
constexpr pa_usec_t FirstAfter = 250'000;
constexpr pa_usec_t RetryEvery = 250'000;  // while the server is gone; a failed try costs well under a millisecond
// Every tone is followed by a little silence, which the next tone of a
// sequence overwrites: PipeWire holds back the end of a stream's data until
// more follows, and this way that is never the end of a tone.
constexpr pa_usec_t Tail = 10'000;
// How far ahead of what it plays the server may have read a stream, and how
// late a write may reach it: a tone is written no nearer than this to where
// the server reads.
constexpr pa_usec_t ReadAhead = 30'000;
// Corked this long after the last tone by the clock, long played out.
constexpr pa_usec_t CorkAfter = 250'000;
// How long Present waits for the first connection, and Disconnect for the
// last tone to play out.
constexpr pa_usec_t PresentWithin = 1'000'000;
constexpr pa_usec_t DrainWithin = 500'000;

enum class State { Connecting, Ready, Gone, Absent };

// The connection, its stream and what has been written to it. It belongs to
// the main loop's thread; the game's thread takes the loop's lock to touch
// it, and waits on the loop's signal, given at every change of state.
struct TServer {
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    pa_stream* Stream = nullptr;
    pa_time_event* Retry = nullptr;
    pa_time_event* CorkTimer = nullptr;
    State Now = State::Connecting;
    bool EverReady = false;
    bool Relied = false;  // the game plays its tones here, whatever happens next
    bool Corked = true;
    pa_usec_t ClockEnd = 0;  // when the last tone appended is over, on the game's clock
    // The earliest the server can have read the last tone through, on the
    // same clock (0: nothing written to this stream yet). The server reads
    // the stream at its own pace from when the data arrives and waits where
    // it runs out, so it is always at or behind this.
    pa_usec_t SoundEnd = 0;
};
TServer Server;

pa_mainloop_api* Api() { return pa_threaded_mainloop_get_api(Server.Loop); }

void SetState(State state) {
    Server.Now = state;
    pa_threaded_mainloop_signal(Server.Loop, 0);
}

void StartContext();

void RestartIn(pa_time_event* timer, pa_usec_t usec) {
    struct timeval tv;
    Api()->time_restart(timer, pa_timeval_add(pa_gettimeofday(&tv), usec));
}

// An operation whose outcome nothing waits for.
void Forget(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

void DropConnection() {
    if (Server.Stream) {
        pa_stream_set_state_callback(Server.Stream, nullptr, nullptr);
        pa_stream_disconnect(Server.Stream);
        pa_stream_unref(Server.Stream);
        Server.Stream = nullptr;
    }
    if (Server.Context) {
        pa_context_set_state_callback(Server.Context, nullptr, nullptr);
        pa_context_disconnect(Server.Context);
        pa_context_unref(Server.Context);
        Server.Context = nullptr;
    }
}

void Retry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    DropConnection();
    StartContext();
}

// The connection or the stream is gone (a server restarted, say): silent
// until a new one is made, outside the callbacks of the objects it frees.
void Lost() {
    SetState(State::Gone);
    RestartIn(Server.Retry, RetryEvery);
}

void Failed() {
    if (Server.EverReady || Server.Relied) return Lost();
    SetState(State::Absent);  // never reached: the tones go another way
}

std::size_t Samples(pa_usec_t usec) { return pa_usec_to_bytes(usec, &SampleFormat) / sizeof(std::int16_t); }

// Played out: corked, the stream costs neither the game nor the server
// anything, and an idle server can suspend its sink.
void Cork(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    if (Server.Now != State::Ready || Server.Corked) return;
    Forget(pa_stream_cork(Server.Stream, 1, nullptr, nullptr));
    Server.Corked = true;
}

void OnStreamState(pa_stream* s, void*) {
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        Server.EverReady = true;
        SetState(State::Ready);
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
        Server.Stream = pa_stream_new(c, "Tones", &SampleFormat, nullptr);
        if (!Server.Stream) return Lost();
        pa_stream_set_state_callback(Server.Stream, OnStreamState, nullptr);
        pa_buffer_attr attr{};
        attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(Latency, &SampleFormat));
        Server.Corked = true;
        Server.SoundEnd = 0;
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(Server.Stream, nullptr, &attr, flags, nullptr, nullptr) < 0) Lost();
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
    Server.Context = pa_context_new_with_proplist(Api(), "Pomuru", props);
    pa_proplist_free(props);
    if (!Server.Context) return Failed();
    pa_context_set_state_callback(Server.Context, OnContextState, nullptr);
    // Never start a server of our own: a player without one gets the tones
    // another way.
    if (pa_context_connect(Server.Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Failed();
}

void SignalTimeUp(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* timeUp) {
    *static_cast<bool*>(timeUp) = true;
    pa_threaded_mainloop_signal(Server.Loop, 0);
}

// With the lock held: waits on the loop's signal until `done` holds or the
// time is up.
template <typename Done>
void WaitUntil(Done done, pa_usec_t within) {
    bool timeUp = false;
    struct timeval tv;
    pa_time_event* timer = Api()->time_new(Api(), pa_timeval_add(pa_gettimeofday(&tv), within), SignalTimeUp, &timeUp);
    while (!done() && !timeUp) pa_threaded_mainloop_wait(Server.Loop);
    Api()->time_free(timer);
}

void SignalDrained(pa_stream*, int, void*) { pa_threaded_mainloop_signal(Server.Loop, 0); }

}  // namespace

void Connect() {
    if (Server.Loop) return;
    Server.Loop = pa_threaded_mainloop_new();
    if (!Server.Loop) {
        Server.Now = State::Absent;
        return;
    }
    pa_threaded_mainloop_lock(Server.Loop);
    Server.Retry = Api()->time_new(Api(), nullptr, Retry, nullptr);
    Server.CorkTimer = Api()->time_new(Api(), nullptr, Cork, nullptr);
    RestartIn(Server.Retry, FirstAfter);
    pa_threaded_mainloop_unlock(Server.Loop);
    if (pa_threaded_mainloop_start(Server.Loop) < 0) Server.Now = State::Absent;
}

void Disconnect() {
    if (!Server.Loop) return;
    pa_threaded_mainloop_lock(Server.Loop);
    // Let a tone that is still playing end (the game closed right after it).
    if (Server.Now == State::Ready && !Server.Corked) {
        if (pa_operation* drain = pa_stream_drain(Server.Stream, SignalDrained, nullptr)) {
            WaitUntil([drain] { return pa_operation_get_state(drain) != PA_OPERATION_RUNNING; }, DrainWithin);
            pa_operation_unref(drain);
        }
    }
    DropConnection();
    Api()->time_free(Server.Retry);
    Api()->time_free(Server.CorkTimer);
    pa_threaded_mainloop_unlock(Server.Loop);
    pa_threaded_mainloop_stop(Server.Loop);
    pa_threaded_mainloop_free(Server.Loop);
    Server = TServer{};
}

bool Present() {
    if (!Server.Loop) return false;
    pa_threaded_mainloop_lock(Server.Loop);
    // A server that takes longer to answer is relied on all the same: the
    // tones are silent until it does.
    WaitUntil([] { return Server.Now != State::Connecting; }, PresentWithin);
    Server.Relied = Server.Now != State::Absent;
    const bool relied = Server.Relied;
    pa_threaded_mainloop_unlock(Server.Loop);
    return relied;
}

bool Play(const std::int16_t* samples, std::size_t count) {
    if (!Server.Loop) return false;
    pa_threaded_mainloop_lock(Server.Loop);
    bool played = Server.Now == State::Ready;
    if (played) {
        const pa_usec_t now = pa_rtclock_now();
        const pa_usec_t duration = pa_bytes_to_usec(count * sizeof samples[0], &SampleFormat);
        // While the server is still short of the last tone's end, the tone
        // goes in where that tone's tail begins, right after it, and its
        // time on the clock starts where that tone's ended: a sequence's
        // next tone comes as late as the game's thread woke from the wait
        // for the last one, which on a loaded machine is some ms, and none
        // of that may sound as a gap. Nearer its end than the server may
        // read ahead, the tone starts anew after the tail.
        const bool follows = Server.SoundEnd != 0 && now + ReadAhead < Server.SoundEnd;
        const pa_usec_t before = follows ? 0 : Lead;
        if (Server.Corked) Forget(pa_stream_cork(Server.Stream, 0, nullptr, nullptr));
        Server.Corked = false;
        // The silence, the tone and its tail, a write each (the tone's own
        // write is what the benchmarks' tone probe recognises); the first
        // goes back over the last tone's tail when this one follows it.
        const auto write = [](const std::int16_t* from, std::size_t n, std::int64_t offset) {
            return pa_stream_write(Server.Stream, from, n * sizeof *from, nullptr, offset, PA_SEEK_RELATIVE) == 0;
        };
        const std::int64_t back = follows ? -static_cast<std::int64_t>(Samples(Tail) * sizeof *samples) : 0;
        const std::vector<std::int16_t> silence(Samples(std::max(before, Tail)));
        const std::size_t gap = Samples(before);
        played = (gap == 0 || write(silence.data(), gap, back)) && write(samples, count, gap == 0 ? back : 0) &&
                 write(silence.data(), Samples(Tail), 0);
        if (played) {
            Server.SoundEnd = (follows ? Server.SoundEnd : std::max(Server.SoundEnd + Tail, now)) + before + duration;
            Server.ClockEnd = (follows ? Server.ClockEnd : now) + duration;
        }
        RestartIn(Server.CorkTimer, (Server.ClockEnd > now ? Server.ClockEnd - now : 0) + CorkAfter);
    }
    pa_threaded_mainloop_unlock(Server.Loop);
    return played;
}

bool StillPlaying() {
    if (!Server.Loop) return false;
    pa_threaded_mainloop_lock(Server.Loop);
    const bool playing = pa_rtclock_now() < Server.ClockEnd;
    pa_threaded_mainloop_unlock(Server.Loop);
    return playing;
}

}  // namespace platform::sound_server
