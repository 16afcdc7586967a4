// A sound server in this process, in place of libpulse: the calls the tones'
// connection makes, on a main loop thread of its own as libpulse's is, with a
// server the test starts, kills and makes fail, and a clock the test moves
// (pa_rtclock_now). Timers run on the real clock.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace fake_pulse {

struct TWrite {
    std::int64_t Offset;  // PA_SEEK_RELATIVE, in bytes
    std::vector<std::int16_t> Samples;
};

// What the server does and what it was sent. Read and changed under the
// loop's lock (With).
struct TServer {
    bool Running = true;            // answers a connection
    bool ContextsFail = false;      // pa_context_new_with_proplist returns null
    bool WritesFail = false;        // pa_stream_write fails
    bool OperationsFail = false;    // pa_stream_cork and pa_stream_drain return null
    int Contexts = 0;               // connections asked for
    std::vector<TWrite> Writes;
    std::vector<int> Corks;         // pa_stream_cork's argument, in order
    int Drains = 0;
};

// A fresh server (running) and clock; before Connect.
void Reset();

// Runs `f` on the server's state under the loop's lock.
void With(const std::function<void(TServer&)>& f);

// The server goes away as a crash would: the stream and the connection fail,
// on the loop's thread. Returns once they have.
void Kill();
// The server answers connections again.
void Start();

// Moves the clock the tones are timed on.
void Advance(pa_usec_t usec);

}  // namespace fake_pulse
