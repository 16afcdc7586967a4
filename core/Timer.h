// Timers: each fires OnTimer every Interval milliseconds while enabled,
// always from the message loop, never re-entrantly. As a system's timers
// belong to its message queue, every timer is known to the loop, which
// waits for the first one due and services them. Pure logic over a clock,
// so that the rules of the schedule can be tested without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// Milliseconds on the steady clock: the clock of the message loop, its
// timers and every wake-up time it is given.
std::uint64_t TickCount();

class TTimer {
public:
    using Clock = std::function<std::uint64_t()>;  // milliseconds, monotonic
    explicit TTimer(Clock clock = TickCount);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    std::uint32_t Interval() const { return interval_; }
    // Both start a fresh wait of a whole interval from now (disabling just
    // stops the ticks).
    void SetInterval(std::uint32_t ms);
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

    // When the next tick is due, or nothing while disabled or at interval 0.
    std::optional<std::uint64_t> DueAt() const;
    // If a tick is due, schedule the next one and run OnTimer. Due times keep
    // their phase (no drift); ticks missed while a handler ran are dropped,
    // not replayed in a burst.
    void Service();

private:
    void Restart();
    Clock clock_;
    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    std::uint64_t due_ = 0;
    bool running_ = false;  // inside OnTimer
};

// A loop's wait from `now` until `due`, as SDL takes it: none once due, and
// at most INT_MAX milliseconds.
int WaitMilliseconds(std::uint64_t due, std::uint64_t now);

// For the message loop: when the first timer falls due (nothing while none
// is running), and a Service() of every timer.
std::optional<std::uint64_t> NextTimerDue();
void ServiceTimers();

}  // namespace platform
