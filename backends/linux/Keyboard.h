// Keys as the X server delivered them. SDL stamps a key with the window it
// believes has the keyboard and with modifiers it keeps itself; both lag
// behind the server when the focus moves (SDL re-reads the keyboard as it is
// *now* when it takes up a focus, ahead of the keys still queued), so a key
// typed at once could land on no window or the old one, and an Alt+Enter
// typed across the change could arrive as a plain Enter. Here each key event
// gets the window the server sent it to and the modifiers the server held
// when it was pressed.
#pragma once

#include <cstdint>

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_Window;

namespace platform {

// The Windows virtual-key code for an SDL key (an SDL_Keycode); 0 for keys
// the game has no name for. The keypad's digits read as arrows unless NumLock
// is on.
std::uint16_t VirtualKeyCode(std::int32_t sdlKey, bool numLock = false);

// Shift, Ctrl, Alt and NumLock as the server held them at the key (`state`,
// an X key event's), the key itself included when it is one of them (as a
// held modifier reads on Windows). SDL's left/right detail is kept where it
// agrees. AltGr is the right Alt key of layouts such as de and fr, which hold
// it on a modifier of its own instead of Alt's: it counts as the right Alt, as
// it does on Windows, where it arrives as Ctrl+Alt. The masks are where the
// layout puts NumLock and AltGr (0: nowhere but Alt's).
std::uint16_t ServerModifiers(const SDL_KeyboardEvent& key, unsigned state, unsigned numLockMask,
                              unsigned altGrMask);

// Start correcting the keys SDL queues; needs SDL video. Idempotent.
void StartKeyboard();

// Draw a line under the keys typed so far: those still queued are dropped,
// and those the server has down now act nowhere until released. A key held
// from play into a box does not answer it; one typed or held during a box
// does not reach the stage after it. `window` is any of ours, for its
// display.
void ForgetHeldKeys(SDL_Window* window);

// Fold the repeats of `keyDown`'s key that are already queued right behind
// it (no other key in between, its release not yet queued) into it: while
// the game stood still, the auto-repeat of a held key counts as one
// key-down, as a repeat count would.
void MergeQueuedRepeats(const SDL_Event& keyDown);

}  // namespace platform
