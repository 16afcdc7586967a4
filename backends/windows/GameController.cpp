/*
 * Turns XInput button presses into key-downs of the form, with the arrows repeating at the
 * keyboard's own pace. StartGameControllers finds the library once; after that the event loop
 * calls PollControllers on each pass and sleeps no longer than ControllerWakeAt allows. All pads
 * share one repeating arrow.
 */
#include "GameController.h"

#include <xinput.h>

#include <array>

#include "core/Timer.h"
#include "keys/Keys.h"

namespace platform {

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
// Null when no XInput library was found; polling and waking then do nothing.
GetState ReadPad = nullptr;

constexpr std::uint64_t PollMs = 16;
// Looking for a controller that is not there costs the system a while:
// unplugged slots are asked again only this often.
constexpr std::uint64_t LookMs = 1000;
std::uint64_t RepeatDelayMs = 500;
std::uint64_t RepeatIntervalMs = 33;

struct TPad {
    bool Connected = false;
    WORD Buttons = 0;
};
std::array<TPad, XUSER_MAX_COUNT> Pads;
std::uint64_t NextPoll = 0, NextLook = 0;
WORD HeldArrow = 0;  // the d-pad button repeating, or 0
std::uint64_t RepeatDue = 0;
bool Started = false;

std::uint16_t ArrowOf(WORD button) {
    switch (button) {
    case XINPUT_GAMEPAD_DPAD_LEFT: return keys::Left;
    case XINPUT_GAMEPAD_DPAD_RIGHT: return keys::Right;
    case XINPUT_GAMEPAD_DPAD_UP: return keys::Up;
    default: return 0;
    }
}

void Press(TForm& form, std::uint16_t key, bool alt) {
    std::uint16_t code = key;
    form.FormKeyDown(code, {false, alt, false});
}

bool AnyConnected() {
    for (const TPad& pad : Pads)
        if (pad.Connected) return true;
    return false;
}

}  // namespace

void StartGameControllers(HWND) {
    if (Started) return;
    Started = true;
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE module = LoadLibraryW(name)) {
            ReadPad = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
            if (ReadPad) break;
        }
    }
    // The keyboard's delay is 0..3 (250 ms steps from 250) and its speed
    // 0..31 (about 2.5 to 30 repeats a second).
    int delay = 1;
    DWORD speed = 31;
    if (SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0)) RepeatDelayMs = 250 + 250 * static_cast<unsigned>(delay);
    // The speed in tenths of a repeat per second is 25 + 9 × speed: 0 gives 400 ms, 31 gives 10000
    // / 304, so 32 ms.
    if (SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0)) RepeatIntervalMs = 1000 * 10 / (25 + 9 * speed);
    NextLook = TickCount();
}

void PollControllers(TForm& form) {
    if (!ReadPad) return;
    const std::uint64_t now = TickCount();
    const bool look = now >= NextLook;
    // Between two readings only the held arrow's repeat can be due. It is timed from now, so a
    // late pass sends one repeat and not a burst.
    if (!look && !(AnyConnected() && now >= NextPoll)) {
        if (HeldArrow && now >= RepeatDue) {
            RepeatDue = now + RepeatIntervalMs;
            Press(form, ArrowOf(HeldArrow), false);
        }
        return;
    }
    if (look) NextLook = now + LookMs;
    NextPoll = now + PollMs;
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        TPad& pad = Pads[i];
        if (!pad.Connected && !look) continue;
        XINPUT_STATE state{};
        if (ReadPad(i, &state) != ERROR_SUCCESS) {
            pad = {};
            continue;
        }
        // A pad just found counts its buttons as already down, so one held while plugging in
        // presses nothing.
        const WORD before = pad.Connected ? pad.Buttons : state.Gamepad.wButtons;
        pad = {true, state.Gamepad.wButtons};
        // With left held (0x0004) and A added (0x1004), pressed is 0x1000 and released is 0.
        const WORD pressed = static_cast<WORD>(pad.Buttons & ~before);
        const WORD released = static_cast<WORD>(before & ~pad.Buttons);
        if (released & HeldArrow) HeldArrow = 0;
        for (WORD arrow : {XINPUT_GAMEPAD_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_UP})
            if (pressed & arrow) {
                // Set before the key goes out, so that a ForgetHeldButtons called while the form
                // handles it still holds. Of several arrows pressed at once, the last in this
                // order repeats.
                HeldArrow = arrow;
                RepeatDue = now + RepeatDelayMs;
                Press(form, ArrowOf(arrow), false);
            }
        if (pressed & XINPUT_GAMEPAD_A) Press(form, keys::Return, false);
        if (pressed & XINPUT_GAMEPAD_BACK) Press(form, keys::Return, true);
    }
    if (HeldArrow && now >= RepeatDue) {
        RepeatDue = now + RepeatIntervalMs;
        Press(form, ArrowOf(HeldArrow), false);
    }
}

std::optional<std::uint64_t> ControllerWakeAt() {
    if (!ReadPad) return std::nullopt;
    // The next look always counts, so the loop wakes for it even with no pad connected.
    std::uint64_t wake = NextLook;
    if (AnyConnected()) wake = std::min(wake, NextPoll);
    if (HeldArrow) wake = std::min(wake, RepeatDue);
    return wake;
}

// Pads still remembers the button as down, so the arrow stays quiet until it is released and
// pressed again.
void ForgetHeldButtons() { HeldArrow = 0; }

}  // namespace platform
