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
#include "core/MessageBoxLayout.h"
#include "core/Timer.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The size of the box TextOut draws a text on.
TSize MeasureText(std::string_view text) {
    return RenderedText(text, FontPixelHeight(MessageBoxTextPoints), clBlack, MessageBoxPaper).Size();
}

TFormDesign Design(const TMessageBoxLayout& layout) {
    TFormDesign design;
    design.ClientSize = layout.Client;
    design.Color = MessageBoxPaper;
    return design;
}

class TMessageBox : public TForm {
public:
    explicit TMessageBox(std::string_view text)
        : TMessageBox(text, LayOutMessageBox(MeasureText(text), MeasureText(MessageBoxButtonText))) {}

    bool Closed() const { return closed_; }
    void Close() { closed_ = true; }

    // Alt+Enter is the game's full-screen switch, not OK: pressed just as the
    // mantis strikes, it must not dismiss the box before it is read.
    void FormKeyDown(std::uint16_t& Key, TShiftState Shift) override {
        if (Shift.Alt) return;
        if (Key == keys::Return || Key == keys::Escape) closed_ = true;
    }

    void FormPaint() override { PaintMessageBox(Canvas(), layout_, text_); }

    // A click is a press and a release both on the button (the event's
    // place in screen pixels, the button's in the box's own).
    void Mouse(const SDL_MouseButtonEvent& event) {
        if (event.button != SDL_BUTTON_LEFT) return;
        const bool onButton = OnButton(layout_, {event.x / Scale(), event.y / Scale()});
        if (event.type == SDL_MOUSEBUTTONDOWN) pressed_ = onButton;
        else if (pressed_ && onButton) closed_ = true;
        else pressed_ = false;
    }

private:
    TMessageBox(std::string_view text, const TMessageBoxLayout& layout)
        : TForm(Design(layout)), text_(text), layout_(layout) {
        FormPaint();
    }

    std::string text_;
    TMessageBoxLayout layout_;
    bool pressed_ = false;
    bool closed_ = false;
};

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
    TMessageBox box(text);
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
            box.Mouse(event.button);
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
