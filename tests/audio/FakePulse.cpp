/*
 * Implements the PulseAudio client calls in-process, so that audio code can be tested without a
 * sound server. A real thread runs queued jobs and due timers under the loop's mutex; connecting
 * and draining post their outcome there, so it arrives later, as from a server. Server holds the
 * switches that make calls fail and the record of what was called, and tests reach it through
 * With. Timers follow the wall clock, while pa_rtclock_now returns a separate clock that moves on
 * through Advance.
 */
#include "FakePulse.h"

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

struct pa_time_event {
    pa_threaded_mainloop* Loop;
    bool Armed;
    pa_usec_t Due;
    pa_time_event_cb_t Callback;
    void* Userdata;
};

struct pa_threaded_mainloop {
    std::recursive_mutex Mutex;
    std::condition_variable_any Wake;    // the loop's thread: a timer or a job changed
    std::condition_variable_any Signal;  // pa_threaded_mainloop_signal
    std::condition_variable_any Ran;     // a job of RunOnLoop has run
    std::thread Thread;
    bool Stopping = false;
    pa_mainloop_api Api{};
    std::vector<pa_time_event*> Timers;
    std::deque<std::function<void()>> Jobs;
};

struct pa_proplist {};

struct pa_context {
    pa_threaded_mainloop* Loop;
    pa_context_state_t State = PA_CONTEXT_UNCONNECTED;
    pa_context_notify_cb_t Callback = nullptr;
    void* Userdata = nullptr;
    int Refs = 1;
};

struct pa_stream {
    pa_context* Context;
    pa_stream_state_t State = PA_STREAM_UNCONNECTED;
    pa_stream_notify_cb_t Callback = nullptr;
    void* Userdata = nullptr;
    int Refs = 1;
};

struct pa_operation {
    pa_operation_state_t State;
    int Refs = 1;
};

namespace {

// The loop created last, which RunOnLoop and With use; null again once that loop is freed.
pa_threaded_mainloop* TheLoop = nullptr;
fake_pulse::TServer Server;
// The live objects. A queued job looks its pointer up here before using it, because the object may
// have been deleted since the job was posted.
std::set<pa_context*> Contexts;
std::set<pa_stream*> Streams;
// In microseconds. Atomic because pa_rtclock_now and Advance touch it without taking the loop's
// mutex.
std::atomic<pa_usec_t> Clock{1'000'000};

pa_usec_t Usec(const struct timeval* tv) { return pa_usec_t(tv->tv_sec) * 1'000'000 + pa_usec_t(tv->tv_usec); }

pa_usec_t WallNow() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return Usec(&tv);
}

// Takes no lock itself: the caller must hold the loop's mutex, which guards Jobs.
void Post(pa_threaded_mainloop* m, std::function<void()> job) {
    m->Jobs.push_back(std::move(job));
    m->Wake.notify_all();
}

// Runs `job` on the loop's thread, as the server's news arrives, and waits
// for it.
void RunOnLoop(const std::function<void()>& job) {
    pa_threaded_mainloop* m = TheLoop;
    std::unique_lock lock(m->Mutex);
    bool done = false;
    Post(m, [&] {
        job();
        done = true;
        m->Ran.notify_all();
    });
    // The wait gives up the mutex so that the loop's thread can run the job. Blocking until done
    // is set also keeps the locals alive that the posted lambda captures by reference. It must not
    // be called on the loop's own thread, which would then wait for itself.
    m->Ran.wait(lock, [&] { return done; });
}

// Jobs go before timers, and both run with the mutex held; it is recursive so that their callbacks
// can lock the loop again.
void Run(pa_threaded_mainloop* m) {
    std::unique_lock lock(m->Mutex);
    while (!m->Stopping) {
        if (!m->Jobs.empty()) {
            const auto job = std::move(m->Jobs.front());
            m->Jobs.pop_front();
            job();
            continue;
        }
        const pa_usec_t now = WallNow();
        // Sleep for a second at most, less if an armed timer is due sooner. A timer already due is
        // run instead of slept on, so next - now cannot wrap below zero.
        pa_usec_t next = now + 1'000'000;
        pa_time_event* due = nullptr;
        for (pa_time_event* e : m->Timers) {
            if (!e->Armed) continue;
            if (e->Due <= now && (!due || e->Due < due->Due)) due = e;
            next = std::min(next, e->Due);
        }
        if (due) {
            // Disarmed before the call, so that a restart made inside the callback sticks. The
            // callback may also free the event, which is not touched afterwards.
            due->Armed = false;
            struct timeval tv{};
            due->Callback(&m->Api, due, &tv, due->Userdata);
            continue;
        }
        m->Wake.wait_for(lock, std::chrono::microseconds(next - now));
    }
}

void SetState(pa_context* c, pa_context_state_t state) {
    c->State = state;
    if (c->Callback) c->Callback(c, c->Userdata);
}

