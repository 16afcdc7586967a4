/*
 * Turns the page's raw events into TPageEvent values and hands them out one at a time.
 * WaitForEvent and NextEvent both drain the page's queue into ours first, and held is updated
 * there, so it can run ahead of what the caller has received. Key releases are consumed here and
 * never returned.
 */
#include <algorithm>
#include <deque>
#include <set>

#include "Page.h"
#include "core/Timer.h"

namespace platform {

namespace {

std::deque<TPageEvent> queue;
std::set<std::uint16_t> held;       // down now, as the queue's end has it
std::set<std::uint16_t> forgotten;  // held when forgotten: nowhere until released

TPageEvent Decode(const int (&raw)[5]) {
    TPageEvent event{static_cast<TPageEvent::TKind>(raw[0]), 0, {}, 0, 0};
    event.Key = VirtualKeyCode(raw[1]);
    event.Shift = {(raw[2] & 1) != 0, (raw[2] & 2) != 0, (raw[2] & 4) != 0};
    event.X = raw[3];
    event.Y = raw[4];
    return event;
}

// Everything the page queued, into ours.
void Drain() {
    int raw[5];
    while (pomuru_take_event(raw)) {
        const TPageEvent event = Decode(raw);
        if (event.Kind == TPageEvent::TKind::KeyDown) held.insert(event.Key);
        if (event.Kind == TPageEvent::TKind::KeyUp) held.erase(event.Key);
        queue.push_back(event);
    }
}

}  // namespace

std::uint16_t VirtualKeyCode(int code) {
    switch (code) {
    case 13: return keys::Return;
    case 16: return keys::ShiftKey;
    case 17: return keys::ControlKey;
    case 18: return keys::Menu;
    case 27: return keys::Escape;
    case 32: return keys::Space;
    case 37: return keys::Left;
    case 38: return keys::Up;
    case 39: return keys::Right;
    case 40: return keys::Down;
    default: break;
    }
    // Digits and capital letters keep their own code ('A' stays 65); any other key becomes 0.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return static_cast<std::uint16_t>(code);
    return 0;
}

void WaitForEvent(std::optional<std::uint64_t> deadline) {
    Drain();
    if (!queue.empty()) return;
    if (!deadline) {
        pomuru_wait(-1);
        return;
    }
    const std::uint64_t now = TickCount();
    // The cap keeps the wait within an int; a deadline further off only ends this wait early.
    if (*deadline > now) pomuru_wait(static_cast<int>(std::min<std::uint64_t>(*deadline - now, 1u << 30)));
}

std::optional<TPageEvent> NextEvent() {
    Drain();
    while (!queue.empty()) {
        TPageEvent event = queue.front();
        queue.pop_front();
        using K = TPageEvent::TKind;
        if (event.Kind == K::KeyUp) {
            forgotten.erase(event.Key);
            continue;
        }
        if (event.Kind == K::KeyDown) {
            if (forgotten.count(event.Key)) continue;
            // Merges queued repeats: A, A, A, B comes out as A, B. A release in between ends the
            // run.
            while (!queue.empty() && queue.front().Kind == K::KeyDown && queue.front().Key == event.Key)
                queue.pop_front();
        }
        return event;
    }
    return std::nullopt;
}

void ForgetHeldKeys() {
    Drain();
    std::erase_if(queue, [](const TPageEvent& e) {
        return e.Kind == TPageEvent::TKind::KeyDown || e.Kind == TPageEvent::TKind::KeyUp;
    });
    // Copied after the drain, so a key whose release was just discarded is not in held and its
    // next press counts.
    forgotten = held;
}

}  // namespace platform
