// A window's timer: fires OnTimer every Interval milliseconds while enabled,
// always from the message loop, never re-entrantly. Pure logic over a clock
// so that its rules can be tested without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

class TTimer {
public:
    using Clock = std::function<std::uint64_t()>;  // milliseconds, monotonic
    explicit TTimer(Clock clock);
    TTimer();  // SDL's millisecond clock

    std::uint32_t Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    // Both start a fresh wait of a whole interval from now (disabling just
    // stops the ticks).
    void SetInterval(std::uint32_t ms);
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

    // When the next tick is due, or nothing while disabled or at interval 0.
    std::optional<std::uint64_t> DueAt() const;
    // Called by the message loop: if a tick is due, schedule the next one and
    // run OnTimer. Due times keep their phase (no drift); ticks missed while
    // a handler ran are dropped, not replayed in a burst.
    void Service();

private:
    void Restart();
    Clock clock_;
    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    std::uint64_t due_ = 0;
    bool running_ = false;  // inside OnTimer
};

}  // namespace platform