void SetState(pa_stream* s, pa_stream_state_t state) {
    s->State = state;
    if (s->Callback) s->Callback(s, s->Userdata);
}

// A null time creates the timer disarmed, and it stays quiet until TimeRestart gives it a time.
// Waking the loop makes it work out its sleep anew.
pa_time_event* TimeNew(pa_mainloop_api* api, const struct timeval* tv, pa_time_event_cb_t cb, void* userdata) {
    auto* m = static_cast<pa_threaded_mainloop*>(api->userdata);
    auto* e = new pa_time_event{m, tv != nullptr, tv ? Usec(tv) : 0, cb, userdata};
    m->Timers.push_back(e);
    m->Wake.notify_all();
    return e;
}

void TimeRestart(pa_time_event* e, const struct timeval* tv) {
    e->Armed = tv != nullptr;
    e->Due = tv ? Usec(tv) : 0;
    e->Loop->Wake.notify_all();
}

void TimeFree(pa_time_event* e) {
    std::erase(e->Loop->Timers, e);
    delete e;
}

// An operation that is complete from the start, its single reference the caller's to release.
pa_operation* Done() { return Server.OperationsFail ? nullptr : new pa_operation{PA_OPERATION_DONE}; }

}  // namespace

namespace fake_pulse {

void Reset() {
    Server = TServer{};
    Clock = 1'000'000;
}

void With(const std::function<void(TServer&)>& f) {
    // Without a loop there is no thread to share Server with, so no lock is needed.
    if (!TheLoop) return f(Server);
    const std::lock_guard lock(TheLoop->Mutex);
    f(Server);
}

void Kill() {
    RunOnLoop([] {
        Server.Running = false;
        // Walks copies of the sets: a state callback may release its object, which erases it from
        // the set and would invalidate the iterator.
        for (pa_context* c : std::set(Contexts)) SetState(c, PA_CONTEXT_FAILED);
        for (pa_stream* s : std::set(Streams)) SetState(s, PA_STREAM_FAILED);
    });
}

void Start() {
    With([](TServer& s) { s.Running = true; });
}

void Advance(pa_usec_t usec) { Clock += usec; }

}  // namespace fake_pulse

pa_threaded_mainloop* pa_threaded_mainloop_new(void) {
    auto* m = new pa_threaded_mainloop;
    m->Api.userdata = m;
    m->Api.time_new = TimeNew;
    m->Api.time_restart = TimeRestart;
    m->Api.time_free = TimeFree;
    TheLoop = m;
    return m;
}

int pa_threaded_mainloop_start(pa_threaded_mainloop* m) {
    m->Thread = std::thread(Run, m);
    return 0;
}

void pa_threaded_mainloop_stop(pa_threaded_mainloop* m) {
    {
        // Stopping is set under the mutex so that the wake-up cannot fall between the loop's check
        // and its sleep. The lock is released before the join, because the thread needs it to get
        // out of its wait.
        const std::lock_guard lock(m->Mutex);
        m->Stopping = true;
        m->Wake.notify_all();
    }
    if (m->Thread.joinable()) m->Thread.join();
}

// Call after pa_threaded_mainloop_stop: destroying a std::thread that is still joinable ends the
// program. Timers not freed by then are deleted here.
void pa_threaded_mainloop_free(pa_threaded_mainloop* m) {
    for (pa_time_event* e : m->Timers) delete e;
    if (TheLoop == m) TheLoop = nullptr;
    delete m;
}

void pa_threaded_mainloop_lock(pa_threaded_mainloop* m) { m->Mutex.lock(); }
void pa_threaded_mainloop_unlock(pa_threaded_mainloop* m) { m->Mutex.unlock(); }
// The caller must hold the mutex exactly once. The wait releases one level, and a second would
// keep the loop's thread out.
void pa_threaded_mainloop_wait(pa_threaded_mainloop* m) { m->Signal.wait(m->Mutex); }
void pa_threaded_mainloop_signal(pa_threaded_mainloop* m, int) { m->Signal.notify_all(); }
pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* m) { return &m->Api; }

struct timeval* pa_gettimeofday(struct timeval* tv) {
    gettimeofday(tv, nullptr);
    return tv;
}

struct timeval* pa_timeval_add(struct timeval* tv, pa_usec_t v) {
    // Summing in microseconds carries into the seconds: 1 s 900000 µs plus 200000 µs gives 2 s
    // 100000 µs.
    const pa_usec_t sum = Usec(tv) + v;
    tv->tv_sec = static_cast<time_t>(sum / 1'000'000);
    tv->tv_usec = static_cast<suseconds_t>(sum % 1'000'000);
    return tv;
}

pa_usec_t pa_rtclock_now(void) { return Clock; }

size_t pa_usec_to_bytes(pa_usec_t t, const pa_sample_spec* sample) {
    // Rounds down to whole frames before counting two bytes a sample: 10 ms at 48000 Hz is 480
    // frames, 960 bytes in mono.
    return size_t(t * sample->rate / 1'000'000) * sample->channels * 2;
}

