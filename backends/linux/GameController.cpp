/*
 * Turns controller buttons into SDL key-down events, so that a pad plays like a keyboard.
 * ControllerEvent translates a press and notes a held arrow in Held, from which
 * TakeControllerRepeat later makes the repeats. PollControllers feeds in fresh readings, and
 * ControllerWakeAt bounds the event loop's sleep so that neither readings nor repeats come late.
 * The state is shared and unlocked, so these calls belong on one thread.
 */
#include "GameController.h"

#include <SDL.h>
#include <X11/XKBlib.h>

#include <algorithm>

#include "Native.h"
#include "core/Timer.h"

namespace platform {

namespace {

// X's own defaults, for a display that does not say.
std::uint64_t RepeatDelayMs = 660;
std::uint64_t RepeatIntervalMs = 40;
// A reading per frame of a 60 Hz screen, where SDL's own reading every
// millisecond costs many times the CPU while a controller is plugged in.
constexpr std::uint64_t PollMs = 16;
int Plugged = 0;

// One arrow repeats at a time: a newer arrow press replaces the older one. Due is a TickCount
// time, and an invalid Button means nothing is held.
struct THeld {
    SDL_GameControllerButton Button = SDL_CONTROLLER_BUTTON_INVALID;
    std::uint64_t Due = 0;
};
THeld Held;

void ReadKeyboardRepeat(SDL_Window* window) {
    const auto x = X11Handle(window);
    if (!x) return;
    unsigned delay = 0, interval = 0;
    // A zero interval would make a repeat due at every call, so zeros leave the defaults in place.
    if (XkbGetAutoRepeatRate(x->Display, XkbUseCoreKbd, &delay, &interval) && delay > 0 && interval > 0) {
        RepeatDelayMs = delay;
        RepeatIntervalMs = interval;
    }
}

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod, bool repeat, std::uint32_t windowId) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.timestamp = SDL_GetTicks();
    key.key.windowID = windowId;
    key.key.state = SDL_PRESSED;
    key.key.repeat = repeat;
    key.key.keysym.sym = sym;
    key.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    key.key.keysym.mod = mod;
    return key;
}

SDL_Keycode ArrowOf(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDLK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDLK_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDLK_UP;
    // SDLK_UNKNOWN is zero, so the caller's test fails and no key is made.
    default: return SDLK_UNKNOWN;
    }
}

}  // namespace

void StartGameControllers(SDL_Window* window) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    ReadKeyboardRepeat(window);
    // SDL's event pump then no longer reads the controllers; PollControllers does.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // No controller is a normal case: a failure here only means no controller.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_EventState(SDL_CONTROLLERAXISMOTION, SDL_IGNORE);  // the sticks move nothing
}

// Returns true for a controller's event even when it makes no key; key.type stays 0 then, so
// callers must check both.
bool ControllerEvent(const SDL_Event& event, std::uint32_t windowId, SDL_Event& key) {
    key.type = 0;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameControllerOpen(event.cdevice.which)) ++Plugged;
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.cdevice.which)) {
            SDL_GameControllerClose(controller);
            --Plugged;
        }
        // Drops the hold whichever controller left, so an arrow cannot go on repeating without its
        // release.
        Held = {};
        return true;
    case SDL_CONTROLLERBUTTONDOWN: {
        const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
        if (const SDL_Keycode arrow = ArrowOf(button)) {
            key = KeyDown(arrow, KMOD_NONE, false, windowId);
            // With the defaults, a press at 1000 first repeats at 1660, then at 1700 if served on
            // time.
            Held = {button, TickCount() + RepeatDelayMs};
        } else if (button == SDL_CONTROLLER_BUTTON_A) {
            key = KeyDown(SDLK_RETURN, KMOD_NONE, false, windowId);
        } else if (button == SDL_CONTROLLER_BUTTON_BACK) {
            key = KeyDown(SDLK_RETURN, KMOD_LALT, false, windowId);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONUP:
        if (event.cbutton.button == Held.Button) Held = {};
        return true;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

void PollControllers() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerUpdate();
}

std::optional<std::uint64_t> ControllerWakeAt() {
    if (Plugged <= 0) return std::nullopt;
    const std::uint64_t poll = TickCount() + PollMs;
    return Held.Button == SDL_CONTROLLER_BUTTON_INVALID ? poll : std::min(poll, Held.Due);
}

bool TakeControllerRepeat(std::uint32_t windowId, SDL_Event& key) {
    const std::uint64_t now = TickCount();
    if (Held.Button == SDL_CONTROLLER_BUTTON_INVALID || now < Held.Due) return false;
    key = KeyDown(ArrowOf(Held.Button), KMOD_NONE, true, windowId);
    // Counted from now, not from the old Due, so a delayed loop yields one repeat, not a burst.
    Held.Due = now + RepeatIntervalMs;
    return true;
}

void ForgetHeldButtons() { Held = {}; }

}  // namespace platform
