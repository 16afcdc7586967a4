// Game controllers through XInput, read by the message loop itself: the
// d-pad's left, right and up as the arrows (repeating while held, at the
// keyboard's rate), A as Enter and Back as Alt+Enter.
#pragma once

#include <cstdint>
#include <optional>

#include "Win32.h"
#include "platform/Form.h"

namespace platform {

// XInput is loaded (where the system has it) and the keyboard's repeat read.
void StartGameControllers(HWND window);
// Reads the controllers that are due and passes their keys to `form`.
void PollControllers(TForm& form);
// When the loop is to wake for the next reading or repeat.
std::optional<std::uint64_t> ControllerWakeAt();
// A held d-pad stops repeating (a box came or went).
void ForgetHeldButtons();

}  // namespace platform
