#include "core/Timer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::vector<TTimer*>& Timers() {
    static std::vector<TTimer*> timers;
    return timers;
}

}  // namespace

std::uint64_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int WaitMilliseconds(std::uint64_t due, std::uint64_t now) {
    return due > now ? static_cast<int>(std::min<std::uint64_t>(due - now, INT_MAX)) : 0;
}

TTimer::TTimer(Clock clock) : clock_(std::move(clock)) {
    Restart();
    Timers().push_back(this);
}

TTimer::~TTimer() { std::erase(Timers(), this); }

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

std::optional<std::uint64_t> NextTimerDue() {
    std::optional<std::uint64_t> first;
    for (const TTimer* timer : Timers())
        if (const auto due = timer->DueAt()) first = first ? std::min(*first, *due) : *due;
    return first;
}

// By index: a handler may start or end timers.
void ServiceTimers() {
    for (std::size_t i = 0; i < Timers().size(); ++i) Timers()[i]->Service();
}

}  // namespace platform
