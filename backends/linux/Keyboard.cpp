#include "Keyboard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <mutex>
#include <vector>

#include "Native.h"
#include "keys/Keys.h"

namespace platform {

namespace {

// The X key event SDL has just read and is about to turn into an SDL key
// event: SDL hands the raw event to the filter first, then its own.
struct TServerKey {
    bool Pending = false;
    int Type = 0;  // KeyPress or KeyRelease
    unsigned State = 0;
    ::Window Window = 0;
    bool Stale = false;  // a press of a key held since before a box came or went
};

struct TKeyboard {
    TServerKey Last;
    unsigned NumLockMask = 0;
    unsigned AltGrMask = 0;  // where the layout puts AltGr (ISO_Level3_Shift): Mod5 on de, fr
    bool MasksKnown = false;
    std::vector<Uint32> Windows;  // ours, by SDL id, as they are shown
    std::bitset<256> Stale;       // by X keycode, until released
};
TKeyboard Keyboard;
std::mutex KeyboardLock;  // SDL filters events on whichever thread pushes them

// The SDL window that owns an X window, or 0.
Uint32 WindowOf(::Window xwindow) {
    std::erase_if(Keyboard.Windows, [](Uint32 id) { return SDL_GetWindowFromID(id) == nullptr; });
    for (Uint32 id : Keyboard.Windows) {
        if (const auto x = X11Handle(SDL_GetWindowFromID(id)); x && x->Window == xwindow) return id;
    }
    return 0;
}

int Filter(void*, SDL_Event* event) {
    const std::lock_guard lock(KeyboardLock);
    switch (event->type) {
    case SDL_SYSWMEVENT: {
        const SDL_SysWMmsg* msg = event->syswm.msg;
        if (msg->subsystem != SDL_SYSWM_X11) return 0;
        const XEvent& x = msg->msg.x11.event;
        if (x.type != KeyPress && x.type != KeyRelease) return 0;
        if (!Keyboard.MasksKnown) {
            Keyboard.NumLockMask = XkbKeysymToModifiers(x.xkey.display, XK_Num_Lock);
            Keyboard.AltGrMask = XkbKeysymToModifiers(x.xkey.display, XK_ISO_Level3_Shift) & ~Mod1Mask;
            Keyboard.MasksKnown = true;
        }
        const unsigned code = x.xkey.keycode & 0xFF;
        Keyboard.Last = {true, x.type, x.xkey.state, x.xkey.window, x.type == KeyPress && Keyboard.Stale[code]};
        if (x.type == KeyRelease) Keyboard.Stale[code] = false;
        return 0;  // read here; nothing else wants them
    }
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_SHOWN &&
            std::find(Keyboard.Windows.begin(), Keyboard.Windows.end(), event->window.windowID) ==
                Keyboard.Windows.end())
            Keyboard.Windows.push_back(event->window.windowID);
        return 1;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_KeyboardEvent& key = event->key;
        // A key SDL made up itself (its keyboard re-read at a focus change)
        // has no server event right before it, and stays as SDL made it.
        if (Keyboard.Last.Pending && Keyboard.Last.Type == (key.type == SDL_KEYDOWN ? KeyPress : KeyRelease)) {
            Keyboard.Last.Pending = false;
            if (Keyboard.Last.Stale) return 0;
            if (const Uint32 id = WindowOf(Keyboard.Last.Window)) key.windowID = id;
            key.keysym.mod = ServerModifiers(key, Keyboard.Last.State, Keyboard.NumLockMask, Keyboard.AltGrMask);
        }
        return 1;
    }
    default:
        return 1;
    }
}

}  // namespace

std::uint16_t ServerModifiers(const SDL_KeyboardEvent& key, unsigned state, unsigned numLockMask, unsigned altGrMask) {
    const Uint16 sdl = key.keysym.mod;
    Uint16 mod = sdl & ~(KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_NUM);
    auto put = [&](bool held, Uint16 both, Uint16 left) {
        if (held) mod |= (sdl & both) ? (sdl & both) : left;
    };
    const SDL_Keycode sym = key.keysym.sym;
    const bool down = key.type == SDL_KEYDOWN;
    auto self = [&](SDL_Keycode l, SDL_Keycode r) { return sym == l || sym == r ? (down ? 1 : -1) : 0; };
    auto held = [&](bool before, int own) { return own != 0 ? own > 0 : before; };
    put(held(state & ShiftMask, self(SDLK_LSHIFT, SDLK_RSHIFT)), KMOD_SHIFT, KMOD_LSHIFT);
    put(held(state & ControlMask, self(SDLK_LCTRL, SDLK_RCTRL)), KMOD_CTRL, KMOD_LCTRL);
    const bool altGr = (state & altGrMask) != 0;
    put(held((state & Mod1Mask) || altGr, self(SDLK_LALT, SDLK_RALT)), KMOD_ALT,
        altGr && !(state & Mod1Mask) ? KMOD_RALT : KMOD_LALT);
    if (state & numLockMask) mod |= KMOD_NUM;
    return mod;
}

std::uint16_t VirtualKeyCode(SDL_Keycode sdlKey, bool numLock) {
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_0 && numLock)
        return static_cast<std::uint16_t>(keys::Numpad0 + (sdlKey == SDLK_KP_0 ? 0 : sdlKey - SDLK_KP_1 + 1));
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<std::uint16_t>('A' + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<std::uint16_t>('0' + (sdlKey - SDLK_0));
    switch (sdlKey) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::Return;
    case SDLK_ESCAPE: return keys::Escape;
    case SDLK_SPACE: return keys::Space;
    case SDLK_LEFT:
    case SDLK_KP_4: return keys::Left;
    case SDLK_UP:
    case SDLK_KP_8: return keys::Up;
    case SDLK_RIGHT:
    case SDLK_KP_6: return keys::Right;
    case SDLK_DOWN:
    case SDLK_KP_2: return keys::Down;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return keys::ShiftKey;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return keys::ControlKey;
    case SDLK_LALT:
    case SDLK_RALT: return keys::Menu;
    default: return 0;
    }
}

void StartKeyboard() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(Filter, nullptr);
}

void ForgetHeldKeys(SDL_Window* window) {
    if (const auto x = X11Handle(window)) {
        Display* display = x->Display;
        // Read every key event the server has sent so far first, releases
        // included, so that only what is held now counts; the presses among
        // them all came before this moment.
        XSync(display, False);
        SDL_PumpEvents();
        char keys[32];
        XQueryKeymap(display, keys);
        const std::lock_guard lock(KeyboardLock);
        for (unsigned code = 0; code < 256; ++code) Keyboard.Stale[code] = (keys[code / 8] >> (code % 8)) & 1;
    } else {
        SDL_PumpEvents();  // elsewhere only the keys queued so far go
    }
    SDL_FlushEvent(SDL_KEYDOWN);
}

void MergeQueuedRepeats(const SDL_Event& keyDown) {
    SDL_PumpEvents();
    std::array<SDL_Event, 64> queued;
    const int count = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP);
    int repeats = 0;
    while (repeats < count && queued[repeats].type == SDL_KEYDOWN && queued[repeats].key.repeat &&
           queued[repeats].key.keysym.scancode == keyDown.key.keysym.scancode &&
           queued[repeats].key.windowID == keyDown.key.windowID)
        ++repeats;
    if (repeats > 0) SDL_PeepEvents(queued.data(), repeats, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP);
}

}  // namespace platform
