// The page the game runs in (page.js): its events, canvases, full screen,
// icon and tones, and the loops' one queue of its events.
#pragma once

#include <cstdint>
#include <optional>

#include "keys/Keys.h"

extern "C" {
void pomuru_page_start(const char* title);
void pomuru_wait(int ms);
int pomuru_take_event(int* out);
double pomuru_device_pixel_ratio();
void pomuru_screen_size(int* out);
void pomuru_canvas_make(int id, int width, int height, int box, const char* caption);
void pomuru_canvas_size(int id, int width, int height);
void pomuru_canvas_show(int id);
void pomuru_canvas_remove(int id);
void pomuru_canvas_put(int id, const void* rgba, int x, int y, int width, int height);
void pomuru_full_screen(int on);
void pomuru_set_icon(const std::uint32_t* pixels, int width, int height);
double pomuru_tone(double frequencyHz, double durationMs);
}

namespace platform {

struct TPageEvent {
    enum class TKind { KeyDown = 1, KeyUp = 2, Paint = 4, LeftFullScreen = 5, MouseDown = 6, MouseUp = 7 } Kind;
    std::uint16_t Key = 0;  // the Windows virtual-key code, 0 for a key the game has no name for
    keys::TShiftState Shift;
    int X = 0, Y = 0;  // a click's place on the box's canvas, in its device pixels
};

// The virtual-key code of a browser's key code: the arrows (also the keypad's
// with NumLock off, which browsers report as arrows), Enter, Esc, Space,
// Shift, Ctrl, Alt, letters and digits; 0 for the rest.
std::uint16_t VirtualKeyCode(int browserKeyCode);

// Sleep until the page queues an event or `deadline` (TickCount) comes; for
// ever without one.
void WaitForEvent(std::optional<std::uint64_t> deadline);
// The next event, with the repeats of a key already queued right behind
// its key-down folded into it (while the game stood still, a held key's
// auto-repeat counts as one key-down) and the keys forgotten left out.
std::optional<TPageEvent> NextEvent();
// Draw a line under the keys typed so far: those queued are dropped, and
// those held down now act nowhere until released.
void ForgetHeldKeys();

}  // namespace platform
