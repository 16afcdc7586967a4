#include "platform/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/GameController.h"
#include "platform/Keyboard.h"
#include "platform/X11WindowManager.h"

namespace platform {

namespace {

constexpr int TextPoints = 12;
constexpr int Margin = 24;
constexpr int ButtonWidth = 88, ButtonHeight = 26, BandHeight = 48;
constexpr int MinimumWidth = 240;
constexpr TColor Paper = 0xFFFFFF, Band = 0xF0F0F0, Ink = 0x000000;
constexpr TColor ButtonFace = 0xE1E1E1, ButtonEdge = 0x0078D7;

// The size of the box TextOut draws the text on.
TSize MeasureText(std::string_view text) {
    const SDL_Surface* rendered = RenderedText(text, FontPixelHeight(TextPoints), Ink, Paper);
    return rendered ? TSize{rendered->w, rendered->h} : TSize{};
}

class TMessageBox : public TForm {
public:
    TMessageBox(std::string_view text, TSize textSize)
        : TForm(Design(textSize)),
          text_(text),
          client_(Design(textSize).ClientSize),
          buttonTextSize_(MeasureText(MessageBoxButtonText)) {
        const int bandTop = client_.Height - BandHeight;
        button_ = {(client_.Width - ButtonWidth) / 2, bandTop + (BandHeight - ButtonHeight) / 2, 0, 0};
        button_.Right = button_.Left + ButtonWidth;
        button_.Bottom = button_.Top + ButtonHeight;
        FormPaint();
    }

    bool Closed() const { return closed_; }
    void Close() { closed_ = true; }

    // Alt+Enter is the game's full-screen switch, not OK: pressed just as the
    // mantis strikes, it must not dismiss the box before it is read.
    void FormKeyDown(std::uint16_t& Key, TShiftState Shift) override {
        if (Shift.Alt) return;
        if (Key == VK_RETURN || Key == VK_ESCAPE) closed_ = true;
    }

    void FormPaint() override {
        TCanvas& canvas = Canvas();
        const TSize client = client_;
        const int bandTop = client.Height - BandHeight;
        canvas.Brush.Color = Paper;
        canvas.FillRect({0, 0, client.Width, bandTop});
        canvas.Font.Size = TextPoints;
        canvas.Font.Color = Ink;
        canvas.TextOut(Margin, Margin, text_);
        canvas.Brush.Color = Band;
        canvas.FillRect({0, bandTop, client.Width, client.Height});
        canvas.Brush.Color = ButtonEdge;  // the default button's outline
        canvas.FillRect(button_);
        canvas.Brush.Color = ButtonFace;
        canvas.FillRect({button_.Left + 1, button_.Top + 1, button_.Right - 1, button_.Bottom - 1});
        canvas.TextOut(button_.Left + (ButtonWidth - buttonTextSize_.Width) / 2,
                       button_.Top + (ButtonHeight - buttonTextSize_.Height) / 2, MessageBoxButtonText);
    }

    // A click is a press and a release both on the button (the event's
    // place in screen pixels, the button's in the box's own).
    void Mouse(const SDL_MouseButtonEvent& event) {
        if (event.button != SDL_BUTTON_LEFT) return;
        const int x = event.x / Scale(), y = event.y / Scale();
        const bool onButton = x >= button_.Left && x < button_.Right && y >= button_.Top && y < button_.Bottom;
        if (event.type == SDL_MOUSEBUTTONDOWN) pressed_ = onButton;
        else if (pressed_ && onButton) closed_ = true;
        else pressed_ = false;
    }

private:
    static TFormDesign Design(TSize textSize) {
        TFormDesign design;
        design.ClientSize = {std::max(MinimumWidth, textSize.Width + 2 * Margin),
                             Margin + textSize.Height + Margin + BandHeight};
        design.Color = Paper;
        return design;
    }

    std::string text_;
    TSize client_;
    TSize buttonTextSize_;
    TRect button_;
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
    TMessageBox box(text, MeasureText(text));
    if (mainForm) {
        // Over the window it belongs to, so that it is centred on that
        // window's monitor, not on one SDL's display spans as well.
        int x = 0, y = 0, w = 0, h = 0, bw = 0, bh = 0;
        SDL_GetWindowPosition(mainForm->Window(), &x, &y);
        SDL_GetWindowSize(mainForm->Window(), &w, &h);
        SDL_GetWindowSize(box.Window(), &bw, &bh);
        SDL_SetWindowPosition(box.Window(), x + (w - bw) / 2, y + (h - bh) / 2);
    }
    box.Show(mainForm);
    ForgetHeldKeys(box.Window());
    bool focused = false;
    // Only keys the server sent to the box answer it: those typed before it
    // showed (during a stage's closing tones, say) or before it had the
    // keyboard went to the game's window and are read and dropped here, and
    // none of them reaches the stage that follows.
    while (!box.Closed()) {
        SDL_Event event;
        PollControllers();
        if (const auto wake = ControllerWakeAt()) {
            const std::uint64_t now = SDL_GetTicks64();
            if (!SDL_WaitEventTimeout(&event, *wake > now ? static_cast<int>(*wake - now) : 0)) continue;
        } else if (!SDL_WaitEvent(&event)) {
            throw EPlatformError(std::string("waiting for events failed: ") + SDL_GetError());
        }
        if (SDL_Event key; ControllerEvent(event, box.WindowId(), key)) {
            if (key.type == SDL_KEYDOWN) box.HandleEvent(key);
            continue;
        }
        if (EventWindow(event) != box.WindowId()) {
            Application->Dispatch(event, false);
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
                Focus(box.Window());  // a window manager may leave it behind the game
                focused = true;
            }
            if (what == SDL_WINDOWEVENT_CLOSE) box.Close();
        }
        box.HandleEvent(event);
    }
    ForgetHeldKeys(box.Window());
    ForgetHeldButtons();
    // Without a window manager the keyboard focus would stay nowhere.
    if (mainForm) Focus(mainForm->Window());
}

}  // namespace platform
