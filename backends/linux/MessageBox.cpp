#include "platform/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "GameController.h"
#include "Keyboard.h"
#include "Loop.h"
#include "Window.h"
#include "X11WindowManager.h"
#include "backends/drawn/DrawnMessageBox.h"
#include "core/Timer.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace platform {

namespace {

// The window an input or window event is for, or 0.
Uint32 EventWindow(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    default: return 0;
    }
}

void Focus(SDL_Window* window) {
    AwaitViewable(window);  // X refuses the focus to a window whose frame is not mapped yet
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
}

}  // namespace

void ShowMessage(std::string_view text) {
    if (!Application || Application->Terminated()) return;
    TForm* mainForm = Application->MainForm();
    if (mainForm) mainForm->Present();  // what stays visible behind the box
    TDrawnMessageBox box(text);
    if (mainForm) {
        // Over the window it belongs to, so that it is centred on that
        // window's monitor, not on one SDL's display spans as well.
        int x = 0, y = 0, w = 0, h = 0, bw = 0, bh = 0;
        SDL_GetWindowPosition(SdlWindow(*mainForm), &x, &y);
        SDL_GetWindowSize(SdlWindow(*mainForm), &w, &h);
        SDL_GetWindowSize(SdlWindow(box), &bw, &bh);
        SDL_SetWindowPosition(SdlWindow(box), x + (w - bw) / 2, y + (h - bh) / 2);
    }
    box.Show(mainForm);
    ForgetHeldKeys(SdlWindow(box));
    bool focused = false;
    // Only keys the server sent to the box answer it: those typed before it
    // showed (during a stage's closing tones, say) or before it had the
    // keyboard went to the game's window and are read and dropped here, and
    // none of them reaches the stage that follows.
    while (!box.Closed()) {
        SDL_Event event;
        // The compositor's re-sends of the last present, the field behind
        // the box's and the box's own, as the main loop runs them.
        if (mainForm) mainForm->PresentAgainIfDue();
        box.PresentAgainIfDue();
        PollControllers();
        std::optional<std::uint64_t> wake = ControllerWakeAt();
        const auto wakeBy = [&wake](std::optional<std::uint64_t> at) {
            if (at) wake = wake ? std::min(*wake, *at) : *at;
        };
        if (mainForm) wakeBy(mainForm->PresentAgainAt());
        wakeBy(box.PresentAgainAt());
        if (wake) {
            if (!SDL_WaitEventTimeout(&event, WaitMilliseconds(*wake, TickCount()))) continue;
        } else if (!SDL_WaitEvent(&event)) {
            throw EPlatformError(std::string("waiting for events failed: ") + SDL_GetError());
        }
        if (SDL_Event key; ControllerEvent(event, WindowId(box), key)) {
            if (key.type == SDL_KEYDOWN) box.Native().HandleEvent(key);
            continue;
        }
        if (EventWindow(event) != WindowId(box)) {
            DispatchEvent(event, false);
            if (Application->Terminated()) return;
            continue;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
            if (event.button.button == SDL_BUTTON_LEFT)
                box.Mouse(event.type == SDL_MOUSEBUTTONDOWN, box.Native().DevicePoint({event.button.x, event.button.y}));
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            const auto what = event.window.event;
            if (!focused && (what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_EXPOSED)) {
                Focus(SdlWindow(box));  // a window manager may leave it behind the game
                focused = true;
            }
            if (what == SDL_WINDOWEVENT_CLOSE) box.Close();
        }
        box.Native().HandleEvent(event);
    }
    ForgetHeldKeys(SdlWindow(box));
    ForgetHeldButtons();
    // Without a window manager the keyboard focus would stay nowhere.
    if (mainForm) Focus(SdlWindow(*mainForm));
}

}  // namespace platform
