// What GNOME's compositor needs to hear from a Wayland window and SDL has
// no call for: that a dialog is modal (GTK's own gtk_shell1 protocol). Only
// such dialogs does mutter centre over their parents; others it places as
// new windows. Elsewhere (X11, compositors without the protocol) nothing
// happens.
#pragma once

struct SDL_Window;

namespace platform {

// Before the window's first frame, once it has its parent.
void MarkAsModalOnGnome(SDL_Window* dialog);

}  // namespace platform
