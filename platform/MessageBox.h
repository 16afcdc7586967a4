// The modal message box.
#pragma once

#include <string_view>

namespace platform {

// A modal box centred over the main window: the application title as
// caption, the text, no icon and one OK button (Enter, keypad Enter and Esc
// press it too). The main window takes no input meanwhile but still
// repaints. Returns once the box is closed, or at once when the application
// is terminating.
void ShowMessage(std::string_view text);

}  // namespace platform