pa_usec_t pa_bytes_to_usec(uint64_t length, const pa_sample_spec* sample) {
    return length / (sample->channels * 2u) * 1'000'000 / sample->rate;
}

pa_proplist* pa_proplist_new(void) { return new pa_proplist; }
int pa_proplist_sets(pa_proplist*, const char*, const char*) { return 0; }
void pa_proplist_free(pa_proplist* p) { delete p; }

pa_context* pa_context_new_with_proplist(pa_mainloop_api* api, const char*, const pa_proplist*) {
    // Counted before the failure switch is looked at, so refused attempts show in the count too.
    ++Server.Contexts;
    if (Server.ContextsFail) return nullptr;
    auto* c = new pa_context{static_cast<pa_threaded_mainloop*>(api->userdata)};
    Contexts.insert(c);
    return c;
}

void pa_context_set_state_callback(pa_context* c, pa_context_notify_cb_t cb, void* userdata) {
    c->Callback = cb;
    c->Userdata = userdata;
}

int pa_context_connect(pa_context* c, const char*, pa_context_flags_t, const pa_spawn_api*) {
    SetState(c, PA_CONTEXT_CONNECTING);
    Post(c->Loop, [c] {
        // A context disconnected or released in the meantime gets no news. Running is read when
        // the job runs, so a change made after the connect call still counts.
        if (Contexts.count(c) && c->State == PA_CONTEXT_CONNECTING)
            SetState(c, Server.Running ? PA_CONTEXT_READY : PA_CONTEXT_FAILED);
    });
    return 0;
}

void pa_context_disconnect(pa_context* c) { SetState(c, PA_CONTEXT_TERMINATED); }

pa_context_state_t pa_context_get_state(const pa_context* c) { return c->State; }

void pa_context_unref(pa_context* c) {
    if (--c->Refs > 0) return;
    Contexts.erase(c);
    delete c;
}

pa_stream* pa_stream_new(pa_context* c, const char*, const pa_sample_spec*, const pa_channel_map*) {
    auto* s = new pa_stream{c};
    Streams.insert(s);
    return s;
}

void pa_stream_set_state_callback(pa_stream* s, pa_stream_notify_cb_t cb, void* userdata) {
    s->Callback = cb;
    s->Userdata = userdata;
}

int pa_stream_connect_playback(pa_stream* s, const char*, const pa_buffer_attr*, pa_stream_flags_t,
                               const pa_cvolume*, pa_stream*) {
    SetState(s, PA_STREAM_CREATING);
    // The same delayed outcome as for a context, with the stream's own set and states.
    Post(s->Context->Loop, [s] {
        if (Streams.count(s) && s->State == PA_STREAM_CREATING)
            SetState(s, Server.Running ? PA_STREAM_READY : PA_STREAM_FAILED);
    });
    return 0;
}

int pa_stream_disconnect(pa_stream* s) {
    SetState(s, PA_STREAM_TERMINATED);
    return 0;
}

pa_stream_state_t pa_stream_get_state(const pa_stream* s) { return s->State; }

void pa_stream_unref(pa_stream* s) {
    if (--s->Refs > 0) return;
    Streams.erase(s);
    delete s;
}

int pa_stream_write(pa_stream* s, const void* data, size_t nbytes, pa_free_cb_t, int64_t offset, pa_seek_mode_t) {
    if (Server.WritesFail || s->State != PA_STREAM_READY) return -PA_ERR_BADSTATE;
    const auto* samples = static_cast<const std::int16_t*>(data);
    // The samples are copied, so the caller's buffer is free again on return; nbytes / 2 is their
    // number.
    Server.Writes.push_back({offset, std::vector<std::int16_t>(samples, samples + nbytes / 2)});
    return 0;
}

pa_operation* pa_stream_cork(pa_stream*, int b, pa_stream_success_cb_t, void*) {
    Server.Corks.push_back(b);
    return Done();
}

pa_operation* pa_stream_drain(pa_stream* s, pa_stream_success_cb_t cb, void* userdata) {
    ++Server.Drains;
    if (Server.OperationsFail) return nullptr;
    // Two references, one for the caller and one for the job, so the caller may let go before the
    // drain completes.
    auto* o = new pa_operation{PA_OPERATION_RUNNING, 2};
    Post(s->Context->Loop, [s, o, cb, userdata] {
        // Marked done before the callback, which may check the state. If the stream is gone the
        // callback is skipped, but the operation still completes.
        o->State = PA_OPERATION_DONE;
        if (Streams.count(s) && cb) cb(s, 1, userdata);
        pa_operation_unref(o);
    });
    return o;
}

pa_operation_state_t pa_operation_get_state(const pa_operation* o) { return o->State; }

void pa_operation_unref(pa_operation* o) {
    if (--o->Refs == 0) delete o;
}
