// Keys as the window's messages bring them, with the same rules as on every
// desktop: repeats that piled up while the game stood still count once, and
// keys held when a box showed or closed act nowhere until released.
#pragma once

#include "Win32.h"
#include "platform/Form.h"

namespace platform {

// A key message for a form's window: true when it was one (handled, or
// dropped). Alt+Enter and the keys of a stale press never reach the system's
// own handling.
bool HandleKeyMessage(TForm& form, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Every key message queued so far is dropped, and the keys held now are
// stale until released.
void ForgetHeldKeys();

}  // namespace platform
