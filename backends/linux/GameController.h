// A game controller as a second keyboard: the d-pad's left, right and up are
// the arrow keys (repeating while held, at the keyboard's own delay and
// rate), the south button (A) is Enter and Back/Select is Alt+Enter.
// Controllers may come and go at any time; with none nothing changes.
#pragma once

#include <cstdint>
#include <optional>

union SDL_Event;
struct SDL_Window;

namespace platform {

// Start SDL's controller support (the keyboard's repeat is read from the
// display `window` is on). Controllers present now arrive as events.
void StartGameControllers(SDL_Window* window);

// Whether `event` is a controller's; if it stands for a key-down, `key` is
// that key-down for `windowId`, otherwise key.type is 0.
bool ControllerEvent(const SDL_Event& event, std::uint32_t windowId, SDL_Event& key);

// Read the controllers (SDL's own reading, every millisecond while one is
// plugged in, is left off): their changes, plugging included, arrive as
// events. Each loop does this whenever it wakes.
void PollControllers();

// When a loop has to wake next for the controllers (TickCount time):
// the held d-pad button's next repeat, or the next reading while one is
// plugged in; nothing when none is.
std::optional<std::uint64_t> ControllerWakeAt();

// The repeat's key-down for `windowId` once it is due (one however late the
// loop comes to it, as the keyboard's queued repeats count once); the next
// one falls due a repeat interval later.
bool TakeControllerRepeat(std::uint32_t windowId, SDL_Event& key);

// A button held now repeats no more (it was held through a box).
void ForgetHeldButtons();

}  // namespace platform
