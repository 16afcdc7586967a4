// What the desktops' X11 window managers need to hear from our windows and
// SDL has no call for: their frames, the full-screen state, the dialog frame's
// buttons, and which window a box belongs to. Away from X11 (on Wayland) the
// compositor decides all of this and tells nothing: the calls then do
// nothing, and a window reads as unframed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Placement.h"
#include "core/Types.h"

struct SDL_Window;
struct _XDisplay;

namespace platform {

// A property of an X window of 8-bit items (`count` 32-bit units of it at
// most), or nothing where it is unset or of another format.
std::vector<std::uint8_t> WindowPropertyBytes(_XDisplay* display, unsigned long window, const char* name,
                                              long count);

// Installs, before SDL's video starts, an X error handler that lets the
// harmless errors of a window coming or going pass; every other X error
// still ends the program.
void ForgiveHarmlessXErrors();

// Whether something else decides over our windows' frames and states: a
// window manager on X11 (it announces itself on the root window), the
// compositor on Wayland.
bool WindowManagerRunning(SDL_Window* window);

// Whether a compositing manager shows our windows from copies of its own
// (_NET_WM_CM_Sn has an owner). Off X11 the compositor always does.
bool CompositorRunning(SDL_Window* window);

// The frame now, read from the window itself each time: SDL's own copy can
// miss a change. Nothing without a window manager.
TFrameExtents FrameExtents(SDL_Window* window);

// The frame as far as it is known: none without a window manager, the one
// the window manager published, or nothing where it has published none yet.
std::optional<TFrameExtents> KnownFrameExtents(SDL_Window* window);

// The frame a window not yet shown will get: asked of the window manager
// (_NET_REQUEST_FRAME_EXTENTS), which answers within a moment. Unknown where
// it does not answer; no frame where there is no window manager.
std::optional<TFrameExtents> ExpectedFrameExtents(SDL_Window* window);

// Waits (a quarter second at most) for a window manager to put a frame back
// around a window that has just been given one.
void AwaitFrame(SDL_Window* window);

// Where the client area really is on the screen. SDL's own record can lag
// behind a window manager that re-framed the window.
TPoint ClientPosition(SDL_Window* window);

// The client area's size as the X server has it. SDL's own record can be
// ahead of it: it takes its display's size for a full-screen window before
// the window manager has answered.
TSize ClientSize(SDL_Window* window);

// A dialog frame: only moving and closing, no minimise or maximise button.
void LimitFrameToClose(SDL_Window* window);

// Takes away a full-screen state the window manager still keeps: some give
// it on their own to an undecorated window the size of the monitor.
void LeaveFullScreenState(SDL_Window* window);

// Tells the window manager which monitor the window's full screen is to
// cover (_NET_WM_FULLSCREEN_MONITORS, by the monitor's number in the window
// manager's list), so that every window manager covers the same one.
void SetFullScreenMonitor(SDL_Window* window, int monitor);

// Marks a window not yet shown as a dialog of `owner`, so that the window
// manager keeps it above its owner.
void MarkAsDialogOf(SDL_Window* dialog, SDL_Window* owner);

// Waits (a second at most) until a window just shown can take the keyboard:
// a window manager may map its frame a moment after the window itself.
void AwaitViewable(SDL_Window* window);

}  // namespace platform
