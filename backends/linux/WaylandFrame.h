// Who draws a Wayland window's frame. Where the compositor offers frames of
// its own (zxdg_decoration_manager_v1: KWin, sway) it draws them; where it
// does not (weston, mutter), SDL draws one with libdecor around the client
// area, which then stands for the whole window inside it.
#pragma once

struct SDL_Window;

namespace platform {

// Whether SDL draws the window's frame itself, with libdecor. False off
// Wayland.
bool ClientDrawsFrame(SDL_Window* window);

}  // namespace platform
