#include "platform/Timer.h"

#include <SDL.h>

#include <utility>

namespace platform {

TTimer::TTimer(Clock clock) : clock_(std::move(clock)) { Restart(); }

TTimer::TTimer() : TTimer([] { return static_cast<std::uint64_t>(SDL_GetTicks64()); }) {}

void TTimer::Restart() { due_ = clock_() + interval_; }

void TTimer::SetInterval(std::uint32_t ms) {
    interval_ = ms;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) Restart();
}

std::optional<std::uint64_t> TTimer::DueAt() const {
    if (!enabled_ || interval_ == 0) return std::nullopt;
    return due_;
}

void TTimer::Service() {
    if (running_ || !DueAt()) return;
    const std::uint64_t now = clock_();
    if (now < due_) return;
    // The next due time stays on the original phase; every tick that fell
    // due in between is dropped, so a late loop gets one tick, not a burst.
    due_ += (now - due_) / interval_ * interval_ + interval_;
    if (!OnTimer) return;
    running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    OnTimer();
}

}  // namespace platform
